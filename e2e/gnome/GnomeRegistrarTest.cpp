// The GNOME registrar against a real headless gnome-shell with the settings daemon's media
// keys (run by with-gnome.sh), key presses through Mutter's remote desktop service. The
// keybindings run a recorder in place of zabro --activate, which writes the number it got.
#include "desktop/gnome/GnomeHotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr int SentinelId = 99;
const QString Base = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

QString Gsettings(const QStringList& args) {
    QProcess gsettings;
    gsettings.start(QStringLiteral("gsettings"), args);
    gsettings.waitForFinished();
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

QString CustomList() {
    return Gsettings({QStringLiteral("get"), QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
                      QStringLiteral("custom-keybindings")});
}

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Whether a process still runs the script (its path is in the command line).
bool Running(const QString& script) {
    const QByteArray path = QFile::encodeName(script);
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(path)) return true;
    }
    return false;
}

class GnomeRegistrar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QFile script(Dir.filePath(QStringLiteral("record")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$2\" >> '%1'\n").arg(Ran()).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        UserList = CustomList();
        Registrar = std::make_unique<GnomeHotKeyRegistrar>(script.fileName().toStdString());
        ASSERT_TRUE(Registrar->Available());
        Registrar->DescribeHotKey(SentinelId, SentinelId, "Sentinel");
        ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    }
    void TearDown() override {
        Registrar.reset();
        EXPECT_EQ(CustomList(), UserList) << "the user's list was not left as it was";
    }
    QString Ran() const { return Dir.filePath(QStringLiteral("ran")); }
    QStringList RanLines() const { return ReadAll(Ran()).split(QLatin1Char('\n')); }

    // Presses the combinations (ctrl+alt+j), then the sentinel, until the sentinel's number
    // arrives (the daemon grabs asynchronously); the other numbers of the last try.
    QString Presses(const QStringList& combinations) {
        QElapsedTimer timer;
        for (timer.start(); timer.elapsed() < 10000;) {
            QFile::remove(Ran());
            EXPECT_EQ(QProcess::execute(QStringLiteral(REMOTE_KEYS), QStringList(combinations) << "ctrl+shift+F12"), 0);
            QElapsedTimer wait;
            for (wait.start(); wait.elapsed() < 1000 && !RanLines().contains(QStringLiteral("99"));)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (RanLines().contains(QStringLiteral("99"))) {
                // Started programs run side by side: the sentinel's may write its number before
                // an earlier press's program has, which has started by then and is waited for.
                for (wait.restart(); wait.elapsed() < 10000 && Running(Dir.filePath(QStringLiteral("record")));)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QStringList lines = RanLines();
                lines.removeAll(QStringLiteral("99"));
                lines.sort();
                return lines.join(QLatin1Char(' '));
            }
        }
        ADD_FAILURE() << "the sentinel's keybinding never ran";
        return {};
    }

    QTemporaryDir Dir;
    QString UserList;
    std::unique_ptr<GnomeHotKeyRegistrar> Registrar;
};

TEST_F(GnomeRegistrar, PressesOfEveryModifierSetStartTheirNumberAndTheUsersEntriesStayFirst) {
    // clang-format off
    const struct { unsigned Modifiers; unsigned Key; int32_t Number; const char* Press; } cases[] = {
        {CtrlAlt, 'J', 1, "ctrl+alt+j"},
        {MOD_SHIFT | MOD_CONTROL, 0x74, 2, "ctrl+shift+F5"},
        {MOD_WIN, 'E', 3, "super+e"},
        {MOD_CONTROL | MOD_SHIFT, '2', 4, "ctrl+shift+2"},
        {MOD_CONTROL, 0x78, 5, "ctrl+F9"},
    };
    // clang-format on
    QStringList presses;
    for (const auto& c : cases) {
        Registrar->DescribeHotKey(c.Number * 10, c.Number, "Hotkey");
        ASSERT_TRUE(Registrar->RegisterHotKey(c.Number * 10, c.Modifiers, c.Key)) << c.Press;
        presses << QLatin1String(c.Press);
    }
    EXPECT_EQ(Presses(presses), QStringLiteral("1 2 3 4 5"));
    const QString list = CustomList();
    EXPECT_TRUE(list.startsWith(QStringLiteral("['%1custom0/', '%1custom1/', '%1zabro-").arg(Base)))
        << qPrintable(list);

    ASSERT_TRUE(Registrar->UnregisterHotKey(10));
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+j"), QStringLiteral("super+e")}), QStringLiteral("3"));
}

TEST_F(GnomeRegistrar, CombinationsOfGnomeAndOfTheUserAreHeldByTheDesktop) {
    // The user's custom keybindings, the window manager's Alt+F4, the shell's Super+S.
    const std::pair<unsigned, unsigned> held[] = {{CtrlAlt, 'U'}, {MOD_WIN, 0x71}, {MOD_ALT, 0x73}, {MOD_WIN, 'S'}};
    for (const auto& [modifiers, key] : held) {
        EXPECT_FALSE(Registrar->RegisterHotKey(7, modifiers, key)) << modifiers << " " << key;
        EXPECT_EQ(Registrar->LastFailure(), RegistrationFailure::TakenByDesktop);
    }
    QFile::remove(qEnvironmentVariable("WITH_GNOME_USER_RAN"));
    Presses({QStringLiteral("ctrl+alt+u")});
    // Once per try of the presses.
    const QStringList ran = ReadAll(qEnvironmentVariable("WITH_GNOME_USER_RAN")).split(QLatin1Char('\n'));
    EXPECT_EQ(ran.count(QStringLiteral("user")), ran.size());
}

TEST_F(GnomeRegistrar, AKilledRunsEntriesGoAtTheNextStart) {
    ASSERT_TRUE(Registrar->RegisterHotKey(6, CtrlAlt, 'K'));
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+k")}), QStringLiteral("6"));
    // A run that ends without removing its entries, as SIGKILL would leave them.
    const QString leftover = CustomList();
    Registrar.reset();
    Gsettings({QStringLiteral("set"), QStringLiteral("org.gnome.settings-daemon.plugins.media-keys"),
               QStringLiteral("custom-keybindings"), leftover});
    Registrar = std::make_unique<GnomeHotKeyRegistrar>(Dir.filePath(QStringLiteral("record")).toStdString());
    // They go at the first turn of the event loop, with the list's first write (which the
    // settings service stores a moment later).
    QElapsedTimer timer;
    for (timer.start(); timer.elapsed() < 3000 && CustomList() != UserList;)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(CustomList(), UserList);
    Registrar->DescribeHotKey(SentinelId, SentinelId, "Sentinel");
    ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+k")}), QString());
}

}  // namespace

// Not the unit tests' main: that one gives the tests a configuration folder of their own, and
// GSettings reads the session's settings from the session's folder.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
