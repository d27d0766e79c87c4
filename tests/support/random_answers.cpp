/*
 * Stands in for the user behind the `ui` backend calls, so a test can run without anyone at the
 * screen. The constructor installs the object as backend and the destructor clears it, so it must
 * live as long as the program may ask something. Message, Input and SaveFile draw through Pick
 * from the caller's generator, held by reference, so the same seed and the same order of questions
 * give the same answers.
 */
#include "support/random_answers.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

namespace {

// The answers a message style offers, as its buttons show them.
QList<int> Offered(int style) {
    // Only the low three bits choose the button set; higher bits are ignored, so 36 is treated as
    // 4.
    switch (style & 7) {
        case ui::vbOKCancel: return {ui::vbOK, ui::vbCancel};
        case ui::vbAbortRetryIgnore: return {ui::vbAbort, ui::vbRetry, ui::vbIgnore};
        case ui::vbYesNoCancel: return {ui::vbYes, ui::vbNo, ui::vbCancel};
        case ui::vbYesNo: return {ui::vbYes, ui::vbNo};
        case ui::vbRetryCancel: return {ui::vbRetry, ui::vbCancel};
        default: return {ui::vbOK};
    }
}

} // namespace

RandomAnswers::RandomAnswers(std::mt19937& rng, const QString& folder) : rng_(rng), folder_(folder) {
    ui::SetBackend(this);
}

RandomAnswers::~RandomAnswers() { ui::SetBackend(nullptr); }

int RandomAnswers::Message(const ui::MessageRequest& request) {
    const QList<int> answers = Offered(request.style);
    const int answer = answers[Pick(int(answers.size()))];
    Log(QStringLiteral("message \"%1\" answered %2").arg(request.text.left(80)).arg(answer));
    return answer;
}

QString RandomAnswers::Input(const QString& prompt, const QString&, const QString& defaultText, bool* ok) {
    static const QStringList texts = {QString(), QStringLiteral("1"), QStringLiteral("Ab'中"), QStringLiteral("-5.5")};
    const bool accepted = Pick(3) != 0;
    // The text is drawn even for a cancel, so whether the box is accepted does not shift later
    // draws.
    const QString text = Pick(2) ? defaultText : texts[Pick(int(texts.size()))];
    if (ok) *ok = accepted;
    Log(QStringLiteral("input \"%1\" answered %2").arg(prompt.left(60), accepted ? text : QStringLiteral("(cancel)")));
    return accepted ? text : QString();
}

QString RandomAnswers::OpenFile(QWidget*, const ui::FileRequest& request) {
    Log(QStringLiteral("open-file dialog \"%1\" cancelled").arg(request.title));
    return QString();
}

QString RandomAnswers::SaveFile(QWidget*, const ui::FileRequest& request) {
    if (Pick(3) != 0) {
        Log(QStringLiteral("save-file dialog \"%1\" cancelled").arg(request.title));
        return QString();
    }
    QString name = request.fileName.isEmpty() ? QStringLiteral("saved") : request.fileName;
    // A slash would point into another directory: "a/b" as the first save becomes "1-a_b" in the
    // folder, and the counter keeps repeated names apart.
    name.replace(u'/', u'_');
    const QString path = QStringLiteral("%1/%2-%3").arg(folder_).arg(++saves_).arg(name);
    Log(QStringLiteral("save-file dialog \"%1\" answered %2").arg(request.title, path));
    return path;
}

bool RandomAnswers::PrinterDialog(QWidget*, QPrinter*) {
    Log(QStringLiteral("printer dialog cancelled"));
    return false;
}

bool RandomAnswers::FontDialog(QWidget*, ui::FontRequest&) {
    Log(QStringLiteral("font dialog cancelled"));
    return false;
}

int RandomAnswers::ExecModal(QWidget* window) {
    // Taken before the window is shown, because the last log line needs it when the window may
    // already be deleted.
    const QString name =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    Log(QStringLiteral("modal window %1 opens").arg(name));
    // Event handling or `insideModal` may delete the window, so the guard is checked before each
    // later use.
    QPointer<QWidget> guard(window);
    window->show();
    QApplication::processEvents();
    if (guard && guard->isVisible() && insideModal) insideModal(window);
    if (guard && guard->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }
    Log(QStringLiteral("modal window %1 closed").arg(name));
    // A deleted window, or one that is no QDialog, yields 0.
    if (auto* dialog = guard ? qobject_cast<QDialog*>(guard.data()) : nullptr) return dialog->result();
    return 0;
}

qint64 RandomAnswers::TickCount() {
    // Starts at the first call and is shared by all instances.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

QPoint RandomAnswers::CursorPos() { return cursor_; }
