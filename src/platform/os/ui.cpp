// The real dialogs behind the UI seam, and the entries that route through
// whichever backend is installed.
#include "platform/os/ui.h"

#include "platform/os/keyboard_home.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QThread>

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

// The answer when the box is closed without a button: Cancel where there is
// one, else the only OK, else the last button.
int escapeAnswer(int style) {
    const auto buttons = buttonsOf(style);
    for (const auto& b : buttons)
        if (b.second == vbCancel) return vbCancel;
    return buttons.size() == 1 ? buttons.front().second : buttons.back().second;
}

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

class Real final : public Backend {
public:
    int Message(const MessageRequest& request) override {
        const GiveBackKeyboard keyboard;
        QMessageBox box(iconOf(request.style), request.title, request.text, QMessageBox::NoButton,
                        QApplication::activeWindow());
        const auto buttons = buttonsOf(request.style);
        const int defaultIndex = (request.style & vbDefaultButton3) ? 2 : (request.style & vbDefaultButton2) ? 1 : 0;
        QList<QPair<QAbstractButton*, int>> made;
        for (int i = 0; i < buttons.size(); ++i) {
            QPushButton* b = box.addButton(buttons[i].first, QMessageBox::ActionRole);
            made.append({b, buttons[i].second});
            if (i == defaultIndex) box.setDefaultButton(b);
        }
        box.exec();
        for (const auto& m : made)
            if (box.clickedButton() == m.first) return m.second;
        return escapeAnswer(request.style);
    }

    QString Input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override {
        const GiveBackKeyboard keyboard;
        bool accepted = false;
        const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                                   defaultText, &accepted);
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

    int ExecModal(QWidget* window) override {
        const GiveBackKeyboard keyboard;
        if (auto* dialog = qobject_cast<QDialog*>(window)) return dialog->exec();
        // A plain window runs modally until it is hidden or destroyed.
        QPointer<QWidget> guard(window);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        while (guard && guard->isVisible()) {
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        }
        if (guard) guard->setWindowModality(Qt::NonModal);
        return 0;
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

// A message, question or picker opened while a grid has the keyboard (a
// cell's check asking, a code's picker) hands the keyboard back to that grid
// when it closes: the cell the answer leaves current, with its editor where
// the window opened it. Closed over a grid whose editor went meanwhile, the
// window would give the keyboard to its first control (the navigation tree),
// or to the control after the editor (the order's 结算方式), and the keys typed
// next would land there. The window's own code after the answer may still
// move it on; this only mends what the modal window's going did.
class KeyboardBackToGrid {
public:
    KeyboardBackToGrid() {
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
            if (w->property(kKeyboardHome).toBool()) {
                home_ = w;
                focus_ = focus;
                return;
            }
        }
    }
    ~KeyboardBackToGrid() {
        if (!home_ || !home_->isVisible() || !home_->isEnabled()) return;
        QWidget* now = home_->window()->focusWidget();
        if (now && (now == home_ || home_->isAncestorOf(now)) && now->isVisible()) return;
        if (focus_ && focus_->isVisible() && focus_->isEnabled() && home_->isAncestorOf(focus_))
            focus_->setFocus(Qt::OtherFocusReason);
        else
            home_->setFocus(Qt::OtherFocusReason);
    }
    KeyboardBackToGrid(const KeyboardBackToGrid&) = delete;
    KeyboardBackToGrid& operator=(const KeyboardBackToGrid&) = delete;

private:
    QPointer<QWidget> home_;
    QPointer<QWidget> focus_;
};

Backend* g_backend = nullptr;

} // namespace

Backend& RealBackend() {
    static Real real;
    return real;
}

void SetBackend(Backend* backend) { g_backend = backend; }

Backend& CurrentBackend() { return g_backend ? *g_backend : RealBackend(); }

int MsgBox(const QString& text, int style, const QString& title) {
    MessageRequest r;
    r.text = text;
    r.title = title.isEmpty() ? QString::fromUtf8(kDefaultTitle) : title;
    r.style = style;
    const KeyboardBackToGrid keyboard;
    return CurrentBackend().Message(r);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) {
    const KeyboardBackToGrid keyboard;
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
    const KeyboardBackToGrid keyboard;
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
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kSettleMs)
        if (!events->processEvents(QEventLoop::ExcludeUserInputEvents)) QThread::msleep(2);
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
