// Kill trials: a child process opens a document window on a book, types a
// document and presses "保存"; the parent kills it (SIGKILL) at a random
// moment inside the save: at a statement the child reaches and stops at, the
// statement picked at random (seeded) among all the save runs. After every
// kill the book must pass SQLite's own check and the book-integrity check,
// its stock levels and stock ledger must agree, and every document must be
// whole with its voucher and its stock-ledger movement, or absent.
//
// The same executable is the child: the parent runs it with the test
// function childSave and the environment KV_KILL_*.
#include "common/book_settings.h"
#include "common/kit/form_controls.h"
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
#include "support/book_integrity.h"
#include "support/posting_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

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
    ResetLoginState();
    const QString folder = QFileInfo(path).path();
    gConn = std::make_shared<Connection>();
    gConn->Open(path);
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(folder + QStringLiteral("/system.dat"));
    SetProgramFolder(folder);
    gBookPath = path;
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    LoadBookSettings();
    LoadCurrentPeriod();
    rt::SetToday(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
}

void TypeCell(FlexGrid* g, int row, int col, const QString& text) {
    g->SetRow(row);
    g->SetCol(col);
    g->SetEditable(true);
    g->EditCell();
    g->SetEditText(text);
    g->FinishEditing();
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
             {std::pair{w.kvtType, QStringLiteral("其他入库")}, std::pair{w.kvtDate, QStringLiteral("2024-3-10")},
              std::pair{w.kvTDept, QStringLiteral("02")}, std::pair{w.kvtRegister, QStringLiteral("张三")},
              std::pair{w.kvtReceiver, QStringLiteral("002")}}) {
            drive::Type(box, text);
            drive::Key(&w, Qt::Key_Tab);
        }
        for (const auto& [col, text] : {std::pair{0, QStringLiteral("A001")}, std::pair{4, QStringLiteral("2")},
                                        std::pair{5, QStringLiteral("12.5")}}) {
            w.vsinhouse->SetRow(1);
            w.vsinhouse->SetCol(col);
            w.vsinhouse->SetTextMatrix(1, col, text);
            w.vsinhouse_AfterEdit(1, col);
        }
        save(&w);
    } else if (kind == QStringLiteral("goods receipt")) {
        frmPCheck w;
        drive::Show(&w);
        w.FindOrder(QStringLiteral("P1"));
        w.kvtRegister->SetText(QStringLiteral("张三"));
        w.RegisterValidate();
        w.vsF1->SetTextMatrix(1, 5, QStringLiteral("3"));
        save(&w);
    } else {
        frmSCashSale w;
        drive::Show(&w);
        w.kvtSaleOrderID->SetText(QStringLiteral("XS%1").arg(trial, 3, 10, QLatin1Char('0')));
        w.kvtCustID->SetText(QStringLiteral("C01"));
        w.CustIDCheck();
        w.kvtInvoiceType->SetText(QStringLiteral("增值税发票"));
        TypeCell(w.vsF1, 1, 0, QStringLiteral("A001"));
        TypeCell(w.vsF1, 1, 4, QStringLiteral("2"));
        save(&w);
    }
}

// ---- the parent -------------------------------------------------------------------

// The book every kind starts from: warehouse 01 holding 100 of A001 worth
// 1,000.00 (the stock ledger the same), the staff of the posting book, the
// active customer C01 and an audited purchase order P1 of 1,000 A001 at
// 10.00.
void Prepare(PostingBook& b) {
    b.AddStaff();
    b.Exec(QStringLiteral("insert into iWareHouse(WareHouseID,WHName,WHUseFlag,MainWH) values('01','主仓库',1,1)"));
    b.Exec(QStringLiteral("update iItem set Active=1,Retail=150"));
    b.Exec(QStringLiteral("update iItem set CurrentQty=100,costAmount=1000,Cost=10 where ItemID='A001'"));
    b.Exec(QStringLiteral("insert into iInv(WareHouseID,ItemID,QuantityInStock,ISumMoney,ItemPrice) "
                          "values('01','A001',100,1000,10)"));
    b.SetLedger(QStringLiteral("A001"), 100, 1000);
    b.Exec(QStringLiteral("update sCustomers set Active=1"));
    b.Exec(QStringLiteral("insert into pOrder(POrderID,\"Date\",SupplierID,Total,TotalPay,InvType,PurType,CheckFlag,"
                          "Finished,AllPay) values('P1','2024年03月01日','S01',10000,10000,'普通发票','订单',1,0,0)"));
    b.Exec(QStringLiteral("insert into pOrderDetail(POrderID,RowID,ItemID,Unit,minNumber,UnitPrice,SumTaxUnTax,"
                          "InQuantities) values('P1',1,'A001','台',1000,10,10000,0)"));
}

// One child run on the book: stops at statement stopAt (0: runs the save to
// its end). Returns the child's output.
QByteArray RunChild(const QString& kind, const QString& book, int trial, int stopAt, bool* stopped) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_KILL_KIND"), kind);
    env.insert(QStringLiteral("KV_KILL_BOOK"), book);
    env.insert(QStringLiteral("KV_KILL_TRIAL"), QString::number(trial));
    env.insert(QStringLiteral("KV_KILL_AT"), QString::number(stopAt));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childSave")});
    QByteArray out;
    *stopped = false;
    QElapsedTimer clock;
    clock.start();
    while (child.state() != QProcess::NotRunning && clock.elapsed() < 60000) {
        child.waitForReadyRead(20);
        out += child.readAllStandardOutput();
        if (out.contains(kStop)) {
            *stopped = true;
            ::kill(pid_t(child.processId()), SIGKILL);
            break;
        }
    }
    child.waitForFinished(10000);
    out += child.readAllStandardOutput();
    return out;
}

// The first count of the query, as a number.
int Count(Connection& c, const QString& sql) { return c.Scalar(sql).toInt(); }

// What is wrong with the book after a kill; empty when it is whole.
QStringList Problems(Connection& c, const QString& kind) {
    QStringList problems;
    const QString check = c.Scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != QStringLiteral("ok")) problems << QStringLiteral("integrity_check: ") + check;
    problems += BookIntegrityProblems(c);

    // Stock: the item, its warehouses and the stock ledger hold the same quantity.
    const QString qty = c.Scalar(QStringLiteral("select (select CurrentQty from iItem where ItemID='A001')||'|'||"
                                                "(select sum(QuantityInStock) from iInv where ItemID='A001')||'|'||"
                                                "(select CurrentQty from aAccItems where ItemID='A001' and "
                                                "iYear=2024 and iPeriod=3)"))
                            .toString();
    const QStringList q = qty.split(u'|');
    if (q.size() != 3 || q[0].toDouble() != q[1].toDouble() || q[1].toDouble() != q[2].toDouble())
        problems << QStringLiteral("stock of A001 (item|warehouses|ledger): ") + qty;

    // Documents: each with its vouchers and its ledger movement; nothing
    // belonging to no document.
    QString docs; // the documents' numbers, as column id
    if (kind == QStringLiteral("stock slip")) {
        docs = QStringLiteral("select ActivityID as id from iActivities where ActivityType='入库' and TypeID=8");
    } else if (kind == QStringLiteral("goods receipt")) {
        // The receipts of P1 carry the order's number: as many vouchers and
        // movements as receipts.
        const int receipts = Count(c, QStringLiteral("select count(*) from iActivities where TypeID=1"));
        const int vouchers = Count(c, QStringLiteral("select count(distinct TransID) from aVoucher where "
                                                     "DataSourceID='P1'"));
        const int moves = Count(c, QStringLiteral("select count(*) from aAccActivities where OrderID='P1'"));
        const int runs = Count(c, QStringLiteral("select count(*) from POrderRun"));
        if (vouchers != receipts || moves != receipts || runs != receipts)
            problems << QStringLiteral("receipts %1, vouchers %2, movements %3, receipt runs %4")
                            .arg(receipts)
                            .arg(vouchers)
                            .arg(moves)
                            .arg(runs);
        return problems;
    } else {
        docs = QStringLiteral("select SaleOrderID as id from sOrder where OrderType='现款销售'");
        const int broken = Count(c, QStringLiteral("select count(*) from sOrder o where OrderType='现款销售' and ("
                                                   "not exists(select 1 from iActivities where SourceID=o.SaleOrderID) "
                                                   "or not exists(select 1 from sCollection where "
                                                   "PaymentNo=o.SaleOrderID))"));
        if (broken) problems << QStringLiteral("%1 cash sales without their stock issue or receipt").arg(broken);
    }
    const int missing = Count(c, QStringLiteral("select count(*) from (%1) d where not exists(select 1 from aVoucher "
                                                "where DataSourceID=d.id) or not exists(select 1 from "
                                                "aAccActivities where OrderID=d.id)")
                                     .arg(docs));
    if (missing) problems << QStringLiteral("%1 documents without voucher or movement").arg(missing);
    const int orphans =
        Count(
            c,
            QStringLiteral("select count(*) from aVoucher where DataSourceID not in (select id from (%1))").arg(docs)) +
        Count(
            c,
            QStringLiteral("select count(*) from aAccActivities where OrderID not in (select id from (%1))").arg(docs));
    if (orphans) problems << QStringLiteral("%1 voucher lines or movements without their document").arg(orphans);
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
        PostingBook book;
        Prepare(book);

        // A save run to its end tells how many statements a save takes.
        bool stopped = false;
        const QByteArray first = RunChild(kind, book.Path(), 0, 0, &stopped);
        const qsizetype at = first.indexOf(kCount);
        QVERIFY2(at >= 0, first.constData());
        const int statements = first.mid(at + qsizetype(sizeof kCount) - 1).split('\n').value(0).toInt();
        QVERIFY2(statements > 10, first.constData());
        QVERIFY2(Problems(book.Conn(), kind).isEmpty(), qPrintable(Problems(book.Conn(), kind).join(u'\n')));

        int kills = 0;
        for (int trial = 1; trial <= kTrials; ++trial) {
            const int stopAt = 1 + int(random.bounded(quint32(statements)));
            const QByteArray out = RunChild(kind, book.Path(), trial, stopAt, &stopped);
            kills += stopped ? 1 : 0;
            const QStringList problems = Problems(book.Conn(), kind);
            QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("seed %1, trial %2, killed at statement %3 of %4:\n")
                                                        .arg(seed)
                                                        .arg(trial)
                                                        .arg(stopAt)
                                                        .arg(statements) +
                                                    problems.join(u'\n')));
        }
        // The statements of a save hardly vary: nearly every trial stops inside one.
        QVERIFY2(kills > kTrials / 2, qPrintable(QString::number(kills)));
        // Some saves got through whole.
        QVERIFY(Count(book.Conn(), QStringLiteral("select count(*) from aVoucher")) > 0);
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
        std::printf("%s%d\n", kCount, gStatements);
        std::fflush(stdout);
    }
};

QTEST_MAIN(TestKillTrials)
#include "test_kill_trials.moc"
