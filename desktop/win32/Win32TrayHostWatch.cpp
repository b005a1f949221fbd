#include "desktop/TrayHostWatch.h"

// The notification area belongs to the shell; Qt re-adds the icon when the shell restarts.
std::unique_ptr<TrayHostWatch> WatchTrayHost(std::function<void(bool)>) { return nullptr; }
