#include "ui/MessageBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    // Widget tests run without a display unless the caller chose a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The user's state folder (recovery files) is never touched.
    QTemporaryDir state;
    if (!state.isValid()) return 2;
    setenv("XDG_STATE_HOME", state.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    InstallQtMessageBox();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
