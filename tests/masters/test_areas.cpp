// The area window driven as a user would: the tree listed provinces first by
// their one-character codes, cities coded under their province, a new area
// refused over an existing code, a province renamed together with its
// cities' superior name, and the delete of a province with cities refused.
#include "masters/master_windows.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/area_window.h"
#include "platform/grid/flexgrid.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

frmMArea* OpenWindow() {
    auto* w = WindowRegistry::Get<frmMArea>();
    drive::Show(w);
    return w;
}

void SaveByKey(QWidget* w) { drive::Key(w, Qt::Key_S, Qt::ControlModifier); }

// Starts at row 1 to pass the header and drops blank cells, because the grid holds padding rows
// below its data. An index in the result therefore matches grid row index + 1 only while no blank
// cell comes before it.
QStringList Column(FlexGrid* grid, int col) {
    QStringList out;
    for (int r = 1; r < grid->Rows(); ++r)
        if (!grid->TextMatrix(r, col).isEmpty()) out << grid->TextMatrix(r, col);
    return out;
}

} // namespace

// Each test makes its own TestBook and UiScript, so rows and scripted answers don't carry over. Qt
// Test calls cleanup() even after a failed QCOMPARE has returned early, so a window left by a
// failing test doesn't reach the next one.
class AreasTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    // Windows go without their closing questions: the scripted answers are gone by now.
    void cleanup() { qDeleteAll(WindowRegistry::Loaded()); }
    void provincesListedShortCodesFirst();
    void cityCodedUnderItsProvince();
    void existingCodeRefusedAndRenameReachesCities();
    void provinceWithCitiesIsKept();
    void printsTheTreeUnderItsKey();
};

void AreasTest::provincesListedShortCodesFirst() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.Exec(QStringLiteral("DELETE FROM cProvince"));
    {
        frmMArea* w = OpenWindow();
        QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到0个区域."));
        QCOMPARE(FormHelpContextID(w), 900014);
        // The window is dropped so that the next OpenWindow() lists the rows inserted below
        // instead of the empty table.
        qDeleteAll(WindowRegistry::Loaded());
    }
    // The rows go in out of code order, so the order checked below can't come from insertion. 9901
    // names province 99, which has no row of its own.
    book.Exec(QStringLiteral("INSERT INTO cProvince (ProvinceID,Province,SuperProvinceID,SuperProvinceName,Description,"
                             "ProvincLevel) VALUES ('10','十省','','','',1),('2','二省','','','',1),"
                             "('11','十一省','','','',1),('1','一省','','','',1),('1001','十省甲市','10','十省','',2),"
                             "('9901','无省市','99','','',2)"));
    frmMArea* w = OpenWindow();
    // Plain text order would give 1, 10, 1001, 11, 2. Here 2 moves ahead of 10, while 1001 stays
    // directly under its province 10.
    QCOMPARE(Column(w->vsFGArea, 0), (QStringList{"1", "2", "10", "1001", "11"}));
    // With the header as row 0, row 4 is city 1001.
    QCOMPARE(w->vsFGArea->RowOutlineLevel(4), 1);
    // A city whose province is not on file is neither listed nor counted.
    QCOMPARE(w->lblTotal->text(), QStringLiteral("总共检索到5个区域."));
    // Five areas and the header fill 6 rows, so at least 5 more are blank padding.
    QVERIFY(w->vsFGArea->Rows() >= 11);
    script.Verify();
}

void AreasTest::cityCodedUnderItsProvince() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    frmMArea* w = OpenWindow();
    drive::Type(w->kvtAreaName, QStringLiteral("新城"));
    drive::Type(w->kvtSuperArea, QStringLiteral("北京市")); // a province's name becomes its code
    // Moving the focus off the superior box triggers the lookup that replaces the typed name with
    // code 11.
    drive::Focus(w->kvtAreaID);
    QCOMPARE(w->kvtSuperArea->Text(), QStringLiteral("11"));
    QCOMPARE(w->lblname->text(), QStringLiteral("北京市"));
    drive::Type(w->kvtAreaID, QStringLiteral("88"));
    // Leaving the code box joins the province code and the city's part: 11 + 88 = 1188.
    drive::Focus(w->TxtDescription);
    QCOMPARE(w->kvtAreaID->Text(), QStringLiteral("1188"));
    drive::Focus(w->kvtAreaID); // shows the city's own part again
    QCOMPARE(w->kvtAreaID->Text(), QStringLiteral("88"));
    // The box shows the short 88 at this moment, so the save itself has to restore the prefix for
    // the row to be stored as 1188.
    SaveByKey(w);
    // Joining with || turns the whole result null if one column is null, so this single comparison
    // also proves that all four were written.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Province||'|'||SuperProvinceID||'|'||SuperProvinceName||'|'||"
                                        "ProvincLevel FROM cProvince WHERE ProvinceID='1188'"))
                 .toString(),
             QStringLiteral("新城|11|北京市|2"));

    // A code equal to its province's is put after it.
    drive::Type(w->kvtAreaName, QStringLiteral("京郊"));
    drive::Type(w->kvtSuperArea, QStringLiteral("11"));
    drive::Focus(w->TxtDescription);
    // The text is set while the focus is elsewhere, so no leaving of the box adds the prefix. The
    // save must do it and must not take 11 for an already prefixed code: 11 + 11 = 1111.
    w->kvtAreaID->SetText(QStringLiteral("11"));
    SaveByKey(w);
    QCOMPARE(book.Count(QStringLiteral("cProvince"), QStringLiteral("ProvinceID='1111' AND ProvincLevel=2")), 1);
    script.Verify();
}

void AreasTest::existingCodeRefusedAndRenameReachesCities() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    // Adds a second city under 11 beside the one the test book already holds, so the rename has to
    // reach more than one row.
    book.Exec(QStringLiteral("INSERT INTO cProvince (ProvinceID,Province,SuperProvinceID,SuperProvinceName,Description,"
                             "ProvincLevel) VALUES ('1102','京城','11','北京市','',2)"));
    frmMArea* w = OpenWindow();
    // Saved with the focus still in the code box: no lookup, so the save refuses.
    drive::Type(w->kvtAreaName, QStringLiteral("冒名"));
    drive::Type(w->kvtAreaID, QStringLiteral("11"));
    // Queued before the key press, since the message appears while the save is still running.
    script.ExpectMessage(QStringLiteral("地区代码已经存在！"));
    SaveByKey(w);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Province FROM cProvince WHERE ProvinceID='11'")).toString(),
             QStringLiteral("北京市"));
    QVERIFY(w->Editing());

    // The province shown, changed and renamed: its cities follow.
    drive::Type(w->kvtAreaID, QStringLiteral("11"));
    // Unlike the refused save above, leaving the box looks the code up, shows the province on file
    // and ends editing.
    drive::Focus(w->TxtDescription);
    QVERIFY(!w->Editing());
    QCOMPARE(w->kvtAreaName->text(), QStringLiteral("北京市"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(w, QStringLiteral("修改"));
    drive::Type(w->kvtAreaName, QStringLiteral("北京"));
    SaveByKey(w);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Province FROM cProvince WHERE ProvinceID='11'")).toString(),
             QStringLiteral("北京"));
    // Both counts are needed: no city keeps the old name, and two carry the new one. The first
    // alone would also pass if the cities had been lost.
    QCOMPARE(
        book.Count(QStringLiteral("cProvince"), QStringLiteral("SuperProvinceID='11' AND SuperProvinceName='北京市'")),
        0);
    QCOMPARE(
        book.Count(QStringLiteral("cProvince"), QStringLiteral("SuperProvinceID='11' AND SuperProvinceName='北京'")),
        2);
    // The rename changed the existing row and did not add a second one under 11.
    QCOMPARE(book.Count(QStringLiteral("cProvince"), QStringLiteral("ProvinceID='11'")), 1);
    script.Verify();
}

void AreasTest::provinceWithCitiesIsKept() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("INSERT INTO cProvince (ProvinceID,Province,SuperProvinceID,SuperProvinceName,Description,"
                             "ProvincLevel) VALUES ('1102','京城','11','北京市','',2)"));
    frmMArea* w = OpenWindow();
    const int row = w->vsFGArea->FindRow(QStringLiteral("11"));
    QVERIFY(row > 0);
    // DblClick carries no row, so the selection made first decides which area is opened.
    w->vsFGArea->Select(row, 0);
    emit w->vsFGArea->DblClick();
    QVERIFY(!w->Editing());
    // The order matters: the question is answered with OK first, and the refusal over the cities
    // follows it.
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    script.ExpectMessage(QStringLiteral("有下级地区不能进行删除."));
    drive::Press(w, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("cProvince"), QStringLiteral("ProvinceID='11'")), 1);

    // The city itself may go.
    w->vsFGArea->Select(w->vsFGArea->FindRow(QStringLiteral("1102")), 0);
    emit w->vsFGArea->DblClick();
    script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
    drive::Press(w, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("cProvince"), QStringLiteral("ProvinceID='1102'")), 0);
    // After a successful delete the window is back in its editing state, whereas opening an area
    // from the tree had ended it.
    QVERIFY(w->Editing());
    script.Verify();
}

void AreasTest::printsTheTreeUnderItsKey() {
    TestBook book;
    UiScript script;
    book.LoginAs();
    frmMArea* w = OpenWindow();
    // The preview is modal, so it has to be expected before the button is pressed.
    script.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(w, QStringLiteral("打印"));
    // The print request is left in globals, which can still be read once the preview has gone.
    QCOMPARE(gPrintReportID, QStringLiteral("Area"));
    QCOMPARE(gPrintModule, QStringLiteral("Others"));
    QCOMPARE(gPrintMode, 1);
    script.Verify();
}

// Supplies main() for this test program. The moc output is included after it because a Q_OBJECT
// class declared in a .cpp file needs its generated code in the same file.
QTEST_MAIN(AreasTest)
#include "test_areas.moc"
