#pragma once
// The About window: the program's icon, name, version and date.
#include "dialogs/QuelmForm.h"

class QLabel;
class QPushButton;

class TFormInfo : public TQuelmForm {
    Q_OBJECT
public:
    // Created once with the application as owner (null), hidden between showings.
    explicit TFormInfo(QWidget* owner = nullptr);

    QLabel* Picture;
    QLabel* LabName;
    QLabel* LabVersion;
    QPushButton* BtnClose;

    void reject() override;
};
