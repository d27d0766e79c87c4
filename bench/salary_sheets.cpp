// Monthly salary sheets on a generated book extended with 2,000 employees, 30
// salary items (entered, fixed, fixed-rate, formulas and the income tax) and
// 24 months of stored sheets, against their raw work done with sqlite3:
//   - a stored sheet loads within 2x of stepping its SELECT;
//   - a new sheet saves within 2x of inserting its rows by one prepared
//     statement;
//   - the calculation of 2,000 employees costs at most 22x that of 100 (linear);
//   - the payout sheet of one month within 2x of its raw query.
#include "big_book.h"
#include "common/login_state.h"
#include "payroll/salary_report.h"
#include "payroll/salary_report_window.h"
#include "payroll/salary_sheet.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kEmployees = 2000;
// The generated sheets cover this year and the one before. The raw SQL below spells out 2024, so
// it has to change along with this constant.
constexpr int kYear = 2024;

QString EmpCode(int i) { return QStringLiteral("E%1").arg(i, 5, 10, QLatin1Char('0')); }

// One row of hSalaryItems. kind is 0 for an entered item, 1 for a fixed amount held in fixed, 2
// for a rate held in percent on the item named in formula, and 3 for an expression over item
// names. The members are filled by position in Items(), so their order matters.
struct Item {
    QString id, name, property;
    int kind;
    double fixed;
    QString formula;
    double percent;
    QString tax;
};

// 10 entered, 5 fixed, 7 fixed-rate, 6 formulas, the tax and the net pay.
QVector<Item> Items() {
    // The order of the list carries meaning. The first ten items must be the entered ones with the
    // basic pay in front, because FillPayroll gives standing amounts to items 0 to 9 and treats 0
    // apart. Each formula also names only items added before it.
    QVector<Item> items;
    auto add = [&](const QString& name, const QString& prop, int kind, double fixed, const QString& formula,
                   double percent, const QString& tax) {
        // The ID is the position counted from 1 and padded to two digits: the list is still empty
        // for the first item, which gets 01, and the last gets 30.
        items.append({QStringLiteral("%1").arg(items.size() + 1, 2, 10, QLatin1Char('0')), name, prop, kind, fixed,
                      formula, percent, tax});
    };
    add(QStringLiteral("基本工资"), "A", 0, 0, QString(), 0, QString());
    for (int i = 1; i <= 9; ++i) add(QStringLiteral("录入%1").arg(i), "A", 0, 0, QString(), 0, QString());
    for (int i = 1; i <= 5; ++i) add(QStringLiteral("固定%1").arg(i), "A", 1, 50.0 * i, QString(), 0, QString());
    for (int i = 1; i <= 5; ++i)
        add(QStringLiteral("比例%1").arg(i), "A", 2, 0, QStringLiteral("基本工资"), i, QString());
    add(QStringLiteral("录入合计"), "B", 3, 0,
        QStringLiteral("基本工资+录入1+录入2+录入3+录入4+录入5+录入6+录入7+录入8+录入9"), 0, QString());
    add(QStringLiteral("固定合计"), "B", 3, 0, QStringLiteral("固定1+固定2+固定3+固定4+固定5"), 0, QString());
    add(QStringLiteral("比例合计"), "B", 3, 0, QStringLiteral("比例1+比例2+比例3+比例4+比例5"), 0, QString());
    add(QStringLiteral("应发合计"), "B", 3, 0, QStringLiteral("录入合计+固定合计+比例合计"), 0, QString());
    add(QStringLiteral("养老保险"), "C", 2, 0, QStringLiteral("基本工资"), 8, QString());
    add(QStringLiteral("医疗保险"), "C", 2, 0, QStringLiteral("基本工资"), 2, QString());
    add(QStringLiteral("扣款合计"), "B", 3, 0, QStringLiteral("养老保险+医疗保险"), 0, QString());
    add(QStringLiteral("应税收入"), "B", 3, 0, QStringLiteral("应发合计-扣款合计"), 0, QString());
    // The one item with a tax type. Its formula names the taxable income, and the net pay after it
    // subtracts the result.
    add(QStringLiteral("个人所得税"), "D", 3, 0, QStringLiteral("应税收入"), 0, QStringLiteral("01"));
    add(QStringLiteral("实发工资"), "B", 3, 0, QStringLiteral("应发合计-扣款合计-个人所得税"), 0, QString());
    return items;
}

// Runs as a build step of the book. It empties the payroll tables first, so that the counts the
// benchmarks rely on come from the rows written here alone.
void FillPayroll(BigBook& b) {
    b.Exec("DELETE FROM gDept");
    b.Exec("DELETE FROM gEmployee");
    b.Exec("DELETE FROM hSalaryItems");
    b.Exec("DELETE FROM HSalaryAffirm");
    b.Exec("DELETE FROM hSalaryMonth");
    b.Exec("DELETE FROM hSalaryMonthDetail");
    BookTable depts(b.Db(), "gDept", {"DeptID", "DeptName", "LowestDept", "DeptLevel"});
    for (int d = 1; d <= 20; ++d)
        depts.Row(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')), QStringLiteral("部门%1").arg(d), 1, 1);
    BookTable emps(b.Db(), "gEmployee", {"EmpID", "EmpName", "DeptID", "DeptName", "EmpTypeID", "EmpTypeName"});
    for (int i = 0; i < kEmployees; ++i) {
        // Puts 100 employees in each of the 20 departments, with the ID padded as in gDept so that
        // the two match. Since 5 divides 20, everyone in a department has the same employee type:
        // department 01 holds i = 0, 20, 40 and so on, all of type 1.
        const int d = i % 20 + 1;
        emps.Row(EmpCode(i), QStringLiteral("员工%1").arg(i), QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')),
                 QStringLiteral("部门%1").arg(d), i % 5 + 1, QStringLiteral("类别%1").arg(i % 5 + 1));
    }
    const QVector<Item> items = Items();
    BookTable salaryItems(b.Db(), "hSalaryItems",
                          {"SalaryItemID", "SalaryItem", "ItemProperty", "AccountType", "FixedMoney", "Formula",
                           "Percent", "Active", "RankInSheet", "TaxTypeID", "OnSheet"});
    for (int k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        salaryItems.Row(it.id, it.name, it.property, it.kind, it.fixed, it.formula, it.percent, 1, k + 1, it.tax, 1);
    }
    BookTable affirm(b.Db(), "HSalaryAffirm", {"EmpID", "SalaryItem", "SalaryMoney"});
    // Basic pay is 2000 + i, as i stays below 3000, and the other nine items get 10 to 90.
    // Employee 5 therefore has 2005, 10, 20 and so on up to 90.
    for (int i = 0; i < kEmployees; ++i)
        for (int k = 0; k < 10; ++k) affirm.Row(EmpCode(i), items[k].name, k == 0 ? 2000.0 + i % 3000 : 10.0 * k);
    // 24 months of sheets: two years, one sheet a month, every cell filled.
    BookTable sheets(b.Db(), "hSalaryMonth", {"InputID", "TheYear", "TheMonth"});
    BookTable detail(b.Db(), "hSalaryMonthDetail",
                     {"InputID", "TheYear", "TheMonth", "EmpID", "SalaryItem", "SalaryMoney", "Payed"});
    for (int m = 0; m < 24; ++m) {
        const int year = kYear - 1 + m / 12, month = m % 12 + 1;
        // The number depends on the month alone, so GZ06 exists in both years and a sheet is
        // identified only by number, year and month together.
        const QString number = QStringLiteral("GZ%1").arg(month, 2, 10, QLatin1Char('0'));
        sheets.Row(number, year, month);
        // Writes 60,000 rows a month. The amounts run from 100 to 1349.75 in quarters: i = 1 and k
        // = 2 give 100 + 45 / 4.0 = 111.25. They are filler and do not follow the item formulas.
        // Rows of the earlier year are marked paid.
        for (int i = 0; i < kEmployees; ++i)
            for (int k = 0; k < items.size(); ++k)
                detail.Row(number, year, month, EmpCode(i), items[k].name, 100.0 + (i * 31 + k * 7) % 5000 / 4.0,
                           year < kYear);
    }
}

struct LargeBook {
    QTemporaryDir dir;
    QString path;
    LargeBook() {
        path = dir.filePath(QStringLiteral("salary.kv"));
        // The payroll rows come from FillPayroll, so the rest of the book is kept small.
        BigBookOptions options;
        options.customers = 100;
        options.orders = 0;
        options.items = 100;
        options.suppliers = 10;
        options.receipts = 0;
        options.issues = 0;
        options.vouchers = 0;
        options.steps.push_back(FillPayroll);
        BigBook::Build(path, options);
    }
};

// Built on first use and destroyed at program exit, which removes the temporary folder; main drops
// gConn before that.
LargeBook& Book() {
    static LargeBook book;
    return book;
}

// Each benchmark calls this before its loop. The first call builds the book, opens the shared
// connection and sets the login globals; later calls return at once while the connection is open.
void OpenBook() {
    if (gConn && gConn->IsOpen()) return;
    gConn = std::make_shared<Connection>();
    gConn->Open(Book().path);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gCurYear = kYear;
    gCurPeriod = 12;
}

// A sheet listing every employee (or the first n), in the order the window lists them.
SalarySheet EmployeeSheet(int n = kEmployees) {
    SalarySheet sheet;
    // Reads through gConn, so OpenBook must have run before.
    sheet.items = SalarySheetItems(*gConn);
    // Each row starts with one empty cell per item, so cells[i] belongs to items[i]; the raw
    // insert depends on that pairing.
    for (int i = 0; i < n; ++i)
        sheet.rows.append({EmpCode(i), QStringLiteral("员工%1").arg(i), QStringList(sheet.items.size(), QString())});
    return sheet;
}

// Shared by the two raw queries. The statement is prepared in each pass, and every column is
// fetched as text, which makes SQLite convert the numeric ones too.
void StepRaw(benchmark::State& state, const QByteArray& sql) {
    OpenBook();
    sqlite3* db = gConn->Handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
    }
}

// ---- a stored sheet loads -------------------------------------------------------------

void BM_RawSheetSelect(benchmark::State& state) {
    StepRaw(state, "Select * From hSalaryMonthDetail Where [TheYear]=2024   and [TheMonth]=6 and [InputID]='GZ06' ");
}

void BM_SheetLoad(benchmark::State& state) {
    OpenBook();
    // Built once outside the loop, so the timing covers the load alone; later passes load into the
    // same sheet again.
    SalarySheet sheet = EmployeeSheet();
    const SalarySheetKey key{kYear, 6, QStringLiteral("GZ06")};
    for (auto _ : state) benchmark::DoNotOptimize(SalarySheetLoad(*gConn, key, sheet));
}

// ---- a new sheet saves ------------------------------------------------------------------

void RemoveSheet(const QString& number) {
    // Removes the rows and the header of one sheet in a single transaction. The month is fixed at
    // 6, so callers must have saved their sheet in June of kYear.
    Transaction tx(*gConn);
    gConn->Execute(QStringLiteral("DELETE FROM hSalaryMonthDetail WHERE InputID=? AND TheYear=? AND TheMonth=?"),
                   {number, kYear, 6});
    gConn->Execute(QStringLiteral("DELETE FROM hSalaryMonth WHERE InputID=? AND TheYear=? AND TheMonth=?"),
                   {number, kYear, 6});
    tx.Commit();
}

// Takes its values from the stored June sheet, so that both save benchmarks write the same 60,000
// cells under a new number.
SalarySheet FilledSheet() {
    SalarySheet sheet = EmployeeSheet();
    SalarySheetLoad(*gConn, {kYear, 6, QStringLiteral("GZ06")}, sheet);
    return sheet;
}

void BM_RawSheetInsert(benchmark::State& state) {
    OpenBook();
    const SalarySheet sheet = FilledSheet();
    sqlite3* db = gConn->Handle();
    const QByteArray number = QByteArrayLiteral("NEW1");
    for (auto _ : state) {
        // Without an explicit transaction SQLite would commit after every single insert, and the
        // baseline would mostly measure commits.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO hSalaryMonth (InputID,TheYear,TheMonth) VALUES ('NEW1',2024,6)", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO hSalaryMonthDetail (EmpID,TheYear,TheMonth,InputID,SalaryItem,SalaryMoney,"
                           "Payed) VALUES (?,2024,6,?,?,?,0)",
                           -1, &st, nullptr);
        for (const SalarySheetRow& row : sheet.rows) {
            const QByteArray emp = row.empId.toUtf8();
            for (int i = 0; i < sheet.items.size(); ++i) {
                const QByteArray item = sheet.items[i].name.toUtf8();
                sqlite3_bind_text(st, 1, emp.constData(), int(emp.size()), SQLITE_TRANSIENT);
                // number outlives the statement, so SQLite may use its buffer directly; emp and
                // item are loop locals and are copied.
                sqlite3_bind_text(st, 2, number.constData(), int(number.size()), SQLITE_STATIC);
                sqlite3_bind_text(st, 3, item.constData(), int(item.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 4, row.cells[i].toDouble());
                sqlite3_step(st);
                // A statement must be reset before it can be bound and stepped again. The bindings
                // survive the reset, but all four are set anew for the next cell.
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The sheet is taken out again untimed, so that the next pass also saves a new sheet
        // instead of meeting the rows of the last one.
        state.PauseTiming();
        RemoveSheet(QStringLiteral("NEW1"));
        state.ResumeTiming();
    }
}

void BM_SheetSave(benchmark::State& state) {
    OpenBook();
    const SalarySheet sheet = FilledSheet();
    const SalarySheetKey key{kYear, 6, QStringLiteral("NEW1")};
    for (auto _ : state) {
        SalarySheetSave(*gConn, key, sheet);
        state.PauseTiming();
        RemoveSheet(key.inputId);
        state.ResumeTiming();
    }
}

// ---- the calculation -----------------------------------------------------------------------

void BM_Calculate(benchmark::State& state) {
    OpenBook();
    // The argument is the number of employees, 100 or 2000, a factor of 20 in rows.
    SalarySheet start = EmployeeSheet(int(state.range(0)));
    StandingValuesFill(*gConn, start);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from a fresh copy of the standing values, so it never works on rows an
        // earlier pass has calculated.
        SalarySheet sheet = start;
        state.ResumeTiming();
        // Created inside the timed part, so each pass begins with a new cache that all its
        // employees share.
        TaxBracketCache taxes(*gConn);
        QList<SalaryCalcGap> gaps;
        for (SalarySheetRow& row : sheet.rows) SalaryCalcEmp(sheet.items, row, taxes, &gaps);
        benchmark::DoNotOptimize(gaps);
    }
}

// ---- the payout sheet -------------------------------------------------------------------

void BM_RawPayoutQuery(benchmark::State& state) {
    // Names no sheet number, but the book has one sheet a month, so this returns the same 60,000
    // rows as the sheet query above.
    StepRaw(state, "Select * From hSalaryMonthDetail Where [TheYear]=2024   and [TheMonth]=6 ");
}

void BM_PayoutSheet(benchmark::State& state) {
    OpenBook();
    SalaryReportArgs args;
    args.kind = kSalaryPayout;
    args.year = kYear;
    args.month = 6;
    args.byEmp = true;
    for (auto _ : state) {
        SalaryReport report;
        SalaryReportBuild(*gConn, args, report);
        benchmark::DoNotOptimize(report);
    }
}

void BM_PayoutSheetWindow(benchmark::State& state) {
    OpenBook();
    gMenuKey.clear();
    // One window serves all passes, so its construction stays out of the timing and only showing
    // the report is measured. It is a widget and needs the QApplication made in main.
    auto* w = new frmASalaryReport;
    for (auto _ : state)
        w->pubShowReport(QStringLiteral("HR"), QStringLiteral("工资发放表"), kSalaryPayout, kYear, 6, QString(),
                         QString(), true, false, QString());
    delete w;
}

BENCHMARK(BM_RawSheetSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSheetInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetSave)->Unit(benchmark::kMillisecond);
// The two arguments reach the benchmark through state.range(0); comparing their times shows how
// the calculation grows.
BENCHMARK(BM_Calculate)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPayoutQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayoutSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PayoutSheetWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Qt reads this variable when the application object is constructed, so it must be set first.
    // The offscreen platform lets the window benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Drops the global's hold on the connection while the temporary folder still exists; the
    // folder goes when the static book is destroyed after main returns.
    gConn.reset();
    return 0;
}
