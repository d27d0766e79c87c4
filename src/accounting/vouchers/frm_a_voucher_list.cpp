/*
 * Turns the filter controls into a QueryListFilter, runs the SQL built from it and binds the
 * result to the grid. The first show fills in the current period, picks all states and loads the
 * list; after that a changed filter takes effect when 查询 runs LoadList again. The column order
 * ties the methods together: FormatGrid lays out seven columns, and OpenRow reads the voucher key
 * from column 0 and the period from column 3 of that same layout.
 */
#include "accounting/vouchers/frm_a_voucher_list.h"
#include "common/kit/ask_again.h"
#include "common/error_text.h"
#include "accounting/vouchers/window_size.h"

#include "accounting/vouchers/frm_a_voucher.h"
#include "accounting/vouchers/voucher_records.h"
#include "accounting/vouchers/voucher_form_parts.h"
#include "common/kit/control_dates.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "common/work_log.h"
#include "controls/kvtext/kvtext.h"
#include "pickers/date_picker.h"
#include "pickers/pop_picker.h"
#include "platform/db/db_access.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "printing/print_entry.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace {

// The seven state buttons made here share the window as parent, and Qt makes radio buttons of one
// parent exclude each other, so no button group is needed. A button put under another parent would
// drop out of that rule.
QRadioButton* Option(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    geom::SetGeometry(o, left, top, 1500, 300);
    return o;
}

} // namespace

frmAVoucherList::frmAVoucherList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmAVoucherList"));
    geom::Resize(this, 9600, 6900);
    VoucherLabel(this, QStringLiteral("列表选择"), 200, 750, 1000);
    VoucherLabel(this, QStringLiteral("会计期间"), 1300, 750, 900);
    kvtMonth = VoucherBox(this, "kvtMonth", 2200, 730, 600);
    lblYear = VoucherLabel(this, QString(), 6800, 750, 2000, "lblYear");
    VoucherLabel(this, QStringLiteral("时间范围　从"), 200, 1150, 1300);
    kvtDateUp = VoucherBox(this, "kvtDateUp", 1500, 1130, 1900);
    VoucherLabel(this, QStringLiteral("到"), 3500, 1150, 300);
    kvtDateDown = VoucherBox(this, "kvtDateDown", 3800, 1130, 1900);
    optIsAll = Option(this, "optIsAll", QStringLiteral("全部"), 200, 1700);
    OptRed = Option(this, "OptRed", QStringLiteral("红字"), 1300, 1550);
    optISCheck = Option(this, "optISCheck", QStringLiteral("已审核"), 2800, 1550);
    optISPost = Option(this, "optISPost", QStringLiteral("已登账"), 4300, 1550);
    optIsLogout = Option(this, "optIsLogout", QStringLiteral("红字冲销"), 1300, 1850);
    optNoCheck = Option(this, "optNoCheck", QStringLiteral("未审核"), 2800, 1850);
    optNoPost = Option(this, "optNoPost", QStringLiteral("已审核未登账"), 4300, 1850);
    ChkFalseVoucher = new QCheckBox(QStringLiteral("只显示不完整凭证"), this);
    ChkFalseVoucher->setObjectName(QStringLiteral("ChkFalseVoucher"));
    geom::SetGeometry(ChkFalseVoucher, 6200, 1700, 2200, 300);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 200, 2300, 9100, 3900);
    VoucherLabel(this, QStringLiteral("凭证张数"), 200, 6350, 900);
    lblNumbers = VoucherLabel(this, QString(), 1100, 6350, 800, "lblNumbers");
    LblCaption = VoucherLabel(this, QString(), 4000, 6350, 2000, "LblCaption");
    // Besides being a caption, this label is the busy mark of 连打: hidden means that no run is
    // going on, so it must start hidden.
    LblCaption->hide();
    setTabOrder(kvtMonth, kvtDateUp);
    setTabOrder(kvtDateUp, kvtDateDown);

    HookVoucherMonthBox(this, kvtMonth);
    for (kvText* box : {kvtDateUp, kvtDateDown}) {
        connect(box, &kvText::GotFocus, this, [box] { box->SetMaxLength(11); });
        connect(box, &kvText::KeyPress, this, [](int& k) {
            // Enter bypasses the date filter and keeps its code; other keys are replaced by what
            // FilterDateKey returns.
            if (k != 13) k = FilterDateKey(k);
        });
        connect(box, &kvText::BtnClick, this, [this, box] {
            box->setFocus();
            ShowDatePicker(this, ControlTag(this));
        });
    }
    connect(kvtDateUp, &kvText::LostFocus, this, [this] {
        // A box left blank stays blank: only typed text is rewritten, here and for the end date
        // below, though the two ends use different converters.
        if (!IsBlank(kvtDateUp->Text())) PutDateText(kvtDateUp, NormalizeDateText);
    });
    connect(kvtDateDown, &kvText::LostFocus, this, [this] {
        if (!IsBlank(kvtDateDown->Text())) PutDateText(kvtDateDown, DateTextOrToday);
    });
    connect(vsF1, &FlexGrid::DblClick, this, [this] { OpenRow(vsF1->Row()); });
}

void frmAVoucherList::showEvent(QShowEvent* event) {
    // Show events come again whenever the window is hidden and shown, so the flag keeps the
    // filters and the list from being set back each time.
    if (!loaded_) Form_Load();
    WorkWindow::showEvent(event);
}

// loaded_ is set first, so a show event arriving during the steps below cannot start them again.
// The period and the state button must be set before LoadList, which reads its filter straight
// from the controls.
void frmAVoucherList::Form_Load() {
    loaded_ = true;
    InitForm(QStringLiteral("Account"), gMenuKey, QStringLiteral("打印连打查询帮助"), this, QStringLiteral("凭证查询"));
    SetFormSize(this, 9600, 6900);
    lblYear->setText(QStringLiteral("会计年度 ") + QString::number(gCurYear));
    kvtMonth->SetText(QString::number(gCurPeriod));
    SetGridFormat(vsF1, QStringLiteral("||||||"));
    vsF1->SetRows(13);
    SetGridFormat(vsF1, QStringLiteral("||||||"));
    FormatGrid(true);
    optIsAll->setChecked(true);
    LoadList();
    WriteOpeningLog(this, QStringLiteral("凭证查询"));
}

void frmAVoucherList::closeEvent(QCloseEvent* event) {
    // A window that was built but never shown wrote no opening entry, so it writes no closing one
    // either.
    if (loaded_) WriteWorkLog(windowTitle(), opCloseForm);
    WorkWindow::closeEvent(event);
}

void frmAVoucherList::Form_KeyPress(int& keyAscii) {
    if (keyAscii == 13) {
        // The key comes by reference; setting it to 0 marks it as used up once Enter has become a
        // move to the next field.
        keyAscii = 0;
        FocusNextField(this);
    }
}

// Builds the filter from the controls as they stand, without checking the texts itself. The state
// buttons are tested one by one; with 全部 chosen no branch applies and the filter keeps its initial
// state. The incomplete-only box is independent and narrows whichever state is chosen.
void frmAVoucherList::LoadList() {
    QueryListFilter f;
    f.year = gCurYear;
    f.month = kvtMonth->Text();
    f.dateUp = kvtDateUp->Text();
    f.dateDown = kvtDateDown->Text();
    if (OptRed->isChecked())
        f.state = QueryListFilter::Red;
    else if (optIsLogout->isChecked())
        f.state = QueryListFilter::LoggedOut;
    else if (optISPost->isChecked())
        f.state = QueryListFilter::Posted;
    else if (optNoPost->isChecked())
        f.state = QueryListFilter::CheckedNotPosted;
    else if (optISCheck->isChecked())
        f.state = QueryListFilter::Checked;
    else if (optNoCheck->isChecked())
        f.state = QueryListFilter::NotChecked;
    f.onlyFalse = ChkFalseVoucher->isChecked();
    // Starts as true so that a failed query ends in FormatGrid(true), which takes the rows of the
    // previous search off the screen.
    bool empty = true;
    try {
        Recordset rs = gConn->OpenRecordset(QueryListSql(f));
        empty = rs.RecordCount() == 0;
        vsF1->SetDataSource(rs);
    } catch (const DbError& e) {
        ui::MsgBox(ErrorNumberText(e), ui::vbInformation);
        vsF1->SetRows(1);
    }
    // Row 0 is the heading, so 13 grid rows mean 12 vouchers; the lower bound shows 0 rather than
    // -1 for a grid without rows.
    lblNumbers->setText(QString::number(std::max(0, vsF1->Rows() - 1)));
    FormatGrid(empty);
}

// Called after each load as well as at the start, since the headings, widths and formats belong to
// the grid and not to the recordset. With empty set it first cuts the grid to its heading row.
void frmAVoucherList::FormatGrid(bool empty) {
    if (empty) {
        vsF1->SetRows(1);
        vsF1->Clear();
    }
    vsF1->SetCols(7);
    const QStringList h = QStringLiteral("凭证字号|借贷发生额|制单人|期间|记账日期|数据来源|不完整").split(u'|');
    for (int c = 0; c < 7; ++c) vsF1->SetTextMatrix(0, c, h.at(c));
    // Column -1 stands for all columns; the widths from the array then replace this default one by
    // one, so this call must come first.
    vsF1->SetColWidth(-1, 1000);
    const int widths[] = {800, 1000, 800, 600, 1500, 2000, 600};
    for (int c = 0; c < 7; ++c) vsF1->SetColWidth(c, widths[c]);
    vsF1->SetColHidden(1, true);
    vsF1->SetColDataType(6, flexDTBoolean);
    vsF1->SetEditable(false);
    SetGridFormat(vsF1, QStringLiteral("|>|||<|"));
    vsF1->SetColFormat(4, QStringLiteral("yyyy年mm月dd日"));
}

void frmAVoucherList::OpenRow(int row) {
    // Leaves out the heading row, a grid without vouchers and a row without a key, as none of them
    // names a voucher to open.
    if (row < 1 || vsF1->Rows() <= 1 || vsF1->TextMatrix(row, 0).isEmpty()) return;
    QString word, number;
    SplitVoucherKey(vsF1->TextMatrix(row, 0), &word, &number);
    const int period = int(MoneyToNumText(vsF1->TextMatrix(row, 3)).toDouble());
    frmAVoucher* v = DefaultVoucherWindow();
    if (!v) return;
    // Set before pubShowMe, so the entry window already holds this value while it brings up the
    // voucher.
    v->lngAddCheckPost = 1;
    v->pubShowMe(word, number, period);
    WindowRegistry::BringForward(v);
}

void frmAVoucherList::kvbGroup_Click(int index) {
    // Buttons are told apart by caption, not by position, so a changed caption in the InitForm
    // string must be changed here too. Captions not matched below go on to the base class.
    const QString word = ButtonCaption(index);
    if (word == u"查询") {
        LoadList();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("aVoucherQuery"), ControlTag(this), 1, vsF1);
    } else if (word == u"连打") {
        // A second click that gets through while PrintVoucherList is still at work finds the label
        // shown and returns. isHidden asks for the label's own state, whether or not the window
        // itself is on screen.
        if (!LblCaption->isHidden()) return; // one run at a time
        LblCaption->show();
        PrintVoucherList(vsF1);
        LblCaption->hide();
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}
