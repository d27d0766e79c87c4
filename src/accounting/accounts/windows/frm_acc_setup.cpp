/*
 * Shows the accounts of the current year and period as an outline and adds up the first-level
 * amounts. Level box, class tabs, option buttons, query button and window activation all end in
 * List, which builds one query from a class filter and a code length limit. That limit travels in
 * the tag of txtCount, written by CountLostFocus, so CountLostFocus has to run before a typed
 * level takes effect. OpenEditor hands over to the editor window and then closes this one.
 */
#include "accounting/accounts/windows/frm_acc_setup.h"

#include "accounting/accounts/account_code.h"
#include "accounting/accounts/windows/frm_acc_edit.h"
#include "common/book_settings.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "platform/db/connection.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "platform/widgets/indextab.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>

namespace {

const QString kCaption = QStringLiteral("科目维护");
// Indexed by tab number, so the order must match the captions given to vsi. Each entry has two
// characters because List compares it with the first two characters of AccType.
const char* const kClasses[] = {"资产", "负债", "权益", "成本", "损益"};

QLabel* Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    geom::SetGeometry(l, left, top, width, 300);
    return l;
}

} // namespace

frmAccSetup::frmAccSetup(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAccSetup"));
    setAttribute(Qt::WA_DeleteOnClose);
    geom::Resize(this, 10500, 6300);

    Caption(this, QStringLiteral("lblShow"), QStringLiteral("显示选择"), 200, 720, 900);
    OptAll = new QRadioButton(QStringLiteral("不分类别"), this);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 1100, 720, 1200, 300);
    optSel = new QRadioButton(QStringLiteral("按科目类别"), this);
    optSel->setObjectName(QStringLiteral("optSel"));
    geom::SetGeometry(optSel, 2400, 720, 1400, 300);
    optSel->setChecked(true);
    Caption(this, QStringLiteral("lblLevel"), QStringLiteral("科目显示至        级"), 4200, 720, 2000);
    txtCount = new TextLine(this);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    txtCount->setAlignment(Qt::AlignCenter);
    geom::SetGeometry(txtCount, 5190, 700, 330, 300);
    txtCount->installEventFilter(this);

    vsi = new IndexTab(this);
    vsi->setObjectName(QStringLiteral("vsi"));
    vsi->SetCaption(QStringLiteral("资产类|负债类|权益类|成本类|损益类"));
    geom::SetGeometry(vsi, 0, 1150, 6000, 400);

    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));

    Caption(this, QStringLiteral("lblDebitCaption"), QStringLiteral("期初借方总余额"), 200, 5800, 1500);
    lblAccBal = Caption(this, QStringLiteral("lblAccBal"), QString(), 1700, 5800, 2200);
    Caption(this, QStringLiteral("lblCreditCaption"), QStringLiteral("期初贷方总余额"), 4300, 5800, 1500);
    lblCurBal = Caption(this, QStringLiteral("lblCurBal"), QString(), 5800, 5800, 2200);

    connect(OptAll, &QRadioButton::clicked, this, [this] {
        ListAllAccounts();
        blnResetTab = true;
    });
    // Coming back from the full list starts again at the first class. A click while a class list
    // is already showing finds blnResetTab false and keeps the tab.
    connect(optSel, &QRadioButton::clicked, this, [this] {
        if (blnResetTab) {
            vsi->SetCurrTab(0);
            blnResetTab = false;
        }
        ListAccountsByClass(intClassTab);
    });
    connect(vsi, &IndexTab::Switch, this, [this](int, int newTab, bool&) {
        intClassTab = short(newTab);
        ListAccountsByClass(intClassTab);
    });
    // The row check keeps a double click on an empty grid from reading the header as a code.
    connect(vsF1, &FlexGrid::DblClick, this, [this] {
        if (vsF1->Rows() <= vsF1->FixedRows()) return;
        const QString code = vsF1->TextMatrix(vsF1->Row(), 0);
        if (!IsBlank(code)) OpenEditor(code);
    });

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("新增打印查询帮助"), this, kCaption);
    geom::Resize(this, 10500, 6300); // wide enough for five-level codes beside their outline
    // The level box is still empty here, which counts as 0 and selects all levels. This call also
    // makes the first load, so the grid, the option buttons and both total labels must exist by
    // now.
    CountLostFocus();
    // List returns before its own styling when the query fails, so this call gives the empty grid
    // its columns in that case too.
    SheetStyle();
    blnResetTab = true;
    WriteOpeningLog(this, kCaption);
}

// Turns the typed level into a usable one and reloads. Zero, blank or too large means all levels:
// with three levels, "5" and "0" both become 3, while "2" stays 2.
void frmAccSetup::CountLostFocus() {
    QString text = MoneyToNumText(txtCount->text());
    const int levels = int(gAccStruct.size());
    const int n = text.toDouble() == 0 || text.toDouble() > levels ? levels : int(text.toDouble());
    txtCount->setText(QString::number(n));
    // The tag holds a code length, not a level. A tag of 5, for example, makes List keep codes of
    // up to five characters.
    SetControlTag(txtCount, QString::number(AccCodeLength(gAccStruct, n)));
    Reload();
}

// Repeats the listing for the option now checked. The level comes from the tag, so a number still
// being typed has no effect until the box loses focus.
void frmAccSetup::Reload() {
    if (OptAll->isChecked())
        ListAllAccounts();
    else
        ListAccountsByClass(intClassTab);
}

// A tab outside 0 to 4 has no entry in kClasses and leaves the grid as it was.
void frmAccSetup::ListAccountsByClass(int tab) {
    if (tab < 0 || tab > 4) return;
    List(QStringLiteral(" AND substr(AccType, 1, 2) = '") + QString::fromUtf8(kClasses[tab]) + QLatin1Char('\''));
}

void frmAccSetup::ListAllAccounts() { List(QString()); }

// The filter is pasted into the WHERE clause, so it must be empty or start with " AND".
void frmAccSetup::List(const QString& classFilter) {
    const QString longest = MoneyToNumText(ControlTag(txtCount));
    const QString levelFilter = longest != QStringLiteral("0")
                                    ? QStringLiteral(" AND length(AccID) <= ") + QString::number(longest.toInt())
                                    : QString();
    Recordset rs;
    try {
        // The column order matters: the code below reads 0 as code, 3 as direction and 5 as
        // amount. A zero opening balance comes back as null. A zero current balance falls back to
        // the opening one, so 500 and 0 show 500 in both columns.
        rs = gConn->OpenRecordset(
            QStringLiteral("SELECT DISTINCT AccID AS 科目代码, AccName AS 科目名称, AccLevel AS 级别, "
                           "CASE WHEN DC <> 0 THEN '借' ELSE '贷' END AS 借贷方向, "
                           "CASE WHEN MonthBeginBal <> 0 THEN MonthBeginBal END AS 期初余额, "
                           "CASE WHEN CurrentBal = 0 THEN CASE WHEN MonthBeginBal <> 0 THEN MonthBeginBal END "
                           "ELSE CurrentBal END AS 当前余额 FROM aMyAccList WHERE \"Year\" = ? AND Period = ?") +
                levelFilter + classFilter + QStringLiteral(" ORDER BY AccID"),
            {gCurYear, gCurPeriod});
    } catch (const DbError& e) {
        // Redraw is still on at this point, so leaving early keeps the previous rows and totals on
        // screen.
        ui::MsgBox(e.description, ui::vbInformation);
        return;
    }
    vsF1->SetRedraw(false);
    vsF1->SetDataSource(rs);
    double debit = 0, credit = 0;
    for (int r = vsF1->FixedRows(); r < vsF1->Rows(); ++r) {
        const int level = GetAccLevel(vsF1->TextMatrix(r, 0));
        // A row has to be marked as a subtotal to act as an outline node. Sorting by AccID puts a
        // parent before the longer codes that begin with it, which the nesting relies on.
        vsF1->SetIsSubtotal(r, true);
        vsF1->SetRowOutlineLevel(r, level);
        // Deeper rows are listed but not added. First-level rows of 借 100 and 贷 40 give totals of
        // 100 and 40.
        if (level == 1) {
            const double amount = MoneyToNumText(vsF1->TextMatrix(r, 5)).toDouble();
            if (vsF1->TextMatrix(r, 3) == QStringLiteral("借"))
                debit += amount;
            else
                credit += amount;
        }
    }
    lblAccBal->setText(rt::Format(RoundTo(debit, 2), QStringLiteral("￥#,##0.00")));
    lblCurBal->setText(rt::Format(RoundTo(credit, 2), QStringLiteral("￥#,##0.00")));
    SheetStyle();
    vsF1->SetRedraw(true);
}

void frmAccSetup::SheetStyle() {
    // The grid may have no data yet, and the settings below address columns up to 5.
    if (vsF1->Cols() < 6) vsF1->SetCols(6);
    for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
    vsF1->SetColWidth(0, 1300);
    vsF1->SetColWidth(1, 2000);
    vsF1->SetColWidth(2, 500);
    vsF1->SetColWidth(4, 1500);
    vsF1->SetColWidth(5, 1500);
    vsF1->SetRowHeight(-1, 270);
    vsF1->SetColFormat(4, QStringLiteral("#,##0.00"));
    vsF1->SetColFormat(5, QStringLiteral("#,##0.00"));
    // The level column is hidden, not removed, so the column numbers used in List stay valid.
    vsF1->SetColHidden(2, true);
    vsF1->SetOutlineBar(flexOutlineBarComplete);
    vsF1->SetOutlineCol(0);
    SetGridFormat(vsF1, QStringLiteral("<<>^>>"), false);
    // Both heights end above the totals at 5800: 1560 + 4120 = 5680 and 1560 + 3800 = 5360.
    geom::SetGeometry(vsF1, 0, 1560, geom::Width(this) - 60, OptAll->isChecked() ? 4120 : 3800);
}

// An empty code starts a new account; otherwise the stored one is loaded and its controls are
// locked for viewing. If the editor can't be obtained, this window stays open.
void frmAccSetup::OpenEditor(const QString& code) {
    auto* editor = qobject_cast<frmAccEdit*>(WindowRegistry::GetByName(QStringLiteral("frmAccEdit")));
    if (!editor) return;
    if (code.isEmpty()) {
        WindowRegistry::BringForward(editor);
        editor->strState_AccEdit = QStringLiteral("Insert");
        editor->Cleardata();
    } else {
        editor->ReadData(code);
        editor->fEdit = false;
        LockControls(editor, true);
        editor->StateMode(false);
        WindowRegistry::BringForward(editor);
    }
    // Kept last because the window is set to delete itself on close.
    CloseForm();
}

void frmAccSetup::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, so these words must match the list passed to InitForm.
    // Other captions go to the base class.
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("新增")) {
        OpenEditor(QString());
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aAccList"), ControlTag(this), 1, vsF1);
    } else if (word == QStringLiteral("查询")) {
        Reload();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmAccSetup::Form_KeyPress(int& keyAscii) {
    // Enter is swallowed and moves the focus on. Leaving txtCount this way applies the level
    // through its focus-out event.
    if (keyAscii == 13) {
        keyAscii = 0;
        FocusNextField(this);
    }
}

bool frmAccSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtCount) {
        if (event->type() == QEvent::FocusIn) {
            SetTextLimit(txtCount, 1);
        } else if (event->type() == QEvent::FocusOut) {
            CountLostFocus();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            // Control characters such as backspace lie below 32 and pass unfiltered. Returning
            // true drops a character the number filter rejects.
            if (typed.size() == 1 && typed[0].unicode() >= 32) {
                const int kept =
                    DbAccess::FilterNumberKey(typed[0].unicode(), txtCount->text(), 0, txtCount->cursorPosition(),
                                              txtCount->selectedText().size(), false);
                if (kept == 0) return true;
            }
        }
    }
    return WorkWindow::eventFilter(watched, event);
}

bool frmAccSetup::event(QEvent* event) {
    // Every activation reloads the list: the editor may have changed the chart.
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Show can arrive many times for one frame; the property keeps the reload from being connected
    // more than once.
    if (event->type() == QEvent::Show && frame && !frame->property("kvReloadOnActivate").toBool()) {
        frame->setProperty("kvReloadOnActivate", true);
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (gConn) Reload();
        });
    }
    // Without an MDI frame there is no aboutToActivate signal, so the window's own activation
    // event does the reload.
    if (event->type() == QEvent::WindowActivate && !frame && gConn) Reload();
    return WorkWindow::event(event);
}

void frmAccSetup::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kCaption, opCloseForm);
    WorkWindow::closeEvent(event);
}
