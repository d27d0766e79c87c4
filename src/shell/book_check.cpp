#include "shell/book_check.h"

#include "common/login_state.h"
#include "common/messages.h"
#include "common/page_check.h"
#include "common/schema_upgrade.h"
#include "platform/db/connection.h"
#include "shell/shell_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sqlite3.h>

namespace {

QString Refusal(const QString& bookPath, const QString& what) {
    return QStringLiteral("账套“") + QDir::toNativeSeparators(bookPath) + QStringLiteral("”不能登录：") + what +
           QStringLiteral("。\n请用最近的备份进行数据还原：在登录窗口选择备份的账套文件登录，"
                          "或把备份文件复制为此账套文件后再登录。");
}

// The tables of a database with their columns, by the table's name in lower
// case (names are compared without regard to case, as the engine does).
struct Table {
    QString name;
    QStringList columns;
};
QMap<QString, Table> ReadTables(Connection& db) {
    QMap<QString, Table> tables;
    Recordset rs = db.OpenRecordset(
        QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p "
                       "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY m.rowid, p.cid"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString name = rs.Value(0).toString();
        Table& t = tables[name.toLower()];
        t.name = name;
        t.columns << rs.Value(1).toString();
    }
    return tables;
}

// What the book lacks of the template's tables and columns, as the user is
// told it; empty when nothing.
QString MissingTables(Connection& book, const QString& templatePath) {
    if (!QFileInfo(templatePath).isFile()) return QString();
    QMap<QString, Table> wanted;
    try {
        Connection templ;
        templ.Open(templatePath);
        wanted = ReadTables(templ);
    } catch (const DbError&) {
        return QString(); // a template that cannot be read decides nothing
    }
    const QMap<QString, Table> present = ReadTables(book);
    QStringList missing;
    for (const Table& t : std::as_const(wanted)) {
        const auto have = present.constFind(t.name.toLower());
        if (have == present.cend()) {
            missing << QStringLiteral("缺少数据表“") + t.name + QStringLiteral("”");
            continue;
        }
        for (const QString& column : t.columns) {
            if (have->columns.contains(column, Qt::CaseInsensitive) || UpgradeAddsColumn(t.name, column)) continue;
            missing << QStringLiteral("数据表“") + t.name + QStringLiteral("”缺少字段“") + column + QStringLiteral("”");
        }
    }
    if (missing.isEmpty()) return QString();
    QString what = missing.first();
    if (missing.size() > 1) what += QStringLiteral("等%1处").arg(missing.size());
    return what;
}

} // namespace

QString BookTemplatePath() { return QDir(ProgramFolder()).filePath(QStringLiteral("Data.dat")); }

QString UnopenableBookRefusal(const QString& path) {
    sqlite3* db = nullptr;
    QString fault;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_CORRUPT) fault = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    return fault.isEmpty() ? QString()
                           : Refusal(path, QStringLiteral("账套文件已损坏（") + fault + QStringLiteral("）"));
}

QString DamagedBookRefusal(Connection& book) {
    const QString fault = PagesFault(book.Path());
    return fault.isEmpty() ? QString() : Refusal(book.Path(), fault);
}

QString DamagedBookRefusalAtLogin(Connection& book) {
    const QString fault = LoginPagesFault(book);
    return fault.isEmpty() ? QString() : Refusal(book.Path(), fault);
}

QString UnusableBookRefusal(Connection& book, const QString& templatePath) {
    try {
        const QString missing = MissingTables(book, templatePath);
        if (!missing.isEmpty()) return Refusal(book.Path(), missing);
        // Only the start of a book takes the snapshot of its opening
        // balances, only a closing flags a period, only a year end leaves an
        // archive: a book holding any of them is started, whatever its flag
        // says. Shown as a book not yet started it would offer the
        // opening-balance entries over a year's work.
        if (!IsBookStarted(book) &&
            book.Exists(QStringLiteral(
                "SELECT 1 WHERE EXISTS (SELECT 1 FROM aMyAccIni) OR EXISTS (SELECT 1 FROM aPeriod WHERE Flag <> 0) "
                "OR EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name GLOB "
                "'[0-9][0-9][0-9][0-9]_aPeriod')")))
            return Refusal(book.Path(),
                           QStringLiteral("账套已经启用（已有启用时的期初数据、已结账的期间或以前年度的数据），"
                                          "但它的启用标志已经丢失"));
    } catch (const DbError& e) {
        return Refusal(book.Path(), e.description);
    }
    return QString();
}

QString ReadOnlyBookNotice(Connection& book) {
    const QFileInfo file(book.Path());
    const QString after = msg::ViewOnlyLogin();
    if (!file.isWritable() || (book.Handle() && sqlite3_db_readonly(book.Handle(), "main") == 1))
        return QStringLiteral("账套文件“") + QDir::toNativeSeparators(file.absoluteFilePath()) +
               QStringLiteral("”是只读的，") + after +
               QStringLiteral("若要修改数据，请退出后去掉文件的只读属性再登录。");
    // The engine writes its journal beside the book, so a folder that cannot
    // be written to refuses every save too.
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("账套所在的文件夹“") + QDir::toNativeSeparators(file.absolutePath()) +
               QStringLiteral("”不能写入，") + after +
               QStringLiteral("若要修改数据，请把账套复制到可以写入的文件夹后再登录。");
    return QString();
}
