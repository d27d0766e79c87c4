// Clearing a document window: text boxes, kvText boxes and the grid's data
// cells are emptied; headings, rows, every other control and the controls of
// the window's own dialogs stay.
#include "common/kit/clear_controls.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/rich_text_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

class TestClearControls : public QObject {
    Q_OBJECT
private slots:
    void clearsInputsAndGridCells();
};

void TestClearControls::clearsInputsAndGridCells() {
    QWidget window;
    auto* txtNo = new QLineEdit(QStringLiteral("SO001"), &window);
    auto* frame = new QFrame(&window); // controls inside a container count too
    auto* txtMemo = new QPlainTextEdit(QStringLiteral("备注"), frame);
    auto* kvtCust = new kvText(frame);
    kvtCust->SetText(QStringLiteral("C01"));
    auto* txtNote = new QTextEdit(QStringLiteral("说明"), frame);
    auto* rtbContract = new RichTextBox(&window);
    rtbContract->setPlainText(QStringLiteral("合同"));
    auto* lblName = new QLabel(QStringLiteral("客户"), &window);
    auto* chkTax = new QCheckBox(QStringLiteral("含税"), &window);
    chkTax->setChecked(true);
    auto* cboKind = new QComboBox(&window);
    cboKind->setEditable(true);
    cboKind->setEditText(QStringLiteral("普通"));
    auto* spin = new QSpinBox(&window);
    spin->setValue(7);
    kvtCust->setProperty("Tag", QStringLiteral("tag stays"));
    // A picker dialog owned by the window is a window of its own, not a control.
    auto* picker = new QDialog(&window);
    auto* txtFind = new QLineEdit(QStringLiteral("查找"), picker);

    auto* vsF1 = new FlexGrid(frame);
    vsF1->SetRows(3);
    vsF1->SetCols(2);
    const QString cells[3][2] = {{"代码", "数量"}, {"A1", "5"}, {"B2", "7"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) vsF1->SetTextMatrix(r, c, cells[r][c]);

    ClearFormControls(&window);

    QCOMPARE(txtNo->text(), QString());
    QCOMPARE(txtMemo->toPlainText(), QString());
    QCOMPARE(txtNote->toPlainText(), QString());
    QCOMPARE(kvtCust->Text(), QString());
    QCOMPARE(vsF1->Rows(), 3);
    QCOMPARE(vsF1->Cols(), 2);
    QCOMPARE(vsF1->TextMatrix(0, 0), QStringLiteral("代码"));
    QCOMPARE(vsF1->TextMatrix(0, 1), QStringLiteral("数量"));
    for (int r = 1; r < 3; ++r)
        for (int c = 0; c < 2; ++c) QCOMPARE(vsF1->TextMatrix(r, c), QString());

    // Rich text, labels, check boxes, combo and spin boxes and tags are left alone.
    QCOMPARE(rtbContract->toPlainText(), QStringLiteral("合同"));
    QCOMPARE(lblName->text(), QStringLiteral("客户"));
    QVERIFY(chkTax->isChecked());
    QCOMPARE(cboKind->currentText(), QStringLiteral("普通"));
    QCOMPARE(spin->value(), 7);
    QCOMPARE(kvtCust->property("Tag").toString(), QStringLiteral("tag stays"));
    QCOMPARE(txtFind->text(), QStringLiteral("查找"));

    ClearFormControls(nullptr); // nothing to clear, no failure
}

QTEST_MAIN(TestClearControls)
#include "test_clear_controls.moc"
