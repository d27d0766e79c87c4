// Expenses on a large book: 1,000 categories, 20,000 employees with 100,000
// advances, and 100,000 claims with 150,000 offset lines and their vouchers.
// Each view of the expense query (over all dates) is timed against its raw
// query stepped to the end; saving an advance with its voucher, and a claim
// with three offsets and its vouchers, are timed against the same work in a
// book of 100 claims.
#include "accounting/expenses/expense_records.h"
#include "big_book.h"
#include "common/book_settings.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/runtime/runtime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Five padded digits: 7 gives E00007.
QString Emp(int i) { return QStringLiteral("E%1").arg(i, 5, 10, QChar(u'0')); }
// Two digits for the parent and two for the place within it, 50 to a parent: 3 gives 0104, 50
// gives 0201 and 999 gives 2050. ExpenseStep takes the first two characters as the parent's code,
// so the widths must stay as they are.
QString Cat(int i) {
    return QStringLiteral("%1%2").arg(i / 50 + 1, 2, 10, QChar(u'0')).arg(i % 50 + 1, 2, 10, QChar(u'0'));
}

// Row counts for ExpenseStep. Categories and employees are used as divisors there and must be
// above zero when there are claims; advances may be zero, which leaves the claims without offset
// lines.
struct Sizes {
    int categories, employees, advances, claims;
};

// Categories (20 parents with 50 base categories each), employees, advances
// with their ceilings, and claims of the current year: every second claim
// offsets one advance, every fourth two more, with their vouchers.
BigBookStep ExpenseStep(Sizes n) {
    // The sizes are captured by value because the step runs later, inside BigBook::Build, when the
    // parameter of ExpenseStep is gone.
    return [n](BigBook& b) {
        b.Exec("update aPostSet set IsAutoPost=1,SRVoucher='记' where PostID in ('4001','4002','4003','4004')");
        BookTable cats(b.Db(), "aExpenseCat", {"CatID", "Category", "catin", "catAcc", "catBase", "YearBudget"});
        // Rounds up, so a partly filled parent still gets its row: 1,000 categories need 20
        // parents, 20 need one.
        for (int p = 0; p < (n.categories + 49) / 50; ++p)
            cats.Row(QStringLiteral("%1").arg(p + 1, 2, 10, QChar(u'0')), QStringLiteral("类别%1").arg(p), "", "5502",
                     false, 100000.0);
        for (int i = 0; i < n.categories; ++i)
            cats.Row(Cat(i), QStringLiteral("费用%1").arg(i), Cat(i).left(2), "5502", true, 10000.0);
        BookTable emps(b.Db(), "gEmployee", {"EmpID", "EmpName", "DeptID"});
        BookTable ceilings(b.Db(), "aEmpMoney", {"EmpID", "MaxMoney"});
        for (int e = 0; e < n.employees; ++e) {
            emps.Row(Emp(e), QStringLiteral("员工%1").arg(e), QStringLiteral("%1").arg(e % 30, 2, 10, QChar(u'0')));
            ceilings.Row(Emp(e), 50000.0);
        }
        BookTable advances(
            b.Db(), "aEmpExpense",
            {"empEid", "date1", "DeptName", "gl", "money", "note", "EmpID", "dc", "moneyMax", "moneyPay"});
        // Ids run from 1 without gaps, which the offset lines below rely on. Employees take turns,
        // so both book sizes give each employee five advances of 2,000.
        for (int a = 0; a < n.advances; ++a)
            advances.Row(a + 1, b.DayText(b.SpreadDay(a, n.advances)), "01", 1, 2000.0, "出差", Emp(a % n.employees),
                         false, 50000.0, 0.0);
        BookTable claims(b.Db(), "aExpense",
                         {"ExpenseID", "ExpDate", "EmpID", "AmtInvoice", "ExpAmount", "ExpFact", "Category",
                          "VoucherID", "VoucherNumber", "eYear", "ePeriod"});
        BookTable details(b.Db(), "aExpenseDetail",
                          {"ExpenseID", "ExpID", "Money", "MoneyPay", "ExpWash", "ExpFact", "RowID"});
        BookTable vouchers(b.Db(), "aVoucher",
                           {"TransID", "Line", "VoucherType", "StampDate", "Description", "AccID", "Debit", "Credit",
                            "Keeper", "GlAdd", "Year", "Period", "DataSource"});
        const int year = b.Options().year;
        // Counters for each period, indexed 1 to 12; element 0 stays unused.
        int serial[13] = {};
        int number[13] = {};
        int nextAdvance = 0;
        for (int c = 0; c < n.claims; ++c) {
            // Spreads the claims evenly and in order over periods 1 to the current one. With
            // 100,000 claims and a current period of 12, claims 0 to 8333 fall in period 1 and
            // claim 99999 in period 12. The product is taken in long long so that large counts
            // can't overflow it.
            const int period = 1 + int((long long)c * b.Options().currentPeriod / n.claims);
            // A period numbers at most 999 claims; the rest carry typed numbers.
            const int k = ++serial[period];
            // The seventh claim of March 2024 would be 202403007. From a period's 1000th claim on,
            // the overall index is used, as in T000999, which is unique by itself.
            const QString id =
                k <= 999 ? QStringLiteral("%1%2%3").arg(year).arg(period, 2, 10, QChar(u'0')).arg(k, 3, 10, QChar(u'0'))
                         : QStringLiteral("T%1").arg(c, 6, 10, QChar(u'0'));
            // Days run from 1 to 28, so the date is valid in every month.
            const QString date = BigBook::DateText(year, period, 1 + c % 28);
            // Four successive claims get 3, 0, 1 and 0 lines, so on average there is one line to a
            // claim.
            const int lines = c % 4 == 0 ? 3 : c % 2 == 0 ? 1 : 0;
            for (int l = 0; l < lines && n.advances > 0; ++l) {
                // Advances are used up in turn and start over after the last; the 1 added turns
                // the index into an empEid.
                details.Row(id, (long long)(nextAdvance % n.advances + 1), 2000.0, 0.0, 100.0, 0.0, l + 1);
                ++nextAdvance;
            }
            // 1000 vouchers numbers beyond the generator's own in each period.
            const QString no = QString::number(100000 + ++number[period]);
            // A balanced pair under one number: 300 debited to 5502 and credited to 1001, the same
            // 300 the claim stores as ExpFact.
            vouchers.Row(no, "1", "记", date, "费用报销", "5502", 300.0, 0.0, "System", "0", year, period, "费用报销");
            vouchers.Row(no, "2", "记", date, "费用报销", "1001", 0.0, 300.0, "System", "0", year, period, "费用报销");
            // The claim's amount is the 300 paid plus 100 for each offset line, matching the
            // ExpWash written above: three lines give 600. The voucher word and number tie the
            // claim to its two voucher lines.
            claims.Row(id, date, Emp(c % n.employees), 0, 300.0 + lines * 100.0, 300.0, Cat(c % n.categories), "记", no,
                       year, period);
        }
    };
}

// A generated book file. The generator's own tables are kept small, so the expense tables make up
// the bulk. Benchmarks don't write to this file; each works on the copy a Session makes.
struct Book {
    QTemporaryDir dir;
    QString path;
    explicit Book(Sizes n) {
        path = dir.filePath(QStringLiteral("expenses.kv"));
        BigBookOptions o;
        o.suppliers = 20;
        o.customers = 20;
        o.items = 50;
        o.receipts = 100;
        o.issues = 10;
        o.orders = 100;
        o.vouchers = 1000;
        o.steps.push_back(ExpenseStep(n));
        BigBook::Build(path, o);
    }
};

Book& Big() {
    static Book b({1000, 20000, 100000, 100000});
    return b;
}
// Twenty employees and twenty categories are enough for the codes the save benchmarks use, Emp(0)
// to Emp(19) and Cat(3). Going lower would make them name rows that exist only in the big book.
Book& Small() {
    static Book b({20, 20, 100, 100});
    return b;
}

// A private copy of a book with settings, period, user and date prepared. Saves made in one
// benchmark therefore neither enlarge the book for the next nor change the generated file. The
// connection is declared after the folder, so it is destroyed before the folder is removed.
struct Session {
    QTemporaryDir dir;
    Connection conn;
    explicit Session(const Book& book) {
        const QString path = dir.filePath(QStringLiteral("run.kv"));
        QFile::copy(book.path, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        conn.Open(path);
        LoadBookSettings(conn);
        LoadCurrentPeriod(conn);
        gUserName = QStringLiteral("System");
        // Fixes today's date to the one the save benchmarks enter, so results don't depend on the
        // day of the run.
        rt::SetToday(QDateTime(QDate(2024, 12, 20), QTime(9, 0)));
    }
};

// Index into gSeconds. Each measured step is followed by the one it is compared with, and main
// passes such pairs to Report.
enum Slot {
    Categories,
    CategoriesRaw,
    Claims,
    ClaimsRaw,
    Advances,
    AdvancesRaw,
    LoanBig,
    LoanSmall,
    ClaimBig,
    ClaimSmall
};
// Seconds by Slot, so its length has to follow the enum. Zero means that the benchmark did not
// run, for instance because a filter left it out.
double gSeconds[10] = {};

// Steps to the last row and adds up the text lengths of the first column, so that a value is
// really fetched from each row and the caller has a result to hand on.
int Walk(Recordset rs) {
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) n += rs.Fields(0).Value().toString().size();
    return n;
}

ExpenseQueryFilter AllDates() {
    ExpenseQueryFilter f;
    f.dateRange = false;
    return f;
}

// Runs one view on a copy of the big book. The slot is overwritten in each round, so Report sees
// the last round, when the earlier ones have already warmed the caches; views and raw queries are
// treated alike.
void Timed(benchmark::State& state, Slot slot, const std::function<int(Connection&)>& work) {
    Session s(Big());
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(work(s.conn));
        gSeconds[slot] = t.nsecsElapsed() / 1e9;
    }
}

// Reads the category rows and the sums separately and joins them in memory, looking up each code
// in upper case. The count of matches is returned so that the lookups can't be dropped.
void BM_CategoryView(benchmark::State& state) {
    Timed(state, Categories, [](Connection& c) {
        Recordset rs = ExpenseQueryCategoryRows(c);
        const auto sums = ExpenseQueryCategorySums(c, AllDates());
        int n = 0;
        for (; !rs.IsEOF(); rs.MoveNext()) n += sums.contains(rs.Fields(0).Value().toString().toUpper());
        return n;
    });
}
// The floor for the category view: the ordered list and one grouped sum over the claims, without
// matching the two.
void BM_CategoryRaw(benchmark::State& state) {
    Timed(state, CategoriesRaw, [](Connection& c) {
        return Walk(c.OpenRecordset(
                   QStringLiteral("select CatID,Category,YearBudget from aExpenseCat order by CatID"))) +
               Walk(c.OpenRecordset(QStringLiteral("select Category,sum(ExpAmount),sum(ExpFact) from aExpense "
                                                   "group by Category order by Category")));
    });
}
void BM_ClaimView(benchmark::State& state) {
    Timed(state, Claims, [](Connection& c) { return Walk(ExpenseQueryClaimRows(c, AllDates())); });
}
void BM_ClaimRaw(benchmark::State& state) {
    Timed(state, ClaimsRaw, [](Connection& c) {
        return Walk(c.OpenRecordset(QStringLiteral(
            "select E.ExpenseID,C.Category,E.ExpDate,G.EmpName,E.ExpAmount,E.ExpFact from aExpense E left join "
            "aExpenseCat C on E.Category=C.CatID left join gEmployee G on E.EmpID=G.EmpID order by E.ExpenseID")));
    });
}
// Ordered by department to match the raw query below, whose order starts with a column of the
// joined employee table.
void BM_AdvanceView(benchmark::State& state) {
    Timed(state, Advances, [](Connection& c) {
        ExpenseQueryFilter f = AllDates();
        f.order = ExpenseQueryFilter::ByDept;
        return Walk(ExpenseQueryAdvanceRows(c, f));
    });
}
void BM_AdvanceRaw(benchmark::State& state) {
    Timed(state, AdvancesRaw, [](Connection& c) {
        return Walk(c.OpenRecordset(QStringLiteral(
            "select A.date1,A.EmpID,G.EmpName,A.moneyMax,A.money,A.moneyPay,A.money-A.moneyPay from aEmpExpense A "
            "left join gEmployee G on A.EmpID=G.EmpID order by G.DeptID,A.EmpID")));
    });
}
// Three fixed rounds, as one pass over the big book is long. Real time is chosen so that the
// library's figures and the QElapsedTimer ones both measure the wall clock.
BENCHMARK(BM_CategoryView)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CategoryRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClaimView)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ClaimRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdvanceView)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdvanceRaw)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Leaves the mean time of one save in the slot. Entries rotate through the first 20 employees, who
// exist in both books, so big and small get identical work; building the entry happens before the
// timer starts.
void SaveLoan(benchmark::State& state, Book& book, Slot slot) {
    Session s(book);
    QElapsedTimer t;
    qint64 ns = 0;
    int n = 0;
    for (auto _ : state) {
        const LoanEntry e{
            Emp(n % 20), QStringLiteral("01"), QStringLiteral("2024年12月20日"), QStringLiteral("借支"), 10.5, 50000,
            true};
        t.start();
        LoanSave(s.conn, e);
        ns += t.nsecsElapsed();
        ++n;
    }
    // Safe to divide because the registration fixes 200 iterations, so n is not zero.
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_LoanBig(benchmark::State& state) { SaveLoan(state, Big(), LoanBig); }
void BM_LoanSmall(benchmark::State& state) { SaveLoan(state, Small(), LoanSmall); }
BENCHMARK(BM_LoanBig)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LoanSmall)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Saves claims of employee 7, each offsetting up to three advances, and leaves the mean time of
// one save in the slot. The advances are loaded once, outside the timing, and adjusted in memory
// for every claim.
void SaveClaim(benchmark::State& state, Book& book, Slot slot) {
    Session s(book);
    const QVector<OffsetLine> open = AdvancesLoad(s.conn, Emp(7));
    QElapsedTimer t;
    qint64 ns = 0;
    int n = 0;
    for (auto _ : state) {
        ExpenseClaim c;
        // Typed numbers: the large book has used up the period's 999 drawn ones.
        c.id = QStringLiteral("B%1").arg(n, 5, 10, QChar(u'0'));
        c.date = QStringLiteral("2024年12月20日");
        c.empID = Emp(7);
        c.category = Cat(3);
        c.catAccID = QStringLiteral("5502");
        // The amount of 100 less three offsets of 1 leaves 97, the figure on both voucher lines
        // below. Change one of them and the others have to follow.
        c.amount = 100;
        c.net = 97;
        for (int l = 0; l < 3 && l < open.size(); ++l) {
            OffsetLine line = open[l];
            // The lines in memory are as first loaded, so claim n states a paid amount n higher,
            // in step with the wash of 1 in each earlier claim: a loaded 0 becomes 5 for claim 5.
            line.moneyPay = RoundTo(line.moneyPay + n * 1.0, 2);
            line.wash = 1;
            line.fact = 0.5;
            line.row = l + 1;
            c.offsets.append(line);
        }
        c.ruleOn = c.voucherActive = true;
        c.voucherWord = QStringLiteral("记");
        // Two balanced lines with amounts as text: 97 on the expense account 5502 on one side and
        // on cash 1001 on the other, the unused side left empty.
        c.voucher = {{QStringLiteral("费用报销"),
                      QStringLiteral("5502"),
                      QStringLiteral("管理费用&5502"),
                      QStringLiteral("97"),
                      {}},
                     {QStringLiteral("费用报销"),
                      QStringLiteral("1001"),
                      QStringLiteral("现金&1001"),
                      {},
                      QStringLiteral("97")}};
        t.start();
        const ExpenseSaveResult r = ExpenseSave(s.conn, c);
        ns += t.nsecsElapsed();
        // A save with any other outcome marks the benchmark as failed with the result's text, so a
        // quick refusal can't pass for a quick save.
        if (r.kind != ExpenseSaveResult::Saved) state.SkipWithError(r.text.toUtf8().constData());
        ++n;
    }
    gSeconds[slot] = ns / 1e9 / n;
}
void BM_ClaimBig(benchmark::State& state) { SaveClaim(state, Big(), ClaimBig); }
void BM_ClaimSmall(benchmark::State& state) { SaveClaim(state, Small(), ClaimSmall); }
// Both books get the same 200 saves, so the rows added during the run are equal and only the
// starting size differs.
BENCHMARK(BM_ClaimBig)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ClaimSmall)->Iterations(200)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Prints slot a as a multiple of slot b. Nothing is printed when b was not measured, which also
// avoids a division by zero.
void Report(const char* what, Slot a, Slot b, const char* against) {
    if (gSeconds[b] > 0)
        std::printf("%s: %.4f s, %.2f times %s (%.4f s)\n", what, gSeconds[a], gSeconds[a] / gSeconds[b], against,
                    gSeconds[b]);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Checked before the books are made, so a mistyped option ends the program without the long
    // generation.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Big(); // generated before any timing
    Small();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n");
    // The slots are filled by the run above, so the ratios can be printed only after it.
    Report("categories view", Categories, CategoriesRaw, "its raw queries");
    Report("claims view", Claims, ClaimsRaw, "its raw query");
    Report("advances view", Advances, AdvancesRaw, "its raw query");
    Report("saving an advance", LoanBig, LoanSmall, "the book of 100 claims");
    Report("saving a claim with three offsets", ClaimBig, ClaimSmall, "the book of 100 claims");
    return 0;
}
