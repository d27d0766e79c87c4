#pragma once
// The UI seam: every message box, input box, file or printer dialog and
// modal run of a window goes through here, so tests can script the answers.
// The program uses the real dialogs; tests install a scripted backend.
#include <QPoint>
#include <QString>

class QWidget;
class QPrinter;

namespace ui {

// A message style is one number, Buttons | Icon | DefaultButton, because the
// windows branch on the same style and answer codes the books' users know and
// the procedures pass styles around as plain numbers.
enum Buttons {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5
};
enum Icon { vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64 };
// Default button: the second (or third) button is the default one.
enum DefaultButton { vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512 };
enum Answer { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Title of every message box unless a caller gives another.
inline const char* kDefaultTitle = "提示";

struct MessageRequest {
    QString text;
    QString title;
    int style = 0; // Buttons | Icon | DefaultButton
};

// One font as the font dialog edits it: name, size in points, bold, italic.
struct FontRequest {
    QString name;
    double size = 9;
    bool bold = false;
    bool italic = false;
};

struct FileRequest {
    QString title;
    QString directory;
    QString fileName; // proposed name
    QString filter;   // old-style "名称(*.kv)|*.kv|*.*|*.*"
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual int Message(const MessageRequest& request) = 0;
    // Returns the typed text, or an empty text when cancelled (ok = false).
    virtual QString Input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) = 0;
    // Return the chosen path, or an empty text when cancelled.
    virtual QString OpenFile(QWidget* parent, const FileRequest& request) = 0;
    virtual QString SaveFile(QWidget* parent, const FileRequest& request) = 0;
    // Returns true when the user confirmed the printer dialog.
    virtual bool PrinterDialog(QWidget* parent, QPrinter* printer) = 0;
    // Shows the window modally and returns when it closes; returns the
    // dialog's result code (QDialog::Accepted/Rejected) or 0 for a plain window.
    virtual int ExecModal(QWidget* window) = 0;
    virtual qint64 TickCount() = 0; // monotonic milliseconds
    virtual QPoint CursorPos() = 0; // global pointer position in pixels
    // Moves the pointer (the pop-ups put it into their list); the real
    // backend moves the desktop's pointer.
    virtual void SetCursorPos(const QPoint& global);
    // Shows the font dialog on font; true when the user confirmed, and font
    // then holds the choice. Cancelled, font stays as it was. The default
    // changes nothing and answers false; the real backend shows the dialog.
    virtual bool FontDialog(QWidget* parent, FontRequest& font);
};

// A backend with nobody at the desk, for the build's own tools and the
// benchmarks: every message is answered OK, no text is typed, no file or
// printer is chosen, a modal window returns at once, and the clock moves on
// by one with every reading. Derived backends answer what they must.
class QuietBackend : public Backend {
public:
    int Message(const MessageRequest&) override { return vbOK; }
    QString Input(const QString&, const QString&, const QString&, bool* ok) override {
        if (ok) *ok = false;
        return {};
    }
    QString OpenFile(QWidget*, const FileRequest&) override { return {}; }
    QString SaveFile(QWidget*, const FileRequest&) override { return {}; }
    bool PrinterDialog(QWidget*, QPrinter*) override { return false; }
    int ExecModal(QWidget*) override { return 0; }
    qint64 TickCount() override { return ++tick_; }
    QPoint CursorPos() override { return {}; }

private:
    qint64 tick_ = 0;
};

// The real dialogs; installed by default.
Backend& RealBackend();
// Installs another backend (tests); nullptr restores the real one.
void SetBackend(Backend* backend);
Backend& CurrentBackend();

// Convenience entries, text first and style second, so a call reads like the
// message it shows.
int MsgBox(const QString& text, int style = vbOKOnly, const QString& title = QString());
// How many messages (MsgBox) and modal windows (ExecModal: a picker) have
// been shown so far: whether a piece of work said anything.
int MessagesShown();
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString(),
                 bool* ok = nullptr);
QString GetOpenFileName(QWidget* parent, const QString& title, const QString& filter,
                        const QString& directory = QString(), const QString& fileName = QString());
QString GetSaveFileName(QWidget* parent, const QString& title, const QString& filter,
                        const QString& directory = QString(), const QString& fileName = QString());
bool ShowPrinterDialog(QWidget* parent, QPrinter* printer);
int ExecModal(QWidget* window);
bool ShowFontDialog(QWidget* parent, FontRequest& font);
qint64 TickCount();
QPoint CursorPos();
void SetCursorPos(const QPoint& global);
// Shows that the program waits, with the busy pointer over all its windows,
// or that the wait is over, with the pointer as it was. Calls come in pairs
// on the thread that shows the windows; calls on other threads do nothing.
void ShowWaiting(bool waiting);
// Lets the window system take a dialog that has just closed off the screen
// and the windows it covered draw themselves again, before this thread goes
// into a long wait in which it paints nothing (a backup, a restore): else
// the closed dialog stays drawn until the wait is over. Handles what a
// dialog's own loop would handle, the user's keys and clicks excepted: they
// stay queued for after the wait. Call it where a dialog's loop could have
// run, never inside a statement; off the windows' thread it does nothing.
void ClearClosedDialogs();
// Lets the windows repaint in the middle of work (a please-wait text, a
// window just shown or closed), for at least ms milliseconds. The user's keys
// and clicks, and the probe's questions, are not taken meanwhile: they wait
// until the work is done, so a key typed ahead lands where it would typed
// after it.
void Repaint(int ms = 0);

// "名称(*.kv)|*.kv|*.*|*.*" -> "名称(*.kv) (*.kv);;*.* (*.*)" for Qt's dialogs.
QString ConvertFilter(const QString& oldFilter);

} // namespace ui
