#pragma once
// Backup and restore of the open book, from the main window's file menu.

// Copies the open book to a file the user chooses (consistent while the book
// stays open), then shows "正在进行数据备份 ..." for a second.
void BackupBook();
// Puts a backup the user chooses in place of the open book: the backup must
// be a book a login would accept and may not be the book itself; after a
// confirmation the work windows close (one left open with unsaved work stops
// the restore and is named), the backup is written into the open book under
// its write lock (the book as it stood kept beside it as ".bak"; a write
// another copy began commits first, a lock held too long refuses the
// restore), the book is brought up to date and its menus built anew. A book
// that cannot be brought up to date gets the ".bak" back.
void RestoreBook();
