// Kill trials: a child process opens a document window on a book, types a
// document and presses "保存"; the parent kills it (SIGKILL) at a random
// moment inside the save: at a statement the child reaches and stops at, the
// statement picked at random (seeded) among all the save runs. After every
// kill the book must pass SQLite's own check and the book-integrity check,
// the reconciliation check (the book is a trading company's, posting as its
// bookkeeper set it up): every document whole with its voucher and its
// stock-ledger movement, or absent.
//
// The same executable is the child: the parent runs it with the test
// function childSave and the environment KV_KILL_*.
#include "common/book_settings.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "inventory/slips/stock_in_window.h"
#include "inventory/slips/stock_slip_windows.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "purchase/receiving/goods_receipt.h"
#include "purchase/receiving/receiving_windows.h"
#include "sales/cashsale/cash_sale.h"
#include "sales/cashsale/cash_sale_windows.h"
#include "purchase/orders/purchase_order_records.h"
#include "support/book_integrity.h"
#include "support/kill_child.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "trade/trade_book.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sqlite3.h>
#include <unistd.h>

namespace {

const char kStop[] = "KILL-TRIAL-STOPPED";
const char kCount[] = "KILL-TRIAL-STATEMENTS ";
const int kTrials = 20;
// The trading company's book opens January 2024.
const QDateTime kToday(QDate(2024, 1, 15), QTime(9, 0));

// ---- the child ------------------------------------------------------------------

// The statement the child stops at (0: none), counted from the press of "保存".
int gStopAt = 0;
int gStatements = 0;

int OnStatement(unsigned, void*, void*, void*) {
    if (++gStatements != gStopAt) return 0;
    // Tell the parent where the save stands, then wait for the kill.
    std::fputs(kStop, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    for (;;) pause();
}

// Logs in to the book the parent prepared, as the login window would.
void LogIn(const QString& path) {
    LogInAsChild(path);
    rt::SetToday(kToday);
}

// Types the kind's document into its window and saves it, the statements of
// the save counted.
void TypeAndSave(const QString& kind, int trial) {
    const auto save = [](QWidget* w) {
        sqlite3_trace_v2(gConn->Handle(), SQLITE_TRACE_STMT, &OnStatement, nullptr);
        drive::Press(w, QStringLiteral("保存"));
        sqlite3_trace_v2(gConn->Handle(), 0, nullptr, nullptr);
    };
    if (kind == QStringLiteral("stock slip")) {
        frmIIn w;
        drive::Show(&w);
        drive::Focus(w.txtinno);
        drive::Key(&w, Qt::Key_Tab); // the number field proposes the next number
        for (const auto& [box, text] :
             {std::pair{w.kvtType, QStringLiteral("其他入库")}, std::pair{w.kvtDate, QStringLiteral("2024-1-15")},
              std::pair{w.kvTDept, QStringLiteral("02")}, std::pair{w.kvtRegister, QStringLiteral("003")},
              std::pair{w.kvtReceiver, QStringLiteral("002")}}) {
            drive::Type(box, text);
            drive::Key(&w, Qt::Key_Tab);
        }
        for (const auto& [col, text] : {std::pair{0, QStringLiteral("I001")}, std::pair{4, QStringLiteral("2")},
                                        std::pair{5, QStringLiteral("12.5")}})
            drive::EditCell(w.vsinhouse, 1, col, text);
        save(&w);
    } else if (kind == QStringLiteral("goods receipt")) {
        frmPCheck w;
        drive::Show(&w);
        w.FindOrder(QStringLiteral("P1"));
        w.kvtRegister->SetText(QStringLiteral("王强"));
        w.RegisterValidate();
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
        save(&w);
    } else {
        frmSCashSale w;
        drive::Show(&w);
        w.kvtSaleOrderID->SetText(QStringLiteral("XS%1").arg(trial, 3, 10, QLatin1Char('0')));
        w.kvtCustID->SetText(QStringLiteral("C001"));
        w.CustIDCheck();
        w.kvtInvoiceType->SetText(QStringLiteral("增值税发票"));
        w.kvtDate->SetText(QStringLiteral("2024年01月15日"));
        drive::EditCell(w.vsF1, 1, 0, QStringLiteral("I001"));
        drive::EditCell(w.vsF1, 1, 4, QStringLiteral("2"));
        save(&w);
    }
}

// ---- the parent -------------------------------------------------------------------

// The book every kind starts from: the trading company's, January 2024
// current, with an audited purchase order P1 of 1,000 I001 at 10.00 that
// the receipts are taken from.
void Prepare(TestBook& b) {
    b.LoginAs();
    SetUpTradeBook(b.Conn());
    rt::SetToday(kToday);
    PurchaseOrderDoc order;
    order.number = QStringLiteral("P1");
    order.date = QStringLiteral("2024年01月02日");
    order.supplierId = QStringLiteral("S001");
    order.invType = QStringLiteral("普通发票");
    order.lines = {{QStringLiteral("I001"), QStringLiteral("件"), QStringLiteral("17"), 1000, 10, 0, 10000}};
    QCOMPARE(SavePurchaseOrder(b.Conn(), order, QString()), QString());
    QCOMPARE(AuditPurchaseOrder(b.Conn(), order.number, QStringLiteral("001"), nullptr), QString());
}

// One child run on the book: stops at statement stopAt (0: runs the save to
// its end). Returns the child's output.
QByteArray RunChild(const QString& kind, const QString& book, int trial, int stopAt, bool* stopped) {
    return RunChildUntil(QStringLiteral("childSave"),
                         {{QStringLiteral("KV_KILL_KIND"), kind},
                          {QStringLiteral("KV_KILL_BOOK"), book},
                          {QStringLiteral("KV_KILL_TRIAL"), QString::number(trial)},
                          {QStringLiteral("KV_KILL_AT"), QString::number(stopAt)}},
                         kStop, stopped);
}

// What is wrong with the book after a kill; empty when it is whole.
QStringList Problems(Connection& c) {
    QStringList problems;
    const QString check = c.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QStringLiteral("ok")) problems << QStringLiteral("integrity_check: ") + check;
    problems += BookIntegrityProblems(c);
    problems += ReconciliationProblems(c);
    return problems;
}

} // namespace

class TestKillTrials : public QObject {
    Q_OBJECT

private slots:
    void killedSaves_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"stock slip", "goods receipt", "cash sale"}) QTest::newRow(kind) << kind;
    }
    void killedSaves() {
        QFETCH(QString, kind);
        const quint32 seed =
            qEnvironmentVariableIsSet("KV_KILL_SEED") ? qEnvironmentVariableIntValue("KV_KILL_SEED") : 43;
        QRandomGenerator random(seed);
        TestBook book;
        book.CheckIntegrityAtEnd();
        Prepare(book);
        QVERIFY(IsReconcilingBook(book.Conn()));

        // A save run to its end tells how many statements a save takes.
        bool stopped = false;
        const QByteArray first = RunChild(kind, book.Path(), 0, 0, &stopped);
        const qsizetype at = first.indexOf(kCount);
        QVERIFY2(at >= 0, first.constData());
        const int statements = first.mid(at + qsizetype(sizeof kCount) - 1).split('\n').value(0).toInt();
        QVERIFY2(statements > 10, first.constData());
        QVERIFY2(Problems(book.Conn()).isEmpty(), qPrintable(Problems(book.Conn()).join(u'\n')));
        // The save run to its end wrote its stock movement (and, the check
        // above says, its voucher and ledger movement with it).
        QVERIFY2(book.Count(QStringLiteral("iActivities")) == 1, first.constData());

        int kills = 0;
        for (int trial = 1; trial <= kTrials; ++trial) {
            const int stopAt = 1 + int(random.bounded(quint32(statements)));
            const QByteArray out = RunChild(kind, book.Path(), trial, stopAt, &stopped);
            kills += stopped ? 1 : 0;
            const QStringList problems = Problems(book.Conn());
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("seed %1, trial %2, killed at statement %3 of %4:\n")
                                                        .arg(seed)
                                                        .arg(trial)
                                                        .arg(stopAt)
                                                        .arg(statements) +
                                                    problems.join(u'\n')));
        }
        // The statements of a save hardly vary: nearly every trial stops inside one.
        QVERIFY2(kills > kTrials / 2, qPrintable(QString::number(kills)));
    }

    // Run only as the child of killedSaves.
    void childSave() {
        const QString kind = qEnvironmentVariable("KV_KILL_KIND");
        if (kind.isEmpty()) QSKIP("the child of killedSaves");
        LogIn(qEnvironmentVariable("KV_KILL_BOOK"));
        RegisterStockSlipWindows();
        RegisterReceivingWindows();
        RegisterCashSaleWindows();
        UiScript ui;
        ui.SetFailOnUnexpected(false); // whatever the windows say, the save goes on
        gStopAt = qEnvironmentVariableIntValue("KV_KILL_AT");
        TypeAndSave(kind, qEnvironmentVariableIntValue("KV_KILL_TRIAL"));
        // What the window said goes to the parent, which shows it when the
        // save did not get through.
        for (const QString& m : ui.Messages()) std::printf("message: %s\n", qPrintable(m));
        std::printf("%s%d\n", kCount, gStatements);
        std::fflush(stdout);
    }
};

QTEST_MAIN(TestKillTrials)
#include "test_kill_trials.moc"
