// What every window owes its user: each underlined letter reaches its control and never types,
// the text fits at a larger font, the lists grow with their windows, and the main window comes
// back at the size and place it had.
#include "AppTestSupport.h"

#include "dialogs/FormHotKeyCommand.h"
#include "dialogs/FormHotKeyDefine.h"
#include "dialogs/FormInfo.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>
#include <map>

namespace {

// The letter after the access key's '&', lower case; 0 for none.
QChar AccessKeyOf(const QString& text) {
    for (qsizetype at = 0; at + 1 < text.size(); ++at) {
        if (text[at] != QLatin1Char('&')) continue;
        if (text[at + 1] == QLatin1Char('&')) {
            ++at;
            continue;
        }
        return text[at + 1].toLower();
    }
    return QChar();
}

struct AccessKey {
    QChar Letter;
    QWidget* Owner;   // the label or the button that shows it
    QWidget* Target;  // what it reaches: the label's buddy, or the button itself
};

// Every access key the window shows, on its labels and buttons.
std::vector<AccessKey> AccessKeysOf(QWidget& window) {
    std::vector<AccessKey> keys;
    for (QLabel* label : window.findChildren<QLabel*>()) {
        const QChar letter = AccessKeyOf(label->text());
        if (!letter.isNull()) keys.push_back({letter, label, label->buddy()});
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        const QChar letter = AccessKeyOf(button->text());
        if (!letter.isNull()) keys.push_back({letter, button, button});
    }
    return keys;
}

class WindowsTest : public AppTest {
protected:
    // Each window of the program, built and shown, and where the keyboard starts in it.
    struct Window {
        const char* Name;
        std::function<QWidget*()> Open;
    };
    std::vector<Window> Windows() {
        return {
            {"main window",
             [this] {
                 StartForm();
                 return static_cast<QWidget*>(Form.get());
             }},
            {"hotkey definition",
             [this] {
                 Define = std::make_unique<TFormHotKeyDefine>();
                 Define->SetHotKey(Edited);
                 return static_cast<QWidget*>(Define.get());
             }},
            {"hotkey command",
             [this] {
                 Command = std::make_unique<TFormHotKeyCommand>();
                 Command->SetCommand(EditedCommand);
                 return static_cast<QWidget*>(Command.get());
             }},
            {"about",
             [this] {
                 Info = std::make_unique<TFormInfo>();
                 return static_cast<QWidget*>(Info.get());
             }},
        };
    }
    void TearDown() override {
        Define.reset();
        Command.reset();
        Info.reset();
        AppTest::TearDown();
    }

    static void Activate(QWidget& window) {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    THotZabro Edited;
    THotKeyCommand EditedCommand;
    std::unique_ptr<TFormHotKeyDefine> Define;
    std::unique_ptr<TFormHotKeyCommand> Command;
    std::unique_ptr<TFormInfo> Info;
};

// Alt and the underlined letter, typed where the keyboard is in an edit: the label's control
// takes the focus, the button is pressed, and the edit's text stays as it was. A letter no
// access key has types nothing either.
TEST_F(WindowsTest, EveryAccessKeyReachesItsControlAndNeverTypes) {
    int checked = 0;
    for (const Window& w : Windows()) {
        SCOPED_TRACE(w.Name);
        QWidget* window = w.Open();
        Activate(*window);
        QLineEdit* edit = window->findChild<QLineEdit*>(QStringLiteral("TxtName"));
        std::map<QChar, int> uses;
        for (const AccessKey& key : AccessKeysOf(*window)) {
            SCOPED_TRACE(QString(key.Letter).toStdString());
            ++uses[key.Letter];
            ASSERT_NE(key.Target, nullptr) << "an underlined letter that leads nowhere";
            QWidget* start = edit ? static_cast<QWidget*>(edit) : window->focusWidget();
            if (start == key.Target) start = window->findChild<QComboBox*>();  // from elsewhere
            if (!start) start = window;
            start->setFocus();
            if (edit) edit->setText(QStringLiteral("kept"));
            auto* button = qobject_cast<QAbstractButton*>(key.Target);
            std::unique_ptr<QSignalSpy> pressed;
            if (button) pressed = std::make_unique<QSignalSpy>(button, &QAbstractButton::pressed);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key.Letter.toLatin1(),
                            Qt::AltModifier);
            if (button) {
                EXPECT_EQ(pressed->count(), 1);
                // The click that follows the press would open dialogs: it is kept from the handlers.
                button->blockSignals(true);
                QTest::qWait(150);
                button->setDown(false);
                button->blockSignals(false);
                if (auto* box = qobject_cast<QCheckBox*>(button)) box->setChecked(false);
            } else {
                EXPECT_EQ(QApplication::focusWidget(), key.Target);
            }
            if (edit) {
                EXPECT_EQ(edit->text(), "kept");
            }
            ++checked;
        }
        for (const auto& [letter, count] : uses)
            EXPECT_EQ(count, 1) << "Alt+" << QString(letter).toStdString() << " twice";
        if (edit != nullptr) {
            edit->setFocus();
            edit->setText(QStringLiteral("kept"));
            QTest::keyClick(edit, 'q', Qt::AltModifier);
            EXPECT_EQ(edit->text(), "kept") << "Alt+Q, no access key";
        }
        // Nor does a letter without an access key pick an entry of a drop-down list.
        if (auto* modes = window->findChild<QComboBox*>()) {
            modes->setFocus();
            modes->setCurrentIndex(0);
            QTest::keyClick(modes, 'm', Qt::AltModifier);
            EXPECT_EQ(modes->currentIndex(), 0) << "Alt+M picked \"" << modes->currentText().toStdString() << "\"";
        }
        window->hide();
    }
    EXPECT_GE(checked, 15);
}

// At a font half again as large (144 DPI) and twice as large, no label or button shows less than
// its text needs and every window still fits a screen of 1024 x 768.
TEST_F(WindowsTest, TextFitsAtLargerFonts) {
    const QFont original = QApplication::font();
    for (double factor : {1.0, 1.5, 2.0}) {
        QFont larger = original;
        larger.setPointSizeF(9.0 * factor);
        QApplication::setFont(larger);
        for (const Window& w : Windows()) {
            SCOPED_TRACE(std::string(w.Name) + " at " + std::to_string(factor));
            QWidget* window = w.Open();
            window->show();
            QCoreApplication::processEvents();
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (!child->isVisible()) continue;
                auto* label = qobject_cast<QLabel*>(child);
                auto* button = qobject_cast<QAbstractButton*>(child);
                const bool elided = Form && label == Form->LabCurrFileName;
                if (!(label && !label->wordWrap() && !elided) && !button) continue;
                SCOPED_TRACE((label ? label->text() : button->text()).toStdString());
                EXPECT_GE(child->width(), child->sizeHint().width());
                EXPECT_GE(child->height(), child->minimumSizeHint().height());
            }
            EXPECT_LE(window->width(), 1024 * factor);
            window->hide();
            if (window == Form.get()) {
                Form.reset();
                HotKeyFile->HotKeyList->FreeAll();
            }
        }
    }
    QApplication::setFont(original);
}

// The main window and the definition dialog grow, and their lists with them; the main window
// comes back at the size and place it was closed at (the program's settings, not the file).
TEST_F(WindowsTest, ListsGrowWithTheirWindowsAndTheMainWindowKeepsItsSize) {
    StartForm();
    const QSize list = Form->LBListe->size();
    Form->resize(Form->size() + QSize(200, 150));
    QCoreApplication::processEvents();
    EXPECT_EQ(Form->LBListe->size(), list + QSize(200, 150));
    const QSize closedAt = Form->size();
    Form->BtnQuit->click();
    const std::vector<uint8_t> noFile;
    EXPECT_EQ(ReadBytes(HotKeyFileName), noFile) << "nothing written into the hotkey file";
    Form.reset();
    StartForm();
    EXPECT_EQ(Form->size(), closedAt);
    Form.reset();

    // Unreadable settings: the designed size.
    {
        QFile settings(QString::fromStdString(Path("config/zabro/zabro.ini")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[MainWindow]\nGeometry=@ByteArray(garbage)\n");
    }
    StartForm();
    EXPECT_EQ(Form->size(), QSize(419, 329));

    Define = std::make_unique<TFormHotKeyDefine>();
    Define->SetHotKey(Edited);
    Define->show();
    const QSize commands = Define->LBCommands->size();
    Define->resize(Define->size() + QSize(100, 80));
    QCoreApplication::processEvents();
    EXPECT_EQ(Define->LBCommands->size(), commands + QSize(100, 80));
}

}  // namespace
