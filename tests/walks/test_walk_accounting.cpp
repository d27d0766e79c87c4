// The accounting windows entered whole by keys alone, each from its opening,
// by Enter through its controls in the window's own order, into its grid and
// out of it, saved by its key; the book then read field by field.
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

const QString kPicker = QStringLiteral("frmPop");

Stop At(const QString& at, const QString& typed = QString(), walk::Expect expect = {}) {
    Stop s;
    s.at = at;
    s.typed = typed;
    s.expect = std::move(expect);
    return s;
}

// 凭证录入: the header by Enter, then two lines cell by cell; an unknown code
// meets the account picker, left without a pick (the code cell again), then a
// parent account's picker, answered.
Walk Voucher() {
    Walk w;
    w.menuKey = QStringLiteral("aVoucher");
    w.windowClass = QStringLiteral("frmAVoucher");
    w.stops = {
        At(QStringLiteral("kvtVoucherTypeID")),
        At(QStringLiteral("kvtVoucherNo")),
        At(QStringLiteral("kvtDate"), QStringLiteral("2026-12-15")),
        At(QStringLiteral("txtNumber"), QStringLiteral("2")),
        At(QStringLiteral("vsF1@1,0"), QStringLiteral("walk one")),
        At(QStringLiteral("vsF1@1,1"), QStringLiteral("9999"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, walk::LeavePicker()); }),
        At(QStringLiteral("vsF1@1,1"), QStringLiteral("1002"),
           [](UiScript& ui) { ui.ExpectModal(kPicker, drive::PickCode(QStringLiteral("1002001"))); }),
        At(QStringLiteral("vsF1@1,2")),
        At(QStringLiteral("vsF1@1,3"), QStringLiteral("300")),
        At(QStringLiteral("vsF1@1,4")),
        At(QStringLiteral("vsF1@2,0"), QStringLiteral("walk two")),
        At(QStringLiteral("vsF1@2,1"), QStringLiteral("1001")),
        At(QStringLiteral("vsF1@2,2")),
        At(QStringLiteral("vsF1@2,3")),
        At(QStringLiteral("vsF1@2,4"), QStringLiteral("300")),
        At(QStringLiteral("vsF1@3,0")),
    };
    w.checks = {
        {QStringLiteral("select group_concat(x,' ') from (select Line||':'||Description||':'||AccID||':'||Debit||':'||"
                        "Credit||':'||GlAdd||':'||StampDate as x from aVoucher where \"Year\"=2026 and Period=12 and "
                        "Description like 'walk%' order by Line)"),
         QStringLiteral("1:walk one:1002001:300:0:2:2026年12月15日 2:walk two:1001:0:300:2:2026年12月15日")},
    };
    return w;
}

} // namespace

class TestWalkAccounting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("凭证录入") << 0;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        const Walk walks[] = {Voucher()};
        walk::Run(walks[index]);
    }
};

QTEST_MAIN(TestWalkAccounting)
#include "test_walk_accounting.moc"
