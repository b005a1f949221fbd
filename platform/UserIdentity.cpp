#include "platform/UserIdentity.h"

#include <unistd.h>

std::string CurrentUserKey() { return std::to_string(::getuid()); }
