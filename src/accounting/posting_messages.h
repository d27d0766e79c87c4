#pragma once
// Messages of the posting procedures. Each closes the please-wait window
// first, so the message is not hidden behind it, and shows an information
// box titled "提示".
//
// While a PostingMessageDefer is alive the messages are kept instead and
// shown by Flush(), so the voucher maker never leaves a message box open while
// its transaction holds the book's write lock.
#include <QString>
#include <QStringList>
#include <functional>

// The shell registers how its please-wait window is closed; an empty function
// (the default) means there is none to close.
void SetPleaseWaitCloser(std::function<void()> closer);
void ClosePleaseWait();

// Shows the message now, or keeps it while a PostingMessageDefer is alive.
void ShowPostingMessage(const QString& text);

class PostingMessageDefer {
public:
    PostingMessageDefer();
    ~PostingMessageDefer(); // shows what is still kept
    PostingMessageDefer(const PostingMessageDefer&) = delete;
    PostingMessageDefer& operator=(const PostingMessageDefer&) = delete;
    // Shows the kept messages in order; later messages are kept again.
    void Flush();

private:
    QStringList kept_;
    PostingMessageDefer* outer_;
    friend void ShowPostingMessage(const QString& text);
};
