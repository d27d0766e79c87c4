/*
 * Gives work windows and modal work dialogs their shared set-up and resize handling, and writes
 * their opening rows to the work log late. InitForm styles the form, queues its opening row, then
 * fills and places the toolbar of a form that is a ToolbarHost. WriteOpeningLog hands each caption
 * to an OpeningLog child of the form, which watches the form's events and writes once it is shown,
 * closed or destroyed.
 */
#include "common/kit/work_window.h"

#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/work_log.h"
#include "platform/db/connection.h"
#include "controls/kvbutton/kvbutton.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The opening rows of one window not yet written; a child of the window.
class OpeningLog : public QObject {
public:
    explicit OpeningLog(QWidget* form) : QObject(form), conn_(gConn) {
        setObjectName(QStringLiteral("OpeningLog"));
        form->installEventFilter(this);
    }
    // Runs while the form deletes its children, so Flush must use only this object's own members,
    // not the parent.
    ~OpeningLog() override { Flush(); }

    void Add(const QString& caption) {
        captions_ << caption;
        // A visible form may send no further Show event, so its row asks for the write itself; a
        // hidden form's row waits for Show.
        if (static_cast<QWidget*>(parent())->isVisible()) FlushLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            if (event->type() == QEvent::Show)
                FlushLater();
            else if (event->type() == QEvent::Close)
                Flush(); // before the window's own closing row
        }
        return false;
    }

private:
    // After the events now waiting (the window's first painting among them).
    void FlushLater() {
        // Rows added before the queued call runs share that one call.
        if (!posted_) {
            posted_ = true;
            QMetaObject::invokeMethod(
                this, [this] { Flush(); }, Qt::QueuedConnection);
        }
    }
    void Flush() {
        posted_ = false;
        // Emptying the list first keeps a row from being written twice: when Close flushes before
        // the queued call, that call finds no captions.
        const QStringList captions = std::exchange(captions_, {});
        const ConnectionPtr conn = conn_.lock();
        if (!conn) return;
        for (const QString& caption : captions) {
            QString result;
            WriteWorkLog(*conn, caption, opOpenForm, result);
        }
    }

    std::weak_ptr<Connection> conn_; // the book the window was opened on
    QStringList captions_;
    bool posted_ = false;
};

} // namespace

void WriteOpeningLog(QWidget* form, const QString& caption) {
    if (!form) return WriteWorkLog(caption, opOpenForm);
    // OpeningLog has no Q_OBJECT, so the cast accepts a plain QObject and the name does the
    // choosing. Direct children only, or a nested form's log could be taken.
    auto* log = form->findChild<OpeningLog*>(QStringLiteral("OpeningLog"), Qt::FindDirectChildrenOnly);
    if (!log) log = new OpeningLog(form);
    log->Add(caption);
}

WorkWindow::WorkWindow(QWidget* parent) : QWidget(parent), ToolbarHost(this) {}

void WorkWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutFrame();
}

bool WorkWindow::focusNextPrevChild(bool next) {
    if (!FirstField(this)) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

WorkDialog::WorkDialog(QWidget* parent) : QDialog(parent), ToolbarHost(this) {}

void WorkDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutFrame();
}

void InitForm(const QString& areaKey, const QString& menuKey, const QString& toolbarWords, QWidget* form,
              const QString& caption) {
    if (!form) return;
    ApplyFormStyle(areaKey, form, caption);
    // Must follow ApplyFormStyle: the row carries the title the form has after styling.
    WriteOpeningLog(form, form->windowTitle());

    ToolbarHost* host = AsToolbarHost(form);
    if (!host) {
        qWarning("InitForm: %s has no toolbar", form->metaObject()->className());
        return;
    }
    host->PicTop->setFocusPolicy(Qt::NoFocus);
    SetControlBackColor(host->PicTop, kvcolor::kTopBar);
    host->kvbGroup[0]->setFocusPolicy(Qt::NoFocus);
    // A window of a class with a key of its own works under that key, by
    // whatever path it was opened; the key passed is the opener's.
    const QString key = WindowRegistry::MenuKeyOf(form, menuKey);
    FillToolbar(key, areaKey, toolbarWords, form);
    SetControlTag(form, areaKey);
    SetFormHelpContextID(form, GetHelpContextID(key));

    // Inside a frame the form's position is relative to that frame, so the frame is what moves.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->move(0, 0);
    else
        geom::Move(form, 0, 0);

    geom::SetGeometry(host->PicTop, geom::Left(host->PicTop), 0, geom::Width(form), 580);
    geom::SetGeometry(host->Line1, geom::Left(host->Line1), 590, geom::Width(host->Line1), geom::Height(host->Line1));
    // Moving the bar and line does not resize the form, so resizeEvent cannot be relied on to lay
    // them out here.
    host->LayoutFrame();
}

bool WorkDialog::focusNextPrevChild(bool next) {
    if (!FirstField(this)) {
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(next);
}
