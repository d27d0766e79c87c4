#include "common/kit/amount_boxes.h"

#include "common/amount_range.h"
#include "common/messages.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/ui.h"

#include <QCoreApplication>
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

} // namespace

void AmountBox(QLineEdit* box) { TextBoxRules::Of(box)->SetCheck(ChangeInRange); }

void AmountCells(FlexGrid* grid, std::function<bool(int col)> isAmount) {
    grid->SetEditCheck([isAmount = std::move(isAmount)](int, int col, const QString& before, const QString& after) {
        return !isAmount(col) || ChangeInRange(before, after);
    });
}
