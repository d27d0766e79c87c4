#pragma once
// The book and the card steps the customer and supplier card tests share.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QString>
#include <QWidget>

namespace {

// A book of 2024 started in January, period 3, account structure 43222,
// integrated with the ledger or not, with the given chart rows (the VALUES
// of aMyAccList) and the employee E01 张三.
inline void SetUpPartnerBook(TestBook& book, bool integrated, const QString& accountRows) {
    book.LoginAs();
    gAccStruct = QStringLiteral("43222");
    gIsCombine = integrated;
    gCurYear = 2024;
    gCurPeriod = 3;
    book.Exec(QStringLiteral("INSERT INTO aGLInfo (StartYear,StartMonth,AccStruct,IsCombine,StartFlag) "
                             "VALUES (2024,1,'43222',?,0)"),
              {integrated ? 1 : 0});
    book.Exec(
        QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,AccType,LastLevel,DC,CMType,Active,\"Year\",Period) "
                       "VALUES ") +
        accountRows);
    book.Exec(QStringLiteral("INSERT INTO gEmployee (EmpID,EmpName) VALUES ('E01','张三')"));
}

// Opens the card as its menu entry does.
template <class Card>
Card* OpenPartnerCard(const QString& menuKey) {
    gMenuKey = menuKey;
    auto* card = WindowRegistry::Get<Card>();
    drive::Show(card);
    return card;
}

inline void SaveByKey(QWidget* card) { drive::Key(card, Qt::Key_S, Qt::ControlModifier); }

// One column of the row whose key column holds the code, as text.
inline QString PartnerField(TestBook& book, const QString& table, const QString& keyColumn, const QString& code,
                            const QString& column) {
    return book.Scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3=?").arg(column, table, keyColumn), {code}).toString();
}

} // namespace
