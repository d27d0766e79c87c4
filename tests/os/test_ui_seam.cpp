// The UI seam as the program and the tests use it: scripted answers, the
// failure of anything unexpected, modal windows, the keys the real message
// and input boxes answer, where the keyboard is after an answer, and the
// window registry.
#include "platform/os/key_gate.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/os/ui.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A key the user presses in a box, or the box's close button (kClose).
constexpr int kClose = -1;

// Presses `key` in the next real message or input box, once it has the
// keyboard. Where the box is still open after that key it has waited:
// `waited` says so, and Enter then answers it with its default button.
// `buttons` receives the box's button captions, left to right.
void PressInNextBox(int key, bool* waited = nullptr, QStringList* buttons = nullptr) {
    if (waited) *waited = false;
    QTimer::singleShot(0, [key, waited, buttons] {
        QWidget* box = ui::ModalInFront();
        // The keys go where the keyboard is, once the box has it.
        if (!box || !QTest::qWaitFor([box] {
                const QWidget* f = QApplication::focusWidget();
                return f && f->window() == box;
            }))
            return;
        if (buttons) {
            QList<QPushButton*> shown = box->findChildren<QPushButton*>();
            std::sort(shown.begin(), shown.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
            for (QPushButton* b : shown) *buttons << b->text();
        }
        if (key == kClose)
            box->close();
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCoreApplication::processEvents();
        if (!box->isVisible()) return;
        if (waited) *waited = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
}

// Shows the window and makes it the active one.
bool ShowActive(QWidget* window) {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Runs `ask` (which shows a real message or input box) while a window of
// its own has the keyboard, and presses `key` in the box (PressInNextBox).
void AnswerWithKey(int key, bool* waited, const std::function<void()>& ask, QStringList* buttons = nullptr) {
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    QVERIFY(ShowActive(&owner));
    edit->setFocus();
    PressInNextBox(key, waited, buttons);
    ask();
}

// A window that asks as the data windows ask: leaving the month box with
// another month asks whether to save first (取消 keeps the month it had, 是
// moves on to the number, as a window may after its answer); its word
// "新增" (a button that takes no keyboard) asks the same.
class AskingWindow : public QWidget {
public:
    AskingWindow() {
        month = new kvText(this);
        month->setObjectName(QStringLiteral("month"));
        month->setGeometry(10, 10, 120, 24);
        month->SetText(kept);
        number = new QLineEdit(this);
        number->setObjectName(QStringLiteral("number"));
        number->setGeometry(10, 40, 120, 24);
        auto* word = new QPushButton(QStringLiteral("新增"), this);
        word->setFocusPolicy(Qt::NoFocus);
        word->setGeometry(10, 70, 120, 24);
        resize(200, 110);
        connect(month, &kvText::LostFocus, this, [this] {
            if (month->Text() != kept) Ask();
        });
        connect(word, &QPushButton::clicked, this, [this] { Ask(); });
    }
    kvText* month = nullptr;
    QLineEdit* number = nullptr;

private:
    void Ask() {
        const int answer = ui::MsgBox(QStringLiteral("当前编辑数据尚未保存,是否保存?"), ui::vbYesNoCancel);
        if (answer == ui::vbCancel) {
            month->SetText(kept);
            return;
        }
        kept = month->Text();
        if (answer == ui::vbYes) number->setFocus();
    }
    QString kept = QStringLiteral("3");
};

} // namespace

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
        QVERIFY(ShowActive(&window));
        edit->setFocus();
        PressInNextBox(Qt::Key_Return);
        QCOMPARE(ui::MsgBox(QStringLiteral("已超出警戒线!"), ui::vbYesNo | ui::vbInformation), int(ui::vbYes));
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("68.5"));
        QCOMPARE(edit->text(), QStringLiteral("68.5"));
    }

    // A window without a frame (the please-wait box), closed by the program
    // while a message is up (its own timer, as a save says "保存完毕！" at
    // once), goes: no person closes it through the window manager, so its
    // close is not one to wait for the answer. It stayed on the screen.
    void aFramelessWindowClosedBehindAMessageGoes() {
        QWidget owner;
        QVERIFY(ShowActive(&owner));
        QWidget wait(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        wait.setAttribute(Qt::WA_ShowWithoutActivating);
        wait.show();
        QTimer::singleShot(0, &wait, [&wait] {
            if (QTest::qWaitFor([] { return ui::ModalInFront() != nullptr; })) wait.close();
        });
        PressInNextBox(Qt::Key_Return);
        ui::MsgBox(QStringLiteral("保存完毕！"));
        QVERIFY(!wait.isVisible());
    }

    void realMessageKeys_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("waits"); // the key answers nothing: Enter answers after it
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("buttons");
        const int ok = ui::vbOKOnly | ui::vbInformation, okCancel = ui::vbOKCancel | ui::vbQuestion,
                  yesNo = ui::vbYesNo | ui::vbQuestion, yesNoCancel = ui::vbYesNoCancel | ui::vbInformation;
        const struct {
            const char* name;
            int style, key;
            bool waits;
            int answer;
        } rows[] = {
            {"确定: Escape", ok, Qt::Key_Escape, false, ui::vbOK},
            {"确定: Enter", ok, Qt::Key_Return, false, ui::vbOK},
            {"确定: close button", ok, kClose, false, ui::vbOK},
            {"确定: Y", ok, Qt::Key_Y, true, ui::vbOK},
            {"确定: N", ok, Qt::Key_N, true, ui::vbOK},
            {"确定/取消: Escape", okCancel, Qt::Key_Escape, false, ui::vbCancel},
            {"确定/取消: Enter", okCancel, Qt::Key_Return, false, ui::vbOK},
            {"确定/取消: second default, Enter", okCancel | ui::vbDefaultButton2, Qt::Key_Return, false, ui::vbCancel},
            {"确定/取消: Y", okCancel, Qt::Key_Y, true, ui::vbOK},
            {"确定/取消: close button", okCancel, kClose, false, ui::vbCancel},
            {"是/否: Y", yesNo, Qt::Key_Y, false, ui::vbYes},
            {"是/否: N", yesNo, Qt::Key_N, false, ui::vbNo},
            {"是/否: Enter", yesNo, Qt::Key_Return, false, ui::vbYes},
            {"是/否: second default, Enter", yesNo | ui::vbDefaultButton2, Qt::Key_Return, false, ui::vbNo},
            {"是/否: second default, Space", yesNo | ui::vbDefaultButton2, Qt::Key_Space, false, ui::vbNo},
            {"是/否: second default, Y", yesNo | ui::vbDefaultButton2, Qt::Key_Y, false, ui::vbYes},
            {"是/否: Escape waits", yesNo, Qt::Key_Escape, true, ui::vbYes},
            {"是/否: close button waits", yesNo, kClose, true, ui::vbYes},
            {"是/否: another letter", yesNo, Qt::Key_Q, true, ui::vbYes},
            {"是/否/取消: Escape", yesNoCancel, Qt::Key_Escape, false, ui::vbCancel},
            {"是/否/取消: Y", yesNoCancel, Qt::Key_Y, false, ui::vbYes},
            {"是/否/取消: N", yesNoCancel, Qt::Key_N, false, ui::vbNo},
            {"是/否/取消: Enter", yesNoCancel, Qt::Key_Return, false, ui::vbYes},
            {"是/否/取消: close button", yesNoCancel, kClose, false, ui::vbCancel},
            {"是/否/取消: another letter", yesNoCancel, Qt::Key_C, true, ui::vbYes},
            {"重试/取消: Escape", ui::vbRetryCancel, Qt::Key_Escape, false, ui::vbCancel},
        };
        const auto buttonsOf = [](int style) {
            switch (style & 7) {
                case ui::vbOKCancel: return QStringLiteral("确定|取消");
                case ui::vbYesNo: return QStringLiteral("是|否");
                case ui::vbYesNoCancel: return QStringLiteral("是|否|取消");
                case ui::vbRetryCancel: return QStringLiteral("重试|取消");
                default: return QStringLiteral("确定");
            }
        };
        for (const auto& r : rows)
            QTest::newRow(r.name) << r.style << r.key << r.waits << r.answer << buttonsOf(r.style);
    }

    // The real message box answers the desktop's keys: Escape is 取消, or the
    // only 确定; Y and N are 是 and 否; a 是/否 question waits for one of them.
    // Its buttons keep their bare words, by which the driver of the real
    // program finds them.
    void realMessageKeys() {
        QFETCH(int, style);
        QFETCH(int, key);
        QFETCH(bool, waits);
        QFETCH(int, answer);
        QFETCH(QString, buttons);
        bool waited = false;
        int got = 0;
        QStringList shown;
        AnswerWithKey(
            key, &waited, [&] { got = ui::MsgBox(QStringLiteral("当前编辑数据尚未保存,是否保存?"), style); }, &shown);
        QCOMPARE(shown.join(u'|'), buttons);
        QCOMPARE(waited, waits);
        QCOMPARE(got, answer);
    }

    // Keys typed ahead of a real message, sent by the window system to the
    // window behind it before the box showed: the key that answers it does,
    // wherever it was sent; the keys typed before the answer wait, and all
    // that wait go, in their order, to the control the window's code gives
    // the keyboard after the answer. Qt's own modality dropped them all, and
    // the message waited for a key that had gone.
    void keysTypedAheadOfARealMessage_data() {
        QTest::addColumn<QList<int>>("ahead"); // after the Enter that asks
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("next");
        QTest::newRow("answered at once")
            << QList<int>{Qt::Key_Return, Qt::Key_5, Qt::Key_6} << int(ui::vbOK) << QStringLiteral("56");
        QTest::newRow("a digit before the answer waits")
            << QList<int>{Qt::Key_5, Qt::Key_Escape, Qt::Key_6} << int(ui::vbOK) << QStringLiteral("56");
        QTest::newRow("Y of a question, then the keys")
            << QList<int>{Qt::Key_Y, Qt::Key_7} << int(ui::vbYes) << QStringLiteral("7");
    }
    void keysTypedAheadOfARealMessage() {
        QFETCH(QList<int>, ahead);
        QFETCH(int, answer);
        QFETCH(QString, next);
        QWidget owner;
        auto* code = new QLineEdit(&owner);
        auto* after = new QLineEdit(&owner);
        after->move(0, 40);
        QVERIFY(ShowActive(&owner));
        code->setFocus();
        const int style = answer == ui::vbYes ? int(ui::vbYesNo) : int(ui::vbOKOnly);
        int got = 0;
        connect(code, &QLineEdit::returnPressed, code, [&] {
            got = ui::MsgBox(QStringLiteral("此货品已录入!"), style);
            after->setFocus();
        });
        QWindow* behind = owner.windowHandle();
        // Queued before the Enter is handled, as a busy machine meets them.
        for (const int k : ahead)
            QTimer::singleShot(0, behind, [behind, k] {
                const QString text = k == Qt::Key_Return   ? QStringLiteral("\r")
                                     : k == Qt::Key_Escape ? QStringLiteral("\x1b")
                                                           : QString(QChar(k)).toLower();
                qt_handleKeyEvent(behind, QEvent::KeyPress, k, Qt::NoModifier, text);
                qt_handleKeyEvent(behind, QEvent::KeyRelease, k, Qt::NoModifier, text);
            });
        // A box the keys never answer goes after a while, and the case fails.
        QTimer::singleShot(5000, &owner, [] {
            if (QWidget* box = ui::ModalInFront()) box->close();
        });
        qt_handleKeyEvent(behind, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        qt_handleKeyEvent(behind, QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        // Each key waits for the work of the one before it.
        QTRY_VERIFY(!ui::KeysWaiting());
        QCOMPARE(got, answer);
        QVERIFY(!ui::ModalInFront());
        QCOMPARE(code->text(), QString());
        QCOMPARE(after->text(), next);
    }

    // The real input box: Escape cancels it, Enter takes what was typed.
    void realInputKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << QString();
        QTest::newRow("Enter") << int(Qt::Key_Return) << true << QStringLiteral("1002");
    }
    void realInputKeys() {
        QFETCH(int, key);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        bool waited = false, accepted = !ok;
        QString got;
        AnswerWithKey(key, &waited, [&] {
            got = ui::InputBox(QStringLiteral("请输入科目代码"), QString(), QStringLiteral("1002"), &accepted);
        });
        QVERIFY(!waited);
        QCOMPARE(accepted, ok);
        QCOMPARE(got, text);
    }

    void keyboardWhereAsked_data() {
        QTest::addColumn<bool>("real");    // the real box, answered by a key; else the script's
        QTest::addColumn<bool>("leaving"); // asked on leaving the month; else by the word
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("landsIn");
        for (const bool real : {true, false}) {
            const QString by = real ? QStringLiteral("real, ") : QStringLiteral("scripted, ");
            QTest::newRow(qPrintable(by + "leaving, 取消"))
                << real << true << int(Qt::Key_Escape) << int(ui::vbCancel) << QStringLiteral("month");
            QTest::newRow(qPrintable(by + "leaving, 否"))
                << real << true << int(Qt::Key_N) << int(ui::vbNo) << QStringLiteral("month");
            QTest::newRow(qPrintable(by + "leaving, 是: the window moves on"))
                << real << true << int(Qt::Key_Y) << int(ui::vbYes) << QStringLiteral("number");
            QTest::newRow(qPrintable(by + "the word, 取消"))
                << real << false << int(Qt::Key_Escape) << int(ui::vbCancel) << QStringLiteral("number");
        }
    }

    // After the answer the keyboard is where the question was asked: in the
    // box being left when leaving it asked, in the box that had it when a
    // word was pressed; unless the window's code after the answer moved it.
    // The keys typed next land there and nowhere else.
    void keyboardWhereAsked() {
        QFETCH(bool, real);
        QFETCH(bool, leaving);
        QFETCH(int, key);
        QFETCH(int, answer);
        QFETCH(QString, landsIn);
        std::unique_ptr<UiScript> script;
        if (!real) {
            script = std::make_unique<UiScript>();
            script->SetModalsTakeKeyboard(true);
            script->ExpectMessage(QStringLiteral("是否保存"), answer);
        }
        AskingWindow w;
        QVERIFY(ShowActive(&w));
        if (real) PressInNextBox(key);
        if (leaving) {
            w.month->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            w.number->setFocus();
            QTest::mouseClick(w.findChild<QPushButton*>(), Qt::LeftButton);
        }
        if (script) QVERIFY(script->Verify());
        QTRY_COMPARE(QApplication::activeWindow(), &w);
        QCoreApplication::processEvents();
        const QString month = w.month->Text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        if (landsIn == u"month") {
            QCOMPARE(w.month->Text(), month + u'7');
            QCOMPARE(w.number->text(), QString());
        } else {
            QCOMPARE(w.number->text(), QStringLiteral("7"));
            QCOMPARE(w.month->Text(), month);
        }
        QCOMPARE(month, leaving && answer == ui::vbCancel ? QStringLiteral("3")
                        : leaving                         ? QStringLiteral("4")
                                                          : QStringLiteral("3"));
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
