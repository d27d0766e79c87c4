// The sales region window driven as a user would: levels under a superior,
// the code rule, a rename that reaches only the region's own subregions, a
// new region refused over an existing code with the level left for the
// retry, and the delete of a region with subregions refused.
#include "masters/master_windows.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/region_records.h"
#include "masters/region_window.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

frmSRegion* OpenWindow() {
    auto* w = WindowRegistry::Get<frmSRegion>();
    drive::Show(w);
    return w;
}

void SaveByKey(QWidget* w) { drive::Key(w, Qt::Key_S, Qt::ControlModifier); }

// The five columns are joined with '|' so that one comparison covers the record: "华东|||1|1" is the
// name, an empty superior code and name, level 1 and base flag 1. In SQL a NULL operand makes the
// whole concatenation NULL, so a match with empty parts also proves that those columns hold empty
// strings.
QString Row(TestBook& book, const QString& code) {
    return book
        .Scalar(QStringLiteral("SELECT RegionName||'|'||SuperRegionID||'|'||SuperRegionName||'|'||RegionLevel||'|'||"
                               "LowestRegion FROM cRegion WHERE RegionID=?"),
                {code})
        .toString();
}

} // namespace

class RegionsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    // Windows go without their closing questions: the scripted answers are gone by now.
    void cleanup() { qDeleteAll(WindowRegistry::Loaded()); }
    void codeRule_data();
    void codeRule();
    void levelsAndBaseFlag();
    void renameReachesOwnSubregionsOnly();
    void existingCodeRefusedAndRetried();
    void regionWithSubregionsIsKept();
};

void RegionsTest::codeRule_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("own part") << "05"
                              << "0105";
    QTest::newRow("already under it") << "0105"
                                      << "0105";
    // A code equal to the superior's counts as the region's own part, so 01 under 01 becomes 0101,
    // while 0105 already reaches past the prefix and stays as it is.
    QTest::newRow("equal to the superior") << "01"
                                           << "0101";
}

void RegionsTest::codeRule() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(RegionCode(typed, QStringLiteral("01")), stored);
    // Without a superior there is no prefix to add, so 05, 0105 and 01 come back unchanged.
    QCOMPARE(RegionCode(typed, QString()), typed);
}

void RegionsTest::levelsAndBaseFlag() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    frmSRegion* w = OpenWindow();
    QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到0个区域."));
    drive::Type(w->kvtRegionID, QStringLiteral("01"));
    drive::Type(w->kvtRegionName, QStringLiteral("华东"));
    // The tick holds for this save alone: 0105 is stored below with flag 0 although nothing here
    // unticks the box.
    w->chkRegion->setChecked(true);
    SaveByKey(w);
    QCOMPARE(Row(book, "01"), QStringLiteral("华东|||1|1"));

    drive::Type(w->kvtSuperRegion, QStringLiteral("01"));
    drive::Type(w->kvtRegionID, QStringLiteral("05"));
    // Leaving the code box applies the code rule and turns 05 into 0105, so the superior has to be
    // typed first.
    drive::Focus(w->kvtRegionName);
    QCOMPARE(w->kvtRegionID->Text(), QStringLiteral("0105"));
    QCOMPARE(w->LabName->text(), QStringLiteral("华东"));
    drive::Type(w->kvtRegionName, QStringLiteral("上海"));
    SaveByKey(w);
    QCOMPARE(Row(book, "0105"), QStringLiteral("上海|01|华东|2|0"));
    QCOMPARE(Row(book, "01"), QStringLiteral("华东|||1|0")); // no base-level region once it has subregions
    QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到2个区域."));
    QCOMPARE(w->vsFGRegion->RowOutlineLevel(2), 1);

    // A subregion of a level-3 region gets level 4.
    book.Exec(QStringLiteral("INSERT INTO cRegion VALUES ('010501','浦东','0105','上海','',3,0)"));
    // The level-3 row was put in by SQL, not through the window, yet its name and level must be
    // found: the saved row gets 浦东, level 3 + 1 = 4 and the code 010501 + 01.
    drive::Type(w->kvtSuperRegion, QStringLiteral("010501"));
    drive::Type(w->kvtRegionID, QStringLiteral("01"));
    drive::Type(w->kvtRegionName, QStringLiteral("陆家嘴"));
    SaveByKey(w);
    QCOMPARE(Row(book, "01050101"), QStringLiteral("陆家嘴|010501|浦东|4|0"));
    script.Verify();
}

void RegionsTest::renameReachesOwnSubregionsOnly() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    // Both top regions are named 华东, so a rename that matched subregions by SuperRegionName would
    // change 0201 as well; matching by SuperRegionID leaves it alone.
    book.Exec(QStringLiteral("INSERT INTO cRegion VALUES ('01','华东','','','',1,0),('0101','江苏','01','华东','',2,1),"
                             "('02','华东','','','',1,0),('0201','浙江','02','华东','',2,1)"));
    frmSRegion* w = OpenWindow();
    drive::Type(w->kvtRegionID, QStringLiteral("01"));
    // Leaving the code box with a code already on file loads that region and locks it, which is
    // why the first save is refused.
    drive::Focus(w->kvtRegionName);
    QCOMPARE(w->State(), QStringLiteral("锁定"));
    // An expected message is queued before the key or button that raises it, since the box comes
    // up while that call is still running.
    script.ExpectMessage(QStringLiteral("锁定状态下不能进行保存"));
    SaveByKey(w);
    drive::Press(w, QStringLiteral("修改"));
    QCOMPARE(w->State(), QStringLiteral("修改"));
    QVERIFY(!w->chkRegion->isEnabled()); // it has subregions
    drive::Type(w->kvtRegionName, QStringLiteral("华东一区"));
    SaveByKey(w);
    QCOMPARE(Row(book, "01"), QStringLiteral("华东一区|||1|0"));
    QCOMPARE(Row(book, "0101"), QStringLiteral("江苏|01|华东一区|2|1"));
    QCOMPARE(Row(book, "0201"), QStringLiteral("浙江|02|华东|2|1"));
    QCOMPARE(book.Count(QStringLiteral("cRegion")), 4);
    script.Verify();
}

void RegionsTest::existingCodeRefusedAndRetried() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    book.Exec(
        QStringLiteral("INSERT INTO cRegion VALUES ('01','华东','','','',1,0),('0101','江苏','01','华东','',2,1)"));
    frmSRegion* w = OpenWindow();
    drive::Type(w->kvtSuperRegion, QStringLiteral("01"));
    drive::Focus(w->kvtRegionName);
    drive::Type(w->kvtRegionName, QStringLiteral("苏南"));
    // The code typed last and saved with the focus still in it: no lookup.
    drive::Type(w->kvtRegionID, QStringLiteral("0101"));
    script.ExpectMessage(QStringLiteral("区域编号已经存在！"));
    SaveByKey(w);
    QCOMPARE(book.Count(QStringLiteral("cRegion"), QStringLiteral("RegionID='0101'")), 1);
    // The tag of the superior box carries the superior's level, 1 for region 01. It has to outlive
    // the refusal, because the superior is not typed again and the retry needs it to store 1 + 1 =
    // 2.
    QCOMPARE(ControlTag(w->kvtSuperRegion), QStringLiteral("1"));
    // The retry with another code saves at the superior's level plus one.
    drive::Type(w->kvtRegionID, QStringLiteral("0102"));
    SaveByKey(w);
    QCOMPARE(Row(book, "0102"), QStringLiteral("苏南|01|华东|2|0"));
    script.Verify();
}

void RegionsTest::regionWithSubregionsIsKept() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    book.Exec(
        QStringLiteral("INSERT INTO cRegion VALUES ('01','华东','','','',1,0),('0101','江苏','01','华东','',2,1)"));
    frmSRegion* w = OpenWindow();
    // Selecting a row and emitting the grid's signal stands in for a double-click, which loads
    // that row's region: 01 from row 1, 0101 from row 2.
    w->vsFGRegion->Select(1, 0);
    emit w->vsFGRegion->DblClick();
    QCOMPARE(w->State(), QStringLiteral("锁定"));
    script.ExpectMessage(QStringLiteral("有下级区域不能进行删除."));
    drive::Press(w, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("cRegion")), 2);
    w->vsFGRegion->Select(2, 0);
    emit w->vsFGRegion->DblClick();
    QVERIFY(w->chkRegion->isChecked());
    drive::Press(w, QStringLiteral("删除")); // no question
    QCOMPARE(book.Count(QStringLiteral("cRegion")), 1);
    // The delete leaves the window ready for a new region, so the same button now meets the
    // refusal for the editing state.
    QCOMPARE(w->State(), QStringLiteral("新增"));
    script.ExpectMessage(QStringLiteral("编辑状态不能进行删除."));
    drive::Press(w, QStringLiteral("删除"));
    script.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(w, QStringLiteral("打印"));
    QCOMPARE(gPrintReportID, QStringLiteral("sRegion"));
    script.Verify();
}

// The Q_OBJECT class is defined in this .cpp, so the moc output is included here to compile its
// meta-object code.
QTEST_MAIN(RegionsTest)
#include "test_regions.moc"
