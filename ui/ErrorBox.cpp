#include "ui/ErrorBox.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"

#include <new>

namespace {
std::string& Title() {
    // The name of the program file, until start-up sets the title.
    static std::string title = "Zabro";
    return title;
}
}  // namespace

void SetApplicationTitle(const std::string& cp1252) { Title() = cp1252; }
const std::string& ApplicationTitle() { return Title(); }

void ShowException(const std::exception& e) {
    std::string text;
    if (auto* own = dynamic_cast<const Exception*>(&e))
        text = own->Message;
    else if (dynamic_cast<const std::bad_alloc*>(&e))
        text = "Zu wenig Arbeitsspeicher";
    else
        text = Utf8ToCp1252(e.what());
    // A text that already ends its sentence keeps its one full stop.
    if (text.empty() || text.back() != '.') text += '.';
    ShowMessageBox(text, ApplicationTitle(), MB_OK | MB_ICONSTOP);
}

bool RunGuarded(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowException(Exception(Cp("Unbekannter Fehler")));
    }
    return false;
}
