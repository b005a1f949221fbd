#pragma once
// The main window under test: the libraries started around each test, the program's directory
// in a temporary folder, the in-memory registrar, and message boxes, file dialogs and process
// starts answered or recorded through their hooks.
#include "app/FormMain.h"
#include "app/HotKeyDispatch.h"
#include "app/TrayHotKeyList.h"
#include "datetime/DateTime.h"
#include "desktop/memory/MemoryHotKeyRegistrar.h"
#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "persist/Persist.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "platform/WinExec.h"
#include "tests/support/HotKeyBuilders.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QListView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ShownMessage {
    std::string Text;
    std::string Caption;
    unsigned Style;
    bool MainWindowVisible;
};

// Little-endian record bytes, as the hotkey file holds them.
struct FileBytes {
    std::vector<uint8_t> Data;
    FileBytes& Int(int32_t v) {
        for (int i = 0; i < 4; ++i) Data.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    FileBytes& Word(uint16_t v) {
        Data.push_back(static_cast<uint8_t>(v));
        Data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    FileBytes& Byte(uint8_t v) {
        Data.push_back(v);
        return *this;
    }
    FileBytes& Str(const std::string& s) {
        Int(static_cast<int32_t>(s.size()));
        Data.insert(Data.end(), s.begin(), s.end());
        return *this;
    }
    // A hotkey record without commands.
    FileBytes& HotKey(int32_t id, const std::string& name, uint16_t shortCut) {
        return Int(155).Int(id).Str(name).Int(100).Word(shortCut).Int(108).Int(0).Int(-1);
    }
    std::vector<uint8_t> Padded() const {
        std::vector<uint8_t> result = Data;
        if (result.size() < 16384) result.resize(16384, 0);
        return result;
    }
};

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = file.readAll();
    return {all.begin(), all.end()};
}

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr uint16_t CtrlAltA = 0xC041;
constexpr uint16_t CtrlAltB = 0xC042;

// The tray menu's list of hotkeys as the menu shows it, laid out as when the menu opens.
inline TrayHotKeyView* MenuHotKeyView(QMenu& menu) {
    emit menu.aboutToShow();
    for (QAction* action : menu.actions())
        if (auto* list = qobject_cast<QWidgetAction*>(action))
            if (auto* view = dynamic_cast<TrayHotKeyView*>(list->defaultWidget())) return view;
    return nullptr;
}

// The names of the menu's hotkey items, in menu order.
inline std::vector<std::string> MenuHotKeyNames(QMenu& menu) {
    std::vector<std::string> names;
    if (TrayHotKeyView* view = MenuHotKeyView(menu))
        for (int row = 0; row < view->model()->rowCount(); ++row)
            names.push_back(ToCp1252(view->model()->index(row, 0).data().toString()));
    return names;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetProgramDirectoryForTests(Path(""));
        // The user's configuration of this test alone: the default file (none lies beside the
        // program unless the test puts one there) and the window's settings.
        if (const char* config = std::getenv("XDG_CONFIG_HOME")) SharedConfig = config;
        setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned style) {
            Messages.push_back({text, caption, style, Form && Form->isVisible()});
            if (Answers.empty()) {
                ADD_FAILURE() << "unexpected message box: " << Cp1252ToUtf8(caption) << " / " << Cp1252ToUtf8(text);
                return IDCANCEL;
            }
            const int answer = Answers.front();
            Answers.pop_front();
            return answer;
        });
        SetFileDialogHook([this](bool save, const FileDialogSettings& settings) -> std::optional<std::string> {
            FileDialogs.push_back({save, settings});
            if (FileAnswers.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return std::nullopt;
            }
            std::optional<std::string> answer = FileAnswers.front();
            FileAnswers.pop_front();
            return answer;
        });
        SetProcessStartedHook([this](pid_t, unsigned showCode) { Starts.push_back(showCode); });
        PersistInitialize();
        DateTimeInitialize();
        MessagesInitialize();
        HotKeysInitialize();
    }

    void TearDown() override {
        Form.reset();
        Helpers.reset();
        HotKeysFinalize();
        MessagesFinalize();
        DateTimeFinalize();
        PersistFinalize();
        SetProcessStartedHook(nullptr);
        SetFileDialogHook(nullptr);
        SetMessageBoxHook(nullptr);
        SetProgramDirectoryForTests("");
        MemoryHotKeyRegistrar::ReleaseAllOtherPrograms();
        setenv("XDG_CONFIG_HOME", SharedConfig.c_str(), 1);
    }
    std::string SharedConfig;

    std::string Path(const std::string& name) const {
        const std::string dir = Dir.path().toStdString();
        return name.empty() ? dir : dir + "/" + name;
    }

    // A hotkey of the current list; its commands start "true" with the given exec modes, so the
    // recorded show codes tell which commands ran.
    THotZabro& AddHotKey(const std::string& name, uint16_t shortCut, std::vector<int32_t> execModes = {}) {
        auto hotkey = MakeHotKey(name, shortCut);
        for (int32_t mode : execModes) hotkey->Commands->Add(MakeCommand("run", "true", mode));
        THotZabro& added = *hotkey;
        HotKeyFile->HotKeyList->Add(std::move(hotkey));
        return added;
    }

    THotZabro* HotKeyNamed(const std::string& name) const {
        for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count(); ++i)
            if (HotKeyFile->HotKeyAt(i)->Name == name) return HotKeyFile->HotKeyAt(i);
        return nullptr;
    }

    // Creates and shows the main window; its first activation runs.
    void StartForm() {
        Form = std::make_unique<TFormMain>(std::make_unique<MemoryHotKeyRegistrar>());
        Keys = static_cast<MemoryHotKeyRegistrar*>(&Form->Registrar());
        Form->IsTrayAvailable = [this] { return TrayAvailable; };
        Form->show();
        Pump();
    }

    static void Pump() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    int RowCount() const { return Form->LBListe->model()->rowCount(); }
    std::string Line(int row) const { return ToCp1252(Form->LBListe->model()->index(row, 0).data().toString()); }
    std::vector<std::string> ListLines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < RowCount(); ++i) lines.push_back(Line(i));
        return lines;
    }
    // The selected row, -1 for none.
    int CurrentRow() const {
        const QModelIndex current = Form->LBListe->currentIndex();
        return current.isValid() && Form->LBListe->selectionModel()->isSelected(current) ? current.row() : -1;
    }
    std::string SelectedLine() const { return CurrentRow() < 0 ? "(none)" : Line(CurrentRow()); }

    // The captions of the tray menu's hotkey items, in menu order, as the menu shows them.
    std::vector<std::string> MenuHotKeys() const { return MenuHotKeyNames(*Form->PopupMenu1); }

    // Clicks the tray menu's item of that caption; false when there is none.
    bool PickMenuItem(const std::string& name) const {
        const std::vector<std::string> names = MenuHotKeys();
        const auto found = std::find(names.begin(), names.end(), name);
        if (found == names.end()) return false;
        MenuHotKeyView(*Form->PopupMenu1)->Pick(int(found - names.begin()));
        return true;
    }

    // The combination held for a hotkey, through the identifier it registered under.
    std::optional<std::pair<unsigned, unsigned>> HeldBy(const THotZabro& hotkey) const {
        return Keys->CombinationOf(hotkey.Atom);
    }

    // Runs action on the next modal dialog of type T once it is open.
    template <class T>
    void WhenModal(std::function<void(T&)> action) {
        auto* timer = new QTimer(Helpers.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                action(*dialog);
            }
        });
        timer->start();
    }

    void Select(int row) {
        Form->LBListe->selectionModel()->setCurrentIndex(Form->LBListe->model()->index(row, 0),
                                                         QItemSelectionModel::ClearAndSelect);
    }

    QTemporaryDir Dir;
    std::unique_ptr<QObject> Helpers = std::make_unique<QObject>();
    std::unique_ptr<TFormMain> Form;
    MemoryHotKeyRegistrar* Keys = nullptr;
    bool TrayAvailable = false;

    std::deque<int> Answers;
    std::vector<ShownMessage> Messages;
    std::deque<std::optional<std::string>> FileAnswers;
    std::vector<std::pair<bool, FileDialogSettings>> FileDialogs;
    std::vector<unsigned> Starts;
};
