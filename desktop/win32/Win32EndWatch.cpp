#include "desktop/EndWatch.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWindow>

#include <atomic>

namespace {

// The console's events arrive on a thread of their own; the process ends when the handler
// returns from a close, log-off or shut-down event, or some seconds later regardless.
constexpr DWORD ConsoleWaitMs = 4000;

std::atomic<bool> ForcedSessionEnd{false};

class Win32EndWatch;
std::atomic<Win32EndWatch*> Current{nullptr};

bool IsOwnWindow(HWND window) {
    for (QWindow* own : QGuiApplication::topLevelWindows())
        if (own->handle() && reinterpret_cast<HWND>(own->winId()) == window) return true;
    return false;
}

class Win32EndWatch : public EndWatch, public QAbstractNativeEventFilter {
public:
    explicit Win32EndWatch(std::function<void()> endNow)
        : EndNow(std::move(endNow)), Done(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        Current = this;
        SetConsoleCtrlHandler(ConsoleEvent, TRUE);
    }

    ~Win32EndWatch() override {
        SetConsoleCtrlHandler(ConsoleEvent, FALSE);
        Current = nullptr;
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
        CloseHandle(Done);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override {
        if (type != "windows_generic_MSG") return false;
        const MSG& msg = *static_cast<const MSG*>(message);
        switch (msg.message) {
        case WM_CLOSE:
            // The toolkit's hidden windows (the tray's, the screen watcher's) and the input
            // method's would simply be destroyed, and with them the tray icon or the program.
            if (IsOwnWindow(msg.hwnd)) return false;
            if (result) *result = 0;  // none when the message comes from the queue
            return true;
        case WM_QUERYENDSESSION:
            // A critical end goes on whatever the program answers: no time for a question.
            ForcedSessionEnd = (msg.lParam & ENDSESSION_CRITICAL) != 0;
            return false;
        case WM_ENDSESSION:
            ForcedSessionEnd = false;
            // The process goes once every window has answered: the work is kept now.
            if (msg.wParam) RunEndNow();
            return false;
        default: return false;
        }
    }

    void RunEndNow() {
        if (Ended.exchange(true)) return;
        if (EndNow) EndNow();
    }

    static BOOL WINAPI ConsoleEvent(DWORD event) {
        Win32EndWatch* watch = Current;
        if (!watch) return FALSE;
        switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT: break;
        default: return FALSE;
        }
        ResetEvent(watch->Done);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [watch] {
                if (Current == watch) watch->RunEndNow();
                SetEvent(watch->Done);
            },
            Qt::QueuedConnection);
        WaitForSingleObject(watch->Done, ConsoleWaitMs);
        return TRUE;
    }

private:
    std::function<void()> EndNow;
    HANDLE Done;
    std::atomic<bool> Ended{false};
};

}  // namespace

std::unique_ptr<EndWatch> WatchEndFromOutside(std::function<void()> endNow) {
    return std::make_unique<Win32EndWatch>(std::move(endNow));
}

bool SessionAllowsQuestions() { return !ForcedSessionEnd; }
