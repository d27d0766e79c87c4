#pragma once
// Closes a test's windows while its book and script are still there; a
// voucher entry still being typed is dropped without the closing question.

#include "accounting/vouchers/frm_a_voucher.h"
#include "common/kit/window_registry.h"
#include "support/ui_script.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

struct CloseWindows {
    UiScript& script;
    ~CloseWindows() {
        script.SetFailOnUnexpected(false);
        for (QWidget* w : WindowRegistry::Loaded())
            if (auto* v = qobject_cast<frmAVoucher*>(w)) v->blnEditPermit = false;
        WindowRegistry::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
