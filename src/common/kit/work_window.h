#pragma once
// The base classes of work windows, and their common set-up InitForm.
//
// A window derives from WorkWindow (modeless, inside the main window) or
// WorkDialog (run modally), declares its own controls, calls InitForm in its
// load step and overrides kvbGroup_Click to act on its toolbar words.
#include "common/kit/toolbar_host.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class Transaction;

class WorkWindow : public QWidget, public ToolbarHost {
    Q_OBJECT
public:
    explicit WorkWindow(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

class WorkDialog : public QDialog, public ToolbarHost {
    Q_OBJECT
public:
    explicit WorkDialog(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// The set-up of a work window, first step of its load: ApplyFormStyle with
// the area and caption, the work log entry "打开窗体" under the caption, the
// grey top bar (&HC0C0C0, 580 twips high) and its separator at 590 twips, the
// toolbar by FillToolbar, the area key as the window's tag, the help context
// of the menu key, and the window at the top left corner of its container.
void InitForm(const QString& areaKey, const QString& menuKey, const QString& toolbarWords, QWidget* form,
              const QString& caption);

// Keeps what a window's opening writes (the "打开窗体" rows of InitForm and of
// the window itself) under one commit: one disk sync for the opening instead
// of one per row. Made before InitForm, committed after the opening's last
// write. Without an open book, or when the begin fails, each row commits on
// its own as it would alone. A failed commit is not reported, as a failed
// work-log row never is; a window that throws out of its opening rolls back
// the rows of that opening.
class OpeningWork {
public:
    OpeningWork();
    ~OpeningWork();
    OpeningWork(const OpeningWork&) = delete;
    OpeningWork& operator=(const OpeningWork&) = delete;
    void Commit();

private:
    std::unique_ptr<Transaction> tx_;
};
