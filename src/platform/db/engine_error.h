#pragma once
// How the engine's failures are told to the user.
#include <QString>

struct DbError;

// The engine's text for a result code, as the user is shown it. The failures
// a user can act on (a full disk, a read-only file or folder, a damaged book,
// a book locked by another program, a file that cannot be read, written or
// made) are said in Chinese, with the engine's own text kept after it in
// brackets for support: "磁盘空间不足……（database or disk is full）". Any
// other code keeps the engine's text as it is.
QString EngineErrorText(int resultCode, const QString& engineText);

// True for the failures EngineErrorText words for the user: they come from
// the book's file or its other users, not from the statement that met them.
bool IsBookCondition(int resultCode);
// True when the engine found the book's file damaged (a page or the header
// fails its checks), worded so above: told in those words, never as a
// foreign file.
bool IsDamagedBook(const DbError& error);
// True when the book was locked by another program or copy past the busy
// timeout: the statement has waited all the time a wait may take.
bool IsBookBusy(const DbError& error);
// True when the engine refused a change for a constraint of the book: the
// failure the old engine gave the delete of a record still in use. A
// damaged, locked or read-only book, or a write refused before it reached
// the engine, is none: each is told in its own words.
bool IsConstraintRefusal(const DbError& error);
