// The print font window behind the preview's "字体": fonts through the font
// dialog, the page header and footer choice, the save with its question, and
// a failing save that keeps the window editing.
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/grid/flexgrid.h"
#include "printing/frm_g_print_font.h"
#include "printing/page_canvas.h"
#include "printing/print_job.h"
#include "printing/setup_windows.h"
#include "setup_test_helpers.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>

using namespace setuptest;

namespace {

// The cast is unchecked, so it holds only while the widget passed in really is a frmGPrintFont.
// The tests get that widget from OpenFromPreview, which they call with kWindow.
frmGPrintFont* Font(QWidget* w) { return static_cast<frmGPrintFont*>(w); }

const QString kFont = QStringLiteral("字体");
const QString kWindow = QStringLiteral("frmGPrintFont");

// Leaves the window shown and in edit mode. The message is expected before the button is pressed
// because the box comes up during the press, and the answer has to be waiting by then.
void StartEditing(UiScript& script, QWidget* w) {
    drive::Show(w);
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    Press(w, QStringLiteral("修改"));
}

// The column text is pasted into the SELECT, not bound, so a caller can pass a whole expression
// such as ReportName||'|'||Description and compare several columns as one string. In SQLite a NULL
// in any joined column makes the whole result NULL, which would read back as an empty string.
QVariant Layout(TestBook& book, const QString& column) {
    return book.Scalar(QStringLiteral("SELECT %1 FROM gReport WHERE ReportID='Scust'").arg(column));
}

} // namespace

// Qt Test runs initTestCase first and then the other private slots in order. Each test builds its
// own TestBook, grid and script, and relies on that: failedSaveStaysEditingAndAsksNothing expects
// the title 客户一览表 after earlier tests have saved other titles.
class TestPrintFont : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        InstallPrintFonts();
        PageCanvas::SetPdfPrinterHidden(false);
        RegisterPrintSetupWindows();
    }

    // By keys alone, after 修改 by its key: Enter goes from the title to the
    // description and, past the three font buttons and the three check
    // boxes (which take no typed text), round to the title again; Tab goes
    // through them all (Space presses a button, its dialog answered, and
    // ticks a box: the page header cleared), and Enter from the last round
    // to the title; Ctrl+S saves what was typed and chosen.
    void walkedByKeysAlone() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        script.SetModalsTakeKeyboard(true);
        // Wraps a font choice as a step to run later, when the walk reaches its button. The choice
        // is captured by copy because the reference parameter is gone by then.
        const auto font = [](const ui::FontRequest& chosen) {
            return [chosen](UiScript& ui) { ui.ExpectFont(chosen); };
        };
        // The checks in this callback sit in a lambda, so a failing QCOMPARE or QVERIFY leaves
        // only the lambda and the lines after OpenFromPreview still run.
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kFont, kWindow, [&](QWidget* w) {
            EditByEnter(script, w,
                        {{QStringLiteral("TxtReportName"), QStringLiteral("客户表")},
                         {QStringLiteral("TxtDescription"), QStringLiteral("walk")}});
            QCOMPARE(drive::FocusName(w), QStringLiteral("TxtReportName"));
            // Each stop gives the name that must hold the focus, the keys to type there and, for a
            // button that opens a dialog, the expectation to queue. An empty entry such as kvBHead
            // is only passed through, so its font must come out unchanged.
            const QVector<KeyStop> byTab = {
                {QStringLiteral("TxtDescription"), {}},
                {QStringLiteral("kvBName"), QStringLiteral(" "), font({QStringLiteral("黑体"), 16, true, false})},
                {QStringLiteral("kvBHead"), {}},
                {QStringLiteral("kvBBody"), QStringLiteral(" "), font({QStringLiteral("楷体"), 9, false, true})},
                {QStringLiteral("chkHeader"), QStringLiteral(" ")},
                {QStringLiteral("chkFooter"), {}},
                {QStringLiteral("chk1"), {}}};
            for (const KeyStop& stop : byTab) {
                drive::Hit(w, Qt::Key_Tab);
                QCOMPARE(drive::FocusName(w), stop.at);
                // Queued before the keys are typed, since the space opens the font dialog at once.
                if (stop.expect) stop.expect(script);
                drive::TypeKeys(stop.typed);
            }
            drive::Hit(w, Qt::Key_Return);
            QCOMPARE(drive::FocusName(w), QStringLiteral("TxtReportName"));
            script.ExpectMessage(QStringLiteral("保存完毕,退出吗?"), ui::vbYes);
            drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        });
        QVERIFY(script.Verify());
        // The single space on chkHeader clears the header and leaves the footer alone, which is
        // stored as HFExist 2.
        QCOMPARE(Layout(book, QStringLiteral("ReportName||'|'||Description||'|'||HFExist")).toString(),
                 QStringLiteral("客户表|walk|2"));
        QCOMPARE(Layout(book, QStringLiteral("NameFontName||'|'||NameFontSize||'|'||NameFontBold||'|'||NameFontItalic"))
                     .toString(),
                 QStringLiteral("黑体|16|1|0"));
        // kvBHead was passed without a key, so the heading keeps 宋体 at 10 while its two neighbours
        // change.
        QCOMPARE(Layout(book, QStringLiteral("HeadFontName||'|'||HeadFontSize")).toString(), QStringLiteral("宋体|10"));
        QCOMPARE(Layout(book, QStringLiteral("BodyFontName||'|'||BodyFontSize||'|'||BodyFontBold||'|'||BodyFontItalic"))
                     .toString(),
                 QStringLiteral("楷体|9|0|1"));
    }

    void fontSizeRoundsHalfToEvenAndHeaderFooterCleared() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        ui::FontRequest seen;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kFont, kWindow, [&](QWidget* w) {
            auto* f = Font(w);
            // Browsing: the font buttons and boxes do nothing.
            QVERIFY(!f->chkHeader->isEnabled());
            QVERIFY(!f->kvBName->Enable());
            QCOMPARE(f->TxtReportName->text(), QStringLiteral("客户一览表"));
            StartEditing(script, w);
            // The dialog answers with 黑体 10.5, while seen receives the font it was opened with.
            // That is why the checks after the click find 宋体 18, the title font before the change.
            script.ExpectFont({QStringLiteral("黑体"), 10.5, true, true}, true, &seen);
            emit f->kvBName->Click();
            QCOMPARE(seen.name, QStringLiteral("宋体"));
            QCOMPARE(seen.size, 18.0);
            // 10.5 lies halfway between 10 and 11 and goes to the even 10, where rounding half up
            // would give 11. The 11.5 below goes to 12, where cutting off the fraction would give
            // 11, so the two cases together pin the rule.
            QCOMPARE(f->FontLayout().NameFontSize, 10.0);
            // A size of 11.5 becomes 12; cancelling keeps the font.
            script.ExpectFont({QStringLiteral("楷体"), 11.5, false, false});
            emit f->kvBHead->Click();
            QCOMPARE(f->FontLayout().HeadFontSize, 12.0);
            script.ExpectFont({QStringLiteral("仿宋"), 30, false, false}, false);
            emit f->kvBBody->Click();
            QCOMPARE(f->FontLayout().BodyFontName, QStringLiteral("宋体"));
            QCOMPARE(f->FontLayout().BodyFontSize, 10.0);
            // Header and footer cleared: neither is drawn.
            f->chkHeader->click();
            // HFExist is 2 with only the header cleared and 1 once the footer is cleared as well.
            // The page is looked at after each click, so the preview must follow the boxes before
            // anything is saved.
            QCOMPARE(f->FontLayout().HFExist, 2);
            QVERIFY(f->VSP1->Page(0).header.isEmpty());
            f->chkFooter->click();
            QCOMPARE(f->FontLayout().HFExist, 1);
            QVERIFY(f->VSP1->Page(0).footer.isEmpty());
            f->chk1->click();
            drive::Type(f->TxtReportName, QStringLiteral("客户名录"));
            script.ExpectMessage(QStringLiteral("保存完毕,退出吗?"), ui::vbYes);
            Press(w, QStringLiteral("保存"));
            QVERIFY(!w->isVisible());
        });
        QVERIFY(script.Verify());
        QCOMPARE(Layout(book, QStringLiteral("NameFontSize")).toInt(), 10);
        QCOMPARE(Layout(book, QStringLiteral("NameFontName")).toString(), QStringLiteral("黑体"));
        QCOMPARE(Layout(book, QStringLiteral("NameFontBold")).toInt(), 1);
        QCOMPARE(Layout(book, QStringLiteral("HeadFontSize")).toInt(), 12);
        QCOMPARE(Layout(book, QStringLiteral("HFExist")).toInt(), 1);
        QCOMPARE(Layout(book, QStringLiteral("MultiName")).toInt(), 1);
        QCOMPARE(Layout(book, QStringLiteral("ReportName")).toString(), QStringLiteral("客户名录"));
    }

    // An apostrophe would end a quoted SQL string early, so the font name and the description each
    // carry one and must come back whole.
    void apostrophesSaveIntactAndNoKeepsEditing() {
        TestBook book;
        book.LoginAs();
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 8, grid, kFont, kWindow, [&](QWidget* w) {
            auto* f = Font(w);
            StartEditing(script, w);
            QVERIFY(!f->chk1->isEnabled()); // print mode 8
            script.ExpectFont({QStringLiteral("O'Brien Sans"), 12, false, false});
            emit f->kvBBody->Click();
            drive::Type(f->TxtDescription, QStringLiteral("客户's 列表"));
            script.ExpectMessage(QStringLiteral("保存完毕,退出吗?"), ui::vbNo);
            Press(w, QStringLiteral("保存"));
            // The save has gone through, but answering No to leaving keeps the window in edit
            // mode. The close below therefore asks its question again, and No there still leaves
            // the saved values in the book.
            QVERIFY(f->Editing());
            script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            QVERIFY(w->close());
        });
        QVERIFY(script.Verify());
        QCOMPARE(Layout(book, QStringLiteral("BodyFontName")).toString(), QStringLiteral("O'Brien Sans"));
        QCOMPARE(Layout(book, QStringLiteral("Description")).toString(), QStringLiteral("客户's 列表"));
    }

    void failedSaveStaysEditingAndAsksNothing() {
        TestBook book;
        book.LoginAs();
        // The trigger fires when an UPDATE of gReport sets PaperSize or ReportName, even to the
        // same value, and RAISE(ABORT) undoes that statement. It is created after the login and
        // before the window opens, so the saves below run into it.
        book.Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF PaperSize, ReportName ON gReport BEGIN SELECT "
                                 "RAISE(ABORT, 'x'); END"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kFont, kWindow, [&](QWidget* w) {
            auto* f = Font(w);
            StartEditing(script, w);
            drive::Type(f->TxtReportName, QStringLiteral("新标题"));
            script.ExpectMessage(QStringLiteral("错误号："));
            Press(w, QStringLiteral("保存"));
            QVERIFY(f->Editing());
            QVERIFY(w->isVisible());
            // A close answered Yes whose save fails keeps the window open, editing.
            script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbYes);
            // Yes runs the save again and the trigger refuses it again, so one close brings up two
            // boxes, the question and then the error. Both must be queued before close is called.
            script.ExpectMessage(QStringLiteral("错误号："));
            QVERIFY(!w->close());
            QVERIFY(f->Editing());
            // Cancel leaves the window open without trying to save, so no error is queued here.
            // The No that follows drops the typed title and lets the window close.
            script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
            drive::Key(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
            QVERIFY(w->close());
        });
        QVERIFY(script.Verify());
        // Searches all the recorded messages, because the question that follows a good save must
        // not appear after a refused one.
        QVERIFY(!script.Messages().join(u'\n').contains(QStringLiteral("保存完毕,退出吗?")));
        QCOMPARE(Layout(book, QStringLiteral("ReportName")).toString(), QStringLiteral("客户一览表"));
    }

    void customPaperFitsTheSampleHeight() {
        TestBook book;
        book.LoginAs();
        // The stored height of 30000 is set before the window opens, so a result under 10000 can
        // only come from the window working out its own height.
        book.Exec(QStringLiteral("UPDATE gReport SET PaperSize=256, PaperHeight=30000, AutoPaperType=1 "
                                 "WHERE ReportID='Scust'"));
        FlexGrid grid;
        CustomerList(grid);
        UiScript script;
        OpenFromPreview(script, QStringLiteral("Scust"), 1, grid, kFont, kWindow, [&](QWidget* w) {
            auto* f = Font(w);
            const double height = f->FontLayout().PaperHeight;
            QVERIFY2(height < 10000, qPrintable(QString::number(height)));
            // The preview canvas must take exactly the height held in the layout, with no
            // tolerance. The check above only sets an upper bound and prints the height if it
            // fails.
            QCOMPARE(f->VSP1->PaperHeight(), height);
        });
        QVERIFY(script.Verify());
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included below, where the class
// is already defined. Without that include the meta-object code would be missing at link time.
QTEST_MAIN(TestPrintFont)
#include "test_print_font.moc"
