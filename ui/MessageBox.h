#pragma once
// The Qt message box behind ShowMessageBox (platform/MessageBox.h): a program with widgets
// installs it once its QApplication exists.
void InstallQtMessageBox();
