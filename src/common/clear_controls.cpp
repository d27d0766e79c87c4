// ClearFormControls: empties the input of a document window before a new
// document is typed.
#include "common/field_value.h"

#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/rich_text_box.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

void ClearGrid(FlexGrid* grid) {
    // Row 0 is the heading row; rows are kept, only their text goes.
    const int rows = grid->Rows();
    const int cols = grid->Cols();
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            try {
                grid->SetTextMatrix(r, c, QString());
            } catch (...) {
            }
        }
}

// Walks the window's controls. Composite controls (a kvText box, a grid, a
// combo or spin box, a list view) are handled as one control or left alone,
// never through the line edits they are built from.
void ClearChildren(QWidget* parent) {
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w) continue;
        try {
            if (auto* box = qobject_cast<kvText*>(w)) {
                box->SetText(QString());
                continue;
            }
            if (auto* grid = qobject_cast<FlexGrid*>(w)) {
                ClearGrid(grid);
                continue;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(w)) {
                edit->setText(QString());
                continue;
            }
            // Rich text boxes and text browsers keep their text, as do combo
            // and spin boxes and lists.
            if (qobject_cast<RichTextBox*>(w) || qobject_cast<QTextBrowser*>(w) ||
                qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                qobject_cast<QAbstractItemView*>(w))
                continue;
            if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
                edit->setPlainText(QString());
                continue;
            }
            if (auto* edit = qobject_cast<QTextEdit*>(w)) {
                edit->setPlainText(QString());
                continue;
            }
        } catch (...) {
            continue;
        }
        ClearChildren(w);
    }
}

} // namespace

void ClearFormControls(QWidget* window) {
    if (window) ClearChildren(window);
}
