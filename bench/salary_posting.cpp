// A salary month of 3,000 employees x 30 items in a book of 24 such months.
// Reading the month for the salary list and the payment grid (one read into
// a hash, then every cell looked up) should stay within 3x of stepping the
// month's rows with sqlite3; marking the month paid (one prepared UPDATE per
// employee) within 3x of one UPDATE of the whole month; the allocation lines
// within 2x of their summing queries run bare.
#include "big_book.h"
#include "common/login_state.h"
#include "payroll/salary_posting.h"
#include "platform/db/connection.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// These sizes give 3,000 x 30 x 24 = 2,160,000 detail rows, of which 90,000 belong to any one
// month.
constexpr int kEmployees = 3000;
constexpr int kItems = 30;
constexpr int kMonths = 24;

// Pads to five digits, so Emp(7) is E00007. The generated rows and the later lookups both take
// their codes from here, which keeps them matching.
QString Emp(int i) { return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')); }
QString Item(int i) { return QStringLiteral("项目%1").arg(i, 2, 10, QLatin1Char('0')); }

// One generated file with two connections to it: conn for the payroll functions, raw for the bare
// sqlite3 work. dir is declared first so that it is destroyed last, after conn.
struct Book {
    QTemporaryDir dir;
    Connection conn;
    sqlite3* raw = nullptr;
    QStringList emps;

    Book() {
        const QString path = dir.filePath(QStringLiteral("book.kv"));
        BigBookOptions o;
        o.suppliers = 1;
        o.customers = 1;
        o.items = 1;
        o.receipts = 0;
        o.issues = 0;
        o.orders = 0;
        o.vouchers = 0;
        o.steps.push_back([](BigBook& book) {
            BookTable emp(book.Db(), "gEmployee", {"EmpID", "EmpName", "DeptID", "DeptName", "EmpTypeID"});
            for (int i = 0; i < kEmployees; ++i)
                emp.Row(Emp(i), QStringLiteral("员工%1").arg(i), QStringLiteral("D%1").arg(i % 10),
                        QStringLiteral("部门%1").arg(i % 10), 1 + i % 5);
            BookTable items(book.Db(), "hSalaryItems",
                            {"SalaryItemID", "SalaryItem", "Active", "OnSheet", "RankInSheet"});
            for (int k = 0; k < kItems; ++k)
                items.Row(QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')), Item(k), 1, 1, k);
            BookTable month(book.Db(), "hSalaryMonthDetail",
                            {"InputID", "TheYear", "TheMonth", "EmpID", "SalaryItem", "SalaryMoney", "Payed"});
            // m counts months from January 2023: m = 17 gives 2023 + 17 / 12 = 2024 and 1 + 17 %
            // 12 = 6, the June that the reading benchmarks ask for. Payed starts at 0 throughout.
            for (int m = 0; m < kMonths; ++m)
                for (int i = 0; i < kEmployees; ++i)
                    for (int k = 0; k < kItems; ++k)
                        month.Row("1", 2023 + m / 12, 1 + m % 12, Emp(i), Item(k), double((i * 7 + k) % 5000) + 0.25,
                                  0);
            BookTable setup(
                book.Db(), "hSalaryInterfix",
                {"EmpTypeID", "EmpTypeName", "SalaryItemID", "SalaryItemName", "InAccTypeID", "OutAccTypeID"});
            // One row per employee type, covering the 1 to 5 given to gEmployee. "00" is the ID
            // written for Item(0) above, so the two must change together.
            for (int t = 1; t <= 5; ++t) setup.Row(t, QStringLiteral("类型%1").arg(t), "00", Item(0), "5502", "2151");
        });
        BigBook::Build(path, o);
        conn.Open(path);
        sqlite3_open(path.toUtf8().constData(), &raw);
        for (int i = 0; i < kEmployees; ++i) emps << Emp(i);
    }
    // The body runs before the members are destroyed, so raw is closed while the temporary folder
    // still exists.
    ~Book() { sqlite3_close(raw); }
};

// Built on the first call and then shared. The benchmarks call it ahead of their timing loops, so
// the build is not measured; those that write must put the rows back.
Book& TheBook() {
    static Book b;
    return b;
}

void StepMonthRows(benchmark::State& state) {
    Book& b = TheBook();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(b.raw,
                           "select EmpID,SalaryItem,SalaryMoney,Payed from hSalaryMonthDetail where TheYear=2024 and "
                           "TheMonth=6",
                           -1, &st, nullptr);
        double sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sqlite3_column_text(st, 0);
            sqlite3_column_text(st, 1);
            sum += sqlite3_column_double(st, 2);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(StepMonthRows)->Unit(benchmark::kMillisecond);

// The month read once, then every employee x item cell looked up.
void MonthGridFill(benchmark::State& state) {
    Book& b = TheBook();
    for (auto _ : state) {
        const SalaryMonthAmounts m = SalaryMonthAmounts::Load(b.conn, 2024, 6);
        // As the windows do: each column's item numbered once, then the cells.
        QVector<int> itemSlots;
        // Thirty name lookups here spare one for each of the 90,000 cells below.
        for (int k = 0; k < kItems; ++k) itemSlots << m.ItemSlot(Item(k));
        double sum = 0;
        for (const QString& e : b.emps) {
            // One lookup per employee serves the whole row; an employee without an entry adds 0.0
            // for each slot.
            const SalaryMonthAmounts::Employee* emp = m.Find(e);
            for (int slot : itemSlots) sum += emp ? emp->Amount(slot) : 0.0;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(MonthGridFill)->Unit(benchmark::kMillisecond);

// Works on July so that June, which the reading benchmarks use, keeps its rows unchanged.
void OneUpdateOfTheMonth(benchmark::State& state) {
    Book& b = TheBook();
    for (auto _ : state) {
        sqlite3_exec(b.raw, "begin; update hSalaryMonthDetail set Payed=1 where TheYear=2024 and TheMonth=7; commit;",
                     nullptr, nullptr, nullptr);
        // Payed goes back to 0 outside the timing, so the next pass again changes 90,000 rows from
        // 0 to 1.
        state.PauseTiming();
        sqlite3_exec(b.raw, "update hSalaryMonthDetail set Payed=0 where TheYear=2024 and TheMonth=7", nullptr, nullptr,
                     nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(OneUpdateOfTheMonth)->Unit(benchmark::kMillisecond);

void PaymentMarks(benchmark::State& state) {
    Book& b = TheBook();
    for (auto _ : state) {
        // Gets the full employee list, so it covers the same July rows as the single UPDATE.
        PaymentMarksSave(b.conn, 2024, 7, b.emps);
        state.PauseTiming();
        b.conn.Execute(QStringLiteral("update hSalaryMonthDetail set Payed=0 where TheYear=2024 and TheMonth=7"));
        state.ResumeTiming();
    }
}
BENCHMARK(PaymentMarks)->Unit(benchmark::kMillisecond);

void SummingQueriesBare(benchmark::State& state) {
    Book& b = TheBook();
    for (auto _ : state) {
        double sum = 0;
        // The types split the employees evenly, 600 to a type, so each query sums 600 amounts of
        // Item(0).
        for (int t = 1; t <= 5; ++t) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(
                b.raw,
                "select sum(A.SalaryMoney) from hSalaryMonthDetail A join gEmployee B on A.EmpID=B.EmpID "
                "where A.TheYear=2024 and A.TheMonth=6 and B.EmpTypeID=?1 and A.SalaryItem=?2",
                -1, &st, nullptr);
            sqlite3_bind_int(st, 1, t);
            const QByteArray item = Item(0).toUtf8();
            sqlite3_bind_text(st, 2, item.constData(), -1, SQLITE_TRANSIENT);
            // sum() without GROUP BY returns one row even when nothing matches; its value is then
            // NULL, which reads as 0.0.
            if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_double(st, 0);
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(SummingQueriesBare)->Unit(benchmark::kMillisecond);

void AllocationLines(benchmark::State& state) {
    Book& b = TheBook();
    // Asks for the same June as the bare queries, and the setup rows name the same item and the
    // same five types.
    for (auto _ : state) benchmark::DoNotOptimize(AllocationLinesBuild(b.conn, 2024, 6, false));
}
BENCHMARK(AllocationLines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
