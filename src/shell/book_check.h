#pragma once
// What a book must be before a user works in it: a whole file the engine
// reads without fault, the tables and columns the program works on, and a
// start flag that agrees with the work the book holds. Nothing here writes to
// the book. A refusal says what is wrong and the way back through a backup.
#include <QString>

class Connection;

// The template every book is made from, in the program folder.
QString BookTemplatePath();
// The refusal of a damaged file (cut short, or failing the engine's quick
// check of its pages), or empty. Run before anything else reads the book.
QString DamagedBookRefusal(Connection& book);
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
