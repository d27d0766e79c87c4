#pragma once
// The size a voucher window gives itself after the common set-up, which
// gives every window the standard size: fixed, in twips.
#include "common/kit/control_geometry.h"
#include "common/kit/toolbar_host.h"

#include <QWidget>

inline void SetFormSize(QWidget* form, int widthTwips, int heightTwips) {
    form->setMinimumSize(0, 0);
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    geom::Resize(form, widthTwips, heightTwips);
    form->setFixedSize(form->size());
    if (auto* host = dynamic_cast<ToolbarHost*>(form)) host->LayoutFrame();
}
