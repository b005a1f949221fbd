#include "messages/Messages.h"
#include "persist/Persist.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

class MessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PersistInitialize();
        MessagesInitialize();
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        MessagesFinalize();
        PersistFinalize();
    }
};

struct ShownBox {
    std::string Text;
    std::string Caption;
    unsigned Style = 0;
};

// Records the one box shown and answers it.
void AnswerWith(int answer, std::optional<ShownBox>& shown) {
    SetMessageBoxHook([answer, &shown](const std::string& text, const std::string& caption, unsigned style) {
        shown = ShownBox{text, caption, style};
        return answer;
    });
}

TEST_F(MessagesTest, StartUpFillsTwoLanguagesOf22MessagesInGerman) {
    EXPECT_EQ(CurrentLanguage, langGerman);
    ASSERT_EQ(IntlMessages->LangMessages.Count(), 2);
    for (int32_t language : {langEnglish, langGerman}) {
        auto* table = IntlMessages->LangMessages.AtAs<TLangMessages>(language);
        ASSERT_EQ(table->ID, language);
        ASSERT_EQ(table->Messages.Count(), 22);
        for (int32_t i = 0; i < 22; ++i) {
            auto* message = table->Messages.AtAs<TLangMess>(i);
            EXPECT_EQ(message->ID, i);
            EXPECT_FALSE(message->Caption.empty()) << language << "/" << i;
            EXPECT_FALSE(message->Text.empty()) << language << "/" << i;
            // Stored as Windows-1252: no UTF-8 lead byte of a Latin-1 letter may slip through.
            EXPECT_EQ(message->Text.find('\xC3'), std::string::npos) << language << "/" << i;
            EXPECT_EQ(message->Caption.find('\xC3'), std::string::npos) << language << "/" << i;
        }
    }
}

TEST_F(MessagesTest, StandardTextsByLanguageAndNumber) {
    struct Case {
        int32_t Language;
        int32_t ID;
        const char* Caption;
        const char* Text;
    };
    const Case cases[] = {
        {langEnglish, msgEraseData, "Erase Data", "Click Yes to delete or No to cancel"},
        {langGerman, msgEraseData, "Daten löschen",
         "Klicken Sie >Ja<, um die angegebenen Daten wirklich zu löschen. Klicken Sie >Nein<, um die Funktion abzubrechen."},
        {langEnglish, msgSaveChanges, "Save changes?",
         "Do you want to save your changed data? Click Yes to save now or no to drop the changes."},
        {langEnglish, msgTextEmpty, "input error", "The text field cannot be empty"},
        {langGerman, msgTextEmpty, "Eingabefehler", "In dieses Textfeld muß etwas eingetragen werden."},
        {langGerman, msgValueTooBig, "Wert zu groß", "Der von Ihnen eingegegene Wert ist für dieses Feld zu groß."},
        {langGerman, msgSaveChanges, "Änderungen speichern?",
         "Sie haben Daten verändert und noch nicht gespeichert. Klicken Sie Ja, um Ihre Daten jetzt zu speichern. "
         "Klicken Sie Nein, um die Änderungen zu verwerfen. Klicken Sie Abbruch, um den Vorgang abzubrechen."},
        {langEnglish, msgDeleteOption, "Delete option?", "Do you really want to delete this option?"},
        {langGerman, msgDeleteOption, "Option löschen", "Sind Sie sicher, daß Sie diese Option löschen möchten?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntlMessages->GetCaption(c.Language, c.ID), Cp(c.Caption)) << c.Language << "/" << c.ID;
        EXPECT_EQ(IntlMessages->GetText(c.Language, c.ID), Cp(c.Text)) << c.Language << "/" << c.ID;
    }
    // The bytes themselves, independent of the converter.
    EXPECT_EQ(IntlMessages->GetCaption(langGerman, msgEraseData), "Daten l\xF6schen");
    EXPECT_EQ(IntlMessages->GetCaption(langGerman, msgSaveChanges), "\xC4nderungen speichern?");
}

TEST_F(MessagesTest, AbsentLanguageOrNumberGivesEmptyTexts) {
    const std::pair<int32_t, int32_t> absent[] = {{langEnglish, 22}, {langGerman, -1}, {2, msgEraseData}, {-1, 0}};
    for (auto [language, id] : absent) {
        EXPECT_EQ(IntlMessages->GetText(language, id), "") << language << "/" << id;
        EXPECT_EQ(IntlMessages->GetCaption(language, id), "") << language << "/" << id;
    }
}

TEST(IntlMessagesTest, AddTextReplacesOrInsertsInNumberOrder) {
    TIntlMessages catalogue;
    catalogue.AddText(7, 5, "five", "5");
    catalogue.AddText(2, 3, "three", "3");
    catalogue.AddText(7, 1, "one", "1");
    catalogue.AddText(7, 3, "three", "3");
    catalogue.AddText(7, 5, "FIVE", "V");  // replaces

    ASSERT_EQ(catalogue.LangMessages.Count(), 2);
    EXPECT_EQ(catalogue.LangMessages.AtAs<TLangMessages>(0)->ID, 2);
    auto* seven = catalogue.LangMessages.AtAs<TLangMessages>(1);
    ASSERT_EQ(seven->ID, 7);
    ASSERT_EQ(seven->Messages.Count(), 3);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 3; ++i) ids.push_back(seven->Messages.AtAs<TLangMess>(i)->ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 5}));
    EXPECT_EQ(catalogue.GetCaption(7, 5), "FIVE");
    EXPECT_EQ(catalogue.GetText(7, 5), "V");
    EXPECT_EQ(catalogue.GetText(2, 5), "");
    EXPECT_EQ(catalogue.GetText(2, 3), "3");
    // Filling a language table does not hand out numbers of its own.
    EXPECT_EQ(seven->Messages.LastID, -1);
}

TEST(IntlMessagesTest, NumberMinusOneIsANumberLikeAnyOther) {
    TIntlMessages catalogue;
    catalogue.AddText(0, 0, "zero", "0");
    catalogue.AddText(0, -1, "minus one", "-1");
    catalogue.AddText(-1, 0, "other zero", "other 0");
    EXPECT_EQ(catalogue.GetCaption(0, 0), "zero");
    EXPECT_EQ(catalogue.GetCaption(0, -1), "minus one");
    EXPECT_EQ(catalogue.GetCaption(-1, 0), "other zero");
    catalogue.AddText(0, -1, "replaced", "r");
    EXPECT_EQ(catalogue.GetLanguage(0)->Messages.Count(), 2);
    EXPECT_EQ(catalogue.GetCaption(0, -1), "replaced");
}

TEST(FormatMessageTextTest, Directives) {
    struct Case {
        const char* Format;
        TFormatArgs Args;
        const char* Expected;
    };
    const Case cases[] = {
        {"plain text", {int32_t{0}}, "plain text"},
        {"", {}, ""},
        {"Error %d", {int32_t{0}}, "Error 0"},
        {"%d of %d", {int32_t{3}, int32_t{-12}}, "3 of -12"},
        {"file %s, line %d", {std::string("a.zbr"), int32_t{7}}, "file a.zbr, line 7"},
        {"100%% sure", {}, "100% sure"},
        {"%%d", {int32_t{5}}, "%d"},
        {"%s", {int32_t{42}}, "42"},  // a number shown as text
        {"min %d", {int32_t{-2147483647 - 1}}, "min -2147483648"},
        // Missing and mismatched arguments never fail: the directive stays visible.
        {"%d and %d", {int32_t{1}}, "1 and %d"},
        {"%s", {}, "%s"},
        {"%d then %d", {std::string("x"), int32_t{2}}, "%d then 2"},
        // Not a directive: copied.
        {"50% off", {int32_t{1}}, "50% off"},
        {"ends with %", {int32_t{1}}, "ends with %"},
        {"%x%", {int32_t{1}}, "%x%"},
        {"extra", {int32_t{1}, std::string("y")}, "extra"},
        {"\xE4%s\xDF", {std::string("\xF6")}, "\xE4\xF6\xDF"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatMessageText(c.Format, c.Args), c.Expected) << c.Format;
}

TEST_F(MessagesTest, ShowIntlMessageShowsCurrentLanguageAndReturnsTheAnswer) {
    struct Case {
        int32_t Language;
        TMessageDef Def;
        int Answer;
        const char* Caption;
        const char* Text;
        unsigned Style;
    };
    const Case cases[] = {
        {langEnglish, EraseDataDef, IDNO, "Erase Data", "Click Yes to delete or No to cancel", 0x124},
        {langEnglish, EraseDataDef, IDYES, "Erase Data", "Click Yes to delete or No to cancel", 0x124},
        {langGerman, EraseDataDef, IDNO, "Daten löschen",
         "Klicken Sie >Ja<, um die angegebenen Daten wirklich zu löschen. Klicken Sie >Nein<, um die Funktion abzubrechen.",
         0x124},
        {langEnglish, SaveChangesDef, IDYES, "Save changes?",
         "Do you want to save your changed data? Click Yes to save now or no to drop the changes.", 0x23},
        {langEnglish, SaveChangesDef, IDCANCEL, "Save changes?",
         "Do you want to save your changed data? Click Yes to save now or no to drop the changes.", 0x23},
        {langEnglish, SyntaxErrorDef, IDOK, "Syntax error", "Your entry is not valid for this field.", 0x30},
        {langEnglish, NoItemSelectedDef, IDOK, "No item selected", "It is necessary to select an item out of the list",
         0x30},
        {langGerman, TextEmptyDef, IDOK, "Eingabefehler", "In dieses Textfeld muß etwas eingetragen werden.", 0x30},
        // An unknown number still shows the box, empty, with its style.
        {langEnglish, TMessageDef{99, MB_YESNO}, IDYES, "", "", MB_YESNO},
        {5, EraseDataDef, IDNO, "", "", 0x124},
    };
    for (const Case& c : cases) {
        CurrentLanguage = c.Language;
        std::optional<ShownBox> shown;
        AnswerWith(c.Answer, shown);
        EXPECT_EQ(ShowIntlMessage(c.Def), c.Answer);
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->Caption, Cp(c.Caption));
        EXPECT_EQ(shown->Text, Cp(c.Text));
        EXPECT_EQ(shown->Style, c.Style);
    }
}

TEST_F(MessagesTest, CaptionIsFormattedWithZeroAndTextWithTheArguments) {
    IntlMessages->AddText(langEnglish, 40, "Error %d%%", "Value %s of %d");
    CurrentLanguage = langEnglish;
    std::optional<ShownBox> shown;
    AnswerWith(IDOK, shown);

    EXPECT_EQ(ShowIntlMessageFmt(TMessageDef{40, MB_OK}, {std::string("x"), int32_t{5}}), IDOK);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Caption, "Error 0%");
    EXPECT_EQ(shown->Text, "Value x of 5");

    shown.reset();
    ShowIntlMessage(TMessageDef{40, MB_OK});
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Text, "Value 0 of %d");
}

TEST_F(MessagesTest, ShowWithoutCatalogueShowsAnEmptyBox) {
    MessagesFinalize();
    ASSERT_EQ(IntlMessages, nullptr);
    std::optional<ShownBox> shown;
    AnswerWith(IDCANCEL, shown);
    EXPECT_EQ(ShowIntlMessage(SaveChangesDef), IDCANCEL);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->Caption, "");
    EXPECT_EQ(shown->Text, "");

    // A second start-up builds a fresh, complete catalogue.
    MessagesInitialize();
    MessagesInitialize();
    EXPECT_EQ(IntlMessages->LangMessages.AtAs<TLangMessages>(0)->Messages.Count(), 22);
}

}  // namespace
