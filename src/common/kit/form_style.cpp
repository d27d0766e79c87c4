/*
 * Gives a window the look of its area once, then recolours its input boxes as the focus moves.
 * ApplyFormStyle looks up two colours by area key, fixes the window's size and walks FormControls,
 * handing grids and tab strips to their own helpers and colouring the other kinds in place.
 * SetFocusColor takes its key from the form's tag instead, so the focus colour follows the tag and
 * not the key given at load.
 */
#include "common/kit/form_style.h"

#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/module_colors.h"
#include "common/kit/res_pictures.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_block.h"
#include "platform/widgets/indextab.h"

#include <QWidget>

namespace {

void styleGrid(FlexGrid* g, quint32 back, quint32 strong) {
    const QColor light = kvcolor::ToQColor(kvcolor::kLightGrey);
    g->SetBackColor(light);
    g->SetBackColorAlternate(kvcolor::ToQColor(back));
    g->SetBackColorFixed(kvcolor::ToQColor(strong));
    g->SetBackColorSel(kvcolor::ToQColor(strong));
    g->SetForeColorFixed(light);
    g->SetForeColorSel(light);
    g->SetGridColor(light);
    g->SetGridColorFixed(light);
    g->SetBackColorBkg(kvcolor::ToQColor(back));
    g->SetAppearance(0);
    g->SetFixedCols(0);
    g->SetGridLines(10);
    g->SetGridLinesFixed(1);
    g->SetOutlineBar(2);
    // Row -1 stands for all rows at once; SetGridFormat later reads row 0 and gives its height to
    // the others.
    g->SetRowHeight(-1, formstyle::kGridRowHeight);
}

void styleIndexTab(IndexTab* t, quint32 back, quint32 strong) {
    t->SetAppearance(0);
    t->SetFrontTabColor(kvcolor::ToQColor(back));
    t->SetFrontTabForeColor(kvcolor::ToQColor(kvcolor::kBlack));
    t->SetForeColor(kvcolor::ToQColor(kvcolor::kBlack));
    t->SetBackColor(kvcolor::ToQColor(strong));
    t->SetBackTabColor(kvcolor::ToQColor(kvcolor::kLightGrey));
    t->SetTabHeight(300);
    t->SetStyle(4);
    t->SetTabOutlineColor(kvcolor::ToQColor(kvcolor::kBlack));
    t->SetCurrTab(0);
}

} // namespace

void ApplyFormStyle(const QString& areaKey, QWidget* form, const QString& caption) {
    if (!form) return;
    // A known key can still lack a colour: "Manager" gets a black back beside its own strong
    // colour, while an unknown key gets black for both.
    const quint32 back = GetModuleBackColor(areaKey).value_or(kvcolor::kBlack);
    const quint32 strong = GetModuleForeColor(areaKey).value_or(kvcolor::kBlack);

    // A fixed single border: the user cannot resize the window.
    form->setMinimumSize(0, 0);
    // setFixedSize below leaves minimum and maximum equal, so on a form styled before, the old
    // limits would hold back the new size unless they are opened first.
    form->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    geom::Resize(form, formstyle::kFormWidth, formstyle::kFormHeight);
    form->setFixedSize(form->size());
    form->setWindowTitle(caption);
    form->setWindowIcon(LoadResIcon(GetModuleIconKey(areaKey)));
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, kvcolor::ToQColor(back));
    form->setPalette(pal);
    form->setAutoFillBackground(true);

    // The static casts rest on TypeOfControl alone: Grid, IndexTab and KvText must be reported
    // only for widgets of those classes.
    for (QWidget* w : FormControls(form)) {
        switch (TypeOfControl(w)) {
            case ControlType::Grid: styleGrid(static_cast<FlexGrid*>(w), back, strong); break;
            case ControlType::IndexTab: styleIndexTab(static_cast<IndexTab*>(w), back, strong); break;
            case ControlType::TextBox:
                SetControlColors(w, kvcolor::kLightGrey, kvcolor::kBlack);
                // Styling empties the box, so a record has to be loaded into the window after this
                // call, not before.
                SetControlText(w, QString());
                break;
            case ControlType::KvText: {
                auto* t = static_cast<kvText*>(w);
                t->SetColors(kvcolor::kLightGrey, kvcolor::kBlack);
                t->SetText(QString());
                geom::SetHeight(t, formstyle::kKvTextHeight);
                break;
            }
            case ControlType::Label: SetControlColors(w, back, kvcolor::kBlack); break;
            case ControlType::Elastic:
            case ControlType::CheckBox:
            case ControlType::Frame:
            case ControlType::OptionButton:
            case ControlType::PictureBox: SetControlBackColor(w, back); break;
            case ControlType::RichTextBox:
            case ControlType::KvButton:
            case ControlType::Other: break;
        }
    }
}

// Works in two passes: the input boxes all go back to grey, then the active one is painted. That
// way nobody has to remember which box had the focus before.
void SetFocusColor(QWidget* form, bool selectText) {
    if (!form) return;
    const QString tag = ControlTag(form);
    for (QWidget* w : FormControls(form)) {
        const ControlType t = TypeOfControl(w);
        if (t != ControlType::TextBox && t != ControlType::KvText) continue;
        SetControlColors(w, kvcolor::kLightGrey, kvcolor::kBlack);
    }
    QWidget* active = ActiveControl(form);
    const ControlType t = TypeOfControl(active);
    // Leaving here is after the first pass, so with the focus on a button or a locked box no input
    // box keeps the focus colour.
    if ((t != ControlType::TextBox && t != ControlType::KvText) || ControlLocked(active)) return;
    SetControlColors(active, GetFocusBackColor(tag), GetFocusForeColor(tag));
    // A box where Enter makes a new line would lose its whole text to the
    // Enter or the letter typed on arrival: the caret goes to its end.
    if (auto* block = dynamic_cast<TextBlockRules*>(active); block && block->TakesLineBreaks()) {
        // The two Qt classes are unrelated, so at most one of these casts succeeds.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(active)) plain->moveCursor(QTextCursor::End);
        if (auto* rich = qobject_cast<QTextEdit*>(active)) rich->moveCursor(QTextCursor::End);
        return;
    }
    if (selectText) SelectAllText(active);
}
