#pragma once
// Tells when the notification area's host appears or goes away (a panel that ends or is
// started again), so the program never keeps its window hidden in a tray that is gone.
// Event-driven: nothing runs while nothing changes.
#include <functional>
#include <memory>

class TrayHostWatch {
public:
    virtual ~TrayHostWatch() = default;
};

// Null where the platform cannot tell (then nothing is reported).
std::unique_ptr<TrayHostWatch> WatchTrayHost(std::function<void(bool available)> changed);
