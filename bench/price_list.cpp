// The sales price windows over a book of 20,000 priced items (a plan with a
// line for every item, and the price list made from it), each compared with
// the same work done raw through SQLite:
//  - the price list opening (items and their four prices) within 2x of
//    stepping the item and price queries;
//  - the price adjustment's save of 20,000 items within 3x of the same
//    delete, inserts and updates run raw in one transaction;
//  - the plan window listing all items with a plan's prices within 2x of
//    stepping its item and plan-line queries.
#include "big_book.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "sales/prices/price_adjust.h"
#include "sales/prices/price_list.h"
#include "sales/prices/price_plan.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kItems = 20000;
const char* const kPlan = "P2024";

// Any message but the save's own is a fault of the set-up; all are answered OK.
class QuietUi : public ui::QuietBackend {
public:
    int messages = 0;
    int Message(const ui::MessageRequest& r) override {
        if (r.text != QStringLiteral("货品价格保存完毕!")) ++messages;
        return ui::vbOK;
    }
};

QString& BookPath() {
    static QString path;
    return path;
}

// A plan with four prices for every item, and the price list made from it.
void PriceEveryItem(BigBook& b) {
    BookTable plans(b.Db(), "sPrice", {"SaleReportID", "ReportDate"});
    plans.Row(kPlan, BigBook::DateText(2024, 1, 5));
    BookTable lines(b.Db(), "sPriceDetail", {"SaleReportID", "ItemID", "Retail", "WholeSale", "Agent", "Lowest"});
    BookTable prices(b.Db(), "iItemPrices", {"ItemID", "PriceName", "UnitPrice", "Order"});
    const char* const kinds[] = {"零售价", "批发价", "代理价", "最低价"};
    for (int i = 0; i < b.Options().items; ++i) {
        const double cost = b.ItemCost(i);
        // Prices in whole cents, as the plan window and the price cells give them.
        auto cents = [](double v) { return std::round(v * 100) / 100; };
        const double p[4] = {cents(cost * 1.3), cents(cost * 1.2), cents(cost * 1.15), cents(cost * 1.1)};
        lines.Row(kPlan, BigBook::ItemCode(i), p[0], p[1], p[2], p[3]);
        for (int k = 0; k < 4; ++k) prices.Row(BigBook::ItemCode(i), kinds[k], p[k], k + 1);
    }
}

// Steps a statement to its end, reading every column as the windows read it.
int Step(sqlite3* db, const char* sql, const char* bind = nullptr) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (bind) sqlite3_bind_text(st, 1, bind, -1, SQLITE_STATIC);
    int rows = 0;
    double sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sink += sqlite3_column_type(st, c) == SQLITE_FLOAT
                        ? sqlite3_column_double(st, c)
                        : sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        ++rows;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sink);
    return rows;
}

sqlite3* OpenRaw() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(BookPath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    return db;
}

void BM_RawPriceListQueries(benchmark::State& state) {
    sqlite3* db = OpenRaw();
    for (auto _ : state) {
        state.counters["items"] = Step(db, "select ItemID,ItemName,model,Unit from iItem order by ItemID");
        Step(db, "select ItemID,PriceName,UnitPrice from iItemPrices");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawPriceListQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's load: items listed, the price list read once, prices filled.
void BM_PriceListOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto* list = new frmSPriceList;
        state.PauseTiming();
        state.counters["items"] = list->LblStat->text().section(QLatin1Char(' '), 1, 1).toInt();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PriceListOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// "查询" again on the open list.
void BM_PriceListQuery(benchmark::State& state) {
    auto* list = new frmSPriceList;
    for (auto _ : state) list->QueryPriceList();
    delete list;
}
BENCHMARK(BM_PriceListQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSavePrices(benchmark::State& state) {
    sqlite3* db = OpenRaw();
    // The prices as the window holds them, read beforehand.
    std::vector<std::pair<QByteArray, std::array<double, 4>>> rows;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "select ItemID,Retail,WholeSale,Agent,Lowest from sPriceDetail where SaleReportID=?", -1,
                       &read, nullptr);
    sqlite3_bind_text(read, 1, kPlan, -1, SQLITE_STATIC);
    while (sqlite3_step(read) == SQLITE_ROW)
        rows.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(read, 0))),
                        {sqlite3_column_double(read, 1), sqlite3_column_double(read, 2), sqlite3_column_double(read, 3),
                         sqlite3_column_double(read, 4)}});
    sqlite3_finalize(read);
    const char* const kinds[] = {"零售价", "批发价", "代理价", "最低价"};
    for (auto _ : state) {
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "delete from iItemPrices", nullptr, nullptr, nullptr);
        sqlite3_stmt *ins = nullptr, *upd = nullptr;
        sqlite3_prepare_v2(db, "insert into iItemPrices(ItemID,PriceName,UnitPrice,\"Order\") values(?,?,?,?)", -1,
                           &ins, nullptr);
        sqlite3_prepare_v2(db, "update iItem set Retail=?,Lowest=? where ItemID=?", -1, &upd, nullptr);
        for (const auto& [code, p] : rows) {
            for (int k = 0; k < 4; ++k) {
                sqlite3_bind_text(ins, 1, code.constData(), int(code.size()), SQLITE_STATIC);
                sqlite3_bind_text(ins, 2, kinds[k], -1, SQLITE_STATIC);
                sqlite3_bind_double(ins, 3, p[k]);
                sqlite3_bind_int(ins, 4, k + 1);
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            sqlite3_bind_double(upd, 1, p[0]);
            sqlite3_bind_double(upd, 2, p[3]);
            sqlite3_bind_text(upd, 3, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(upd);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    }
    state.counters["items"] = double(rows.size());
    sqlite3_close(db);
}
BENCHMARK(BM_RawSavePrices)->Unit(benchmark::kMillisecond)->UseRealTime();

// "保存" of the price adjustment with the plan's 20,000 items listed.
void BM_SavePrices(benchmark::State& state) {
    auto* adjust = new frmSPriceAdjust;
    for (auto _ : state) {
        state.PauseTiming();
        adjust->kvTSaleReportID->SetText(QString::fromLatin1(kPlan));
        adjust->PlanValidate();
        state.ResumeTiming();
        adjust->SavePrices();
    }
    delete adjust;
}
BENCHMARK(BM_SavePrices)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawPlanQueries(benchmark::State& state) {
    sqlite3* db = OpenRaw();
    for (auto _ : state) {
        state.counters["items"] = Step(db, "select ItemID,ItemName,model,Unit,Cost from iItem order by ItemID");
        Step(db, "select ItemID,Retail,WholeSale,Agent,Lowest from sPriceDetail where SaleReportID=?", kPlan);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawPlanQueries)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening the plan in the plan window: all items listed with its prices.
void BM_PlanWindowOpen(benchmark::State& state) {
    auto* plan = new frmSPricePlan;
    for (auto _ : state) {
        state.PauseTiming();
        plan->NewPlan();
        plan->kvTSaleReportID->SetText(QString::fromLatin1(kPlan));
        state.ResumeTiming();
        plan->OpenPlan();
    }
    delete plan;
}
BENCHMARK(BM_PlanWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    BookPath() = dir.filePath(QStringLiteral("prices.kv"));
    BigBookOptions options;
    options.items = kItems;
    options.customers = 100;
    options.suppliers = 100;
    options.receipts = 2000;
    options.issues = 200;
    options.orders = 0;
    options.vouchers = 0;
    options.steps.push_back(PriceEveryItem);
    BigBook::Build(BookPath(), options);

    QuietUi quiet;
    ui::SetBackend(&quiet);
    gConn = std::make_shared<Connection>();
    gConn->Open(BookPath());
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(QStringLiteral(KV_BIN_DIR "/system.dat"));
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gMenuKey = QStringLiteral("sPriceList");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (quiet.messages) std::fprintf(stderr, "%d unexpected messages\n", quiet.messages);
    gConn.reset();
    gSysConn.reset();
    ui::SetBackend(nullptr);
    return 0;
}
