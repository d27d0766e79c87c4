// Keys the window system hands the program faster than it works (a fast
// hand, a busy machine) are taken as the same keys typed slowly are: each
// once the work of the key before it is done, whether that work is done at
// once, left to the event loop, or waits on a message or a picker; a text an
// input method commits and a click wait their turn among the keys.
//
// Each case types its keys into a small window at every pace: the next key
// sent by the window system so many rounds of the event loop after the one
// before (0: all at once), from no round to well past the end of the work.
#include "platform/os/key_gate.h"
#include "platform/os/later.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// How the window's Enter in its first box does its work.
enum class Work {
    AtOnce,      // the keyboard moves on in the key's own handling
    ZeroTimer,   // in a zero timer
    QueuedChain, // at the end of three calls left to the event loop, each by the one before
    Later,       // in work held until the key's event is over (ui::Later)
    Message,     // after a message, answered by the next key, and a zero timer after the answer
    Picker,      // a picker opened by a call left to the event loop, its pick put in the next box
};

// A window of three boxes. Enter in the first moves the keyboard to the
// second, by way of the work named; the third is only clicked.
class Entry final : public QWidget {
public:
    explicit Entry(Work work) {
        auto* layout = new QVBoxLayout(this);
        for (QLineEdit** box : {&first, &second, &third}) {
            *box = new QLineEdit(this);
            layout->addWidget(*box);
        }
        connect(first, &QLineEdit::returnPressed, this, [this, work] { Enter(work); });
    }
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* third = nullptr;

private:
    void Next() { second->setFocus(); }
    void Enter(Work work) {
        switch (work) {
            case Work::AtOnce: Next(); break;
            case Work::ZeroTimer: QTimer::singleShot(0, this, [this] { Next(); }); break;
            case Work::QueuedChain: Chain(3); break;
            case Work::Later: ui::Later(this, [this] { Next(); }); break;
            case Work::Message:
                ui::MsgBox(QStringLiteral("该货品已经输入"));
                QTimer::singleShot(0, this, [this] { Next(); });
                break;
            case Work::Picker:
                QMetaObject::invokeMethod(
                    this, [this] { Pick(); }, Qt::QueuedConnection);
                break;
        }
    }
    void Chain(int left) {
        QMetaObject::invokeMethod(
            this, [this, left] { left > 1 ? Chain(left - 1) : Next(); }, Qt::QueuedConnection);
    }
    // A picker of one box: Enter takes what was typed in it.
    void Pick() {
        QDialog picker(this);
        auto* search = new QLineEdit(&picker);
        connect(search, &QLineEdit::returnPressed, &picker, &QDialog::accept);
        QMetaObject::invokeMethod(
            search, [search] { search->setFocus(); }, Qt::QueuedConnection);
        if (ui::ExecModal(&picker) == QDialog::Accepted) second->setText(search->text());
        Next();
    }
};

// What the window system sends: a key (the character's key, a key by its
// code), an input method's committed text, or a click on a box.
struct Input {
    enum Kind { Char, Key, Commit, Click } kind = Char;
    int key = 0;
    QString text;
    QLineEdit* Entry::*box = nullptr;
};
Input Chars(QChar c) { return {Input::Char, 0, QString(c)}; }
Input Return() { return {Input::Key, Qt::Key_Return, QStringLiteral("\r")}; }
Input Committed(const QString& text) { return {Input::Commit, 0, text}; }
Input ClickOn(QLineEdit* Entry::*box) { return {Input::Click, 0, QString(), box}; }

// Sends the inputs one by one, the next so many rounds of the event loop
// after the one before. A round is an event of the sender's own, posted
// behind everything posted before it; the program's work counts none of it.
class Sender final : public QObject {
public:
    Sender(Entry* window, QList<Input> inputs, int rounds)
        : window_(window), inputs_(std::move(inputs)), rounds_(rounds) {}
    // At no round between them every input is queued before the first is
    // handled; else each is sent, and the rounds to the next begun, in turn.
    void Start() {
        for (int i = 0; i < (rounds_ == 0 ? inputs_.size() : 1); ++i) QCoreApplication::postEvent(this, new Round(1));
    }
    bool Done() const { return sent_ >= inputs_.size(); }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kRound) return QObject::event(e);
        const int left = static_cast<Round*>(e)->left - 1;
        if (left > 0) {
            QCoreApplication::postEvent(this, new Round(left));
            return true;
        }
        if (!window_ || Done()) return true;
        const Input in = inputs_[sent_++];
        // Counted from the moment this one is sent, which may wait for a
        // message or a picker before it returns.
        if (rounds_ > 0 && !Done()) QCoreApplication::postEvent(this, new Round(rounds_));
        Send(in);
        return true;
    }

private:
    static inline const QEvent::Type kRound = QEvent::Type(QEvent::registerEventType());
    struct Round : QEvent {
        explicit Round(int n) : QEvent(kRound), left(n) {}
        int left;
    };
    void Send(const Input& in) {
        // The window system sends keys to the window that had the keyboard
        // when they were typed: this one.
        QWindow* to = window_->windowHandle();
        switch (in.kind) {
            case Input::Char: {
                const QChar c = in.text.at(0);
                // A character the keyboard has no key for comes with no key code.
                const int key = c.unicode() < 0x80 ? int(QTest::asciiToKey(char(c.toLatin1()))) : 0;
                qt_handleKeyEvent(to, QEvent::KeyPress, key, Qt::NoModifier, in.text);
                qt_handleKeyEvent(to, QEvent::KeyRelease, key, Qt::NoModifier, in.text);
                break;
            }
            case Input::Key:
                qt_handleKeyEvent(to, QEvent::KeyPress, in.key, Qt::NoModifier, in.text);
                qt_handleKeyEvent(to, QEvent::KeyRelease, in.key, Qt::NoModifier, in.text);
                break;
            case Input::Commit: {
                // An input method commits to the control that has the keyboard as it commits.
                QInputMethodEvent commit;
                commit.setCommitString(in.text);
                if (QWidget* focus = QApplication::focusWidget()) QCoreApplication::sendEvent(focus, &commit);
                break;
            }
            case Input::Click: {
                QLineEdit* box = window_.data()->*in.box;
                const QPoint at = box->mapTo(window_, box->rect().center());
                QTest::mouseClick(to, Qt::LeftButton, Qt::NoModifier, at);
                break;
            }
        }
    }
    QPointer<Entry> window_;
    QList<Input> inputs_;
    int rounds_ = 0;
    int sent_ = 0;
};

QList<Input> Typed(std::initializer_list<Input> inputs) { return QList<Input>(inputs); }

// The drawings made of each control or window: how many, and for a box
// the text it showed at the last.
class Painted final : public QObject {
public:
    Painted() { qApp->installEventFilter(this); }
    void Clear() {
        count_.clear();
        text_.clear();
    }
    int Count(const QObject* o) const { return count_.value(o); }
    QString LastText(const QObject* o) const { return text_.value(o); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        ++count_[watched];
        if (auto* box = qobject_cast<QLineEdit*>(watched)) text_[watched] = box->text();
        // A dialog is counted as drawn when any part of it is.
        if (watched->isWidgetType()) ++count_[static_cast<QWidget*>(watched)->window()];
        return false;
    }

private:
    QHash<const QObject*, int> count_;
    QHash<const QObject*, QString> text_;
};

} // namespace

Q_DECLARE_METATYPE(Input)

class TestKeyGate : public QObject {
    Q_OBJECT
private slots:
    void eachKeyAfterTheWorkOfTheOneBefore_data() {
        QTest::addColumn<int>("work");
        QTest::addColumn<QList<Input>>("inputs");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("third");
        const QList<Input> typed = Typed({Return(), Chars('5'), Chars('6'), Return(), Chars('7')});
        const struct {
            const char* name;
            Work work;
        } works[] = {{"at once", Work::AtOnce},
                     {"zero timer", Work::ZeroTimer},
                     {"queued chain", Work::QueuedChain},
                     {"held work", Work::Later}};
        for (const auto& w : works) QTest::newRow(w.name) << int(w.work) << typed << QStringLiteral("567") << QString();
        QTest::newRow("message answered, then the keyboard moved")
            << int(Work::Message) << Typed({Return(), Return(), Chars('5'), Chars('6'), Return(), Chars('7')})
            << QStringLiteral("567") << QString();
        QTest::newRow("picker opened by a queued call")
            << int(Work::Picker) << typed << QStringLiteral("567") << QString();
        // Remote desktops and typing tools send a character the keyboard
        // lacks on a key code of the moment: the key carries no key code.
        QTest::newRow("a character without a key code behind a message")
            << int(Work::Message) << Typed({Return(), Return(), Chars(QChar(0x8BB0)), Chars('7')})
            << QStringLiteral("记7") << QString();
        QTest::newRow("an input method's text after the key")
            << int(Work::ZeroTimer) << Typed({Return(), Committed(QStringLiteral("你好")), Chars('7')})
            << QStringLiteral("你好7") << QString();
        QTest::newRow("a click after the keys")
            << int(Work::QueuedChain) << Typed({Return(), Chars('5'), ClickOn(&Entry::third), Chars('7')})
            << QStringLiteral("5") << QStringLiteral("7");
    }

    void eachKeyAfterTheWorkOfTheOneBefore() {
        QFETCH(int, work);
        QFETCH(QList<Input>, inputs);
        QFETCH(QString, second);
        QFETCH(QString, third);
        // From every keys at once to each after the work of the one before is done.
        for (int rounds = 0; rounds <= 8; ++rounds) {
            Entry window{Work(work)};
            window.show();
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            window.first->setFocus();
            Sender sender(&window, inputs, rounds);
            sender.Start();
            QTRY_VERIFY_WITH_TIMEOUT(sender.Done() && !ui::KeysWaiting(), 10000);
            const QString at = QStringLiteral(" (the next input %1 rounds after the one before)").arg(rounds);
            QVERIFY2(window.first->text().isEmpty(), qPrintable(window.first->text() + at));
            QVERIFY2(window.second->text() == second, qPrintable(window.second->text() + at));
            QVERIFY2(window.third->text() == third, qPrintable(window.third->text() + at));
            // The keys typed next reach the window: it is active, a box of it has the keyboard.
            QVERIFY2(QApplication::activeWindow() == &window, qPrintable(at));
            QVERIFY2(QApplication::focusWidget() && window.isAncestorOf(QApplication::focusWidget()), qPrintable(at));
        }
    }

    // A burst is drawn once it is over, not after every key (a long text
    // laid out and drawn whole after each character cost more than the key
    // itself); nor is a drawing lost: the screen ends on the last key, and a
    // message up while keys wait for its answer is drawn.
    void theScreenIsDrawnOnceTheKeysStop() {
        Painted painted;
        Entry window{Work::Message};
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.second->setFocus();
        QTest::qWait(50);
        painted.Clear();
        QList<Input> burst;
        const QString text = QStringLiteral("1234567890123456789012345678901234567890");
        for (const QChar c : text) burst << Chars(c);
        Sender typing(&window, burst, 0);
        typing.Start();
        QTRY_VERIFY_WITH_TIMEOUT(typing.Done() && !ui::KeysWaiting(), 10000);
        QCOMPARE(window.second->text(), text);
        QTRY_COMPARE_WITH_TIMEOUT(painted.LastText(window.second), text, 2000);
        QVERIFY2(painted.Count(window.second) < text.size() / 4,
                 qPrintable(QStringLiteral("drawn %1 times").arg(painted.Count(window.second))));

        // The message opened by Enter, a key typed ahead of its answer; the
        // answer comes once the message is drawn (or after two seconds).
        window.first->setFocus();
        bool drawn = false;
        QElapsedTimer waited;
        waited.start();
        QTimer answer;
        connect(&answer, &QTimer::timeout, &window, [&] {
            auto* message = qobject_cast<QDialog*>(QApplication::activeWindow());
            if (!message) return;
            drawn = painted.Count(message) > 0;
            if (!drawn && waited.elapsed() < 2000) return;
            answer.stop();
            qt_handleKeyEvent(message->windowHandle(), QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier,
                              QStringLiteral("\r"));
            qt_handleKeyEvent(message->windowHandle(), QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier,
                              QStringLiteral("\r"));
        });
        answer.start(10);
        Sender ahead(&window, Typed({Return(), Chars('5')}), 0);
        ahead.Start();
        QTRY_VERIFY_WITH_TIMEOUT(ahead.Done() && !answer.isActive(), 5000);
        QVERIFY2(drawn, "the message waiting for its answer was never drawn");
        QTRY_VERIFY_WITH_TIMEOUT(!ui::KeysWaiting(), 5000);
        QCOMPARE(window.second->text(), text + QLatin1Char('5'));
        QTRY_COMPARE_WITH_TIMEOUT(painted.LastText(window.second), text + QLatin1Char('5'), 2000);
    }

    // A key the program does not take is dropped, never given again: a
    // window that swallows nothing, gone before its key is handed on.
    void aKeyForAWindowGoneIsDropped() {
        auto* gone = new QWidget;
        gone->show();
        gone->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(gone));
        QWindow* handle = gone->windowHandle();
        // The first key's work: the window closes and goes in a call left to the loop.
        QMetaObject::invokeMethod(
            gone, [gone] { gone->deleteLater(); }, Qt::QueuedConnection);
        qt_handleKeyEvent(handle, QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("记"));
        qt_handleKeyEvent(handle, QEvent::KeyRelease, 0, Qt::NoModifier, QStringLiteral("记"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui::KeysWaiting(), 5000);
    }
};

QTEST_MAIN(TestKeyGate)
#include "test_key_gate.moc"
