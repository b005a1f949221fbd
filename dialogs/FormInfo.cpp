#include "dialogs/FormInfo.h"

#include "dialogs/ProgramIcon.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TFormInfo::TFormInfo(QWidget* owner) : TQuelmForm(owner, TFormPosition::ScreenCenter) {
    SetupFormFrame(QStringLiteral("About Zabro"), 385, 111);
    setWindowIcon(ProgramIcon());

    Picture = new QLabel(this);
    Picture->setObjectName(QStringLiteral("Picture"));
    Picture->setFixedSize(32, 32);
    Picture->setPixmap(QPixmap::fromImage(ProgramIconImage(32)));

    LabName = new QLabel(QStringLiteral("Zabro"), this);
    LabName->setObjectName(QStringLiteral("LabName"));
    QFont nameFont = FormFont(2.0);
    nameFont.setBold(true);
    nameFont.setItalic(true);
    LabName->setFont(nameFont);
    QPalette namePalette = LabName->palette();
    namePalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LabName->setPalette(namePalette);

    LabVersion = new QLabel(QStringLiteral("Version 1.01\nDate: 1996/12/01"), this);
    LabVersion->setObjectName(QStringLiteral("LabVersion"));
    LabVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // The bottom-right corner, 4 pixels from the edges like the other dialogs' buttons.
    BtnClose = new QPushButton(QStringLiteral("Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    SetMinimumButtonSize(BtnClose, 75, 25);
    BtnClose->setDefault(true);
    connect(BtnClose, &QPushButton::clicked, this, [this] { done(mrOk); });

    // The name on the left, picture and version in the middle, Close at the bottom right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(26, 6, 6, 4);
    grid->setSpacing(4);
    grid->addWidget(LabName, 0, 0, 2, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(Picture, 0, 1, Qt::AlignHCenter);
    grid->addWidget(LabVersion, 1, 1, Qt::AlignHCenter | Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 1);
    grid->setColumnMinimumWidth(2, 80);
    grid->addWidget(BtnClose, 2, 2, Qt::AlignRight | Qt::AlignBottom);

    FitToLayout(false);
    FinishCreate();
}

// Close is the cancel button: Escape and the close box work it.
void TFormInfo::reject() { BtnClose->click(); }
