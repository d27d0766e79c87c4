/*
 * Holds the globals of the current print job and moves its layout between them, the canvas and the
 * database, using gPrintReportID and gReportType as the key. ReportLayoutLoad reads a layout row,
 * fills in defaults, picks a listed printer and paper, and cuts margins and rows to what the page
 * can hold; PageSettingsApply hands the result to the canvas. LoadPrintTexts splits and stores the
 * free texts, and PrintTextsLoad reads them back with their positions. GetReportPrinter and
 * GetPaper check against lists that SavePrinters and SavePapers write, so those lists have to be
 * filled first.
 */
#include "printing/print_job.h"

#include "common/error_text.h"
#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "printing/page_canvas.h"
#include "platform/runtime/runtime.h"

#include <QFont>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

// Tells the two kinds of job apart: PrintVoucherList sets it and PrintGrid clears it.
bool gPrintingVouchers = false;
bool gPrintSumOn = false;
QString gPrintSumCols;
QString gPrintHeadSpans;
// Addressed as [column][row], both from 0, so all columns must have the same length.
PrintCellArray gPrintCells;
PrintAlignArray gPrintCellAligns;
// BuildReportPage fills this only in mode 10; in the other modes it stays empty after
// ErasePrintJobArrays.
QVector<int> gPrintHeadAligns;
QString gPrintColNames;
QString gPrintColAligns;
// Addressed as [visible column][fixed row].
QVector<QStringList> gPrintHeadCells;
int gPrintFixedRows = 0;
QStringList gPrintTexts;
QVector<PrintTextSpot> gPrintTextSpots;
QVector<VoucherToPrint> gVoucherPrintList;
// Starts with the same value that ReportLayoutLoad uses for a layout without a row height.
double gPrintRowHeight = 375;

namespace {

QVariant FV(const Recordset& rs, const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))); }

// A number as the old Str() wrote it: a blank in the place of the sign.
QString StrNum(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 15); }

const QString kNoPrinterForPaper = QStringLiteral("请安装打印机之后打印!");

} // namespace

void ErasePrintJobArrays() {
    // Clears the cells, texts, voucher queue and alignments only. Column names and heading cells
    // are left, and BuildReportPage rebuilds them from the grid.
    gPrintCells.clear();
    gPrintTexts.clear();
    gVoucherPrintList.clear();
    gPrintHeadAligns.clear();
    gPrintCellAligns.clear();
}

void ShowPrintError(int number, const QString& description) {
    ui::MsgBox(QStringLiteral("错误号： ") + QString::number(number) + QStringLiteral("\r\n") +
                   QStringLiteral("错误描述:") + description,
               ui::vbInformation);
}

void ShowPrintError(const DbError& e) {
    // For these errors the description alone is shown; the others also get their number.
    if (e.ByBook())
        ui::MsgBox(e.description, ui::vbInformation);
    else
        ShowPrintError(e.number, e.description);
}

void InstallPrintFonts() {
    // Qt turns to a substitute only if the named family is not installed, so stored layouts can
    // keep these font names on systems without them.
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
}

// ---- layout store ----------------------------------------------------------

void PrintTablesUpgrade(Connection& conn) {
    // Returning only the names lets the recordset go before the table it was reading is altered.
    auto fieldNames = [&](const QString& sql) {
        QStringList names;
        Recordset rs = conn.OpenRecordset(sql);
        for (int i = 0; i < rs.FieldCount(); ++i) names.append(rs.Fields(i).Name());
        return names;
    };
    QStringList report = fieldNames(QStringLiteral("Select * from  gReport "));
    // The columns are looked up separately, so a second run changes nothing and a half-upgraded
    // table is completed.
    if (!report.contains(QStringLiteral("PageBodyTabRows"))) {
        conn.Execute(QStringLiteral("alter table gReport add PageBodyTabRows int "));
        // Runs only together with the creation of the column; otherwise it would overwrite row
        // counts already chosen.
        conn.Execute(QStringLiteral("update gReport set PageBodyTabRows=6  "));
    }
    // No value is filled in here, since ReportLayoutLoad reads a zero count as 3.
    if (!report.contains(QStringLiteral("SeriesPageNumber")))
        conn.Execute(QStringLiteral("alter table gReport add SeriesPageNumber int "));
    QStringList others = fieldNames(QStringLiteral("Select * from  gPrintOthers "));
    if (!others.contains(QStringLiteral("CellsCol")))
        conn.Execute(QStringLiteral("alter table gPrintOthers add CellsCol varchar(50) "));
}

void ResetReportDef(const QString& printKey) {
    // The layout row itself stays, with its fonts and margins; only its merges, texts, extra items
    // and column widths are dropped.
    if (!gConn) return;
    Connection& conn = *gConn;
    try {
        // The commit is reached only after all four statements have succeeded.
        Transaction tx(conn);
        const QVariantList key = {printKey, gReportType};
        conn.Execute(QStringLiteral("DELETE FROM gReportMerge WHERE ReportID=? AND [Type]=?"), key);
        conn.Execute(QStringLiteral("DELETE FROM gPrintText WHERE ReportID=? AND [Type]=?"), key);
        conn.Execute(QStringLiteral("DELETE FROM gPrintOthers WHERE ReportID=? AND [Type]=?"), key);
        // The single blank is the mark by which BuildReportPage knows it has to store fresh
        // widths.
        conn.Execute(QStringLiteral("UPDATE gReport SET MultiName=0,FieldesWidth=' ' WHERE ReportID=? AND [Type]=?"),
                     key);
        tx.Commit();
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("报表\"") + printKey + QStringLiteral("\"刷新失败。"), ui::vbInformation);
    }
}

bool ReportLayoutLoad(ReportLayoutRow& L, PageCanvas& canvas, LayoutVariant variant, bool showErrors) {
    // A false result also follows from a missing row or a database error, and the layout may then
    // be partly filled.
    if (!gConn) return false;
    // The font window differs in several ways: it defaults the title to size 16 instead of 24,
    // rounds orientation and MultiName, keeps rowspace at 240 or more and does not load
    // SeriesPageNumber.
    const bool font = variant == LayoutVariant::FontWindow;
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM gReport WHERE ReportID=? AND [Type]=?"),
                                            {gPrintReportID, gReportType});
        if (rs.IsEOF())
            throw DbError(
                3021,
                QStringLiteral("BOF 或 EOF 中有一个是\"真\"，或者当前记录已被删除，所需的操作要求一个当前的记录。"));
        auto v = [&](const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))); };
        auto text = [&](const char* name, const QString& def) {
            QString t = rt::ToText(v(name));
            // Trimming serves only the test for blank; a stored text is returned with its spaces.
            return TrimSpaces(t).isEmpty() ? def : t;
        };
        // A number as stored; the font window reads it through MoneyToNumText.
        auto value = [&](const char* name) {
            const QString t = rt::ToText(v(name));
            return rt::Val(font ? MoneyToNumText(t) : t);
        };
        auto num = [&](const char* name, double def) {
            // Zero counts as not set, so a left margin stored as 0 loads as 1440. Header and
            // footer margins have 0 as their default.
            double d = value(name);
            return d == 0 ? def : d;
        };
        auto flag = [&](const char* name) {
            QVariant x = v(name);
            // The column may come back as a Boolean or as a number; for a number anything but zero
            // is true.
            return x.typeId() == QMetaType::Bool ? x.toBool() : rt::Val(x.toString()) != 0;
        };
        L.TotalCols = int(value("TotalCols"));
        L.ReportName = rt::ToText(v("ReportName"));
        L.FieldesWidth = rt::ToText(v("FieldesWidth"));
        L.NameFontName = text("NameFontName", QStringLiteral("宋体"));
        L.NameFontSize = num("NameFontSize", font ? 16 : 24);
        L.NameFontBold = flag("NameFontBold");
        L.NameFontItalic = flag("NameFontItalic");
        L.HeadFontName = text("HeadFontName", QStringLiteral("宋体"));
        L.HeadFontSize = num("HeadFontSize", 9);
        L.HeadFontBold = flag("HeadFontBold");
        L.HeadFontItalic = flag("HeadFontItalic");
        L.BodyFontName = text("BodyFontName", QStringLiteral("宋体"));
        L.BodyFontSize = num("BodyFontSize", 9);
        L.BodyFontBold = flag("BodyFontBold");
        L.BodyFontItalic = flag("BodyFontItalic");
        // The two defaults come to about 11908 by 16835. Width and height matter to the page only
        // with paper size 256.
        L.PaperWidth = num("PaperWidth", 27388.8 / 2.3);
        L.PaperHeight = num("PaperHeight", 38721.6 / 2.3);
        L.MarginLeft = num("MarginLeft", 1440);
        L.MarginRight = num("MarginRight", 1440);
        L.MarginTop = num("MarginTop", 1440);
        L.MarginBottom = num("MarginBottom", 1440);
        L.MarginHeader = num("MarginHeader", 0);
        L.MarginFooter = num("MarginFooter", 0);
        L.Orientation = int(font ? std::round(value("Orientation")) : value("Orientation"));
        if (variant != LayoutVariant::PageWindow)
            L.MultiName = int(font ? std::round(value("MultiName")) : value("MultiName"));
        L.RowHeight = num("RowHeight", 375);
        L.Description = rt::ToText(v("Description"));
        L.rowspace = value("rowspace");
        if (font && L.rowspace < 240) L.rowspace = 240;
        const QString stored = rt::ToText(v("Printer"));
        // A printer that is no longer in the list is replaced by the canvas's current device.
        L.Printer = GetReportPrinter(stored) ? stored : canvas.Device();
        if (variant != LayoutVariant::PageWindow) {
            // The order matters: SavePapers lists the papers of the device just set, and GetPaper
            // then checks the code against that list. The page window skips both steps and uses
            // the list already stored.
            canvas.SetDevice(L.Printer);
            SavePapers(canvas);
        }
        L.PaperSize = GetPaper(int(num("PaperSize", 9)));
        L.HFExist = int(value("HFExist"));
        QString autoType = rt::ToText(v("AutoPaperType"));
        // The global is changed too, so loading a layout also switches the paper type for code
        // that reads the global.
        gAutoPaperType = IsBlank(autoType) ? 0 : int(rt::Val(MoneyToNumText(autoType)));
        L.AutoPaperType = gAutoPaperType;
        // Counts as whole numbers, whatever size the stored text has.
        auto count = [&](const char* name) {
            const double n = rt::Val(MoneyToNumText(rt::ToText(v(name))));
            // Converting a double outside the range of int is undefined in C++, so the value is
            // clamped first.
            return int(std::clamp(n, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
        };
        int rows = count("PageBodyTabRows");
        if (variant == LayoutVariant::Preview) {
            const bool voucher = gPrintReportID == QStringLiteral("30");
            // The preview needs at least 3 rows for vouchers and 2 for other reports: a stored 1
            // becomes 2. Zero becomes 3 for vouchers and stays 0 for the rest.
            if (rows != 0)
                rows = std::max(rows, voucher ? 3 : 2);
            else if (voucher)
                rows = 3;
        }
        // Has to follow the paper size and orientation, which fix the page, and precede the row
        // limit, which subtracts the margins.
        KeepMarginsOnPaper(L);
        L.PageBodyTabRows = KeepRowsOnPage(L, rows, gPrintReportID == QStringLiteral("30") ? 3 : 2);
        if (variant != LayoutVariant::FontWindow) {
            const int series = count("SeriesPageNumber");
            // Zero, which is also what an empty column gives, means 3.
            L.SeriesPageNumber = series == 0 ? 3 : series;
        }
    } catch (const DbError& e) {
        if (showErrors) ShowPrintError(e);
        return false;
    }
    return true;
}

void ColumnWidthsSave(const ReportLayoutRow& layout, bool inTransaction) {
    if (!gConn) return;
    const QString sql = QStringLiteral("UPDATE gReport SET FieldesWidth=? WHERE ReportID=? AND [Type]=?");
    // Only the widths are written; other changes in the layout passed in are not saved here.
    const QVariantList args = {layout.FieldesWidth, gPrintReportID, gReportType};
    try {
        if (inTransaction) {
            Transaction tx(*gConn);
            gConn->Execute(sql, args);
            tx.Commit();
        } else {
            gConn->Execute(sql, args);
        }
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

void PageSettingsApply(PageCanvas& canvas, const ReportLayoutRow& L) {
    canvas.MarginLeft = L.MarginLeft;
    canvas.MarginRight = L.MarginRight;
    canvas.MarginTop = L.MarginTop;
    canvas.MarginBottom = L.MarginBottom;
    canvas.MarginHeader = L.MarginHeader;
    canvas.MarginFooter = L.MarginFooter;
    canvas.SetOrientation(L.Orientation);
    canvas.SetPaperSize(L.PaperSize);
    // Only code 256 takes its size from the layout; for other codes the paper code alone decides.
    // LayoutPageSize makes the same distinction.
    if (L.PaperSize == 256) {
        canvas.SetPaperHeight(float(L.PaperHeight));
        canvas.SetPaperWidth(float(L.PaperWidth));
    }
    canvas.SetDevice(L.Printer);
}

// ---- what a page holds -------------------------------------------------------

QSizeF LayoutPageSize(const ReportLayoutRow& L) {
    QSizeF paper = L.PaperSize == 256 ? QSizeF(L.PaperWidth, L.PaperHeight) : PageCanvas::PaperSizeTwips(L.PaperSize);
    // An unknown code gives an invalid size, and paper 9 then stands in so that the margin and row
    // sums have a real page.
    if (!paper.isValid()) paper = PageCanvas::PaperSizeTwips(9);
    // Orientation 1 swaps the sides, so margins are measured on the page as it is turned.
    return L.Orientation == 1 ? paper.transposed() : paper;
}

// The largest margin that still leaves kLeastPrintedSpan beside the opposite one. It does not go
// below zero, which the clamps in KeepMarginsOnPaper need for a valid range.
double MarginRoom(double span, double opposite) { return std::max(0.0, span - opposite - kLeastPrintedSpan); }

void KeepMarginsOnPaper(ReportLayoutRow& L) {
    // A negative size is taken by its absolute value, and an infinite or undefined one becomes
    // kLargestPaper.
    auto paper = [](double& v) { v = std::isfinite(v) ? std::min(std::fabs(v), kLargestPaper) : kLargestPaper; };
    paper(L.PaperWidth);
    paper(L.PaperHeight);
    // Read only after both sides are cleaned, since paper 256 takes its size from them.
    const QSizeF page = LayoutPageSize(L);
    // Of two margins across from each other that leave too little between
    // them, the larger is cut to the room the other leaves.
    auto pair = [](double& a, double& b, double span) {
        // Each margin is first limited as if the other were zero, with undefined values becoming
        // 0.
        a = std::clamp(std::isfinite(a) ? a : 0.0, 0.0, MarginRoom(span, 0));
        b = std::clamp(std::isfinite(b) ? b : 0.0, 0.0, MarginRoom(span, 0));
        double& larger = a >= b ? a : b;
        // On a span of 10000 with margins 7000 and 5000, the first is cut to 5000 less
        // kLeastPrintedSpan and the second is kept. If both are equal, the first one gives way.
        larger = std::min(larger, MarginRoom(span, a >= b ? b : a));
    };
    pair(L.MarginLeft, L.MarginRight, page.width());
    pair(L.MarginTop, L.MarginBottom, page.height());
    // Header and footer lie inside the top and bottom margins, so they are limited after those
    // have got their final size.
    L.MarginHeader = std::clamp(std::isfinite(L.MarginHeader) ? L.MarginHeader : 0.0, 0.0, L.MarginTop);
    L.MarginFooter = std::clamp(std::isfinite(L.MarginFooter) ? L.MarginFooter : 0.0, 0.0, L.MarginBottom);
}

int PageRowsLimit(const ReportLayoutRow& L) {
    // A table cell of `lines` lines in a font.
    auto cell = [](const QString& name, double size, bool bold, bool italic, int lines = 1) {
        CanvasFont f;
        f.name = name;
        // A size below 1 is measured as 1, so a damaged layout still gives a usable height.
        f.size = std::max(1.0, size);
        f.bold = bold;
        f.italic = italic;
        // The cell height already includes one line; each further line adds only the bare line
        // height.
        return PageCanvas::LineCellHeight(f) + (lines - 1) * PageCanvas::LineHeight(f);
    };
    const double line = cell(L.BodyFontName, L.BodyFontSize, L.BodyFontBold, L.BodyFontItalic);
    // The title block: the title's line and an empty line of the body font.
    const double title = cell(L.NameFontName, L.NameFontSize, L.NameFontBold, L.NameFontItalic) + line;
    // The headings of narrow columns take two lines.
    const double header = cell(L.HeadFontName, L.HeadFontSize, L.HeadFontBold, L.HeadFontItalic, 2);
    // A row is at least as high as a line of the body font, whatever the layout says, and at least
    // 1, which also rules out a division by zero.
    const double row = std::max({1.0, L.RowHeight, line});
    // Below the title block, the header row and then the body rows.
    const double body = LayoutPageSize(L).height() - L.MarginTop - L.MarginBottom - title - header;
    // Gives the whole rows that fit plus one: a body of 9500 with rows of 375 holds 25, so the
    // limit is 26. With no room left the limit is 1. The cap below the largest int keeps the added
    // one from overflowing.
    return int(std::min(std::floor(std::max(0.0, body) / row), double(std::numeric_limits<int>::max() - 1))) + 1;
}

int KeepRowsOnPage(const ReportLayoutRow& L, int rows, int least) {
    // Rows within the limit pass unchanged, zero included. Above it they are cut, but not below
    // `least`: 40 rows with a limit of 26 become 26, while 6 rows with a limit of 1 and a least of
    // 3 become 3.
    const int limit = PageRowsLimit(L);
    return rows > limit ? std::max(limit, least) : rows;
}

// ---- free texts ------------------------------------------------------------

QString ParsePrintText(const QString& templ) {
    QString t = templ;
    // Blanks before a leading bar give the first text some content, so it keeps its place in the
    // list.
    if (t.startsWith(QLatin1Char('|'))) t.prepend(QStringLiteral("   "));
    QString head, foot;
    // Only the first dollar sign divides head from foot; without one the whole text is head.
    int dollar = int(t.indexOf(QLatin1Char('$')));
    if (dollar < 0) {
        head = t;
    } else {
        head = t.left(dollar);
        foot = t.mid(dollar + 1);
    }
    auto fill = [](QString s) {
        int p = int(s.indexOf(QLatin1Char('|')));
        while (p >= 0) {
            int n = int(s.indexOf(QLatin1Char('|'), p + 1));
            if (n < 0) break;
            // Fills empty texts between bars with four blanks: "a||b" becomes "a|    |b", and
            // "a|;|b" becomes "a|    ;|b" with its line end kept.
            if (n == p + 1 || (n == p + 2 && s[p + 1] == QLatin1Char(';'))) {
                s.insert(p + 1, QStringLiteral("    "));
                // The insertion pushed the next bar four places on, and the search must continue
                // from there.
                n += 4;
            }
            p = n;
        }
        return s;
    };
    head = fill(head);
    foot = fill(foot);
    // A final bar means one more, empty text, which gets its blanks here because `fill` only looks
    // between two bars.
    if (!head.isEmpty() && head.endsWith(QLatin1Char('|'))) head += QStringLiteral("    ");
    if (!foot.isEmpty()) {
        if (foot.startsWith(QLatin1Char('|'))) foot.prepend(QStringLiteral("    "));
        if (foot.endsWith(QLatin1Char('|'))) foot += QStringLiteral("    ");
    }
    // The dollar sign is written even when a part is empty; LoadPrintTexts depends on finding it.
    return head + QLatin1Char('$') + foot;
}

void LoadPrintTexts(int textCount, const QString& texts) {
    QString headList, footList;
    {
        QString all = ParsePrintText(texts) + QLatin1Char('|');
        int e = int(all.indexOf(QLatin1Char('$')));
        // Both lists end with a bar so that `take` can cut off the last piece like the others.
        // "A;|B$C" gives "A;|B|" and "C|". A missing head leaves its list empty, and the foot is
        // then read straight away.
        headList = e <= 0 ? QString() : all.left(e) + QLatin1Char('|');
        footList = all.mid(e + 1);
    }
    auto take = [](QString& list) {
        // Returns the piece before the first bar and removes it from the list together with the
        // bar.
        int bar = int(list.indexOf(QLatin1Char('|')));
        QString piece = bar < 0 ? list : list.left(bar);
        list = bar < 0 ? QString() : list.mid(bar + 1);
        return piece;
    };
    gPrintTexts = QStringList();
    // At least one entry exists even for zero texts, and without a connection the entries stay
    // empty.
    for (int i = 0; i < std::max(1, textCount); ++i) gPrintTexts.append(QString());
    if (!gConn) return;
    Connection& conn = *gConn;
    const QString key = gPrintReportID;
    const int type = gReportType;
    try {
        Transaction tx(conn);
        QSet<int> present;
        Recordset rs = conn.OpenRecordset(QStringLiteral("SELECT TextID FROM gPrintText WHERE ReportID=? AND [Type]=?"),
                                          {key, type});
        // Known ids are updated instead of deleted and inserted again, because the update leaves
        // TextLeft and TextTop alone and moved texts keep their position.
        for (; !rs.IsEOF(); rs.MoveNext()) present.insert(rs.Value(0).toInt());
        int line = 0, index = 0;
        // Ids 0 to textCount-1 are the free texts, textCount is the title and textCount+1 the
        // table.
        for (int t = 0; t <= textCount + 1; ++t) {
            const bool exists = present.contains(t);
            if (t < textCount) {
                QString piece;
                int placement = 0;
                if (!headList.isEmpty()) {
                    piece = take(headList);
                } else if (!footList.contains(QLatin1Char('|'))) {
                    // If the caller passed fewer texts than textCount, the loop ends here and the
                    // rows that follow stay as stored.
                    break;
                } else {
                    piece = take(footList);
                    placement = 1;
                }
                if (!exists)
                    conn.Execute(
                        QStringLiteral("INSERT INTO gPrintText (ReportID,[Type],TextID,PrintText,TopBottom,NewLine) "
                                       "VALUES (?,?,?,?,?,?)"),
                        {key, type, t, piece, placement, line});
                else
                    conn.Execute(QStringLiteral("UPDATE gPrintText SET PrintText=?,TopBottom=?,NewLine=? "
                                                "WHERE ReportID=? AND [Type]=? AND TextID=?"),
                                 {piece, placement, line, key, type, t});
                // The database keeps the piece with its semicolon, while gPrintTexts gets it
                // without and trimmed.
                QString trimmed = TrimSpaces(piece);
                QString shown = trimmed.endsWith(QLatin1Char(';')) ? trimmed.left(trimmed.size() - 1) : trimmed;
                if (index < gPrintTexts.size()) gPrintTexts[index] = shown;
                ++index;
                if (!trimmed.isEmpty() && trimmed.endsWith(QLatin1Char(';'))) ++line;
            } else {
                const bool title = t == textCount;
                const QString text = title ? QStringLiteral("报表标题") : QStringLiteral("表  格");
                if (!exists) {
                    // In mode 5 new title and table rows get a starting position. Its nonzero left
                    // edge makes PrintTextsLoad report fixed positions.
                    if (gPrintMode == 5)
                        conn.Execute(QStringLiteral("INSERT INTO gPrintText (ReportID,[Type],TextLeft,TextTop,TextID,"
                                                    "PrintText,TopBottom) VALUES (?,?,?,?,?,?,3)"),
                                     {key, type, 1440, title ? 1440 : 0, t, text});
                    else
                        conn.Execute(
                            QStringLiteral("INSERT INTO gPrintText (ReportID,[Type],TextID,PrintText,TopBottom) "
                                           "VALUES (?,?,?,?,3)"),
                            {key, type, t, text});
                } else {
                    conn.Execute(QStringLiteral("UPDATE gPrintText SET PrintText=?,TopBottom=3 "
                                                "WHERE ReportID=? AND [Type]=? AND TextID=?"),
                                 {text, key, type, t});
                }
            }
        }
        // Removes what is left from a time when the report had more texts.
        conn.Execute(QStringLiteral("DELETE FROM gPrintText WHERE ReportID=? AND [Type]=? AND TextID>?"),
                     {key, type, textCount + 1});
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

bool PrintTextsLoad() { return PrintTextsLoad(gPrintTextSpots, nullptr, true); }

bool PrintTextsLoad(QVector<PrintTextSpot>& spots, QStringList* stored, bool showErrors) {
    bool fixed = false;
    if (!gConn) return false;
    // The last index of the job's own texts; rows beyond it, such as the title and the table, keep
    // their stored text.
    const int u = int(gPrintTexts.size()) - 1;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT * FROM gPrintText WHERE ReportID=? AND [Type]=? ORDER BY TextID"),
            {gPrintReportID, gReportType});
        // Emptied only after the query has succeeded, so a failed one leaves the earlier spots in
        // place.
        spots.clear();
        if (stored) stored->clear();
        if (rs.IsEOF()) {
            // One empty spot keeps the list from being empty when the report has no texts stored.
            spots.append(PrintTextSpot());
            if (stored) stored->append(QString());
            return false;
        }
        for (int i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
            PrintTextSpot s;
            s.text = FV(rs, "PrintText").toString();
            if (s.text.endsWith(QLatin1Char(';'))) s.text.chop(1);
            // Taken before the replacement below, so `stored` holds what the database says and
            // `spots` what will be printed.
            if (stored) stored->append(TrimSpaces(s.text));
            // The current job's text wins over the stored one, while the position still comes from
            // the row. Rows are matched by their order, which relies on ids running from 0 without
            // gaps.
            if (i <= u && TrimSpaces(gPrintTexts[i]) != TrimSpaces(s.text)) s.text = TrimSpaces(gPrintTexts[i]);
            double left = FV(rs, "TextLeft").toDouble(), top = FV(rs, "TextTop").toDouble();
            s.left = StrNum(left);
            s.top = StrNum(top);
            // One text with a nonzero left or top is enough for the result to be true.
            if (left != 0 || top != 0) fixed = true;
            s.place = StrNum(FV(rs, "TopBottom").toDouble());
            s.line = StrNum(FV(rs, "NewLine").toDouble());
            spots.append(s);
        }
    } catch (const DbError& e) {
        if (showErrors) ShowPrintError(e);
    }
    return fixed;
}

// ---- printers and papers ----------------------------------------------------

void SavePrinters(PageCanvas& canvas) {
    if (!gConn) return;
    try {
        Transaction tx(*gConn);
        // The list is replaced as a whole, so printers that have been removed drop out of it.
        gConn->Execute(QStringLiteral("DELETE FROM gprinter"));
        for (int i = 0; i < canvas.NDevices(); ++i)
            gConn->Execute(QStringLiteral("INSERT INTO gprinter (Printer) VALUES (?)"), {canvas.Devices(i)});
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

void SavePapers(PageCanvas& canvas) {
    if (!gConn) return;
    try {
        Transaction tx(*gConn);
        gConn->Execute(QStringLiteral("DELETE FROM gpaper"));
        const QVector<CanvasPaper> papers = canvas.Papers();
        if (papers.isEmpty()) {
            // The emptied list is committed before the message appears, so the transaction is not
            // left open while the user reads it.
            tx.Commit();
            ShowPrintError(DbError::kFail,
                           QStringLiteral("打印机") + canvas.Device() + QStringLiteral("没有可用的纸张"));
            return;
        }
        for (const CanvasPaper& p : papers)
            gConn->Execute(QStringLiteral("INSERT INTO gpaper (PaperCode,PaperName) VALUES (?,?)"), {p.code, p.name});
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

bool GetReportPrinter(const QString& printerName) {
    if (!gConn) return false;
    try {
        if (gConn->Exists(QStringLiteral("SELECT 1 FROM gprinter WHERE [Printer]=?"), {printerName})) return true;
    } catch (const DbError&) {
        // If the list cannot be read, the stored printer is kept rather than replaced.
        return true;
    }
    try {
        // Other printers are listed, so the answer is a plain no without a message, and
        // ReportLayoutLoad falls back to the canvas's device. The message appears only for an
        // empty or unreadable list.
        if (gConn->Exists(QStringLiteral("SELECT 1 FROM gprinter"))) return false;
    } catch (const DbError&) {}
    ui::MsgBox(kNoPrinterForPaper, ui::vbInformation);
    return false;
}

int GetPaper(int paperCode) {
    if (!gConn) return 0;
    try {
        if (gConn->Exists(QStringLiteral("SELECT 1 FROM gpaper WHERE [PaperCode]=?"), {paperCode})) return paperCode;
    } catch (const DbError&) {
        // As with printers, an unreadable list leaves the stored code in force.
        return paperCode;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT PaperCode FROM gpaper"));
        if (rs.RecordCount() > 0) {
            // An unlisted code is replaced by the paper in the middle of the list: of 5 papers the
            // third, of 4 the second.
            rs.Move((rs.RecordCount() - 1) / 2);
            return rs.Value(0).toInt();
        }
    } catch (const DbError&) {}
    ui::MsgBox(kNoPrinterForPaper, ui::vbInformation);
    return 0;
}

QString GetPaperName(int paperCode) {
    if (!gConn) return QString();
    // No error is caught here, so a failed query reaches the caller as a DbError, unlike in
    // GetPaper.
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM gpaper WHERE PaperCode=?"), {paperCode});
    if (rs.IsEOF()) return QString();
    return FV(rs, "PaperName").toString();
}

// Asks for the printer names on each call and does not consult the gprinter table, so it also
// works before SavePrinters has run.
bool PrinterInstalled() { return !PageCanvas::PrinterNames().isEmpty(); }
