// A long paste into a window's text box, as the user does it: the clipboard
// holds one line of "9" and "现", the box has the focus and Ctrl+V goes
// through the window's and the box's own key handling, on a copy of the
// sample book.
//
//   BM_PasteNoLimit/1000, /10000   the start date of 销售报表 (a lookup box without a limit)
//   BM_PasteLimit/1000, /10000     the sales order's 合同号 (15 characters)
//   BM_PasteDate/1000, /10000      the sales order's date (a date box)
//
// Expected: every case within 0.1 s for 10,000 characters, its cost growing
// with the pasted length only.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"
#include "reports/choosers/sales_report_chooser.h"
#include "sales/orders/sales_order.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString Clipboard(int chars) {
    QString text;
    text.reserve(chars);
    for (int i = 0; i < chars; ++i) text += i % 2 ? QChar(u'现') : QChar(u'9');
    return text;
}

struct Windows {
    ui::QuietBackend quiet;
    std::unique_ptr<TestBook> book;
    frmSfixreport* chooser = nullptr;
    frmSOrder* order = nullptr;

    Windows() {
        ui::SetBackend(&quiet);
        book = std::make_unique<TestBook>(TestBook::Sample);
        book->LoginAs();
        chooser = drive::OpenByMenu<frmSfixreport>(QStringLiteral("Sfixreport"));
        order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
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

// One paste into box (the edit that takes the keys) of window per iteration,
// the box emptied between them.
void PasteInto(benchmark::State& state, QWidget* window, QLineEdit* box) {
    const int chars = int(state.range(0));
    QGuiApplication::clipboard()->setText(Clipboard(chars));
    qsizetype kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        window->activateWindow();
        QApplication::setActiveWindow(window->window());
        box->setText(QString());
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents(); // the box redrawn
        kept = box->text().size();
    }
    if (kept == 0) state.SkipWithError("the paste put nothing into the box");
    state.counters["kept"] = double(kept);
}

void BM_PasteNoLimit(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, w.chooser, w.chooser->kvtStartdate->TextBox());
}
BENCHMARK(BM_PasteNoLimit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteLimit(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, w.order, w.order->txtContractNo);
}
BENCHMARK(BM_PasteLimit)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PasteDate(benchmark::State& state) {
    Windows& w = Open();
    PasteInto(state, w.order, w.order->kvtDate->TextBox());
}
BENCHMARK(BM_PasteDate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WindowRegistry::CloseAll();
    QCoreApplication::processEvents();
    Opened().reset();
    ui::SetBackend(nullptr);
    return 0;
}
