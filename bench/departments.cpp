// The department card, the department list with employees and the employee
// tree on a generated book extended with about 500 departments (rule "222")
// and 50,000 employees, against their raw queries stepped with sqlite3. The
// card should cost at most three times its list query and one grouped count
// of the employees; the two lists at most twice their two ordered queries.
//
// Figures of the card's opening (Release, six runs each on a shared 8-core
// machine, before and after in turn, CPU time; the raw card queries take
// 2.65-3.04 ms):
//   before: 6.22-7.08 ms, 2.34-2.62x
//   after:  5.95-7.00 ms, 2.12-2.39x
// (wall time adds the one disk sync of the flags and the work-log row.)
#include "big_book.h"
#include "common/login_state.h"
#include "payroll/dept_card.h"
#include "payroll/dept_list.h"
#include "payroll/employee_list.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Temporary book whose departments and employees are replaced by generated ones. The tree has 10
// tops, 50 middles and 450 leaves, 510 departments in all. The QTemporaryDir is a member, so the
// file lives as long as the struct and goes with it.
struct LargeBook {
    QTemporaryDir dir;
    QString path;

    LargeBook() {
        path = dir.filePath(QStringLiteral("large.kv"));
        BigBookOptions options;
        options.customers = 100;
        options.orders = 0;
        options.items = 100;
        options.suppliers = 10;
        options.receipts = 0;
        options.issues = 0;
        options.vouchers = 0;
        BigBook::Build(path, options);
        Connection conn;
        conn.Open(path);
        // One transaction covers the deletes and the 50,000-odd inserts; otherwise SQLite would
        // commit each statement on its own. Since tx is declared after conn, it is destroyed
        // before it.
        Transaction tx(conn);
        conn.Execute(QStringLiteral("DELETE FROM gEmployee"));
        conn.Execute(QStringLiteral("DELETE FROM gDept"));
        // Deleted first so that a single rule row remains, whatever the generator wrote. The codes
        // made below grow by two digits a level to fit it: 01, 0101, 010101.
        conn.Execute(QStringLiteral("DELETE FROM gSystem WHERE SysID='DeptEncodeRule'"));
        conn.Execute(QStringLiteral("INSERT INTO gSystem (SysID,SysValue) VALUES ('DeptEncodeRule','222')"));
        QStringList leaves;
        // Adds one department and remembers it if it is a leaf. The parent's code is the own code
        // less its last two digits: "010203" goes under "0102", while "01" gets an empty parent.
        // DeptPerson is a flat 100, not a count of the employees.
        auto dept = [&](const QString& id, int level, bool leaf) {
            conn.Execute(QStringLiteral("INSERT INTO gDept (DeptID,DeptName,DeptLevel,LowestDept,DeptPerson,"
                                        "SuperDeptID) VALUES (?,?,?,?,?,?)"),
                         {id, QStringLiteral("部门") + id, level, leaf ? 1 : 0, 100, id.left(id.size() - 2)});
            if (leaf) leaves << id;
        };
        // Zero-padded parts make the text order of DeptID the tree order, each parent directly
        // before its own children.
        for (int a = 1; a <= 10; ++a) {
            const QString ta = QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'));
            dept(ta, 1, false);
            for (int b = 1; b <= 5; ++b) {
                const QString tb = ta + QStringLiteral("%1").arg(b, 2, 10, QLatin1Char('0'));
                dept(tb, 2, false);
                for (int c = 1; c <= 9; ++c) dept(tb + QStringLiteral("%1").arg(c, 2, 10, QLatin1Char('0')), 3, true);
            }
        }
        // Employees are dealt out to the leaves in turn, so E000000 and E000450 both land in
        // 010101 and a department's people lie scattered through the table. 50,000 over 450 leaves
        // gives 111 each, with one more in the first 50.
        for (int i = 0; i < 50000; ++i)
            conn.Execute(QStringLiteral("INSERT INTO gEmployee (EmpID,EmpName,UniformID,DeptID,DeptName) "
                                        "VALUES (?,?,?,?,?)"),
                         {QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                          QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')), leaves[i % leaves.size()],
                          QStringLiteral("部门") + leaves[i % leaves.size()]});
        tx.Commit();
    }
};

// Generated on the first call and shared by the later ones; a function-local static is destroyed
// only after main has returned.
LargeBook& Book() {
    static LargeBook book;
    return book;
}

// Opens the shared connection once and sets the login globals; later calls return at once. The
// benchmarks call it ahead of their timed loops, so generating the book is not counted.
void OpenBook() {
    if (gConn && gConn->IsOpen()) return;
    gConn = std::make_shared<Connection>();
    gConn->Open(Book().path);
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gCurYear = 2024;
    gCurPeriod = 12;
}

// Runs the queries one after another to their last row as the floor for a window. Preparing is
// inside the loop and so part of the floor, and DoNotOptimize keeps the otherwise unused column
// reads.
void StepRaw(benchmark::State& state, const QList<QByteArray>& sqls) {
    OpenBook();
    sqlite3* db = gConn->Handle();
    for (auto _ : state) {
        for (const QByteArray& sql : sqls) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            sqlite3_finalize(st);
        }
    }
}

void BM_RawCardQueries(benchmark::State& state) {
    StepRaw(state, {"Select DeptID,DeptName,DeptHeaderName,DeptAccID,DeptAccName,SuperDeptID,SuperDeptName,"
                    "LowestDept,Description,DeptLevel,DeptPerson,IsOverstep From gDept ORDER BY DeptID",
                    "SELECT DeptID, Count(*) FROM gEmployee WHERE DeptID IS NOT NULL GROUP BY DeptID"});
}

// Times the constructor alone: a new card is made in each round and deleted with the clock
// stopped, so no two cards exist together.
void BM_CardOpens(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("hDept");
    for (auto _ : state) {
        // Flags alternate so every opening writes them all.
        state.PauseTiming();
        // 1-IsOverstep swaps 0 and 1; the clock is stopped, so this write is not charged to the
        // card.
        gConn->Execute(QStringLiteral("UPDATE gDept SET IsOverstep=1-IsOverstep"));
        state.ResumeTiming();
        auto* card = new frmHDept;
        benchmark::DoNotOptimize(card);
        state.PauseTiming();
        delete card;
        state.ResumeTiming();
    }
}

void BM_RawListQueries(benchmark::State& state) {
    StepRaw(state, {"Select DeptID,DeptName,DeptHeaderName,DeptLevel From gDept Order By DeptID",
                    "Select EmpID,EmpName,UniformID,DeptID From gEmployee Order By DeptID,EmpID"});
}

// The window is made and its options set before the loop, so just the repeated DeptListQuery is
// timed, including whatever it does to replace the rows of the round before.
void BM_DeptListWithEmployees(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("hDeptList");
    auto* list = new frmHDeptList;
    list->optDeptEmp->setChecked(true);
    list->ChkAllLevel->setChecked(true);
    for (auto _ : state) list->DeptListQuery();
    delete list;
}

void BM_RawTreeQueries(benchmark::State& state) {
    StepRaw(state, {"Select DeptID,DeptName,DeptLevel From gDept Order By DeptID",
                    "Select EmpID,EmpName,UniformID,WorkPhone,DeptID From gEmployee Order By DeptID,EmpID"});
}

// Same pattern as the department list: one window, options set beforehand, and only EmpListQuery
// in the loop.
void BM_EmployeeTree(benchmark::State& state) {
    OpenBook();
    gMenuKey = QStringLiteral("hEmployeeList");
    auto* list = new frmHEmployeeList;
    list->OptDept->setChecked(true);
    list->ChkAllLevel->setChecked(true);
    for (auto _ : state) list->EmpListQuery();
    delete list;
}

// Each raw floor is registered directly before the window step it is compared with, in the same
// unit, so a ratio can be taken from neighbouring output lines.
BENCHMARK(BM_RawCardQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardOpens)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawListQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeptListWithEmployees)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawTreeQueries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmployeeTree)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin; offscreen lets the windows be made without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Gives up the global connection while the book still exists; the static's temporary folder is
    // removed after main returns.
    gConn.reset();
    return 0;
}
