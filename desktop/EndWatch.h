#pragma once
// How the system ends the program from outside, beyond its own windows' close box and the
// POSIX signals (app/SignalHandling.h). On Windows: WM_CLOSE that another program posts to every
// window of the process (as taskkill does) counts only where a window of the program's own
// takes it, so the main window asks as its close box does and no hidden window of the toolkit
// goes; the end of the session tells whether questions may still be asked (a forced end does
// not wait for them); the session's actual end and a console's close, log-off, shut-down or
// Ctrl+C event run endNow on the GUI thread, which keeps the user's work without asking, before
// the process goes. Elsewhere there is nothing to watch.
#include <functional>
#include <memory>

class EndWatch {
public:
    virtual ~EndWatch() = default;
};

std::unique_ptr<EndWatch> WatchEndFromOutside(std::function<void()> endNow);

// False while the system ends the session without waiting for the program's questions.
bool SessionAllowsQuestions();
