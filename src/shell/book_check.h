#pragma once
// What a book must be before a user works in it: a whole file the engine
// reads without fault (common/page_check.h), the tables and columns the
// program works on, and a start flag that agrees with the work the book
// holds. Nothing here writes to the book. A refusal says what is wrong and
// the way back through a backup.
#include <QString>

class Connection;

// The template every book is made from, in the program folder.
QString BookTemplatePath();
// The refusal of a damaged file (cut short, or failing the engine's quick
// check of every page, PagesFault), or empty. Reads the whole file: for a
// backup about to take the open book's place.
QString DamagedBookRefusal(Connection& book);
// The same at a login, at a cost that does not grow with the book (its
// length, its schema and the tables the login reads, LoginPagesFault); the
// check of every page follows the login (CheckPagesAfterLogin). Run before
// anything else reads the book.
QString DamagedBookRefusalAtLogin(Connection& book);
// The refusal of a book file the engine cannot open because it is damaged
// (its schema's pages overwritten, ...), saying so and pointing to restore;
// empty when the file is not a damaged book (a foreign file, a file that
// cannot be read), which the caller words as before.
QString UnopenableBookRefusal(const QString& path);
// The refusal of a book that lacks a table or column of the template at
// templatePath (other than the columns the schema upgrade adds), or whose
// start flag is lost while the book holds the work of a started book; empty
// when it may be used. Without a readable template the tables are not
// compared.
QString UnusableBookRefusal(Connection& book, const QString& templatePath);
// The notice for a book the program cannot write to (the file or its folder
// read-only), or empty.
QString ReadOnlyBookNotice(Connection& book);
