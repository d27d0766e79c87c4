// The salary posting windows driven as a user drives them, on a posting
// book (integrated, period 2024/3, today 2024-03-15): the allocation set-up,
// the allocation table and its voucher, the payment marks, the salary list
// and the report chooser.
#include "common/kit/edit_state.h"
#include "common/kit/window_registry.h"
#include "common/kit/work_window.h"
#include "common/login_state.h"
#include "common/user_rights.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/salary_expmatch_window.h"
#include "payroll/salary_list_window.h"
#include "payroll/salary_month_pair.h"
#include "payroll/salary_pay_window.h"
#include "payroll/salary_post_window.h"
#include "payroll/salary_report_chooser.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/book_integrity.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Types 1, 2, 3 set up on 应发工资 (5502, 5501, 5502, credited to salaryAcc)
// and the month 2024/3: 8000, 5000.25 and 1200.
void Prepare(PostingBook& book, const QString& salaryAcc = QStringLiteral("2151")) {
    // 03 is not a lowest department. E4 belongs to it, so a view by department leaves E4 out while
    // a view of all employees shows it.
    book.Exec(QStringLiteral("insert into gDept(DeptID,DeptName,LowestDept,DeptLevel) values"
                             "('01','办公室',1,1),('02','销售部',1,1),('03','总部',0,1)"));
    book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID) values"
                             "('E1','甲','01','办公室',1),('E2','乙','01','办公室',1),('E3','丙','02','销售部',2),"
                             "('E4','丁','03','总部',3)"));
    // The third item is inactive, so it must not get a column of its own in the payment grid.
    book.Exec(QStringLiteral("insert into hSalaryItems(SalaryItemID,SalaryItem,ItemProperty,AccountType,Active,OnSheet,"
                             "RankInSheet) values('01','应发工资','A',0,1,1,1),('02','奖金','A',0,1,1,2),"
                             "('03','停用','A',0,0,1,3)"));
    // Six rows in all, the number that the later counts of Payed build on. E1 has 奖金 in two
    // inputs, 700 and 0.5, which the grids must show as 700.5.
    book.Exec(QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) "
                             "values('1',2024,3,'E1','应发工资',5000),('1',2024,3,'E2','应发工资',3000),"
                             "('1',2024,3,'E3','应发工资',5000.25),('1',2024,3,'E4','应发工资',1200),"
                             "('1',2024,3,'E1','奖金',700),('2',2024,3,'E1','奖金',0.5)"));
    // The credit account is bound three times, so one argument switches types 1 to 3 to, say, a
    // bank account. Type 4 is stored with empty texts, that is, without an item.
    book.Exec(QStringLiteral("insert into hSalaryInterfix(EmpTypeID,EmpTypeName,SalaryItemID,SalaryItemName,"
                             "InAccTypeID,InAccTypeName,OutAccTypeID,OutAccTypeName) values"
                             "(1,'管理人员','01','应发工资','5502','管理费用',?,'应付工资'),"
                             "(2,'销售人员','01','应发工资','5501','营业费用',?,'应付工资'),"
                             "(3,'采购人员','01','应发工资','5502','管理费用',?,'应付工资'),"
                             "(4,'仓储人员','','','','','','')"),
              {salaryAcc, salaryAcc, salaryAcc});
}

// The rows that show a paid box, and those whose box is ticked, by what
// they show in the code column.
QStringList Boxed(FlexGrid* g, int codeCol, bool tickedOnly) {
    // Column 0 holds three states: "true" is a ticked box, an empty text means no box, and
    // anything else is a box not ticked. Row 0 is the heading and is skipped.
    QStringList out;
    for (int r = 1; r < g->Rows(); ++r) {
        const QString box = g->TextMatrix(r, 0);
        if (box == QStringLiteral("true") || (!tickedOnly && !box.isEmpty())) out << g->TextMatrix(r, codeCol);
    }
    return out;
}

// Gives the first match below the heading, so a text that occurs several times, such as 小计, yields
// its topmost row; -1 means not found.
int RowOf(FlexGrid* g, int col, const QString& text) {
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) return r;
    return -1;
}

// A stand-in for the salary report window: keeps what it was handed.
class FakeSalaryReport : public QWidget {
    Q_OBJECT
public:
    // Static, so the calls of several report windows come together in the order made and outlast
    // the windows; a test that counts them has to clear the list first.
    static inline QStringList calls;
    // Q_INVOKABLE lets the window be called by method name through Qt's meta-object, without the
    // caller knowing this class.
    Q_INVOKABLE void pubShowReport(QString mode, QString name, int kind, int year, int month, QString dept,
                                   QString empType, bool byEmp, bool byDept, QString sumStyle) {
        setWindowTitle(name);
        // Ten fields joined by "|", so an argument left empty shows as two bars side by side.
        calls << QStringList{mode, name,    QString::number(kind), QString::number(year), QString::number(month),
                             dept, empType, byEmp ? "T" : "F",     byDept ? "T" : "F",    sumStyle}
                     .join(u'|');
    }
};

} // namespace

// The slots share process-wide state: the voucher scheme, gMenuKey, the logged-in user's rights
// and the registered window makers. The cleanup sets back the scheme and removes the windows; the
// rest is up to the test that changes it.
class TestSalaryPostingWindows : public QObject {
    Q_OBJECT

private slots:
    // QTest runs this after every test function and data row, also after a failed one, so a window
    // left open by an early return does not reach the next test.
    void cleanup() {
        gVoucherWordScheme = 1;
        // Deleted, not closed: a pending window would ask on closing.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<WorkWindow*>(w) || qobject_cast<FakeSalaryReport*>(w)) w->deleteLater();
        // deleteLater only posts an event, which would wait for an event loop. Sending it here
        // destroys the windows before the next test opens its book.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void allocationTableWritesTheTransferVoucher() {
        PostingBook book;
        gVoucherWordScheme = 2;
        Prepare(book);
        gMenuKey = QStringLiteral("hSalaryPost");
        UiScript ui;
        auto* w = new frmHSalaryPost;
        drive::Show(w);
        QCOMPARE(w->month->txtYear->text(), QStringLiteral("2024"));
        QCOMPARE(w->month->kvTPeriod->Text(), QStringLiteral("3"));
        FlexGrid* g = w->vsF1;
        // From left to right: type code and name, item code and name, debit account and name,
        // amount, credit account and name, and the amount once more. That last column, 9, is the
        // one hidden.
        QCOMPARE(drive::Row(g, 1).mid(0, 10), (QStringList{"1", "管理人员", "01", "应发工资", "5502", "管理费用",
                                                           "8000", "2151", "应付工资", "8000"}));
        QCOMPARE(g->TextMatrix(2, 6) + u'|' + g->TextMatrix(3, 6), QStringLiteral("5000.25|1200"));
        QVERIFY(g->TextMatrix(4, 0).isEmpty()); // type 4 names no item
        QVERIFY(g->ColHidden(9) && !g->ColHidden(6));
        // The preview: a debit and a credit line per allocation line, unmerged.
        QCOMPARE(drive::Row(w->vsF2, 1), (QStringList{"结转工资费用", "5502", "管理费用", "8000", ""}));
        QCOMPARE(drive::Row(w->vsF2, 2), (QStringList{"结转工资费用", "2151", "应付工资", "", "8000"}));
        // Three allocation lines fill six rows. Row 6 is the credit of the third line, 1200, and
        // row 7 is the first one unused.
        QCOMPARE(w->vsF2->TextMatrix(6, 4), QStringLiteral("1200"));
        QVERIFY(w->vsF2->TextMatrix(7, 0).isEmpty());

        // The expected message is set up before the press, because the box opens and is answered
        // while the press is still running.
        ui.ExpectMessage(QStringLiteral("已生成转账凭证，凭证号为:1"));
        drive::Press(w, "保存");
        // The six preview rows come down to three in the voucher: 5502 with 8000 + 1200 = 9200,
        // 5501 with 5000.25, and the credit 14200.25.
        QCOMPARE(book.Count("aVoucher", "VoucherType='转' and TransID='1'"), 3);
        QCOMPARE(book.Scalar("select Debit from aVoucher where AccID='5502'").toDouble(), 9200.0);
        QCOMPARE(book.Scalar("select Credit from aVoucher where AccID='2151'").toDouble(), 14200.25);

        // A second save asks first; No writes nothing.
        ui.ExpectMessage(QStringLiteral("本期已生成工资费用分配凭证，是否再次生成？"), ui::vbNo);
        drive::Press(w, "保存");
        QCOMPARE(book.Count("aVoucher"), 3);

        // A year typed and not left: the table of that year is built and
        // saved, which is outside the period, so nothing is written.
        w->month->txtYear->setText(QStringLiteral("2023"));
        drive::Press(w, "保存");
        // No details exist for 2023, so the amount drops from 8000 to 0; an unchanged 8000 would
        // mean that the old table was still in use.
        QCOMPARE(g->TextMatrix(1, 6), QStringLiteral("0"));
        QCOMPARE(book.Count("aVoucher"), 3);
        QVERIFY(ui.Verify());
        QVERIFY(BookIntegrityProblems(book.Conn()).isEmpty());
    }

    void allocationTableRefusesBankAccounts() {
        PostingBook book;
        gVoucherWordScheme = 2;
        // 100201 is a bank sub-account and takes the credit of all three types, which scheme 2
        // refuses.
        Prepare(book, QStringLiteral("100201"));
        UiScript ui;
        auto* w = new frmHSalaryPost;
        drive::Show(w);
        ui.ExpectMessage(QStringLiteral("转账凭证借贷方不能出现“现金”或“银行”科目"));
        drive::Press(w, "保存");
        QCOMPARE(book.Count("aVoucher"), 0);
        // By salary item: the same lines, ordered by item, then type.
        w->OptSalaryItem->click();
        QCOMPARE(w->vsF1->TextMatrix(1, 3), QStringLiteral("应发工资"));
        QCOMPARE(w->vsF1->TextMatrix(3, 6), QStringLiteral("1200"));
        QVERIFY(ui.Verify());
    }

    // Only the upper end is limited: 13 and 99 both come down to 12, while 0 and an empty box stay
    // as typed.
    void monthBoxClampsAndRebuilds_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("13") << "13"
                            << "12";
        QTest::newRow("99") << "99"
                            << "12";
        QTest::newRow("0 kept") << "0"
                                << "0";
        QTest::newRow("empty kept") << ""
                                    << "";
        QTest::newRow("in range") << "2"
                                  << "2";
    }
    void monthBoxClampsAndRebuilds() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PostingBook book;
        Prepare(book);
        UiScript ui;
        auto* w = new frmHSalaryPost;
        drive::Show(w);
        w->month->kvTPeriod->SetText(typed);
        // Calls the box's check directly, as SetText alone does not run it.
        w->month->MonthValidate();
        QCOMPARE(w->month->kvTPeriod->Text(), shown);
        // Every data row ends on a month other than March, the only one with salaries, so the 8000
        // of the first line must have become 0 in each case.
        QCOMPARE(w->vsF1->TextMatrix(1, 6), QStringLiteral("0"));
    }

    void paymentMarksEveryShownEmployee() {
        PostingBook book;
        Prepare(book);
        gMenuKey = QStringLiteral("hSalaryPay");
        UiScript ui;
        auto* w = new frmHRSalaryPay;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        // The item columns start at 4 and follow RankInSheet; their headings are the item names.
        QCOMPARE(g->TextMatrix(0, 4) + u'|' + g->TextMatrix(0, 5), QStringLiteral("应发工资|奖金"));
        QCOMPARE(g->Cols(), 6); // the inactive item has no column
        // Only the employees' rows have a paid box, none ticked yet.
        QCOMPARE(Boxed(g, 1, false), QStringList({"E1", "E2", "E3", "E4"}));
        QCOMPARE(Boxed(g, 1, true), QStringList());
        const int e1 = RowOf(g, 1, "E1");
        // 700 + 0.5 from two inputs. E2 has no 奖金 row at all and shows 0, not an empty cell,
        // because the month itself has data.
        QCOMPARE(g->TextMatrix(e1, 5), QStringLiteral("700.5"));
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "E2"), 5), QStringLiteral("0"));
        const int total = RowOf(g, 1, "合计");
        QCOMPARE(total, 6);
        // 8000 + 5000.25 + 1200 = 14200.25. The grid is filled up with empty rows to 20, so the
        // total is not its last row.
        QCOMPARE(g->TextMatrix(total, 4) + u'|' + g->TextMatrix(total, 5), QStringLiteral("14200.25|700.5"));
        QCOMPARE(g->Rows(), 20);

        // By department: only leaf departments, each with its subtotal.
        w->optByDept->click();
        // In this view the department's name stands in column 1 and the employee code moves to
        // column 2, which is why the searches below change their column.
        QCOMPARE(g->TextMatrix(1, 1), QStringLiteral("办公室"));
        QCOMPARE(RowOf(g, 2, "E4"), -1);
        // The first 小计 belongs to 办公室: 5000 + 3000 = 8000. The grand total is 8000 + 5000.25 =
        // 13000.25, without the 1200 of E4.
        const int sub = RowOf(g, 1, "小计");
        QCOMPARE(g->TextMatrix(sub, 4), QStringLiteral("8000"));
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "合计"), 4), QStringLiteral("13000.25"));
        ui.ExpectMessage(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        drive::Press(w, "保存");
        // Five of the six rows: three of E1, one of E2 and one of E3. Saving marks just the
        // employees shown, so the row of E4 stays unpaid.
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed<>0"), 5);
        QCOMPARE(Boxed(g, 2, true), QStringList({"E1", "E2", "E3"}));
        // Pending refers to the employees shown: nothing is left for them, though the month still
        // has an unpaid row.
        QVERIFY(!w->PayPending());

        // E4, left out by department, can still be marked with all employees.
        w->OptAll->click();
        // E4 is back in the grid and unpaid, so there is something to save again, while E1 already
        // shows the tick read from the book.
        QVERIFY(w->PayPending());
        QCOMPARE(g->TextMatrix(RowOf(g, 1, "E1"), 0), QStringLiteral("true"));
        ui.ExpectMessage(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbYes);
        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        drive::Press(w, "保存");
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed=0"), 0);
        // The employees take the tick, not the total and the empty rows.
        QCOMPARE(Boxed(g, 1, true), QStringList({"E1", "E2", "E3", "E4"}));
        // With everything paid the save stops at this message and does not put the question about
        // saving first.
        ui.ExpectMessage(QStringLiteral("工资已经支付，不需保存!"));
        drive::Press(w, "保存");
        // Paid: closing asks nothing.
        w->close();
        QVERIFY(ui.Verify());
    }

    void paymentFlagColumnShowsItsHeading() {
        // With many salary items the flag column was shared out of the
        // grid's width like the others and cut its heading.
        PostingBook book;
        Prepare(book);
        // Twelve more active items. With 应发工资, 奖金 and the four leading columns they make the 18
        // columns checked below.
        for (int i = 10; i < 22; ++i)
            book.Exec(QStringLiteral("insert into hSalaryItems(SalaryItemID,SalaryItem,Active,OnSheet,RankInSheet) "
                                     "values(?,?,1,1,?)"),
                      {QString::number(i), QStringLiteral("项目%1").arg(i), i});
        gMenuKey = QStringLiteral("hSalaryPay");
        UiScript ui;
        auto* w = new frmHRSalaryPay;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(g->Cols(), 18);
        // The width is measured with the grid's own font, so the check holds whatever font the
        // machine running the tests uses.
        const int heading = QFontMetrics(g->font()).horizontalAdvance(QStringLiteral("支付标志"));
        for (QRadioButton* option : {w->optByDept, w->OptAll}) {
            option->click();
            // ColWidth counts 15 units to a pixel, while the font metrics give pixels. Both views
            // are checked, since each click lays the columns out again.
            QVERIFY2(g->ColWidth(0) / 15 > heading, qPrintable(QString::number(g->ColWidth(0))));
        }
        // Nothing has been marked as paid, so the window still has pending work and asks; No
        // closes it without saving.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        w->close();
        QVERIFY(ui.Verify());
    }

    void paymentQuestionsAndMonthsWithoutRows() {
        PostingBook book;
        Prepare(book);
        UiScript ui;
        auto* w = new frmHRSalaryPay;
        drive::Show(w);
        // No: nothing marked.
        ui.ExpectMessage(QStringLiteral("一旦保存，工资数据无法修改，是否保存支付标志？"), ui::vbNo);
        drive::Press(w, "保存");
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed<>0"), 0);
        // A month typed and not left is loaded before the save: it has no rows.
        w->month->kvTPeriod->SetText(QStringLiteral("4"));
        ui.ExpectMessage(QStringLiteral("本月没有工资数据，不需保存!"));
        drive::Press(w, "保存");
        // In a month without rows the employees' cells are empty, not 0; just the total row shows
        // 0.
        QCOMPARE(w->vsFGSalary->TextMatrix(1, 4), QString());
        QCOMPARE(w->vsFGSalary->TextMatrix(RowOf(w->vsFGSalary, 1, "合计"), 4), QStringLiteral("0"));
        // No rows must not be read as "all rows are paid", which would put a tick in front of
        // every employee.
        QVERIFY(w->vsFGSalary->TextMatrix(1, 0) != QStringLiteral("true"));
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed<>0"), 0);
        // A month whose only row is of an employee no longer on file: nothing
        // here to mark, and nothing paid either.
        book.Exec(QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,"
                                 "SalaryMoney) values('3',2024,5,'E9','应发工资',900)"));
        // The month does have a row, so asking merely whether the month has data would not be
        // enough: what counts is whether an employee in the grid has any.
        w->month->kvTPeriod->SetText(QStringLiteral("5"));
        ui.ExpectMessage(QStringLiteral("本月没有工资数据，不需保存!"));
        drive::Press(w, "保存");
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed<>0"), 0);
        // Back on the pending month, closing asks; Cancel keeps the window.
        w->month->kvTPeriod->SetText(QStringLiteral("3"));
        // No save follows that would load the month, so the check is run by hand to bring March
        // and its unpaid rows back.
        w->month->MonthValidate();
        // Cancel makes close() return false and the window stays as it was, so the same question
        // comes again on the next attempt, where No lets it close.
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
        QVERIFY(!w->close());
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(w->close());
        QVERIFY(ui.Verify());
    }

    void browseOnlyUserGetsNoSaveAndNoQuestion() {
        PostingBook book;
        Prepare(book);
        book.Exec(QStringLiteral("insert into gUser(UserName,UserGroup,PassWord) values('clerk','自定义组','')"));
        // The four figures are read, edit, delete and add: the clerk may open both windows and
        // change nothing. The MenuKey values are those put into gMenuKey before each window is
        // made.
        book.Exec(QStringLiteral("insert into guserform(UserName,MenuID,MenuName,MenuKey,IsReadable,IsEditable,"
                                 "IsDeletable,IsAddNew) values('clerk','EDC','工资发放','hSalaryPay',1,0,0,0),"
                                 "('clerk','EAD','工资费用分配设置','hSalaryDistSetup',1,0,0,0)"));
        // The login sets who the user is, the next call reads that user's rights. Both have to
        // happen before a window is made, since its toolbar depends on them.
        book.LoginAs(QStringLiteral("clerk"), QStringLiteral("自定义组"));
        LoadUserRights(book.Conn(), QStringLiteral("clerk"));
        UiScript ui;
        gMenuKey = QStringLiteral("hSalaryPay");
        auto* w = new frmHRSalaryPay;
        drive::Show(w);
        // There are unpaid rows, so this window is pending as it would be for any user. Closing
        // still asks nothing, because this user could not save anyway.
        QVERIFY(w->PayPending());
        QVERIFY(!drive::ToolbarWords(w).contains(QStringLiteral("保存")));
        QVERIFY(w->close());
        gMenuKey = QStringLiteral("hSalaryDistSetup");
        // An emptied set-up makes the window open in editing state, the case in which closing
        // would normally ask.
        book.Exec("delete from hSalaryInterfix");
        auto* s = new frmHSalaryExpMatch;
        drive::Show(s);
        QVERIFY(s->IsEditing());
        QVERIFY(!drive::ToolbarWords(s).contains(QStringLiteral("保存")));
        QVERIFY(s->close());
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count("hSalaryMonthDetail", "Payed<>0"), 0);
        // Brings back the default user and that user's rights, or the tests after this one would
        // run with the clerk's.
        book.LoginAs();
        LoadUserRights(book.Conn(), QStringLiteral("System"));
    }

    void setupWindowEditsSavesAndDeletes() {
        PostingBook book;
        // 09 is inactive, so its name 旧项目 is on file and must still be refused when typed.
        book.Exec(QStringLiteral("insert into hSalaryItems(SalaryItemID,SalaryItem,Active,OnSheet,RankInSheet) values"
                                 "('01','应发工资',1,1,1),('09','旧项目',0,1,2)"));
        gMenuKey = QStringLiteral("hSalaryDistSetup");
        UiScript ui;
        auto* w = new frmHSalaryExpMatch;
        drive::Show(w);
        FlexGrid* g = w->vsF1;
        // Nothing is stored yet, so the window starts in editing state with the five default types
        // in rows 1 to 5.
        QVERIFY(w->IsEditing());
        QCOMPARE(g->TextMatrix(1, 1) + u'|' + g->TextMatrix(5, 1), QStringLiteral("管理人员|临时人员"));
        // A code or name of no active item or last-level account is said and
        // refused, the cell keeping what it held, shown again in its editor.
        auto typeInto = [&](int row, int col, const QString& text, bool taken = true) {
            drive::Focus(g);
            g->Select(row, col);
            QVERIFY(g->Editable() != 0);
            // Selecting a cell may already have opened its editor, and opening it a second time is
            // avoided.
            if (!g->IsEditing()) g->EditCell();
            QVERIFY(g->IsEditing());
            g->SetEditText(text);
            // FinishEditing tells whether the cell took the text, so the same steps serve for
            // accepted and refused entries.
            QCOMPARE(g->FinishEditing(), taken);
            if (!taken) {
                // Checked here and not just at the end, to show that the message came with this
                // very entry.
                QVERIFY(ui.Verify());
                QVERIFY(g->IsEditing());
                QCOMPARE(g->EditText(), g->TextMatrix(row, col));
                // A refused entry leaves the editor open; it has to be dropped before another cell
                // can be selected.
                g->CancelEditing();
            }
        };
        typeInto(1, 3, QStringLiteral("01"));       // an item by its code
        typeInto(1, 5, QStringLiteral("管理费用")); // an account by its name
        ui.ExpectMessage(QStringLiteral("“1002”不存在！"));
        typeInto(1, 7, QStringLiteral("1002"), false); // not a last-level account
        ui.ExpectMessage(QStringLiteral("“旧项目”不存在！"));
        typeInto(2, 3, QStringLiteral("旧项目"), false); // inactive
        typeInto(2, 5, QStringLiteral("5501"));
        // Each accepted entry fills both cells of its pair: the item code 01 brings 应发工资 and the
        // account name brings 5502. The last two cells are empty because 1002, which has 100201
        // below it, was refused.
        QCOMPARE(drive::Row(g, 1).mid(2), (QStringList{"01", "应发工资", "5502", "管理费用", "", ""}));
        QCOMPARE(drive::Row(g, 2).mid(2, 4), (QStringList{"", "", "5501", "营业费用"}));
        // Row 6 has no type: it cannot be edited.
        g->Select(6, 3);
        // There are five types, so row 6 is the first filler row, and selecting it must not open
        // an editor.
        QVERIFY(!g->IsEditing());

        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        drive::Press(w, "保存");
        // A successful save ends the editing state. All five types are stored, including those
        // without an item or account.
        QVERIFY(!w->IsEditing());
        QCOMPARE(book.Count("hSalaryInterfix"), 5);
        QCOMPARE(
            book.Scalar("select InAccTypeID||'/'||SalaryItemName from hSalaryInterfix where EmpTypeID=1").toString(),
            QStringLiteral("5502/应发工资"));
        // Once locked, a save writes nothing and says so; 修改 has to come first.
        ui.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
        drive::Press(w, "保存");

        // Closing while editing: Yes saves.
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(w, "修改");
        // Written straight into the code cell of type 3, past the editor and its checks, simply to
        // leave a change behind for the closing question.
        g->SetTextMatrix(3, 4, QStringLiteral("5501"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
        // Yes runs the normal save, with its own message, before the window closes.
        ui.ExpectMessage(QStringLiteral("保存完毕！"));
        QVERIFY(w->close());
        QCOMPARE(book.Scalar("select InAccTypeID from hSalaryInterfix where EmpTypeID=3").toString(),
                 QStringLiteral("5501"));

        auto* again = new frmHSalaryExpMatch;
        drive::Show(again);
        // With rows on file the window opens locked, unlike the first time, and shows the stored
        // names.
        QVERIFY(!again->IsEditing());
        QCOMPARE(again->vsF1->TextMatrix(1, 5), QStringLiteral("管理费用"));
        ui.ExpectMessage(msg::ConfirmDelete(), ui::vbOK);
        drive::Press(again, "删除");
        QCOMPARE(book.Count("hSalaryInterfix"), 0);
        // Deleting brings the window back to its starting state: editing, the default types listed
        // and the accounts empty. The line below joins type name and account name, so the sum
        // equals the type name only if the account is blank.
        QVERIFY(again->IsEditing());
        QCOMPARE(again->vsF1->TextMatrix(1, 1) + again->vsF1->TextMatrix(1, 5), QStringLiteral("管理人员"));
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
        QVERIFY(again->close());
        QVERIFY(ui.Verify());
    }

    void salaryListFiltersAndFills() {
        PostingBook book;
        Prepare(book);
        // The apostrophe in the code E'5 must survive the queries of the list. The employee has 奖金
        // only, so the other item shows 0.
        book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID) values"
                                 "('E''5','戊','02','销售部',2)"));
        book.Exec(
            QStringLiteral("insert into hSalaryMonthDetail(InputID,TheYear,TheMonth,EmpID,SalaryItem,SalaryMoney) "
                           "values('1',2024,3,'E''5','奖金',3)"));
        UiScript ui;
        auto* w = new frmHSalaryList;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(g->Rows(), 20);
        QCOMPARE(w->LblEmpNumber->text(), QStringLiteral("共有员工 5 位"));
        QCOMPARE(drive::Row(g, RowOf(g, 0, "E1")).mid(0, 5), (QStringList{"E1", "甲", "办公室", "5000", "700.5"}));
        QCOMPARE(g->TextMatrix(RowOf(g, 0, "E'5"), 4), QStringLiteral("3"));
        QCOMPARE(g->TextMatrix(RowOf(g, 0, "E'5"), 3), QStringLiteral("0"));

        // A type by its code, one item shown, ordered by department.
        drive::Type(w->kvtEmpType, "2");
        drive::Focus(w->kvtSalaryItem);
        // The code 2 turns into the type's name when the box loses the focus, which is why each
        // entry is followed by a move to another box.
        QCOMPARE(w->kvtEmpType->Text(), QStringLiteral("销售人员"));
        w->optDeptID->click();
        drive::Type(w->kvtSalaryItem, "02");
        drive::Focus(w->kvtEmpType);
        QCOMPARE(w->kvtSalaryItem->Text(), QStringLiteral("奖金"));
        drive::Press(w, "查询");
        // E3 and E'5 are the employees of type 2. Ordered by department, the grid also puts the
        // department into the first column, ahead of code and name.
        QCOMPARE(w->LblEmpNumber->text(), QStringLiteral("共有员工 2 位"));
        QCOMPARE(drive::Row(g, 1).mid(0, 3), (QStringList{"销售部", "E'5", "戊"}));
        // The item not chosen is hidden and not removed, so 奖金 keeps column 4.
        QVERIFY(g->ColHidden(3) && !g->ColHidden(4));
        QVERIFY(g->TextMatrix(3, 1).isEmpty()); // rows of the first query are emptied
        // A month without rows leaves the item cells empty.
        w->month->kvTPeriod->SetText(QStringLiteral("5"));
        drive::Press(w, "查询");
        // An empty cell stands for a month without data, while 0 stands for an employee without
        // that item in a month that has some.
        QVERIFY(g->TextMatrix(1, 4).isEmpty());
        w->ChkShowTotal->setChecked(false);
        QVERIFY(!w->LblEmpNumber->isVisible());
        QVERIFY(ui.Verify());
    }

    // 查询 empties the grid and never takes rows away: thirty employees give
    // 31 rows, and a following query of two keeps them, rows 3 to 30 empty.
    void salaryListKeepsItsRowsBetweenQueries() {
        PostingBook book;
        Prepare(book);
        // 26 employees, E10 to E35, which with the four of Prepare make 30, enough to pass the 20
        // rows the grid has at least.
        for (int i = 10; i < 36; ++i)
            book.Exec(QStringLiteral("insert into gEmployee(EmpID,EmpName,DeptID,DeptName,EmpTypeID) values"
                                     "(?,'员工','03','总部',3)"),
                      {QStringLiteral("E%1").arg(i)});
        UiScript ui;
        auto* w = new frmHSalaryList;
        drive::Show(w);
        FlexGrid* g = w->vsFGSalary;
        QCOMPARE(w->LblEmpNumber->text(), QStringLiteral("共有员工 30 位"));
        // Thirty employees and the heading row.
        QCOMPARE(g->Rows(), 31);
        drive::Type(w->kvtEmpType, "1");
        drive::Focus(w->kvtSalaryItem);
        drive::Press(w, "查询");
        QCOMPARE(w->LblEmpNumber->text(), QStringLiteral("共有员工 2 位"));
        QCOMPARE(g->Rows(), 31);
        // Type 1 has E1 and E2 in rows 1 and 2, so the data ends at row 3, the first empty one.
        QCOMPARE(drive::DataEnd(g), 3);
        for (int r = 3; r <= 30; ++r) QVERIFY2(drive::RowEmpty(g, r), qPrintable(QString::number(r)));
        QVERIFY(ui.Verify());
        w->close();
    }

    void chooserKeepsOneReportWindowPerName() {
        PostingBook book;
        Prepare(book);
        // The list is static and may hold calls from elsewhere, while the positions checked below
        // count from 0.
        FakeSalaryReport::calls.clear();
        UiScript ui;
        auto* w = new frmHSalaryReport;
        drive::Show(w);
        QCOMPARE(w->vsFGReport->TextMatrix(1, 0) + u'|' + w->vsFGReport->TextMatrix(4, 0),
                 QStringLiteral("工资条|工资统计表"));
        QVERIFY(w->vsFGReport->TextMatrix(5, 0).isEmpty());
        QVERIFY(w->vsITTerm->isVisible() && w->vsITTerm->currentIndex() == 0);
        // Without the report window nothing opens and nothing breaks.
        w->RunReport(1);
        QVERIFY(FakeSalaryReport::calls.isEmpty());

        WindowRegistry::RegisterMaker(QStringLiteral("frmASalaryReport"), [] { return new FakeSalaryReport; });
        drive::Type(w->kvTDept[0], "销售部");
        drive::Focus(w->kvtEmpType[0]);
        // One box is filled by name and the other by code. Both show names afterwards, while the
        // report is handed the codes 02 and 1.
        QCOMPARE(w->kvTDept[0]->Text(), QStringLiteral("销售部"));
        drive::Type(w->kvtEmpType[0], "1");
        drive::Focus(w->kvTDept[0]);
        QCOMPARE(w->kvtEmpType[0]->Text(), QStringLiteral("管理人员"));
        w->RunReport(1);
        w->ChkDept1->setChecked(true);
        w->RunReport(1);
        // The second run has the same report name and goes to the window already open, so there
        // are two calls but one window. The ticked box changes only the ninth field, from F to T.
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmASalaryReport")).size(), 1);
        QCOMPARE(FakeSalaryReport::calls.value(0), QStringLiteral("HR|工资条|0|2024|3|02|1|T|F|"));
        QCOMPARE(FakeSalaryReport::calls.value(1), QStringLiteral("HR|工资条|0|2024|3|02|1|T|T|"));
        // A box emptied by hand hands over no code.
        drive::Focus(w->kvTDept[0]);
        w->kvTDept[0]->SetText(QString());
        drive::Focus(w->kvtEmpType[0]);
        w->RunReport(1);
        // The department is empty between its bars while the type keeps its 1, so clearing one box
        // must not leave its old code behind nor touch the other.
        QCOMPARE(FakeSalaryReport::calls.value(2), QStringLiteral("HR|工资条|0|2024|3||1|T|T|"));
        w->RunReport(2);
        w->RunReport(3);
        // One window each for 工资条, 工资发放表 and 工资汇总表. The type still chosen for the first report is
        // not passed on to the other two.
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("frmASalaryReport")).size(), 3);
        QCOMPARE(FakeSalaryReport::calls.value(3), QStringLiteral("HR|工资发放表|1|2024|3|||T|F|"));
        // The last field says what the summary is grouped by, 部门 here; for report 4 the option
        // chosen turns it into 员工.
        QCOMPARE(FakeSalaryReport::calls.value(4), QStringLiteral("HR|工资汇总表|2|2024|3|||T|T|部门"));
        w->OptCountEmpType->setChecked(true);
        w->RunReport(4);
        QCOMPARE(FakeSalaryReport::calls.value(5), QStringLiteral("HR|工资统计表|3|2024|3|||T|T|员工"));
        // The blank row hides the pages and runs nothing.
        w->vsFGReport->Select(5, 0);
        QVERIFY(!w->vsITTerm->isVisible());
        w->RunReport(5);
        // Three runs of report 1 and one each of reports 2, 3 and 4. The run before the maker was
        // registered and the one on the blank row add nothing.
        QCOMPARE(FakeSalaryReport::calls.size(), 6);
        QVERIFY(ui.Verify());
    }
};

QTEST_MAIN(TestSalaryPostingWindows)
#include "test_salary_posting_windows.moc"
