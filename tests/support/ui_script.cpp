#include "support/ui_script.h"

#include "common/login_state.h"

#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace {
const char* kindName(int k) {
    static const char* names[] = {"message",        "input box",    "open-file dialog", "save-file dialog",
                                  "printer dialog", "modal window", "font dialog"};
    return names[k];
}
} // namespace

UiScript::UiScript() : previous_(&ui::CurrentBackend()) { ui::SetBackend(this); }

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

QString UiScript::Input(const QString& prompt, const QString&, const QString&, bool* ok) {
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
    window->show();
    QCoreApplication::processEvents();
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
