#include "ui/MessageBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    // Widget tests run without a display unless the caller chose a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The user's own configuration (hotkey files, the window's settings) is never touched, nor
    // its state folder (recovery files). A private desktop session of the end-to-end tests has
    // its own folders already, which its settings daemon reads too (GNOME's dconf database).
    QTemporaryDir config;
    QTemporaryDir state;
    if (!config.isValid() || !state.isValid()) return 2;
    if (!std::getenv("ZABRO_TEST_PRIVATE_HOME")) {
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
    }
    QApplication app(argc, argv);
    InstallQtMessageBox();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
