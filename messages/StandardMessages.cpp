#include "messages/StandardMessages.h"

#include "platform/Cp1252.h"

namespace {

// One standard message: its number, then the English caption and text, then the German ones.
// Written in UTF-8 here and converted to Windows-1252 when filled in.
struct TStandardMessage {
    int32_t ID;
    const char* EnglishCaption;
    const char* EnglishText;
    const char* GermanCaption;
    const char* GermanText;
};

// clang-format off
const TStandardMessage StandardMessages[] = {
    {msgSaveChanges,
     "Save changes?", "Do you want to save your changed data? Click Yes to save now or no to drop the changes.",
     "Änderungen speichern?", "Sie haben Daten verändert und noch nicht gespeichert. Klicken Sie Ja, um Ihre Daten jetzt zu speichern. Klicken Sie Nein, um die Änderungen zu verwerfen. Klicken Sie Abbruch, um den Vorgang abzubrechen."},
    {msgFileNotFound,
     "File not found", "A file with this name does not exist",
     "Datei existiert nicht", "Eine Datei mit dem von Ihnen angegebenen Namen existiert nicht."},
    {msgFileTooShort,
     "File too short", "The file is too short to contain usable data!",
     "Datei zu kurz", "Die von Ihnen angegebene Datei ist zu kurz, um für diesen Vorgang gültige Daten zu enthalten."},
    {msgInvalidFileFormat,
     "Invalid file format", "The format of the file is not supported",
     "Falsches Dateiformat", "Die von Ihnen angegeben Datei besitzt ein für dieses Programm nicht lesbares Dateiformat."},
    {msgUnsupportedVersion,
     "Unsupported version", "The format version of this file is not supported.",
     "Ungültige Version", "Die von Ihnen angegebene Datei wurde mit einer Programmversion erstellt die zum diesem Programm nicht kompatibel ist."},
    {msgFileExists,
     "File exists", "The file already exists. Click Yes to overwrite the file or No to select a new filename.",
     "Datei existiert", "Die von Ihnen angegebene Datei existiert bereits. Klicken Sie Ja um die Datei zu überschreiben und Nein um einen neuen Dateinamen zu wählen."},
    {msgWrongDateFormat,
     "Wrong date format", "Your input was not decoded correctly. Please use the format DD.MM.YYYY (D=Day, M=Month, Y=Year).",
     "Falsche Datumsangabe", "Ihre Eingabe in diesem Feld konnte nicht richtig erkannt werden. Verwenden Sie das Format TT.MM.JJJJ (Tag=Monat=Jahr) und geben Sie nur Daten zwischen dem 1.1.1800 und dem 31.12.2099 ein."},
    {msgSyntaxError,
     "Syntax error", "Your entry is not valid for this field.",
     "Eingabefehler", "Ihre Eingabe ist für dieses Feld nicht gültig."},
    {msgNoItemSelected,
     "No item selected", "It is necessary to select an item out of the list",
     "Keinen Eintrag ausgewählt", "Für die von Ihnen gewählte Funktion ist es notwendig einen Eintrag aus der Liste auszuwählen."},
    {msgEraseData,
     "Erase Data", "Click Yes to delete or No to cancel",
     "Daten löschen", "Klicken Sie >Ja<, um die angegebenen Daten wirklich zu löschen. Klicken Sie >Nein<, um die Funktion abzubrechen."},
    {msgTextEmpty,
     "input error", "The text field cannot be empty",
     "Eingabefehler", "In dieses Textfeld muß etwas eingetragen werden."},
    {msgValueNotPositive,
     "input error", "Only values above zero are allowed.",
     "Eingabefehler", "In dieses Feld dürfen nur Zahlen eingegeben werden die größer als Null sind."},
    {msgValueNegative,
     "input error", "Only values greater or equal zero are allowed.",
     "Eingabefehler", "In dieses Feld dürfen nur Zahlen eingegeben werden die größer oder gleich Null sind."},
    {msgValueTooBig,
     "Value too big", "The value you entered is too big for this field.",
     "Wert zu groß", "Der von Ihnen eingegegene Wert ist für dieses Feld zu groß."},
    {msgTooManyEntries,
     "Too many entries", "You selected too many entries from the list",
     "Zuviele Einträge", "Sie haben zuviele Einträge aus der Liste gewählt"},
    {msgDatePeriod,
     "Date period", "When entering a date period first enter the >from<- then the >to<-date",
     "Zeitraumeingabe", "Bei der Erfassung eines Zeitraums muß das erste Datum vor dem zweiten liegen."},
    {msgNoHelp,
     "Sorry!", "No help available for this situation",
     "Keine Hilfe", "Für diese Situation existiert leider kein Hilfethema."},
    {msgWrongTimeFormat,
     "Wrong time format", "Your input was not decoded correctly. Please use HH:MM:SS as a time format (H=Hour, M=Minute, S=Second)",
     "Falsches Zeitformat", "Ihre Eingabe in diesem Datenfeld konnte nicht richtig entschlüsselt werden. Verwenden Sie das Format HH:MM:SS (Stunden=Minuten=Sekunden) und geben Sie nur gültige Uhrzeiten ein."},
    {msgDirectoryNotFound,
     "Directory does not exist", "The directory does not exist. Do you to create it?",
     "Pfad existiert nicht", "Das von Ihnen angegebene Verzeichnis existiert nicht. Soll es angelegt werden?"},
    {msgSelectOnlyOne,
     "Function not available", "Please select only one item",
     "Funktion nicht ausführbar", "Sie dürfen nur einen Eintrag auswählen."},
    {msgInvalidBitmap,
     "Invalid file", "This is no valid bitmap file.",
     "Ungültige Datei", "Diese Datei ist keine gültige Bitmap-Datei."},
    {msgDeleteOption,
     "Delete option?", "Do you really want to delete this option?",
     "Option löschen", "Sind Sie sicher, daß Sie diese Option löschen möchten?"},
};
// clang-format on

}  // namespace

void FillStandardMessages() {
    for (const TStandardMessage& message : StandardMessages) {
        IntlMessages->AddText(langEnglish, message.ID, Cp(message.EnglishCaption), Cp(message.EnglishText));
        IntlMessages->AddText(langGerman, message.ID, Cp(message.GermanCaption), Cp(message.GermanText));
    }
}
