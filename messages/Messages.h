#pragma once
// Set-up and tear-down of the message catalogue; runs after PersistInitialize().
#include "messages/IntlMessages.h"
#include "messages/StandardMessages.h"

// Creates IntlMessages, sets CurrentLanguage to German and fills the standard messages.
// Calling it again starts from a fresh catalogue.
void MessagesInitialize();
// Frees IntlMessages with every language table and message.
void MessagesFinalize();
