#pragma once
// A scripted UI seam for tests: each message box, input box, file or printer
// dialog and modal window the code raises must match the next expectation,
// which gives the answer. Anything unexpected fails the running test and
// shows its text; expectations left unused fail it at Verify(). A message
// shown while the book's connection has a transaction open is unexpected too.
#include "platform/os/ui.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <deque>

class QWidget;

// What a window manager does as a window goes (a please-wait box the test
// platform made active, a closed card): when no window that takes keys is
// active, the last one that had the keyboard is made active again.
void ActivateAsWindowManager();

class UiScript : public ui::Backend {
public:
    UiScript();           // installs itself as the backend
    ~UiScript() override; // restores the backend it found

    // A message box whose text contains `text` is answered with `answer`
    // (ui::vbOK, ui::vbYes, ...).
    UiScript& ExpectMessage(const QString& text, int answer = ui::vbOK);
    UiScript& ExpectInput(const QString& prompt, const QString& answer, bool ok = true);
    UiScript& ExpectOpenFile(const QString& path);
    UiScript& ExpectSaveFile(const QString& path);
    UiScript& ExpectPrinterDialog(bool accept);
    // The font dialog: confirmed with `font` (ok true) or cancelled. `seen`,
    // when given, receives the font the dialog was opened on.
    UiScript& ExpectFont(const ui::FontRequest& font, bool ok = true, ui::FontRequest* seen = nullptr);
    // A window run modally whose object name or class name is `name`; the
    // action does what the user would in it and returns the dialog result.
    // Without an action the window is closed and 0 returned.
    UiScript& ExpectModal(const QString& name, std::function<int(QWidget*)> action = {});

    // Fails the test when expectations are left over; true when all were used.
    bool Verify();
    // Every message text shown so far, in order.
    const QStringList& Messages() const { return messages_; }
    // The file names the open and save dialogs proposed so far, in order.
    const QStringList& ProposedFileNames() const { return proposedFiles_; }
    // Every message box asked for so far, with its title and style.
    const QVector<ui::MessageRequest>& MessageRequests() const { return requests_; }
    // Whether the busy pointer was up as each message showed, in order.
    const QList<bool>& BusyAtMessages() const { return busyAtMessages_; }
    // From now on every message, input box and modal window takes the
    // keyboard while it is answered and hands it back as the program's real
    // ones do: a window of its own is made active, and when it goes and no
    // window is active, the one that was is made active again once events
    // are processed, as a window system does (which gives the keyboard to that
    // window's focus control, or its first control when that one went
    // meanwhile). Tests of where the keys typed after an answer land turn it
    // on, and process events before they type.
    void SetModalsTakeKeyboard(bool on) { takeKeyboard_ = on; }
    // From now on a message waits, as the program's own does, for the key
    // that answers it (keys typed ahead bring it): Y for 是, N for 否, Enter
    // for 确定, Escape for 取消. The keys typed meanwhile meet it as they meet
    // the program's (the key gate). A key for another answer than the
    // script's, or none within seconds, fails the test.
    void SetAnswersByKeys(bool on) { answersByKeys_ = on; }
    // The key a person answers with.
    static int KeyOf(int answer);
    // How many expectations are left, and the answers of the last count of
    // them: false when one of those is no message.
    int Pending() const { return int(steps_.size()); }
    bool TrailingMessageAnswers(int count, QVector<int>* answers) const;
    // False: unexpected requests are only recorded (tests of the harness).
    void SetFailOnUnexpected(bool fail) { failOnUnexpected_ = fail; }
    const QStringList& Unexpected() const { return unexpected_; }

    void AdvanceClock(qint64 ms) { tick_ += ms; }
    // From now on every reading of the clock moves it on by ms, as time goes
    // by while the program works; 0 (the start) leaves it to AdvanceClock.
    void SetClockStep(qint64 ms) { clockStep_ = ms; }
    // The pointer as the program sees it; the program's own moves land here too.
    void SetCursorPos(const QPoint& p) override { cursor_ = p; }

    int Message(const ui::MessageRequest& request) override;
    QString Input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString OpenFile(QWidget* parent, const ui::FileRequest& request) override;
    QString SaveFile(QWidget* parent, const ui::FileRequest& request) override;
    bool PrinterDialog(QWidget* parent, QPrinter* printer) override;
    bool FontDialog(QWidget* parent, ui::FontRequest& font) override;
    int ExecModal(QWidget* window) override;
    qint64 TickCount() override { return tick_ += clockStep_; }
    QPoint CursorPos() override { return cursor_; }

private:
    enum class Kind { Message, Input, OpenFile, SaveFile, Printer, Modal, Font };
    struct Step {
        Kind kind;
        QString match;
        int answer = 0;
        QString text;
        bool ok = true;
        std::function<int(QWidget*)> action;
        ui::FontRequest font;
        ui::FontRequest* seenFont = nullptr;
    };
    bool take(Kind kind, const QString& seen, Step* step);
    void AnswerByKey(const QString& text, int answer);
    void unexpected(const QString& what);

    std::deque<Step> steps_;
    QStringList messages_;
    QStringList proposedFiles_;
    QVector<ui::MessageRequest> requests_;
    QList<bool> busyAtMessages_;
    QStringList unexpected_;
    ui::Backend* previous_;
    bool failOnUnexpected_ = true;
    bool takeKeyboard_ = false;
    bool answersByKeys_ = false;
    qint64 tick_ = 1000;
    qint64 clockStep_ = 0;
    QPoint cursor_;
};
