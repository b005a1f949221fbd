#include "app/StartFailures.h"

#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"

#include <QSystemTrayIcon>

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
    : TrayIcon(trayIcon), Log(std::move(log)) {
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
    TrayIcon.showMessage(QStringLiteral("Zabro: ") + FromCp1252(hotkey.Name),
                         QStringLiteral("Could not start ") + FromCp1252(command.CommandLine) + QStringLiteral(": ") +
                             QString::fromUtf8(whyNot),
                         QSystemTrayIcon::Warning);
}
