/*
 * Shows the book's parameters without letting the user change them. The constructor builds the
 * controls and then loads them once, from two sources: the first row of aGLInfo, read through
 * gConn, and four settings read with GetSysValue. Nothing is written back.
 */
#include "common/error_text.h"
#include "system/frm_m_book_parameter.h"

#include "common/book_settings.h"
#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/form_controls.h"
#include "common/login_state.h"
#include "platform/db/db_error.h"
#include "platform/db/recordset.h"
#include "system/window_bits.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

frmMBookParameter::frmMBookParameter(QWidget* parent) : WorkDialog(parent) {
    setObjectName(QStringLiteral("frmMBookParameter"));
    // Makes an empty framed label for a value; the text comes later, from BookParameterLoad.
    auto value = [this](const QString& name, int left, int top, int width) {
        QLabel* l = MakeSysLabel(this, name, QString(), left, top, width);
        l->setFrameShape(QFrame::StyledPanel);
        return l;
    };
    // The top of the current row. Rows are 450 apart: 800, 1250, 1700, then the frame at 2150. The
    // frame is 1250 high and y moves on by 1450, so the next row starts at 3600 with a gap of 200.
    int y = 800;
    MakeSysLabel(this, QStringLiteral("lblYearCap"), QStringLiteral("启用年度"), 400, y, 1300);
    lblYear = value(QStringLiteral("lblYear"), 1800, y, 1500);
    MakeSysLabel(this, QStringLiteral("lblMonthCap"), QStringLiteral("启用期间"), 3700, y, 1100);
    lblMonth = value(QStringLiteral("lblMonth"), 4900, y, 1500);
    y += 450;
    MakeSysLabel(this, QStringLiteral("lblCallingCap"), QStringLiteral("行业类别"), 400, y, 1300);
    lblCalling = value(QStringLiteral("lblCalling"), 1800, y, 4600);
    y += 450;
    MakeSysLabel(this, QStringLiteral("lblAccStructCap"), QStringLiteral("科目级别"), 400, y, 1300);
    lblAccStruct = value(QStringLiteral("lblAccStruct"), 1800, y, 1500);
    MakeSysLabel(this, QStringLiteral("lblVoucherTypeCap"), QStringLiteral("凭证类型"), 3700, y, 1100);
    lblVoucherType = value(QStringLiteral("lblVoucherType"), 4900, y, 2300);
    y += 450;
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraSwitches"));
    geom::SetGeometry(frame, 400, y, 6800, 1250);
    chkIsMustCheck = new QCheckBox(QStringLiteral("凭证过账前必须经过审核"), frame);
    chkIsMustCheck->setObjectName(QStringLiteral("chkIsMustCheck"));
    // The boxes are children of the frame, so their positions count from its corner; the last one
    // ends at 850 + 300 = 1150, inside the height of 1250.
    geom::SetGeometry(chkIsMustCheck, 200, 150, 6400, 300);
    chkIsSameMan = new QCheckBox(QStringLiteral("凭证制单和审核可以是同一个人"), frame);
    chkIsSameMan->setObjectName(QStringLiteral("chkIsSameMan"));
    geom::SetGeometry(chkIsSameMan, 200, 500, 6400, 300);
    chkIsCombine = new QCheckBox(QStringLiteral("购销存管理、工资管理与账务处理结合使用"), frame);
    chkIsCombine->setObjectName(QStringLiteral("chkIsCombine"));
    geom::SetGeometry(chkIsCombine, 200, 850, 6400, 300);
    // The boxes show the stored flags; neither a click nor a key (Space on a
    // box that had the keyboard) changes them.
    for (QCheckBox* box : {chkIsMustCheck, chkIsSameMan, chkIsCombine}) {
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    y += 1450;
    MakeSysLabel(this, QStringLiteral("lblDeptCap"), QStringLiteral("部门编码结构"), 400, y, 1300);
    lblDeptEncodeRule = value(QStringLiteral("lblDeptEncodeRule"), 1800, y, 1500);
    MakeSysLabel(this, QStringLiteral("lblCatCap"), QStringLiteral("货品分类编码结构"), 3500, y, 1600);
    lblItemCategoryRule = value(QStringLiteral("lblItemCategoryRule"), 5200, y, 2000);
    y += 450;
    MakeSysLabel(this, QStringLiteral("lblPriceCap"), QStringLiteral("单价精度"), 400, y, 1300);
    lblPricePrecison = value(QStringLiteral("lblPricePrecison"), 1800, y, 1500);
    MakeSysLabel(this, QStringLiteral("lblQtyCap"), QStringLiteral("数量精度"), 3500, y, 1600);
    lblQuantityPrecision = value(QStringLiteral("lblQuantityPrecision"), 5200, y, 2000);

    InitForm(QStringLiteral("Others"), QString(), QStringLiteral("帮助"), this, QStringLiteral("账套参数"));
    SetFormHelpContextID(this, 900102);
    // Must stay after the controls are made, because loading writes to them through the member
    // pointers, which are null until then.
    BookParameterLoad();
}

void frmMBookParameter::BookParameterLoad() {
    // Without an open book nothing is read, the four settings below included, and the window stays
    // blank.
    if (!gConn) return;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("Select * from aGLInfo; "));
        // Only the first row is used. An empty table is no error: the labels stay blank and the
        // boxes unchecked.
        if (!rs.IsEOF()) {
            // Both helpers hold rs by reference and read its current row, so they are of use only
            // inside this block.
            auto text = [&rs](const char* n) { return FieldValue(rs.Fields(QString::fromLatin1(n))).toString(); };
            auto flag = [&rs](const char* n) { return FieldValue(rs.Fields(QString::fromLatin1(n))).toBool(); };
            lblCalling->setText(text("Calling"));
            lblYear->setText(text("StartYear"));
            lblMonth->setText(text("StartMonth"));
            lblAccStruct->setText(text("AccStruct"));
            chkIsMustCheck->setChecked(flag("IsMustCheck"));
            chkIsSameMan->setChecked(flag("IsSameMan"));
            chkIsCombine->setChecked(flag("IsCombine"));
            lblVoucherType->setText(text("VoucherWord"));
        }
    } catch (const DbError& e) {
        // Fields set before the error keep their values: if IsMustCheck fails, the calling, year,
        // month and account structure already show, and the later fields stay as they were. The
        // settings below are still read.
        SysInfo(ErrorNumberText(e));
    }
    lblDeptEncodeRule->setText(GetSysValue(QStringLiteral("DeptEncodeRule")));
    lblItemCategoryRule->setText(GetSysValue(QStringLiteral("ItemCategoryRule")));
    // The key must be spelled as it is stored; changing the spelling here alone would look up
    // another setting.
    lblPricePrecison->setText(GetSysValue(QStringLiteral("PricePrecison")));
    lblQuantityPrecision->setText(GetSysValue(QStringLiteral("QuantityPrecision")));
}

void frmMBookParameter::kvbGroup_Click(int index) {
    // The caption decides, not the index, so buttons can be reordered freely, but a changed
    // caption must be changed here too. Other captions do nothing.
    const QString word = ButtonCaption(index);
    if (word == u"退出")
        CloseForm();
    else if (word == u"帮助")
        SendHelpKey(this); // the word opens help 900102, as F1 does
}
