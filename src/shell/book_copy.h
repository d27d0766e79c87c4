#pragma once
// Backup and restore of the open book, from the main window's file menu.

// Copies the open book to a file the user chooses (consistent while the book
// stays open), then shows "正在进行数据备份 ..." for a second.
void BackupBook();
// Puts a backup the user chooses in place of the open book: the backup must
// open as a book and may not be the book itself; after a confirmation the
// work windows close, the book is closed, the backup copied over it (the
// replaced file kept beside it as ".bak"), the book opened again, brought up
// to date and its menus built anew. A failed reopen puts the ".bak" back.
void RestoreBook();
