#pragma once
// A UI seam that answers whatever the program asks, at random but from a
// seed: a message with one of the buttons its style offers, an input box
// with a short text or a cancel, file dialogs mostly cancelled (a save now
// and then goes to a file in the given folder), printer and font dialogs
// cancelled. A window run modally is shown, handed to `insideModal` (which
// may act in it as a user would) and closed afterwards if it is still open.
// Everything asked is written to the log, so a run that breaks shows where.
#include "platform/os/ui.h"

#include <QStringList>
#include <functional>
#include <random>

class RandomAnswers : public ui::Backend {
public:
    RandomAnswers(std::mt19937& rng, const QString& folder); // installs itself
    ~RandomAnswers() override;                               // restores the real backend

    std::function<void(QWidget*)> insideModal;
    std::function<void(const QString&)> log;

    int Message(const ui::MessageRequest& request) override;
    QString Input(const QString& prompt, const QString& title, const QString& defaultText, bool* ok) override;
    QString OpenFile(QWidget* parent, const ui::FileRequest& request) override;
    QString SaveFile(QWidget* parent, const ui::FileRequest& request) override;
    bool PrinterDialog(QWidget* parent, QPrinter* printer) override;
    bool FontDialog(QWidget* parent, ui::FontRequest& font) override;
    int ExecModal(QWidget* window) override;
    qint64 TickCount() override;
    QPoint CursorPos() override;
    void SetCursorPos(const QPoint& p) override { cursor_ = p; }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    void Log(const QString& line) {
        if (log) log(line);
    }

    std::mt19937& rng_;
    QString folder_;
    QPoint cursor_;
    int saves_ = 0;
};
