// The system windows entered whole by keys alone, each from its opening, by
// Enter through its controls in the window's own order, into its grid and out
// of it, saved by its key; the book then read field by field.
#include "platform/os/ui.h"
#include "shell/program_windows/program_windows.h"
#include "support/entry_walk.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QTest>

using walk::Check;
using walk::Stop;
using walk::Walk;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

// 业务自动单号设置: the grid takes the keyboard on the first rule's prefix
// (past the heading row of the sales documents); Enter goes along the cells a
// rule takes, the counter and its step only once the date switch is off, then
// to the next rule, past the next heading.
Walk Numbering() {
    Walk w;
    w.windowClass = S("frmMNoSnSet");
    w.stops = {
        {S("vsF@2,2"), S("xd")}, {S("vsF@2,3"), S(" ")}, {S("vsF@2,5"), S("0001")},
        {S("vsF@2,6"), S("2")},  {S("vsF@3,2")},         {S("vsF@3,3")},
        {S("vsF@4,2")},          {S("vsF@4,3")},         {S("vsF@6,2"), S("PO"), 0},
    };
    w.saved = [](UiScript& ui) { ui.ExpectMessage(S("保存完毕！")); };
    w.checks = {
        {S("select SysPreNo||'|'||blnTime||'|'||SysValue||'|'||Increment from gAutoOddNumber where SysID='ACSOrderNo'"),
         S("XD|0|0001|2")},
        {S("select SysPreNo||'|'||blnTime from gAutoOddNumber where SysID='CBPorder'"), S("PO|1")},
    };
    return w;
}

// The family's windows, each a row of the walk.
const struct {
    const char* name;
    Walk (*make)();
} kWalks[] = {
    {"业务自动单号设置", Numbering},
};

} // namespace

class TestWalkSystem : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void byEnterAlone_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kWalks)); ++i) QTest::newRow(kWalks[i].name) << i;
    }

    void byEnterAlone() {
        QFETCH(int, index);
        walk::Run(kWalks[index].make());
    }
};

QTEST_MAIN(TestWalkSystem)
#include "test_walk_system.moc"
