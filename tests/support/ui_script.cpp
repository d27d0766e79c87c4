#include "support/ui_script.h"

#include "common/login_state.h"
#include "platform/os/key_gate.h"

#include <QCursor>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {
const char* kindName(int k) {
    static const char* names[] = {"message",        "input box",    "open-file dialog", "save-file dialog",
                                  "printer dialog", "modal window", "font dialog"};
    return names[k];
}
// The window active as a person sees it. The platform the tests run on
// activates every window it shows, also one that takes no keys (the
// please-wait box), which a window system never makes active: the window
// active before it is the one meant.
bool TakesNoKeys(const QWidget* w) { return w && (w->windowFlags() & Qt::WindowDoesNotAcceptFocus); }

// The script's own message box stands in for the program's: when it goes,
// a window manager gives the keyboard back to the program's window that had
// it before, not to the box.
bool ScriptedBox(const QWidget* w) { return w && w->objectName() == QLatin1String("scriptedMessage"); }

// The windows that had the keys, the latest last.
QList<QPointer<QWidget>>& KeyWindows() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void NoteKeyWindow(QWidget* w) {
    QList<QPointer<QWidget>>& windows = KeyWindows();
    windows.removeIf([w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    windows.append(w);
}

// The latest of them still shown, as a window system makes active again
// when the active one goes.
QWidget* LatestShownKeyWindow() {
    const QList<QPointer<QWidget>>& windows = KeyWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it && (*it)->isVisible()) return *it;
    return nullptr;
}

QPointer<QWidget>& LastKeyWindow() {
    static QPointer<QWidget> last;
    static const bool watching = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (now && !TakesNoKeys(now->window()) && !ScriptedBox(now->window())) {
                LastKeyWindow() = now->window();
                NoteKeyWindow(now->window());
            }
        });
        return true;
    }();
    Q_UNUSED(watching);
    return last;
}

QWidget* ActiveForKeys() {
    QWidget* active = QApplication::activeWindow();
    QPointer<QWidget>& last = LastKeyWindow();
    if (active && !TakesNoKeys(active) && !ScriptedBox(active)) last = active;
    if (TakesNoKeys(active) && last && last->isVisible()) return last;
    // None active (a message just answered or a picker just closed, its
    // window not yet made active again, and a message follows at once): the
    // latest shown one that had the keys.
    if (!active) return LatestShownKeyWindow();
    return active;
}

} // namespace

void ActivateAsWindowManager() {
    QWidget* active = QApplication::activeWindow();
    QWidget* last = LastKeyWindow();
    if ((active && active->isVisible() && !TakesNoKeys(active)) || !last || !last->isVisible()) return;
    last->activateWindow();
    QApplication::setActiveWindow(last);
    QCoreApplication::processEvents();
}

namespace {

// While the script answers, a window of its own (or the modal window) has the
// keyboard, as a real message box has; when it goes, the window that was
// active is made active again where none is, as the program's real dialogs do.
class HeldKeyboard {
public:
    // A modal window comes shown already: the window active before it was shown is given.
    HeldKeyboard(bool on, QWidget* modal = nullptr, QWidget* previous = nullptr) : on_(on) {
        if (!on_) return;
        previous_ = modal ? previous : ActiveForKeys();
        if (modal) {
            front_ = modal;
        } else {
            box_ = new QDialog;
            box_->setObjectName(QStringLiteral("scriptedMessage"));
            // A message is modal over the program's windows, as a real one is.
            box_->setWindowModality(Qt::ApplicationModal);
            auto* ok = new QPushButton(QStringLiteral("确定"), box_);
            box_->show();
            ok->setFocus();
            front_ = box_;
        }
        Activate(front_);
    }
    // The window system makes the window that was active so again only once
    // the program is back in its event loop (an X server's focus event), as
    // the keys typed after the answer come after it.
    ~HeldKeyboard() {
        if (!on_) return;
        delete box_;
        if (front_ && front_->isVisible()) front_->hide();
        QTimer::singleShot(0, qApp, [previous = previous_] {
            // A window the program brought forward after the answer asked the
            // window system to make it active: that request, made later,
            // wins over the return to the window before.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QWidget* now = QApplication::activeWindow();
            if ((!now || !now->isVisible() || TakesNoKeys(now)) && previous && previous->isVisible())
                Activate(previous);
        });
    }
    HeldKeyboard(const HeldKeyboard&) = delete;
    HeldKeyboard& operator=(const HeldKeyboard&) = delete;

private:
    static void Activate(QWidget* w) {
        w->activateWindow();
        QApplication::setActiveWindow(w->window());
        QCoreApplication::processEvents();
    }
    bool on_;
    QPointer<QWidget> previous_;
    QPointer<QWidget> front_;
    QDialog* box_ = nullptr;
};

} // namespace

UiScript::UiScript() : previous_(&ui::CurrentBackend()) {
    ui::SetBackend(this);
    LastKeyWindow();
}

// The backend it took over comes back: a script inside a run that answers
// otherwise (the trade driver's) hands the run its answers again.
UiScript::~UiScript() { ui::SetBackend(previous_ == &ui::RealBackend() ? nullptr : previous_); }

UiScript& UiScript::ExpectMessage(const QString& text, int answer) {
    steps_.push_back(Step{Kind::Message, text, answer, {}, true, {}});
    return *this;
}

UiScript& UiScript::ExpectInput(const QString& prompt, const QString& answer, bool ok) {
    steps_.push_back(Step{Kind::Input, prompt, 0, answer, ok, {}});
    return *this;
}

UiScript& UiScript::ExpectOpenFile(const QString& path) {
    steps_.push_back(Step{Kind::OpenFile, {}, 0, path, true, {}});
    return *this;
}

UiScript& UiScript::ExpectSaveFile(const QString& path) {
    steps_.push_back(Step{Kind::SaveFile, {}, 0, path, true, {}});
    return *this;
}

UiScript& UiScript::ExpectPrinterDialog(bool accept) {
    steps_.push_back(Step{Kind::Printer, {}, 0, {}, accept, {}});
    return *this;
}

UiScript& UiScript::ExpectFont(const ui::FontRequest& font, bool ok, ui::FontRequest* seen) {
    Step s{Kind::Font, {}, 0, {}, ok, {}};
    s.font = font;
    s.seenFont = seen;
    steps_.push_back(s);
    return *this;
}

UiScript& UiScript::ExpectModal(const QString& name, std::function<int(QWidget*)> action) {
    steps_.push_back(Step{Kind::Modal, name, 0, {}, true, std::move(action)});
    return *this;
}

void UiScript::unexpected(const QString& what) {
    unexpected_ << what;
    if (failOnUnexpected_) QTest::qFail(qPrintable(QStringLiteral("Unexpected ") + what), __FILE__, __LINE__);
}

bool UiScript::take(Kind kind, const QString& seen, Step* step) {
    if (steps_.empty()) {
        unexpected(QStringLiteral("%1: %2").arg(QString::fromLatin1(kindName(int(kind))), seen));
        return false;
    }
    Step next = steps_.front();
    const bool kindOk = next.kind == kind;
    const bool textOk = next.match.isEmpty() || seen.contains(next.match);
    if (!kindOk || !textOk) {
        unexpected(QStringLiteral("%1: %2 (expected %3 \"%4\")")
                       .arg(QString::fromLatin1(kindName(int(kind))), seen,
                            QString::fromLatin1(kindName(int(next.kind))), next.match));
        return false;
    }
    steps_.pop_front();
    *step = std::move(next);
    return true;
}

int UiScript::Message(const ui::MessageRequest& request) {
    messages_ << request.text;
    requests_ << request;
    const QCursor* pointer = QGuiApplication::overrideCursor();
    busyAtMessages_ << (pointer && pointer->shape() == Qt::WaitCursor);
    // A message box waits for the user: shown inside a transaction it would
    // keep the book locked, and a crash meanwhile would lose what it reports.
    if (gConn && gConn->IsOpen() && gConn->TransDepth() > 0)
        unexpected(QStringLiteral("message shown while a transaction is open: ") + request.text);
    if (answersByKeys_) {
        Step s;
        if (!take(Kind::Message, request.text, &s)) return ui::vbCancel;
        AnswerByKey(request.text, s.answer);
        return s.answer;
    }
    const HeldKeyboard keyboard(takeKeyboard_);
    Step s;
    if (!take(Kind::Message, request.text, &s)) {
        // A safe answer: decline whatever is asked.
        switch (request.style & 7) {
            case ui::vbYesNo: return ui::vbNo;
            case ui::vbOKOnly: return ui::vbOK;
            default: return ui::vbCancel;
        }
    }
    return s.answer;
}

int UiScript::KeyOf(int answer) {
    switch (answer) {
        case ui::vbYes: return Qt::Key_Y;
        case ui::vbNo: return Qt::Key_N;
        case ui::vbCancel: return Qt::Key_Escape;
        default: return Qt::Key_Return;
    }
}

bool UiScript::TrailingMessageAnswers(int count, QVector<int>* answers) const {
    answers->clear();
    bool onlyMessages = true;
    for (int i = int(steps_.size()) - count; i < int(steps_.size()); ++i) {
        if (i < 0) continue;
        if (steps_[size_t(i)].kind == Kind::Message)
            answers->append(steps_[size_t(i)].answer);
        else
            onlyMessages = false;
    }
    return onlyMessages;
}

namespace {

// The script's message as a person meets it: up until a key answers it.
class KeyAnswered final : public QDialog {
public:
    KeyAnswered() {
        setObjectName(QStringLiteral("scriptedMessage"));
        setFocusPolicy(Qt::StrongFocus);
        // Far beyond any work the keys before it start: a key that never comes.
        QTimer::singleShot(10000, this, [this] { Answer(-1); });
    }
    int key = 0;
    static bool Answers(const QKeyEvent& e) {
        switch (e.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Y:
            case Qt::Key_N: return !(e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier));
            default: return false;
        }
    }

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        setFocus();
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (Answers(*e)) return Answer(e->key() == Qt::Key_Enter ? int(Qt::Key_Return) : e->key());
        e->ignore();
    }

private:
    void Answer(int k) {
        if (key) return;
        key = k;
        done(0);
    }
};

} // namespace

void UiScript::AnswerByKey(const QString& text, int answer) {
    QPointer<QWidget> previous = ActiveForKeys();
    KeyAnswered box;
    ui::RunGatedModal(&box, ui::ModalKind::Message, &KeyAnswered::Answers);
    // The window manager makes the window before it active again, in its turn.
    QTimer::singleShot(0, qApp, [previous] {
        QWidget* now = QApplication::activeWindow();
        if ((!now || !now->isVisible() || TakesNoKeys(now)) && previous && previous->isVisible()) {
            previous->activateWindow();
            QApplication::setActiveWindow(previous);
        }
    });
    if (box.key == -1)
        unexpected(QStringLiteral("message no key answered: ") + text);
    else if (box.key != KeyOf(answer))
        unexpected(QStringLiteral("message answered by %1, the script answers %2: %3")
                       .arg(QKeySequence(box.key).toString(), QKeySequence(KeyOf(answer)).toString(), text));
}

QString UiScript::Input(const QString& prompt, const QString&, const QString&, bool* ok) {
    const HeldKeyboard keyboard(takeKeyboard_);
    Step s;
    if (!take(Kind::Input, prompt, &s)) {
        if (ok) *ok = false;
        return QString();
    }
    if (ok) *ok = s.ok;
    return s.ok ? s.text : QString();
}

QString UiScript::OpenFile(QWidget*, const ui::FileRequest& request) {
    proposedFiles_.append(request.fileName);
    Step s;
    return take(Kind::OpenFile, request.title, &s) ? s.text : QString();
}

QString UiScript::SaveFile(QWidget*, const ui::FileRequest& request) {
    proposedFiles_.append(request.fileName);
    Step s;
    return take(Kind::SaveFile, request.title, &s) ? s.text : QString();
}

bool UiScript::PrinterDialog(QWidget*, QPrinter*) {
    Step s;
    return take(Kind::Printer, QString(), &s) && s.ok;
}

bool UiScript::FontDialog(QWidget*, ui::FontRequest& font) {
    Step s;
    if (!take(Kind::Font, font.name, &s)) return false;
    if (s.seenFont) *s.seenFont = font;
    if (!s.ok) return false;
    font = s.font;
    return true;
}

int UiScript::ExecModal(QWidget* window) {
    const QString name = window->objectName();
    const QString cls = QString::fromLatin1(window->metaObject()->className());
    Step s;
    bool matched = false;
    if (!steps_.empty() && steps_.front().kind == Kind::Modal &&
        (steps_.front().match == name || steps_.front().match == cls)) {
        s = steps_.front();
        steps_.pop_front();
        matched = true;
    } else {
        unexpected(QStringLiteral("modal window: %1 (%2)").arg(name, cls));
    }
    // The window is shown as it would be, so its load and show code runs.
    // A window may close itself (and go) before the user gets to act.
    QPointer<QWidget> guard(window);
    QPointer<QWidget> active = ActiveForKeys();
    window->show();
    QCoreApplication::processEvents();
    const HeldKeyboard keyboard(takeKeyboard_ && guard && window->isVisible(), window, active);
    int result = 0;
    if (!guard) return result;
    if (matched && s.action) result = s.action(window);
    if (!guard) return result;
    if (window->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            if (!matched || !s.action)
                dialog->reject();
            else
                dialog->done(result);
        } else {
            window->close();
        }
    }
    if (auto* dialog = qobject_cast<QDialog*>(window); dialog && (!matched || !s.action)) result = dialog->result();
    return result;
}

bool UiScript::Verify() {
    if (steps_.empty()) return unexpected_.isEmpty();
    QStringList left;
    for (const Step& s : steps_)
        left << QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(kindName(int(s.kind))), s.match);
    QTest::qFail(qPrintable(QStringLiteral("Expected but not raised: ") + left.join(QStringLiteral(", "))), __FILE__,
                 __LINE__);
    steps_.clear();
    return false;
}
