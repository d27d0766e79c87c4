#pragma once
// Text boxes and captions the voucher list windows place in twips, a row
// high, named as the windows name them, and the month box they share.
#include "common/kit/control_geometry.h"
#include "controls/kvtext/kvtext.h"

#include <QLabel>

inline kvText* VoucherBox(QWidget* parent, const char* name, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(k, left, top, width, 300);
    return k;
}

inline QLabel* VoucherLabel(QWidget* parent, const QString& text, int left, int top, int width,
                            const char* name = nullptr) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(l, left, top, width, 300);
    return l;
}

// The month box of the voucher lists: two digits at most, the current year's
// periods on its button, and, as it is left, a month the year has not put back
// to the current period and asked again (a year whose periods cannot be read
// refuses nothing typed).
void HookVoucherMonthBox(QWidget* form, kvText* box);
