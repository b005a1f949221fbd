#pragma once
// The program's pictures, drawn in code: the icon (a few keyboard keys seen at a slant)
// and the open folder of the browse button.
#include <QIcon>
#include <QImage>

// The icon in 16, 32, 48 and 128 pixels: window icon, About picture and tray icon.
QIcon ProgramIcon();
// One size of it; the 32-pixel picture keeps to the 16 colours of the classic palette.
QImage ProgramIconImage(int size);

// The open yellow folder, 16 x 16, with its grey outline form for the disabled state.
QIcon OpenFolderIcon();
QImage OpenFolderImage(bool enabled);
