// A save meets a window's line grid as the person left it: a line holding a
// value the person typed but not the code that makes it a line stops the
// save (保存 by Ctrl+S, and 是 to the question before 新增), naming the line
// by its code's heading, the keyboard on that code with its editor open.
// What the person did not type (the window's own values, a zero, a line
// emptied whole) stops nothing.
#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/work_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"
#include "platform/widgets/indextab.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QTest>

namespace {

// A document window whose lines lie on the first of two pages.
class LinesWindow : public WorkWindow {
public:
    LinesWindow() {
        pages = new IndexTab(this);
        pages->setObjectName(QStringLiteral("vsTab"));
        pages->SetCaption(QStringLiteral("货品|其它"));
        pages->SetPage(0, new QWidget);
        pages->SetPage(1, new QWidget);
        geom::SetGeometry(pages, 100, 700, 7000, 3600);
        grid = new FlexGrid(pages->Page(0));
        grid->setObjectName(QStringLiteral("vsLines"));
        grid->SetEntryGrid(true);
        grid->SetLineCodeCol(0);
        grid->SetCols(4);
        grid->SetRows(4);
        grid->SetFormatString(QStringLiteral("货品 代码|名称|数量|单价"));
        grid->SetEditable(true);
        geom::SetGeometry(grid, 100, 100, 6000, 2500);
        memo = new TextLine(pages->Page(1));
        memo->setObjectName(QStringLiteral("txtMemo"));
        geom::SetGeometry(memo, 100, 100, 3000, 300);
        InitForm(QStringLiteral("Sale"), QStringLiteral("sOrder"), QStringLiteral("新增保存"), this,
                 QStringLiteral("行"));
    }

    void kvbGroup_Click(int index) override {
        if (ButtonCaption(index) == u"保存") ++saves;
        WorkWindow::kvbGroup_Click(index);
    }

    IndexTab* pages;
    FlexGrid* grid;
    TextLine* memo;
    int saves = 0;
};

// Where the keyboard is in the window: the control, and the cell whose
// editor is open in the lines.
QString KeyboardAt(LinesWindow& w) {
    QString at = drive::FocusName(&w);
    if (w.grid->IsEditing()) at += QStringLiteral(" editing %1,%2").arg(w.grid->Row()).arg(w.grid->Col());
    return at;
}

// The cells as the row gives them: "r,c=text" typed by the person into the
// cell's editor (nothing after "=" empties it), "r,c:=text" written by the
// window.
void Fill(FlexGrid* grid, const QStringList& cells) {
    for (const QString& cell : cells) {
        const bool byWindow = cell.contains(QStringLiteral(":="));
        const int at = int(cell.indexOf(byWindow ? QStringLiteral(":=") : QStringLiteral("=")));
        const QStringList place = cell.left(at).split(u',');
        const QString text = cell.mid(at + (byWindow ? 2 : 1));
        if (byWindow)
            grid->SetTextMatrix(place[0].toInt(), place[1].toInt(), text);
        else
            drive::TypeCell(grid, place[0].toInt(), place[1].toInt(), text);
        drive::Settle();
    }
}

} // namespace

class LineCodesTest : public QObject {
    Q_OBJECT
private slots:
    void aLineTypedWithoutItsCodeStopsTheSave_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<int>("line"); // the line the save stops at; 0: the save goes on
        QTest::newRow("a quantity typed, no code") << QStringList{"1,2=3"} << 1;
        QTest::newRow("the code emptied, its values kept") << QStringList{"1,0=A001", "1,2=3", "1,0="} << 1;
        QTest::newRow("a later line") << QStringList{"1,0=A001", "1,2=3", "2,3=5"} << 2;
        QTest::newRow("a typed value the window writes again") << QStringList{"1,2=3", "1,2:=3.00"} << 1;
        QTest::newRow("a line with its code") << QStringList{"1,0=A001", "1,2=3"} << 0;
        QTest::newRow("a zero typed") << QStringList{"1,2=0", "1,3=0.00"} << 0;
        QTest::newRow("the window's own values") << QStringList{"1,1:=电视", "1,2:=1"} << 0;
        QTest::newRow("the window's value passed as it stood") << QStringList{"1,2:=1", "1,2=1"} << 0;
        QTest::newRow("the value typed taken back") << QStringList{"1,2=3", "1,2="} << 0;
        QTest::newRow("a line a refusal emptied whole") << QStringList{"1,2=3", "1,3=4", "1,2:=", "1,3:="} << 0;
    }

    void aLineTypedWithoutItsCodeStopsTheSave() {
        QFETCH(QStringList, cells);
        QFETCH(int, line);
        TestBook book;
        book.LoginAs();
        UiScript ui;
        LinesWindow w;
        drive::Show(&w);
        drive::Settle();
        Fill(w.grid, cells);
        QVERIFY(ui.Verify());
        if (line) ui.ExpectMessage(QStringLiteral("第%1行未填写货品代码！").arg(line));
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        drive::Settle();
        QVERIFY(ui.Verify());
        QCOMPARE(w.saves, line ? 0 : 1);
        if (!line) return;
        QCOMPARE(KeyboardAt(w), QStringLiteral("vsLines editing %1,0").arg(line));
    }

    // Saved from the other page, the lines' page comes to the front with the
    // keyboard on the code; saved again there without a code, the save says
    // so again; 是 to the question before 新增 stops the same way; the code
    // typed, the save goes on with the line as typed.
    void theLinesPageComesForward() {
        TestBook book;
        book.LoginAs();
        UiScript ui;
        LinesWindow w;
        drive::Show(&w);
        drive::Settle();
        Fill(w.grid, {"1,0=A001", "1,2=3", "2,2=4", "2,3=25"});
        w.pages->SetCurrTab(1);
        drive::Type(w.memo, QStringLiteral("急件"));
        drive::Settle();
        QVERIFY(!w.grid->isVisible());
        const QString said = QStringLiteral("第2行未填写货品代码！");
        for (int time = 0; time < 2; ++time) {
            ui.ExpectMessage(said);
            drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
            drive::Settle();
            QVERIFY(ui.Verify());
            QCOMPARE(w.pages->CurrTab(), 0);
            QCOMPARE(KeyboardAt(w), QStringLiteral("vsLines editing 2,0"));
        }
        ui.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYes);
        ui.ExpectMessage(said);
        QCOMPARE(AskSaveEntry(&w, QStringLiteral("新增"), ui::vbYesNo), int(ui::vbCancel));
        drive::Settle();
        QVERIFY(ui.Verify());
        QCOMPARE(w.saves, 0);
        QCOMPARE(drive::FocusName(&w), QStringLiteral("vsLines"));
        drive::TypeKeys(QStringLiteral("B002"));
        drive::Hit(&w, Qt::Key_S, Qt::ControlModifier);
        drive::Settle();
        QVERIFY(ui.Verify());
        QCOMPARE(w.saves, 1);
        QCOMPARE(drive::Row(w.grid, 2).mid(0, 4), (QStringList{"B002", QString(), "4", "25"}));
    }
};

QTEST_MAIN(LineCodesTest)
#include "test_line_codes.moc"
