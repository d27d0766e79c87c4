#pragma once
// The login state and the program-wide hand-over variables. Set at login
// (and by the new-book wizard, the change of user and the month-end closing);
// every window reads these rather than the tables.
#include "platform/db/connection.h"
#include <QString>
#include <QVariant>
#include <QVector>

struct UserRight {
    QString menuId;
    QString menuKey;
    QString menuName;
    bool editable = false;
    bool deletable = false;
    bool addNew = false;
};

extern ConnectionPtr gConn;    // the open book
extern ConnectionPtr gSysConn; // system.dat in the program folder
extern QString gUserName;
extern QString gUserGroup; // "管理员组" has every right
extern QString gBookPath;
extern QVector<UserRight> gRights; // loaded for users outside "管理员组"
extern QString gMenuKey;           // key of the window being opened
extern short gCurYear;
extern short gCurPeriod;

// Currency of the book, set with the current period.
extern QString gCurrencyName;   // "人民币"
extern QString gCurrencySymbol; // "￥"
extern int gMoneyDecimals;      // 2

// Book settings from aGLInfo and gSystem.
extern QString gAccStruct; // digits per account level, "43222" by default
extern bool gMustCheck;
extern bool gSameMan;
extern bool gIsCombine; // integrated mode
extern int gVoucherWordScheme;
extern int gQuantityPrecision;
extern int gPricePrecision;

extern bool gSaveByKey; // Ctrl+S pressed "保存"

// Picker hand-over: element 0 is the picked flag, then the row's columns.
extern QString gPopSQL;
extern QVariantList gPopResult;

// Report hand-over.
extern QString gReportName;
extern QString gReportDateFrom;
extern QString gReportDateTo;
extern QString gReportWareHouse;
extern QString gReportItem;
extern int gReportPeriod;

// Print hand-over.
extern QString gPrintReportID;
extern int gReportType;
extern QString gPrintModule;
extern int gPrintMode;
extern QString gPrintCompany;
extern int gAutoPaperType;

// Folder of the executable when writable, else ~/.local/share/korvana.
QString ProgramFolder();
void SetProgramFolder(const QString& folder);

// Clears the login state (logout, tests); the check of the book's pages stops.
void ResetLoginState();

// From now on every write on the book (see Connection::SetWriteCheck) is
// refused with msg::UserRemoved() unless gUserName, as it is then, is still
// a user of the book: the administrator may delete a user whose copy of the
// program stays logged in. The tools that write a book without a login do
// not call it.
void RefuseWritesOfRemovedUser(Connection& book);
// Every login calls it on the book it has just made gConn, once the login's
// own check of the file passed: the writes of a user deleted meanwhile are
// refused (RefuseWritesOfRemovedUser), and nothing is written to the book
// before every page of it has been checked (CheckPagesAfterLogin).
void GuardLoggedInBook(Connection& book);
