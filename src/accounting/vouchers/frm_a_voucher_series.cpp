/*
 * Loads one voucher into a window kept out of sight, whose boxes, labels and grid then hold the
 * data for whoever asks Instance() for it. pubShowMeSerise creates the window if there is none,
 * puts word, number and period into it and calls Read_Data, which takes these as its search key.
 * Read_Data fills the head from one aVoucher row, the grid from all lines found, and the totals
 * from the grid. If the voucher does not exist, NewVoucher turns the window into a blank one with
 * the next number.
 */
#include "accounting/vouchers/frm_a_voucher_series.h"

#include "accounting/voucher_numbers.h"
#include "accounting/vouchers/past_vouchers.h"
#include "common/field_value.h"
#include "common/kit/grid_format.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {
// A QPointer becomes null by itself when the window is destroyed, so the next pubShowMeSerise
// builds a new one instead of using a dead pointer. The window is created without a parent, so no
// other widget deletes it.
QPointer<frmAVoucherSeries>& Loaded() {
    static QPointer<frmAVoucherSeries> w;
    return w;
}
} // namespace

// The controls must all exist before the load steps at the end, because NewVoucher writes to
// nearly every one of them. lngCurPeriod must be set before it as well, since the next number and
// the default date are looked up for that period.
frmAVoucherSeries::frmAVoucherSeries(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmAVoucherSeries"));
    setWindowTitle(QStringLiteral("Form1"));
    const auto box = [this](const char* name) {
        auto* k = new kvText(this);
        k->setObjectName(QString::fromLatin1(name));
        return k;
    };
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    kvtVoucherTypeID = box("kvtVoucherTypeID");
    kvtVoucherNo = box("kvtVoucherNo");
    kvTPeriod = box("kvTPeriod");
    kvtDate = box("kvtDate");
    txtNumber = new TextLine(this);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    auto* fraRed = new QGroupBox(this);
    fraRed->setObjectName(QStringLiteral("fraRed"));
    ChkRed = new QCheckBox(QStringLiteral("红字冲账"), fraRed);
    ChkRed->setObjectName(QStringLiteral("ChkRed"));
    auto* fraPost = new QGroupBox(this);
    fraPost->setObjectName(QStringLiteral("fraPost"));
    ChkPost = new QCheckBox(QStringLiteral("已过账否"), fraPost);
    ChkPost->setObjectName(QStringLiteral("ChkPost"));
    lblRedWord = label("lblRedWord");
    kvtRedNo = box("kvtRedNo");
    kvtRedNo->hide();
    LblTotalDebit = label("LblTotalDebit");
    LblTotalCredit = label("LblTotalCredit");
    lblMaker = label("lblMaker");
    lblChecker = label("lblChecker");
    lblPostMan = label("lblPostMan");
    vsF1 = new FlexGrid(this);
    vsF1->setObjectName(QStringLiteral("vsF1"));

    // The load steps.
    lngCurPeriod = gCurPeriod;
    kvTPeriod->SetText(QString::number(lngCurPeriod));
    NewVoucher();
    blnEditPermit = true;
    lblMaker->setText(gUserName);
    InitVoucherGrid(true);
}

// Null until the first successful pubShowMeSerise and again after the window is destroyed, so
// callers have to check it.
frmAVoucherSeries* frmAVoucherSeries::Instance() { return Loaded().data(); }

// A blank word, a blank number or period 0 returns before anything changes; Instance() then still
// gives the voucher loaded earlier, if there was one.
void frmAVoucherSeries::pubShowMeSerise(const QString& strWord, const QString& strNumber, int lngPeriod) {
    if (IsBlank(strWord) || IsBlank(strNumber) || lngPeriod == 0) return;
    if (!Loaded()) Loaded() = new frmAVoucherSeries;
    frmAVoucherSeries* w = Loaded();
    w->setVisible(false);
    w->kvtVoucherTypeID->SetText(strWord);
    w->kvtVoucherNo->SetText(strNumber);
    // Replaces the login period that the constructor put in; it has to be done before Read_Data,
    // which searches by this field.
    w->lngCurPeriod = short(lngPeriod);
    w->InitVoucherGrid(true);
    // This is not final: if the voucher is not found, Read_Data calls NewVoucher, which sets the
    // permit to true again.
    w->blnEditPermit = false;
    w->Read_Data();
}

// Resets the window to an empty voucher of lngCurPeriod. A word already in the box is kept and
// decides which number series is continued; only a blank one is filled, with 转 for scheme 2, 转账
// for scheme 3 and 记 for any other.
void frmAVoucherSeries::NewVoucher() {
    if (IsBlank(kvtVoucherTypeID->Text()))
        kvtVoucherTypeID->SetText(gVoucherWordScheme == 2   ? QStringLiteral("转")
                                  : gVoucherWordScheme == 3 ? QStringLiteral("转账")
                                                            : QStringLiteral("记"));
    try {
        // Local copies go into the call, so the login year and lngCurPeriod stay as they are
        // whatever it does with its arguments. A database error leaves the old number in the box
        // and the rest of the reset still runs.
        short y = gCurYear, p = lngCurPeriod;
        kvtVoucherNo->SetText(GetNextVoucherNo(*gConn, TrimSpaces(kvtVoucherTypeID->Text()), y, p));
    } catch (const DbError&) {}
    SetDefaultDate();
    txtNumber->clear();
    ChkRed->setChecked(false);
    kvtRedNo->SetText(QString());
    kvtRedNo->hide();
    LblTotalDebit->clear();
    LblTotalCredit->clear();
    lblMaker->setText(gUserName);
    lblChecker->clear();
    lblPostMan->clear();
    ChkPost->setChecked(false);
    lblRedWord->clear();
    InitVoucherGrid(true);
    blnEditPermit = true;
}

// Tries three sources in turn: the latest voucher date of the period, the first day of the period,
// and the first day of the period marked as current. A database error leaves the date box as it
// was at that moment.
void frmAVoucherSeries::SetDefaultDate() {
    try {
        QVariant date =
            gConn->Scalar(QStringLiteral("SELECT max(StampDate) FROM aVoucher WHERE Period=?"), {int(lngCurPeriod)});
        // max() over no rows still returns one row holding NULL, so it is the null test that sends
        // a period without vouchers on to its first day.
        if (!date.isValid() || date.isNull()) {
            date = gConn->Scalar(QStringLiteral("SELECT \"Begin\" FROM aPeriod WHERE Period=?"), {int(lngCurPeriod)});
            if (!date.isValid())
                date = gConn->Scalar(QStringLiteral("SELECT \"Begin\" FROM aPeriod WHERE isCurrentPeriod<>0"));
        }
        kvtDate->SetText(FormatDateCn(date.toString()));
        short y = gCurYear, p = lngCurPeriod;
        kvtDate->SetText(GetPeriodRange(kvtDate->Text(), y, p));
    } catch (const DbError&) {}
}

// With blnClear the lines are dropped and only the heading remains; without it the format is put
// on again over lines already filled in.
void frmAVoucherSeries::InitVoucherGrid(bool blnClear) {
    if (blnClear) {
        vsF1->SetRows(1);
        vsF1->SetCols(1);
    }
    vsF1->SetEditable(false);
    // The row count is taken before the format string is set and put back afterwards, so filled
    // lines survive the call with false.
    const int rows = vsF1->Rows();
    vsF1->SetFormatString(QStringLiteral("摘  要|科目代码|科目名称|借方金额|贷方金额|自动编号5|末级代码6"));
    vsF1->SetRows(std::max(rows, 1));
    vsF1->SetColHidden(5, true);
    vsF1->SetColHidden(6, true);
    // With 2 decimals this gives "#,##0.00", with 0 it gives "#,##0" without a trailing point.
    const QString format =
        gMoneyDecimals > 0 ? QStringLiteral("#,##0.") + QString(gMoneyDecimals, u'0') : QStringLiteral("#,##0");
    for (int c = 3; c <= 4; ++c) {
        vsF1->SetColDataType(c, flexDTCurrency);
        vsF1->SetColFormat(c, format);
    }
    vsF1->SetColWidth(-1, 1000);
    vsF1->SetColWidth(0, 1800);
    vsF1->SetColWidth(2, 1800);
    SetGridFormat(vsF1, QStringLiteral("<<<>>"), false);
}

// Adds up the texts shown in the grid, not the stored amounts, so the grid must be filled first.
// Debits of 100.00 and 50.50 leave 150.5 in the label's Tag, while its text carries the set
// decimals and the currency symbol.
void frmAVoucherSeries::CalcVoucherTotals() {
    double d = 0, c = 0;
    for (int r = 1; r < vsF1->Rows(); ++r) {
        // The first line without an account code ends the sum; amounts below it are not counted.
        if (IsBlank(vsF1->TextMatrix(r, 1))) break;
        d += MoneyToNumText(vsF1->TextMatrix(r, 3)).toDouble();
        c += MoneyToNumText(vsF1->TextMatrix(r, 4)).toDouble();
    }
    QString dt = QString::number(RoundTo(d, 2)), ct = QString::number(RoundTo(c, 2));
    LblTotalDebit->setProperty("Tag", dt);
    LblTotalCredit->setProperty("Tag", ct);
    LblTotalDebit->setText(FormatAmount(dt, gMoneyDecimals, gCurrencySymbol));
    LblTotalCredit->setText(FormatAmount(ct, gMoneyDecimals, gCurrencySymbol));
}

// Needs word, number and lngCurPeriod in place. A blank word or a number of 0 returns with the
// window unchanged.
void frmAVoucherSeries::Read_Data() {
    const QString w = kvtVoucherTypeID->Text();
    const QString n = kvtVoucherNo->Text();
    if (IsBlank(w) || MoneyToNumText(n) == QStringLiteral("0")) return;
    kvTPeriod->SetText(QString::number(lngCurPeriod));
    // Every line of a voucher is an aVoucher row that carries the head fields too, so a single row
    // is enough for the head.
    Recordset head = gConn->OpenRecordset(
        QStringLiteral("SELECT * FROM aVoucher WHERE \"Year\"=? AND Period=? AND VoucherType=? AND TransID=? LIMIT 1"),
        {int(gCurYear), int(lngCurPeriod), TrimSpaces(w), MoneyToNumText(n)});
    if (head.IsEOF()) {
        // The word stays, but the number asked for is replaced by the next free one, so the box no
        // longer shows what was searched for.
        NewVoucher();
        return;
    }
    kvtDate->SetText(FormatDateCn(FieldValue(head.Fields(QStringLiteral("StampDate"))).toString()));
    const bool red = FieldValue(head.Fields(QStringLiteral("flag"))).toBool();
    ChkRed->setChecked(red);
    const QString glAdd = FieldValue(head.Fields(QStringLiteral("GlAdd"))).toString();
    // A GlAdd of 0 means nothing to show and leaves the box empty; any other value appears as
    // stored.
    txtNumber->setText(int(MoneyToNumText(glAdd).toDouble()) == 0 ? QString() : glAdd);
    const bool audited = FieldValue(head.Fields(QStringLiteral("ISCheck"))).toBool();
    const bool posted = FieldValue(head.Fields(QStringLiteral("ISPost"))).toBool();
    ChkPost->setChecked(posted);
    const QString source = FieldValue(head.Fields(QStringLiteral("FlagSource"))).toString();
    if (red && source.contains(u'_')) {
        // Split at the first underscore: "记_12" gives 记 for the label and 12 for the number box.
        lblRedWord->setText(source.left(source.indexOf(u'_')));
        kvtRedNo->SetText(source.mid(source.indexOf(u'_') + 1));
    }
    lblMaker->setText(FieldValue(head.Fields(QStringLiteral("Keeper"))).toString());
    // The names follow the flags: a checker or poster still stored in the row is not shown once
    // its flag is off.
    lblChecker->setText(audited ? FieldValue(head.Fields(QStringLiteral("Checker"))).toString() : QString());
    lblPostMan->setText(posted ? FieldValue(head.Fields(QStringLiteral("Poster"))).toString() : QString());

    // Lines in the order of Line as text; the amounts as stored.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral(
            "SELECT A.Description,A.AccID,B.AccName,A.Debit,A.Credit,A.AutoID,A.AccID FROM aVoucher AS A "
            "LEFT JOIN aMyAccList AS B ON A.AccID=B.AccID WHERE A.\"Year\"=? AND A.Period=? AND B.\"Year\"=? "
            "AND B.Period=? AND A.VoucherType=? AND A.TransID=? "
            "GROUP BY A.Description,B.AccName,A.AccID,A.Debit,A.Credit,A.Line,A.flag,A.AutoID ORDER BY A.Line"),
        {int(gCurYear), int(lngCurPeriod), int(gCurYear), int(lngCurPeriod), TrimSpaces(w), TrimSpaces(n)});
    vsF1->SetRows(1);
    vsF1->SetCols(1);
    if (rs.IsEOF()) {
        InitVoucherGrid(true);
        return;
    }
    // Must come before the cells are written, as the grid was just cut to one column and this
    // brings back all seven.
    InitVoucherGrid(true);
    // One row more than the lines, for the heading: 5 lines need 6 rows.
    vsF1->SetRows(std::max(vsF1->Rows(), rs.RecordCount() + 1));
    for (int r = 1; !rs.IsEOF(); rs.MoveNext(), ++r) {
        for (int c = 0; c < 7; ++c) {
            // Columns 3 and 4 are debit and credit; a zero is left blank, so a debit line shows
            // nothing on the credit side.
            if (c == 3 || c == 4) {
                QString v = QString::number(rs.Value(c).toDouble());
                vsF1->SetTextMatrix(
                    r, c, rs.Value(c).toDouble() == 0 ? QString() : FormatAmount(v, gMoneyDecimals, QString()));
            } else {
                vsF1->SetTextMatrix(r, c, FieldValue(rs.Fields(c)).toString());
            }
        }
        // Replaces the plain account name just written with the full one built from the code in
        // hidden column 6, so it has to follow the loop over the columns.
        vsF1->SetTextMatrix(r, 2, BuildAccFullName(*gConn, vsF1->TextMatrix(r, 6)));
    }
    InitVoucherGrid(false);
    // Comes last, as it reads the finished cells.
    CalcVoucherTotals();
    blnEditPermit = false;
}
