#include "common/kit/line_codes.h"

#include "common/kit/ask_again.h"
#include "common/messages.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/widgets/indextab.h"

#include <QWidget>

namespace {

// The page of a page control of form that holds grid, while another page is
// shown; -1 where the grid is not on a page hidden so.
int HiddenPage(QWidget* form, FlexGrid* grid, IndexTab** pages) {
    for (IndexTab* tab : form->findChildren<IndexTab*>()) {
        if (!tab->isVisible()) continue;
        for (int i = 0; i < tab->NumTabs(); ++i) {
            QWidget* page = tab->Page(i);
            if (i == tab->CurrTab() || !page || !page->isAncestorOf(grid) || !grid->isVisibleTo(page)) continue;
            *pages = tab;
            return i;
        }
    }
    return -1;
}

// The heading of the code's column as the grid shows it, without the blanks
// that space its characters.
QString Heading(const FlexGrid* grid, int col) {
    QString heading;
    for (const QChar c : grid->TextMatrix(0, col))
        if (!c.isSpace()) heading += c;
    return heading;
}

} // namespace

bool StopsAtLineWithoutCode(QWidget* form) {
    if (!form) return false;
    for (FlexGrid* grid : form->findChildren<FlexGrid*>()) {
        const int col = grid->LineCodeCol();
        if (col < 0) continue;
        // A grid the window hides holds no lines its save reads; one on a page not shown does.
        IndexTab* pages = nullptr;
        const int page = grid->isVisible() ? -1 : HiddenPage(form, grid, &pages);
        if (!grid->isVisible() && page < 0) continue;
        const int row = grid->RowWithoutCode();
        if (row < 0) continue;
        SaveWindowToFront(form);
        if (pages) pages->SetCurrTab(page);
        ui::MsgBox(msg::LineWithoutCode(row - grid->FixedRows() + 1, Heading(grid, col)), ui::vbInformation,
                   msg::Title());
        grid->RefuseEdit(row, col);
        return true;
    }
    return false;
}
