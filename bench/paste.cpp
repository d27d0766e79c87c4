// A long paste into a window's text box, as the user does it: the clipboard
// holds "9" and "现" (one line for a box of one line, lines of 50 for a box
// of several), the box has the focus and Ctrl+V goes through the window's
// and the box's own key handling, on a copy of the sample book.
//
//   BM_PasteNoLimit/1000, /10000   the start date of 销售报表 (a lookup box without a limit)
//   BM_PasteLimit/1000, /10000     the sales order's 合同号 (15 characters)
//   BM_PasteDate/1000, /10000      the sales order's date (a date box)
//   BM_PasteContract/1000, /10000  the sales order's 订单条款 (several lines, Enter moves on)
//   BM_PasteGoods/1000, /10000     the supplier's 可提供货品列表 (several lines, each kept)
//
// Expected: every case within 0.1 s for 10,000 characters, its cost growing
// with the pasted length only.
#include "support/figures.h"

#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/supplier_card.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "reports/choosers/sales_report_chooser.h"
#include "sales/orders/sales_order.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr double kBoundSeconds = 0.1; // for 10,000 characters

enum Box { NoLimit, Limit, Date, Contract, Goods };
const char* const kBoxNames[] = {"a box without a limit", "a box with a limit of 15", "a date box",
                                 "several lines, Enter moves on", "several lines, each kept"};

// Every paste's time, by box and length, for the summary.
Figures<std::pair<int, int>> gFigures;
// The boxes a paste put nothing into: their times measure no paste.
QSet<int> gEmpty;

QString Clipboard(int chars, bool lines) {
    QString text;
    text.reserve(chars);
    for (int i = 0; i < chars; ++i) text += lines && i % 50 == 49 ? QChar(u'\n') : i % 2 ? QChar(u'现') : QChar(u'9');
    return text;
}

struct Windows {
    ui::QuietBackend quiet;
    std::unique_ptr<TestBook> book;
    frmSfixreport* chooser = nullptr;
    frmSOrder* order = nullptr;
    frmPSupplier* supplier = nullptr;

    Windows() {
        ui::SetBackend(&quiet);
        book = std::make_unique<TestBook>(TestBook::Sample);
        book->LoginAs();
        chooser = drive::OpenByMenu<frmSfixreport>(QStringLiteral("Sfixreport"));
        order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        order->vsTab->SetCurrTab(1);
        supplier = drive::OpenByMenu<frmPSupplier>(QStringLiteral("pSupplier"));
        drive::Press(supplier, QStringLiteral("新增"));
        supplier->vsTab->SetCurrTab(1);
    }
};

std::unique_ptr<Windows>& Opened() {
    static std::unique_ptr<Windows> w;
    return w;
}

Windows& Open() {
    if (!Opened()) Opened() = std::make_unique<Windows>();
    return *Opened();
}

QString TextOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) return plain->toPlainText();
    return QString();
}

void Empty(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->setText(QString());
    if (auto* text = qobject_cast<QTextEdit*>(box)) text->clear();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->clear();
}

// One paste into box (the edit that takes the keys) of window per iteration,
// the box emptied between them and after the last: a box left holding what
// its check refuses (a date box's text that is no date) would be asked again
// as the next case's box takes the keyboard, and take that case's paste.
void PasteInto(benchmark::State& state, Box which, QWidget* window, QWidget* box) {
    const int chars = int(state.range(0));
    QGuiApplication::clipboard()->setText(Clipboard(chars, !qobject_cast<QLineEdit*>(box)));
    qsizetype kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->activateWindow();
        QApplication::setActiveWindow(window->window());
        Empty(box);
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer took;
        took.start();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the box redrawn
        gFigures.Add({which, chars}, double(took.nsecsElapsed()) / 1e9);
        kept = TextOf(box).size();
    }
    Empty(box);
    QCoreApplication::processEvents();
    if (kept == 0) {
        gEmpty.insert(which);
        state.SkipWithError("the paste put nothing into the box");
    }
    state.counters["kept"] = double(kept);
}

void BM_PasteNoLimit(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, NoLimit, w.chooser, w.chooser->kvtStartdate->TextBox());
}
BENCHMARK(BM_PasteNoLimit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteLimit(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, Limit, w.order, w.order->txtContractNo);
}
BENCHMARK(BM_PasteLimit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteDate(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, Date, w.order, w.order->kvtDate->TextBox());
}
BENCHMARK(BM_PasteDate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteContract(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, Contract, w.order, w.order->rtbContract);
}
BENCHMARK(BM_PasteContract)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteGoods(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, Goods, w.supplier, w.supplier->txtItem);
}
BENCHMARK(BM_PasteGoods)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The median of each case, the bound, and whether the cost grows with the
// length only (10,000 characters against ten times 1,000).
void Summary() {
    std::printf("\npaste, median ms       1,000   10,000   10,000 / 10 x 1,000\n");
    bool met = true, any = false;
    for (int which : {NoLimit, Limit, Date, Contract, Goods}) {
        if (!gFigures.Has({which, 10000}) || !gFigures.Has({which, 1000})) continue;
        any = true;
        const double small = gFigures.Median({which, 1000}), large = gFigures.Median({which, 10000});
        met = met && large <= kBoundSeconds && !gEmpty.contains(which);
        if (gEmpty.contains(which)) {
            std::printf("  %-30s the paste put nothing into the box\n", kBoxNames[which]);
            continue;
        }
        std::printf("  %-30s %7.2f %8.1f %8s\n", kBoxNames[which], small * 1e3, large * 1e3,
                    small > 0 ? qPrintable(QString::number(large / (10 * small), 'f', 2)) : "-");
    }
    if (any) std::printf("bound: 10,000 characters within %.0f ms: %s\n", kBoundSeconds * 1e3, met ? "met" : "NOT met");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Summary();
    benchmark::Shutdown();
    WindowRegistry::CloseAll();
    QCoreApplication::processEvents();
    Opened().reset();
    ui::SetBackend(nullptr);
    return 0;
}
