// Opening the item list over a book of 100,000 items: the window's load runs
// the query, fills and formats the grid and adds up the totals. Compared with
// stepping the same SELECT through SQLite alone and reading every column,
// the list should stay within three times that.
#include "big_book.h"
#include "common/login_state.h"
#include "masters/item_list.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>

namespace {

constexpr int kItems = 100000;

const char* const kListSelect =
    "SELECT iItem.ItemID, iItem.itemname, iItem.model, iItem.Unit, iItem.Cost, iItem.Lowest, iItem.Retail, "
    "iItem.CurrentQty, iItem.costAmount, iItem.CatCode FROM iItem ORDER BY iItem.ItemID";

// Any message during the run is a fault of the set-up; it is counted and answered OK.
class QuietUi : public ui::QuietBackend {
public:
    int messages = 0;
    int Message(const ui::MessageRequest&) override { return ++messages, ui::vbOK; }
};

QString& BookPath() {
    static QString path;
    return path;
}

void BM_StepSelect(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(BookPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    double sink = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kListSelect, -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 10; ++c) {
                if (c >= 4 && c <= 8)
                    sink += sqlite3_column_double(st, c);
                else
                    sink += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            }
            ++rows;
        }
        sqlite3_finalize(st);
        state.counters["rows"] = rows;
    }
    benchmark::DoNotOptimize(sink);
    sqlite3_close(db);
}
BENCHMARK(BM_StepSelect)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load of the window: query, grid filled and formatted, totals.
void BM_ItemListOpen(benchmark::State& state) {
    for (auto _ : state) {
        auto* list = new frmIitemfind;
        state.PauseTiming();
        state.counters["rows"] = list->lblTotal->text().section(QLatin1Char(' '), 2, 2).toInt();
        delete list;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ItemListOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// "查询" again on an open list.
void BM_ItemListQuery(benchmark::State& state) {
    auto* list = new frmIitemfind;
    for (auto _ : state) list->QueryItems();
    delete list;
}
BENCHMARK(BM_ItemListQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    BookPath() = dir.filePath(QStringLiteral("items.kv"));
    BigBookOptions options;
    options.items = kItems;
    options.customers = 100;
    options.suppliers = 100;
    options.receipts = 20000;
    options.issues = 2000;
    options.orders = 0;
    options.vouchers = 0;
    BigBook::Build(BookPath(), options);

    QuietUi quiet;
    ui::SetBackend(&quiet);
    gConn = std::make_shared<Connection>();
    gConn->Open(BookPath());
    gSysConn = std::make_shared<Connection>();
    gSysConn->Open(QStringLiteral(KV_BIN_DIR "/system.dat"));
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gMenuKey = QStringLiteral("iItemList");

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (quiet.messages) std::fprintf(stderr, "%d unexpected messages\n", quiet.messages);
    gConn.reset();
    gSysConn.reset();
    ui::SetBackend(nullptr);
    return 0;
}
