#include "platform/Exception.h"

#include "platform/Cp1252.h"

Exception::Exception(std::string message) : Message(std::move(message)), Utf8(Cp1252ToUtf8(Message)) {}

void RaiseClassNotFound(int code) { throw EClassNotFound("Klasse " + std::to_string(code) + " nicht gefunden."); }
void RaiseListIndexError() { throw EListError(Cp("Listenindex außerhalb des zulässigen Bereichs")); }
void RaiseInvalidCast() { throw EInvalidCast(Cp("Ungültige Typumwandlung")); }
void RaiseFCreateError(const std::string& name) {
    throw EFCreateError("Kann Datei " + NativeToCp1252(name) + " nicht erstellen");
}
void RaiseFOpenError(const std::string& name) {
    throw EFOpenError(Cp("Kann Datei ") + NativeToCp1252(name) + Cp(" nicht öffnen"));
}
void RaiseWriteError() { throw EWriteError("Stream-Write-Fehler "); }
void RaiseReadError() { throw EReadError("Stream-Read-Fehler "); }
void RaiseInOutError(int errorNumber) { throw EInOutError("I/O-Fehler " + std::to_string(errorNumber)); }
