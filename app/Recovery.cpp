#include "app/Recovery.h"

#include "app/AppMessages.h"
#include "hotkeys/HotKeyFile.h"
#include "ui/ErrorBox.h"

#include <cstdio>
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
        std::fprintf(stderr, "zabro: the unsaved changes could not be kept in %s: %s\n",
                     RecoveryFileName(HotKeyFileName).c_str(), e.what());
        return false;
    }
}
