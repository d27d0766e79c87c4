// Two copies of the program on one book: this copy reads (a window shows a
// sheet, a month to pay, standing amounts or the allocation set-up; an
// allocation is about to be written; a card names a department or a tax
// kind), the other copy writes on its own connection,
// then this copy writes what it read. Whatever the book now holds that no
// longer allows the write refuses it, and nothing of it is written.
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/departments.h"
#include "payroll/emp_salary_window.h"
#include "payroll/employees.h"
#include "payroll/salary_expmatch_window.h"
#include "payroll/salary_input_window.h"
#include "payroll/salary_items.h"
#include "payroll/salary_month_pair.h"
#include "payroll/salary_pay_window.h"
#include "payroll/salary_posting.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/posting_book.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<QString(Connection&)>)
Q_DECLARE_METATYPE(std::function<QWidget*()>)

namespace {

// Items of the sheet and a stored sheet S1 of March 2024, unpaid: 张三
// 5800 + 200, 李四 1500 + 200 (the sum and the net as their formulas give).
void SheetFixture(TestBook& book) {
    book.Exec("DELETE FROM gEmployee");
    book.Exec("INSERT INTO gEmployee (EmpID,EmpName,DeptID) VALUES ('E1','张三','01'),('E2','李四','02')");
    book.Exec("DELETE FROM hSalaryItems");
    book.Exec("INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,FixedMoney,Formula,"
              "[Percent],Active,OnSheet,RankInSheet,TaxTypeID) VALUES "
              "('01','基本工资','A',0,0,'',0,1,1,1,''),"
              "('02','补贴','A',1,200,'',0,1,1,2,''),"
              "('03','应发合计','B',3,0,'基本工资+补贴',0,1,1,3,''),"
              "('05','实发工资','B',3,0,'应发合计',0,1,1,4,'')");
    book.Exec("INSERT INTO hSalaryMonth (InputID,TheYear,TheMonth) VALUES ('S1',2024,3)");
    book.Exec("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) VALUES "
              "('S1',2024,3,'E1','基本工资',5800,0),('S1',2024,3,'E1','补贴',200,0),"
              "('S1',2024,3,'E1','应发合计',6000,0),('S1',2024,3,'E1','实发工资',6000,0),"
              "('S1',2024,3,'E2','基本工资',1500,0),('S1',2024,3,'E2','补贴',200,0),"
              "('S1',2024,3,'E2','应发合计',1700,0),('S1',2024,3,'E2','实发工资',1700,0)");
}

// The month's amounts and marks, and the sheet headers, as one text.
QString Sheets(TestBook& book) {
    return book
               .Scalar("SELECT group_concat(InputID||':'||EmpID||':'||SalaryItem||'='||SalaryMoney||'/'||Payed, ',') "
                       "FROM (SELECT * FROM hSalaryMonthDetail ORDER BY InputID,EmpID,SalaryItem)")
               .toString() +
           u'|' +
           book.Scalar("SELECT group_concat(InputID, ',') FROM (SELECT InputID FROM hSalaryMonth ORDER BY InputID)")
               .toString();
}

int RowOf(FlexGrid* g, int col, const QString& text) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) return r;
    return -1;
}

// The other copy's write, on its own connection to the book.
void Elsewhere(TestBook& book, const QString& sql) {
    if (sql.isEmpty()) return;
    Connection other;
    other.Open(book.Path());
    other.Execute(sql);
}

const QString kPaySheet = QStringLiteral("UPDATE hSalaryMonthDetail SET Payed=1 WHERE TheYear=2024 AND TheMonth=3");
const QString kPayOtherSheet =
    QStringLiteral("INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) "
                   "VALUES ('S2',2024,3,'E2','基本工资',100,1)");
const QString kRaise = QStringLiteral(
    "UPDATE hSalaryMonthDetail SET SalaryMoney=SalaryMoney+5000 WHERE EmpID='E2' AND SalaryItem='基本工资'");

// The allocation's month: 张三 and 李四 of type 1 at 5000 and 3000, charged
// to 5502 and credited to 2151.
void AllocationFixture(PostingBook& book) {
    book.Exec("insert into gEmployee(EmpID,EmpName,EmpTypeID) values('E1','甲',1),('E2','乙',1)");
    book.Exec("insert into hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,OnSheet,RankInSheet) "
              "values('01','应发工资','A',0,1,1,1)");
    book.Exec("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) values"
              "('1',2024,3,'E1','应发工资',5000),('1',2024,3,'E2','应发工资',3000)");
    book.Exec("insert into hSalaryInterfix(EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,InAccTypeID,"
              "InAccTypeName,OutAccTypeID,OutAccTypeName) values(1,'管理人员','01','应发工资','5502','管理费用',"
              "'2151','应付工资')");
}

// The allocation vouchers of March as "number:expense" in number order.
QString Allocations(TestBook& book) {
    return book
        .Scalar("SELECT group_concat(TransID||':'||CAST(d AS INTEGER), ',') FROM (SELECT TransID, sum(Debit) AS d FROM aVoucher "
                "WHERE DataSource='工资费用分配' GROUP BY TransID ORDER BY CAST(TransID AS INTEGER))")
        .toString();
}

AllocationVoucherOutcome Allocate(Connection& conn, bool again, const std::function<void()>& beforeWrite = {}) {
    return AllocationVoucherSave(conn, AllocationLinesBuild(conn, 2024, 3, false), 2024, 3, [again] { return again; },
                                 beforeWrite);
}

} // namespace

class TestSalaryTwoCopies : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // Deleted, not closed: a pending window would ask on closing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<WorkWindow*>(w)) w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sheet window shows S1 unpaid; for a save the user presses "修改",
    // types 张三's 基本工资 and "计算". Then the other copy writes, and this
    // copy saves or deletes.
    void sheetWindowWritesOnlyWhatItShowed_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        const QString changed = msg::ChangedByOther();
        QTest::newRow("save, the month paid") << "保存" << kPaySheet << SalaryPaidRefusal("保存");
        QTest::newRow("save, another sheet of the month paid") << "保存" << kPayOtherSheet << SalaryPaidRefusal("保存");
        QTest::newRow("save, an amount changed") << "保存" << kRaise << changed;
        QTest::newRow("save, the sheet deleted")
            << "保存" << "DELETE FROM hSalaryMonth WHERE InputID='S1'" << msg::DeletedByOther();
        QTest::newRow("save, nothing changed") << "保存" << QString() << QStringLiteral("保存完毕！");
        QTest::newRow("delete, the month paid") << "删除" << kPaySheet << SalaryPaidRefusal("删除");
        QTest::newRow("delete, another sheet of the month paid")
            << "删除" << kPayOtherSheet << SalaryPaidRefusal("删除");
        QTest::newRow("delete, an amount changed") << "删除" << kRaise << changed;
        QTest::newRow("delete, nothing changed") << "删除" << QString() << QString();
    }
    void sheetWindowWritesOnlyWhatItShowed() {
        QFETCH(QString, word);
        QFETCH(QString, other);
        QFETCH(QString, message);
        TestBook book;
        book.CheckIntegrityAtEnd();
        SheetFixture(book);
        gMenuKey = QStringLiteral("hSalaryInput");
        UiScript ui;
        auto* w = new frmHSalaryInput;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        drive::Type(w->txtYear, "2024");
        drive::Type(w->kvTPeriod, "3");
        drive::Type(w->kvtSalaryInputID, "S1");
        drive::Focus(g);
        QVERIFY(!w->IsEditing());
        const int e1 = RowOf(g, 0, "E1");
        QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("5800"));
        if (word == QStringLiteral("保存")) {
            ui.ExpectMessage(msg::EditAllowed());
            drive::Press(w, "修改");
            drive::TypeCell(g, e1, 2, "6500");
            drive::Press(w, "计算");
            QCOMPARE(g->TextMatrix(e1, 5), QStringLiteral("6700"));
        }
        QVERIFY(ui.Verify());

        Elsewhere(book, other);
        const QString before = Sheets(book);
        if (word == QStringLiteral("删除")) ui.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        if (!message.isEmpty()) ui.ExpectMessage(message);
        drive::Press(w, word);
        QVERIFY(ui.Verify());

        if (other.isEmpty()) {
            // The same steps with nobody in between go through.
            if (word == QStringLiteral("保存"))
                QCOMPARE(book.Scalar("SELECT SalaryMoney FROM hSalaryMonthDetail WHERE EmpID='E1' AND "
                                     "SalaryItem='实发工资'")
                             .toDouble(),
                         6700.0);
            else
                QCOMPARE(book.Count("hSalaryMonthDetail", "InputID='S1'"), 0);
            return;
        }
        QCOMPARE(Sheets(book), before);
        // What was typed stays on the screen.
        if (word == QStringLiteral("保存")) QCOMPARE(g->TextMatrix(e1, 2), QStringLiteral("6500"));
        if (message.startsWith(QStringLiteral("工资已经支付"))) {
            // Paid since the load: the window is locked as a paid month is.
            QVERIFY(!w->IsNotPaid());
            ui.ExpectMessage(SalaryPaidRefusal("计算"));
            drive::Press(w, "计算");
            QVERIFY(ui.Verify());
        }
    }

    // A new sheet started before the other copy paid the month is not saved
    // into it.
    void newSheetIntoAMonthPaidSince() {
        TestBook book;
        book.CheckIntegrityAtEnd();
        SheetFixture(book);
        gMenuKey = QStringLiteral("hSalaryInput");
        UiScript ui;
        auto* w = new frmHSalaryInput;
        drive::Show(w);
        drive::Type(w->txtYear, "2024");
        drive::Type(w->kvTPeriod, "3");
        drive::Type(w->kvtSalaryInputID, "S3");
        drive::Focus(w->vsFGSalary);
        QVERIFY(w->IsEditing() && w->IsNotPaid());
        drive::TypeCell(w->vsFGSalary, RowOf(w->vsFGSalary, 0, "E1"), 2, "900");
        drive::Press(w, "计算");
        Elsewhere(book, kPaySheet);
        const QString before = Sheets(book);
        ui.ExpectMessage(SalaryPaidRefusal("保存"));
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        QCOMPARE(Sheets(book), before);
        QCOMPARE(book.Count("hSalaryMonth", "InputID='S3'"), 0);
    }

    // The payment window shows March; the other copy writes; this copy
    // saves the marks (保存, 是), also with the cursor still in the month box
    // showing the month: the month shown is not read again under the
    // question, so the payer never confirms amounts it did not see.
    void paymentMarksOnlyWhatThePayerSaw_data() {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("inMonthBox");
        const QString changed = msg::ChangedByOther();
        QTest::newRow("an amount raised by 5,000, the cursor in the month box") << kRaise << changed << true;
        QTest::newRow("nothing changed, the cursor in the month box")
            << QString() << QStringLiteral("保存完毕！") << true;
        QTest::newRow("an amount raised by 5,000") << kRaise << changed << false;
        QTest::newRow("a row added for a shown employee")
            << "INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) "
               "VALUES ('S2',2024,3,'E2','补贴',50,0)"
            << changed << false;
        QTest::newRow("a row deleted") << "DELETE FROM hSalaryMonthDetail WHERE EmpID='E1' AND SalaryItem='补贴'"
                                       << changed << false;
        QTest::newRow("the month paid") << kPaySheet << SalaryPaidRefusal("保存") << false;
        QTest::newRow("one employee paid")
            << "UPDATE hSalaryMonthDetail SET Payed=1 WHERE EmpID='E2'" << SalaryPaidRefusal("保存") << false;
        QTest::newRow("another month changed")
            << "INSERT INTO hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney,Payed) "
               "VALUES ('S1',2024,4,'E1','基本工资',1,0)"
            << QStringLiteral("保存完毕！") << false;
        QTest::newRow("nothing changed") << QString() << QStringLiteral("保存完毕！") << false;
    }
    void paymentMarksOnlyWhatThePayerSaw() {
        QFETCH(QString, other);
        QFETCH(QString, message);
        QFETCH(bool, inMonthBox);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        SheetFixture(book);
        gMenuKey = QStringLiteral("hSalaryPay");
        UiScript ui;
        auto* w = new frmHRSalaryPay;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "合计"), 4), QStringLiteral("7300"));
        QVERIFY(w->PayPending());
        if (inMonthBox) drive::Focus(w->month->kvTPeriod);

        Elsewhere(book, other);
        const QString before = Sheets(book);
        ui.ExpectMessage(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYes);
        ui.ExpectMessage(message);
        drive::Press(w, "保存");
        QVERIFY(ui.Verify());
        if (message == QStringLiteral("保存完毕！")) {
            QCOMPARE(book.Count("hSalaryMonthDetail", "TheMonth=3 AND Payed=0"), 0);
            QCOMPARE(book.Scalar("SELECT sum(SalaryMoney) FROM hSalaryMonthDetail WHERE TheMonth=3 AND Payed<>0 AND "
                                 "SalaryItem='基本工资'")
                         .toDouble(),
                     7300.0);
            return;
        }
        QCOMPARE(Sheets(book), before);
        // Refused, the grid keeps its ticks and amounts as they were.
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "E1"), 0), QStringLiteral("false"));
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "合计"), 4), QStringLiteral("7300"));
        // Paid by the other copy: nothing is pending here any more.
        QCOMPARE(w->PayPending(), !message.startsWith(QStringLiteral("工资已经支付")));
    }

    // The allocation voucher: the other copy writes its voucher of March
    // while this copy's please-wait box is up, after this copy's question
    // (or its finding that there is nothing to ask) and before its write.
    void allocationVoucherFindsTheOthersInsideItsWrite_data() {
        QTest::addColumn<bool>("earlier");   // the period holds one allocation voucher already
        QTest::addColumn<bool>("meanwhile"); // the other copy writes one while this copy waits
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("vouchers");
        QTest::newRow("none before, one written meanwhile")
            << false << true << QStringLiteral("本期已生成工资费用分配凭证，凭证号为:1") << "1:8000";
        QTest::newRow("one before and again asked for, one more meanwhile")
            << true << true << QStringLiteral("本期已生成工资费用分配凭证，凭证号为:2") << "1:8000,2:8000";
        QTest::newRow("none before, none meanwhile")
            << false << false << QStringLiteral("已生成转账凭证，凭证号为:1") << "1:8000";
        QTest::newRow("one before and again asked for, none meanwhile")
            << true << false << QStringLiteral("已生成转账凭证，凭证号为:2") << "1:8000,2:8000";
    }
    void allocationVoucherFindsTheOthersInsideItsWrite() {
        QFETCH(bool, earlier);
        QFETCH(bool, meanwhile);
        QFETCH(QString, message);
        QFETCH(QString, vouchers);
        PostingBook book;
        book.CheckIntegrityAtEnd();
        AllocationFixture(book);
        if (earlier) QVERIFY(Allocate(book.Conn(), false).written);
        Connection other;
        other.Open(book.Path());
        const AllocationVoucherOutcome out = Allocate(book.Conn(), true, [&] {
            if (meanwhile) QVERIFY(Allocate(other, true).written);
        });
        QCOMPARE(out.message, message);
        QCOMPARE(out.written, message.startsWith(QStringLiteral("已生成")));
        QCOMPARE(Allocations(book), vouchers);
    }

    // The deletes of the standing amounts and of the allocation set-up take
    // away what the window shows, not what another copy saved since.
    void settingDeletesTakeOnlyWhatWasShown_data() {
        using Open = std::function<QWidget*()>;
        QTest::addColumn<Open>("open");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("table");
        const Open standing = [] {
            gMenuKey.clear();
            auto* w = new frmHEmpSalary;
            drive::Show(w);
            w->kvtEmpID->SetText("E1");
            w->DataRead();
            return w;
        };
        const Open setup = [] {
            gMenuKey = QStringLiteral("hSalaryDistSetup");
            auto* w = new frmHSalaryExpMatch;
            drive::Show(w);
            return w;
        };
        QTest::newRow("standing amounts changed since shown")
            << standing << "UPDATE HSalaryAffirm SET SalaryMoney=800 WHERE EmpID='E1'"
            << QStringLiteral("确实要删除张三的工资项数据吗?") << "HSalaryAffirm";
        QTest::newRow("standing amount added since shown")
            << standing << "INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('E1','补贴',50)"
            << QStringLiteral("确实要删除张三的工资项数据吗?") << "HSalaryAffirm";
        QTest::newRow("allocation set-up changed since shown")
            << setup << "UPDATE hSalaryInterfix SET InAccTypeID='5501' WHERE EmpTypeID=1" << msg::ConfirmDelete()
            << "hSalaryInterfix";
    }
    void settingDeletesTakeOnlyWhatWasShown() {
        using Open = std::function<QWidget*()>;
        QFETCH(Open, open);
        QFETCH(QString, other);
        QFETCH(QString, question);
        QFETCH(QString, table);
        PostingBook book;
        AllocationFixture(book);
        book.Exec("UPDATE gEmployee SET EmpName='张三' WHERE EmpID='E1'");
        book.Exec("INSERT INTO HSalaryAffirm(EmpID,SalaryItem,SalaryMoney) VALUES('E1','应发工资',5000)");
        UiScript ui;
        QWidget* w = open();
        Elsewhere(book, other);
        const int before = book.Count(table);
        ui.ExpectMessage(question, ui::vbOK).ExpectMessage(msg::ChangedByOther());
        drive::Press(w, "删除");
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(table), before);
    }

    // The record procedures that take a card or a name from their caller
    // look it up again inside their transaction.
    void recordWritersLookAgain_data() {
        using Write = std::function<QString(Connection&)>;
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("other");
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("unchanged"); // a table whose rows the refused write must leave

        QTest::newRow("salary item deleted by its name of the window after a rename")
            << "INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,RankInSheet) "
               "VALUES ('09','津贴','A',0,1,9)"
            << "UPDATE hSalaryItems SET SalaryItem='补助' WHERE SalaryItemID='09'; "
               "INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,Formula,Active,"
               "RankInSheet) VALUES ('10','合计','B',3,'补助*2',1,10)"
            << Write([](Connection& c) { return SalaryItemDelete(c, "09", "津贴"); })
            << QStringLiteral("工资项已经使用,不能删除!") << "hSalaryItems";
        QTest::newRow("tax item on a tax kind deleted since")
            << "INSERT INTO hSalaryTaxConfine (TaxTypeID,TaxType,IsIncomeRate,IncomeRate,IncomeNumber,"
               "RatePayingBureau) VALUES ('T9','劳务',1,20,800,'地税局')"
            << "DELETE FROM hSalaryTaxConfine WHERE TaxTypeID='T9'" << Write([](Connection& c) {
                   SalaryItemEntry e;
                   e.code = "20";
                   e.name = "劳务税";
                   e.property = "D";
                   e.kind = 3;
                   e.formula = "基本工资";
                   e.taxTypeId = "T9";
                   e.taxTypeName = "劳务";
                   const SalaryItemSaveResult r = SalaryItemSave(c, e);
                   return r.message;
               })
            << QStringLiteral("个人所得税税种“T9”不存在,不能保存!") << "hSalaryItems";
        QTest::newRow("employee in a department deleted since")
            << "INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('09','后勤部',1,1)"
            << "DELETE FROM gDept WHERE DeptID='09'" << Write([](Connection& c) {
                   EmployeeRecord r;
                   r.empId = "E7";
                   r.name = "王五";
                   r.uniformId = "110101199001011234";
                   r.empTypeId = "1";
                   r.empTypeName = "管理人员";
                   r.deptId = "09";
                   r.deptName = "后勤部";
                   return EmployeeSave(c, r, QString()).message;
               })
            << QStringLiteral("部门“09”不存在,不能保存!") << "gEmployee";
        const Write under = [](Connection& c) {
            DeptCard card;
            card.name = "零售部";
            card.code = "05";
            card.superId = "08";
            card.superName = "销售部";
            card.level = 2;
            card.lowest = true;
            return DeptSave(c, card).message;
        };
        const QString superior =
            QStringLiteral("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES ('08','销售部',0,1)");
        const QString refused = QStringLiteral("上级部门“08”不存在或已是基层部门,不能保存!");
        QTest::newRow("department under a superior deleted since")
            << superior << "DELETE FROM gDept WHERE DeptID='08'" << under << refused << "gDept";
        QTest::newRow("department under a superior made a department of employees since")
            << superior << "UPDATE gDept SET LowestDept=1 WHERE DeptID='08'" << under << refused << "gDept";
        QTest::newRow("department under a superior unchanged")
            << superior << QString() << under << QString() << QString();
    }
    void recordWritersLookAgain() {
        using Write = std::function<QString(Connection&)>;
        QFETCH(QString, setup);
        QFETCH(QString, other);
        QFETCH(Write, write);
        QFETCH(QString, message);
        QFETCH(QString, unchanged);
        TestBook book;
        book.CheckIntegrityAtEnd();
        book.Exec("INSERT INTO hSalaryItems (SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,RankInSheet) "
                  "VALUES ('01','基本工资','A',0,1,1)");
        book.Exec(setup);
        for (const QString& sql : other.split(QStringLiteral("; "), Qt::SkipEmptyParts)) Elsewhere(book, sql);
        const int before = unchanged.isEmpty() ? 0 : book.Count(unchanged);
        QCOMPARE(write(book.Conn()), message);
        if (!unchanged.isEmpty()) QCOMPARE(book.Count(unchanged), before);
    }
};

QTEST_MAIN(TestSalaryTwoCopies)
#include "test_salary_two_copies.moc"
