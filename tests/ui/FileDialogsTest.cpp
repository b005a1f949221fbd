// File dialogs and the program's directory.
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "ui/FileDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "tests/ui/Modal.h"

namespace {

// Types a name into the dialog and confirms it.
void TypeAndAccept(QWidget* w, const QString& name) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    // The name is the one Qt gives this field in its own dialog, as with "listView" and
    // "fileTypeCombo" below. A native dialog of the desktop would have no such child widgets.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    // As when the user types: the typed name replaces the proposed one.
    if (auto* view = dialog->findChild<QListView*>("listView")) view->clearSelection();
    edit->setText(name);
    // QFileDialog::accept is protected, so it is called by its name through the meta-object.
    QMetaObject::invokeMethod(dialog, "accept");  // as the Open/Save button does
}

// Makes a small file with the default permissions, thus without an execute bit.
void Touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Gives each test its own folder and takes back the two global overrides afterwards. With an empty
// hook the real dialog opens, which most tests here drive through WhenModalOpens.
class PlatFileDialogs : public ::testing::Test {
protected:
    void TearDown() override {
        SetFileDialogHook({});
        SetProgramDirectoryForTests({});
    }
    // Names KeyList.ZBR in the test's folder without creating it, so the dialog opens in that
    // folder. Tests that need the file on disk make it with Touch.
    FileDialogSettings HotKeyFileSettings() const {
        FileDialogSettings s;
        s.Filter = "Zabro-Files (*.zbr)|*.zbr";
        s.DefaultExt = "zbr";
        s.FileName = Dir.filePath("KeyList.ZBR").toStdString();
        return s;
    }
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(PlatFileDialogs, HookSeesTheSettingsAndAnswers) {
    std::vector<std::pair<bool, std::string>> calls;
    // Records each call, then answers an open with a path and a save with nothing, which is how a
    // cancelled dialog reports.
    SetFileDialogHook([&](bool save, const FileDialogSettings& s) -> std::optional<std::string> {
        calls.emplace_back(save, s.Filter);
        if (save) return std::nullopt;
        return "/chosen/file.zbr";
    });
    FileDialogSettings s = HotKeyFileSettings();
    EXPECT_EQ(ExecuteOpenDialog(s), "/chosen/file.zbr");
    s.Filter = "other";
    EXPECT_EQ(ExecuteSaveDialog(s), std::nullopt);
    // Exactly two calls, in order: the flag is false for open and true for save, and the changed
    // filter shows that each call passes its own settings.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(false, std::string("Zabro-Files (*.zbr)|*.zbr")));
    EXPECT_EQ(calls[1], std::make_pair(true, std::string("other")));
}

// The executable filter lists folders and files with the execute bit, whatever their names;
// the other filters go by their patterns. A typed program name gets no extension.
TEST_F(PlatFileDialogs, ExecutableFilterListsFilesByTheirExecuteBit) {
    const QString program = Dir.filePath("xdotool");
    for (const char* name : {"xdotool", "notes.txt", "run.sh"}) Touch(Dir.filePath(QString::fromLatin1(name)));
    // Only xdotool gets the execute bit. run.sh stays without it, so its name alone must not bring
    // it into the first list.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("sub")));
    FileDialogSettings s;
    // Text and pattern alternate, separated by bars, so this makes three filters, numbered from 0.
    s.Filter = "executable files|*|scripts (*.sh)|*.sh|all files (*.*)|*.*";
    // The first filter goes by the execute bit instead of its pattern "*", which would let each of
    // the files through.
    s.ExecutableFilter = 0;
    // This file does not exist; its folder is what makes the dialog open in the test's directory.
    s.FileName = Dir.filePath("none").toStdString();
    s.FileMustExist = true;

    QStringList executables, scripts;
    // Reads the names that the view shows under its root folder, sorted so that the model's order
    // does not matter. Without a view the list is empty.
    const auto listed = [](QFileDialog* dialog) {
        auto* view = dialog->findChild<QListView*>("listView");
        QStringList names;
        for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
            names << view->model()->index(row, 0, view->rootIndex()).data().toString();
        names.sort();
        return names;
    };
    // Set up before the dialog is opened, because ExecuteOpenDialog does not return until
    // something closes the dialog. The file model fills in the background, so the names are waited
    // for and not read at once.
    WhenModalOpens([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        (void)QTest::qWaitFor([&] { return listed(dialog).size() == 2; }, 3000);
        executables = listed(dialog);
        auto* filters = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(filters, nullptr);
        filters->setCurrentIndex(1);
        // Setting the index from code does not emit this signal in Qt, and the dialog changes its
        // filter on it.
        emit filters->activated(1);  // as when the user picks it
        (void)QTest::qWaitFor([&] { return listed(dialog).contains("run.sh") && listed(dialog).size() == 2; }, 3000);
        scripts = listed(dialog);
        // The script filter is still chosen here, yet the full path of xdotool must come back as
        // typed, without ".sh".
        TypeAndAccept(dialog, program);
    });
    EXPECT_EQ(ExecuteOpenDialog(s), program.toStdString());
    // The folder "sub" is in both lists, since filters apply to files and the user must be able to
    // enter folders.
    EXPECT_EQ(executables, QStringList({"sub", "xdotool"}));
    EXPECT_EQ(scripts, QStringList({"run.sh", "sub"}));
}

TEST_F(PlatFileDialogs, SaveAppendsTheDefaultExtensionToANameWithoutOne) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // "mine" has no extension and gets the default one; "mine.old" has one and is left alone,
    // although it is not the default.
    for (const Case& c : {Case{"mine", "mine.zbr"}, Case{"mine.old", "mine.old"}}) {
        WhenModalOpens([&](QWidget* w) { TypeAndAccept(w, c.typed); });
        const auto chosen = ExecuteSaveDialog(HotKeyFileSettings());
        EXPECT_EQ(chosen, Dir.filePath(c.expected).toStdString()) << c.typed;
    }
}

TEST_F(PlatFileDialogs, CancelGivesNothing) {
    // Rejecting is what the Cancel button does.
    WhenModalOpens([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(ExecuteOpenDialog(HotKeyFileSettings()), std::nullopt);
}

TEST_F(PlatFileDialogs, SaveAsksBeforeOverwritingOnlyWhenTold) {
    // The user types "old" below, so the question can only come up if the extension is added
    // before the check whether the file exists.
    Touch(Dir.filePath("old.zbr"));
    FileDialogSettings s = HotKeyFileSettings();
    // Both rounds return the same path; they differ only in whether the question was shown.
    for (bool prompt : {false, true}) {
        s.OverwritePrompt = prompt;
        bool asked = false;
        WhenModalOpens([&](QWidget* dialog) {
            // The handler for the question must be in place before the name is confirmed, because
            // the question opens from within that confirmation.
            if (prompt)
                WhenModalOpens(
                    [&](QWidget* question) {
                        auto* box = qobject_cast<QMessageBox*>(question);
                        asked = box != nullptr;
                        // Yes lets the save go on; the outer dialog then closes with the chosen
                        // path.
                        if (box) box->button(QMessageBox::Yes)->click();
                    },
                    dialog);
            TypeAndAccept(dialog, "old");
        });
        EXPECT_EQ(ExecuteSaveDialog(s), Dir.filePath("old.zbr").toStdString());
        EXPECT_EQ(asked, prompt);
    }
}

TEST_F(PlatFileDialogs, OpenOffersTheFilterAndListsNamesInAnyCase) {
    Touch(Dir.filePath("KeyList.ZBR"));
    Touch(Dir.filePath("notes.txt"));
    FileDialogSettings s = HotKeyFileSettings();
    s.Title = "Browse for file";
    s.Filter = "applications (*.exe)|*.exe|all files (*.*)|*.*";
    // notes.txt exists, so this setting lets it through even though the first filter shows only
    // *.exe.
    s.FileMustExist = true;
    QString title;
    QStringList filters;
    WhenModalOpens([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        title = dialog->windowTitle();
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        // If the box is missing, the list stays empty and the comparison below fails.
        for (int i = 0; types && i < types->count(); ++i) filters << types->itemText(i);
        TypeAndAccept(dialog, "notes.txt");
    });
    // The default extension is still "zbr" here, but a name that has an extension keeps it.
    EXPECT_EQ(ExecuteOpenDialog(s), Dir.filePath("notes.txt").toStdString());
    EXPECT_EQ(title, "Browse for file");
    // The entries read as written; "*.*" matches every name, as it does where it comes from.
    EXPECT_EQ(filters, (QStringList{"applications (*.exe)", "all files (*.*)"}));
}

TEST_F(PlatFileDialogs, ListsHotKeyFilesWhateverTheCaseOfTheirExtension) {
    Touch(Dir.filePath("KeyList.ZBR"));
    Touch(Dir.filePath("lower.zbr"));
    Touch(Dir.filePath("notes.txt"));
    QStringList listed;
    WhenModalOpens([&](QWidget* w) {
        auto* view = w->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        // Counts the rows the view shows now; the number grows while the model reads the folder.
        auto rows = [view] { return view->model()->rowCount(view->rootIndex()); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() >= 2; }, 5000));
        // Asked by name, the model answers at once whether the filter lets a file through, so no
        // late third row is waited for.
        auto* files = qobject_cast<QFileSystemModel*>(view->model());
        ASSERT_NE(files, nullptr);
        EXPECT_FALSE(files->index(Dir.filePath("notes.txt")).isValid());
        EXPECT_TRUE(files->index(Dir.filePath("KeyList.ZBR")).isValid());
        // Copies the names before the dialog is closed, as the view goes away with it.
        for (int i = 0; i < rows(); ++i) listed << view->model()->index(i, 0, view->rootIndex()).data().toString();
        qobject_cast<QDialog*>(w)->reject();
    });
    // The result is of no interest, as the dialog is cancelled; the names were collected while it
    // was open.
    ExecuteOpenDialog(HotKeyFileSettings());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"KeyList.ZBR", "lower.zbr"}));
}

TEST_F(PlatFileDialogs, ProgramDirectoryIsTheDirectoryOfTheRunningProgram) {
    EXPECT_EQ(ProgramDirectory(), QCoreApplication::applicationDirPath().toStdString());
    SetProgramDirectoryForTests("/somewhere/else");
    EXPECT_EQ(ProgramDirectory(), "/somewhere/else");
    // An empty path ends the override and brings back the real directory.
    SetProgramDirectoryForTests({});
    EXPECT_EQ(ProgramDirectory(), QCoreApplication::applicationDirPath().toStdString());
}

// Each dialog opens in the proposed file's folder with its name, whichever folder a dialog
// visited before; without a folder of its own, in InitialDir.
TEST_F(PlatFileDialogs, OpensInTheProposedFilesFolderElseInTheInitialFolder) {
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("files")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("programs")));
    const QString files = Dir.filePath(QStringLiteral("files")), programs = Dir.filePath(QStringLiteral("programs"));
    struct Case {
        QString FileName, InitialDir, Folder, Name;
    };
    // The third row has both folders, and the file's own one wins. In the last two the name has no
    // folder, or one that does not exist ("gone"), so InitialDir is used and only the file's name
    // stays in the field. The rows change between the two folders, so one remembered from the
    // dialog before would show up as a wrong result.
    const Case cases[] = {
        {programs + "/tool", {}, programs, "tool"},
        {files + "/KeyList.ZBR", {}, files, "KeyList.ZBR"},
        {QDir::toNativeSeparators(files + "/mine.zbr"), programs, files, "mine.zbr"},
        {"notepad.exe", programs, programs, "notepad.exe"},
        {files + "/gone/x.zbr", programs, programs, "x.zbr"},
    };
    for (const Case& c : cases) {
        QString folder, name;
        WhenModalOpens([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            // Read while the dialog is open and before it is rejected, so these are the values the
            // user would see first.
            folder = dialog->directory().absolutePath();
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) name = edit->text();
            dialog->reject();
        });
        FileDialogSettings s = HotKeyFileSettings();
        s.FileName = c.FileName.toStdString();
        s.InitialDir = c.InitialDir.toStdString();
        EXPECT_EQ(ExecuteSaveDialog(s), std::nullopt);
        EXPECT_EQ(folder, c.Folder) << c.FileName.toStdString();
        EXPECT_EQ(name, c.Name) << c.FileName.toStdString();
    }
}
