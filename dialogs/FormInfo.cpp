#include "dialogs/FormInfo.h"

#include "dialogs/ProgramIcon.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TFormInfo::TFormInfo(QWidget* owner) : TQuelmForm(owner, TFormPosition::ScreenCenter) {
    SetupFormFrame(QStringLiteral("About Zabro"), 385, 111);
    setWindowIcon(ProgramIcon());

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setGeometry(166, 6, 32, 32);
    Picture->setPixmap(QPixmap::fromImage(ProgramIconImage(32)));

    LabName = new QLabel(QStringLiteral("Zabro"), this);
    LabName->setObjectName(QStringLiteral("LabName"));
    LabName->setGeometry(26, 24, 72, 28);
    QFont nameFont(QStringLiteral("Arial"));
    nameFont.setPixelSize(24);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    LabName->setFont(nameFont);
    QPalette namePalette = LabName->palette();
    namePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LabName->setPalette(namePalette);

    LabVersion = new QLabel(QStringLiteral("Version 1.01\nDate: 1996/12/01"), this);
    LabVersion->setObjectName(QStringLiteral("LabVersion"));
    LabVersion->setGeometry(132, 46, 94, 30);
    LabVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The bottom-right corner, 4 pixels from the edges like the other dialogs' buttons.
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(304, 82, 75, 25);
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, [this] { done(mrOk); });

    FinishCreate();
}

// Close is the cancel button: Escape and the close box work it.
void TFormInfo::reject() { BtnClose->click(); }
