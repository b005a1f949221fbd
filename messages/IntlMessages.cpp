#include "messages/IntlMessages.h"

#include "platform/MessageBox.h"

#include <utility>

std::unique_ptr<TIntlMessages> IntlMessages;
int32_t CurrentLanguage = langGerman;

void TNumberedList::Add(std::unique_ptr<TStreamableObject> object) { TSortedObjectList::Add(std::move(object)); }

const TCompareableObject& TNumberedList::Admit(TStreamableObject& object) { return CheckedCast<TID>(object); }

TLangMess::TLangMess(int32_t id, std::string caption, std::string text)
    : TID(id), Caption(std::move(caption)), Text(std::move(text)) {}

std::unique_ptr<TLangMessages> TLangMessages::CreateForLanguage(int32_t language) {
    auto result = std::make_unique<TLangMessages>();
    result->ID = language;
    return result;
}

TLangMess* TLangMessages::Find(int32_t id) { return dynamic_cast<TLangMess*>(Messages.GetByID(id)); }

void TLangMessages::AddText(int32_t id, const std::string& caption, const std::string& text) {
    if (TLangMess* existing = Find(id)) {
        existing->Caption = caption;
        existing->Text = text;
        return;
    }
    Messages.Add(std::make_unique<TLangMess>(id, caption, text));
}

std::string TLangMessages::GetText(int32_t id) {
    TLangMess* message = Find(id);
    return message ? message->Text : std::string();
}

std::string TLangMessages::GetCaption(int32_t id) {
    TLangMess* message = Find(id);
    return message ? message->Caption : std::string();
}

TLangMessages* TIntlMessages::GetLanguage(int32_t language) {
    return dynamic_cast<TLangMessages*>(LangMessages.GetByID(language));
}

void TIntlMessages::AddText(int32_t language, int32_t id, const std::string& caption, const std::string& text) {
    if (TLangMessages* table = GetLanguage(language)) {
        table->AddText(id, caption, text);
        return;
    }
    auto table = TLangMessages::CreateForLanguage(language);
    table->AddText(id, caption, text);
    LangMessages.Add(std::move(table));
}

std::string TIntlMessages::GetText(int32_t language, int32_t id) {
    TLangMessages* table = GetLanguage(language);
    return table ? table->GetText(id) : std::string();
}

std::string TIntlMessages::GetCaption(int32_t language, int32_t id) {
    TLangMessages* table = GetLanguage(language);
    return table ? table->GetCaption(id) : std::string();
}

std::string FormatMessageText(std::string_view format, const TFormatArgs& args) {
    std::string result;
    result.reserve(format.size());
    size_t next = 0;  // the next argument to use
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            result += c;
            continue;
        }
        const char directive = format[i + 1];
        if (directive == '%') {
            result += '%';
            ++i;
            continue;
        }
        if (directive != 'd' && directive != 's') {
            result += c;  // not a directive of ours: copied as written
            continue;
        }
        ++i;
        if (next >= args.size()) {
            result += '%';
            result += directive;
            continue;
        }
        const TFormatArg& arg = args[next++];
        if (const int32_t* number = std::get_if<int32_t>(&arg)) {
            result += std::to_string(*number);
        } else if (directive == 's') {
            result += std::get<std::string>(arg);
        } else {
            result += "%d";  // a text where a number belongs: keep the directive visible
        }
    }
    return result;
}

int32_t ShowIntlMessageFmt(const TMessageDef& def, const TFormatArgs& args) {
    std::string caption;
    std::string text;
    // Before set-up or after tear-down there is no catalogue: the box is shown empty,
    // as for any number the catalogue does not hold.
    if (IntlMessages) {
        caption = IntlMessages->GetCaption(CurrentLanguage, def.ID);
        text = IntlMessages->GetText(CurrentLanguage, def.ID);
    }
    caption = FormatMessageText(caption, TFormatArgs{int32_t{0}});
    text = FormatMessageText(text, args);
    return ShowMessageBox(text, caption, def.Flags);
}

int32_t ShowIntlMessage(const TMessageDef& def) { return ShowIntlMessageFmt(def, TFormatArgs{int32_t{0}}); }
