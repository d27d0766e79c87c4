#include "common/kit/work_window.h"

#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/module_colors.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/login_state.h"
#include "common/work_log.h"
#include "platform/db/db_error.h"
#include "platform/db/transaction.h"
#include "controls/kvbutton/kvbutton.h"

#include <QMdiSubWindow>

WorkWindow::WorkWindow(QWidget* parent) : QWidget(parent), ToolbarHost(this) {}

void WorkWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutFrame();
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
    WriteWorkLog(form->windowTitle(), opOpenForm);

    ToolbarHost* host = AsToolbarHost(form);
    if (!host) {
        qWarning("InitForm: %s has no toolbar", form->metaObject()->className());
        return;
    }
    host->PicTop->setFocusPolicy(Qt::NoFocus);
    SetControlBackColor(host->PicTop, kvcolor::kTopBar);
    host->kvbGroup[0]->setFocusPolicy(Qt::NoFocus);
    FillToolbar(menuKey, areaKey, toolbarWords, form);
    SetControlTag(form, areaKey);
    SetFormHelpContextID(form, GetHelpContextID(menuKey));

    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->move(0, 0);
    else
        geom::Move(form, 0, 0);

    geom::SetGeometry(host->PicTop, geom::Left(host->PicTop), 0, geom::Width(form), 580);
    geom::SetGeometry(host->Line1, geom::Left(host->Line1), 590, geom::Width(host->Line1), geom::Height(host->Line1));
    host->LayoutFrame();
}

OpeningWork::OpeningWork() {
    if (!gConn || !gConn->IsOpen()) return;
    try {
        tx_ = std::make_unique<Transaction>(*gConn);
    } catch (const DbError&) {}
}

OpeningWork::~OpeningWork() = default;

void OpeningWork::Commit() {
    if (!tx_) return;
    try {
        tx_->Commit();
    } catch (const DbError&) {}
    tx_.reset();
}
