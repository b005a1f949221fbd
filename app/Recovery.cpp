#include "app/Recovery.h"
#include "platform/Log.h"

#include "app/AppMessages.h"
#include "hotkeys/HotKeyFile.h"
#include "ui/ErrorBox.h"

#include <exception>

bool OfferRecovery(const std::function<bool()>& abandoned) {
    if (!RecoveryFileIsNewer()) return false;
    const int32_t answer = ShowFileMessage(RestoreUnsavedChangesDef, HotKeyFileName, RecoveryFileName(HotKeyFileName));
    if (abandoned && abandoned()) return false;
    if (answer != IDYES) {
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
