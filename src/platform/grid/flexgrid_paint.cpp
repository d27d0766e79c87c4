// How one cell is drawn: colours by precedence, grid lines, the outline tree,
// check boxes, the cell button and the text in its alignment.
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"
#include "platform/grid/flexgrid_view.h"
#include "platform/runtime/runtime.h"

namespace {

// The text colour of a selected cell. The style's highlighted text is made
// for its strong highlight; a window that lights the selection up to a row's
// stripe and keeps that text would paint a cell that looks empty, so the
// grid's own text colour is used when the two are too alike to read.
QColor ReadableOn(const QColor& back, const QColor& chosen, const QColor& plain) {
    // Contrast is the distance between the two grey values, 0 to 255. On a back of grey 200, white
    // is 55 away and fails the 96 limit, while black is 200 away and passes.
    const auto contrast = [&back](const QColor& c) { return qAbs(qGray(c.rgb()) - qGray(back.rgb())); };
    if (contrast(chosen) >= 96) return chosen;
    if (contrast(plain) >= 96) return plain;
    // Neither colour reads well, so the far end of the grey scale is taken, which is at least 128
    // away: 127 gets white, 128 gets black.
    return qGray(back.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

constexpr int kOutlineIndent = 10; // pixels per outline level
// An odd size leaves a true middle pixel, so the strokes of the plus and minus sit centred in the
// box.
constexpr int kOutlineBox = 9;
constexpr int kCellButton = 16;

// Blank text counts as unticked. Text that is neither word is ticked when NumberOf gives something
// other than zero, a negative number included.
bool TextIsTrue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.isEmpty() || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
    return FlexGridModel::NumberOf(t) != 0;
}

} // namespace

// Valid comes first because the column and text lookups after it need a cell that exists. With
// blankEmptyBooleans_ on, an empty cell answers false and PaintCell sends it down the text branch,
// so no box is drawn.
bool FlexGridImpl::IsBooleanCell(int row, int col) const {
    return model_->Valid(row, col) && row >= fixedRows_ && col >= fixedCols_ &&
           model_->Col(col).dataType == flexDTBoolean && !(blankEmptyBooleans_ && model_->Text(row, col).isEmpty());
}

bool FlexGridImpl::ShowsCellButton(int row, int col) const {
    return editable_ && !editing_ && row == row_ && col == col_ && row >= fixedRows_ && col >= fixedCols_ &&
           model_->Valid(row, col) && model_->Col(col).comboList == QLatin1String("...");
}

// QRect::right() is the last pixel inside the rectangle, so the button stops one pixel short of
// it. A cell from 100 to 179 gets a button from 163 to 178.
QRect FlexGridImpl::CellButtonRect(const QRect& cell) const {
    const int w = qMin(kCellButton, cell.width());
    return QRect(cell.right() - w, cell.top() + 1, w, qMax(0, cell.height() - 2));
}

// One neighbour decides: the row above when totals stand below their rows, otherwise the row
// beneath. A plain row there counts as a child, and so does a subtotal of a deeper level. Beside a
// level 1 subtotal, another of level 1 means nothing to fold, one of level 2 does.
bool FlexGridImpl::HasOutlineChildren(int row) const {
    if (!model_->Valid(row, 0) || !model_->Row(row).subtotal) return false;
    const int level = model_->Row(row).level;
    const int other = subtotalPosition_ == flexSTBelow ? row - 1 : row + 1;
    if (other < fixedRows_ || other >= Rows()) return false;
    const FlexRow& o = model_->Row(other);
    return !o.subtotal || o.level > level;
}

QRect FlexGridImpl::OutlineButtonRect(const QRect& cell, int row) const {
    const int indent = qMax(0, model_->Row(row).level) * kOutlineIndent;
    return QRect(cell.left() + 2 + indent, cell.center().y() - kOutlineBox / 2, kOutlineBox, kOutlineBox);
}

// The order of painting matters: later steps draw over earlier ones, and the outline tree and the
// button each narrow area before the check box or text is placed in it.
void FlexGridImpl::PaintCell(QPainter& p, const QRect& rect, int row, int col, bool) const {
    if (!model_->Valid(row, col)) {
        p.fillRect(rect, backColorBkg_);
        return;
    }
    const FlexRow& rowData = model_->Row(row);
    const FlexCellStyle* st = model_->Style(row, col);
    const bool fixed = row < fixedRows_ || col < fixedCols_;
    const bool selected = !fixed && InSelection(row, col);

    QColor back;
    // A cell's own colour wins even over the selection. Stripes are counted from the first row
    // that is not fixed, so with one fixed row, rows 2, 4 and 6 are striped.
    if (st && st->back.isValid())
        back = st->back;
    else if (selected)
        back = backColorSel_;
    else if (fixed)
        back = backColorFixed_;
    else if (backColorAlternate_.isValid() && ((row - fixedRows_) & 1))
        back = backColorAlternate_;
    else
        back = backColor_;
    // This needs back to be settled first, because a selected cell may keep its own back colour
    // and readability is judged against what is really painted.
    QColor fore;
    if (st && st->fore.isValid())
        fore = st->fore;
    else if (selected)
        fore = ReadableOn(back, foreColorSel_, foreColor_);
    else if (fixed)
        fore = foreColorFixed_;
    else
        fore = foreColor_;

    p.save();
    p.setClipRect(rect);
    p.fillRect(rect, back);

    const int lines = fixed ? gridLinesFixed_ : gridLines_;
    if (lines != flexGridNone) {
        QPen pen(fixed ? gridColorFixed_ : gridColor_);
        pen.setWidth(gridLineWidth_);
        p.setPen(pen);
        // The line moves inwards so that a thick pen stays inside the clip: at width 3 it is
        // centred one pixel in and covers the last three pixels. Drawing just the right and bottom
        // edges keeps neighbours from doubling their shared line.
        const int off = (gridLineWidth_ - 1) / 2;
        p.drawLine(rect.right() - off, rect.top(), rect.right() - off, rect.bottom());
        p.drawLine(rect.left(), rect.bottom() - off, rect.right(), rect.bottom() - off);
    }
    QRect area = rect.adjusted(3, 0, -(2 + gridLineWidth_), -gridLineWidth_);

    if (!fixed && outlineBar_ != flexOutlineBarNone && anyOutline_ && col == outlineCol_) {
        const int indent = qMax(0, rowData.level) * kOutlineIndent;
        if (rowData.subtotal && HasOutlineChildren(row)) {
            const QRect box = OutlineButtonRect(rect, row);
            p.setPen(fore);
            p.fillRect(box, back);
            // drawRect reaches one pixel past the rectangle's width and height, hence the
            // shrinking by one.
            p.drawRect(box.adjusted(0, 0, -1, -1));
            const int cy = box.center().y();
            p.drawLine(box.left() + 2, cy, box.right() - 2, cy);
            if (rowData.collapsed == flexOutlineCollapsed) {
                const int cx = box.center().x();
                p.drawLine(cx, box.top() + 2, cx, box.bottom() - 2);
            }
        }
        // Rows without a box are moved in too, so text of the same level lines up. At level 1 the
        // box covers pixels 12 to 20 of the cell and the text starts at 25.
        area.setLeft(area.left() + indent + kOutlineBox + 3);
    }

    if (ShowsCellButton(row, col)) {
        const QRect b = CellButtonRect(rect);
        QStyleOptionButton opt;
        opt.initFrom(view_);
        // initFrom fills in the widget's own rectangle and state, so both must be set after it.
        opt.rect = b;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.text = QStringLiteral("...");
        view_->style()->drawControl(QStyle::CE_PushButton, &opt, &p, view_);
        area.setRight(b.left() - 2);
    }

    // Apart from flexAlignGeneral, the code divides by 3: the quotient gives left, centre or right
    // and the remainder top, centre or bottom. So 7 is right (2) and vertically centred (1).
    const int a = EffectiveAlignment(row, col);
    if (!fixed && IsBooleanCell(row, col)) {
        QStyleOptionButton opt;
        opt.initFrom(view_);
        const int size = 13;
        int x = area.left() + (area.width() - size) / 2;
        if (a / 3 == 0 && a != flexAlignGeneral)
            x = area.left();
        else if (a / 3 == 2)
            x = area.right() - size;
        opt.rect = QRect(x, area.top() + (area.height() - size) / 2, size, size);
        opt.state = QStyle::State_Enabled | (TextIsTrue(model_->Text(row, col)) ? QStyle::State_On : QStyle::State_Off);
        view_->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, view_);
    } else {
        const QString text = model_->DisplayText(row, col);
        if (!text.isEmpty()) {
            Qt::Alignment flags = Qt::AlignVCenter;
            if (a == flexAlignGeneral) {
                flags |= rt::IsNumeric(text) ? Qt::AlignRight : Qt::AlignLeft;
            } else {
                // A plain assignment, not an OR, drops the AlignVCenter set above before the real
                // vertical flag is added.
                flags = (a / 3 == 0 ? Qt::AlignLeft : a / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight);
                flags |= (a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
            }
            QFont f = q->font();
            // The font has to be complete before the text is measured below, since bold changes
            // its width. A negative italic in the style leaves the font's own setting alone.
            f.setBold(CellBold(row, col));
            if (st && st->italic >= 0) f.setItalic(st->italic);
            p.setFont(f);
            p.setPen(fore);
            // An amount wider than its cell (a large figure in an entry grid,
            // which keeps its designed widths) is drawn narrower to fit:
            // clipped, it would read as a different figure.
            const int wide = rt::IsNumeric(text) ? QFontMetrics(f).horizontalAdvance(text) : 0;
            // Text 120 wide in an area of 60 is scaled by 0.5 across and keeps its height. The
            // origin moves to the area's left edge first, so the scaling does not shift the text.
            // Other text has a measured width of 0 here and is clipped instead.
            if (wide > area.width() && area.width() > 0) {
                p.translate(area.left(), 0);
                p.scale(qreal(area.width()) / wide, 1.0);
                p.drawText(QRect(0, area.top(), wide, area.height()), int(flags) | Qt::TextSingleLine, text);
            } else {
                p.drawText(area, int(flags) | Qt::TextSingleLine, text);
            }
        }
    }

    if (!fixed && hasFocus_ && !editing_ && row == row_ && col == col_) {
        QPen pen(fore);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        // Without NoBrush a brush left in the painter could fill the rectangle and cover the text
        // just drawn.
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(1, 1, -2 - gridLineWidth_, -1 - gridLineWidth_));
    }
    // Besides the clip, this undoes the translate and scale of a squeezed amount, which would
    // otherwise distort whatever the painter draws next.
    p.restore();
}
