// The print preview on large jobs: a generated list of 10,000 rows and 8
// columns, and 1,000 vouchers of five lines, in a copy of the book template;
// and the sales browse list on a generated book of 24,000 sales orders.
//
//   BM_CanvasLayout/1000, /10000   one canvas layout of the list's table
//   BM_PreviewList/10000           PrintGrid up to the whole document drawn (the preview's 末页)
//   BM_PaintPage/50/0              painting page 1 of a 50-row list
//   BM_PaintPage/10000/0, /1       painting the first, the last page of the big list
//   BM_PrintVouchers/1000          the voucher print job drawn whole (vouchers per second)
//   BM_ReadVoucherLines/1000       reading those vouchers' lines and account names once
//   BM_PreviewFirstPageLongList    the sales browse list of 24,000 orders (all dates): from
//                                  打印 to the preview's first page painted
//   BM_PreviewPdfLongList          the same list from 打印 to the whole document's PDF written
//                                  (the preview's 打印 to the PDF printer)
//
// Expected: PreviewList within 4x of CanvasLayout/10000; CanvasLayout/10000
// within 12x of /1000; PaintPage/10000 within 1.5x of PaintPage/50;
// PreviewFirstPageLongList within 1 s.
#include "common/login_state.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/frm_g_preview.h"
#include "printing/page_canvas.h"
#include "printing/print_entry.h"
#include "printing/print_job.h"
#include "sales/orders/sales_order_list.h"

#include "big_book.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Runs every modal window as shown and closed at once; a PDF goes to pdfPath.
class QuietUi : public ui::QuietBackend {
public:
    int ExecModal(QWidget* w) override {
        if (onModal) onModal(w);
        return 0;
    }
    QString SaveFile(QWidget*, const ui::FileRequest&) override { return pdfPath; }
    std::function<void(QWidget*)> onModal;
    QString pdfPath;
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
    static ConnectionPtr book;
    if (!book) {
        const QString path = Folder().path() + QStringLiteral("/bench.kv");
        QFile::copy(QStringLiteral(KV_BIN_DIR "/Data.dat"), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        book = std::make_shared<Connection>();
        book->Open(path);
    }
    gConn = book;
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

// Presses a toolbar word of the preview, as a click on it does.
void PressWord(QWidget* preview, const QString& word) {
    auto* p = static_cast<frmGPreview*>(preview);
    for (int i = 0; i < p->kvbGroup.size(); ++i)
        if (p->ButtonCaption(i) == word) p->kvbGroup_Click(i);
}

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
    // The whole document, as the last page shows it.
    Ui().onModal = [&](QWidget* w) {
        PressWord(w, QStringLiteral("末页"));
        pages = w->findChild<PageCanvas*>(QStringLiteral("VSP1"))->PageCount();
    };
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
    Ui().onModal = [](QWidget* w) { PressWord(w, QStringLiteral("末页")); };
    for (auto _ : state) PrintVoucherList(&grid);
    Ui().onModal = nullptr;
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

// A book of 24,000 audited sales orders over three years, with their
// customers and salesmen, and the sales browse list on it showing them all.
frmSOrderList& LongSalesList() {
    static frmSOrderList* list = nullptr;
    static ConnectionPtr book;
    if (!book) {
        const QString path = Folder().path() + QStringLiteral("/orders.kv");
        BigBookOptions o;
        o.orders = 24000;
        o.customers = 3000;
        o.items = 500;
        o.receipts = 500;
        o.issues = 0;
        o.vouchers = 0;
        o.salesReps = 12;
        BigBook::Build(path, o);
        book = std::make_shared<Connection>();
        book->Open(path);
    }
    gConn = book;
    gUserName = QStringLiteral("System");
    gUserGroup = QStringLiteral("管理员组");
    gCurYear = 2024;
    gCurPeriod = 12;
    ui::SetBackend(&Ui());
    InstallPrintFonts();
    if (!list) {
        gMenuKey = QStringLiteral("sOrderList");
        list = new frmSOrderList;
        list->optAllDate->setChecked(true);
        list->LoadOrderList();
    }
    return *list;
}

void PressPrint(frmSOrderList& list) {
    for (int i = 0; i < list.kvbGroup.size(); ++i)
        if (list.ButtonCaption(i) == QStringLiteral("打印")) return list.kvbGroup_Click(i);
}

// Paints the page shown, as the preview's page view does.
void PaintShownPage(PageCanvas& canvas) {
    if (canvas.PageCount() == 0) return;
    const int index = std::clamp(canvas.PreviewPage(), 1, canvas.PageCount()) - 1;
    QImage image(794, 1123, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const double s = image.width() / canvas.Page(index).width;
    p.scale(s, s);
    canvas.RenderPage(p, index);
}

void BM_PreviewFirstPageLongList(benchmark::State& state) {
    frmSOrderList& list = LongSalesList();
    int pages = 0;
    Ui().onModal = [&](QWidget* w) {
        auto* canvas = w->findChild<PageCanvas*>(QStringLiteral("VSP1"));
        PaintShownPage(*canvas);
        pages = canvas->CompletePages();
    };
    for (auto _ : state) PressPrint(list);
    Ui().onModal = nullptr;
    state.counters["rows"] = list.vsF1->Rows() - 1;
    state.counters["pages drawn"] = pages;
}
// One press a repetition: the first of a run prints the layout first (its positions
// not stored yet) with no text measured, the later ones as a user prints again.
BENCHMARK(BM_PreviewFirstPageLongList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PreviewPdfLongList(benchmark::State& state) {
    frmSOrderList& list = LongSalesList();
    const QString pdf = Folder().path() + QStringLiteral("/orders.pdf");
    int pages = 0;
    Ui().pdfPath = pdf;
    Ui().onModal = [&](QWidget* w) {
        auto* canvas = w->findChild<PageCanvas*>(QStringLiteral("VSP1"));
        canvas->SetDevice(QStringLiteral("PDF"));
        PressWord(w, QStringLiteral("打印"));
        pages = canvas->PageCount();
    };
    for (auto _ : state) {
        QFile::remove(pdf);
        PressPrint(list);
    }
    Ui().onModal = nullptr;
    Ui().pdfPath.clear();
    state.counters["pages"] = pages;
    state.counters["MB"] = double(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_PreviewPdfLongList)->Unit(benchmark::kMillisecond)->UseRealTime();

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
