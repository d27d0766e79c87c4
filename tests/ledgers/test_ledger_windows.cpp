// The ledger windows driven as a user drives them, on a book whose 2005 is
// closed into its archives and whose 2006 is posted up to May: the choices,
// the query, the drill-downs to the detail ledger and to the vouchers, the
// print hand-over and the work log.
#include "accounting/ledgers/frm_a_book_bal.h"
#include "accounting/ledgers/frm_a_book_gl.h"
#include "accounting/ledgers/frm_a_book_sgl.h"
#include "accounting/ledgers/frm_a_journal.h"
#include "accounting/ledgers/frm_a_trial_bal.h"
#include "accounting/ledgers/ledger_windows.h"
#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/frm_a_voucher_ago.h"
#include "accounting/vouchers/post_vouchers.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "ledgers/ledger_book.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_job.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// Runs the ledger windows against one LedgerBook that all but the last test share. Open stores the
// menu key in gMenuKey before it asks WindowRegistry for the class named by T's meta-object, so
// the key is in place by the time the window comes up, and it returns null if the registry gives
// no such window. A test then types into boxes, presses buttons by caption and reads the grids
// back as text. Expected messages and modals are announced to a UiScript before the action that
// raises them. Windows are closed after each test, but what a test writes to the book stays.
template <class T>
T* Open(const QString& menuKey) {
    gMenuKey = menuKey;
    auto* w = qobject_cast<T*>(WindowRegistry::GetByName(QString::fromLatin1(T::staticMetaObject.className())));
    if (w) drive::Show(w);
    return w;
}

// Types into a box and leaves it, as a user tabs on.
void TypeAndLeave(QWidget* window, QWidget* box, const QString& text, QWidget* next) {
    // The text goes in first and the focus moves afterwards, so next must be a different widget
    // from box. Tests that want a value left unjudged call drive::Type alone.
    drive::Type(box, text);
    drive::Focus(next);
    Q_UNUSED(window);
}

// Empty cells are left out, so a position in the result is not a row number. The default start of
// 1 passes over one heading row; a grid with two needs 2.
QStringList Column(FlexGrid* g, int col, int from = 1) {
    QStringList out;
    for (int r = from; r < g->Rows(); ++r)
        if (!g->TextMatrix(r, col).isEmpty()) out << g->TextMatrix(r, col);
    return out;
}

// The match is exact, starts at row 0 with the headings and stops at the first hit. The result is
// -1 when no row has the text, which the tests also use to prove that a row is gone.
int FindRow(FlexGrid* g, int col, const QString& text) {
    for (int r = 0; r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text) return r;
    return -1;
}

// What the print engine was handed, read in the preview's modal action.
struct Printed {
    QString key;
    int mode = 0;
    // Groups of four numbers, each group ended by a bar; empty for a report that hands over no
    // spans.
    QString spans;
    QString texts;
    QVector<QStringList> cells; // the printed cells, column by column
};

// The handler is registered before the button is pressed, because the preview runs inside that
// press. It copies the print globals while the preview is up, and p is captured by reference, so
// it is filled by the time Press returns. With no preview, p would keep its defaults, an empty key
// and mode 0.
Printed PrintFrom(QWidget* window) {
    Printed p;
    UiScript ui;
    ui.ExpectModal(QStringLiteral("frmGPreview"), [&](QWidget*) {
        p.key = gPrintReportID;
        p.mode = gPrintMode;
        p.spans = gPrintHeadSpans;
        p.texts = gPrintTexts.join(u'#');
        // gPrintCells is ordered by column, so cells[8] holds the whole ninth column and not a
        // row.
        for (const auto& column : gPrintCells) {
            QStringList texts;
            for (const QVariant& v : column) texts << v.toString();
            p.cells << texts;
        }
        return 0;
    });
    drive::Press(window, QStringLiteral("打印"));
    ui.Verify();
    return p;
}

// Vouchers lose their edit permit before CloseAll, as a test may leave one with unsaved lines.
// Windows released through deleteLater go only when their DeferredDelete event is delivered, and
// no event loop is running here, so the events are sent by hand. Pointers to windows taken earlier
// are dead after this call.
void CloseAllWindows() {
    for (QWidget* w : WindowRegistry::Loaded())
        if (auto* v = qobject_cast<frmAVoucher*>(w)) v->blnEditPermit = false;
    WindowRegistry::CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and the last test relies on
// that. A new test on the shared book belongs before trialBalanceWithTrialProfit.
class TestLedgerWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<LedgerBook> book;

private slots:
    // The windows must be registered before Open can get them by name. If the book is not ready,
    // the failed check here keeps Qt Test from running the tests at all.
    void initTestCase() {
        RegisterLedgerWindows();
        RegisterVoucherWindows();
        book = std::make_unique<LedgerBook>();
        QVERIFY(book->Ready());
    }
    // Runs after a failed test too: a failing QVERIFY or QCOMPARE returns at once from the test
    // function, so closing windows at the end of each test would not be enough.
    void cleanup() { CloseAllWindows(); }
    void cleanupTestCase() { book.reset(); }

    void balanceTableOpensOnTheCurrentPeriod() {
        auto* w = Open<frmABookBal>(QStringLiteral("aBalance"));
        QVERIFY(w);
        QCOMPARE(w->txtYear->text(), QStringLiteral("2006"));
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("5"));
        FlexGrid* g = w->vsFGBalance;
        QCOMPARE(g->FixedRows(), 2);
        QCOMPARE(drive::Cell(g, 0, 2), QStringLiteral("本期发生额"));
        QCOMPARE(drive::Cell(g, 1, 8), QStringLiteral("当前余额"));
        const int total = FindRow(g, 0, QStringLiteral("合计"));
        // Rows 0 and 1 are headings, so a total below row 2 proves that at least one account row
        // stands above it.
        QVERIFY(total > 2);
        QCOMPARE(drive::Row(g, total).mid(2, 4), (QStringList{"100.00", "100.00", "390.00", "390.00"}));
        QCOMPARE(drive::Cell(g, FindRow(g, 0, QStringLiteral("100101")), 8), QStringLiteral("170.00"));
        // Every amount with its cents, shown and printed; no total of the
        // balances, and a 0 stays an empty cell.
        QCOMPARE(drive::ShownRow(g, total).mid(2, 7),
                 (QStringList{"100.00", "100.00", "390.00", "390.00", "", "", ""}));
        const int cash = FindRow(g, 0, QStringLiteral("100101"));
        // The current balance can be traced: 2005 closes at 100.00, the year brings 220.00 in and
        // 150.00 out, and 100.00 + 220.00 - 150.00 = 170.00. The side is a column of its own, so
        // the amount carries no sign.
        QCOMPARE(drive::ShownRow(g, cash).mid(2, 7),
                 (QStringList{"100.00", "", "220.00", "150.00", "借", "70.00", "170.00"}));
        const Printed printed = PrintFrom(w);
        // The printed columns match the grid's by index here: 8 is the current balance and 4 the
        // first of the two year amounts.
        QVERIFY(printed.cells.size() == 9);
        QVERIFY2(printed.cells[8].contains(QStringLiteral("170.00")), qPrintable(printed.cells[8].join(u'|')));
        QVERIFY2(printed.cells[4].contains(QStringLiteral("390.00")), qPrintable(printed.cells[4].join(u'|')));
        // 100101 is a sub-account of 1001, hence the second outline level.
        QCOMPARE(g->RowOutlineLevel(FindRow(g, 0, QStringLiteral("100101"))), 2);

        // Ticking the option shows nothing new until "查询".
        w->ChkNotBuy->setChecked(true);
        QVERIFY(FindRow(g, 0, QStringLiteral("1002")) > 0);
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(FindRow(g, 0, QStringLiteral("1002")), -1);

        // An unknown period is said and goes back to the last accepted one.
        {
            UiScript ui;
            ui.ExpectMessage(QStringLiteral("“13”不存在！"));
            TypeAndLeave(w, w->kvTPeriod, QStringLiteral("13"), w->txtYear);
            QVERIFY(ui.Verify());
        }
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("5"));
        // A leading zero is accepted, and the box then shows the plain number.
        TypeAndLeave(w, w->kvTPeriod, QStringLiteral("03"), w->txtYear);
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("3"));
        // Letters never reach the year box.
        drive::Type(w->txtYear, QStringLiteral("20a5"));
        // Only the letter is dropped; the digits around it stay. The box is not left, so the
        // three-digit year is never put to the test as a year.
        QCOMPARE(w->txtYear->text(), QStringLiteral("205"));
    }

    // A year with an archive switches the window to tables prefixed with that year. A year without
    // one puts the box back to 2006 and the table name back to the unprefixed one, so the two
    // cannot drift apart.
    void yearBoxChoosesTheArchiveOrFallsBack() {
        auto* w = Open<frmABookBal>(QStringLiteral("aBalance"));
        TypeAndLeave(w, w->txtYear, QStringLiteral("2005"), w->kvTPeriod);
        QCOMPARE(w->BookYear, 2005);
        QCOMPARE(w->AccTableName, QStringLiteral("2005_aMyAccList"));
        TypeAndLeave(w, w->kvTPeriod, QStringLiteral("12"), w->txtYear);
        drive::Press(w, QStringLiteral("查询"));
        // The closing balance of 2005, the same 100.00 with which the detail ledger opens 2006.
        QCOMPARE(drive::Cell(w->vsFGBalance, FindRow(w->vsFGBalance, 0, QStringLiteral("100101")), 8),
                 QStringLiteral("100.00"));
        TypeAndLeave(w, w->txtYear, QStringLiteral("2004"), w->kvTPeriod);
        QCOMPARE(w->txtYear->text(), QStringLiteral("2006"));
        QCOMPARE(w->AccTableName, QStringLiteral("aMyAccList"));
    }

    void aFailingQueryIsSaidOnceAndTheWindowStaysUsable() {
        // An archive whose period table is there but whose account rows are
        // not: the year is taken, its query fails.
        book->Exec(QStringLiteral("create table \"2003_aPeriod\" (x)"));
        auto* w = Open<frmABookBal>(QStringLiteral("aBalance"));
        TypeAndLeave(w, w->txtYear, QStringLiteral("2003"), w->kvTPeriod);
        QCOMPARE(w->BookYear, 2003);
        {
            UiScript ui;
            ui.ExpectMessage(QStringLiteral("错误号: "));
            drive::Press(w, QStringLiteral("查询"));
            QVERIFY(ui.Verify());
        }
        // After the failure just the two heading rows are left, with their captions intact, so no
        // rows of an earlier query can pass for the result of this one.
        QCOMPARE(w->vsFGBalance->Rows(), 2);
        QCOMPARE(drive::Cell(w->vsFGBalance, 0, 0), QStringLiteral("科目代码"));
        TypeAndLeave(w, w->txtYear, QStringLiteral("2006"), w->kvTPeriod);
        drive::Press(w, QStringLiteral("查询"));
        QVERIFY(FindRow(w->vsFGBalance, 0, QStringLiteral("合计")) > 2);
        // The book is shared, so the table has to go again; otherwise 2003 would still be taken as
        // an archived year in later tests.
        book->Exec(QStringLiteral("drop table \"2003_aPeriod\""));
    }

    void detailLedgerOfACashAccountAndItsVoucherOfAnArchivedYear() {
        auto* w = Open<frmABookSGL>(QStringLiteral("aGSL"));
        // No account is chosen yet, so the summary cell of the first line has to be empty.
        QCOMPARE(w->vsF1->Rows() > 0 ? drive::Cell(w->vsF1, 1, 2) : QString(), QString());
        TypeAndLeave(w, w->kvtFromPeriod, QStringLiteral("1"), w->kvtToPeriod);
        TypeAndLeave(w, w->kvtToPeriod, QStringLiteral("1"), w->kvtAccID);
        TypeAndLeave(w, w->kvtAccID, QStringLiteral("现金"), w->ChkNotPost); // a name finds its code
        QCOMPARE(w->kvtAccID->Text(), QStringLiteral("1001"));
        QCOMPARE(w->LblDC->text(), QStringLiteral("借贷方向 借"));
        drive::Press(w, QStringLiteral("查询"));
        // The balance runs down the rows as a side and an unsigned amount: 借 100.00 at the
        // opening, then a payment of 150.00 turns it to 贷 50.00, and the next row is level, shown
        // as 平 with no amount.
        QCOMPARE(drive::Row(w->vsF1, 1).mid(5, 2), (QStringList{"借", "100.00"}));
        QCOMPARE(drive::Row(w->vsF1, 2).mid(1, 6), (QStringList{"记_1", "付货款", "", "150.00", "贷", "50.00"}));
        QCOMPARE(drive::Row(w->vsF1, 3).mid(5, 2), (QStringList{"平", ""}));

        // The voucher of a line of 2005 opens in the viewer of past years.
        TypeAndLeave(w, w->txtYear, QStringLiteral("2005"), w->kvtFromPeriod);
        TypeAndLeave(w, w->kvtFromPeriod, QStringLiteral("12"), w->kvtToPeriod);
        TypeAndLeave(w, w->kvtToPeriod, QStringLiteral("12"), w->ChkNotPost);
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(drive::Cell(w->vsF1, 2, 1), QStringLiteral("记_1"));
        // Row 1 is the opening balance, so row 2 is the first row with a voucher behind it. "明细"
        // works on the selected row.
        w->vsF1->Select(2, 0);
        drive::Press(w, QStringLiteral("明细"));
        auto* ago = qobject_cast<frmAVoucherAgo*>(WindowRegistry::Find(QStringLiteral("frmAVoucherAgo")));
        QVERIFY(ago);
        QCOMPARE(ago->ViewYear(), 2005);
        QCOMPARE(ago->ViewPeriod(), 12);
        QCOMPARE(ago->kvtVoucherNo->Text(), QStringLiteral("1"));
        QVERIFY(drive::Row(ago->vsF1, 1).join(u' ').contains(QStringLiteral("100101")));
        // Opening the viewer of past years must not also bring up the voucher window of the
        // current year.
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmAVoucher")));

        // "明细" on an opening or total row does nothing.
        CloseAllWindows();
        // The earlier window was destroyed by CloseAllWindows, so w has to be fetched anew.
        w = Open<frmABookSGL>(QStringLiteral("aGSL"));
        // pubShowMe takes account code, name, side, year, first and last period, and fills the
        // grid without the boxes or "查询". The other ledgers' drill-down ends in the same filled
        // state.
        w->pubShowMe(QStringLiteral("1001"), QStringLiteral("现金"), QStringLiteral("借"), 2006, 1, 1);
        w->vsF1->Select(1, 0);
        drive::Press(w, QStringLiteral("明细"));
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmAVoucher")));
    }

    void generalLedgerRangeAndItsDetail() {
        auto* w = Open<frmABookGL>(QStringLiteral("aGL"));
        QCOMPARE(w->txtCount->text(), QStringLiteral("5"));
        TypeAndLeave(w, w->kvtFromAccID, QStringLiteral("1001"), w->kvtToAccID);
        TypeAndLeave(w, w->kvtToAccID, QStringLiteral("1002"), w->txtCount);
        drive::Press(w, QStringLiteral("查询"));
        // 100101 spreads over three rows, but its code stands only on the first. Column skips the
        // blanks, so each account appears once in the list.
        QCOMPARE(Column(w->vsFGBookGL, 0), (QStringList{"1001", "100101", "1002"}));
        QCOMPARE(w->vsFGBookGL->Rows(), 20); // filled up to 20 rows
        // Every amount with its cents, shown and printed; a 0 stays empty.
        const int cash = FindRow(w->vsFGBookGL, 0, QStringLiteral("100101"));
        // Three rows follow one another: opening 70.00, then the period's 100.00 debit giving
        // 170.00, then the year's 220.00 and 150.00. The year row has neither side nor balance.
        QCOMPARE(drive::ShownRow(w->vsFGBookGL, cash).mid(3, 5), (QStringList{"期初余额", "", "", "借", "70.00"}));
        QCOMPARE(drive::ShownRow(w->vsFGBookGL, cash + 1).mid(3, 5),
                 (QStringList{"本期合计", "100.00", "", "借", "170.00"}));
        QCOMPARE(drive::ShownRow(w->vsFGBookGL, cash + 2).mid(3, 5),
                 (QStringList{"本年累计", "220.00", "150.00", "", ""}));
        const Printed printed = PrintFrom(w);
        // value(4) yields an empty list if fewer columns were printed, so the check fails with a
        // message where an index would run out of range.
        QVERIFY2(printed.cells.value(4).contains(QStringLiteral("220.00")),
                 qPrintable(printed.cells.value(4).join(u'|')));
        // Level 9 or 0 is the deepest level; a code the chart lacks is said and removed.
        TypeAndLeave(w, w->txtCount, QStringLiteral("0"), w->kvtFromAccID);
        QCOMPARE(w->txtCount->text(), QStringLiteral("5"));
        {
            UiScript ui;
            ui.ExpectMessage(QStringLiteral("“9999”不存在！"));
            TypeAndLeave(w, w->kvtToAccID, QStringLiteral("9999"), w->txtCount);
            QVERIFY(ui.Verify());
        }
        QCOMPARE(w->kvtToAccID->Text(), QString());

        // "明细" on 1001's opening row fills the detail ledger with its side.
        w->vsFGBookGL->Select(1, 0);
        drive::Press(w, QStringLiteral("明细"));
        auto* d = qobject_cast<frmABookSGL*>(WindowRegistry::Find(QStringLiteral("frmABookSGL")));
        QVERIFY(d);
        QCOMPARE(d->kvtAccID->Text(), QStringLiteral("1001"));
        QCOMPARE(d->AccountSide(), QStringLiteral("借"));
        QCOMPARE(d->kvtFromPeriod->Text(), QStringLiteral("5"));
        QCOMPARE(drive::Cell(d->vsF1, 1, 2), QStringLiteral("期初余额"));
        QCOMPARE(drive::Cell(d->vsF1, 2, 2), QStringLiteral("销售收款"));
        // On a period row nothing happens.
        d->kvtAccID->SetText(QString());
        w->vsFGBookGL->Select(2, 0);
        drive::Press(w, QStringLiteral("明细"));
        QCOMPARE(d->kvtAccID->Text(), QString());
    }

    void journalWithCounterAccountsAndItsVoucher() {
        auto* w = Open<frmAJournal>(QStringLiteral("aJournal"));
        QVERIFY(Column(w->vsF1, 0).isEmpty()); // no query at load
        TypeAndLeave(w, w->kvtJType, QStringLiteral("100101"), w->ChkNotPost);
        // The journal's box turns a code into the account's name, the reverse of the detail
        // ledger, where a name turns into its code.
        QCOMPARE(w->kvtJType->Text(), QStringLiteral("人民币"));
        QCOMPARE(w->LblDC->text(), QStringLiteral("借贷方向 借"));
        w->ChkWhiplash->setChecked(true);
        drive::Press(w, QStringLiteral("查询"));
        // With ChkWhiplash ticked the counter accounts get rows of their own beneath the line they
        // belong to, one outline level down, and column 3 shows their names.
        const int counter = FindRow(w->vsF1, 3, QStringLiteral("主营业务收入"));
        QVERIFY(counter > 1);
        QVERIFY(!w->vsF1->ColHidden(3));
        QCOMPARE(w->vsF1->RowOutlineLevel(counter), 2);

        // Periods 3 to 5: one year total over the three periods.
        w->ChkWhiplash->setChecked(false);
        TypeAndLeave(w, w->kvTPeriod[0], QStringLiteral("3"), w->kvTPeriod[1]);
        TypeAndLeave(w, w->kvTPeriod[1], QStringLiteral("5"), w->ChkNotPost);
        drive::Press(w, QStringLiteral("查询"));
        QCOMPARE(Column(w->vsF1, 0).filter(QStringLiteral("本年累计")).size(), 1);
        const int year = FindRow(w->vsF1, 0, QStringLiteral("本年累计"));
        // The amount covers just the chosen periods: 170.00 for 3 to 5, against 220.00 for the
        // whole year so far in the general ledger. Each of the three periods still gets its own
        // 本期合计.
        QCOMPARE(drive::Cell(w->vsF1, year, 4), QStringLiteral("170.00"));
        QVERIFY(w->vsF1->Cell(flexcpFontBold, year, 0).toBool());
        QCOMPARE(Column(w->vsF1, 0).filter(QStringLiteral("本期合计")).size(), 3);

        // A double-click on a line opens its voucher read-only and closes the journal.
        QPointer<frmAJournal> alive(w);
        const int line = FindRow(w->vsF1, 2, QStringLiteral("销售收款"));
        w->vsF1->Select(line, 0);
        // The signal is emitted directly, with no mouse position, so the row selected just before
        // decides which voucher opens.
        emit w->vsF1->DblClick();
        // The journal is only gone once its deferred deletion is delivered. From here on w must
        // not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* v = qobject_cast<frmAVoucher*>(WindowRegistry::Find(QStringLiteral("frmAVoucher")));
        QVERIFY(v);
        QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
        QCOMPARE(v->lngCurPeriod, 5);
        QVERIFY(!v->blnEditPermit);
        QCOMPARE(drive::Cell(v->vsF1, 1, 1), QStringLiteral("100101"));
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmAJournal")));
    }

    void drillDownLeavesAVoucherBeingEntered() {
        // The entry window comes from DefaultVoucherWindow and not from Open, so its menu key is
        // set by hand.
        gMenuKey = QStringLiteral("aVoucher");
        frmAVoucher* entry = DefaultVoucherWindow();
        drive::Show(entry);
        entry->kvtVoucherNo->SetText(QStringLiteral("9"));
        // A number and one summary text are enough to make the entry count as unsaved, the state
        // both drill-downs below must respect.
        entry->vsF1->SetTextMatrix(1, 0, QStringLiteral("在录入"));
        QVERIFY(entry->HasUnsavedEntry());

        auto* d = Open<frmABookSGL>(QStringLiteral("aGSL"));
        d->pubShowMe(QStringLiteral("100101"), QStringLiteral("人民币"), QStringLiteral("借"), 2006, 5, 5);
        d->vsF1->Select(2, 0);
        drive::Press(d, QStringLiteral("明细"));
        auto* j = Open<frmAJournal>(QStringLiteral("aJournal"));
        TypeAndLeave(j, j->kvtJType, QStringLiteral("100101"), j->ChkNotPost);
        drive::Press(j, QStringLiteral("查询"));
        j->vsF1->Select(2, 0);
        emit j->vsF1->DblClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(entry->kvtVoucherNo->Text(), QStringLiteral("9"));
        QCOMPARE(drive::Cell(entry->vsF1, 1, 0), QStringLiteral("在录入"));
        QVERIFY(entry->blnEditPermit);
        const QList<QWidget*> vouchers = WindowRegistry::Instances(QStringLiteral("frmAVoucher"));
        // At least two and not exactly three: the entry and one viewer are required, while the
        // second drill-down may reuse the first one's viewer or add another.
        QVERIFY(vouchers.size() >= 2);
        for (QWidget* x : vouchers) {
            auto* v = qobject_cast<frmAVoucher*>(x);
            // Every voucher window but the entry must show voucher 1 read-only, so neither
            // drill-down can have landed in a window open for editing.
            if (v == entry) continue;
            QCOMPARE(v->kvtVoucherNo->Text(), QStringLiteral("1"));
            QVERIFY(!v->blnEditPermit);
        }
    }

    // The column names and types must agree with the QFETCH lines in printHandOver. The report key
    // is not simply the menu key: of these four windows only the detail ledger hands over the same
    // word.
    void printHandOver_data() {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans");
        QTest::newRow("general ledger") << "aGL"
                                        << "2101" << 2 << "会计期间:  5月 至 5月"
                                        << "";
        QTest::newRow("detail ledger") << "aGSL"
                                       << "aGSL" << 2 << "会计期间 5月 至 5月"
                                       << "";
        QTest::newRow("journal") << "aJournal"
                                 << "aJour" << 2 << "会计期间 5 － 5"
                                 << "";
        QTest::newRow("balance table") << "aBalance"
                                       << "31" << 5 << "会计期间:5"
                                       << "1,1,0,2|1,2,0,2|1,3,2,0|1,5,2,0|1,7,0,2|1,8,2,0|2,3,0,0|2,4,0,0|2,5,0,0|"
                                          "2,6,0,0|2,8,0,0|2,9,0,0|";
    }
    void printHandOver() {
        QFETCH(QString, menuKey);
        QFETCH(QString, key);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(QString, spans);
        // The class is only known at run time here, so the template Open cannot be used; the map
        // supplies the name, and gMenuKey is again set before the window is fetched.
        static const QHash<QString, QString> classes{
            {"aGL", "frmABookGL"}, {"aGSL", "frmABookSGL"}, {"aJournal", "frmAJournal"}, {"aBalance", "frmABookBal"}};
        gMenuKey = menuKey;
        QWidget* w = WindowRegistry::GetByName(classes.value(menuKey));
        QVERIFY(w);
        drive::Show(w);
        const Printed p = PrintFrom(w);
        QCOMPARE(p.key, key);
        QCOMPARE(p.mode, mode);
        QCOMPARE(p.spans, spans);
        // The heading texts arrive joined by '#', so the expected period text is looked for inside
        // the whole.
        QVERIFY2(p.texts.contains(text), qPrintable(p.texts));
    }

    void workLogOfOpeningAndClosing() {
        const QString where = QStringLiteral("worksort='总分类账' and workstate='%1'");
        // Earlier tests have logged into the same book, so the counts before are taken and only
        // the increase is checked.
        const int opened = book->Count(QStringLiteral("cWorkingLog"), where.arg(QStringLiteral("打开窗体")));
        const int closed = book->Count(QStringLiteral("cWorkingLog"), where.arg(QStringLiteral("关闭窗体")));
        auto* w = Open<frmABookGL>(QStringLiteral("aGL"));
        drive::Key(w, Qt::Key_Q, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("frmABookGL")));
        // This window adds two opening rows for one opening but a single closing row; the trial
        // balance adds one of each.
        QCOMPARE(book->Count(QStringLiteral("cWorkingLog"), where.arg(QStringLiteral("打开窗体"))), opened + 2);
        QCOMPARE(book->Count(QStringLiteral("cWorkingLog"), where.arg(QStringLiteral("关闭窗体"))), closed + 1);
    }

    // Last: its own book replaces the shared one in the login state.
    void ledgerAmountColumnsHoldTheWidestAmount() {
        // Unlike the lines grids of the entry windows, a ledger widens its
        // money columns to a 13-digit amount with separators and cents.
        auto* w = Open<frmATrialBal>(QStringLiteral("aTrialBal"));
        QVERIFY(w);
        FlexGrid* g = w->vsFG;
        QFont bold = g->font();
        bold.setBold(true);
        // Measured in bold, the face used for total rows such as the journal's year total, so that
        // a total fits as well.
        const int widest = QFontMetrics(bold).horizontalAdvance(QStringLiteral("9,999,999,999,999.99"));
        int money = 0;
        for (int c = 0; c < g->Cols(); ++c) {
            // A money column is recognised by the thousands separator in its format, and hidden
            // columns do not count.
            if (g->ColHidden(c) || !g->ColFormat(c).contains(u',')) continue;
            ++money;
            // Column widths are in twips and the font measure in pixels; at 96 dpi a pixel is 15
            // twips.
            QVERIFY2(g->ColWidth(c) / 15 > widest, qPrintable(QString::number(c)));
        }
        // Without this the test would pass even if no column had been measured.
        QVERIFY(money >= 4);
    }

    void trialBalanceWithTrialProfit() {
        // Account rows read code, name, type, side and opening amount. The openings are one cent
        // apart, 1000 debit against 999.99 credit, which is why the result below has to be 不平衡.
        TrialBook tb({"1001|现金|资产|借|1000", "1002|银行存款|资产|借|0", "1501|投资准备|权益|贷|0",
                      "1601|固定资产|资产|借|0", "2121|应付账款|负债|贷|999.99", "5101|主营业务收入|损益|贷|0",
                      "5401|主营业务成本|损益|借|0", "5501|营业费用|损益|借|0", "5502|管理费用|损益|借|0"});
        tb.AddVoucher(QStringLiteral("1"), {"1001|10000|0|销售", "5101|0|10000|销售"});
        // Costs of 6000 + 1500 + 500 make 8000 against sales of 10000, leaving a trial profit of
        // 2000.
        tb.AddVoucher(QStringLiteral("2"),
                      {"5401|6000|0|结转", "5502|1500|0|结转", "5501|500|0|结转", "1001|0|8000|结转"});
        QVERIFY(PostVouchers(tb.Conn()));
        tb.Exec(QStringLiteral("insert into gCorporationIncomeTax(TaxCode,TaxName,TaxType,TaxRate) "
                               "values('33','所得税','3',0.33)"));
        tb.Exec(QStringLiteral("delete from cMyInfo"));
        // CrpIncomTax names the tax row by its code, which is how the window arrives at the rate
        // of 0.33. The old company row is deleted first so that just one is left.
        tb.Exec(QStringLiteral("insert into cMyInfo(Company,CrpIncomTax) values('甲公司','33')"));
        auto* w = Open<frmATrialBal>(QStringLiteral("aTrialBal"));
        QCOMPARE(w->LblResult->text(), QStringLiteral("试算结果：不平衡"));
        QCOMPARE(Column(w->vsFG, 0, 2).filter(QStringLiteral("资产合计")).size(), 2);
        QCOMPARE(drive::Cell(w->vsFGTotal, 0, 1), QStringLiteral("￥10,000.00"));
        QCOMPARE(drive::Cell(w->vsFGTotal, 0, 5), QStringLiteral("￥2,000.00"));
        QCOMPARE(drive::Cell(w->vsFGTotal, 1, 5), QStringLiteral("33%"));
        // The tax is 2,000.00 x 33% = 660.00, and the next row keeps the remaining 2,000.00 -
        // 660.00 = 1,340.00.
        QCOMPARE(drive::Cell(w->vsFGTotal, 2, 5), QStringLiteral("￥660.00"));
        QCOMPARE(drive::Cell(w->vsFGTotal, 3, 5), QStringLiteral("￥1,340.00"));
        QVERIFY(w->vsFG->ColHidden(9));
        // A period the year lacks is said and returns to the book's current period.
        {
            UiScript ui;
            ui.ExpectMessage(QStringLiteral("“13”不存在！"));
            TypeAndLeave(w, w->kvTPeriod, QStringLiteral("13"), w->txtYear);
            QVERIFY(ui.Verify());
        }
        QCOMPARE(w->kvTPeriod->Text(), QStringLiteral("1"));

        const Printed p = PrintFrom(w);
        QCOMPARE(p.key, QStringLiteral("aTrialBal"));
        QCOMPARE(p.mode, 5);
        QCOMPARE(p.spans, QStringLiteral("1,1,0,2|1,2,0,2|1,3,0,2|1,4,2,0|1,6,2,0|1,8,2,0|2,4,0,0|2,5,0,0|2,6,0,0|"
                                         "2,7,0,0|2,8,0,0|2,9,0,0|"));
        QVERIFY2(p.texts.contains(QStringLiteral("所得税率:33%")), qPrintable(p.texts));
        QVERIFY(p.texts.contains(QStringLiteral("试算结果：不平衡")));
        // Closed here and not left to cleanup, because tb ends with this function and the closing
        // row must be in its log before it is counted.
        CloseAllWindows();
        // One "打开窗体" row for this window, one "关闭窗体".
        QCOMPARE(
            tb.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort='试算平衡表' and workstate='打开窗体'")),
            1);
        QCOMPARE(
            tb.Count(QStringLiteral("cWorkingLog"), QStringLiteral("worksort='试算平衡表' and workstate='关闭窗体'")),
            1);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so its generated .moc has to be included after it.
QTEST_MAIN(TestLedgerWindows)
#include "test_ledger_windows.moc"
