#pragma once
#include <QString>

#include "common/messages.h" // the shared texts the edit states go with

// The text a window shows when a toolbar word is pressed in an editing state
// where it cannot simply act; empty for words that need no message.
QString EditStateMessage(const QString& word);
