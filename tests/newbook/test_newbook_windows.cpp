// The wizard and the opening-balance windows driven as a user would: a book
// made from the start, opening balances entered, checked and saved, the book
// started and a voucher posted on them; the step checks; earlier periods.
#include "accounting/ledgers/ledger_rows.h"
#include "accounting/newbook/balance_windows.h"
#include "accounting/newbook/book_creation.h"
#include "accounting/newbook/new_book_wizard.h"
#include "accounting/newbook/new_book_windows.h"
#include "accounting/vouchers/post_vouchers.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "shell/shell_data.h"
#include "support/book_setup_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QPointer>
#include <QtTest>

namespace {

void PutTemplate(TestBook& tb) {
    QFile::copy(TestBook::ShippedFolder() + QStringLiteral("/Data.dat"), tb.Folder() + QStringLiteral("/Data.dat"));
    QFile::setPermissions(tb.Folder() + QStringLiteral("/Data.dat"), QFile::ReadOwner | QFile::WriteOwner);
}

void Click(kvButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Walks the wizard to its last page with a company and a start.
frmMNew* WizardOnLastPage(const QString& company, const QString& year, const QString& month) {
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    Click(w->kvbNext);
    w->txtCompanyName->setText(company);
    for (int i = 1; i <= 3; ++i) Click(w->kvbNext);
    w->txty->setText(year);
    w->txtm->setText(month);
    for (int i = 4; i <= 6; ++i) Click(w->kvbNext);
    return w;
}

// Types an amount into a cell as a user would.
void Enter(FlexGrid* g, int row, int col, const QString& text) {
    g->SetRow(row);
    g->SetCol(col);
    if (!g->IsEditing()) g->EditCell();
    QVERIFY(g->IsEditing());
    g->SetEditText(text);
    QVERIFY(g->FinishEditing());
}

int GridRow(FlexGrid* g, const QString& code) {
    for (int r = 2; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 0) == code) return r;
    return -1;
}

} // namespace

class TestNewBookWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterNewBookWindows(); }
    void wizardMakesABookThatIsEnteredStartedAndPosted();
    void stepChecksRefuseWithTheirMessages();
    void levelRuleAndPeriodGrid();
    void failedCreationKeepsTheWizardAndThePreviousBook();
    void earlierPeriodWindowSavesBeforeTheStartOnly();
};

void TestNewBookWindows::wizardMakesABookThatIsEnteredStartedAndPosted() {
    TestBook tb;
    PutTemplate(tb);
    UiScript ui;
    QPointer<frmMNew> w = WizardOnLastPage(QStringLiteral("华东贸易"), QStringLiteral("2008"), QStringLiteral("4"));
    QCOMPARE(w->CurrentStep, 7);
    QCOMPARE(w->kvbNext->Caption(), QStringLiteral("创建账套"));
    w->TxtBookName->setText(QStringLiteral("华东"));
    Click(w->kvbNext);
    QCOMPARE(gBookPath, QDir(tb.Folder()).filePath(QStringLiteral("华东.kv")));
    QCOMPARE(gUserName, QStringLiteral("system"));
    QCOMPARE(int(gCurPeriod), 4);
    QVERIFY(!GetStartFlag());
    QCOMPARE(BookSetupProblems(*gConn, *gSysConn), QStringList());

    // Opening balances: cash on the debit side, capital on the credit side.
    gMenuKey = QStringLiteral("aInit");
    auto* f = qobject_cast<frmAccInitialize*>(WindowRegistry::GetByName(QStringLiteral("frmAccInitialize")));
    drive::Show(f);
    QCOMPARE(
        drive::ToolbarWords(f),
        QStringList({QStringLiteral("退出"), QStringLiteral("保存"), QStringLiteral("打印"), QStringLiteral("清除"),
                     QStringLiteral("修改"), QStringLiteral("检验"), QStringLiteral("帮助")}));
    FlexGrid* g = f->vsF1;
    const int cash = GridRow(g, QStringLiteral("1001"));
    const QString capitalCode =
        gConn->Scalar(QStringLiteral("Select AccID From aMyAccList Where DC=0 And AccType='权益' Order By AccID"))
            .toString();
    const int capital = GridRow(g, capitalCode);
    QVERIFY(cash >= 2 && capital >= 2);
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    Enter(g, cash, 3, QStringLiteral("5,000.00"));
    Enter(g, cash, 4, QStringLiteral("2000"));
    Enter(g, cash, 5, QStringLiteral("1500"));
    QCOMPARE(g->ValueMatrix(cash, 6), 5500.0);
    Enter(g, capital, 3, QStringLiteral("5000"));
    Enter(g, capital, 4, QStringLiteral("1500"));
    Enter(g, capital, 5, QStringLiteral("2000"));
    QCOMPARE(g->ValueMatrix(capital, 6), 5500.0);
    ui.ExpectMessage(QStringLiteral("当前信息:    \r\n期初余额   借方:    5,500.00  贷方:5,500.00\r\n"
                                    "年初余额   借方:    5,000.00  贷方:5,000.00\r\n"
                                    "初始设置的借贷金额已经平衡,可以启用"));
    drive::Press(f, QStringLiteral("检验"));
    drive::Press(f, QStringLiteral("保存"));
    QVERIFY(!f->EditMode);
    QCOMPARE(gConn->Scalar(QStringLiteral("Select MonthBeginBal From aMyAccList Where AccID='1001'")).toDouble(),
             5500.0);
    f->close();
    delete f;

    // The start, then an April voucher posted.
    QVERIFY(CheckPeriodData(*gConn, 4));
    const StartSums sums = ReadStartSums(*gConn, gAccStruct, gCurYear, 4);
    QVERIFY(sums.Balanced());
    WriteBookStart(*gConn, gCurYear, 4);
    QCOMPARE(gConn->Scalar(QStringLiteral("Select AccName From aMyAccIni Where AccID='1001'")).toString(),
             gConn->Scalar(QStringLiteral("Select AccName From aMyAccList Where AccID='1001'")).toString());
    const QString bank = QStringLiteral("1002");
    for (const auto& line :
         {std::tuple<QString, QString, double, double>{QStringLiteral("1"), QStringLiteral("1001"), 300, 0},
          {QStringLiteral("2"), bank, 0, 300}})
        gConn->Execute(QStringLiteral("Insert Into aVoucher (\"Year\", Period, VoucherType, TransID, Line, StampDate, "
                                      "Description, AccID, Debit, Credit, ISCheck, ISPost) "
                                      "Values (2008, 4, '收', '1', ?, '2008-04-10', '提现', ?, ?, ?, 1, 1)"),
                       {std::get<0>(line), std::get<1>(line), std::get<2>(line), std::get<3>(line)});
    QVERIFY(PostVouchers(*gConn));
    QCOMPARE(gConn->Scalar(QStringLiteral("Select YDebit From aMyAccList Where AccID='1001' And Period=4")).toDouble(),
             2300.0);
    const LedgerRows trial = BuildTrialBalance(*gConn, CurrentYearTables(gCurYear), QStringLiteral("4"), false, 4);
    QVERIFY(IsTrialBalanced(trial));

    // Started: the window only shows the figures the book started with.
    auto* seen = qobject_cast<frmAccInitialize*>(WindowRegistry::GetByName(QStringLiteral("frmAccInitialize")));
    QCOMPARE(drive::ToolbarWords(seen),
             QStringList({QStringLiteral("退出"), QStringLiteral("打印"), QStringLiteral("帮助")}));
    const int r = GridRow(seen->vsF1, QStringLiteral("1001"));
    QVERIFY(!seen->vsF1->TextMatrix(r, 1).isEmpty());
    QCOMPARE(seen->vsF1->TextMatrix(r, 2), QStringLiteral("借"));
    QCOMPARE(seen->vsF1->ValueMatrix(r, 6), 5500.0);
    QCOMPARE(seen->vsF1->ValueMatrix(r, 4), 2000.0);
    delete seen;
    QVERIFY(ui.Verify());
    gConn->Close();
}

void TestNewBookWindows::stepChecksRefuseWithTheirMessages() {
    TestBook tb;
    PutTemplate(tb);
    QFile::copy(tb.Path(), tb.Folder() + QStringLiteral("/Exist.kv"));
    UiScript ui;
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    Click(w->kvbNext);
    QVERIFY(w->kvbPrior->Enable());
    w->txtCompanyName->setText(QStringLiteral("   "));
    ui.ExpectMessage(QStringLiteral("单位名称不能为空。"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 1);
    w->txtCompanyName->setText(QStringLiteral("公司"));
    Click(w->kvbNext);
    // Items: a missing level digit, then the 20-digit total.
    w->txtItemSequence[1]->setText(QString());
    ui.ExpectMessage(QStringLiteral("第   2  级的货品分类代码长度没有输入"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 2);
    w->txtItemLevel->setText(QStringLiteral("3"));
    for (int i = 0; i < 3; ++i) w->txtItemSequence[i]->setText(i < 2 ? QStringLiteral("9") : QStringLiteral("3"));
    ui.ExpectMessage(QStringLiteral("各级货品分类长度之和已经超出货品分类代码的总长度  20  ,请查证后再次输入"));
    Click(w->kvbNext);
    w->txtItemSequence[2]->setText(QStringLiteral("2"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 3);
    w->txtAccJb->setText(QStringLiteral("9"));
    for (int i = 1; i <= 9; ++i) w->Text6[i]->setText(QStringLiteral("6"));
    ui.ExpectMessage(QStringLiteral("科目各级的长度之和已经超出科目代码的总长度  50  ,请查证后再次输入"));
    Click(w->kvbNext);
    w->txtAccJb->setText(QStringLiteral("3"));
    Click(w->kvbNext);
    Click(w->kvbNext);
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 6);
    w->txtDeptLevel->setText(QStringLiteral("3"));
    const QStringList d{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("4")};
    for (int i = 0; i < 3; ++i) w->txtDeptSequence[i]->setText(d[i]);
    ui.ExpectMessage(QStringLiteral("各级部门长度之和已经超出部门代码的总长度  10  ,请查证后再次输入"));
    Click(w->kvbNext);
    w->txtDeptSequence[0]->setText(QStringLiteral("2"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 7);
    Click(w->kvbPrior);
    QCOMPARE(w->kvbNext->Caption(), QStringLiteral("下一步"));
    Click(w->kvbNext);
    // Last page: the name as a file name, in any case, and the password.
    w->TxtBookName->setText(QStringLiteral("../x"));
    ui.ExpectMessage(QStringLiteral("账套名称不能包含\\/:*?<>|等符号。"));
    Click(w->kvbNext);
    w->TxtBookName->setText(QStringLiteral("exist"));
    ui.ExpectMessage(QStringLiteral("账套名称已经存在，请更换账套名称。"));
    Click(w->kvbNext);
    w->TxtBookName->setText(QStringLiteral("新"));
    w->txtPassword->setText(QStringLiteral("Abc"));
    w->txtConfirm->setText(QStringLiteral("abc"));
    ui.ExpectMessage(QStringLiteral("口令有误。"));
    Click(w->kvbNext);
    QCOMPARE(w->CurrentStep, 7);
    QVERIFY(!QFile::exists(tb.Folder() + QStringLiteral("/新.kv")));
    QCOMPARE(gBookPath, tb.Path());
    QVERIFY(ui.Verify());
    delete w;
}

void TestNewBookWindows::levelRuleAndPeriodGrid() {
    TestBook tb;
    UiScript ui;
    auto* w = qobject_cast<frmMNew*>(WindowRegistry::GetByName(QStringLiteral("frmMNew")));
    drive::Show(w);
    // Defaults.
    QCOMPARE(w->txtNumberPrecison->text(), QStringLiteral("0"));
    QCOMPARE(w->txtPricePrecision->text(), QStringLiteral("2"));
    QCOMPARE(w->kvtcalling->Text(), QStringLiteral("商品流通"));
    QCOMPARE(w->kvtTaxType->Text(), QStringLiteral("一般纳税人"));
    QCOMPARE(w->txtUserName->text(), QStringLiteral("system"));
    QVERIFY(w->optOption2->isChecked() && w->chkIsCombine->isChecked());
    QCOMPARE(w->Inputs().accStruct, QStringLiteral("422"));
    QCOMPARE(w->Inputs().itemRule, QStringLiteral("22"));
    QCOMPARE(w->Inputs().deptRule, QStringLiteral("2"));
    // An emptied level box shows 1 at once; raised again, hidden texts come back.
    w->txtAccJb->setText(QString());
    QCOMPARE(w->txtAccJb->text(), QStringLiteral("1"));
    QVERIFY(w->Text6[2]->isHidden());
    w->fsAccount->setValue(4);
    QCOMPARE(w->txtAccJb->text(), QStringLiteral("4"));
    QVERIFY(!w->Text6[4]->isHidden());
    QCOMPARE(w->Text6[2]->text(), QStringLiteral("2"));
    w->txtItemLevel->setText(QStringLiteral("7"));
    QCOMPARE(w->txtItemLevel->text(), QStringLiteral("5"));
    w->fsPricePrecision->setValue(0);
    QCOMPARE(w->txtPricePrecision->text(), QStringLiteral("0"));
    // The start year and month checks and February.
    w->txty->setText(QStringLiteral("2008"));
    w->CheckStartYear(true);
    QCOMPARE(w->vsF1->TextMatrix(2, 2), QStringLiteral("2月29日"));
    w->txty->setText(QStringLiteral("1"));
    ui.ExpectMessage(QStringLiteral("启用年度不合法"));
    w->CheckStartYear(true);
    QCOMPARE(w->txty->text(), QString::number(QDate::currentDate().year()));
    w->txtm->setText(QStringLiteral("13"));
    w->CheckStartMonth();
    QCOMPARE(w->txtm->text(), QStringLiteral("12"));
    w->txtm->setText(QString());
    w->CheckStartMonth();
    QCOMPARE(w->txtm->text(), QStringLiteral("1"));
    // Industry by part of its name; an unknown taxpayer kind is emptied.
    w->kvtcalling->SetText(QStringLiteral("工业"));
    w->IndustryCheck();
    QCOMPARE(w->kvtcalling->Text(), QStringLiteral("工业企业"));
    QCOMPARE(w->Inputs().callingCode, QStringLiteral("2"));
    w->kvtTaxType->SetText(QStringLiteral("无此性质"));
    w->TaxTypeCheck();
    QCOMPARE(w->kvtTaxType->Text(), QString());
    w->kvtLogoPath->SetText(QStringLiteral("/x/logo.ICO"));
    w->LogoCheck();
    QCOMPARE(w->kvtLogoPath->Text(), QStringLiteral("/x/logo.ICO"));
    w->kvtLogoPath->SetText(QStringLiteral("/x/logo.png"));
    w->LogoCheck();
    QCOMPARE(w->kvtLogoPath->Text(), QString());
    QVERIFY(ui.Verify());
    delete w;
}

void TestNewBookWindows::failedCreationKeepsTheWizardAndThePreviousBook() {
    TestBook tb;
    PutTemplate(tb);
    {
        Connection t;
        t.Open(tb.Folder() + QStringLiteral("/Data.dat"));
        t.Execute(
            QStringLiteral("Create Trigger refuse_rule Before Update On gSystem When NEW.SysID='ItemCategoryRule' "
                           "Begin Select RAISE(ABORT, 'refused'); End"));
    }
    tb.LoginAs(QStringLiteral("张三"), QStringLiteral("会计组"));
    UiScript ui;
    QPointer<frmMNew> w = WizardOnLastPage(QStringLiteral("公司"), QStringLiteral("2008"), QStringLiteral("4"));
    w->TxtBookName->setText(QStringLiteral("坏"));
    ui.ExpectMessage(QStringLiteral("错误号: %1  错误描述: refused").arg(DbError::kFail));
    Click(w->kvbNext);
    QVERIFY(w);
    QCOMPARE(w->CurrentStep, 7);
    QCOMPARE(w->lblProgress->text(), QString());
    QVERIFY(!BookFileExists(tb.Folder(), QStringLiteral("坏")));
    QCOMPARE(gBookPath, tb.Path());
    QCOMPARE(gUserName, QStringLiteral("张三"));
    QVERIFY(gConn->IsOpen());
    QVERIFY(ui.Verify());
    delete w.data();
}

void TestNewBookWindows::earlierPeriodWindowSavesBeforeTheStartOnly() {
    TestBook tb;
    PutTemplate(tb);
    NewBookInput in;
    in.company = QStringLiteral("公司");
    in.callingName = QStringLiteral("商品流通");
    in.callingCode = QStringLiteral("1");
    in.taxType = QStringLiteral("一般纳税人");
    in.startMonth = 5;
    in.bookName = QStringLiteral("五月");
    LoginNewBook(CreateBookFile(*gSysConn, tb.Folder(), in), in.adminName);
    UiScript ui;
    gMenuKey = QStringLiteral("aInit");
    auto* f = qobject_cast<frmAccIniBalEdit*>(WindowRegistry::GetByName(QStringLiteral("frmAccIniBalEdit")));
    drive::Show(f);
    FlexGrid* g = f->vsF1;
    QCOMPARE(f->kvTPeriod->Text(), QStringLiteral("1"));
    QVERIFY(g->ColHidden(4));
    const int cash = GridRow(g, QStringLiteral("1001"));
    int capital = -1;
    for (int r = 2; r < g->Rows() && capital < 0; ++r)
        if (g->TextMatrix(r, 2) == QStringLiteral("贷") && g->TextMatrix(r, 0).size() == 4) capital = r;
    QVERIFY(cash >= 2 && capital >= 2);
    const QString cashCode = g->TextMatrix(cash, 0), capitalCode = g->TextMatrix(capital, 0);
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    Enter(g, cash, 3, QStringLiteral("800"));
    Enter(g, capital, 3, QStringLiteral("800"));
    drive::Press(f, QStringLiteral("保存"));
    QCOMPARE(f->kvTPeriod->Text(), QString()); // a save empties the window
    // Periods 2 to 4 without movement, each opening on the one before.
    for (int p = 2; p <= 4; ++p) {
        f->kvTPeriod->SetText(QString::number(p));
        f->LoadPeriodGrid();
        QCOMPARE(g->ValueMatrix(cash, 3), 800.0);
        ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
        drive::Press(f, QStringLiteral("修改"));
        drive::Press(f, QStringLiteral("保存"));
    }
    // The start period and later are refused.
    f->kvTPeriod->SetText(QStringLiteral("5"));
    f->LoadPeriodGrid();
    ui.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(f, QStringLiteral("修改"));
    ui.ExpectMessage(QStringLiteral("错误号: %1  错误描述: 只能处理启用期间以前的会计期间。").arg(DbError::kFail));
    drive::Press(f, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    f->EditMode = false;
    delete f;
    // The start period opens on period 4's closing: the start's check passes.
    BalanceRows open = LoadOpeningRows(*gConn, 2008, 5, false);
    for (int i = 0; i < open.size(); ++i)
        if (open[i].code == cashCode || open[i].code == capitalCode) {
            open[i].col(3) = 800;
            RecalcParentTotals(open, i, 4);
        }
    SaveOpeningBalances(*gConn, open, 2008, 5, false, QString(), QString());
    QVERIFY(CheckPeriodData(*gConn, 5));
    QCOMPARE(gConn->Scalar(QStringLiteral("Select MonthBeginBal From aMyAccList Where AccID='1001' And Period=4"))
                 .toDouble(),
             800.0);
    // Without periods 1 and 2 the start refuses.
    DeletePeriodBalances(*gConn, 2008, 1, 5);
    DeletePeriodBalances(*gConn, 2008, 2, 5);
    ui.ExpectMessage(QStringLiteral("会计期间第1期间的数据不完整。"));
    QVERIFY(!CheckPeriodData(*gConn, 5));
    QVERIFY(ui.Verify());
    gConn->Close();
}

QTEST_MAIN(TestNewBookWindows)
#include "test_newbook_windows.moc"
