// The searches of the list windows, typed as a user would: a "%", "_" or "\"
// in the search text finds the rows that hold that very character, and an
// ordinary search finds what it always found. The stock lists check their
// box when it is left (a code becomes its warehouse's name, a text that names
// no warehouse is emptied), so what they search for is a whole warehouse
// name; a name holding "%" or "_" found the names it matched as a pattern too.
#include "accounting/newbook/new_book_wizard.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_list.h"
#include "inventory/slips/stock_out_list.h"
#include "payroll/employee_list.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// Warehouses, stock-in and stock-out slips and employees whose names hold the
// characters a LIKE pattern would read as wildcards or as its escape.
void Prepare(TestBook& book) {
    book.LoginAs();
    book.Exec(QStringLiteral("DELETE FROM iWareHouse"));
    book.Exec(QStringLiteral("DELETE FROM iActivities"));
    book.Exec(QStringLiteral("DELETE FROM gEmployee"));
    book.Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WHUseFlag) VALUES ('W1', '百分%仓', 1), "
                             "('W2', '下划_仓', 1), ('W3', '普通仓库', 1), ('W4', '斜\\杠仓', 1), "
                             "('W5', '百分之百仓', 1), ('W6', '下划线仓', 1)"));
    for (int i = 1; i <= 6; ++i)
        book.Exec(QStringLiteral("INSERT INTO iActivities (ActivityID, WareHouseID, [Date], ActivityType, TypeID, "
                                 "ISumMoney) VALUES (?, ?, '2024年03月02日', '入库', 8, 10), (?, ?, "
                                 "'2024年03月02日', '出库', 6, 10)"),
                  {QStringLiteral("I%1").arg(i), QStringLiteral("W%1").arg(i), QStringLiteral("O%1").arg(i),
                   QStringLiteral("W%1").arg(i)});
    book.Exec(QStringLiteral("INSERT INTO gEmployee (EmpID, EmpName) VALUES ('E1', '百%分'), ('E2', '下_划'), "
                             "('E3', '王一')"));
}

QStringList FirstColumn(FlexGrid* grid) {
    QStringList found;
    // The grid keeps empty rows below the list to fill its height.
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, 0).isEmpty()) found << grid->TextMatrix(r, 0);
    found.sort();
    return found;
}

QStringList SearchStockIn(const QString& text) {
    auto* w = WindowRegistry::Get<frmIInList>();
    drive::Show(w);
    w->optAllDate->click();
    w->optStore->click();
    drive::Type(w->kvtItem[1], text);
    drive::Key(w, Qt::Key_Return); // on to the next field: the box is checked
    drive::Press(w, QStringLiteral("查询"));
    const QStringList found = FirstColumn(w->vsorder);
    w->close();
    return found;
}

QStringList SearchStockOut(const QString& text) {
    auto* w = WindowRegistry::Get<frmIOutList>();
    drive::Show(w);
    w->optAllDate->click();
    w->optStore->click();
    // The box refuses "%" and "_" typed: they come in pasted.
    drive::Focus(w->kvtStock);
    w->kvtStock->SetText(text);
    drive::Key(w, Qt::Key_Return);
    drive::Press(w, QStringLiteral("查询"));
    const QStringList found = FirstColumn(w->vsFlgList);
    w->close();
    return found;
}

QStringList SearchEmployees(const QString& text) {
    auto* w = WindowRegistry::Get<frmHEmployeeList>();
    drive::Show(w);
    w->OptTerm->click();
    w->kvtContent->setFocus();
    emit w->kvtContent->BtnClick();
    w->vsFGPop->SetRow(2); // 员工姓名
    w->FieldChosen();
    drive::Type(w->txtCondition, text); // "包含" is chosen
    drive::Press(w, QStringLiteral("查询"));
    const QStringList found = FirstColumn(w->vsFGEmp);
    w->close();
    return found;
}

} // namespace

class TestListSearches : public QObject {
    Q_OBJECT

private slots:
    void typedWildcardsFindThemselves_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("stock-in list, a name with %") << "in"
                                                      << "百分%仓" << QStringList{"I1"};
        QTest::newRow("stock-in list, a name with _") << "in"
                                                      << "下划_仓" << QStringList{"I2"};
        QTest::newRow("stock-in list, a code for a name with _") << "in"
                                                                 << "W2" << QStringList{"I2"};
        QTest::newRow("stock-in list, a name with \\") << "in"
                                                       << "斜\\杠仓" << QStringList{"I4"};
        QTest::newRow("stock-in list, a plain name") << "in"
                                                     << "百分之百仓" << QStringList{"I5"};
        QTest::newRow("stock-out list, a name with %") << "out"
                                                       << "百分%仓" << QStringList{"O1"};
        QTest::newRow("stock-out list, a name with _") << "out"
                                                       << "下划_仓" << QStringList{"O2"};
        QTest::newRow("stock-out list, a plain name") << "out"
                                                      << "普通仓库" << QStringList{"O3"};
        QTest::newRow("employee list, %") << "employees"
                                          << "%" << QStringList{"E1"};
        QTest::newRow("employee list, _") << "employees"
                                          << "_" << QStringList{"E2"};
        QTest::newRow("employee list, part of a name") << "employees"
                                                       << "王" << QStringList{"E3"};
    }
    void typedWildcardsFindThemselves() {
        QFETCH(QString, window);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        TestBook book;
        Prepare(book);
        UiScript ui;
        const QStringList listed = window == u"in"    ? SearchStockIn(text)
                                   : window == u"out" ? SearchStockOut(text)
                                                      : SearchEmployees(text);
        QCOMPARE(listed, found);
        QVERIFY(ui.Verify());
    }

    // The new book's industry is looked up by part of its name: a "%" finds
    // no industry (none holds one) and the box is emptied.
    void industryByPartOfItsName() {
        TestBook book;
        book.LoginAs();
        auto* w = new frmMNew;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->kvtcalling->SetText(QStringLiteral("%"));
        w->IndustryCheck();
        QCOMPARE(w->kvtcalling->Text(), QString());
        w->kvtcalling->SetText(QStringLiteral("工业"));
        w->IndustryCheck();
        QCOMPARE(w->kvtcalling->Text(), QStringLiteral("工业企业"));
        w->close();
    }
};

QTEST_MAIN(TestListSearches)
#include "test_list_searches.moc"
