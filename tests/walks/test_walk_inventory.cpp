// The inventory windows entered whole by keys alone, each from its opening,
// by Enter through its controls in the window's own order, into its grid and
// out of it, saved by its key; the book then read field by field.
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"

#include <QTest>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

Walk StockOutSlip() {
    Walk w;
    w.menuKey = QStringLiteral("iOut");
    w.windowClass = QStringLiteral("frmIOut");
    w.stops = {
        {QStringLiteral("txtoutno"), QStringLiteral("CK7")},
        {QStringLiteral("kvtType"), QStringLiteral("2")},
        {QStringLiteral("kvtDate"), QStringLiteral("2026-12-10")},
        {QStringLiteral("kvtStock")},
        {QStringLiteral("kvTDept"), QStringLiteral("02")},
        {QStringLiteral("txtMemo"), QStringLiteral("walk")},
        {QStringLiteral("kvtIman"), QStringLiteral("001")},
        {QStringLiteral("kvtMan"), QStringLiteral("002")},
        {QStringLiteral("kvtEman"), QStringLiteral("003")},
        {QStringLiteral("vsFlgList@1,0"), QStringLiteral("0101001")},
        {QStringLiteral("vsFlgList@1,4"), QStringLiteral("40"), Qt::Key_Return, Qt::NoModifier,
         [](UiScript& ui) { ui.ExpectMessage(QStringLiteral("库存量不足，请核销!")); }},
        {QStringLiteral("vsFlgList@1,4"), QStringLiteral("3")},
        {QStringLiteral("vsFlgList@2,0")},
    };
    w.checks = {
        {QStringLiteral("select ActivityID||'|'||[Date]||'|'||TypeID||'|'||WareHouseID||'|'||DeptID||'|'||Note||'|'||"
                        "Register||'|'||Receiver||'|'||Verifier from iActivities where ActivityID='CK7'"),
         QStringLiteral("CK7|2026年12月10日|2|01|02|walk|001|002|003")},
        {QStringLiteral("select group_concat(ItemID||':'||CheckQuantities,' ') from (select * from iActivitiesDetail "
                        "where ActivityID='CK7' order by RowID)"),
         QStringLiteral("0101001:3.0")},
    };
    return w;
}

} // namespace

class TestWalkInventory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("出库单") << 0;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        const Walk walks[] = {StockOutSlip()};
        walk::Run(walks[index]);
    }
};

QTEST_MAIN(TestWalkInventory)
#include "test_walk_inventory.moc"
