// The page setting window behind the preview's "页面": centimetre
// conversions, the margins, the custom paper, the columns and texts grids,
// the save in one transaction, the lock after saving and the refresh.
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "printing/cm_units.h"
#include "printing/frm_g_page_setting.h"
#include "printing/page_canvas.h"
#include "printing/print_job.h"
#include "printing/setup_windows.h"
#include "printing/spinner.h"
#include "setup_test_helpers.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace setuptest;

namespace {

// The cast is unchecked. It holds because the tests hand it the widget that OpenFromPreview
// expects under the class name in kWindow.
frmGPageSetting* Page(QWidget* w) { return static_cast<frmGPageSetting*>(w); }

const QString kPage = QStringLiteral("页面");
const QString kWindow = QStringLiteral("frmGPageSetting");

// Shows the window and switches it to editing.
void StartEditing(UiScript& script, QWidget* w) {
    drive::Show(w);
    // Expected before the press, because the message comes up inside the call to Press. The tests
    // below keep this order for messages and modal windows alike.
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    Press(w, QStringLiteral("修改"));
}

// Types into a box and leaves it for the next one, as the user tabs on.
void TypeAndLeave(QWidget* w, QLineEdit* box, const QString& text, QWidget* next) {
    // The window converts and limits an entry when its box loses the keyboard, not while it is
    // typed. So next must be a different box, and a test reads the result after this call: "3"
    // typed in a margin box then reads "3cm".
    drive::Type(box, text);
    drive::Focus(next);
}

// Edits a grid cell as the user does: the cell made current, typed, left.
void EditCell(FlexGrid* grid, int row, int col, const QString& text) {
    // The order matters: Select makes the cell current, EditCell opens the editor on it,
    // SetEditText fills that editor, and FinishEditing hands the text to the window, which may
    // rewrite it ("3" becomes "3cm").
    drive::Focus(grid);
    grid->Select(row, col);
    grid->EditCell();
    grid->SetEditText(text);
    grid->FinishEditing();
}

} // namespace

// The window tests share one course: a fresh sample book, expectations queued in the script,
// OpenFromPreview running the act while the window is up, then Verify and mostly a look at what
// was stored. A failing QCOMPARE or QVERIFY inside an act returns from that lambda alone, so the
// remaining steps of the act are left out while the outer test goes on. Lengths are stored in
// twips, with 567 to the centimetre.
class TestPageSetting : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the other slots, so the setup is not repeated per test.
    void initTestCase() {
        InstallPrintFonts();
        PageCanvas::SetPdfPrinterHidden(false);
        RegisterPrintSetupWindows();
    }

    // The rows fix the rounding to four decimals and the dropping of trailing zeros: 1000 / 567 =
    // 1.76367 shows as 1.7637cm, while 1134 / 567 shows as 2cm and not 2.0000cm. The smallest row,
    // 0.1 / 567 = 0.000176, must round up to 0.0002cm and not turn into exponent notation.
    void twipsShowAsCentimetres_data() {
        QTest::addColumn<double>("twips");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << 1134.0 << QStringLiteral("2cm");
        QTest::newRow("four decimals") << 1000.0 << QStringLiteral("1.7637cm");
        QTest::newRow("an inch") << 1440.0 << QStringLiteral("2.5397cm");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0cm");
        QTest::newRow("half") << 283.5 << QStringLiteral("0.5cm");
        QTest::newRow("row height") << 600.0 << QStringLiteral("1.0582cm");
        QTest::newRow("tenth of a twip") << 0.1 << QStringLiteral("0.0002cm");
    }
    void twipsShowAsCentimetres() {
        QFETCH(double, twips);
        QFETCH(QString, shown);
        QCOMPARE(TwipsToCm(twips), shown);
    }

    // Reading stops at the first character that cannot continue the number, so the unit is
    // optional: "2.5.7" counts as 2.5 and gives 2.5 * 567 = 1417.5. Text that starts with no
    // number gives 0, and a minus sign is kept, so limits on the range are left to the callers.
    void typedCentimetresBecomeTwips_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("twips");
        QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
        QTest::newRow("blank and unit") << QStringLiteral(" 1.5cm") << 850.5;
        QTest::newRow("unit") << QStringLiteral("3cm") << 1701.0;
        QTest::newRow("plain") << QStringLiteral("2.5") << 1417.5;
        QTest::newRow("second point ends it") << QStringLiteral("2.5.7") << 1417.5;
        QTest::newRow("negative") << QStringLiteral("-1cm") << -567.0;
    }
    void typedCentimetresBecomeTwips() {
        QFETCH(QString, typed);
        QFETCH(double, twips);
        QCOMPARE(CmToTwips(typed), twips);
    }

    void numberTooLargeSaysSoAndGivesZero() {
        UiScript script;
        script.ExpectMessage(QStringLiteral("错误号： 6"));
        // Four hundred nines go beyond what a double can hold (about 1.8e308). The conversion
        // reports error 6 and returns 0, so no infinity reaches the layout.
        QCOMPARE(CmToTwips(QString(400, QLatin1Char('9')) + QStringLiteral("cm")), 0.0);
        QVERIFY(script.Verify());
        // StrNumber puts a blank where a minus sign would stand and drops the zero before the
        // point, so 0.5 becomes " .5". PlainNumber adds no blank. The row height box shows the
        // first form, as the tests further down expect.
        QCOMPARE(StrNumber(0.5), QStringLiteral(" .5"));
        QCOMPARE(StrNumber(1.023), QStringLiteral(" 1.023"));
        QCOMPARE(PlainNumber(1499.9985), QStringLiteral("1499.9985"));
    }

    // The first click takes the value from 0 to -1, and the click made inside its Change handler
    // is dropped, so changes is 1 and the handler does not recurse. The second click reaches Min
    // at -2, and the third finds no room and emits nothing.
    void spinnerTakesNoSecondClickWhileOneRuns() {
        Spinner s;
        s.Min = -2;
        int changes = 0;
        QObject::connect(&s, &Spinner::Change, &s, [&] {
            ++changes;
            s.ClickUp(); // a click arriving while the first is handled
        });
        s.ClickUp();
        QCOMPARE(changes, 1);
        QCOMPARE(s.Value(), -1); // the upper arrow lowers the position
        s.ClickUp();
        s.ClickUp(); // at the lower limit: no change
        QCOMPARE(changes, 2);
        // A disabled spinner ignores clicks made in code too, which is why ClickDown leaves the
        // count at 2 although there is room above.
        s.setEnabled(false);
        s.ClickDown();
        QCOMPARE(changes, 2);
    }

    // Goes through the whole life of the window: locked, editing, saved, locked again. The refused
    // steps come first, to show that they leave the stored 2cm in the box.
    void topMarginTypedIsSavedAndTheWindowLocksAgain() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            // Browsing: typing is refused, "保存" has nothing to save.
            drive::Show(w);
            script.ExpectMessage(QStringLiteral("您的数据已经锁定"));
            drive::Type(p->txtMargin[0], QStringLiteral("9"));
            script.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
            Press(w, QStringLiteral("保存"));
            QCOMPARE(p->txtMargin[0]->text(), QStringLiteral("2cm"));

            script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
            Press(w, QStringLiteral("修改"));
            // Pressing 修改 a second time answers with a message and keeps the editing state, so the
            // entries that follow are still accepted.
            script.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
            Press(w, QStringLiteral("修改"));
            // The margin boxes are numbered 0 top, 1 left, 2 bottom, 3 right and 4 header. The 3
            // typed here is 3 * 567 = 1701 twips, which the sample page VSP1 must already carry
            // before anything is saved.
            TypeAndLeave(w, p->txtMargin[0], QStringLiteral("3"), p->txtMargin[1]);
            QCOMPARE(p->txtMargin[0]->text(), QStringLiteral("3cm"));
            QCOMPARE(p->VSP1->MarginTop, 1701.0);
            // A header margin beyond the top margin is cut down to it.
            TypeAndLeave(w, p->txtMargin[4], QStringLiteral("5"), p->txtMargin[1]);
            // 5 cm would be 2835 twips, more than the top margin's 1701, so the box falls back to
            // 3cm and MarginHeader is later stored as 1701.
            QCOMPARE(p->txtMargin[4]->text(), QStringLiteral("3cm"));

            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
            // Saved: browsing and locked as at opening, so a mouse change has no way in.
            QVERIFY(!p->Editing());
            // The text box is made read-only, while the option and the paper box are disabled. All
            // three are checked because each kind of control is locked in its own way.
            QVERIFY(p->txtMargin[0]->isReadOnly());
            QVERIFY(!p->opOrient[1]->isEnabled());
            QVERIFY(!p->kvtPaper->isEnabled());
            script.ExpectMessage(QStringLiteral("当前数据已被锁定,不需保存!"));
            Press(w, QStringLiteral("保存"));
            Press(w, QStringLiteral("退出")); // closes without asking
            QVERIFY(!w->isVisible());
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MarginTop FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 1701.0);
        // The header margin was limited as its box was left, so the stored figure must be the
        // limited one and not the 2835 typed.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MarginHeader FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 1701.0);
        // rowspace below 240 is raised on save; the stored one of Scust is 240.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT rowspace FROM gReport WHERE ReportID='Scust'")).toDouble(), 240.0);
    }

    // By Enter alone, after 修改 by its key: the margins, the printer and the
    // paper, the orientation, on into the next pages (row height, the two
    // grids, the binding option, rows per page) and from the last page's last
    // field back to the first; each value typed lands in its own box, and
    // Ctrl+S saves them.
    void walkedByEnterAlone() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        // The walk depends on real keyboard focus: EditByEnter compares the name of the focused
        // control at each stop, so the modal window has to take the keyboard when it shows.
        script.SetModalsTakeKeyboard(true);
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            const auto S = [](const char* t) { return QString::fromUtf8(t); };
            // A stop with empty text presses Enter and leaves the value alone. The order is left,
            // right, top, bottom, and so not the index order of the boxes. A control added to or
            // taken out of the Enter order has to be added or taken out here as well.
            EditByEnter(script, w,
                        {{S("vsIndexTab1"), {}},
                         {S("txtMargin_1"), S("2.5")},
                         {S("txtMargin_3"), S("2.5")},
                         {S("txtMargin_0"), S("3")},
                         {S("txtMargin_2"), S("3")},
                         {S("txtMargin_4"), {}},
                         {S("txtMargin_5"), {}},
                         // The printer and the paper are picked by their buttons, the
                         // orientation chosen by its options, the texts' choice ticked:
                         // Enter passes them by.
                         {S("TxtRowHeight"), S("1")},
                         {S("vsF1"), {}},
                         {S("vsF2"), {}},
                         {S("txtPageBodyRows"), S("20")}});
            // After the last field Enter goes to the left margin, and not to the tab strip where
            // the walk began.
            QCOMPARE(drive::FocusName(w), QStringLiteral("txtMargin_1"));
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
            Press(w, QStringLiteral("退出"));
        });
        QVERIFY(script.Verify());
        // One string compares six columns at once: 2.5 cm is 1417.5, 3 cm is 1701 and 1 cm is 567.
        // SQLite writes a REAL with its decimal, hence "1701.0", and the integer row count without
        // one, hence "20".
        QCOMPARE(
            book.Scalar(QStringLiteral("SELECT MarginLeft||'|'||MarginRight||'|'||MarginTop||'|'||MarginBottom||'|'||"
                                       "RowHeight||'|'||PageBodyTabRows FROM gReport WHERE ReportID='Scust'"))
                .toString(),
            QStringLiteral("1417.5|1417.5|1701.0|1701.0|567.0|20"));
    }

    void customPaperWidthHoldsItsMargins() {
        TestBook book;
        book.LoginAs();
        // PaperSize 256 is the paper of the user's own size. The size boxes are enabled for it,
        // and both side margins are set to known values so that the limit on the width can be
        // worked out.
        book.Exec(QStringLiteral("UPDATE gReport SET PaperSize=256, PaperWidth=11906, PaperHeight=16838, "
                                 "MarginLeft=1440, MarginRight=1440 WHERE ReportID='Scust'"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            QVERIFY(p->txtPaperSize[0]->isEnabled());
            StartEditing(script, w);
            TypeAndLeave(w, p->txtPaperSize[0], QStringLiteral("5"), p->txtPaperSize[1]);
            // 5 cm is 2835 twips, less than the two margins of 1440 together (2880). The width is
            // raised to 2980, which leaves 100 twips to print on, and 2980 / 567 shows as
            // 5.2557cm.
            QCOMPARE(p->txtPaperSize[0]->text(), QStringLiteral("5.2557cm"));
            // Box 0 is the paper's width and box 1 its height. The height has ample room at 21 cm,
            // so it is taken as typed.
            TypeAndLeave(w, p->txtPaperSize[1], QStringLiteral("21"), p->txtMargin[1]);
            QCOMPARE(p->txtPaperSize[1]->text(), QStringLiteral("21cm"));
            // One click of the width's upper arrow: 0.023 cm more.
            p->fsbUpDownPaper[1]->ClickUp();
            QCOMPARE(p->txtPaperSize[1]->text(), QStringLiteral("21.023cm"));
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        // The stored width is the exact 2980, not the figure got by converting the rounded
        // 5.2557cm back (about 2979.98).
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PaperWidth FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 2980.0);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PaperSize FROM gReport WHERE ReportID='Scust'")).toInt(), 256);
    }

    // What is typed beyond the page is cut to it as it is left, and saved so:
    // rows per page to the rows the page holds, a margin to the paper less the
    // margin across, a paper of the user's own size to the largest paper.
    void entriesBeyondThePageAreCutToIt() {
        TestBook book;
        book.LoginAs();
        // Paper 9 with fixed margins, row height and font size pins down what decides how many
        // rows fit. PageBodyTabRows starts at 0 so that the count found later comes from the
        // entry.
        book.Exec(QStringLiteral("UPDATE gReport SET PaperSize=9, Orientation=0, MarginLeft=1440, MarginRight=1440, "
                                 "MarginTop=1440, MarginBottom=1440, RowHeight=375, BodyFontSize=9, "
                                 "PageBodyTabRows=0 WHERE ReportID='Scust'"));
        const double a4 = PageCanvas::PaperSizeTwips(9).width();
        int rows = 0;
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            TypeAndLeave(w, p->txtPageBodyRows, QStringLiteral("999999999"), p->txtMargin[1]);
            rows = p->txtPageBodyRows->text().toInt();
            QVERIFY2(rows > 20 && rows < 40, qPrintable(p->txtPageBodyRows->text()));
            // The box must agree with PageRowsLimit for the layout as it now stands. The loose
            // range of 20 to 40 checked before it guards against both being wrong in the same way.
            QCOMPARE(rows, PageRowsLimit(p->PageLayout()));
            TypeAndLeave(w, p->txtMargin[1], QStringLiteral("100000000000000000000000"), p->txtMargin[3]);
            // The limit is the paper's width less the opposite margin of 1440 and the least
            // printed span. The same figure is then expected in the sample page, in the box and in
            // the book.
            QCOMPARE(p->VSP1->MarginLeft, a4 - 1440 - kLeastPrintedSpan);
            QCOMPARE(p->txtMargin[1]->text(), TwipsToCm(a4 - 1440 - kLeastPrintedSpan));
            // The right margin now has only the least room left.
            TypeAndLeave(w, p->txtMargin[3], QStringLiteral("5"), p->txtMargin[0]);
            // 5 cm is 2835 twips, but the left margin took what could be spared: a4 - (a4 - 1440 -
            // least) - least = 1440, so the right margin ends where it began.
            QCOMPARE(p->VSP1->MarginRight, 1440.0);
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PageBodyTabRows||'|'||MarginLeft||'|'||MarginRight FROM gReport "
                                            "WHERE ReportID='Scust'"))
                     .toString(),
                 QStringLiteral("%1|%2|1440.0").arg(rows).arg(a4 - 1440 - kLeastPrintedSpan, 0, 'f', 1));

        // The left margin goes back to 1440 because the first part saved one that takes up nearly
        // the whole width. The second opening then starts from a custom paper with normal margins.
        book.Exec(QStringLiteral("UPDATE gReport SET PaperSize=256, PaperWidth=11906, PaperHeight=16838, "
                                 "MarginLeft=1440 WHERE ReportID='Scust'"));
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            TypeAndLeave(w, p->txtPaperSize[1], QStringLiteral("1000000"), p->txtMargin[1]);
            QCOMPARE(p->txtPaperSize[1]->text(), TwipsToCm(kLargestPaper));
            // A taller page holds more rows.
            TypeAndLeave(w, p->txtPageBodyRows, QStringLiteral("999999999"), p->txtMargin[1]);
            // The row limit is worked out from the current paper, not from the one the window
            // opened with: the tallest paper must hold over twenty times the rows counted on the
            // first one.
            QVERIFY(p->txtPageBodyRows->text().toInt() > 20 * rows);
            QCOMPARE(p->txtPageBodyRows->text().toInt(), PageRowsLimit(p->PageLayout()));
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PaperHeight FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 kLargestPaper);
    }

    // The stored widths are emptied while the preview is up, just before 页面 is pressed, so the
    // window opens on a layout without any. The risk tested is that editing one column would then
    // save the others as zero.
    void measuredWidthsShowSoAnEditChangesOnlyItsColumn() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        QString before;
        OpenFromPreview(
            script, QStringLiteral("Scust"), 1, grid, kPage, kWindow,
            [&](QWidget* w) {
                auto* p = Page(w);
                // One heading row and a row for each of the three printed columns. Grid row r
                // therefore stands for entry r - 1 of the widths parted by "|".
                QCOMPARE(p->vsF1->Rows(), 4);
                QCOMPARE(p->vsF1->TextMatrix(1, 0), QStringLiteral("编号"));
                // The sample measured the widths of the blank layout; the grid shows them.
                const QStringList measured = p->PageLayout().FieldesWidth.split(u'|', Qt::SkipEmptyParts);
                QCOMPARE(measured.size(), 3);
                for (int r = 1; r <= 3; ++r) {
                    QVERIFY(p->vsF1->TextMatrix(r, 1) != QStringLiteral("0cm"));
                    QCOMPARE(p->vsF1->TextMatrix(r, 1), TwipsToCm(LeadingNumber(measured[r - 1])));
                }
                StartEditing(script, w);
                EditCell(p->vsF1, 2, 1, QStringLiteral("3"));
                QCOMPARE(p->vsF1->TextMatrix(2, 1), QStringLiteral("3cm"));
                // The edit rewrites the joined string. The second entry must become 3 * 567 = 1701
                // while its neighbours keep the widths measured before.
                const QStringList widths = p->PageLayout().FieldesWidth.split(u'|', Qt::SkipEmptyParts);
                QCOMPARE(widths.size(), 3);
                QCOMPARE(widths[1], QStringLiteral("1701"));
                QVERIFY(LeadingNumber(widths[0]) > 0 && LeadingNumber(widths[2]) > 0);
                // Typing no number gives 1cm; the spinner steps 0.023 cm and not while browsing.
                EditCell(p->vsF1, 3, 1, QStringLiteral("abc"));
                QCOMPARE(p->vsF1->TextMatrix(3, 1), QStringLiteral("1cm"));
                // The spinner works on the row selected in the grid. The previous edit left row 3
                // current, so row 2 has to be chosen again before the click.
                p->vsF1->Select(2, 1);
                p->fsbUpDownCol->ClickUp();
                QCOMPARE(p->vsF1->TextMatrix(2, 1), QStringLiteral("3.023cm"));
                script.ExpectMessage(QStringLiteral("保存完毕！"));
                Press(w, QStringLiteral("保存"));
                // The save has locked the window, so this click must change nothing and 3.023cm
                // stays.
                p->fsbUpDownCol->ClickDown();
                QCOMPARE(p->vsF1->TextMatrix(2, 1), QStringLiteral("3.023cm"));
            },
            0, QString(),
            [&](QWidget*) {
                // The layout has no widths when the window opens.
                book.Exec(QStringLiteral("UPDATE gReport SET FieldesWidth='' WHERE ReportID='Scust'"));
            });
        QVERIFY(script.Verify());
        const QStringList stored =
            book.Scalar(QStringLiteral("SELECT FieldesWidth FROM gReport WHERE ReportID='Scust'"))
                .toString()
                .split(u'|', Qt::SkipEmptyParts);
        QCOMPARE(stored.size(), 3);
        // 3.023 * 567 = 1714.041, kept to four decimals. The third width is the 1 cm put in place
        // of "abc", stored as 567.
        QCOMPARE(LeadingNumber(stored[1]), RoundTo(3.023 * 567, 4));
        QCOMPARE(stored[2], QStringLiteral("567"));
    }

    // Covers the link between the three numberings of a text: grid row 1 is LayoutTexts[0] and is
    // stored as TextID 0. The heading row accounts for the shift by one.
    void textsGridMovesATextAndSavesEveryRow() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(
            script, QStringLiteral("Scust"), 2, grid, kPage, kWindow,
            [&](QWidget* w) {
                auto* p = Page(w);
                QCOMPARE(p->vsF2->Rows(), 6); // three texts, the title and the table anchors
                QCOMPARE(p->vsF2->TextMatrix(1, 0), QStringLiteral("日期:"));
                QCOMPARE(p->vsF2->TextMatrix(5, 0), QStringLiteral("表  格"));
                StartEditing(script, w);
                EditCell(p->vsF2, 1, 1, QStringLiteral("3"));
                // Selecting the cell in EditCell is what marked the text, so the mark checked
                // below needs no separate click.
                QCOMPARE(p->vsF2->TextMatrix(1, 1), QStringLiteral("3cm"));
                // Choosing a text marks it for the sample's highlight.
                QCOMPARE(p->Setup.LayoutTexts[0].mark, QStringLiteral("1"));
                // Leaving the page "文本" clears the choice; the positions stay.
                auto clickTab = [&](int tab) {
                    // Here the tabs are clicked with the mouse, not set in code, so that the
                    // window goes through what a user's change of page sets off, the clearing of
                    // the mark included.
                    QTest::mouseClick(p->vsIndexTab1, Qt::LeftButton, {}, p->vsIndexTab1->TabRect(tab).center());
                };
                clickTab(2);
                clickTab(0);
                QCOMPARE(p->vsIndexTab1->CurrTab(), 0);
                QVERIFY(p->Setup.LayoutTexts[0].mark.isEmpty());
                QCOMPARE(p->vsF2->TextMatrix(1, 1), QStringLiteral("3cm"));
                clickTab(2);
                p->vsF2->Select(2, 1);
                QCOMPARE(p->Setup.LayoutTexts[1].mark, QStringLiteral("1"));
                // A top above the top margin is raised to the margin box's text.
                EditCell(p->vsF2, 2, 2, QStringLiteral("0.1"));
                // The text's top is held against the current top margin: 0.1 cm is 56.7 twips, far
                // above where the printed area starts.
                QCOMPARE(p->vsF2->TextMatrix(2, 2), TwipsToCm(p->VSP1->MarginTop));
                // Binding: all texts move together.
                p->vsF2->Select(1, 1);
                p->Chk2->click();
                QVERIFY(p->chkAll2->isEnabled());
                p->chkAll2->click();
                // BoundRows lists grid rows, not TextIDs, each followed by "|". It runs from 1 to
                // 5 because the title and the table anchors are bound along with the three texts.
                QCOMPARE(p->BoundRows, QStringLiteral("1|2|3|4|5|"));
                // Switching the binding off must clear the list and untick the box for all, or a
                // later move would still carry the other texts along.
                p->Chk2->click();
                QVERIFY(p->BoundRows.isEmpty());
                QVERIFY(!p->chkAll2->isChecked());
                script.ExpectMessage(QStringLiteral("保存完毕！"));
                Press(w, QStringLiteral("保存"));
            },
            3, QStringLiteral("日期:|2026-01-31|单位:元"));
        QVERIFY(script.Verify());
        // Five rows are stored although one text was moved: three free texts, the title and the
        // anchors, with TextID running from 0 to 4 without a gap.
        QCOMPARE(book.Count(QStringLiteral("gPrintText"), QStringLiteral("ReportID='Scust' AND [Type]=0")), 5);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MIN(TextID)||'-'||MAX(TextID) FROM gPrintText WHERE "
                                            "ReportID='Scust'"))
                     .toString(),
                 QStringLiteral("0-4"));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT TextLeft FROM gPrintText WHERE ReportID='Scust' AND TextID=0"))
                     .toDouble(),
                 1701.0);
    }

    // The trigger makes the database refuse the layout row whenever MarginTop is among the updated
    // columns, which gives a save that fails for certain and can be let through later by dropping
    // the trigger.
    void failedSaveRollsBackAndStaysEditing() {
        TestBook book;
        book.LoginAs();
        // A font name with an apostrophe passes through the page window intact.
        book.Exec(QStringLiteral("UPDATE gReport SET NameFontName='O''Hara Song' WHERE ReportID='Scust'"));
        book.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF MarginTop ON gReport "
                                 "BEGIN SELECT RAISE(ABORT, '拒绝'); END"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(
            script, QStringLiteral("Scust"), 2, grid, kPage, kWindow,
            [&](QWidget* w) {
                auto* p = Page(w);
                StartEditing(script, w);
                // A text is changed as well as a margin, so the save that goes through at the end
                // has to write both tables.
                EditCell(p->vsF2, 1, 1, QStringLiteral("4"));
                TypeAndLeave(w, p->txtMargin[0], QStringLiteral("3"), p->txtMargin[1]);
                script.ExpectMessage(QStringLiteral("错误号："));
                Press(w, QStringLiteral("保存"));
                // After the refused save the window must still be editable; locking it would leave
                // the user's entries unsaved with no way to try again.
                QVERIFY(p->Editing());
                QVERIFY(!p->txtMargin[0]->isReadOnly());
                // Closing with Yes whose save fails keeps the window, editing.
                script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
                script.ExpectMessage(QStringLiteral("错误号："));
                // Two messages come in turn, the question and then the error. close() returns
                // false because the failed save refuses the closing, and the entries stay in the
                // window.
                QVERIFY(!w->close());
                QVERIFY(w->isVisible());
                QVERIFY(p->Editing());
                // Now the save goes through.
                book.Exec(QStringLiteral("DROP TRIGGER refuse"));
                // The same close succeeds once the trigger is gone. It saves without the message
                // 保存完毕！, which the check on the script's messages after the run confirms.
                script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
                QVERIFY(w->close());
            },
            1, QStringLiteral("日期:"));
        QVERIFY(script.Verify());
        QVERIFY(!script.Messages().join(u'\n').contains(QStringLiteral("保存完毕！")));
        QCOMPARE(book.Scalar(QStringLiteral("SELECT MarginTop FROM gReport WHERE ReportID='Scust'")).toDouble(),
                 1701.0);
        // The doubled apostrophe in the UPDATE above is SQL's way of writing a single one. A save
        // that put the name into its statement unescaped would break here.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT NameFontName FROM gReport WHERE ReportID='Scust'")).toString(),
                 QStringLiteral("O'Hara Song"));
        // The 4 typed in the texts grid is 4 * 567 = 2268 twips.
        QCOMPARE(book.Scalar(QStringLiteral("SELECT TextLeft FROM gPrintText WHERE ReportID='Scust' AND TextID=0"))
                     .toDouble(),
                 2268.0);
    }

    void failedSaveLeavesTextsAsTheyWere() {
        TestBook book;
        book.LoginAs();
        // Here the layout row is refused but gPrintText is not, so a text could be left changed on
        // its own if the two updates were not one transaction.
        book.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF PaperSize, ReportName ON gReport BEGIN SELECT "
                                 "RAISE(ABORT, 'x'); END"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        double before = -1;
        OpenFromPreview(
            script, QStringLiteral("Scust"), 2, grid, kPage, kWindow,
            [&](QWidget* w) {
                auto* p = Page(w);
                // Read while the window is open and before the edit, so the later comparison is
                // with the position that was stored when the edit began.
                before = book.Scalar(QStringLiteral("SELECT TextLeft FROM gPrintText WHERE ReportID='Scust' AND "
                                                    "TextID=0"))
                             .toDouble();
                StartEditing(script, w);
                EditCell(p->vsF2, 1, 1, QStringLiteral("4"));
                script.ExpectMessage(QStringLiteral("错误号："));
                Press(w, QStringLiteral("保存"));
                // Answering No drops the entries and lets the window close, so nothing is written
                // after the refused save.
                script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
                QVERIFY(w->close());
            },
            1, QStringLiteral("日期:"));
        QVERIFY(script.Verify());
        // The texts' update went with the refused layout row.
        QVERIFY(before != 2268.0);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT TextLeft FROM gPrintText WHERE ReportID='Scust' AND TextID=0"))
                     .toDouble(),
                 before);
    }

    // A refresh that ran the event loop could let another change in halfway through. The zero
    // timer stands for such a change: it fires as soon as events are handled.
    void refreshLetsNoOtherEventIn() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            drive::Type(p->txtMargin[1], QStringLiteral("3"));
            bool ran = false;
            QTimer::singleShot(0, w, [&] {
                ran = true;
                p->VSP1->MarginTop = 2000; // a change arriving meanwhile
            });
            p->MarginCommit(1); // as leaving the box does
            // Had the commit handled events, the timer would have run by now. The left margin must
            // nevertheless be in the layout already, at 3 * 567 = 1701.
            QVERIFY(!ran);
            QCOMPARE(p->PageLayout().MarginLeft, 1701.0);
            // Shows that the timer was merely waiting, so the check that it had not run means
            // something.
            QCoreApplication::processEvents();
            QVERIFY(ran);
            script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            QVERIFY(w->close());
        });
        QVERIFY(script.Verify());
    }

    void spinnersStepAndStopWhereTheyShould() {
        TestBook book;
        book.LoginAs();
        // 5670 twips is exactly 10 cm and 107.73 is 0.19 cm, which puts both margins right at the
        // edge of where the spinners stop.
        book.Exec(QStringLiteral("UPDATE gReport SET MarginLeft=5670, MarginBottom=107.73 WHERE ReportID='Scust'"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            // Up from 10 cm once, then the stop above 10 cm; down still works.
            p->fsbUpDownMargin[1]->ClickUp();
            QCOMPARE(p->txtMargin[1]->text(), QStringLiteral("10.023cm"));
            p->fsbUpDownMargin[1]->ClickUp();
            QCOMPARE(p->txtMargin[1]->text(), QStringLiteral("10.023cm"));
            p->fsbUpDownMargin[1]->ClickDown();
            QCOMPARE(p->txtMargin[1]->text(), QStringLiteral("10cm"));
            QCOMPARE(p->PageLayout().MarginLeft, 5670.0);
            // The bottom margin does not go below 0.2 cm.
            QCOMPARE(p->txtMargin[2]->text(), QStringLiteral("0.19cm"));
            // 0.19 cm is already under the lower limit. The click neither lowers it further nor
            // lifts it to 0.2, so a small margin stored earlier survives.
            p->fsbUpDownMargin[2]->ClickDown();
            QCOMPARE(p->txtMargin[2]->text(), QStringLiteral("0.19cm"));
            // The row height spinner writes " 1.023Cm", the commit " 1.023cm".
            drive::Type(p->TxtRowHeight, QStringLiteral("1"));
            drive::Focus(p->txtMargin[3]);
            p->fsbUPDownRow->ClickUp();
            QCOMPARE(p->TxtRowHeight->text(), QStringLiteral(" 1.023cm"));
            // 1.023 * 567 = 580.041 twips, below the 600 at which the row height is cut off in
            // rowHeightAndOrientation.
            QCOMPARE(p->PageLayout().RowHeight, 1.023 * 567);
            // Rows per page take digits only.
            drive::Type(p->txtPageBodyRows, QStringLiteral("1a-2"));
            QCOMPARE(p->txtPageBodyRows->text(), QStringLiteral("12"));
            drive::Focus(p->txtMargin[3]);
            QVERIFY(!p->txtSeriesPage->isEnabled()); // not a voucher list
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PageBodyTabRows FROM gReport WHERE ReportID='Scust'")).toInt(), 12);
    }

    // Choosing the custom paper must take over the size of the paper shown until then, so the user
    // starts from A4 and not from empty or old figures.
    void customPaperPickedStartsAtTheSizeShown() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            QCOMPARE(p->kvtPaper->Text(), QStringLiteral("A4"));
            const QString a4Width = p->txtPaperSize[0]->text();
            QVERIFY(!p->txtPaperSize[0]->isEnabled());
            // The pick list opens modally inside BtnClick, so the answer has to be queued before
            // the signal is emitted.
            script.ExpectModal(QStringLiteral("frmPop"), drive::PickCode(QStringLiteral("256")));
            drive::Focus(p->kvtPaper);
            emit p->kvtPaper->BtnClick();
            QCOMPARE(gPopSQL, QStringLiteral("SELECT papercode as 纸型编号,papername as 纸型名称 FROM gpaper"));
            QCOMPARE(p->VSP1->PaperSize(), 256);
            QVERIFY(p->txtPaperSize[0]->isEnabled());
            QCOMPARE(p->txtPaperSize[0]->text(), a4Width);
            // The paper box shows the paper's name as its text and keeps the code in its tag.
            QCOMPARE(ControlTag(p->kvtPaper), QStringLiteral("256"));
            // Leaving the paper box offers the automatic paper size, which
            // excludes rows per page.
            drive::Type(p->txtPageBodyRows, QStringLiteral("12"));
            // The rows per page are set to 12 first, so that the reset to 0 after OptAll is a real
            // change and not the value it had anyway.
            drive::Focus(p->txtMargin[3]);
            QVERIFY(p->FraOtherOption->isEnabled());
            p->OptAll->click();
            QCOMPARE(p->txtPageBodyRows->text(), QStringLiteral("0"));
            QVERIFY(!p->FraPagination->isEnabled());
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT PaperSize FROM gReport WHERE ReportID='Scust'")).toInt(), 256);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT AutoPaperType FROM gReport WHERE ReportID='Scust'")).toInt(), 3);
        // The save also updates the global, which must agree with the AutoPaperType stored in the
        // layout row.
        QCOMPARE(gAutoPaperType, 3);
    }

    void rowHeightAndOrientation() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kPage, kWindow, [&](QWidget* w) {
            auto* p = Page(w);
            StartEditing(script, w);
            // 20 cm would be 11340 twips. The row height is cut to 600, which shows as 1.0582cm.
            TypeAndLeave(w, p->TxtRowHeight, QStringLiteral("20"), p->txtMargin[1]);
            QCOMPARE(p->TxtRowHeight->text(), QStringLiteral("1.0582cm"));
            QCOMPARE(p->PageLayout().RowHeight, 600.0);
            TypeAndLeave(w, p->TxtRowHeight, QStringLiteral("0.5"), p->txtMargin[1]);
            // An entry within the limit is shown in StrNumber's form, with a leading blank and no
            // zero before the point, unlike the limited value above.
            QCOMPARE(p->TxtRowHeight->text(), QStringLiteral(" .5cm"));
            QCOMPARE(p->PageLayout().RowHeight, 283.5);
            QVERIFY(!p->txtRowSpace->isEnabled());
            p->opOrient[1]->click();
            QCOMPARE(p->VSP1->Orientation(), 1);
            // The two pictures must change places together with the option; checking both rules
            // out that they show at once.
            QVERIFY(p->imgOrient[1]->isVisible());
            QVERIFY(!p->imgOrient[0]->isVisible());
            script.ExpectMessage(QStringLiteral("保存完毕！"));
            Press(w, QStringLiteral("保存"));
        });
        QVERIFY(script.Verify());
        QCOMPARE(book.Scalar(QStringLiteral("SELECT RowHeight FROM gReport WHERE ReportID='Scust'")).toDouble(), 283.5);
        QCOMPARE(book.Scalar(QStringLiteral("SELECT Orientation FROM gReport WHERE ReportID='Scust'")).toInt(), 1);
    }
};

// The generated main runs the private slots in order, calling a slot named with _data for the rows
// of its test. Since the class with Q_OBJECT is declared in this source file, its moc file has to
// be included after it or the link fails.
QTEST_MAIN(TestPageSetting)
#include "test_page_setting.moc"
