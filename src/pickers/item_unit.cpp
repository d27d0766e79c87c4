/*
 * Breaks a quantity down into package units in a small grid and adds the typed counts up again.
 * The text given to SetTag becomes rows in ShowUnit, and Recalculate fills the total row, then
 * sizes and places the window after that and after an edit. Closing puts the result into the
 * calling window's tag, which is where AskPackageTotal reads it. Set appMod and myForm before
 * SetTag, because loading takes the colours once.
 */
#include "pickers/item_unit.h"

#include "common/kit/control_geometry.h"
#include "common/package_units.h"
#include "platform/os/ui.h"
#include "common/kit/form_controls.h"
#include "common/kit/module_colors.h"
#include "common/kit/window_registry.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QCloseEvent>
#include <QEvent>
#include <QTimer>
#include <cmath>

namespace {
constexpr int kGridWidth = 2115;
constexpr int kHeaderHeight = 400;
constexpr int kUnitRowHeight = 300;
constexpr int kSizingRowHeight = 305;
} // namespace

frmPItemUnit::frmPItemUnit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPItemUnit"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The dialog is deleted after an accepted close, so the result has to be read from the calling
    // window and not from here.
    setAttribute(Qt::WA_DeleteOnClose);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    closer_ = new DropDownTimer(this, 1000, [this] { close(); });
    // Listing the window as well makes the pointer count as inside over the parts the grid does
    // not cover.
    closer_->SetInside({this, vsFG});
    Timer1 = closer_->Timer();

    connect(vsFG, &FlexGrid::AfterEdit, this, [this](int, int) { Recalculate(); });
    connect(vsFG, &FlexGrid::RowColChange, this, [this] {
        // Only the count of a unit row is typed; ratios and the total are not.
        const int r = vsFG->Row();
        vsFG->SetEditable(vsFG->Col() == 0 && r >= 1 && r <= UnitRows());
    });
    connect(vsFG, &FlexGrid::DblClick, this, [this] { close(); });
}

frmPItemUnit* frmPItemUnit::Instance() { return PopupInstance<frmPItemUnit>(); }

qint64 frmPItemUnit::LastInsideTime() const { return closer_->LastInsideTime(); }

// Takes off the header and the total row: five rows mean three units. The header alone would give
// -1, hence the lower bound of 0.
int frmPItemUnit::UnitRows() const { return qMax(0, vsFG->Rows() - 2); }

void frmPItemUnit::SetTag(const QString& tag) {
    Load();
    tag_ = tag;
}

void frmPItemUnit::Load() {
    if (loaded_) return;
    loaded_ = true;
    setWindowIcon(QIcon());
    FlexGrid* g = vsFG;
    g->SetFixedCols(0);
    g->SetCols(3);
    g->SetRows(1);
    g->SetEditable(true);
    g->SetFormatString(QStringLiteral("数量|单位|比率"));
    for (int c = 0; c < 3; ++c) g->SetFixedAlignment(c, flexAlignCenterCenter);
    g->SetColAlignment(1, flexAlignCenterCenter);
    g->SetExtendLastCol(true);
    g->SetColWidth(0, 900);
    g->SetColWidth(1, 540);
    g->SetScrollBars(flexScrollBarNone);
    g->SetRowHeight(0, kHeaderHeight);
    geom::SetGeometry(g, 0, 0, kGridWidth, kHeaderHeight + 100);

    const QColor light = OleToColor(GetModuleBackColor(appMod).value_or(0));
    g->SetBackColorFixed(OleToColor(GetModuleForeColor(appMod).value_or(0)));
    g->SetForeColorFixed(OleToColor(kvcolor::kLightGrey));
    g->SetBackColor(OleToColor(kvcolor::kLightGrey));
    g->SetGridColor(OleToColor(kvcolor::kLightGrey));
    g->SetBackColorAlternate(light);
    g->SetBackColorBkg(light);
    // Stamped before the start, so the time away is counted from the load.
    closer_->Stamp();
    Timer1->start();
}

// Rows are added below what the grid holds, so it expects the header alone. For
// "箱#1~盒#10~个#12~@1箱5个" the loop makes the rows 箱 1, 盒 10 and 个 12 and leaves "@1箱5个".
void frmPItemUnit::ShowUnit() {
    Load();
    FlexGrid* g = vsFG;
    QString text = tag_;
    while (text.contains(QLatin1Char('~'))) {
        const int hash = text.indexOf(QLatin1Char('#'));
        const QString unit = hash >= 0 ? text.left(hash) : QString();
        // Without a "#" hash is -1, so this keeps the whole text: the unit stays empty and the
        // part before "~" becomes the ratio.
        text = text.mid(hash + 1);
        const int tilde = text.indexOf(QLatin1Char('~'));
        const QString ratio = text.left(tilde);
        text = text.mid(tilde + 1);
        g->AddItem(QString());
        const int r = g->Rows() - 1;
        g->SetRowHeight(r, kUnitRowHeight);
        g->SetTextMatrix(r, 1, unit);
        g->SetTextMatrix(r, 2, ratio);
    }
    const int units = g->Rows() - 1;
    if (units == 0) {
        // Nothing to break down: the header alone drops down, and the result
        // carries no total.
        Recalculate();
        return;
    }

    g->AddItem(QString());
    const int total = g->Rows() - 1;
    g->SetRowHeight(total, kUnitRowHeight);
    // The total is counted in the last unit listed, so it carries that unit's name.
    g->SetTextMatrix(total, 1, g->TextMatrix(units, 1));
    g->SetTextMatrix(total, 2, QStringLiteral("合计"));

    text = text.mid(1); // the "@" before the quantity text
    QString sign;
    if (text.startsWith(QLatin1Char('-'))) {
        sign = QStringLiteral("-");
        text = text.mid(1);
    }
    // The units are looked for in row order, and the text is cut after each one found. "1箱5个"
    // gives 箱 1 and 个 5, while 盒 is absent and keeps an empty count. A leading minus goes to each
    // count found: "-1箱5个" gives -1 and -5.
    for (int r = 1; r <= units; ++r) {
        const QString unit = g->TextMatrix(r, 1);
        const int at = text.indexOf(unit);
        if (at < 0) continue;
        g->SetTextMatrix(r, 0, sign + text.left(at));
        text = text.mid(at + unit.size());
    }
    Recalculate();
}

void frmPItemUnit::Recalculate() {
    FlexGrid* g = vsFG;
    const int units = UnitRows();
    if (units > 0) {
        const int total = units + 1;
        // The sum is built up in the cell itself, so it must start from 0 or the previous total
        // would be added again.
        g->SetTextMatrix(total, 0, QStringLiteral("0"));
        for (int r = 1; r <= units; ++r) {
            float p = float(g->ValueMatrix(r, 0));
            // A count is multiplied by the ratios of the rows below it: 1 箱 is 1 * 10 * 12 = 120,
            // and 5 个 make the total 125.
            for (int k = r + 1; k <= units; ++k) p = p * float(g->ValueMatrix(k, 2));
            g->SetTextMatrix(total, 0, rt::NumberText(g->ValueMatrix(total, 0) + double(p)));
        }
    }
    // Three units make five rows and a height of 5 * 305 + 100 = 1625 twips, against 400 + 4 * 300
    // = 1600 for the rows. The size is set before MenuPopup, which measures the window.
    geom::SetHeight(g, g->Rows() * kSizingRowHeight + 100);
    geom::Resize(this, geom::Width(g), geom::Height(g));
    MenuPopup();
    // Brings the pointer inside, since a second away from the window is enough for a tick to close
    // it.
    MovePointerInto(this, geom::Width(g) / 20, geom::Height(g) / 20);
}

void frmPItemUnit::MenuPopup() {
    Load();
    target_ = ::MenuPopup(this, myForm);
}

void frmPItemUnit::Timer1_Timer() { closer_->Tick(); }

int frmPItemUnit::exec() {
    Load();
    return QDialog::exec();
}

void frmPItemUnit::setVisible(bool visible) {
    if (visible) Load();
    QDialog::setVisible(visible);
}

QString frmPItemUnit::ResultText() const {
    const FlexGrid* g = vsFG;
    const int units = UnitRows();
    // Rows after the last count are left out, so the result stays in that row's unit. Counts 1,
    // none and 5 run 1, then 1 * 10 + 0 = 10, then 10 * 12 + 5 = 125, giving "125^个#125"; 1 箱
    // alone gives "1^箱#120".
    int last = 0;
    for (int r = 1; r <= units; ++r)
        if (g->ValueMatrix(r, 0) != 0) last = r;
    double count = 0;
    for (int r = 1; r <= last; ++r) count = std::nearbyint(count * g->ValueMatrix(r, 2) + g->ValueMatrix(r, 0));
    const QString unit = last > 0 ? g->TextMatrix(last, 1) : QString();
    // Without unit rows there is no total: nothing follows "#".
    const QString total = units > 0 ? g->TextMatrix(units + 1, 0) : QString();
    return rt::NumberText(count) + QLatin1Char('^') + unit + QLatin1Char('#') + total;
}

void frmPItemUnit::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible()) return;
    // Losing activation counts only after the window has been active once. The close is queued so
    // that it runs after this event is finished.
    if (isActiveWindow())
        wasActive_ = true;
    else if (wasActive_)
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void frmPItemUnit::closeEvent(QCloseEvent* event) {
    // A further close event must not write the tag again, as the caller may have put its own value
    // back by then.
    if (!unloaded_) {
        unloaded_ = true;
        Timer1->stop();
        // An open cell is committed first, so that ResultText reads the count being typed.
        if (vsFG->IsEditing()) vsFG->FinishEditing();
        tag_ = ResultText();
        SetControlTag(myForm, tag_);
    }
    QDialog::closeEvent(event);
    if (event->isAccepted()) MarkUnloaded(this);
}

QString AskPackageTotal(QWidget* form, const QString& note, float base, const QString& areaKey) {
    frmPItemUnit* u = frmPItemUnit::Instance();
    u->appMod = ControlTag(form);
    u->myForm = form;
    u->SetTag(note + QLatin1Char('@') + ConvertPackageQty(base, note));
    u->ShowUnit();
    ui::ExecModal(u);
    // The form's tag served as area key on the way in and holds the result now; it is read before
    // the key is put back.
    const QString result = ControlTag(form);
    SetControlTag(form, areaKey);
    const int hash = result.indexOf(QLatin1Char('#'));
    return hash < 0 ? QString() : result.mid(hash + 1);
}
