/*
 * Supplies two questions about files in English and German and shows them with the file names
 * filled in. Each ShowFileMessage first looks up the text in the current language and registers
 * the whole table if it is empty, then passes the converted names to the formatted message box.
 */
#include "app/AppMessages.h"

#include "platform/Cp1252.h"

namespace {
// One row holds a message in both languages. The same arguments fill either text, so both need the
// same %s in the same order.
struct TAppMessage {
    int32_t ID;
    const char* EnglishCaption;
    const char* EnglishText;
    const char* GermanCaption;
    const char* GermanText;
};

// clang-format off
const TAppMessage AppMessages[] = {
    {msgFileChangedOnDisk,
     "File changed", "The file %s was changed by another program since it was loaded. Overwrite it?",
     "Datei geändert", "Die Datei %s wurde seit dem Laden von einem anderen Programm geändert. Wollen Sie sie überschreiben?"},
    {msgRestoreUnsavedChanges,
     "Restore changes?", "Zabro ended with unsaved changes to the file %s. They were kept in %s. Do you want to restore them? Click No to delete them.",
     "Änderungen wiederherstellen?", "Zabro wurde mit ungespeicherten Änderungen an der Datei %s beendet. Sie wurden in %s aufbewahrt. Wollen Sie diese wiederherstellen? Klicken Sie Nein, um sie zu löschen."},
};
// clang-format on
}  // namespace

void AddApplicationMessages() {
    for (const TAppMessage& m : AppMessages) {
        IntlMessages->AddText(langEnglish, m.ID, Cp(m.EnglishCaption), Cp(m.EnglishText));
        IntlMessages->AddText(langGerman, m.ID, Cp(m.GermanCaption), Cp(m.GermanText));
    }
}

int32_t ShowFileMessage(const TMessageDef& def, const std::string& nativeFileName) {
    // Also where the window was built without the start-up (the tests' windows).
    if (IntlMessages && IntlMessages->GetText(CurrentLanguage, def.ID).empty()) AddApplicationMessages();
    return ShowIntlMessageFmt(def, {NativeToCp1252(nativeFileName)});
}

// The restore question, for example, takes the hotkey file as nativeFileName and the place where
// the changes were kept as secondName.
int32_t ShowFileMessage(const TMessageDef& def, const std::string& nativeFileName, const std::string& secondName) {
    if (IntlMessages && IntlMessages->GetText(CurrentLanguage, def.ID).empty()) AddApplicationMessages();
    return ShowIntlMessageFmt(def, {NativeToCp1252(nativeFileName), NativeToCp1252(secondName)});
}
