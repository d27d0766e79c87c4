#pragma once
// Messages of the posting procedures. Each closes the please-wait window
// first, so the message is not hidden behind it, and shows an information
// box titled "提示".
//
// While a PostingMessageDefer is alive the messages are kept instead and
// shown when it goes (or by Flush()), so no message box stays open while a
// transaction holds the book's write lock. A document's record procedure
// keeps one around its transaction: the voucher maker's messages are then
// shown after the document's commit. An inner deferral hands what it kept to
// the outer one.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <utility>

class Connection;

// The shell registers how its please-wait window is closed; an empty function
// (the default) means there is none to close.
void SetPleaseWaitCloser(std::function<void()> closer);
void ClosePleaseWait();

// Shows the message now, or keeps it while a PostingMessageDefer is alive.
void ShowPostingMessage(const QString& text);

// The work-log row of a posting failure (WriteWorkLog with opAdd): written
// now, or kept with the messages while a PostingMessageDefer is alive and
// written as it goes, once the caller's transaction has ended, so that a
// save refused whole by the failure keeps its record of why.
void LogPostingFailure(Connection& conn, const QString& objectText, const QString& resultText);

class PostingMessageDefer {
public:
    PostingMessageDefer();
    ~PostingMessageDefer(); // shows what is still kept
    PostingMessageDefer(const PostingMessageDefer&) = delete;
    PostingMessageDefer& operator=(const PostingMessageDefer&) = delete;
    // Shows the kept messages in order; later messages are kept again.
    void Flush();
    // Hands the kept messages over instead of showing them: a procedure that
    // is refused because of its voucher reports the voucher's message as its
    // own refusal.
    QStringList Take() { return std::exchange(kept_, {}); }

private:
    struct LogRow {
        Connection* conn;
        QString objectText, resultText;
    };
    QStringList kept_;
    QVector<LogRow> logs_;
    PostingMessageDefer* outer_;
    friend void ShowPostingMessage(const QString& text);
    friend void LogPostingFailure(Connection& conn, const QString& objectText, const QString& resultText);
};
