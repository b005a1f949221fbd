#pragma once
// A command that cannot be started is never silent: one line on standard error names the
// hotkey, the command line and the reason, and while the tray icon is shown a notification
// says the same. Nothing modal: a key press must not block the program.
#include <functional>
#include <string>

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

    // The line written for a failure (UTF-8, without its newline; control characters escaped).
    static std::string Line(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot);

private:
    QSystemTrayIcon& TrayIcon;
    std::function<void(const std::string& line)> Log;
};
