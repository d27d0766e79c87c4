#include "printing/print_job.h"

#include "common/field_value.h"
#include "common/login_state.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/os/ui.h"
#include "printing/page_canvas.h"

#include <QFont>
#include <QSet>

bool gPrintingVouchers = false;
bool gPrintSumOn = false;
QString gPrintSumCols;
QString gPrintHeadSpans;
PrintCellArray gPrintCells;
PrintAlignArray gPrintCellAligns;
QVector<int> gPrintHeadAligns;
QString gPrintColNames;
QString gPrintColAligns;
QVector<QStringList> gPrintHeadCells;
int gPrintFixedRows = 0;
QStringList gPrintTexts;
QVector<PrintTextSpot> gPrintTextSpots;
QVector<VoucherToPrint> gVoucherPrintList;
double gPrintRowHeight = 375;

namespace {

QVariant FV(const Recordset& rs, const char* name) { return FieldValue(rs.Fields(QString::fromLatin1(name))); }

// A number as the old Str() wrote it: a blank in the place of the sign.
QString StrNum(double v) { return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v, 'g', 15); }

const QString kNoPrinterForPaper = QStringLiteral("请安装打印机之后打印!");

} // namespace

void ErasePrintJobArrays() {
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

void ShowPrintError(const DbError& e) { ShowPrintError(e.number, e.description); }

void InstallPrintFonts() {
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("黑体"), QStringLiteral("Noto Sans CJK SC"));
}

// ---- layout store ----------------------------------------------------------

void PrintTablesUpgrade(Connection& conn) {
    auto fieldNames = [&](const QString& sql) {
        QStringList names;
        Recordset rs = conn.OpenRecordset(sql);
        for (int i = 0; i < rs.FieldCount(); ++i) names.append(rs.Fields(i).Name());
        return names;
    };
    QStringList report = fieldNames(QStringLiteral("Select * from  gReport "));
    if (!report.contains(QStringLiteral("PageBodyTabRows"))) {
        conn.Execute(QStringLiteral("alter table gReport add PageBodyTabRows int "));
        conn.Execute(QStringLiteral("update gReport set PageBodyTabRows=6  "));
    }
    if (!report.contains(QStringLiteral("SeriesPageNumber")))
        conn.Execute(QStringLiteral("alter table gReport add SeriesPageNumber int "));
    QStringList others = fieldNames(QStringLiteral("Select * from  gPrintOthers "));
    if (!others.contains(QStringLiteral("CellsCol")))
        conn.Execute(QStringLiteral("alter table gPrintOthers add CellsCol varchar(50) "));
}

void ResetReportDef(const QString& printKey) {
    if (!gConn) return;
    Connection& conn = *gConn;
    try {
        Transaction tx(conn);
        const QVariantList key = {printKey, gReportType};
        conn.Execute(QStringLiteral("DELETE FROM gReportMerge WHERE ReportID=? AND [Type]=?"), key);
        conn.Execute(QStringLiteral("DELETE FROM gPrintText WHERE ReportID=? AND [Type]=?"), key);
        conn.Execute(QStringLiteral("DELETE FROM gPrintOthers WHERE ReportID=? AND [Type]=?"), key);
        conn.Execute(QStringLiteral("UPDATE gReport SET MultiName=0,FieldesWidth=' ' WHERE ReportID=? AND [Type]=?"),
                     key);
        tx.Commit();
    } catch (const DbError&) {
        ui::MsgBox(QStringLiteral("报表\"") + printKey + QStringLiteral("\"刷新失败。"), ui::vbInformation);
    }
}

// ---- free texts ------------------------------------------------------------

QString ParsePrintText(const QString& templ) {
    QString t = templ;
    if (t.startsWith(QLatin1Char('|'))) t.prepend(QStringLiteral("   "));
    QString head, foot;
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
            if (n == p + 1 || (n == p + 2 && s[p + 1] == QLatin1Char(';'))) {
                s.insert(p + 1, QStringLiteral("    "));
                n += 4;
            }
            p = n;
        }
        return s;
    };
    head = fill(head);
    foot = fill(foot);
    if (!head.isEmpty() && head.endsWith(QLatin1Char('|'))) head += QStringLiteral("    ");
    if (!foot.isEmpty()) {
        if (foot.startsWith(QLatin1Char('|'))) foot.prepend(QStringLiteral("    "));
        if (foot.endsWith(QLatin1Char('|'))) foot += QStringLiteral("    ");
    }
    return head + QLatin1Char('$') + foot;
}

void LoadPrintTexts(int textCount, const QString& texts) {
    QString headList, footList;
    {
        QString all = ParsePrintText(texts) + QLatin1Char('|');
        int e = int(all.indexOf(QLatin1Char('$')));
        headList = e <= 0 ? QString() : all.left(e) + QLatin1Char('|');
        footList = all.mid(e + 1);
    }
    auto take = [](QString& list) {
        int bar = int(list.indexOf(QLatin1Char('|')));
        QString piece = bar < 0 ? list : list.left(bar);
        list = bar < 0 ? QString() : list.mid(bar + 1);
        return piece;
    };
    gPrintTexts = QStringList();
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
        for (; !rs.IsEOF(); rs.MoveNext()) present.insert(rs.Value(0).toInt());
        int line = 0, index = 0;
        for (int t = 0; t <= textCount + 1; ++t) {
            const bool exists = present.contains(t);
            if (t < textCount) {
                QString piece;
                int placement = 0;
                if (!headList.isEmpty()) {
                    piece = take(headList);
                } else if (!footList.contains(QLatin1Char('|'))) {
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
                QString trimmed = TrimSpaces(piece);
                QString shown = trimmed.endsWith(QLatin1Char(';')) ? trimmed.left(trimmed.size() - 1) : trimmed;
                if (index < gPrintTexts.size()) gPrintTexts[index] = shown;
                ++index;
                if (!trimmed.isEmpty() && trimmed.endsWith(QLatin1Char(';'))) ++line;
            } else {
                const bool title = t == textCount;
                const QString text = title ? QStringLiteral("报表标题") : QStringLiteral("表  格");
                if (!exists) {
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
        conn.Execute(QStringLiteral("DELETE FROM gPrintText WHERE ReportID=? AND [Type]=? AND TextID>?"),
                     {key, type, textCount + 1});
        tx.Commit();
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
}

bool PrintTextsLoad() {
    bool fixed = false;
    if (!gConn) return false;
    const int u = int(gPrintTexts.size()) - 1;
    try {
        Recordset rs = gConn->OpenRecordset(
            QStringLiteral("SELECT * FROM gPrintText WHERE ReportID=? AND [Type]=? ORDER BY TextID"),
            {gPrintReportID, gReportType});
        gPrintTextSpots.clear();
        if (rs.IsEOF()) {
            gPrintTextSpots.append(PrintTextSpot());
            return false;
        }
        for (int i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
            PrintTextSpot s;
            s.text = FV(rs, "PrintText").toString();
            if (s.text.endsWith(QLatin1Char(';'))) s.text.chop(1);
            if (i <= u && TrimSpaces(gPrintTexts[i]) != TrimSpaces(s.text)) s.text = TrimSpaces(gPrintTexts[i]);
            double left = FV(rs, "TextLeft").toDouble(), top = FV(rs, "TextTop").toDouble();
            s.left = StrNum(left);
            s.top = StrNum(top);
            if (left != 0 || top != 0) fixed = true;
            s.place = StrNum(FV(rs, "TopBottom").toDouble());
            s.line = StrNum(FV(rs, "NewLine").toDouble());
            gPrintTextSpots.append(s);
        }
    } catch (const DbError& e) {
        ShowPrintError(e);
    }
    return fixed;
}

// ---- printers and papers ----------------------------------------------------

void SavePrinters(PageCanvas& canvas) {
    if (!gConn) return;
    try {
        Transaction tx(*gConn);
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
        return true;
    }
    try {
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
        return paperCode;
    }
    try {
        Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT PaperCode FROM gpaper"));
        if (rs.RecordCount() > 0) {
            rs.Move((rs.RecordCount() - 1) / 2);
            return rs.Value(0).toInt();
        }
    } catch (const DbError&) {}
    ui::MsgBox(kNoPrinterForPaper, ui::vbInformation);
    return 0;
}

QString GetPaperName(int paperCode) {
    if (!gConn) return QString();
    Recordset rs = gConn->OpenRecordset(QStringLiteral("SELECT * FROM gpaper WHERE PaperCode=?"), {paperCode});
    if (rs.IsEOF()) return QString();
    return FV(rs, "PaperName").toString();
}

bool PrinterInstalled() { return !PageCanvas::PrinterNames().isEmpty(); }
