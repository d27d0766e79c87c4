#include "common/login_state.h"

#include "common/messages.h"
#include "common/page_check.h"
#include "common/text_procs.h"
#include "platform/db/kept_reads.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ConnectionPtr gConn;
ConnectionPtr gSysConn;
QString gUserName;
QString gUserGroup;
QString gBookPath;
QVector<UserRight> gRights;
QString gMenuKey;
short gCurYear = 0;
short gCurPeriod = 0;
QString gCurrencyName = QStringLiteral("人民币");
QString gCurrencySymbol = QStringLiteral("￥");
int gMoneyDecimals = 2;
QString gAccStruct = QStringLiteral("43222");
bool gMustCheck = false;
bool gSameMan = false;
bool gIsCombine = true;
int gVoucherWordScheme = 1;
int gQuantityPrecision = 2;
int gPricePrecision = 2;
bool gSaveByKey = false;
QString gPopSQL;
QVariantList gPopResult;
QString gReportName;
QString gReportDateFrom;
QString gReportDateTo;
QString gReportWareHouse;
QString gReportItem;
int gReportPeriod = 0;
QString gPrintReportID;
int gReportType = 0;
QString gPrintModule;
int gPrintMode = 0;
QString gPrintCompany;
int gAutoPaperType = 0;

namespace {
QString& programFolderOverride() {
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder() {
    if (!programFolderOverride().isEmpty()) return programFolderOverride();
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFileInfo(exeDir).isWritable()) return exeDir;
    const QString data = QDir::homePath() + QStringLiteral("/.local/share/korvana");
    QDir().mkpath(data);
    return data;
}

void SetProgramFolder(const QString& folder) { programFolderOverride() = folder; }

void ResetLoginState() {
    StopPageCheck();
    gConn.reset();
    gUserName.clear();
    gUserGroup.clear();
    gBookPath.clear();
    gRights.clear();
    gMenuKey.clear();
    gCurYear = 0;
    gCurPeriod = 0;
    gAccStruct = QStringLiteral("43222");
    gMustCheck = false;
    gSameMan = false;
    gIsCombine = true;
    gVoucherWordScheme = 1;
    gSaveByKey = false;
    gPopSQL.clear();
    gPopResult.clear();
}

void RefuseWritesOfRemovedUser(Connection& book) {
    // Kept while gUser stands as read: a save costs no read of its own
    // until a user is added, changed or deleted (by any copy).
    auto onFile = std::make_shared<kvdb::KeptReads<QString, bool>>(std::initializer_list<const char*>{"gUser"});
    book.SetWriteCheck([onFile](Connection& conn) {
        const QString user = TrimSpaces(gUserName);
        const bool found = onFile->Get(
            conn, user, [&] { return conn.Exists(QStringLiteral("select 1 from gUser where UserName=?"), {user}); });
        if (!found) throw DbError::BookRefusal(msg::UserRemoved());
    });
}

void GuardLoggedInBook(Connection& book) {
    RefuseWritesOfRemovedUser(book);
    CheckPagesAfterLogin(book);
}
