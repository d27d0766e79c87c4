// The salary item window as a user works it: a base pay item and a statistic
// item typed and saved, a formula built with the operator buttons, the item
// shown from the list, a new item on a code on file refused, the delete of a
// used item refused, and the order buttons.
#include "common/kit/edit_state.h"
#include "common/login_state.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "payroll/salary_item_window.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextCursor>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

class TestSalaryItemWindow : public QObject {
    Q_OBJECT
private slots:
    void typeItemsAndFormula() {
        TestBook book;
        UiScript script;
        gMenuKey = "hSalaryItem";
        auto* w = new frmHEmpSalaryItem;
        drive::Show(w);
        QCOMPARE(w->vsFGSalary->Rows(), 20);

        drive::Type(w->kvtSalaryID, "01");
        drive::Type(w->kvtItemProperty, "A");
        drive::Type(w->TxtSalaryName, "基本工资");
        QCOMPARE(w->kvtItemProperty->Text(), QStringLiteral("基本工资项"));
        QVERIFY(!w->optFormula1->isEnabled());
        w->optFixedValue1->click();
        drive::Type(w->txtFixedValue1, "3000");
        drive::Focus(w->TxtSalaryName);
        QCOMPARE(w->txtFixedValue1->text(), QStringLiteral("3000.00"));
        drive::Press(w, "保存");
        QCOMPARE(book.Scalar("SELECT SalaryItem||'|'||AccountType||'|'||FixedMoney||'|'||RankInSheet FROM hSalaryItems "
                             "WHERE SalaryItemID='01'")
                     .toString(),
                 QStringLiteral("基本工资|1|3000.0|1"));
        QCOMPARE(drive::Cell(w->vsFGSalary, 1, 1), QStringLiteral("基本工资"));

        // A statistic item: the formula from the item lookup and the buttons.
        drive::Type(w->kvtSalaryID, "02");
        drive::Type(w->kvtItemProperty, "统计项");
        drive::Type(w->TxtSalaryName, "合计");
        QVERIFY(w->optFormula1->isChecked());
        // Nothing copied elsewhere can be pasted into the formula.
        QGuiApplication::clipboard()->setText(QStringLiteral("基本工资"));
        drive::Focus(w->txtFormula1);
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        script.ExpectModal("frmPop", drive::PickCode("01"));
        emit w->kvtSalaryItem2->BtnClick();
        w->kvbOperator1[2]->Click();
        script.ExpectModal("frmPop", drive::PickCode("01"));
        emit w->kvtSalaryItem2->BtnClick();
        QCOMPARE(w->txtFormula1->toPlainText(), QStringLiteral("基本工资*基本工资"));
        w->kvbOperator1[0]->Click();
        script.ExpectMessage("表达式语法有误");
        drive::Press(w, "保存");
        QCOMPARE(book.Count("hSalaryItems"), 1);
        w->txtFormula1->setPlainText("基本工资*(基本工资)");
        drive::Press(w, "保存");
        QCOMPARE(book.Scalar("SELECT Formula FROM hSalaryItems WHERE SalaryItemID='02'").toString(),
                 QStringLiteral("基本工资*(基本工资)"));

        // A new item on a code on file, saved without leaving the code box.
        drive::Type(w->TxtSalaryName, "奖金");
        drive::Type(w->kvtItemProperty, "A");
        drive::Type(w->kvtSalaryID, "01");
        script.ExpectMessage("工资项代码已经存在！");
        drive::Key(w, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(book.Scalar("SELECT SalaryItem FROM hSalaryItems WHERE SalaryItemID='01'").toString(),
                 QStringLiteral("基本工资"));

        // Shown from the list, the used item cannot be deleted.
        w->SalaryItemLoad("01");
        QVERIFY(!w->IsEditing());
        QCOMPARE(w->txtFixedValue1->text(), QStringLiteral("￥3,000.00"));
        script.ExpectMessage(msg::ConfirmDelete(), ui::vbOK).ExpectMessage("工资项已经使用,不能删除!");
        drive::Press(w, "删除");
        QCOMPARE(book.Count("hSalaryItems"), 2);

        // Order: the second item moved up.
        w->vsFGSalary->SetRow(2);
        w->MoveUp();
        QCOMPARE(drive::Cell(w->vsFGSalary, 1, 0), QStringLiteral("02"));
        QCOMPARE(book.Scalar("SELECT RankInSheet FROM hSalaryItems WHERE SalaryItemID='01'").toInt(), 2);
        QVERIFY(script.Verify());
        w->close();
    }

    // Inserted at the caret; with the caret at the start (as after every
    // insertion) appended at the end; nothing while browsing.
    void operatorInsertion() {
        TestBook book;
        UiScript script;
        gMenuKey = "hSalaryItem";
        auto* w = new frmHEmpSalaryItem;
        drive::Show(w);
        drive::Type(w->kvtItemProperty, "B");
        drive::Focus(w->TxtSalaryName);
        w->txtFormula1->setPlainText("A+B");
        QTextCursor c = w->txtFormula1->textCursor();
        c.setPosition(1);
        w->txtFormula1->setTextCursor(c);
        w->kvbOperator1[2]->Click();
        QCOMPARE(w->txtFormula1->toPlainText(), QStringLiteral("A*+B"));
        w->kvbOperator1[1]->Click();
        QCOMPARE(w->txtFormula1->toPlainText(), QStringLiteral("A*+B-"));
        w->kvbOperator1[3]->Click();
        QCOMPARE(w->txtFormula1->toPlainText(), QStringLiteral("A*+B-/"));
        QVERIFY(script.Verify());
        w->SalaryItemClear();
        w->close();
    }
};

QTEST_MAIN(TestSalaryItemWindow)
#include "test_salary_item_window.moc"
