// The period closing and the chart of accounts on large books: 2,000 accounts
// (100 first-level accounts of 19 sub-accounts each, structure 4222), 20,000
// items in the stock kept by value, 50 cash and bank accounts and 100,000
// posted voucher lines in the current year; the ten-year book also holds nine
// archived years (their vouchers, charts, snapshots and periods, and the cash
// and bank rows the year ends leave behind).
//  - a month-end closing on the ten-year book against the hand-written SQL
//    that carries the same rows, and against the same closing on a one-year
//    book (history must cost nothing);
//  - a year-end closing against hand-written SQL making the same archives,
//    indexes, deletes and inserts; the closing's backup against copying the
//    file (the year end without its backup is the difference of the two
//    closing runs);
//  - the chart list of 5,000 accounts against its raw query;
//  - deleting an account in the ten-year book against the one-year book.
#include "accounting/accounts/account_changes.h"
#include "accounting/accounts/closing.h"
#include "common/book_files.h"
#include "accounting/accounts/windows/frm_acc_setup.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The chart counts follow from these: 100 first-level accounts with 19 sub-accounts each make 100
// * 20 = 2,000 rows a period. kLines counts voucher lines, not vouchers, and must stay even
// because Ledger writes them in pairs.
constexpr int kPeriods = 12;
constexpr int kFirstLevel = 100;
constexpr int kSubAccounts = 19;
constexpr int kItems = 20000;
constexpr int kCash = 50;
constexpr int kLines = 100000;
constexpr int kArchivedYears = 9;
constexpr int kYear = 2024;

// First-level codes have four digits as long as i stays below 3000; SubCode appends j + 1 padded
// to two digits, so SubCode(3, 0) is "700301". Beyond 99 sub-accounts the code would grow a digit.
QString FirstCode(int i) { return QString::number(7000 + i); }
QString SubCode(int i, int j) { return FirstCode(i) + QStringLiteral("%1").arg(j + 1, 2, 10, QLatin1Char('0')); }

// Answers every question Yes and proposes the backup file it was given.
class BenchUi : public ui::QuietBackend {
public:
    QString backup;
    // The low three bits of the style hold the button set, so icon and default-button flags don't
    // disturb the test. Every box other than a plain Yes/No one gets vbOK.
    int Message(const ui::MessageRequest& r) override { return (r.style & 7) == ui::vbYesNo ? ui::vbYes : ui::vbOK; }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return backup; }
};

// The chart (balanced, profit and loss carried), stock, cash and bank and the
// voucher lines of the current year; with archives, the earlier years too.
BigBookStep Ledger(int archivedYears) {
    // archivedYears is captured by value because the step runs inside BigBook::Build, after Ledger
    // has returned.
    return [archivedYears](BigBook& b) {
        // The generator's own rows go first, so that the tables hold exactly the rows counted here
        // and the chart, stock and vouchers agree with each other.
        b.Exec("DELETE FROM aMyAccList; DELETE FROM aVoucher; DELETE FROM aAccItems; DELETE FROM aCashBank");
        {
            BookTable acc(b.Db(), "aMyAccList",
                          {"AccID", "AccName", "AccType", "SuperAcc", "AccLevel", "LastLevel", "DC", "yrBegining",
                           "MonthBeginBal", "CurrentBal", "cDebit", "cCredit", "YDebit", "YCredit", "Year", "Period",
                           "SuperAccName", "CMType"});
            // Every period gets the full chart, also those after the current one, which makes 12 *
            // 2,000 = 24,000 rows. A closing of period 6 therefore meets rows already present for
            // period 7.
            for (int p = 1; p <= kPeriods; ++p)
                for (int i = 0; i < kFirstLevel; ++i) {
                    // Even accounts are assets on the debit side, odd ones liabilities on the
                    // credit side. With 50 of each and equal balances, the chart balances.
                    const bool asset = i % 2 == 0;
                    const QString type = asset ? QStringLiteral("资产") : QStringLiteral("负债");
                    acc.Row(FirstCode(i), QStringLiteral("科目%1").arg(i), type, QString(), 1, false, asset, 950.0,
                            950.0, 950.0, 0.0, 0.0, 0.0, 0.0, kYear, p, QString(), QString());
                    // The parent's 950 is the sum of its children: 19 sub-accounts of 50. Change
                    // kSubAccounts or the 50 and the 950 above must follow.
                    for (int j = 0; j < kSubAccounts; ++j)
                        acc.Row(SubCode(i, j), QStringLiteral("明细%1").arg(j), type, FirstCode(i), 2, true, asset,
                                50.0, 50.0, 50.0, 0.0, 0.0, 0.0, 0.0, kYear, p, QStringLiteral("科目%1").arg(i),
                                QString());
                }
        }
        {
            BookTable items(
                b.Db(), "aAccItems",
                {"iYear", "iPeriod", "ItemID", "BeginQty", "CurrentQty", "BeginTotal", "CurrentTotal", "iCost"});
            // The codes run far past the 100 items the book itself is generated with; only the
            // stock rows need the volume. The figures fit a cost of 10: 10 pieces make 100, 12
            // pieces make 120.
            for (int p = 1; p <= kPeriods; ++p)
                for (int i = 0; i < kItems; ++i)
                    items.Row(kYear, p, BigBook::ItemCode(i), 10.0, 12.0, 100.0, 120.0, 10.0);
            BookTable cash(b.Db(), "aCashBank",
                           {"CBName", "IsCash", "AccID", "BankName", "BankAccounts", "BeginBal", "CurrentBal", "cDebit",
                            "cCredit", "YDebit", "YCredit", "cYear", "cPeriod"});
            // These rows pile up over the years instead of being archived: nine earlier years give
            // 10 * 12 * 50 = 6,000 rows, none give 600. The year's debit grows by 20 a period, so
            // period 6 carries 120.
            for (int y = kYear - archivedYears; y <= kYear; ++y)
                for (int p = 1; p <= kPeriods; ++p)
                    for (int c = 0; c < kCash; ++c)
                        cash.Row(QStringLiteral("账户%1").arg(c), c == 0, SubCode(0, c % kSubAccounts), QString(),
                                 QString(), 100.0, 120.0, 20.0, 0.0, 20.0 * p, 0.0, y, p);
        }
        {
            BookTable v(b.Db(), "aVoucher",
                        {"Year", "Period", "VoucherType", "TransID", "Line", "StampDate", "Description", "AccID",
                         "Debit", "Credit", "ISCheck", "ISPost", "IsFalse", "DataSourceID"});
            // Each round writes one voucher of two lines, hence kLines / 2 rounds for 50,000
            // vouchers.
            for (int n = 0; n < kLines / 2; ++n) {
                // The period changes fastest and the number rises once all twelve are served: n =
                // 0 to 11 is number 1 in periods 1 to 12, n = 12 is number 2 in period 1. No
                // number repeats within a period.
                const int p = 1 + n % kPeriods;
                const QString number = QString::number(n / kPeriods + 1);
                const QString date = BigBook::DateText(kYear, p, 10);
                // The index a is always even, so a is an asset and a + 1, at most 99, a liability.
                // For n = 51, a is 2 and s is 13: the debit goes to "700214" and the credit to
                // "700314", 10 each, which keeps the voucher balanced.
                const int a = (n * 2) % kFirstLevel, s = n % kSubAccounts;
                v.Row(kYear, p, "记", number, "1", date, "往来", SubCode(a, s), 10.0, 0.0, true, true, false, "");
                v.Row(kYear, p, "记", number, "2", date, "往来", SubCode(a + 1, s), 0.0, 10.0, true, true, false, "");
            }
        }
        // The archives of the earlier years, as their year ends left them.
        for (int y = kYear - archivedYears; y < kYear; ++y) {
            // The second number is the distance to the current year: for 2015 it is 9, and
            // subtracting it from the copied 2024 rows dates them 2015.
            const QByteArray n = QByteArray::number(y), d = QByteArray::number(kYear - y);
            // CREATE TABLE AS with WHERE 0 yields an empty table with the source's columns but
            // none of its constraints or indexes, so the indexes are made by hand after the fill.
            // The voucher INSERT names no target columns: its SELECT list must keep the column
            // order of aVoucher. Each archive repeats all 100,000 lines, and its name is quoted
            // because it starts with a digit.
            const QByteArray sql =
                "CREATE TABLE \"" + n +
                "_aVoucher\" AS SELECT * FROM aVoucher WHERE 0;"
                "INSERT INTO \"" +
                n + "_aVoucher\" SELECT \"Year\"-" + d +
                ",Period,VoucherType,TransID,Line,"
                "StampDate,Description,AccID,Debit,Credit,Keeper,GlAdd,IsFalse,DataSource,DataSourceID,flag,FlagSource,"
                "IfLogout,ISCheck,Checker,ISPost,Poster,postDate,AutoID FROM aVoucher;"
                "CREATE INDEX \"" +
                n + "_aVoucher_Voucher\" ON \"" + n +
                "_aVoucher\" (\"Year\",Period,VoucherType,TransID);"
                "CREATE INDEX \"" +
                n + "_aVoucher_AccID\" ON \"" + n +
                "_aVoucher\" (AccID);"
                "CREATE TABLE \"" +
                n +
                "_aMyaccList\" AS SELECT * FROM aMyAccList WHERE 0;"
                "INSERT INTO \"" +
                n +
                "_aMyaccList\" SELECT * FROM aMyAccList;"
                "UPDATE \"" +
                n + "_aMyaccList\" SET \"Year\" = " + n +
                ";"
                "CREATE INDEX \"" +
                n + "_aMyaccList_Year\" ON \"" + n +
                "_aMyaccList\" (\"Year\",Period,AccID);"
                "CREATE TABLE \"" +
                n +
                "_aMyaccIni\" AS SELECT * FROM aMyAccIni WHERE 0;"
                "CREATE TABLE \"" +
                n +
                "_aPeriod\" AS SELECT * FROM aPeriod;"
                "UPDATE \"" +
                n + "_aPeriod\" SET \"Year\" = " + n + ";";
            b.Exec(sql.constData());
        }
    };
}

// The constructor builds five books, all kept in one temporary directory that is deleted with this
// object. The benchmarks put their working copies in the same directory and leave these files
// unchanged.
struct Books {
    QTemporaryDir dir;
    QString tenYears[2]; // month end (current period 6), year end (period 12)
    QString oneYear[2];
    QString chart;
    Books() {
        for (int k = 0; k < 2; ++k) {
            BigBookOptions o;
            o.year = kYear;
            o.currentPeriod = k == 0 ? 6 : 12;
            o.years = 1;
            // The generator's own data stays small, since Ledger brings the volume that is
            // measured.
            o.suppliers = 10;
            o.customers = 10;
            o.items = 100;
            o.receipts = 10;
            o.issues = 10;
            o.orders = 10;
            o.vouchers = 0;
            o.steps = {Ledger(kArchivedYears)};
            tenYears[k] = dir.filePath(QStringLiteral("ten%1.kv").arg(k));
            BigBook::Build(tenYears[k], o);
            // The same options are used again with the step replaced, not added to, so the two
            // books differ only in what archivedYears brings.
            o.steps = {Ledger(0)};
            oneYear[k] = dir.filePath(QStringLiteral("one%1.kv").arg(k));
            BigBook::Build(oneYear[k], o);
        }
        BigBookOptions o;
        o.year = kYear;
        o.currentPeriod = 6;
        o.years = 1;
        o.suppliers = o.customers = o.items = o.receipts = o.issues = o.orders = 10;
        o.vouchers = 0;
        // 250 first-level accounts with 19 sub-accounts each give the 5,000 rows, all in the
        // current period 6, the one the list reads.
        o.steps = {[](BigBook& b) {
            b.Exec("DELETE FROM aMyAccList");
            BookTable acc(b.Db(), "aMyAccList",
                          {"AccID", "AccName", "AccType", "DC", "MonthBeginBal", "CurrentBal", "Year", "Period"});
            for (int i = 0; i < 250; ++i) {
                // First-level accounts have an opening balance and sub-accounts have none, so the
                // list meets both filled and blank opening balances.
                acc.Row(FirstCode(i), QStringLiteral("科目%1").arg(i), "资产", true, 100.0, 120.0, kYear, 6);
                for (int j = 0; j < kSubAccounts; ++j)
                    acc.Row(SubCode(i, j), QStringLiteral("明细%1").arg(j), "资产", true, 0.0, 5.0, kYear, 6);
            }
        }};
        chart = dir.filePath(QStringLiteral("chart.kv"));
        BigBook::Build(chart, o);
    }
};

Books& TheBooks() {
    // Built on the first call and kept until the program ends. Every benchmark here calls it
    // before its timing loop, so the building is never measured, but running a single benchmark
    // still builds all five books.
    static Books books;
    return books;
}

// A fresh copy of a book opened as the logged-in book.
void OpenCopy(const QString& source, const QString& target) {
    // The old connection may be on the very file that is replaced, so it is closed before the file
    // is removed. The removal is needed because QFile::copy refuses to overwrite and would leave
    // the previous round's book in place.
    if (gConn) gConn->Close();
    QFile::remove(target);
    QFile::copy(source, target);
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(target);
    gBookPath = target;
    LoadBookSettings(*gConn);
    // Read anew from every copy: a closing moves the current period on, while the fresh copy
    // stands at the source's period again.
    LoadCurrentPeriod(*gConn);
}

// Times CloseMonth alone. A closing changes the book for good, so each round starts, with the
// clock paused, from a new copy of the source and without the previous backup file.
void RunClosing(benchmark::State& state, const QString& source) {
    BenchUi ui;
    ui::SetBackend(&ui);
    const QString work = TheBooks().dir.filePath(QStringLiteral("work.kv"));
    ui.backup = TheBooks().dir.filePath(QStringLiteral("backup.kv"));
    for (auto _ : state) {
        state.PauseTiming();
        OpenCopy(source, work);
        QFile::remove(ui.backup);
        state.ResumeTiming();
        if (CloseMonth(*gConn) != ClosingOutcome::Closed) {
            state.SkipWithError("the closing did not close");
            break; // the next round's PauseTiming would end the whole run
        }
    }
    // The backend is a local object, so the pointer to it must be withdrawn before the function
    // returns; the break above comes through here as well.
    ui::SetBackend(nullptr);
}

void BM_MonthEnd_TenYears(benchmark::State& state) { RunClosing(state, TheBooks().tenYears[0]); }
void BM_MonthEnd_OneYear(benchmark::State& state) { RunClosing(state, TheBooks().oneYear[0]); }
// The book's current period is 12, which turns the same CloseMonth call into a year end.
void BM_YearEnd_TenYears_WithBackup(benchmark::State& state) { RunClosing(state, TheBooks().tenYears[1]); }

// Target columns for both hand-written carries of the chart. The SELECT lists in HandMonthEnd and
// BM_YearEnd_HandSql match them by position, 27 values each, so a column added here needs its
// value in both.
const char* const kCarryColumns =
    "AccID,AccName,AccType,SuperAcc,Note,AccLevel,LastLevel,DC,BeginingDebit,BeginingCredit,CMType,CMChg,"
    "yrBegining,Number1,CurrentBal,MonthBeginBal,Recedit,ReportGroup,ReportLine,Active,cDebit,cCredit,\"Year\","
    "Period,YDebit,YCredit,SuperAccName";

// Carries period p into p + 1 of the same year, so p must be below 12; the year end has its own
// SQL. The caller supplies the transaction.
void HandMonthEnd(Connection& c, int y, int p) {
    const QString n = QString::number(p + 1), ys = QString::number(y), ps = QString::number(p);
    // The generated book already has chart rows for the next period; without this delete the carry
    // would add a second set.
    c.Execute(QStringLiteral("DELETE FROM aMyAccList WHERE \"Year\"=") + ys + QStringLiteral(" AND Period=") + n);
    // The closing balance becomes both the current and the opening balance of the next period. The
    // period's debit and credit restart at 0, while the year's opening balance and running totals
    // are kept.
    c.Execute(QStringLiteral("INSERT INTO aMyAccList (") + QString::fromLatin1(kCarryColumns) +
              QStringLiteral(") SELECT AccID,AccName,AccType,SuperAcc,Note,AccLevel,LastLevel,DC,BeginingDebit,"
                             "BeginingCredit,CMType,CMChg,yrBegining,Number1,CurrentBal,CurrentBal,Recedit,ReportGroup,"
                             "ReportLine,Active,0,0,\"Year\",") +
              n + QStringLiteral(",YDebit,YCredit,SuperAccName FROM aMyAccList WHERE \"Year\"=") + ys +
              QStringLiteral(" AND Period=") + ps);
    // The old period gets its flag and gives up the current mark before the next one takes it, so
    // two periods are never current at once.
    c.Execute(QStringLiteral("UPDATE aPeriod SET Flag=1,isCurrentPeriod=0 WHERE \"Year\"=") + ys +
              QStringLiteral(" AND Period=") + ps);
    c.Execute(QStringLiteral("UPDATE aPeriod SET isCurrentPeriod=1 WHERE \"Year\"=") + ys +
              QStringLiteral(" AND Period=") + n);
    c.Execute(QStringLiteral("INSERT INTO aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,CurrentTotal,"
                             "iCost) SELECT iYear,") +
              n +
              QStringLiteral(",ItemID,CurrentQty,CurrentQty,CurrentTotal,CurrentTotal,iCost FROM aAccItems WHERE "
                             "iYear=") +
              ys + QStringLiteral(" AND iPeriod=") + ps);
    c.Execute(QStringLiteral("INSERT INTO aCashBank (CBName,cYear,cPeriod,IsCash,AccID,BankName,BankAccounts,BeginBal,"
                             "CurrentBal,cDebit,cCredit,YDebit,YCredit) SELECT CBName,cYear,") +
              n +
              QStringLiteral(",IsCash,AccID,BankName,BankAccounts,CurrentBal,CurrentBal,0,0,YDebit,YCredit FROM "
                             "aCashBank WHERE cYear=") +
              ys + QStringLiteral(" AND cPeriod=") + ps);
}

void BM_MonthEnd_HandSql(benchmark::State& state) {
    const QString work = TheBooks().dir.filePath(QStringLiteral("work.kv"));
    for (auto _ : state) {
        state.PauseTiming();
        OpenCopy(TheBooks().tenYears[0], work);
        state.ResumeTiming();
        // Opening and committing the transaction are part of the measured time. The object ends
        // with the round, before OpenCopy closes the connection in the next one.
        Transaction tx(*gConn);
        HandMonthEnd(*gConn, gCurYear, gCurPeriod);
        tx.Commit();
    }
}

// Builds the CREATE TABLE for an archive from the source's own declaration: everything from the
// first parenthesis on, under the new name. Declared types and constraints survive, which CREATE
// TABLE AS would drop; separate indexes don't. The lookup in sqlite_master is case-sensitive, so
// the source must be spelled as it was created.
QString DeclaredCopy(Connection& c, const QString& source, const QString& target) {
    const QString sql = c.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name=?"), {source}).toString();
    return QStringLiteral("CREATE TABLE \"") + target + QStringLiteral("\" ") + sql.mid(sql.indexOf(QLatin1Char('(')));
}

void BM_YearEnd_HandSql(benchmark::State& state) {
    const QString work = TheBooks().dir.filePath(QStringLiteral("work.kv"));
    for (auto _ : state) {
        state.PauseTiming();
        OpenCopy(TheBooks().tenYears[1], work);
        state.ResumeTiming();
        Connection& c = *gConn;
        // Here n is the next year, not the next period as in HandMonthEnd.
        const QString y = QString::number(gCurYear), n = QString::number(gCurYear + 1);
        Transaction tx(c);
        c.Execute(QStringLiteral("DELETE FROM aMyAccList WHERE \"Year\"=") + n + QStringLiteral(" AND Period=1"));
        // Unlike the month end, the closing balance also becomes the new year's opening balance,
        // and the year's debit and credit restart at 0. A sub-account at 50 in period 12 of 2024
        // starts period 1 of 2025 with 50 in all three balances.
        c.Execute(QStringLiteral("INSERT INTO aMyAccList (") + QString::fromLatin1(kCarryColumns) +
                  QStringLiteral(") SELECT AccID,AccName,AccType,SuperAcc,Note,AccLevel,LastLevel,DC,BeginingDebit,"
                                 "BeginingCredit,CMType,CMChg,CurrentBal,Number1,CurrentBal,CurrentBal,Recedit,"
                                 "ReportGroup,ReportLine,Active,0,0,") +
                  n + QStringLiteral(",1,0,0,SuperAccName FROM aMyAccList WHERE \"Year\"=") + y +
                  QStringLiteral(" AND Period=12"));
        c.Execute(QStringLiteral("INSERT INTO aAccItems (iYear,iPeriod,ItemID,BeginQty,CurrentQty,BeginTotal,"
                                 "CurrentTotal,iCost) SELECT ") +
                  n +
                  QStringLiteral(",1,ItemID,CurrentQty,CurrentQty,CurrentTotal,CurrentTotal,iCost FROM aAccItems "
                                 "WHERE iYear=") +
                  y + QStringLiteral(" AND iPeriod=12"));
        // The archives must be filled before the deletes and the new periods below destroy their
        // sources. The year filter keeps the 2025 chart rows just carried out of the 2024 archive;
        // aVoucher is copied without one because the whole table is emptied afterwards. SELECT *
        // fits because DeclaredCopy keeps the column order.
        for (const char* t : {"aVoucher", "aMyAccList", "aMyAccIni", "aPeriod"}) {
            const QString source = QString::fromLatin1(t);
            const QString archive = y + QLatin1Char('_') + source;
            c.Execute(DeclaredCopy(c, source, archive));
            c.Execute(QStringLiteral("INSERT INTO \"") + archive + QStringLiteral("\" SELECT * FROM ") + source +
                      (source == QLatin1String("aVoucher") ? QString() : QStringLiteral(" WHERE \"Year\"=") + y));
        }
        // Indexed after the fill, so each index is built once over the finished rows instead of
        // growing with every insert.
        c.Execute(QStringLiteral("CREATE INDEX \"%1_aVoucher_Voucher\" ON \"%1_aVoucher\" (\"Year\",Period,VoucherType,"
                                 "TransID); CREATE INDEX \"%1_aVoucher_AccID\" ON \"%1_aVoucher\" (AccID);"
                                 "CREATE INDEX \"%1_aMyAccList_Year\" ON \"%1_aMyAccList\" (\"Year\",Period,AccID)")
                      .arg(y));
        // The year filters spare the rows already carried into the new year. Detail rows go before
        // their heads, because they are found through the year on the head; the other way round
        // they would be left behind.
        c.Execute(
            QStringLiteral("DELETE FROM aVoucher; DELETE FROM aMyAccList WHERE \"Year\"=%1; DELETE FROM aMyAccIni "
                           "WHERE \"Year\"=%1; DELETE FROM aBankAccessDetail WHERE OrderID IN (SELECT OrderID "
                           "FROM aBankAccess WHERE cYear=%1); DELETE FROM aBankAccess WHERE cYear=%1;"
                           "DELETE FROM aEmpExpense WHERE money=moneyPay; DELETE FROM aExpenseDetail WHERE "
                           "ExpenseID IN (SELECT ExpenseID FROM aExpense WHERE eYear=%1); DELETE FROM aExpense "
                           "WHERE eYear=%1; DELETE FROM aAccItems WHERE iYear=%1; DELETE FROM aAccActivities "
                           "WHERE iYear=%1")
                .arg(y));
        // Every period moves on a year through a temporary copy. The year is replaced wherever it
        // occurs in the date texts, the flag returns to 0, and the comparison Period=1 yields 1
        // for the first period alone, which makes it the current one.
        c.Execute(QStringLiteral("CREATE TEMP TABLE np AS SELECT * FROM aPeriod; DELETE FROM aPeriod;"
                                 "INSERT INTO aPeriod SELECT \"Year\"+1,Period,replace(\"Begin\",'%1','%2'),"
                                 "replace(\"End\",'%1','%2'),0,Period=1 FROM np; DROP TABLE np")
                      .arg(y, n));
        // Only period 12 is carried, with the year's totals back at 0. The old year's rows stay in
        // the table, as the generated earlier years do.
        c.Execute(
            QStringLiteral("INSERT INTO aCashBank (CBName,cYear,cPeriod,IsCash,AccID,BankName,BankAccounts,BeginBal,"
                           "CurrentBal,cDebit,cCredit,YDebit,YCredit) SELECT CBName,") +
            n +
            QStringLiteral(",1,IsCash,AccID,BankName,BankAccounts,CurrentBal,CurrentBal,0,0,0,0 FROM aCashBank "
                           "WHERE cYear=") +
            y + QStringLiteral(" AND cPeriod=12"));
        tx.Commit();
    }
}

// One open copy serves all rounds, since only the target has to be new each time.
void BM_Backup(benchmark::State& state) {
    const QString work = TheBooks().dir.filePath(QStringLiteral("work.kv"));
    const QString target = TheBooks().dir.filePath(QStringLiteral("backup.kv"));
    OpenCopy(TheBooks().tenYears[1], work);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        CopyBookWhole(*gConn, target, nullptr);
    }
}

void BM_FileCopy(benchmark::State& state) {
    const QString target = TheBooks().dir.filePath(QStringLiteral("backup.kv"));
    for (auto _ : state) {
        state.PauseTiming();
        // Without the removal QFile::copy would fail at once from the second round on, and the
        // time would be that of a refusal.
        QFile::remove(target);
        state.ResumeTiming();
        QFile::copy(TheBooks().tenYears[1], target);
    }
}

void BM_ChartList_Window(benchmark::State& state) {
    OpenCopy(TheBooks().chart, TheBooks().dir.filePath(QStringLiteral("chartwork.kv")));
    // The window is made once, after the book is open, so that the loop times only the filling of
    // the list and not the construction.
    auto* list = new frmAccSetup;
    list->OptAll->setChecked(true);
    for (auto _ : state) list->ListAllAccounts();
    delete list;
}

void BM_ChartList_RawQuery(benchmark::State& state) {
    OpenCopy(TheBooks().chart, TheBooks().dir.filePath(QStringLiteral("chartwork.kv")));
    for (auto _ : state) {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT DISTINCT AccID, AccName, AccLevel, CASE WHEN DC <> 0 THEN '借' ELSE '贷' END, "
                           "CASE WHEN MonthBeginBal <> 0 THEN MonthBeginBal END, CASE WHEN CurrentBal = 0 THEN CASE "
                           "WHEN MonthBeginBal <> 0 THEN MonthBeginBal END ELSE CurrentBal END FROM aMyAccList WHERE "
                           "\"Year\" = ? AND Period = ? ORDER BY AccID"),
            {gCurYear, gCurPeriod});
        benchmark::DoNotOptimize(rs.RecordCount());
    }
}

// Times the search and the deletion together on one copy of the book. Each round first inserts the
// account with the clock paused and then deletes it, so the chart has the same size in every
// round.
void RunDelete(benchmark::State& state, const QString& source) {
    BenchUi ui;
    ui::SetBackend(&ui);
    OpenCopy(source, TheBooks().dir.filePath(QStringLiteral("delwork.kv")));
    gConn->Execute(QStringLiteral("UPDATE aGLInfo SET StartFlag = 0"));
    AccountEntry e;
    // A third-level code under the last sub-account: "709919" followed by "01" gives "70991901",
    // which no generated account has.
    e.accID = SubCode(kFirstLevel - 1, kSubAccounts - 1) + QStringLiteral("01");
    e.superAcc = SubCode(kFirstLevel - 1, kSubAccounts - 1);
    e.accName = QStringLiteral("待删");
    for (auto _ : state) {
        state.PauseTiming();
        gConn->Execute(QStringLiteral("INSERT INTO aMyAccList (AccID, AccName, DC, LastLevel, \"Year\", Period) "
                                      "VALUES (?, ?, 1, 1, ?, ?)"),
                       {e.accID, e.accName, gCurYear, gCurPeriod});
        state.ResumeTiming();
        // A true result from SearchAccID ends the run before DeleteAcc is tried, so a round counts
        // only when the search reports false and the deletion succeeds.
        if (SearchAccID(*gConn, e.accID) || !DeleteAcc(*gConn, e, gCurYear, gCurPeriod)) {
            state.SkipWithError("the account was not deleted");
            break; // the next round's PauseTiming would end the whole run
        }
    }
    ui::SetBackend(nullptr);
}

// Both books hold the same current-year chart and vouchers, so a difference between the two times
// comes from the archives and the older cash rows.
void BM_DeleteAccount_TenYears(benchmark::State& state) { RunDelete(state, TheBooks().tenYears[0]); }
void BM_DeleteAccount_OneYear(benchmark::State& state) { RunDelete(state, TheBooks().oneYear[0]); }

} // namespace

// The rounds are fixed for the closings and the copies: each needs a paused copy or removal that
// the library does not count, and left to itself it could repeat them many times to reach its
// minimum measured time.
BENCHMARK(BM_MonthEnd_TenYears)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthEnd_OneYear)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MonthEnd_HandSql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_YearEnd_TenYears_WithBackup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_YearEnd_HandSql)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FileCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChartList_Window)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartList_RawQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteAccount_TenYears)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteAccount_OneYear)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, as Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No login takes place, so the user and group are set by hand once; OpenCopy changes only the
    // connection, path, settings and period.
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the static Books object goes at exit and its directory is deleted, since the
    // open book lies in that directory.
    if (gConn) gConn->Close();
    return 0;
}
