#pragma once
// The base classes of work windows, and their common set-up InitForm.
//
// A window derives from WorkWindow (modeless, inside the main window) or
// WorkDialog (run modally), declares its own controls, calls InitForm in its
// load step and overrides kvbGroup_Click to act on its toolbar words.
#include "common/kit/toolbar_host.h"

#include <QDialog>
#include <QWidget>

class WorkWindow : public QWidget, public ToolbarHost {
    Q_OBJECT
public:
    explicit WorkWindow(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A window without a field keeps the keyboard itself on Tab and
    // Shift+Tab, so its keys (Ctrl+Q) go on working.
    bool focusNextPrevChild(bool next) override;
};

class WorkDialog : public QDialog, public ToolbarHost {
    Q_OBJECT
public:
    explicit WorkDialog(QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // As a work window: without a field it keeps the keyboard itself.
    bool focusNextPrevChild(bool next) override;
};

// The set-up of a work window, first step of its load: ApplyFormStyle with
// the area and caption, the work log entry "打开窗体" under the caption, the
// grey top bar (&HC0C0C0, 580 twips high) and its separator at 590 twips, the
// toolbar by FillToolbar, the area key as the window's tag, the help context
// of the menu key, and the window at the top left corner of its container.
// A window whose class has a menu key of its own (WindowRegistry::MenuKey)
// takes its toolbar rights and help context from that key, not from menuKey.
void InitForm(const QString& areaKey, const QString& menuKey, const QString& toolbarWords, QWidget* form,
              const QString& caption);

// Writes a window's "打开窗体" row to the work log once the window has been
// shown, each row in its own transaction as every log row is: the commit
// waits for the disk, and the user sees the window without that wait. Rows
// of one window keep their order; they are written before the window's own
// "关闭窗体" row, and, for a window that goes away without being shown,
// when it goes. InitForm writes the first row this way.
void WriteOpeningLog(QWidget* form, const QString& caption);
