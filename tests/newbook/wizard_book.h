#pragma once
// A trading company's book made as the new-book wizard makes it (integrated,
// the standard chart, not started yet) in a test book's folder, and logged
// in: gConn is on it. Answers the book's path.

#include "accounting/newbook/book_creation.h"
#include "common/login_state.h"
#include "support/test_book.h"

#include <QFile>
#include <QString>

inline QString MakeWizardBook(TestBook& tb, int startYear, int startMonth,
                              const QString& company = QStringLiteral("江南商贸有限公司"),
                              const QString& bookName = QStringLiteral("江南")) {
    const QString templ = tb.Folder() + QStringLiteral("/Data.dat");
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), templ);
    QFile::setPermissions(templ, QFile::ReadOwner | QFile::WriteOwner);
    NewBookInput in;
    in.company = company;
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    in.startYear = startYear;
    in.startMonth = startMonth;
    in.bookName = bookName;
    const QString path = CreateBookFile(*gSysConn, tb.Folder(), in);
    LoginNewBook(path, in.adminName);
    return path;
}
