// The income tax window: a progressive kind typed bracket by bracket (each
// upper bound carried into the next row's lower bound), saved, loaded back by
// its code with its brackets in order; a new kind on a code on file refused.
#include "common/kit/edit_state.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/tax_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QColor>
#include <QLineEdit>
#include <QTest>

namespace {
// Typed into the cell's editor and taken; a value refused is asked again in
// its cell before the next one is typed.
void TypeCell(FlexGrid* g, int row, int col, const QString& text) {
    drive::EditCell(g, row, col, text);
    QCoreApplication::processEvents();
}
} // namespace

class TestTaxWindow : public QObject {
    Q_OBJECT
private slots:
    void progressiveKind() {
        TestBook book;
        UiScript script;
        gMenuKey = "hEmpCard"; // the last window's key must not reach this window
        auto* w = new frmMTax2;
        drive::Show(w);
        QCOMPARE(FormHelpContextID(w), 900012);
        QCOMPARE(w->vsF->Rows(), 20);
        drive::Type(w->txtTaxName, "劳务报酬");
        drive::Type(w->kvtTaxCode, "T9");
        drive::Type(w->kvtTaxBureau, "地方税务局");
        drive::Type(w->txtIncomeNumber, "800");
        TypeCell(w->vsF, 1, 0, "0");
        TypeCell(w->vsF, 1, 1, "20000");
        TypeCell(w->vsF, 1, 2, "20");
        QCOMPARE(w->vsF->TextMatrix(2, 0), QStringLiteral("20000"));
        TypeCell(w->vsF, 2, 1, "50000");
        TypeCell(w->vsF, 2, 2, "30");
        TypeCell(w->vsF, 2, 3, "2000");
        QCOMPARE(w->vsF->TextMatrix(3, 0), QStringLiteral("50000"));
        script.ExpectMessage("下限不能小于上限");
        TypeCell(w->vsF, 3, 1, "100");
        QCOMPARE(w->vsF->TextMatrix(3, 1), QString());
        TypeCell(w->vsF, 3, 2, "40");
        TypeCell(w->vsF, 3, 3, "7000");
        drive::Press(w, "保存");
        QCOMPARE(book.Scalar("SELECT group_concat(LowPoint||'-'||HighPoint||'@'||TaxRate, ';') FROM "
                             "(SELECT * FROM hSalaryTaxConfine WHERE TaxTypeID='T9' ORDER BY rowid)")
                     .toString(),
                 QStringLiteral("0.0-20000.0@20.0;20000.0-50000.0@30.0;50000.0-0.0@40.0"));
        QCOMPARE(book.Scalar("SELECT max(IncomeNumber) FROM hSalaryTaxConfine WHERE TaxTypeID='T9'").toDouble(), 800.0);
        QCOMPARE(w->kvtTaxCode->Text(), QString());

        // Loaded back by its code, browsing, brackets in order.
        drive::Type(w->kvtTaxCode, "T9");
        drive::Focus(w->txtNote);
        QVERIFY(!w->IsEditing());
        QCOMPARE(w->txtTaxName->text(), QStringLiteral("劳务报酬"));
        QCOMPARE(drive::Row(w->vsF, 2).mid(0, 4), (QStringList{"20000", "50000", "30", "2000"}));
        QCOMPARE(w->vsF->TextMatrix(4, 0), QString());

        // A new kind on that code, saved without leaving the code box.
        drive::Press(w, "清除");
        drive::Type(w->txtTaxName, "另一种");
        drive::Type(w->kvtTaxBureau, "地方税务局");
        TypeCell(w->vsF, 1, 0, "0");
        TypeCell(w->vsF, 1, 2, "3");
        drive::Type(w->kvtTaxCode, "T9");
        script.ExpectMessage("税种代码已经存在！");
        drive::Key(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(book.Count("hSalaryTaxConfine", "TaxTypeID='T9'"), 3);
        script.ExpectMessage(EditStateMessage("退出"), ui::vbNo);
        w->close();
        QVERIFY(script.Verify());
    }

    // Bracket sets the save refuses: the message names the row, nothing is
    // stored, and the keyboard is in the cell to correct, its editor open,
    // so the next key typed lands there.
    void refusedBrackets_data() {
        QTest::addColumn<QList<QStringList>>("brackets");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("a row's figures without its 下限")
            << QList<QStringList>{{"0", "3000", "3", "0"}, {"", "12000", "10", "210"}, {"12000", "", "20", "1410"}}
            << QStringLiteral("第2行未填写下限!") << 2 << 0;
        QTest::newRow("an empty 上限 above a bracket")
            << QList<QStringList>{{"0", "", "3", "0"}, {"3000", "", "10", "210"}}
            << QStringLiteral("第1行未填写上限,只有最后一行可以不填!") << 1 << 1;
        QTest::newRow("a 0 上限 above a row with a figure")
            << QList<QStringList>{{"0", "3000", "3", "0"}, {"3000", "0", "10", "210"}, {"", "", "", "5"}}
            << QStringLiteral("第2行未填写上限,只有最后一行可以不填!") << 2 << 1;
        QTest::newRow("an 上限 below its 下限")
            << QList<QStringList>{{"0", "3000", "3", "0"}, {"3000", "1000", "10", "210"}, {"1000", "", "20", "0"}}
            << QStringLiteral("第2行下限不能小于上限") << 2 << 1;
        QTest::newRow("the last 上限 carried into a row without 税率")
            << QList<QStringList>{{"0", "50000", "20", "0"}, {"50000", "", "", ""}}
            << QStringLiteral("第2行未填写税率!") << 2 << 2;
        QTest::newRow("no 下限 at all") << QList<QStringList>{{"", "", "3", ""}}
                                        << QStringLiteral("必需的资料填写不全，请注意必须填写所有必需的数据。") << 1
                                        << 0;
    }
    void refusedBrackets() {
        QFETCH(QList<QStringList>, brackets);
        QFETCH(QString, message);
        QFETCH(int, row);
        QFETCH(int, col);
        TestBook book;
        UiScript script;
        auto* w = new frmMTax2;
        drive::Show(w);
        drive::Type(w->txtTaxName, "劳务报酬");
        drive::Type(w->kvtTaxCode, "T8");
        drive::Type(w->kvtTaxBureau, "地方税务局");
        for (int r = 0; r < brackets.size(); ++r)
            for (int c = 0; c < 4; ++c) w->vsF->SetTextMatrix(r + 1, c, brackets[r][c]);
        // Entered below, on a row the kind list would take the keyboard from.
        drive::Focus(w->txtNote);
        w->vsF->Select(9, 2);
        script.ExpectMessage(message);
        drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(script.Verify());
        QCOMPARE(book.Count("hSalaryTaxConfine", "TaxTypeID='T8'"), 0);
        QVERIFY(w->IsEditing());
        QCOMPARE(w->txtTaxName->text(), QStringLiteral("劳务报酬"));
        QCOMPARE(drive::FocusName(w), QStringLiteral("vsF"));
        QCOMPARE(w->vsF->Row(), row);
        QCOMPARE(w->vsF->Col(), col);
        QVERIFY(w->vsF->IsEditing());
        drive::TypeKeys("7");
        QCOMPARE(w->vsF->EditText(), QStringLiteral("7"));
        w->vsF->CancelEditing();
        script.ExpectMessage(EditStateMessage("退出"), ui::vbNo);
        w->close();
        QVERIFY(script.Verify());
    }

    // The threshold shows as money except while it is typed; the bracket
    // cell being entered is grey and gets its row colour back when left.
    void thresholdFormatAndCurrentCell() {
        TestBook book;
        UiScript script;
        auto* w = new frmMTax2;
        drive::Show(w);
        drive::Type(w->txtIncomeNumber, "1600");
        drive::Focus(w->txtNote);
        QCOMPARE(w->txtIncomeNumber->text(), QStringLiteral("￥1,600.00"));
        drive::Focus(w->txtIncomeNumber);
        QCOMPARE(w->txtIncomeNumber->text(), QStringLiteral("1600.00"));

        FlexGrid* g = w->vsF;
        drive::Focus(g);
        g->Select(1, 1);
        QCOMPARE(g->Cell(flexcpBackColor, 1, 1).value<QColor>(), QColor(0x80, 0x80, 0x80));
        QCOMPARE(g->Cell(flexcpForeColor, 1, 1).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
        g->Select(1, 2);
        QCOMPARE(g->Cell(flexcpBackColor, 1, 1).value<QColor>(), QColor(0xF0, 0xF0, 0xF0));
        QCOMPARE(g->Cell(flexcpForeColor, 1, 1).value<QColor>(), QColor(Qt::black));
        // Below the first empty row the focus leaves the grid, past the kind
        // list (which only shows) round to the kind's name.
        g->Select(3, 0);
        QCOMPARE(drive::FocusName(w), QStringLiteral("txtTaxName"));
        w->close();
        QVERIFY(script.Verify());
    }
};

QTEST_MAIN(TestTaxWindow)
#include "test_tax_window.moc"
