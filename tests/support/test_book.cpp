/*
 * Gives a test its own copy of the shipped databases and points the program's globals at it. The
 * constructor copies, opens and publishes the connections, and LoginAs fills in the user. The
 * destructor runs the checks asked for while the connection is still open, then takes the globals
 * down. As those globals are process-wide, a second book made meanwhile replaces the first one's.
 */
#include "support/test_book.h"

#include "common/book_settings.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"

#include <QFile>
#include <QTest>

QString TestBook::ShippedFolder() { return QStringLiteral(KV_BIN_DIR); }

TestBook::TestBook(Source source) {
    const QString name = source == Sample ? QStringLiteral("Sample.kv") : QStringLiteral("Data.dat");
    path_ = dir_.path() + QStringLiteral("/test.kv");
    const QString sys = dir_.path() + QStringLiteral("/system.dat");
    if (!QFile::copy(ShippedFolder() + '/' + name, path_) ||
        !QFile::copy(ShippedFolder() + QStringLiteral("/system.dat"), sys)) {
        // qFail records the failure and returns, so the constructor leaves with conn_ null, which
        // IsValid reports and the destructor allows for.
        QTest::qFail("cannot copy the shipped databases", __FILE__, __LINE__);
        return;
    }
    QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(sys, QFile::ReadOwner | QFile::WriteOwner);
    ResetLoginState();
    conn_ = std::make_shared<Connection>();
    conn_->Open(path_);
    gConn = conn_;
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(sys);
    SetProgramFolder(dir_.path());
    gBookPath = path_;
}

SampleBook::SampleBook() : TestBook(TestBook::Sample) {
    LoginAs();
    LoadBookSettings();
    LoadCurrentPeriod();
}

TestBook::~TestBook() {
    if (checkIntegrity_ && conn_ && conn_->IsOpen()) {
        const QStringList problems = BookIntegrityProblems(*conn_);
        if (!problems.isEmpty())
            QTest::qFail(qPrintable(QStringLiteral("账套不完整：\n") + problems.join(u'\n')), __FILE__, __LINE__);
        // A book set up to post as the bookkeeper's rule set has it must also reconcile.
        if (IsReconcilingBook(*conn_)) {
            const QStringList differences = ReconciliationProblems(*conn_);
            if (!differences.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("账实不符：\n") + differences.join(u'\n')), __FILE__, __LINE__);
        }
    }
    // Cleared only while it still holds this book's connection; another one put there since is
    // left alone.
    if (gConn == conn_) gConn.reset();
    gSysConn.reset();
    // Closed outright, since a copy of the pointer held elsewhere would otherwise keep it open
    // while dir_ deletes the files.
    if (conn_) conn_->Close();
    ResetLoginState();
    SetProgramFolder(QString());
}

void TestBook::LoginAs(const QString& user, const QString& group) {
    gUserName = user;
    gUserGroup = group;
    gBookPath = path_;
    gConn = conn_;
}

int TestBook::Exec(const QString& sql, const QVariantList& params) { return conn_->Execute(sql, params); }

QVariant TestBook::Scalar(const QString& sql, const QVariantList& params) { return conn_->Scalar(sql, params); }

int TestBook::Count(const QString& table, const QString& where) {
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return conn_->Scalar(sql).toInt();
}
