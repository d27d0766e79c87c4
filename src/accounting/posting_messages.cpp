/*
 * Shows posting messages and logs failed postings at once, or holds both back while a
 * PostingMessageDefer exists. gDefer points to the innermost one, and each remembers the one
 * outside it, so they must end in reverse order.
 */
#include "accounting/posting_messages.h"

#include "common/work_log.h"
#include "platform/os/ui.h"

namespace {

std::function<void()>& Closer() {
    static std::function<void()> closer;
    return closer;
}

PostingMessageDefer* gDefer = nullptr;

void ShowNow(const QString& text) {
    ClosePleaseWait();
    ui::MsgBox(text, int(ui::vbOKOnly) | int(ui::vbInformation), QStringLiteral("提示"));
}

} // namespace

void SetPleaseWaitCloser(std::function<void()> closer) { Closer() = std::move(closer); }

void ClosePleaseWait() {
    if (Closer()) Closer()();
}

void ShowPostingMessage(const QString& text) {
    if (gDefer)
        gDefer->kept_.append(text);
    else
        ShowNow(text);
}

void LogPostingFailure(Connection& conn, const QString& objectText, const QString& resultText) {
    if (gDefer) {
        // Keeps only the connection's address; the connection must outlive the defer object.
        gDefer->logs_.append({&conn, objectText, resultText});
        return;
    }
    QString text = resultText;
    WriteWorkLog(conn, objectText, opAdd, text);
}

PostingMessageDefer::PostingMessageDefer() : outer_(gDefer) { gDefer = this; }

PostingMessageDefer::~PostingMessageDefer() {
    // Restored first, so that the calls below reach the outer object, or the log and screen,
    // instead of this one.
    gDefer = outer_;
    for (const LogRow& row : std::as_const(logs_)) LogPostingFailure(*row.conn, row.objectText, row.resultText);
    for (const QString& text : std::as_const(kept_)) ShowPostingMessage(text);
}

void PostingMessageDefer::Flush() {
    // Taken out first, so the destructor does not show them again; log rows stay until then.
    const QStringList texts = std::exchange(kept_, {});
    PostingMessageDefer* self = gDefer;
    gDefer = outer_;
    for (const QString& text : texts) ShowPostingMessage(text);
    gDefer = self;
}
