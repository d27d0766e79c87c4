/*
 * Lists the movements of the cash and bank accounts as a journal that cannot be edited, limited to
 * a date range and to one account if wanted. The option buttons and boxes hold the filter;
 * JournalLoad collects them and fills the grid row by row while JournalBuild hands the rows over.
 * The constructor sets the default filter and loads once, after which a changed filter takes
 * effect with the query button. A double-click on a row that has a slip number opens that slip in
 * its own window and closes this one.
 */
#include "accounting/cashbank/bank_access_list.h"
#include "common/kit/ask_again.h"

#include "accounting/cashbank/cashbank_parts.h"
#include "common/book_settings.h"
#include "common/kit/control_dates.h"
#include "common/kit/form_parts.h"
#include "accounting/cashbank/cashbank_records.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/db/db_error.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"
#include "printing/print_entry.h"

#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QButtonGroup>
#include <QRadioButton>

void OpenBankAccessSlip(const QString& orderID); // bank_access.cpp

namespace {

const QString kCaption = QStringLiteral("现金银行明细");

// 5 March 2024 becomes 2024年03月05日, which is 11 characters and just fits the length limit set on
// the date boxes.
QString CnDate(const QDate& d) { return d.toString(QStringLiteral("yyyy年MM月dd日")); }

} // namespace

frmABankAccessList::frmABankAccessList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmABankAccessList"));
    optAllDate = new QRadioButton(QStringLiteral("全部时间"), this);
    optAllDate->setObjectName(QStringLiteral("optAllDate"));
    geom::SetGeometry(optAllDate, 200, 760, 1200, 285);
    optDateRange = new QRadioButton(QStringLiteral("时间范围"), this);
    optDateRange->setObjectName(QStringLiteral("optDateRange"));
    geom::SetGeometry(optDateRange, 1450, 760, 1200, 285);
    FormParts::Caption(this, QStringLiteral("lblFr"), QStringLiteral("从"), 2750, 760);
    kvtDateFr = FormParts::LookupBox(this, QStringLiteral("kvtDateFr"), 0, 3050, 760, 1900);
    FormParts::Caption(this, QStringLiteral("lblTo"), QStringLiteral("到"), 5050, 760);
    kvtDateTo = FormParts::LookupBox(this, QStringLiteral("kvtDateTo"), 0, 5350, 760, 1900);
    FormParts::Caption(this, QStringLiteral("lblShow"), QStringLiteral("显示"), 200, 1130);
    OptAll = new QRadioButton(QStringLiteral("全部账户"), this);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 700, 1130, 1200, 285);
    OptOnly = new QRadioButton(QStringLiteral("单一账户"), this);
    OptOnly->setObjectName(QStringLiteral("OptOnly"));
    geom::SetGeometry(OptOnly, 1950, 1130, 1200, 285);
    FormParts::Caption(this, QStringLiteral("lblCBName"), QStringLiteral("账户名"), 3300, 1130);
    kvtCBName = FormParts::LookupBox(this, QStringLiteral("kvtCBName"), 0, 4000, 1130, 1800);
    // The two option pairs are groups of their own.
    auto* dateGroup = new QButtonGroup(this);
    // Radio buttons with the same parent exclude each other by default in Qt. Without separate
    // groups, choosing an account option would switch off the chosen date option.
    dateGroup->addButton(optAllDate);
    dateGroup->addButton(optDateRange);
    auto* accGroup = new QButtonGroup(this);
    accGroup->addButton(OptAll);
    accGroup->addButton(OptOnly);
    vsFG = new FlexGrid(this);
    vsFG->setObjectName(QStringLiteral("vsFG"));
    geom::SetGeometry(vsFG, 100, 1550, 10600, 5300);

    // clicked comes from the user and not from setChecked, so the constructor calls
    // DateRangeChosen and AccountChosen itself after setting the defaults.
    connect(optAllDate, &QRadioButton::clicked, this, [this] { DateRangeChosen(false); });
    connect(optDateRange, &QRadioButton::clicked, this, [this] { DateRangeChosen(true); });
    connect(OptAll, &QRadioButton::clicked, this, [this] { AccountChosen(false); });
    connect(OptOnly, &QRadioButton::clicked, this, [this] { AccountChosen(true); });
    for (kvText* d : {kvtDateFr, kvtDateTo}) {
        connect(d, &kvText::GotFocus, this, [d] { d->SetMaxLength(11); });
        connect(d, &kvText::KeyPress, this, [](int& k) { k = FilterDateKey(k); });
        connect(d, &kvText::BtnClick, this, [this, d] {
            // The picker call is the same for both boxes and does not name the one that asked, so
            // that box takes the focus first.
            d->setFocus();
            ShowDatePicker(this, ControlTag(this));
        });
    }
    connect(kvtDateFr, &kvText::LostFocus, this, [this] {
        if (kvtDateFr->isEnabled()) PutDateText(kvtDateFr, NormalizeDateText);
    });
    // Switching to all dates empties and disables the box. Leaving it in that state must not put a
    // date back, so a disabled box is passed over.
    connect(kvtDateTo, &kvText::LostFocus, this, [this] {
        if (kvtDateTo->isEnabled()) PutDateText(kvtDateTo, DateTextOrToday);
    });
    connect(kvtCBName, &kvText::GotFocus, this, [this] { kvtCBName->SetMaxLength(10); });
    connect(kvtCBName, &kvText::BtnClick, this, &frmABankAccessList::PickAccount);
    connect(kvtCBName, &kvText::LostFocus, this, &frmABankAccessList::AccountValidate);
    connect(vsFG, &FlexGrid::DblClick, this, &frmABankAccessList::OpenSlip);

    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("打印查询帮助"), this, kCaption);
    geom::Resize(this, 10910, 7470);
    LayoutFrame();
    // The filter has to be complete before JournalLoad at the end, which reads the options and
    // boxes as they stand.
    OptAll->setChecked(true);
    AccountChosen(false);
    optDateRange->setChecked(true);
    DateRangeChosen(true);
    JournalLoad();
    WriteOpeningLog(this, kCaption);
}

frmABankAccessList::~frmABankAccessList() = default;

// Enter goes on from filter to filter and into the list, as in the other
// lists, rather than staying where it is.
void frmABankAccessList::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    FocusNextField(this);
}

void frmABankAccessList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == QStringLiteral("查询")) {
        JournalLoad();
    } else if (word == QStringLiteral("打印")) {
        PrintGrid(QStringLiteral("aBankAccessList"), ControlTag(this), 1, vsFG);
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

// The old rows go first, so a journal that fails to load leaves headings without rows rather than
// the result of an earlier filter.
void frmABankAccessList::JournalLoad() {
    vsFG->SetRows(1);
    vsFG->SetCols(1);
    JournalGridFormat();
    JournalFilter f;
    f.dateRange = optDateRange->isChecked();
    f.dateFrom = kvtDateFr->Text();
    f.dateTo = kvtDateTo->Text();
    f.oneAccount = OptOnly->isChecked();
    f.cbName = kvtCBName->Text();
    // Each row goes into the grid as it is built, its cells straight from
    // where the build keeps them; the grid is sized once, for all the rows.
    QVector<FlexRowOutline> outline;
    // Row 0 is the heading; each row handed over goes into the next one down.
    int row = 1;
    try {
        JournalBuild(
            *gConn, f,
            [&](int rows) {
                // Painting stays off while the rows come in and is turned on again once the
                // outline is set.
                vsFG->SetRedraw(false);
                vsFG->SetRows(1);
                vsFG->SetRows(1 + rows);
                // A row takes some 60 characters: the text store grows once.
                vsFG->ReserveText(qsizetype(rows) * 64);
                outline.reserve(rows);
            },
            [&](const JournalRowView& r) {
                // The 11 cells match the 11 headings, columns 0 to 10, with the hidden year and
                // period last.
                vsFG->SetRowTextsView(row++, 0, r.cells, 11);
                // Only an account's opening row heads a group that folds; the
                // total rows close it and carry no outline button.
                outline.append({r.level, r.kind == JournalRow::Opening, r.bold});
            });
    } catch (const DbError& e) {
        // A journal that cannot be read is said so, and the grid stays empty
        // (every statement has run before the grid is touched).
        FormParts::Info(cbparts::ErrorText(e));
        return;
    }
    if (outline.isEmpty()) return;
    // The outline grew by one entry for each row written, so entry 0 belongs to row 1, entry 1 to
    // row 2 and so on.
    vsFG->SetRowOutlines(1, outline);
    JournalGridFormat();
    vsFG->SetRedraw(true);
}

// Called on the emptied grid and again once the rows are in. It turns painting off and on by
// itself.
void frmABankAccessList::JournalGridFormat() {
    vsFG->SetRedraw(false);
    vsFG->SetFixedCols(0);
    vsFG->SetFormatString(QStringLiteral("发生日期|收付款单号|账户名称|制单人|收付款方式|票 据 号") +
                          QStringLiteral("|转入金额|转出金额|当前余额|9年度|10期间"));
    vsFG->SetColWidth(-1, 1000);
    for (int c : {6, 7, 8}) vsFG->SetColFormat(c, QStringLiteral("#,##0.00"));
    // Year and period stay in the grid as data but are not shown.
    vsFG->SetColHidden(9, true);
    vsFG->SetColHidden(10, true);
    // One mark per column, the two hidden ones included: six to the left and five to the right.
    SetGridFormat(vsFG, QStringLiteral("<<<<<<>>>>>"), false);
    // Every shown column, 当前余额 last, fits beside the vertical scroll bar.
    const int widths[] = {2150, 1400, 850, 800, 950, 850, 1100, 1100, 1100};
    // The nine widths add up to 10300 of the grid's 10600, which leaves 300 for the scroll bar. A
    // wider column has to take its space from another.
    for (int c = 0; c < 9; ++c) vsFG->SetColWidth(c, widths[c]);
    vsFG->SetEditable(false);
    vsFG->SetRedraw(true);
}

// Choosing the range sets both dates anew, from the first of the month to the proposed day: with
// 18 March 2024 proposed, from 2024年03月01日 to 2024年03月18日. Choosing all dates empties both boxes,
// so no old limit stays in view.
void frmABankAccessList::DateRangeChosen(bool range) {
    kvtDateFr->SetEnabled(range);
    kvtDateTo->SetEnabled(range);
    if (!range) {
        kvtDateFr->SetText(QString());
        kvtDateTo->SetText(QString());
        return;
    }
    const QDate day = ProposedDate();
    kvtDateFr->SetText(CnDate(QDate(day.year(), day.month(), 1)));
    kvtDateTo->SetText(CnDate(day));
}

// The name is cleared both ways: an account chosen earlier does not linger in the disabled box,
// and choosing a single account starts from an empty one.
void frmABankAccessList::AccountChosen(bool one) {
    kvtCBName->SetText(QString());
    kvtCBName->SetEnabled(one);
}

void frmABankAccessList::PickAccount() {
    gPopSQL =
        QStringLiteral("Select CBName as 名称,iif(IsCash,'现金类','银行类') as 类别  From aCashBank Where  cYear=") +
        QString::number(gCurYear) + QStringLiteral(" and cPeriod=") + QString::number(gCurPeriod) +
        QStringLiteral("  Order By CBName");
    ShowPopPicker(this);
    // Slot 0 tells whether something was picked and slot 1 is the name; without a pick the box
    // keeps its text.
    if (gPopResult.value(0).toBool()) kvtCBName->SetText(gPopResult.value(1).toString());
}

// The name must belong to an account of the current year and period. A match is replaced by the
// stored spelling, a box of mere spaces is emptied, and an unknown name goes to RefuseCode.
void frmABankAccessList::AccountValidate() {
    if (IsBlank(kvtCBName->Text())) {
        kvtCBName->SetText(QString());
        return;
    }
    const QVariant stored =
        gConn->Scalar(QStringLiteral("select CBName from aCashBank where CBName=? and cYear=? and cPeriod=?"),
                      {TrimSpaces(kvtCBName->Text()), gCurYear, gCurPeriod});
    if (stored.isValid())
        kvtCBName->SetText(stored.toString());
    else
        RefuseCode(kvtCBName);
}

void frmABankAccessList::OpenSlip() {
    const int row = vsFG->Row();
    // The heading rows are not journal rows, so a double-click there does nothing.
    if (row < vsFG->FixedRows()) return;
    const QString id = vsFG->TextMatrix(row, 1);
    // A row that carries no slip number has no slip to open.
    if (IsBlank(id)) return;
    OpenBankAccessSlip(id);
    // The number was copied out of the grid before, and this window closes only after the slip's
    // window has been asked for.
    CloseForm();
}

// There is no entry to lose here, so closing asks nothing and just writes the log.
void frmABankAccessList::closeEvent(QCloseEvent* event) {
    WriteWorkLog(kCaption, 18);
    WorkWindow::closeEvent(event);
}
