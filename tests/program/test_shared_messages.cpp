// The two texts many windows share come out alike wherever they are shown:
// the locked notice (the data is locked; a line break; how to unlock it) when
// a key is typed into a shown record, and the delete question (the data
// cannot be brought back; an empty line; are you sure) when 删除 is pressed.
// Each window keeps its own title; answering Cancel deletes nothing.
#include "accounting/accounts/windows/frm_acc_edit.h"
#include "accounting/expenses/expense_setup.h"
#include "common/kit/edit_state.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_card.h"
#include "masters/item_card.h"
#include "masters/warehouses.h"
#include "payroll/dept_card.h"
#include "payroll/employee_card.h"
#include "reports/custom/custom_report_list.h"
#include "reports/custom/custom_report_records.h"
#include "sales/prices/price_plan.h"
#include "platform/grid/flexgrid.h"
#include "shell/program_windows/program_windows.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLineEdit>
#include <QTest>
#include <functional>
#include <map>

namespace {

// One window brought to a shown record: its fixture rows, then the record
// opened as its user opens it. Returns the window and the control a key is
// typed into (none where the window has no locked state); count tells how
// many records of its kind the book holds.
struct Shown {
    // Set by each case's show; the test stops at once if it is null.
    QWidget* window = nullptr;
    // Null only for the custom report list, which for that reason gets no locked row in the data
    // function.
    QWidget* typedInto = nullptr;
};
// What one window needs for both of its tests. show and count are kept as functions rather than
// results, so they run against the book of the row being tested and not when the table is built.
struct WindowCase {
    QString title; // of the delete question
    std::function<Shown(TestBook&)> show;
    // Called twice in a row, before and after the key or the press, so it must only read. A count
    // narrowed to one code, as for the employee card, watches just the record that show added.
    std::function<int(TestBook&)> count;
};

// Opens a record from a list grid as a double click does: the row whose first column holds the
// code is made current, then the grid's signal is emitted directly, with no mouse event.
void DoubleClickRow(FlexGrid* grid, const QString& code) {
    const int row = grid->FindRow(code, -1, 0);
    // Row 0 is refused along with a failed search. On failure the helper returns here, so no
    // double click is sent, and the code looked for is the failure text.
    QVERIFY2(row > 0, qPrintable(code));
    grid->Select(row, 0);
    emit grid->DblClick();
}

// The table both the data function and the test read. It is built on the first call and lives to
// the end of the program, so references into it stay good. Its keys travel as the "window" column
// and must match on lookup.
const std::map<QString, WindowCase>& Cases() {
    static const std::map<QString, WindowCase> cases = {
        {QStringLiteral("item card"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              book.Exec(
                  QStringLiteral("INSERT INTO iItem (ItemID, ItemName, Unit, active) VALUES ('A1','橙汁','瓶',1)"));
              auto* w = drive::OpenByMenu<frmIinvitem>(QStringLiteral("iItems"));
              // Setting the text alone does not bring up the record here; DataRead is called after
              // it, with the code already in the box.
              w->kvtitemid->SetText(QStringLiteral("A1"));
              w->DataRead();
              return Shown{w, w->txtna1};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("iItem")); }}},
        {QStringLiteral("warehouses"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              // Emptied first so that '01' cannot clash with a warehouse already there, and the
              // count starts at exactly 1.
              book.Exec(QStringLiteral("DELETE FROM iWareHouse"));
              book.Exec(QStringLiteral("INSERT INTO iWareHouse (WareHouseID, WHName, WHUseFlag, MainWH) VALUES "
                                       "('01', '一号库', 1, 1)"));
              auto* w = drive::OpenByMenu<frmIWareHouse>(QStringLiteral("iWarehouse"));
              DoubleClickRow(w->vsFWare, QStringLiteral("01"));
              return Shown{w, w->txtMemo};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("iWareHouse")); }}},
        {QStringLiteral("customer card"),
         {QStringLiteral("删除"),
          [](TestBook& book) {
              book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName) VALUES ('C001','甲')"));
              auto* w = drive::OpenByMenu<frmSCustomer>(QStringLiteral("sCustomer"));
              w->DataRead(QStringLiteral("C001"));
              return Shown{w, w->txtCustName};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("sCustomers")); }}},
        {QStringLiteral("department card"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              book.Exec(QStringLiteral("INSERT INTO gDept (DeptID,DeptName,LowestDept,DeptLevel) VALUES "
                                       "('01','销售部',1,1)"));
              auto* w = drive::OpenByMenu<frmHDept>(QStringLiteral("hDept"));
              w->pubShwoDept(QStringLiteral("01"));
              return Shown{w, w->txtDeptName};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("gDept")); }}},
        {QStringLiteral("employee card"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              book.Exec(QStringLiteral("INSERT INTO gEmployee (EmpID,EmpName,UniformID,EmpTypeID,EmpTypeName) VALUES "
                                       "('E01','张三','1',1,'管理人员')"));
              auto* w = drive::OpenByMenu<frmGEmp>(QStringLiteral("hEmpCard"));
              w->DataLoad(QStringLiteral("E01"));
              return Shown{w, w->txtEmpName};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("gEmployee"), QStringLiteral("EmpID='E01'")); }}},
        {QStringLiteral("expense set-up"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              book.Exec(QStringLiteral("INSERT INTO aExpenseCat (CatID,Category,catin,catAcc,catBase) "
                                       "VALUES ('01','办公费','','5502',1)"));
              auto* w = drive::OpenByMenu<frmAExpenseSetup>(QStringLiteral("aExpenseSetup"));
              DoubleClickRow(w->vsF1, QStringLiteral("01"));
              return Shown{w, w->txtName};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("aExpenseCat")); }}},
        {QStringLiteral("price plan"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              // A plan is a head row and its price lines joined by SaleReportID. The count below
              // is of the lines, so it would show a delete that took them.
              book.Exec(QStringLiteral("INSERT INTO sPrice (SaleReportID,ReportDate) VALUES ('FA1','2024年03月01日')"));
              book.Exec(QStringLiteral("INSERT INTO sPriceDetail (SaleReportID,ItemID,Retail,WholeSale,Agent,Lowest) "
                                       "VALUES ('FA1','A001',120,110,100,90)"));
              auto* w = drive::OpenByMenu<frmSPricePlan>(QStringLiteral("sPricePlan"));
              w->kvTSaleReportID->SetText(QStringLiteral("FA1"));
              w->OpenPlan();
              return Shown{w, w->kvTReportDate};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("sPriceDetail")); }}},
        {QStringLiteral("account editor"),
         {QStringLiteral("提示"),
          [](TestBook& book) {
              book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,AccLevel,LastLevel,\"Year\",Period) "
                                       "VALUES ('1009','其他货币资金',1,1,2024,3)"));
              // No menu key is used for this window: it is taken from the registry and shown by
              // hand before the account is read into it.
              auto* w = WindowRegistry::Get<frmAccEdit>();
              drive::Show(w);
              w->ReadData(QStringLiteral("1009"));
              return Shown{w, w->txtAccName};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID='1009'")); }}},
        {QStringLiteral("custom report list"),
         {QStringLiteral("提示"),
          [](TestBook&) {
              // Made by the program's own function over the global connection, where the other
              // cases insert their rows through the book.
              CustomReportCreate(*gConn, QStringLiteral("货币资金表"), QString());
              auto* w = drive::OpenByMenu<frmACustomReport>(QStringLiteral("aCustomReport"));
              // The report is only selected in the list, not opened; 删除 is pressed with that row
              // current.
              w->vsF->Select(w->vsF->FindRow(QStringLiteral("货币资金表"), -1, 0), 0);
              return Shown{w, nullptr};
          },
          [](TestBook& book) { return book.Count(QStringLiteral("ACustomReport")); }}},
    };
    return cases;
}

} // namespace

class TestSharedMessages : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first row, so the window classes are registered before a case asks for
    // one.
    void initTestCase() { RegisterProgramWindows(); }
    // Runs after every row, even one that stopped at a failed check before its own close, so the
    // next row does not start with a window left showing the last record.
    void cleanup() { WindowRegistry::CloseAll(); }

    void textsStandAsOneText() {
        // Compared with the text written out, because the other test takes its expected text from
        // msg:: itself and would pass whatever that said. The blanks around the line break count
        // too.
        QCOMPARE(msg::Locked(),
                 QStringLiteral("您的数据已经锁定，如果要修改或录入，请 \n 按该界面上方的\"修改\"或\"新增\"图标。"));
        QCOMPARE(msg::ConfirmDelete(), QStringLiteral("一旦删除，数据将无法恢复，\n\n确定要删除吗?"));
    }

    // Nine windows give 17 rows: nine for the delete question and eight for the locked notice.
    void lockedNoticeAndDeleteQuestion_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("deleting");
        for (const auto& c : Cases()) {
            if (c.first != QStringLiteral("custom report list"))
                QTest::newRow(qPrintable(c.first + QStringLiteral(": locked"))) << c.first << false;
            QTest::newRow(qPrintable(c.first + QStringLiteral(": delete"))) << c.first << true;
        }
    }

    void lockedNoticeAndDeleteQuestion() {
        QFETCH(QString, window);
        QFETCH(bool, deleting);
        const WindowCase& c = Cases().at(window);
        PostingBook book;
        UiScript ui;
        const Shown shown = c.show(book);
        // A delete row needs only the window; a locked row also needs a control to type into.
        QVERIFY(shown.window && (deleting || shown.typedInto));
        // Counted after show, which adds the records. For warehouses it is 1 here and must still
        // be 1 after Cancel.
        const int before = c.count(book);
        if (deleting) {
            // The answer is set before the press, so that it is ready when the question comes up.
            ui.ExpectMessage(msg::ConfirmDelete(), ui::vbCancel);
            drive::Press(shown.window, QStringLiteral("删除"));
        } else {
            ui.ExpectMessage(msg::Locked());
            drive::Type(shown.typedInto, QStringLiteral("x"));
        }
        // Checked before the last request is read below, as constLast needs a list that is not
        // empty.
        QVERIFY(ui.Verify());
        const ui::MessageRequest& asked = ui.MessageRequests().constLast();
        QCOMPARE(asked.text, deleting ? msg::ConfirmDelete() : msg::Locked());
        // The locked notice has one title everywhere. The delete question takes the case's own: 删除
        // for the customer card, 提示 for the others.
        QCOMPARE(asked.title, deleting ? c.title : QStringLiteral("提示"));
        QCOMPARE(c.count(book), before);
        // Closed while the row's book still exists; cleanup runs only after the locals here are
        // gone.
        shown.window->close();
    }
};

QTEST_MAIN(TestSharedMessages)
#include "test_shared_messages.moc"
