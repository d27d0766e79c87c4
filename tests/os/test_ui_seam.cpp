// The UI seam as the program and the tests use it: scripted answers, the
// failure of anything unexpected, modal windows, and the window registry.
#include "common/kit/window_registry.h"
#include "platform/os/ui.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

class WinA : public QWidget {
    Q_OBJECT
};
class WinB : public QWidget {
    Q_OBJECT
};

class TestUiSeam : public QObject {
    Q_OBJECT
private slots:
    void scriptedAnswersComeInOrder() {
        UiScript script;
        script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbYes)
            .ExpectInput(QStringLiteral("新密码"), QStringLiteral("abc"))
            .ExpectSaveFile(QStringLiteral("/tmp/x.kv"));
        QCOMPARE(ui::MsgBox(QStringLiteral("一旦删除，数据将无法恢复，确定要删除吗?"), ui::vbYesNo | ui::vbQuestion),
                 int(ui::vbYes));
        bool ok = false;
        QCOMPARE(ui::InputBox(QStringLiteral("请输入新密码"), QString(), QString(), &ok), QStringLiteral("abc"));
        QVERIFY(ok);
        QCOMPARE(ui::GetSaveFileName(nullptr, QStringLiteral("备份"), QStringLiteral("*.kv|*.kv")),
                 QStringLiteral("/tmp/x.kv"));
        QVERIFY(script.Verify());
        QCOMPARE(script.Messages().size(), 1);
    }

    void unexpectedRequestsAreRecordedAndDeclined() {
        UiScript script;
        script.SetFailOnUnexpected(false);
        QCOMPARE(ui::MsgBox(QStringLiteral("保存吗?"), ui::vbYesNo), int(ui::vbNo));
        script.ExpectMessage(QStringLiteral("A"));
        QCOMPARE(ui::MsgBox(QStringLiteral("B"), ui::vbOKCancel), int(ui::vbCancel));
        QCOMPARE(script.Unexpected().size(), 2);
        QVERIFY(script.Unexpected().at(0).contains(QStringLiteral("保存吗?")));
    }

    void modalWindowRunsTheUsersAction() {
        UiScript script;
        auto* dialog = new QDialog;
        dialog->setObjectName(QStringLiteral("frmPop"));
        auto* edit = new QLineEdit(dialog);
        bool shownWhileActing = false;
        script.ExpectModal(QStringLiteral("frmPop"), [edit, &shownWhileActing](QWidget* w) -> int {
            shownWhileActing = w->isVisible();
            edit->setText(QStringLiteral("01"));
            return int(QDialog::Accepted);
        });
        QCOMPARE(ui::ExecModal(dialog), int(QDialog::Accepted));
        QVERIFY(shownWhileActing);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(edit->text(), QStringLiteral("01"));
        delete dialog;
        QVERIFY(script.Verify());
    }

    // The real message box, answered with Enter: the window that had the
    // keyboard has it again, so what is typed next reaches it.
    void anAnsweredMessageHandsTheKeyboardBack() {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QTimer::singleShot(0, [] {
            QWidget* box = QApplication::activeModalWidget();
            if (box) QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(ui::MsgBox(QStringLiteral("已超出警戒线!"), ui::vbYesNo | ui::vbInformation), int(ui::vbYes));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("68.5"));
        QCOMPARE(edit->text(), QStringLiteral("68.5"));
    }

    void oldFiltersBecomeQtFilters() {
        QCOMPARE(ui::ConvertFilter(QStringLiteral("账套文件(*.kv)|*.kv")), QStringLiteral("账套文件(*.kv) (*.kv)"));
        QCOMPARE(ui::ConvertFilter(QStringLiteral("*.kv|*.kv|*.*|*.*")), QStringLiteral("*.kv (*.kv);;*.* (*.*)"));
    }

    void registryKeepsOneInstancePerClass() {
        WinA* a = WindowRegistry::Get<WinA>();
        QCOMPARE(WindowRegistry::Get<WinA>(), a);
        QCOMPARE(WindowRegistry::Find<WinB>(), static_cast<WinB*>(nullptr));
        WinB* b = WindowRegistry::Get<WinB>();
        QCOMPARE(WindowRegistry::LoadedCount(), 2);
        a->show();
        a->close(); // released on close
        QTRY_COMPARE(WindowRegistry::LoadedCount(), 1);
        QCOMPARE(WindowRegistry::Find<WinA>(), static_cast<WinA*>(nullptr));
        QVERIFY(WindowRegistry::Get<WinA>() != nullptr); // made anew on next use
        WindowRegistry::CloseAll();
        QTRY_COMPARE(WindowRegistry::LoadedCount(), 0);
        Q_UNUSED(b);
    }
};

QTEST_MAIN(TestUiSeam)
#include "test_ui_seam.moc"
