// The login, the way the login window does it: its 确定 pressed on a filled
// window (frmLogin::kvbOk_Click, the very function), which checks the book
// (its length, its schema and the tables the login reads), looks the user
// up, brings the schema up to date, loads the settings and the period, and
// builds the main window's menus and navigation with the user's rights. The
// figure ends where the user works: the window has closed and the main
// window shows the book.
//
// Cases: BM_LoginTenYearBook on a book of ten years of the mixed trade (the
// trading company of bench/mixed_trade.cpp, over 100,000 documents, about
// 100 MB), and BM_LoginSample on the sample book. Bound: 0.3 s on the
// ten-year book, and a login that does not grow with the book.
//
// Reported beside them, as the user meets them afterwards: the check of
// every page, which the login starts in the background (its own duration),
// and the first save after the login (a work-log row, as the first window
// opened writes), which waits for that check.
//
// The ten-year book is made once (a minute or two on a quiet machine) and
// kept in build/bench/data/ten_years.kv; it is made again when missing or
// made from another template than the one built. Run from the repository
// root: build/bench/login.
#include "common/login_state.h"
#include "common/page_check.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "book_copies.h"
#include "figures.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "shell/login.h"
#include "shell/main_window.h"
#include "trading_company.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

constexpr double kBoundSeconds = 0.3;
constexpr int kFirstYear = 2024;
constexpr int kYears = 10;

QString Shipped(const char* name) { return QStringLiteral(KV_BIN_DIR "/") + QString::fromLatin1(name); }

// What the messages of the program said, answered as nobody at the desk
// would: a sound login says nothing.
struct Desk : ui::QuietBackend {
    QStringList said;
    int Message(const ui::MessageRequest& request) override {
        said << request.text;
        return ui::vbOK;
    }
};

// ---- the ten-year book -------------------------------------------------------------

// The template the book is made from, and the making itself (raised when
// it changes).
QString TemplateStamp() {
    QFile f(Shipped("Data.dat"));
    if (!f.open(QIODevice::ReadOnly)) Fail(QStringLiteral("no template at ") + f.fileName());
    return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex()) +
           QStringLiteral(" 2");
}

// Ten years of the trading company's business on a copy of the template,
// every month closed and every year ended, into path. As bench/mixed_trade
// does, the work runs in an outer transaction committed around each year
// end (whose backup copies the file), so the disk does not set the pace.
void MakeTenYearBook(const QString& path) {
    QTemporaryDir work;
    const QString making = work.filePath(QStringLiteral("ten_years.kv"));
    Copy(Shipped("Data.dat"), making);
    Copy(Shipped("system.dat"), work.filePath(QStringLiteral("system.dat")));
    QDir().mkpath(work.filePath(QStringLiteral("backups")));
    QElapsedTimer timer;
    timer.start();
    {
        ResetLoginState();
        auto conn = std::make_shared<Connection>();
        conn->Open(making);
        conn->Execute(QStringLiteral("PRAGMA cache_size = -1048576"));
        gConn = conn;
        gSysConn = std::make_shared<Connection>();
        gSysConn->Open(work.filePath(QStringLiteral("system.dat")));
        SetProgramFolder(work.path());
        gBookPath = making;
        gUserName = QStringLiteral("System");
        gUserGroup = QStringLiteral("管理员组");
        SetUpTradeBook(*conn, TradingCompany(kFirstYear));

        TradeOptions o;
        o.seed = 20240101;
        o.from = QDate(kFirstYear, 1, 1);
        o.to = QDate(kFirstYear + kYears - 1, 12, 31);
        o.perMonth = TradingCompanyMonth();
        o.backupFolder = work.filePath(QStringLiteral("backups"));
        o.recentDays = 92;
        std::optional<Transaction> outer;
        o.beforeMonthEnd = [&](TradeDriver&, int, int period) {
            if (period != 12) return;
            outer->Commit();
            outer.reset();
        };
        o.afterMonthEnd = [&](TradeDriver&, int year, int period) {
            if (period != 12) return;
            for (const QString& f : QDir(o.backupFolder).entryList(QDir::Files))
                QFile::remove(o.backupFolder + u'/' + f);
            std::printf("ten-year book: year %d done (%.0f s)\n", year, timer.nsecsElapsed() / 1e9);
            std::fflush(stdout);
            outer.emplace(*conn);
        };
        outer.emplace(*conn);
        TradeDriver driver(*conn, o);
        const TradeReport& report = driver.Run();
        if (outer) outer->Commit();
        outer.reset();
        if (report.monthsClosed != kYears * 12 || !report.Problems().isEmpty())
            Fail(QStringLiteral("the trade did not run through: %1 months closed; %2")
                     .arg(report.monthsClosed)
                     .arg(report.Problems().join(u'\n')));
        // Its administrator with every right of the program's menus, as the
        // new-book wizard writes the one it is given.
        conn->Execute(QStringLiteral("insert into gUser (UserName, UserGroup, PassWord) values (?, ?, ?)"),
                      {QStringLiteral("System"), QStringLiteral("管理员组"), QString()});
        for (Recordset menu = gSysConn->OpenRecordset(
                 QStringLiteral("select MenuID, MenuName, MenuKey, MenuIco from Menu where usable<>0 order by rowid"));
             !menu.IsEOF(); menu.MoveNext())
            conn->Execute(
                QStringLiteral("insert into guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, "
                               "ISEditable, ISReadable, ISDeletable, ISAddNew) "
                               "values ('System', ?, ?, ?, ?, 1, 1, 1, 1)"),
                {menu.Value(0), menu.Value(1).toString(), menu.Value(2).toString(), menu.Value(3).toString()});
        std::printf("ten-year book: %d documents (%.0f s)\n", report.Documents(), timer.nsecsElapsed() / 1e9);
        conn->Close();
        gConn.reset();
        gSysConn.reset();
        ResetLoginState();
        SetProgramFolder(QString());
        rt::SetToday(QDateTime());
    }
    QDir().mkpath(QFileInfo(path).path());
    Copy(making, path);
}

// The kept ten-year book, made when missing or made from another template.
QString TenYearBook() {
    static const QString path = [] {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/data");
        const QString book = dir + QStringLiteral("/ten_years.kv");
        const QString stampFile = dir + QStringLiteral("/ten_years.template");
        const QString stamp = TemplateStamp();
        QFile kept(stampFile);
        if (!QFileInfo::exists(book) || !kept.open(QIODevice::ReadOnly) ||
            QString::fromLatin1(kept.readAll()) != stamp) {
            kept.close();
            QFile::remove(stampFile);
            MakeTenYearBook(book);
            QFile out(stampFile);
            if (!out.open(QIODevice::WriteOnly) || out.write(stamp.toLatin1()) != stamp.size())
                Fail(QStringLiteral("cannot write ") + stampFile);
        }
        return book;
    }();
    return path;
}

// ---- the login --------------------------------------------------------------------

// The program folder of the runs: the shipped system database and template
// beside the book logged in to, as the program has them.
struct Program {
    QTemporaryDir dir;
    std::unique_ptr<frmMain> main;
    Desk desk;

    Program() {
        Copy(Shipped("system.dat"), dir.filePath(QStringLiteral("system.dat")));
        Copy(Shipped("Data.dat"), dir.filePath(QStringLiteral("Data.dat")));
        SetProgramFolder(dir.path());
        gSysConn = std::make_shared<Connection>();
        gSysConn->Open(dir.filePath(QStringLiteral("system.dat")));
        ui::SetBackend(&desk);
        main = std::make_unique<frmMain>();
        main->show();
        QCoreApplication::processEvents();
    }
    ~Program() {
        StopPageCheck();
        main.reset();
        ui::SetBackend(nullptr);
        gConn.reset();
        gSysConn.reset();
        SetProgramFolder(QString());
    }
};

// Made at the first login, gone before the application.
std::unique_ptr<Program> gProgram;
Program& Prog() {
    if (!gProgram) gProgram = std::make_unique<Program>();
    return *gProgram;
}

enum Case { TenYears, Sample };
enum Figure { Login, Check, FirstSave };
Figures<std::pair<int, int>> gFigures;

// One login to the book at path through the login window, timed to its end;
// then the first save, timed from there, and the background check's own
// duration.
void LogInOnce(benchmark::State& state, int which, const QString& path) {
    Program& program = Prog();
    frmLogin::ResetAttempts();
    auto* login = new frmLogin;
    login->kvtBookName->SetText(path);
    login->txtUserName->setText(QStringLiteral("System"));
    login->txtPassword->clear();
    QElapsedTimer timer;
    timer.start();
    login->kvbOk_Click();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (gBookPath != path || !program.desk.said.isEmpty())
        Fail(QStringLiteral("the login did not go through: ") + program.desk.said.join(u'\n'));
    const std::shared_ptr<PageCheck> check = CurrentPageCheck();
    if (!check) Fail(QStringLiteral("the login started no check of the pages"));
    const qint64 before = gConn->Scalar(QStringLiteral("select count(*) from cWorkingLog")).toLongLong();
    timer.restart();
    WriteWorkLog(QStringLiteral("打开窗体"), opOpenForm);
    const double save = timer.nsecsElapsed() / 1e9;
    if (gConn->Scalar(QStringLiteral("select count(*) from cWorkingLog")).toLongLong() <= before && before < 1000)
        Fail(QStringLiteral("the first save wrote nothing"));
    if (check->Wait() != PageCheck::Verdict::Sound) Fail(QStringLiteral("the check found: ") + check->Fault());
    state.SetIterationTime(seconds);
    gFigures.Add({which, Login}, seconds);
    gFigures.Add({which, Check}, check->Seconds());
    gFigures.Add({which, FirstSave}, save);
    delete login;
}

void BM_LoginTenYearBook(benchmark::State& state) {
    const QString book = TenYearBook();
    // A copy the runs may write to (the work-log rows), the kept book untouched.
    const QString path = Prog().dir.filePath(QStringLiteral("ten_years.kv"));
    Copy(book, path);
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
    for (auto _ : state) LogInOnce(state, TenYears, path);
}

void BM_LoginSample(benchmark::State& state) {
    const QString path = Prog().dir.filePath(QStringLiteral("Sample.kv"));
    Copy(Shipped("Sample.kv"), path);
    state.counters["MB"] = QFileInfo(path).size() / 1e6;
    for (auto _ : state) LogInOnce(state, Sample, path);
}

BENCHMARK(BM_LoginTenYearBook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoginSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void Summary() {
    std::printf(
        "\nmedians (ms): login / the check of every page, in the background / the first save after the login\n");
    for (const auto& [which, name] :
         {std::pair{int(TenYears), "ten-year book"}, std::pair{int(Sample), "sample book"}}) {
        if (!gFigures.Has({which, Login})) continue;
        const double login = gFigures.Median({which, Login});
        std::printf("  %-14s %7.1f / %7.1f / %7.1f%s\n", name, login * 1e3, gFigures.Median({which, Check}) * 1e3,
                    gFigures.Median({which, FirstSave}) * 1e3,
                    which == TenYears ? (login <= kBoundSeconds ? "   within 0.3 s" : "   OVER 0.3 s") : "");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    int rc = 0;
    try {
        benchmark::RunSpecifiedBenchmarks();
        Summary();
    } catch (const std::exception& e) {
        std::printf("failed: %s\n", e.what());
        rc = 1;
    }
    benchmark::Shutdown();
    gProgram.reset();
    return rc;
}
