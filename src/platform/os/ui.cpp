// The real dialogs behind the UI seam, and the entries that route through
// whichever backend is installed.
#include "platform/os/ui.h"

#include "platform/os/focus_hold.h"

#include "platform/os/key_gate.h"
#include "platform/os/keyboard_home.h"
#include "platform/os/later.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

namespace ui {
namespace {

QMessageBox::Icon iconOf(int style) {
    switch (style & 0x70) {
        case vbCritical: return QMessageBox::Critical;
        case vbQuestion: return QMessageBox::Question;
        case vbExclamation: return QMessageBox::Warning;
        case vbInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The buttons of a style, in the order users expect them in a Chinese
// desktop program: the affirmative answer first, cancel last.
QList<QPair<QString, int>> buttonsOf(int style) {
    switch (style & 0x7) {
        case vbOKCancel: return {{QStringLiteral("确定"), vbOK}, {QStringLiteral("取消"), vbCancel}};
        case vbAbortRetryIgnore:
            return {{QStringLiteral("终止"), vbAbort},
                    {QStringLiteral("重试"), vbRetry},
                    {QStringLiteral("忽略"), vbIgnore}};
        case vbYesNoCancel:
            return {{QStringLiteral("是"), vbYes}, {QStringLiteral("否"), vbNo}, {QStringLiteral("取消"), vbCancel}};
        case vbYesNo: return {{QStringLiteral("是"), vbYes}, {QStringLiteral("否"), vbNo}};
        case vbRetryCancel: return {{QStringLiteral("重试"), vbRetry}, {QStringLiteral("取消"), vbCancel}};
        default: return {{QStringLiteral("确定"), vbOK}};
    }
}

// The real message box, answered by the keys of the desktop: Enter and Space
// the button that has the keyboard, Tab and the arrows move between them,
// Escape (and the window's close button) is 取消 where there is one and the
// 确定 of a message that has no other, Y is 是 and N is 否. A question of
// 是 and 否 alone waits for one of them: Escape and the close button do
// nothing there, as no answer is the safe one. The captions stay the bare
// words; the letters work without being shown.
class AnswerBox final : public QMessageBox {
public:
    AnswerBox(const MessageRequest& request, QWidget* parent)
        : QMessageBox(iconOf(request.style), request.title, request.text, QMessageBox::NoButton, parent) {
        const auto buttons = buttonsOf(request.style);
        const int defaultIndex = (request.style & vbDefaultButton3) ? 2 : (request.style & vbDefaultButton2) ? 1 : 0;
        // Every button of one role, so that they stand in the order given
        // and Qt guesses no escape of its own.
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = addButton(buttons[i].first, QMessageBox::ActionRole);
            made_.append({b, buttons[i].second});
            if (i == defaultIndex) setDefaultButton(b);
        }
        if (QAbstractButton* cancel = ButtonOf(vbCancel))
            setEscapeButton(cancel);
        else if (made_.size() == 1)
            setEscapeButton(made_.front().first);
    }

    // Whether the key answers the box: Enter, Escape, and Y or N where it
    // has 是 or 否. Typed ahead of the box, every other key waits for it.
    bool Answers(const QKeyEvent& e) const {
        if (e.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) return false;
        switch (e.key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape: return true;
            case Qt::Key_Y: return ButtonOf(vbYes) != nullptr;
            case Qt::Key_N: return ButtonOf(vbNo) != nullptr;
            default: return false;
        }
    }

    // The answer of the button pressed; closed otherwise (never by the user),
    // that of the escape, else the last button's.
    int Answer() const {
        for (const auto& m : made_)
            if (clickedButton() == m.first) return m.second;
        for (const auto& m : made_)
            if (escapeButton() == m.first) return m.second;
        return made_.isEmpty() ? vbOK : made_.back().second;
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (!(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            QAbstractButton* chosen = nullptr;
            if (e->key() == Qt::Key_Y) chosen = ButtonOf(vbYes);
            if (e->key() == Qt::Key_N) chosen = ButtonOf(vbNo);
            if (chosen) {
                e->accept();
                chosen->click();
                return;
            }
        }
        QMessageBox::keyPressEvent(e);
    }

private:
    QAbstractButton* ButtonOf(int answer) const {
        for (const auto& m : made_)
            if (m.second == answer) return m.first;
        return nullptr;
    }

    QList<QPair<QAbstractButton*, int>> made_;
};

// A box or dialog run modally hands the keyboard back to the window that had
// it when it goes. Without a window manager (a bare X server) nothing else
// makes that window active again: the keys typed next (the price after a
// warning was answered with Enter) would reach no window at all and be lost.
// Only a program left with no active window is helped; where the window
// system has made one active, it stays.
class GiveBackKeyboard {
public:
    GiveBackKeyboard() : window_(QApplication::activeWindow()) {}
    ~GiveBackKeyboard() {
        if (!window_ || !window_->isVisible() || QApplication::activeWindow()) return;
        window_->activateWindow();
    }
    GiveBackKeyboard(const GiveBackKeyboard&) = delete;
    GiveBackKeyboard& operator=(const GiveBackKeyboard&) = delete;

private:
    QPointer<QWidget> window_;
};

// A box goes a moment after it closes, not at once: keys the window system
// sent it while it was up may still be on their way, and Qt drops a key for
// a window that has gone; for one that is hidden the key gate hands it on.
void Linger(QWidget* box) {
    box->hide();
    constexpr int kLingerMs = 3000;
    QTimer::singleShot(kLingerMs, box, &QObject::deleteLater);
}

class Real final : public Backend {
public:
    int Message(const MessageRequest& request) override {
        const GiveBackKeyboard keyboard;
        auto* box = new AnswerBox(request, QApplication::activeWindow());
        RunGatedModal(box, ModalKind::Message, [box](const QKeyEvent& key) { return box->Answers(key); });
        const int answer = box->Answer();
        Linger(box);
        return answer;
    }

    QString Input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override {
        const GiveBackKeyboard keyboard;
        auto* box = new QInputDialog(QApplication::activeWindow());
        box->setWindowTitle(title);
        box->setLabelText(prompt);
        box->setInputMode(QInputDialog::TextInput);
        box->setTextValue(defaultText);
        const bool accepted = RunGatedModal(box, ModalKind::Window) == QDialog::Accepted;
        const QString text = box->textValue();
        Linger(box);
        if (ok) *ok = accepted;
        return accepted ? text : QString();
    }

    QString OpenFile(QWidget* parent, const FileRequest& r) override {
        const GiveBackKeyboard keyboard;
        QString start = r.directory;
        if (!r.fileName.isEmpty()) start = r.directory.isEmpty() ? r.fileName : r.directory + '/' + r.fileName;
        return QFileDialog::getOpenFileName(parent, r.title, start, ConvertFilter(r.filter));
    }

    QString SaveFile(QWidget* parent, const FileRequest& r) override {
        const GiveBackKeyboard keyboard;
        QString start = r.directory;
        if (!r.fileName.isEmpty()) start = r.directory.isEmpty() ? r.fileName : r.directory + '/' + r.fileName;
        return QFileDialog::getSaveFileName(parent, r.title, start, ConvertFilter(r.filter));
    }

    bool FontDialog(QWidget* parent, FontRequest& font) override {
        const GiveBackKeyboard keyboard;
        QFont initial(font.name);
        initial.setPointSizeF(font.size > 0 ? font.size : 9);
        initial.setBold(font.bold);
        initial.setItalic(font.italic);
        bool ok = false;
        // Name, size, bold and italic only: no underline, strike-out or colour.
        const QFont chosen = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::DontUseNativeDialog);
        if (!ok) return false;
        font.name = chosen.family();
        font.size = chosen.pointSizeF();
        font.bold = chosen.bold();
        font.italic = chosen.italic();
        return true;
    }
    bool PrinterDialog(QWidget* parent, QPrinter* printer) override {
        const GiveBackKeyboard keyboard;
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }

    // The window runs modally until it is hidden or destroyed.
    int ExecModal(QWidget* window) override {
        const GiveBackKeyboard keyboard;
        return RunGatedModal(window, ModalKind::Window);
    }

    qint64 TickCount() override {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    }

    QPoint CursorPos() override { return QCursor::pos(); }
};

// The box the keyboard is leaving, while the work of its leaving runs (a
// lookup box's LostFocus, a line's editingFinished, a grid's check of the
// cell left). Qt has already given the keyboard to the next control when it
// tells a box it lost it, so the box a question is asked from on leaving is
// known only here: every focus change of the program passes this filter.
class LeavingBox final : public QObject {
public:
    // Watches the application's focus changes from now on.
    static void Start() {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && (!watch_ || watch_->parent() != app)) watch_ = new LeavingBox(app);
    }

    // The box left for now, when its leaving work is what is running.
    static QWidget* LeftFor(const QWidget* now) {
        return watch_ && now && watch_->to_ == now ? watch_->box_.data() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            box_ = to_ = nullptr;
        } else if (event->type() == QEvent::FocusOut && watched->isWidgetType()) {
            // The window itself losing the keyboard (a message shown, another
            // program), or a menu over it, is no leaving of the box.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
                !LeavesWindow(static_cast<QWidget*>(watched), QApplication::focusWidget())) {
                box_ = static_cast<QWidget*>(watched);
                to_ = QApplication::focusWidget();
            }
        }
        return false;
    }

private:
    explicit LeavingBox(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }
    static inline QPointer<LeavingBox> watch_;
    QPointer<QWidget> box_; // the box left
    QPointer<QWidget> to_;  // the control the keyboard left it for
};

// An option chosen by an arrow key: Qt clicks it before it moves the
// keyboard onto it, so a control the click gives the keyboard to (the first
// date of a range chosen) would lose it again at once, and the date typed
// next would go to the option. The keyboard goes where the click put it, as
// it does for a click of the mouse or Space.
class ArrowedOption final : public QObject {
public:
    static void Start() {
        QCoreApplication* app = QCoreApplication::instance();
        if (app && (!watch_ || watch_->parent() != app)) watch_ = new ArrowedOption(app);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && !option_) {
            auto* option = qobject_cast<QRadioButton*>(watched);
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (option && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
                option_ = option;
                claimed_ = nullptr;
                Later(option, [this] { Settle(); });
            }
        } else if (event->type() == QEvent::FocusIn && option_ && watched->isWidgetType() &&
                   !qobject_cast<QRadioButton*>(watched)) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window() == option_->window()) claimed_ = w;
        }
        return false;
    }

private:
    explicit ArrowedOption(QCoreApplication* app) : QObject(app) { app->installEventFilter(this); }

    void Settle() {
        QWidget* now = QApplication::focusWidget();
        if (claimed_ && option_ && qobject_cast<QRadioButton*>(now) && now->window() == option_->window() &&
            claimed_->isVisible() && claimed_->isEnabled())
            claimed_->setFocus(Qt::OtherFocusReason);
        option_ = nullptr;
        claimed_ = nullptr;
    }

    static inline QPointer<ArrowedOption> watch_;
    QPointer<QRadioButton> option_; // the option an arrow key is choosing
    QPointer<QWidget> claimed_;     // the control its click gave the keyboard to
};

// Watching begins with the application, before any box is left.
void WatchLeaving() {
    LeavingBox::Start();
    ArrowedOption::Start();
}
Q_COREAPP_STARTUP_FUNCTION(WatchLeaving)

// A message, question, input box or picker hands the keyboard back to the
// control it was asked from when it closes: the control that had the
// keyboard, or, for a message or input box that the leaving of a box asks,
// the box being left (the month left with amounts typed and not saved: 取消
// keeps that month, and the keys typed next must go into it, not into the
// box after it). A picker that a box's leaving opens fills that box, and the
// keyboard goes on where it was going; where it is left without a pick the
// window's code says where the keyboard goes. Where the control is part of
// a grid (a cell's check asking, a code's picker), the keyboard goes back to
// the grid: the cell the answer leaves current, with its editor where the
// window opened it, or the grid itself when the editor went meanwhile.
// Without this the window, active again, would give the keyboard to the box
// Tab was going to, to its first control (the navigation tree), or to the
// control after a grid's editor (the order's 结算方式), and the keys typed
// next would land there. The window's own code after the answer may still
// move it on; this only mends what the modal window's going did.
class KeyboardBack {
public:
    enum Asked { ByMessage, ByPicker };
    explicit KeyboardBack(Asked asked) {
        LeavingBox::Start();
        QWidget* focus = QApplication::focusWidget();
        if (QWidget* left = LeavingBox::LeftFor(focus); left && asked == ByMessage) focus = left;
        if (!focus) return;
        focus_ = focus;
        home_ = focus;
        for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
            if (w->property(kKeyboardHome).toBool()) {
                home_ = w;
                return;
            }
        }
    }
    ~KeyboardBack() {
        if (!home_ || !home_->isVisible() || !home_->isEnabled()) return;
        QWidget* now = home_->window()->focusWidget();
        if (now && (now == home_ || home_->isAncestorOf(now)) && now->isVisible()) return;
        if (focus_ && focus_->isVisible() && focus_->isEnabled() && (focus_ == home_ || home_->isAncestorOf(focus_)))
            focus_->setFocus(Qt::OtherFocusReason);
        else
            home_->setFocus(Qt::OtherFocusReason);
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    QPointer<QWidget> home_;  // the control, or the grid it is part of
    QPointer<QWidget> focus_; // the widget that had the keyboard in it
};

Backend* g_backend = nullptr;

} // namespace

Backend& RealBackend() {
    static Real real;
    return real;
}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() { return g_backend ? *g_backend : RealBackend(); }

namespace {
int messagesShown = 0;
}

int MessagesShown() { return messagesShown; }

int MsgBox(const QString& text, int style, const QString& title) {
    ++messagesShown;
    MessageRequest r;
    r.text = text;
    r.title = title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title;
    r.style = style;
    const KeyboardBack keyboard(KeyboardBack::ByMessage);
    return CurrentBackend().Message(r);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) {
    const KeyboardBack keyboard(KeyboardBack::ByMessage);
    return CurrentBackend().Input(prompt, title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title, defaultText, ok);
}

QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter, const QString& directory,
                        const QString& fileName) {
    return CurrentBackend().OpenFile(parent, FileRequest{title, directory, fileName, filter});
}

QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& directory,
                        const QString& fileName) {
    return CurrentBackend().SaveFile(parent, FileRequest{title, directory, fileName, filter});
}

bool ShowPrinterDialog(QWidget* parent, QPrinter* printer) { return CurrentBackend().PrinterDialog(parent, printer); }

int ExecModal(QWidget* window) {
    ++messagesShown;
    const KeyboardBack keyboard(KeyboardBack::ByPicker);
    return CurrentBackend().ExecModal(window);
}
bool ShowFontDialog(QWidget* parent, FontRequest& font) { return CurrentBackend().FontDialog(parent, font); }

qint64 TickCount() { return CurrentBackend().TickCount(); }

QPoint CursorPos() { return CurrentBackend().CursorPos(); }

void SetCursorPos(const QPoint& global) { CurrentBackend().SetCursorPos(global); }

void Backend::SetCursorPos(const QPoint& global) { QCursor::setPos(global); }
bool Backend::FontDialog(QWidget*, FontRequest&) { return false; }

void ShowWaiting(bool waiting) {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread()) return;
    // The platform is told at once: the thread that waits paints nothing
    // until the wait is over.
    if (waiting)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void ClearClosedDialogs() {
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    if (!app || !events || QThread::currentThread() != app->thread()) return;
    // The window system removes the closed window and asks for what it
    // covered a moment after it is told (by way of the window manager where
    // there is one). A set time, short beside the wait that follows: other
    // events (a timer, a socket) never make it longer.
    constexpr int kSettleMs = 60;
    const QuietInput quiet;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSettleMs)
        if (!events->processEvents(QEventLoop::ExcludeUserInputEvents)) QThread::msleep(2);
}

void Repaint(int ms) {
    constexpr auto kFlags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers;
    const QuietInput quiet;
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(kFlags, ms);
    } while (clock.elapsed() < ms);
}

QString ConvertFilter(const QString& oldFilter) {
    const QStringList parts = oldFilter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    if (out.isEmpty() && !oldFilter.isEmpty()) out << oldFilter;
    return out.join(QStringLiteral(";;"));
}

} // namespace ui
