/*
 * Lists the customers in a grid and leads from a row to its card. The constructor builds the
 * controls and loads the list once; after that only the 查询 button loads it again, since choosing
 * another option starts nothing by itself. ListQuery fixes the column order, and the other methods
 * count on it by number: 0 is the code handed to the card, 4 the receivable that is summed, 6 the
 * hidden YearSales. Opening a card closes the list.
 */
#include "masters/customer_list.h"

#include "common/error_text.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/kit/grid_format.h"
#include "common/kit/window_registry.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "masters/customer_card.h"
#include "masters/partner_forms.h"
#include "platform/db/connection.h"
#include "platform/db/recordset_data.h"
#include "platform/grid/flexgrid.h"
#include "printing/print_entry.h"
#include "shell/dispatch.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>

using namespace partner;

namespace {} // namespace

frmSCustomerList::frmSCustomerList(QWidget* parent) : WorkWindow(parent) {
    setObjectName(QStringLiteral("frmSCustomerList"));
    Label(this, QStringLiteral("显示内容"), 150, 760, 900);
    OptAll = new QRadioButton(QStringLiteral("全部客户"), this);
    OptAll->setObjectName(QStringLiteral("OptAll"));
    geom::SetGeometry(OptAll, 1100, 740, 1300, 300);
    OptActive = new QRadioButton(QStringLiteral("活动客户"), this);
    OptActive->setObjectName(QStringLiteral("OptActive"));
    geom::SetGeometry(OptActive, 2500, 740, 1300, 300);
    OptUncheck = new QRadioButton(QStringLiteral("仍有应收账款的客户"), this);
    OptUncheck->setObjectName(QStringLiteral("OptUncheck"));
    geom::SetGeometry(OptUncheck, 3900, 740, 2600, 300);
    // The first load below reads this choice. The three buttons share one parent, so Qt clears the
    // others when one is checked.
    OptAll->setChecked(true);
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));
    geom::SetGeometry(vsF1, 100, 1150, 8000, 4050);
    lblCustCount = new QLabel(this);
    lblCustCount->setObjectName(QStringLiteral("lblCustCount"));
    geom::SetGeometry(lblCustCount, 150, 5300, 3000, 270);
    Label(this, QStringLiteral("总应收款为"), 3600, 5300, 1100);
    lblReceivable = new QLabel(this);
    lblReceivable->setObjectName(QStringLiteral("lblReceivable"));
    geom::SetGeometry(lblReceivable, 4700, 5300, 2600, 270);
    connect(vsF1, &FlexGrid::DblClick, this, [this] { OpenCustomer(); });

    InitForm(QStringLiteral("Sale"), gMenuKey, QStringLiteral("打印查询帮助"), this, QStringLiteral("客户浏览"));
    // Wide enough for a full company name beside a telephone with its area code.
    geom::Resize(this, 8300, geom::Height(this));
    LayoutFrame();
    vsF1->setToolTip(QStringLiteral("双击进入编辑状态"));
    // Last, because it reads the options and fills the grid and both labels, which must exist by
    // then.
    LoadCustomerList();
}

// The filter is put into the statement as it stands, so it has to be a whole condition without the
// word where; a blank one lists everybody. The left join keeps a customer whose SalesRep matches
// no employee, with an empty name.
QString frmSCustomerList::ListQuery(const QString& filter) {
    QString sql =
        QStringLiteral("SELECT c.CustID As 代码,c.CustName As 客户名称,c.Phone1 As 客户电话, c.contact as 联系人,"
                       "c.currentBal As 应收款项,gEmployee.EmpName as 销售代表,c.YearSales FROM sCustomers as C  "
                       "Left JOIN gEmployee ON C.SalesRep = gEmployee.EmpId ");
    if (!filter.trimmed().isEmpty()) sql += QStringLiteral(" where ") + filter;
    return sql + QStringLiteral(" order by custID");
}

// Enter moves on as Tab does, from the options to the list and round again:
// the window takes no typing of its own.
void frmSCustomerList::Form_KeyPress(int& keyAscii) {
    if (keyAscii != 13) return;
    keyAscii = 0;
    FocusNextField(this);
}

// Buttons are told apart by caption, not by index, so the words here must match those on the
// buttons; other captions go to the base class.
void frmSCustomerList::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"查询") {
        LoadCustomerList();
    } else if (word == u"打印") {
        PrintGrid(QStringLiteral("Scust"), ControlTag(this), 1, vsF1, 0, 0, QString(), 0, QString(), QString(), false,
                  false, 0, false, QString(), QString());
    } else {
        WorkWindow::kvbGroup_Click(index);
    }
}

void frmSCustomerList::LoadCustomerList() {
    QString filter, words;
    if (OptActive->isChecked()) {
        filter = QStringLiteral(" active=1 ");
        words = QStringLiteral("仍在活动的客户 ");
    } else if (OptUncheck->isChecked()) {
        filter = QStringLiteral(" currentBal<>0 ");
        words = QStringLiteral("欠款未清的客户 ");
    } else {
        words = QStringLiteral("全部客户 ");
    }
    int count = 0;
    double total = 0;
    try {
        Recordset rs = gConn->OpenRecordset(ListQuery(filter));
        count = rs.RecordCount();
        // The receivable column is a money column: its value, or 0 for Null,
        // read in place (no value object per row).
        const kvdb::RecordsetData& rows = *rs.Data();
        for (int r = 0; r < rows.rows; ++r) {
            switch (rows.tag(r, 4)) {
                case kvdb::RecordsetData::Real: total += rows.realAt(r, 4); break;
                case kvdb::RecordsetData::Int: total += double(rows.intAt(r, 4)); break;
                case kvdb::RecordsetData::Null: break;
                default: total += rows.value(r, 4).toDouble(); break;
            }
        }
        // Painting stays off until the columns are formatted. The call that turns it on again
        // stands outside the try block, so it is reached after a failed read too.
        vsF1->SetRedraw(false);
        vsF1->SetDataSource(rs);
    } catch (const DbError& e) {
        Info(ErrorNumberText(e));
    }
    vsF1->SetRowHeight(-1, 270);
    // Six widths for columns 0 to 5, 7250 together in a grid set up 8000 wide; column 6 gets none,
    // as it is hidden below.
    const int widths[] = {600, 2300, 1600, 700, 1150, 900};
    for (int c = 0; c < 6; ++c) vsF1->SetColWidth(c, widths[c]);
    for (int c = 0; c < vsF1->Cols(); ++c) vsF1->SetFixedAlignment(c, flexAlignCenterCenter);
    vsF1->SetColHidden(6, true);
    vsF1->SetEditable(false);
    vsF1->SetColFormat(4, QStringLiteral("#,##0.00"));
    SetGridFormat(vsF1, QStringLiteral("<<<^>^"));
    vsF1->SetRedraw(true);
    lblCustCount->setText(words + QString::number(count) + QStringLiteral(" 位"));
    // Adding doubles leaves small remainders: 0.1 and 0.2 give 0.30000000000000004, which rounding
    // brings back to 0.30.
    lblReceivable->setText(MoneyText(RoundTo(total, 2)));
}

void frmSCustomerList::OpenCustomer() {
    const int row = vsF1->Row();
    // Row 0 is the heading, so a double click there opens nothing.
    if (row < 1) return;
    // An empty row below the customers brings the card up as it stands: a
    // card not yet open comes blank, for a new customer (the only way to one
    // before the book is started, when the menus offer the lists alone).
    const QString code = vsF1->TextMatrix(row, 0);
    auto* card = qobject_cast<frmSCustomer*>(ShowWorkWindow(QStringLiteral("frmSCustomer")));
    if (!card) return;
    card->DataRead(code);
    WindowRegistry::BringForward(card);
    // Reached only when a card came up; on the early returns above the list stays open.
    CloseForm();
}
