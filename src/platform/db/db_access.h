#pragma once
// DbAccess: opens the system database and the books, and serves the data
// windows with key filters for typed input, number format patterns and the
// escape of text for SQL literals. A window keeps one instance while open;
// the operations keep no state, so they may also be called on the class.
#include "platform/db/connection.h"

#include <QString>

class DbAccess {
public:
    // The key to keep, or 0 to drop it, for a number field holding text with
    // the selection [selStart, selStart + selLength) about to be replaced:
    // digits; one decimal point when decimals > 0, placed so that no more
    // than decimals digits follow it; a minus sign at the front when
    // allowNegative and none is there yet. Control keys (below 32) pass.
    static int FilterNumberKey(int keyCode, const QString& text, int decimals, int selStart, int selLength,
                               bool allowNegative);
    // "0" for no decimals, else "0." followed by that many "0".
    static QString NumberFormat(int decimals);
    // The text with each apostrophe doubled, safe between apostrophes.
    static QString SqlEscape(const QString& text);
    // The key to keep, or 0. Callers pass the two flags equal: true accepts
    // only the listed characters, false refuses them (the first flag decides
    // for a listed key, the second for any other). Control keys pass.
    static int FilterCharKey(int keyCode, const QString& chars, bool onlyListed, bool onlyListed2);
    // An open connection to an existing database file, or nullptr when the
    // file cannot be opened. No file is ever created.
    static ConnectionPtr OpenDatabase(const QString& path);
};
