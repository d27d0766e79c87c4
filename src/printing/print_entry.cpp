/*
 * Turns a grid, or the vouchers picked in a list, into the global print job and opens the preview
 * on it. PrintGrid sets the report key, mode and type before anything else reads the database,
 * because the text store and BuildReportPage both find their layout through those globals. It then
 * clears the job arrays, stores the free texts and has the grid converted to cells.
 * PrintVoucherList only queues word, number and period; BuildVoucherPage fills the same cell array
 * for one voucher per call. FormatReportCols works from the grid alone and changes no job state.
 */
#include "printing/print_entry.h"

#include "common/field_value.h"
#include "common/kit/control_geometry.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/ui.h"
#include "platform/runtime/runtime.h"
#include "printing/frm_g_preview.h"
#include "printing/print_job.h"

namespace {

// Keeps 15 significant digits and puts a blank where a minus would stand: 1440 gives " 1440", -5
// gives "-5".
QString StrNum(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 15); }

// The message of a print key without its layout row: reading a field of no row.
const DbError
    kNoCurrentRow(3021,
                  QStringLiteral("BOF 或 EOF 中有一个是\"真\"，或者当前记录已被删除，所需的操作要求一个当前的记录。"));

// A displayed text read as a Boolean; throws for text that is none.
bool ReadBoolean(const QString& shown) {
    QString t = shown.trimmed();
    // Blank text counts as False, so an empty Boolean cell prints 否 unless BodyCell has already
    // let it through as empty.
    if (t.isEmpty()) return false;
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    double v = 0;
    // Numbers follow the rule that anything but zero is True, so both 1 and -1 print 是.
    if (rt::ReadNumber(t, &v)) return v != 0;
    // Thrown while BuildReportPage copies cells, this ends the copying there and is shown to the
    // user by its catch block.
    throw DbError(13, QStringLiteral("类型不匹配"));
}

QString BodyCell(FlexGrid* grid, int row, int col) {
    // The displayed text is used rather than the stored value, so the paper shows the grid's own
    // formatting.
    QString shown = grid->Cell(flexcpTextDisplay, row, col).toString();
    // An empty cell the grid shows without a box prints empty too.
    if (grid->ColDataType(col) == flexDTBoolean && !(grid->BlankEmptyBooleans() && shown.trimmed().isEmpty()))
        return ReadBoolean(shown) ? QStringLiteral("是") : QStringLiteral("否");
    return shown;
}

int CellAlign(FlexGrid* grid, int row, int col) { return CanvasAlign(grid->Cell(flexcpAlignment, row, col).toInt()); }

void ReadCompany() {
    // A missing table or row must not stop printing: the error is dropped and gPrintCompany keeps
    // the value it had.
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM cMyInfo"));
        if (!rs.IsEOF()) {
            // With several rows in the table the last one gives the company name.
            rs.MoveLast();
            gPrintCompany = FieldValue(rs.Fields(QStringLiteral("Company"))).toString();
        }
    } catch (const DbError&) {}
}

void UnloadWindow(const QString& className) {
    if (QWidget* w = WindowRegistry::Find(className)) {
        // Closing first lets the window handle its close event; the delete then destroys it at
        // once, even if it refused to close.
        w->close();
        delete w;
    }
}

} // namespace

int CanvasAlign(int gridAlignment) {
    // The index is the grid's code and the entry the canvas's code: 1 becomes 6, 4 becomes 7, 9
    // becomes 11. Codes outside 0 to 9 become 0.
    static const int map[10] = {0, 6, 3, 1, 7, 4, 2, 8, 5, 11};
    return gridAlignment >= 0 && gridAlignment <= 9 ? map[gridAlignment] : 0;
}

int GetLastVisibleCol(FlexGrid* grid) {
    // The result is also 0 when no column is visible, so a caller that must tell the two cases
    // apart has to check for itself.
    int last = 0;
    for (int c = 0; c < grid->Cols(); ++c)
        if (!grid->ColHidden(c)) last = c;
    return last;
}

QString GetLastColWidth(FlexGrid* grid) {
    double total = 0, last = 0;
    // Only visible columns count, and `last` ends up as the width of the rightmost of them.
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColHidden(c)) continue;
        total += grid->ColWidth(c);
        last = grid->ColWidth(c);
    }
    double width = geom::Width(grid), result = last;
    // Free space at the right goes to the last column, which gets the larger of that space and
    // twice its own width. With a grid of 10000, columns totalling 7000 and a last one of 1000,
    // the result is 3000; with a total of 9500 it is 2000. A grid no wider than its columns leaves
    // the width as it is.
    if (width > total) {
        double rest = width - total;
        result = rest > 2 * last ? rest : 2 * last;
    }
    return QString::number(qint64(RoundTo(result, 0)));
}

void BuildReportPage(FlexGrid* grid, bool keepBlankRows, int firstRow) {
    // Works in two stages: headings, alignments and widths first, then the layout row and the body
    // cells. An early return in the first stage leaves the cells as ErasePrintJobArrays left them.
    if (!grid) return;
    // Mode 10 is laid out differently: headings come from row 1, the body starts at row 2, and
    // column 0 is left out of the column lists.
    const bool custom = gPrintMode == 10;
    gPrintColNames.clear();
    gPrintColAligns.clear();
    QString widths;
    int n = 0;
    const int last = GetLastVisibleCol(grid);
    const int headRow = custom ? 1 : 0;
    for (int c = custom ? 1 : 0; c < grid->Cols(); ++c) {
        if (grid->ColHidden(c)) continue;
        gPrintColNames += grid->TextMatrix(headRow, c) + QLatin1Char('|');
        gPrintColAligns += QString::number(CanvasAlign(grid->ColAlignment(c))) + QLatin1Char('|');
        // Only the last visible column is stretched to the grid's edge; the others keep their grid
        // widths. These widths reach the database only under the condition tested further down.
        widths += (c == last ? GetLastColWidth(grid) : StrNum(grid->ColWidth(c))) + QLatin1Char('|');
        ++n;
    }
    // A blank heading still adds its bar, so the text is empty only if no column was taken.
    if (gPrintColNames.isEmpty()) return; // every column hidden
    // Only the names lose their final bar; the alignment and width lists keep theirs, and code
    // that splits them must allow for that.
    gPrintColNames.chop(1);
    const int fixed = grid->FixedRows();
    if (fixed < 1) return;
    // Indexed by visible column first and fixed row second, the same column-first order as
    // gPrintCells.
    gPrintHeadCells = QVector<QStringList>(n, QStringList());
    for (int k = 0; k < n; ++k)
        for (int r = 0; r < fixed; ++r) gPrintHeadCells[k].append(QString());
    for (int r = 0; r < fixed; ++r) {
        int k = 0;
        // `c` walks the grid's columns while `k` numbers the visible ones, so hidden columns leave
        // no gap in the result.
        for (int c = 0; c < grid->Cols() && k < n; ++c) {
            if (grid->ColHidden(c)) continue;
            gPrintHeadCells[k][r] = grid->TextMatrix(r, c);
            ++k;
        }
    }
    gPrintFixedRows = fixed;

    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM gReport WHERE ReportID=? AND [Type]=?"),
                                            {gPrintReportID, gReportType});
        // The catch block below shows this as a message. The headings are already set by then, but
        // no cells are.
        if (rs.IsEOF()) throw kNoCurrentRow;
        const QString stored = FieldValue(rs.Fields(QStringLiteral("FieldesWidth"))).toString();
        const int totalCols = FieldValue(rs.Fields(QStringLiteral("TotalCols"))).toInt();
        // Stored widths win over the grid's, so widths saved through ColumnWidthsSave survive the
        // next print. They are replaced only after ResetReportDef has written its single blank or
        // when the number of columns has changed.
        if (stored == QStringLiteral(" ") || totalCols != n)
            gConn->Execute(
                QStringLiteral("UPDATE gReport SET FieldesWidth=?,TotalCols=? WHERE ReportID=? AND [Type]=?"),
                {widths, n, gPrintReportID, gReportType});
        // A height of zero means none was chosen yet, and the grid's first row supplies it once.
        if (FieldValue(rs.Fields(QStringLiteral("RowHeight"))).toDouble() == 0)
            gConn->Execute(QStringLiteral("UPDATE gReport SET RowHeight=? WHERE ReportID=? AND [Type]=?"),
                           {grid->RowHeight(0), gPrintReportID, gReportType});

        const int rows = grid->Rows(), cols = grid->Cols();
        if (custom) {
            // There must be a row below rows 0 and 1 and a column beyond column 0. A grid of 5
            // rows and 4 columns gives 3 columns of 3 cells.
            if (rows > 2 && cols > 1) {
                gPrintCells = PrintCellArray(cols - 1, QVector<QVariant>(rows - 2));
                gPrintCellAligns = PrintAlignArray(cols - 1, QVector<int>(rows - 2));
                gPrintHeadAligns = QVector<int>(cols - 1);
                for (int c = 1; c < cols; ++c) gPrintHeadAligns[c - 1] = CellAlign(grid, 1, c);
                for (int r = 2; r < rows; ++r)
                    for (int c = 1; c < cols; ++c) {
                        gPrintCells[c - 1][r - 2] = BodyCell(grid, r, c);
                        gPrintCellAligns[c - 1][r - 2] = CellAlign(grid, r, c);
                    }
            } else {
                // One empty cell stands in for a grid without body, so the arrays are not empty.
                gPrintCells = PrintCellArray(1, QVector<QVariant>(1, QString()));
                gPrintCellAligns = PrintAlignArray(1, QVector<int>(1, 0));
                gPrintHeadAligns = QVector<int>(1, 0);
            }
            return;
        }
        // Mode 5 lets the caller choose the first body row; the other modes skip row 0 as the
        // heading.
        const int from = gPrintMode == 5 ? firstRow : 1;
        // This is one row more than gets copied: 10 grid rows from row 1 give 10 cell rows, of
        // which 9 are filled. The last stays blank with keepBlankRows and is trimmed below without
        // it.
        const int count = std::max(1, rows - from + 1);
        gPrintCells = PrintCellArray(n, QVector<QVariant>(count, QString()));
        gPrintCellAligns = PrintAlignArray(n, QVector<int>(count, 0));
        for (int r = from; r < rows; ++r) {
            int k = 0;
            for (int c = 0; c < cols && k < n; ++c) {
                if (grid->ColHidden(c)) continue;
                gPrintCells[k][r - from] = BodyCell(grid, r, c);
                gPrintCellAligns[k][r - from] = CellAlign(grid, r, c);
                ++k;
            }
        }
        if (!keepBlankRows) {
            int kept = count;
            // Trims from the bottom up and stops at the first row with content, so blank rows in
            // the middle stay and one row is left even if all are blank. An unticked Boolean
            // printed as 否 counts as content.
            while (kept > 1) {
                bool blank = true;
                for (int k = 0; k < n && blank; ++k) blank = IsBlank(gPrintCells[k][kept - 1].toString());
                if (!blank) break;
                --kept;
            }
            // Only the cells shrink. gPrintCellAligns keeps its full length, so the row count has
            // to be taken from gPrintCells.
            for (int k = 0; k < n; ++k) gPrintCells[k].resize(kept);
        }
        // Runs after the trimming and replaces blank cells with two spaces. Mode 10 has returned
        // before this point and keeps its empty texts.
        for (int k = 0; k < n; ++k)
            for (QVariant& v : gPrintCells[k])
                if (IsBlank(v.toString())) v = QStringLiteral("  ");
    } catch (const DbError& e) {
        // The error goes no further: cells copied before it stay, and PrintGrid goes on to the
        // preview.
        ShowPrintError(e);
    }
}

void PrintGrid(const QString& printKey, const QString& areaKey, int mode, FlexGrid* grid, int firstRow, int textCount,
               const QString& texts, double, const QString&, const QString&, bool resetLayout, bool keepBlankRows,
               int reportType, bool sumOn, const QString& sumCols, const QString& headSpans) {
    gPrintModule = areaKey;
    if (!PrinterInstalled()) {
        ui::MsgBox(QStringLiteral("系统没有安装打印机，安装完请重试！"), ui::vbInformation);
        return;
    }
    if (!gConn) return;
    // ResetReportDef finds its rows by gReportType, so the type is set ahead of the call; the key
    // is passed in because gPrintReportID is assigned only later.
    if (resetLayout) {
        gReportType = reportType;
        ResetReportDef(printKey);
    }
    ReadCompany();
    gPrintReportID = printKey;
    gPrintMode = mode;
    gReportType = reportType;
    gPrintSumOn = sumOn;
    gPrintSumCols = sumCols;
    gPrintHeadSpans = headSpans;
    // Must come before LoadPrintTexts, since it also clears gPrintTexts, which that call fills.
    ErasePrintJobArrays();
    gPrintingVouchers = false;
    // Needs gPrintReportID, gReportType and gPrintMode to be set already: they select the rows and
    // decide how new ones are inserted.
    LoadPrintTexts(textCount, texts);
    if (!grid) {
        ui::MsgBox(QStringLiteral("打印数据不正确！"), ui::vbInformation);
        ErasePrintJobArrays();
        return;
    }
    BuildReportPage(grid, keepBlankRows, firstRow);
    ShowPrintPreview();
}

void PrintVoucherList(FlexGrid* grid) {
    // Windows of an earlier job are destroyed before its arrays are cleared, so none of these
    // three stays open over a changed job.
    UnloadWindow(QStringLiteral("frmGPageSetting"));
    UnloadWindow(QStringLiteral("frmGPrintFont"));
    UnloadWindow(QStringLiteral("frmGPreview"));
    ErasePrintJobArrays();
    if (!grid || grid->Rows() <= 1) {
        ui::MsgBox(QStringLiteral("打印数据不正确！"), ui::vbInformation);
        return;
    }
    // Row 1 is the first data row; a blank column 1 there means the list is empty.
    if (IsBlank(grid->TextMatrix(1, 1))) {
        ui::MsgBox(QStringLiteral("当前列表中没有打印数据！"), ui::vbInformation);
        return;
    }
    if (!PrinterInstalled()) {
        ui::MsgBox(QStringLiteral("系统没有安装打印机，安装完请重试！"), ui::vbInformation);
        return;
    }
    if (!gConn) return;
    gPrintModule = QStringLiteral("Account");
    ReadCompany();
    gPrintReportID = QStringLiteral("30");
    gPrintMode = 2;
    gReportType = 0;
    try {
        // BuildVoucherPage makes exactly five columns, so the layout row is brought in line. A
        // failure here does not stop the print.
        gConn->Execute(QStringLiteral("UPDATE gReport SET TotalCols=5 WHERE ReportID='30' AND [Type]=0"));
    } catch (const DbError&) {}
    gPrintingVouchers = true;
    // Counts the rows up to the first blank in column 1; rows below such a gap are not printed.
    int n = 0;
    while (n + 1 < grid->Rows() && !IsBlank(grid->TextMatrix(n + 1, 1))) ++n;
    gVoucherPrintList.clear();
    for (int r = 1; r <= n; ++r) {
        QString id = grid->TextMatrix(r, 0);
        // Splits at the first underscore: "记_12" gives the word 记 and the number 12. Without an
        // underscore the whole text is the word and the number stays empty.
        int bar = int(id.indexOf(QLatin1Char('_')));
        VoucherToPrint v;
        v.word = bar < 0 ? id : id.left(bar);
        v.number = bar < 0 ? QString() : id.mid(bar + 1);
        v.period = rt::NumberText(grid->ValueMatrix(r, 3));
        gVoucherPrintList.append(v);
    }
    ShowPrintPreview();
}

// ---- merged cells --------------------------------------------------------------

QString FormatReportCols(FlexGrid* grid, int threshold) {
    // Collects runs of equal displayed text, along the rows the grid merges and then down its
    // merged columns. Row 0 is left out. Column positions in the items number the visible columns
    // from 1, while row positions are grid rows.
    const int cols = grid->Cols(), rows = grid->Rows();
    int first = 0;
    for (int c = 0; c < cols; ++c)
        if (!grid->ColHidden(c)) {
            first = c;
            break;
        }
    auto shown = [&](int r, int c) { return grid->Cell(flexcpTextDisplay, r, c).toString(); };
    QString list;
    for (int r = 1; r < rows; ++r) {
        if (!grid->MergeRow(r)) continue;
        QString runText;
        int length = 0, start = 1, o = 0;
        for (int c = first; c < cols; ++c) {
            if (grid->ColHidden(c)) continue;
            ++o;
            QString t = shown(r, c);
            if (c == first) {
                runText = t;
                length = 1;
                start = 1;
                continue;
            }
            if (t == runText) {
                ++length;
            } else {
                // A run is written when a different text ends it. Texts A, A, B in row 2 give
                // "2,1,2,0|": row 2, from column 1, two columns wide.
                if (length > 1) list += QStringLiteral("%1,%2,%3,0|").arg(r).arg(start).arg(length);
                runText = t;
                length = 1;
                start = o;
            }
        }
    }
    int o = 0;
    for (int c = first; c < cols; ++c) {
        if (grid->ColHidden(c)) continue;
        ++o;
        if (!grid->MergeCol(c)) continue;
        QString runText;
        int length = 0, start = 1;
        for (int r = 1; r < rows; ++r) {
            QString t = shown(r, c);
            if (r == 1) {
                runText = t;
                length = 1;
                start = 1;
                continue;
            }
            if (t != runText) {
                // Columns whose grid index is below the threshold report one row less. Equal texts
                // in rows 2 to 4, ended by row 5, give a span of 3, or 2 below the threshold.
                if (length > 1)
                    list += QStringLiteral("%1,%2,0,%3|").arg(start).arg(o).arg(c < threshold ? length - 1 : length);
                runText = t;
                length = 1;
                start = r;
            } else if (!t.isEmpty()) {
                // Empty texts do not lengthen a run, so blank cells below each other are not
                // merged.
                ++length;
            }
        }
    }
    return list;
}

// ---- voucher page ----------------------------------------------------------------

AccountNames ReadAccountNames() {
    AccountNames names;
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT AccID,AccName FROM aMyAccList WHERE [Year]=? AND Period=?"), {gCurYear, gCurPeriod});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QString id = rs.Value(0).toString();
        // If a code occurs twice, the first row read keeps its name.
        if (!names.contains(id)) names.insert(id, rs.Value(1).toString());
    }
    return names;
}

QString GetAccFullName(const QString& accID, const AccountNames& names) {
    QString full;
    int length = 0;
    // Each digit is the length of one account level. With 43222 the prefixes tried are 4, 7, 9, 11
    // and 13 characters long, so 1001001 yields the names of 1001 and 1001001. A level without a
    // name is skipped, with no stray hyphen.
    const QString structure = gAccStruct.isEmpty() ? QStringLiteral("43222") : gAccStruct;
    for (int i = 0; i < structure.size(); ++i) {
        length += int(rt::Val(MoneyToNumText(structure.mid(i, 1))));
        auto it = names.constFind(accID.left(length));
        if (it != names.constEnd()) {
            if (!IsBlank(full)) full += QLatin1Char('-');
            full += it.value();
        }
        // Once the prefix covers the whole code, longer ones would match the same account again
        // and repeat its name.
        if (length >= accID.size()) break;
    }
    return full;
}

QString GetAccFullName(const QString& accID) {
    if (!gConn) return QString();
    const QString structure = gAccStruct.isEmpty() ? QStringLiteral("43222") : gAccStruct;
    // Every parent of the account shares its first-level prefix, so reading that one branch is
    // enough for a single lookup.
    const int d1 = int(rt::Val(structure.left(1)));
    AccountNames names;
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT AccID,AccName FROM aMyAccList WHERE AccID LIKE ?") +
                                            LikeEscape() + QStringLiteral(" AND [Year]=? AND Period=?"),
                                        {LikeStartsWith(accID.left(d1)), gCurYear, gCurPeriod});
    for (; !rs.IsEOF(); rs.MoveNext())
        if (!names.contains(rs.Value(0).toString())) names.insert(rs.Value(0).toString(), rs.Value(1).toString());
    return GetAccFullName(accID, names);
}

void BuildVoucherPage(const QString& word, const QString& number, int period, const AccountNames* names) {
    // Cleared at the start so that a voucher without lines, or a failed query, does not leave the
    // previous voucher's cells behind.
    gPrintCells.clear();
    const QString no = MoneyToNumText(number);
    QString head;
    {
        // The block ends this recordset's life before LoadPrintTexts starts writing.
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT * FROM aVoucher WHERE [Year]=? AND Period=? AND VoucherType=? AND TransID=? "
                           "ORDER BY CAST(Line AS INTEGER), AutoID"),
            {gCurYear, period, TrimSpaces(word), no});
        if (!rs.IsEOF()) {
            auto f = [&](const char* name) { return rt::ToText(FieldValue(rs.Fields(QString::fromLatin1(name)))); };
            // The bars separate the texts, the semicolon ends a printed line and the dollar sign
            // starts the foot. That makes four head texts and three foot texts, the 7 passed to
            // LoadPrintTexts.
            head = QStringLiteral("会计期间:") + QString::number(period) + QStringLiteral("|日期:") + f("StampDate") +
                   QStringLiteral("|凭证 字:") + word + QStringLiteral("  号：") + number +
                   QStringLiteral("   {#####};|附件数:") + f("GlAdd") + QStringLiteral("$制单人:") + f("Keeper") +
                   QStringLiteral("|审核人:") + f("Checker") + QStringLiteral("|登账人:") + f("Poster") +
                   QStringLiteral("|");
        }
    }
    LoadPrintTexts(7, head);
    // Every line with an account prints; the chart's year and period belong to
    // the join, so a line whose account the chart lacks keeps its place with
    // an empty name and the voucher still balances on paper.
    Recordset rs = gConn->OpenRecordset(
        QStringLiteral("SELECT A.Description, A.AccID, A.Debit, A.Credit FROM aVoucher AS A "
                       "WHERE A.AccID<>'' AND A.[Year]=? AND A.Period=? AND A.VoucherType=? AND A.TransID=? "
                       "ORDER BY CAST(A.Line AS INTEGER), A.AutoID"),
        {gCurYear, period, TrimSpaces(word), no});
    // The count sizes the columns, and the loop below fills them by index, so it has to equal the
    // number of rows read.
    const int m = rs.RecordCount();
    if (m == 0) return;
    AccountNames own;
    if (!names) {
        own = ReadAccountNames();
        names = &own;
    }
    PrintCellArray cells(5, QVector<QVariant>(m));
    // Zero amounts print as empty cells; 1234.5 prints as 1,234.50.
    auto money = [](double v) { return v == 0 ? QString() : rt::Format(v, QStringLiteral("#,##0.00")); };
    for (int i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
        cells[0][i] = rt::ToText(FieldValue(rs.Fields(0)));
        QString acc = rt::ToText(FieldValue(rs.Fields(1)));
        cells[1][i] = acc;
        cells[2][i] = GetAccFullName(acc, *names);
        cells[3][i] = money(FieldValue(rs.Fields(2)).toDouble());
        cells[4][i] = money(FieldValue(rs.Fields(3)).toDouble());
    }
    // Assigned only when complete, so an error while reading leaves gPrintCells empty rather than
    // half filled.
    gPrintCells = cells;
}
