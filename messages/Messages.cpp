#include "messages/Messages.h"

void MessagesInitialize() {
    IntlMessages = std::make_unique<TIntlMessages>();
    CurrentLanguage = langGerman;
    FillStandardMessages();
}

void MessagesFinalize() { IntlMessages.reset(); }
