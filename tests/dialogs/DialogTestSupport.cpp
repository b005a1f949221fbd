#include "DialogTestSupport.h"

#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "persist/Persist.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

namespace {

class LibrariesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The default file lives in the user's configuration: the dialogs must not see theirs.
        ASSERT_TRUE(Config.isValid());
        // Must be set before the initialisers below run, so that they already find the temporary
        // folder.
        setenv("XDG_CONFIG_HOME", Config.path().toLocal8Bit().constData(), 1);
        PersistInitialize();
        MessagesInitialize();
        HotKeysInitialize();
        CurrentLanguage = langEnglish;  // as the main window sets it
    }
    void TearDown() override {
        // Shut down in the reverse order of SetUp.
        HotKeysFinalize();
        MessagesFinalize();
        PersistFinalize();
    }

private:
    QTemporaryDir Config;
};

// Registered during static initialisation, before the tests run; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const Libraries =
    ::testing::AddGlobalTestEnvironment(new LibrariesEnvironment);

}  // namespace

void DialogTest::SetUp() {
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned style) {
        Boxes.push_back({text, caption, style});
        if (Answers.empty()) return IDOK;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    });
    SetFileDialogHook([this](bool, const FileDialogSettings& settings) -> std::optional<std::string> {
        FileDialogs.push_back(settings);
        if (FileAnswers.empty()) return std::nullopt;
        auto answer = FileAnswers.front();
        FileAnswers.pop_front();
        return answer;
    });
}

void DialogTest::TearDown() {
    // The hooks capture this, so they must be gone before the fixture is destroyed.
    SetMessageBoxHook({});
    SetFileDialogHook({});
}

void DialogTest::ShowActive(QWidget& window) {
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

std::vector<std::string> DialogTest::Captions() const {
    std::vector<std::string> captions;
    for (const ShownBox& box : Boxes) captions.push_back(box.Caption);
    return captions;
}

std::vector<QWidget*> DialogTest::TabChain(QWidget* first) {
    std::vector<QWidget*> chain{first};
    // The focus chain is a ring through all widgets of the window; hidden, disabled and click-only
    // ones are left out. The first widget is taken unchecked.
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(first->window())) chain.push_back(w);
    return chain;
}
