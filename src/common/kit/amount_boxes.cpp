#include "common/kit/amount_boxes.h"

#include "common/amount_range.h"
#include "common/messages.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/later.h"
#include "platform/os/ui.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include <cmath>

namespace {

// The message waits until the box has finished with the change it undid: a
// message box shown from inside the edit would move the focus while the box
// is half-way through its own change.
void ShowOutOfRangeSoon() {
    static bool pending = false;
    if (pending) return; // keys typed on meanwhile get no second message
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        ui::MsgBox(msg::AmountOutOfRange(), ui::vbInformation, msg::Title());
    });
}

bool ChangeInRange(const QString& before, const QString& after) {
    const double value = AmountOfText(after);
    if (AmountInRange(value)) return true;
    // An amount already beyond the range (an old stored one) may be made smaller.
    const double old = AmountOfText(before);
    if (std::isfinite(value) && std::fabs(value) <= std::fabs(old)) return true;
    ShowOutOfRangeSoon();
    return false;
}

// A box that fills itself with a zero amount ("0.00") as it takes the focus
// offers that zero only as a placeholder: it is selected, so that what the
// user types replaces it instead of landing in front of it ("8400" typed
// before "0.00" would read 84,000.00). The selection waits for the event loop:
// the window's own focus handling fills the box first. When a click brought
// the focus, the press and the release of that click may come either side of
// the selection and place the cursor, so the zero is selected again once the
// click is over; a later click places the cursor as usual.
bool SelectZero(QLineEdit* box) {
    if (!box->hasFocus() || box->isReadOnly() || box->hasSelectedText()) return false;
    const QString text = box->text().trimmed();
    if (text.isEmpty() || AmountOfText(text) != 0) return false;
    box->selectAll();
    return true;
}

class ZeroSelectedOnFocus : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = static_cast<QLineEdit*>(watched);
        switch (event->type()) {
            case QEvent::FocusIn:
                // However the focus came (a window may move it there itself
                // from a click), a click that is still going on ends after it.
                focusClick_ = true;
                ui::Later(box, [box] { SelectZero(box); });
                break;
            case QEvent::MouseButtonRelease:
                if (focusClick_) ui::Later(box, [box] { SelectZero(box); });
                focusClick_ = false;
                break;
            case QEvent::KeyPress:
            case QEvent::FocusOut: focusClick_ = false; break;
            default: break;
        }
        return false;
    }

private:
    bool focusClick_ = false; // the focus came and no click has ended, nor key come, since
};

} // namespace

void AmountBox(QLineEdit* box) {
    TextBoxRules::Of(box)->SetCheck(ChangeInRange);
    box->installEventFilter(new ZeroSelectedOnFocus(box));
}

void AmountCells(FlexGrid* grid, std::function<bool(int col)> isAmount) {
    grid->SetEditCheck([isAmount = std::move(isAmount)](int, int col, const QString& before, const QString& after) {
        return !isAmount(col) || ChangeInRange(before, after);
    });
}
