#include "desktop/EndWatch.h"

// The POSIX signals and the session manager's request are all there is (app/).
std::unique_ptr<EndWatch> WatchEndFromOutside(std::function<void()>) { return std::make_unique<EndWatch>(); }

bool SessionAllowsQuestions() { return true; }
