#include "DialogTestSupport.h"

#include "dialogs/FormInfo.h"
#include "dialogs/ProgramIcon.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

using FormInfoTest = DialogTest;

TEST_F(FormInfoTest, ShowsNameVersionAndDate) {
    TFormInfo info;
    EXPECT_EQ(info.windowTitle(), "About Zabro");
    EXPECT_EQ(info.width(), 385);
    EXPECT_EQ(info.LabName->text(), "Zabro");
    const QFont name = info.LabName->font();
    EXPECT_TRUE(name.bold());
    EXPECT_TRUE(name.italic());
    EXPECT_EQ(name.pointSizeF(), 2 * info.font().pointSizeF());
    EXPECT_EQ(info.LabName->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(info.LabVersion->text(), "Version 1.01\nDate: 1996/12/01");
    EXPECT_TRUE(info.LabVersion->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(info.BtnClose->text(), "Close");
    EXPECT_EQ(info.Picture->pixmap().size(), QSize(32, 32));
    EXPECT_FALSE(info.windowIcon().isNull());  // the program's icon in the title bar too
    // The close button sits in the bottom-right corner, below everything else.
    EXPECT_GE(info.BtnClose->geometry().right(), info.width() - 10);
    EXPECT_GT(info.BtnClose->y(), info.LabVersion->geometry().bottom());
    EXPECT_LE(info.BtnClose->geometry().bottom(), info.height() - 1);
}

TEST_F(FormInfoTest, CloseAndEscapeHideItWithResultOk) {
    TFormInfo info;
    for (int round = 0; round < 2; ++round) {
        ShowActive(info);
        if (round == 0)
            QTest::mouseClick(info.BtnClose, Qt::LeftButton);
        else
            QTest::keyClick(&info, Qt::Key_Escape);
        EXPECT_FALSE(info.isVisible());
        EXPECT_EQ(info.result(), mrOk);
    }
}

TEST(ProgramPictures, IconSizesAndPalette) {
    const QIcon icon = ProgramIcon();
    for (int size : {16, 32, 48, 128}) EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;

    // The 32-pixel picture keeps to the classic 16 colours and is not empty.
    const QImage image = ProgramIconImage(32).convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) continue;
            ++opaque;
            EXPECT_EQ(qAlpha(pixel), 255);
            colours.insert(pixel);
        }
    EXPECT_GT(opaque, 200);
    EXPECT_LE(colours.size(), 16);

    const QImage normal = OpenFolderImage(true);
    const QImage disabled = OpenFolderImage(false);
    EXPECT_EQ(normal.size(), QSize(16, 16));
    EXPECT_NE(normal, disabled);
    EXPECT_FALSE(OpenFolderIcon().pixmap(16, QIcon::Disabled).isNull());
}

}  // namespace
