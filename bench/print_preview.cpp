// The print preview on large jobs: a generated list of 10,000 rows and 8
// columns, and 1,000 vouchers of five lines, in a copy of the book template.
//
//   BM_CanvasLayout/1000, /10000   one canvas layout of the list's table
//   BM_PreviewList/10000           PrintGrid up to the drawn preview (both drawings)
//   BM_PaintPage/50/0              painting page 1 of a 50-row list
//   BM_PaintPage/10000/0, /1       painting the first, the last page of the big list
//   BM_PrintVouchers/1000          the voucher print job (vouchers per second)
//   BM_ReadVoucherLines/1000       reading those vouchers' lines and account names once
//
// Expected: PreviewList within 4x of CanvasLayout/10000; CanvasLayout/10000
// within 12x of /1000; PaintPage/10000 within 1.5x of PaintPage/50.
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/frm_g_preview.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Runs every modal window as shown and closed at once; answers nothing else.
class QuietUi : public ui::QuietBackend {
public:
    int ExecModal(QWidget* w) override {
        if (onModal) onModal(w);
        return 0;
    }
    std::function<void(QWidget*)> onModal;
};

QuietUi& Ui() {
    static QuietUi quiet;
    return quiet;
}

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

void OpenBook() {
    if (gConn) return;
    const QString path = Folder().path() + QStringLiteral("/bench.kv");
    QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gConn = std::make_shared<Connection>();
    gConn->Open(path);
    gUserName = QStringLiteral("System");
    gCurYear = 2026;
    gCurPeriod = 1;
    gAccStruct = QStringLiteral("42222");
    ui::SetBackend(&Ui());
    InstallPrintFonts();
}

QString Cell(int r, int c) {
    switch (c) {
        case 0: return QStringLiteral("%1").arg(r + 1, 6, 10, QLatin1Char('0'));
        case 1: return QStringLiteral("货品名称%1").arg(r % 997);
        case 2: return QStringLiteral("型号-%1").arg(r % 31);
        case 3: return QStringLiteral("个");
        case 4: return QString::number(r % 50 + 1);
        case 5: return QString::number((r % 300) * 1.25, 'f', 2);
        case 6: return QString::number((r % 50 + 1) * (r % 300) * 1.25, 'f', 2);
        default: return QStringLiteral("备注%1").arg(r % 13);
    }
}

PrintCellArray Cells(int rows) {
    PrintCellArray cells(8, QVector<QVariant>(rows));
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < rows; ++r) cells[c][r] = Cell(r, c);
    return cells;
}

const QString kHeads = QStringLiteral("编号|货品名称|型号|单位|数量|单价|金额|备注");

void LayOut(PageCanvas& canvas, const PrintCellArray& cells) {
    canvas.StartDoc();
    canvas.StartTable();
    canvas.TableBorder = 7;
    canvas.AddTableArray(QStringLiteral("|||||||"), kHeads, cells);
    canvas.SetTableCell(tcRowHeight, 1, 1, int(cells[0].size()), 1, 375);
    canvas.EndTable();
    canvas.EndDoc();
}

void BM_CanvasLayout(benchmark::State& state) {
    OpenBook();
    const PrintCellArray cells = Cells(int(state.range(0)));
    for (auto _ : state) {
        PageCanvas canvas;
        LayOut(canvas, cells);
        benchmark::DoNotOptimize(canvas.PageCount());
    }
}
BENCHMARK(BM_CanvasLayout)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void FillGrid(FlexGrid& grid, int rows) {
    grid.SetRedraw(false);
    grid.SetCols(8);
    grid.SetRows(rows + 1);
    const QStringList heads = kHeads.split(u'|');
    for (int c = 0; c < 8; ++c) grid.SetTextMatrix(0, c, heads[c]);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 8; ++c) grid.SetTextMatrix(r + 1, c, Cell(r, c));
}

void BM_PreviewList(benchmark::State& state) {
    OpenBook();
    FlexGrid grid;
    FillGrid(grid, int(state.range(0)));
    int pages = 0;
    Ui().onModal = [&](QWidget* w) { pages = w->findChild<PageCanvas*>(QStringLiteral("VSP1"))->PageCount(); };
    for (auto _ : state) PrintGrid(QStringLiteral("Iinlist"), QStringLiteral("Inventory"), 1, &grid);
    Ui().onModal = nullptr;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewList)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PaintPage(benchmark::State& state) {
    OpenBook();
    PageCanvas canvas;
    LayOut(canvas, Cells(int(state.range(0))));
    const int page = state.range(1) == 0 ? 0 : canvas.PageCount() - 1;
    QImage image(794, 1123, QImage::Format_RGB32); // A4 at 96 dpi
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.scale(image.width() / canvas.Page(page).width, image.width() / canvas.Page(page).width);
        canvas.RenderPage(p, page);
    }
}
BENCHMARK(BM_PaintPage)->Args({50, 0})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMicrosecond);

void AddVouchers(int count) {
    static bool done = false;
    if (done) return;
    done = true;
    gConn->Execute(QStringLiteral("DELETE FROM aVoucher"));
    gConn->BeginTrans();
    for (int a = 0; a < 20; ++a)
        gConn->Execute(QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,\"Year\",Period) VALUES (?,?,2026,1)"),
                       {QStringLiteral("99%1").arg(a, 2, 10, QLatin1Char('0')), QStringLiteral("科目%1").arg(a)});
    for (int v = 1; v <= count; ++v)
        for (int l = 1; l <= 5; ++l)
            gConn->Execute(QStringLiteral("INSERT INTO aVoucher (\"Year\",Period,VoucherType,TransID,Line,StampDate,"
                                          "Description,AccID,Debit,Credit,Keeper) VALUES (2026,1,'记',?,?,"
                                          "'2026年01月05日',?,?,?,?,'张三')"),
                           {QString::number(v), QString::number(l), QStringLiteral("摘要%1").arg(l),
                            QStringLiteral("99%1").arg((v + l) % 20, 2, 10, QLatin1Char('0')), l < 5 ? 100.0 : 0.0,
                            l < 5 ? 0.0 : 400.0});
    gConn->CommitTrans();
}

void BM_PrintVouchers(benchmark::State& state) {
    OpenBook();
    const int n = int(state.range(0));
    AddVouchers(n);
    FlexGrid grid;
    grid.SetCols(4);
    grid.SetRows(n + 1);
    for (int v = 1; v <= n; ++v) {
        grid.SetTextMatrix(v, 0, QStringLiteral("记_%1").arg(v));
        grid.SetTextMatrix(v, 1, QStringLiteral("400"));
        grid.SetTextMatrix(v, 3, QStringLiteral("1"));
    }
    for (auto _ : state) PrintVoucherList(&grid);
    state.counters["vouchers/s"] = benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PrintVouchers)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ReadVoucherLines(benchmark::State& state) {
    OpenBook();
    const int n = int(state.range(0));
    AddVouchers(n);
    for (auto _ : state) {
        AccountNames names = ReadAccountNames();
        int lines = 0;
        for (int v = 1; v <= n; ++v) {
            Recordset rs = gConn->OpenRecordset(
                QStringLiteral("SELECT Description,AccID,Debit,Credit FROM aVoucher WHERE \"Year\"=? AND Period=? "
                               "AND VoucherType=? AND TransID=? ORDER BY CAST(Line AS INTEGER)"),
                {2026, 1, QStringLiteral("记"), QString::number(v)});
            for (; !rs.IsEOF(); rs.MoveNext()) lines += int(GetAccFullName(rs.Value(1).toString(), names).size());
        }
        benchmark::DoNotOptimize(lines);
    }
    state.counters["vouchers/s"] = benchmark::Counter(double(n) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadVoucherLines)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ui::SetBackend(nullptr);
    gConn.reset();
    return 0;
}
