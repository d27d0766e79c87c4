// A burst of 500 keys typed at once, as a busy machine or a typing tool hands
// the program every key in one go: each key reaches the window through the
// window system's path, so the key gate hands them on one by one, each once
// the work of the one before is done. On a copy of the sample book.
//
//   BM_BurstVoucher   凭证录入 from its first box: the header as proposed by
//                     four Enters, nine lines typed by Enter (a summary of
//                     44 characters, the account 1243, a debit of 100) and a
//                     last summary, 500 keys
//   BM_BurstContract  the sales order's 订单条款, 500 characters
//
// Every key must be taken (each line's cells as typed, the box's text whole).
// Bound: a millisecond a key, which no typist can notice.
//
// KV_REAL_LOAD=1 runs it on a busy machine: every core kept busy by a
// spinning process of the benchmark's own (support/busy_cores.h), as the
// tests of the real program under load are.
#include "support/figures.h"

#include "accounting/vouchers/frm_a_voucher.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/rich_text_box.h"
#include "sales/orders/sales_order.h"
#include "support/busy_cores.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kKeys = 500;
constexpr int kLines = 9;
// A key's whole way, gate and window, within a millisecond: a fast typist's
// keys come some 100 ms apart.
constexpr double kBoundMsAKey = 1.0;
const QString kSummary = QString(44, QChar(u'摘'));

enum Case { Voucher, Contract };
const char* const kCaseNames[] = {"the voucher grid", "a text box"};
Figures<int> gFigures;

// A key as the window system sends it: posted, so that every key of the
// burst is queued before the first is handled.
class Burst final : public QObject {
public:
    explicit Burst(QWindow* window) : window_(window) {}
    void Char(QChar c) { Post(c.unicode() < 0x80 ? int(QTest::asciiToKey(char(c.toLatin1()))) : 0, QString(c)); }
    void Text(const QString& text) {
        for (const QChar c : text) Char(c);
    }
    void Return() { Post(Qt::Key_Return, QStringLiteral("\r")); }
    int Count() const { return count_; }
    bool AllSent() const { return sent_ == count_; }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        ++sent_;
        const auto* k = static_cast<KeyEvent*>(e);
        qt_handleKeyEvent(window_, QEvent::KeyPress, k->key, Qt::NoModifier, k->text);
        qt_handleKeyEvent(window_, QEvent::KeyRelease, k->key, Qt::NoModifier, k->text);
        return true;
    }

private:
    static inline const QEvent::Type kType = QEvent::Type(QEvent::registerEventType());
    struct KeyEvent : QEvent {
        KeyEvent(int k, QString t) : QEvent(kType), key(k), text(std::move(t)) {}
        int key;
        QString text;
    };
    void Post(int key, const QString& text) {
        ++count_;
        QCoreApplication::postEvent(this, new KeyEvent(key, text));
    }
    QWindow* window_;
    int count_ = 0;
    int sent_ = 0;
};

struct Windows {
    ui::QuietBackend quiet;
    std::unique_ptr<TestBook> book;
    frmAVoucher* voucher = nullptr;
    frmSOrder* order = nullptr;

    Windows() {
        ui::SetBackend(&quiet);
        book = std::make_unique<TestBook>(TestBook::Sample);
        book->LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        voucher = drive::OpenByMenu<frmAVoucher>(QStringLiteral("aVoucher"));
        order = drive::OpenByMenu<frmSOrder>(QStringLiteral("sOrder"));
        drive::Press(order, QStringLiteral("新增"));
        order->vsTab->SetCurrTab(1);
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

// Takes the burst in, timed from the first key to the last one's work done.
double TakeIn(Burst& burst) {
    QElapsedTimer took;
    took.start();
    while (!burst.AllSent() || ui::KeysWaiting()) QCoreApplication::processEvents();
    return double(took.nsecsElapsed()) / 1e9;
}

void Front(QWidget* window) {
    drive::Show(window);
    QCoreApplication::processEvents();
}

void BM_BurstVoucher(benchmark::State& state) {
    Windows& w = Open();
    frmAVoucher* v = w.voucher;
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        Front(v);
        drive::Press(v, QStringLiteral("新增"));
        v->kvtVoucherTypeID->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Burst burst(v->window()->windowHandle());
        for (int i = 0; i < 4; ++i) burst.Return(); // the header as proposed, on to the first line
        for (int line = 0; line < kLines; ++line) {
            burst.Text(kSummary);
            burst.Return();
            burst.Text(QStringLiteral("1243"));
            burst.Return();
            burst.Text(QStringLiteral("100"));
            burst.Return();
        }
        const int tail = kKeys - burst.Count();
        burst.Text(QString(tail, QChar(u'末')));
        state.ResumeTiming();
        gFigures.Add(Voucher, TakeIn(burst));
        state.PauseTiming();
        if (v->vsF1->IsEditing()) v->vsF1->FinishEditing();
        for (int line = 1; line <= kLines; ++line)
            whole = whole && v->vsF1->TextMatrix(line, 0) == kSummary && v->vsF1->TextMatrix(line, 1) == u"1243" &&
                    v->vsF1->TextMatrix(line, 3).remove(u',').toDouble() == 100;
        whole = whole && v->vsF1->TextMatrix(kLines + 1, 0).size() == tail;
        // Left without a question.
        drive::Press(v, QStringLiteral("清除"));
        state.ResumeTiming();
    }
    if (!whole) state.SkipWithError("a key of the burst was not taken where it was typed");
}
BENCHMARK(BM_BurstVoucher)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BurstContract(benchmark::State& state) {
    Windows& w = Open();
    frmSOrder* o = w.order;
    QTextEdit* box = o->rtbContract;
    QString text;
    for (int i = 0; i < kKeys; ++i) text += i % 2 ? QChar(u'条') : QChar(u'0' + i % 10);
    bool whole = true;
    for (auto _ : state) {
        state.PauseTiming();
        Front(o);
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        Burst burst(o->window()->windowHandle());
        burst.Text(text);
        state.ResumeTiming();
        gFigures.Add(Contract, TakeIn(burst));
        state.PauseTiming();
        whole = whole && box->toPlainText() == text;
        state.ResumeTiming();
    }
    if (!whole) state.SkipWithError("a key of the burst was not taken where it was typed");
}
BENCHMARK(BM_BurstContract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void Summary() {
    std::printf("\nburst of %d keys, median     ms in all   ms a key   (bound %.1f ms a key)\n", kKeys, kBoundMsAKey);
    for (int which : {Voucher, Contract}) {
        if (!gFigures.Has(which)) continue;
        const double s = gFigures.Median(which);
        const double aKey = s * 1e3 / kKeys;
        std::printf("  %-26s %9.1f %10.3f   %s\n", kCaseNames[which], s * 1e3, aKey,
                    aKey <= kBoundMsAKey ? "met" : "NOT met");
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Load::KeepBusyIfAsked();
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
