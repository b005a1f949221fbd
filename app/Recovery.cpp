#include "app/Recovery.h"
#include "platform/Log.h"

#include "app/AppMessages.h"
#include "hotkeys/HotKeyFile.h"
#include "ui/ErrorBox.h"

#include <exception>

bool OfferRecovery() {
    if (!RecoveryFileIsNewer()) return false;
    if (ShowFileMessage(RestoreUnsavedChangesDef, HotKeyFileName) != IDYES) {
        RemoveRecoveryFile();
        return false;
    }
    try {
        LoadRecoveryFile();
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

bool WriteRecovery() {
    try {
        SaveRecoveryFile();
        return true;
    } catch (const std::exception& e) {
        LogLine({"Zabro: the unsaved changes could not be kept in ", RecoveryFileName(HotKeyFileName), ": ", e.what()});
        return false;
    }
}
