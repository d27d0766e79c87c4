// Opening the code and name picker over a large list: frmPop reading a
// SELECT of 100,000 items into its list, sizing the columns and the window
// and showing it, against stepping the same SELECT with sqlite3 and reading
// each column's text. The picker should cost at most five times the raw loop.
//
// The book is a copy of the shipped template with 100,000 items inserted in
// one transaction with a prepared statement, made once per run in a
// temporary folder.
#include "common/login_state.h"
#include "pickers/pop_picker.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kItems = 100000;
const char* kQuery = "SELECT ItemID as 编号, ItemName as 名称, Model as 规格, Unit as 单位 FROM iItem";

struct Book {
    QTemporaryDir dir;
    QString path;

    Book() {
        path = dir.filePath(QStringLiteral("items.kv"));
        QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into iItem (ItemID, ItemName, Model, Unit, Active) values (?, ?, ?, ?, 1)", -1,
                           &st, nullptr);
        for (int i = 0; i < kItems; ++i) {
            const QByteArray id = QByteArray::number(1000000 + i);
            const QByteArray name = QStringLiteral("货品%1").arg(i).toUtf8();
            const QByteArray model = QStringLiteral("规格%1").arg(i % 37).toUtf8();
            const QByteArray unit = QByteArray(i % 3 ? "个" : "箱");
            sqlite3_bind_text(st, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, model.constData(), int(model.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, unit.constData(), int(unit.size()), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

Book& book() {
    static Book b;
    return b;
}

void RawStepLoop(benchmark::State& state) {
    Connection conn;
    conn.Open(book().path);
    sqlite3* db = conn.Handle();
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        qint64 rows = 0, chars = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 4; ++c) {
                const unsigned char* text = sqlite3_column_text(st, c);
                chars += text ? sqlite3_column_bytes(st, c) : 0;
            }
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(chars);
        if (rows != kItems) state.SkipWithError("wrong number of rows");
    }
}
BENCHMARK(RawStepLoop)->Unit(benchmark::kMillisecond);

void PopPickerShown(benchmark::State& state) {
    gConn = std::make_shared<Connection>();
    gConn->Open(book().path);
    gPopSQL = QString::fromUtf8(kQuery);
    QWidget caller;
    auto* field = new QLineEdit(&caller);
    caller.resize(600, 400);
    caller.show();
    field->setFocus();
    // One opening first, so the book's pages and the fonts are read in as
    // the raw loop's are.
    for (bool warm = true; warm; warm = false) {
        frmPop* pop = frmPop::Instance();
        pop->myForm = &caller;
        pop->show();
        pop->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    for (auto _ : state) {
        frmPop* pop = frmPop::Instance();
        pop->appMod = QStringLiteral("Inventory");
        pop->myForm = &caller;
        pop->show(); // loads: fills, sizes and places the list
        QCoreApplication::processEvents();
        if (pop->LoadFailed() || pop->vsFG->Rows() != kItems + 1) {
            state.SkipWithError("the list was not filled");
            pop->close();
            break; // PauseTiming after the error would end the whole run
        }
        state.PauseTiming();
        pop->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    gConn.reset();
}
BENCHMARK(PopPickerShown)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
