#pragma once
// The main window's own questions about its files, in both languages of the catalogue,
// numbered after the standard messages.
#include "messages/StandardMessages.h"

#include <string>

constexpr int32_t msgFileChangedOnDisk = 100;
constexpr int32_t msgRestoreUnsavedChanges = 101;

// No is the default: Enter must not throw away what another program wrote.
constexpr TMessageDef FileChangedOnDiskDef{msgFileChangedOnDisk, MB_YESNO + MB_ICONQUESTION + MB_DEFBUTTON2};
constexpr TMessageDef RestoreUnsavedChangesDef{msgRestoreUnsavedChanges, MB_YESNO + MB_ICONQUESTION};

// Adds (or renews) the messages in IntlMessages, which must exist.
void AddApplicationMessages();
// The message of def with the native file name as its one argument (%s).
int32_t ShowFileMessage(const TMessageDef& def, const std::string& nativeFileName);
// The same with two names, in the order of the text's %s.
int32_t ShowFileMessage(const TMessageDef& def, const std::string& nativeFileName, const std::string& secondName);
