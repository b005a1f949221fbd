#include "app/StartFailures.h"

#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"

#include <QStringList>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <ostream>

namespace {
// A name or command line may hold a line break or another control character; the report
// stays one line.
std::string OneLine(const std::string& cp1252) {
    std::string out;
    for (const char c : Cp1252ToUtf8(cp1252)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}
}  // namespace

StartFailures::StartFailures(QSystemTrayIcon& trayIcon, std::function<void(const std::string& line)> log)
    : TrayIcon(trayIcon), Log(std::move(log)), Flush(std::make_unique<QTimer>()) {
    ShowNotice = [this](const QString& title, const QString& text) {
        TrayIcon.showMessage(title, text, QSystemTrayIcon::Warning);
    };
    // A new notification replaces the one shown: the commands of one press that failed are
    // gathered and told in one, once the press's commands have all been started.
    Flush->setSingleShot(true);
    Flush->setInterval(0);
    QObject::connect(Flush.get(), &QTimer::timeout, [this] { ShowPending(); });
    SetCommandFailedHook([this](const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot) {
        Report(hotkey, command, whyNot);
    });
}

StartFailures::~StartFailures() { SetCommandFailedHook(nullptr); }

std::string StartFailures::Line(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot) {
    return "Zabro: hotkey \"" + OneLine(hotkey.Name) + "\" could not start \"" + OneLine(command.CommandLine) +
           "\": " + OneLine(whyNot);
}

void StartFailures::Report(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot) {
    Log(Line(hotkey, command, whyNot));
    if (!TrayIcon.isVisible()) return;
    Pending.push_back({FromCp1252(hotkey.Name), QStringLiteral("Could not start ") + FromCp1252(command.CommandLine) +
                                                    QStringLiteral(": ") + QString::fromUtf8(whyNot)});
    Flush->start();
}

void StartFailures::ShowPending() {
    if (Pending.empty()) return;
    bool oneHotKey = true;
    for (const Failure& failure : Pending) oneHotKey = oneHotKey && failure.HotKey == Pending.front().HotKey;
    QStringList lines;
    for (const Failure& failure : Pending)
        lines << (oneHotKey ? failure.Text : failure.HotKey + QStringLiteral(": ") + failure.Text);
    const QString title = oneHotKey ? QStringLiteral("Zabro: ") + Pending.front().HotKey : QStringLiteral("Zabro");
    Pending.clear();
    if (ShowNotice) ShowNotice(title, lines.join(QLatin1Char('\n')));
}
