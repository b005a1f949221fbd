#pragma once
// The message catalogue: captions and texts by language and message number, and the one
// operation through which the program shows a question or an input error.
// All texts are Windows-1252 bytes.
#include "persist/ID.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

constexpr int32_t langEnglish = 0;
constexpr int32_t langGerman = 1;

// An identifier list whose numbers are the caller's: every element keeps the identifier it
// brings, -1 included, so a message or language numbered -1 can never be renumbered onto
// (and shadow) number 0 the way a plain TIDList hands out new identifiers.
class TNumberedList : public TIDList {
public:
    void Add(std::unique_ptr<TStreamableObject> object) override;

protected:
    const TCompareableObject& Admit(TStreamableObject& object) override;
};

// One message in one language; ID is the message number. Keeps the class code of TID and is
// not registered: the catalogue lives in memory only.
class TLangMess : public TID {
public:
    TLangMess() = default;
    TLangMess(int32_t id, std::string caption, std::string text);
    const char* ClassName() const override { return "TLangMess"; }

    std::string Caption;
    std::string Text;
};

// All messages of one language; ID is the language number. Messages holds TLangMess
// elements in ascending message number and owns them.
class TLangMessages : public TID {
public:
    TLangMessages() = default;
    static std::unique_ptr<TLangMessages> CreateForLanguage(int32_t language);
    const char* ClassName() const override { return "TLangMessages"; }

    // Replaces caption and text when the number is present, else adds a new message.
    void AddText(int32_t id, const std::string& caption, const std::string& text);
    // The empty text when the number is absent.
    // (Lookups are not const: the list's search moves its cursor.)
    std::string GetText(int32_t id);
    std::string GetCaption(int32_t id);

    TNumberedList Messages;

private:
    TLangMess* Find(int32_t id);
};

// The catalogue: LangMessages holds TLangMessages in ascending language number and owns them.
class TIntlMessages {
public:
    TIntlMessages() = default;
    TIntlMessages(const TIntlMessages&) = delete;
    TIntlMessages& operator=(const TIntlMessages&) = delete;

    void AddText(int32_t language, int32_t id, const std::string& caption, const std::string& text);
    // The empty text when the language or the number is absent.
    std::string GetText(int32_t language, int32_t id);
    std::string GetCaption(int32_t language, int32_t id);
    // The language table, or null.
    TLangMessages* GetLanguage(int32_t language);

    TNumberedList LangMessages;
};

// What a caller names to show a message: the number and the message-box style (MB_* bits).
struct TMessageDef {
    int32_t ID;
    uint16_t Flags;
};

// One format argument: an integer or a text.
using TFormatArg = std::variant<int32_t, std::string>;
using TFormatArgs = std::vector<TFormatArg>;

// Formats with the directives %d (integer), %s (text) and %% (a percent sign); everything else
// is copied. Arguments are taken in order. A directive never fails:
//  - %s takes an integer argument as its decimal digits;
//  - %d with a text argument, or %d/%s with no argument left, is copied as written
//    (a text argument is still used up, so later directives keep their arguments);
//  - any other letter after %, or a % at the very end, is copied as written;
//  - arguments left over are ignored.
std::string FormatMessageText(std::string_view format, const TFormatArgs& args);

// The program's one catalogue (created by MessagesInitialize, freed by MessagesFinalize)
// and the language messages are shown in: 1 (German) after set-up, 0 once the main window exists.
extern std::unique_ptr<TIntlMessages> IntlMessages;
extern int32_t CurrentLanguage;

// Shows the message of Def in CurrentLanguage as a modal box: the caption formatted with the
// single argument 0, the text with args, Def.Flags as the style. Returns the pressed button
// (IDOK, IDCANCEL, IDYES, IDNO). An absent number or language shows an empty box.
int32_t ShowIntlMessageFmt(const TMessageDef& def, const TFormatArgs& args);
// ShowIntlMessageFmt with the single argument 0.
int32_t ShowIntlMessage(const TMessageDef& def);
