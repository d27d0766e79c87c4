#pragma once
// Making a new book from the template Data.dat, and the checks of the
// wizard's pages that need no window.
#include <QString>
#include <QStringList>
#include <QVector>

class Connection;

// Everything the new-book wizard gathers, as one value.
struct NewBookInput {
    QString company;
    QString callingName; // as shown (stored untrimmed in aGLInfo.Calling)
    QString callingCode; // acalling.CallingCode
    QString taxType;
    QString province, city, address, postalCode, phone, taxNo, bankName, bankNo, logoPath;
    int quantityDecimals = 0;
    int priceDecimals = 2;
    QString itemRule = QStringLiteral("22"); // digits per item category level
    int accLevels = 3;
    QString accStruct = QStringLiteral("422"); // digits per account level
    int startYear = 2008;
    int startMonth = 1;
    // Begin and end texts of the twelve periods without the year ("1月1日");
    // empty: taken from the calendar of startYear.
    QStringList periodBegin, periodEnd;
    int scheme = 2; // 1 记; 2 收付转; 3 现收现付银收银付转账
    bool mustCheck = true, sameMan = true, combine = true;
    QString deptRule = QStringLiteral("2");
    QString bookName;
    QString adminName = QStringLiteral("system");
    QString password;
};

// The period texts of the wizard's grid for a year: "1月1日".."12月1日" and
// the month ends, February's from the calendar.
void PeriodGridTexts(int year, QStringList& begins, QStringList& ends);
// The end of February of a year as the grid shows it ("2月29日").
QString FebruaryEndText(int year);

// The voucher words of a scheme and the scheme's name as stored in aGLInfo.
QStringList SchemeWords(int scheme);
QString SchemeName(int scheme);

// The path of a book named so in the folder ("<folder>/<name>.kv").
QString BookPathFor(const QString& folder, const QString& bookName);
// Whether a book of that name exists in the folder, whatever the letter case.
bool BookFileExists(const QString& folder, const QString& bookName);
// True when the name cannot be a file name in the program folder: path
// separators, \ / : * ? < > | and the double quote, control characters, or a
// leading or trailing dot.
bool BookNameIsUnsafe(const QString& bookName);

// Makes the book: copies Data.dat of the folder to a temporary file beside
// it, writes every first row in one transaction, and only after the commit
// gives it its name. The template's posting rules, settlement methods and tax
// items are set to the new chart and the voucher scheme; an integrated book
// has the rules of a trading company switched on. Returns the new book's path. Any failure throws DbError
// and leaves no file behind. sys is the system database (catalogues).
QString CreateBookFile(Connection& sys, const QString& folder, const NewBookInput& in);

// What the wizard's end tells of the new book's automatic vouchers: the
// rules switched on, by area, and where to change them; or that none is on.
QString PostingRulesNote(Connection& book);

// Logs the administrator into the new book: the login's check of the file
// (a fault throws DbError before the previous book is touched), gConn on it
// guarded as every login's (GuardLoggedInBook), gBookPath, gUserName,
// gUserGroup, the book settings, the current period and the schema upgrade.
// The previous book's connection is closed.
void LoginNewBook(const QString& path, const QString& adminName);
