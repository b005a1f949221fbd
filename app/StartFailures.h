#pragma once
// A command that cannot be started is never silent: one line on standard error names the
// hotkey, the command line and the reason, and while the tray icon is shown a notification
// says the same: one notification for the failures of one press, listing each. Nothing
// modal: a key press must not block the program.
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTimer;
class QSystemTrayIcon;
class THotKeyCommand;
class THotZabro;

class StartFailures {
public:
    // Reports through log (a line without its newline; the program's is LogLine) and the tray
    // icon until destroyed.
    StartFailures(QSystemTrayIcon& trayIcon, std::function<void(const std::string& line)> log);
    ~StartFailures();
    StartFailures(const StartFailures&) = delete;
    StartFailures& operator=(const StartFailures&) = delete;

    void Report(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot);

    // Shows the notification; the tray icon's message by default, tests record it.
    std::function<void(const QString& title, const QString& text)> ShowNotice;

    // The line written for a failure (UTF-8, without its newline; control characters escaped).
    static std::string Line(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot);

private:
    void ShowPending();

    QSystemTrayIcon& TrayIcon;
    std::function<void(const std::string& line)> Log;
    // The failures of the press under way: shown together once it is over.
    struct Failure {
        QString HotKey;
        QString Text;
    };
    std::vector<Failure> Pending;
    std::unique_ptr<QTimer> Flush;
};
