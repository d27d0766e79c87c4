#pragma once
// Backup and restore of the open book, from the main window's file menu.

// Copies the open book to a file the user chooses (consistent while the book
// stays open), then shows "正在进行数据备份 ..." for a second. Every page of
// the copy is checked first: a damaged book is told and not copied, the
// file chosen untouched.
void BackupBook();
// Puts a backup the user chooses in place of the open book: the backup must
// be a book a login would accept, every page of it checked, and may not be
// the book itself; after a confirmation the work windows close (one left
// open with unsaved work stops the restore and is named), the backup is
// written into the open book under its write lock (the book as it stood
// kept beside it as ".bak"; a write another copy began commits first, a lock
// held too long refuses the restore), the book is brought up to date and its
// menus built anew. A book that cannot be brought up to date gets the ".bak"
// back. The restored book's pages count as checked (CheckPagesAfterLogin).
void RestoreBook();
