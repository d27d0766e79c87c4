#pragma once
// Files of books replaced whole. A backup, a restore and the copy kept beside
// a restored book each write the new file beside their target, sync it to the
// disk and rename it over the target in one step: a crash or a kill at any
// moment leaves the old file or the new one whole under the name, never a
// part of one and never no file at all.
#include <QString>

#include <functional>

class Connection;

// The file a replacement writes before it takes the target's place. One left
// behind by a replacement that was killed is removed by the next replacement
// of the same target.
QString PartFileOf(const QString& target);

// Writes the part file with `write` (given the part file's path; false when it
// fails, with a reason when it has one), syncs it, renames it over the target and syncs the folder. False
// with a reason, the target untouched and no part file left.
bool ReplaceFileWhole(const QString& target, const std::function<bool(const QString& part, QString* error)>& write,
                      QString* error);
// The file source copied to target, replaced whole.
bool CopyFileWhole(const QString& source, const QString& target, QString* error);
// The open book copied to target, replaced whole, by the engine's online
// backup: the copy is consistent while the book stays open and in use. The
// engine's text, worded for the user (EngineErrorText), is the reason of a
// failure. With checkPages every page of the copy is checked (PagesFault)
// before it takes the target's place: a damaged book is not copied, and what
// is wrong is the reason.
bool CopyBookWhole(Connection& book, const QString& target, QString* error, bool checkPages = false);
// Puts the book file at source in place of the open book, by the engine's
// online backup into the book's own connection, so that no copy of the
// program, this one or another, ever writes to a file that has lost its name.
// The book's write lock is taken first: a write another copy has begun
// commits before (the wait is the connection's busy timeout; a book still
// locked after it is refused, nothing written). Under that lock, before any
// page changes, the book as it stands is kept at keep (unless empty),
// replaced whole. The
// book's rollback journal keeps it whole under a crash or a kill: the old
// book or the restored one. Every copy reads the restored book at its next
// read; the connection is opened again, so nothing read before is kept. False
// with a reason: the book unchanged (keep may hold its copy already).
bool RestoreBookWhole(Connection& book, const QString& source, const QString& keep, QString* error);

// True when the two names are one file: the same text, or two spellings that
// lead to the same file on the disk ("./book.kv", a relative path, a linked
// folder, a second link to the file).
bool IsSameFile(const QString& a, const QString& b);

// Tests: called at each step of a replacement with the step's name ("start",
// "copy" for each part of the copy, "written", "synced", "renamed"); false
// makes a step before the rename fail as a failing disk would. A restore
// also has "copy" for each part of the pages it writes and "restored" once
// they are committed. Empty: none.
void SetFileStepHook(std::function<bool(const char* step)> hook);
