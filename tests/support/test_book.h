#pragma once
// A fresh book for one test: a copy of the template Data.dat (or Sample.kv)
// in a temporary folder, opened as gConn, with the system database copied
// beside it as gSysConn, and a user logged in.
#include "common/login_state.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

class TestBook {
public:
    enum Source { Template, Sample };
    explicit TestBook(Source source = Template);
    ~TestBook(); // closes the connections and clears the login state

    bool IsValid() const { return conn_ != nullptr; }
    QString Path() const { return path_; }
    QString Folder() const { return dir_.path(); }
    Connection& Conn() { return *conn_; }

    // Sets the login state as a login would: user, group, gBookPath.
    void LoginAs(const QString& user = QStringLiteral("System"), const QString& group = QStringLiteral("管理员组"));

    // Shortcuts for fixtures and checks.
    int Exec(const QString& sql, const QVariantList& params = {});
    QVariant Scalar(const QString& sql, const QVariantList& params = {});
    int Count(const QString& table, const QString& where = QString());

    // From now on the book-integrity check runs when the book goes away, and
    // fails the running test with what it finds. Every test that saves a
    // document or posts turns it on. On a book whose posting rules are set as
    // the reconciliation check wants them (reconciliation_check.h), that
    // check runs too.
    void CheckIntegrityAtEnd() { checkIntegrity_ = true; }

    // The program folder that holds the shipped files.
    static QString ShippedFolder();

private:
    QTemporaryDir dir_;
    QString path_;
    ConnectionPtr conn_;
    bool checkIntegrity_ = false;
};

// The sample book, logged in as the program does: its user, its settings and
// its open period loaded, as a window opened from the menus finds them.
struct SampleBook : TestBook {
    SampleBook();
};
