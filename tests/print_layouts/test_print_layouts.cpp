// The print layouts and the report catalogue of the book template: every print
// key a window or report prints under has its layout, its free-text rows line up
// with what the window hands over, the fixed reports carry the names the report
// windows steer by, and rows added later take usable defaults.
#include "support/shipped_db.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kTemplate = QStringLiteral(KV_BIN_DIR "/Data.dat");

// Every print key the windows pass to the print entries, with the number of free
// texts the window hands over with it (the voucher print job hands over 7).
struct PrintKey {
    const char* key;
    int texts;
};
const PrintKey kWindowKeys[] = {
    // documents with their head and foot texts
    {"Sorder", 22},
    {"SCashSale", 22},
    {"Sexec", 16},
    {"Sreturn", 16},
    {"Sprice", 4},
    {"Porder", 18},
    {"Preturn", 16},
    {"Iin", 22},
    {"Iout", 20},
    {"Icheck", 8},
    {"iCheckPost", 13},
    {"aBankAccess", 5},
    {"aAccStockAdjust", 3},
    {"30", 7},
    // ledgers and accounting tables
    {"2101", 2},
    {"aGSL", 4},
    {"aJour", 4},
    {"aTrialBal", 14},
    {"31", 2},
    {"aInit", 0},
    {"aElapsedBal", 1},
    {"aAccStock", 1},
    {"aAccStockList", 1},
    // lists and reports without free texts
    {"S7", 0},
    {"S8", 0},
    {"S9", 0},
    {"Srquery", 0},
    {"Srlist", 0},
    {"Selist", 0},
    {"Solist", 0},
    {"Scust", 0},
    {"sRegion", 0},
    {"sReportEasy", 0},
    {"Pclist", 0},
    {"Polist", 0},
    {"Prlist", 0},
    {"Pslist", 0},
    {"Ppaylist", 0},
    {"Iinlist", 0},
    {"iOutList", 0},
    {"Iclist", 0},
    {"I003", 0},
    {"gwarehouse", 0},
    {"gitemkind", 0},
    {"aAccList", 0},
    {"aDigest", 0},
    {"aVoucherQuery", 0},
    {"aEmpExpense", 0},
    {"aExpenseSetup", 0},
    {"aExpenseList", 0},
    {"aCashBank", 0},
    {"aBankAccessList", 0},
    {"aAccStockIni", 0},
    {"gDept", 0},
    {"DeptList", 0},
    {"EmpList", 0},
    {"2001", 0},
    {"2002", 0},
    {"2003", 0},
    {"2004", 0},
    {"2005", 0},
    {"2006", 0},
    {"2007", 0},
    {"Area", 0},
    {"gWorkLog", 0},
    {"user", 0},
    {"aCrpIncomeTax", 0},
};

QStringList fixedReportKeys() {
    QStringList keys;
    for (int i = 1; i <= 17; ++i) keys << QStringLiteral("SSS%1").arg(i);
    for (int i = 1; i <= 13; ++i) keys << QStringLiteral("ppp%1").arg(i);
    for (int i = 1; i <= 12; ++i)
        if (i != 7) keys << QStringLiteral("iii%1").arg(i); // there is no iii7
    return keys;
}

const char* const kPrintTables[] = {"gReport",  "gPrintText", "gPrintOthers", "gReportMerge",
                                    "gprinter", "gpaper",     "gPercent",     "gzoommode"};

} // namespace

class TestPrintLayouts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QFile::exists(kTemplate), qPrintable(kTemplate)); }

    // Each key has one layout row, and its text rows are exactly the window's
    // pieces followed by the title and table anchors: a print then only rewrites
    // them, so no anchor is inserted at a fixed spot over the title.
    void everyPrintKeyHasItsLayout_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("texts");
        for (const auto& k : kWindowKeys) QTest::newRow(k.key) << QString::fromLatin1(k.key) << k.texts;
        for (const QString& k : fixedReportKeys()) QTest::newRow(qPrintable(k)) << k << 0;
    }
    void everyPrintKeyHasItsLayout() {
        QFETCH(QString, key);
        QFETCH(int, texts);
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto layout =
            db.texts("SELECT ReportName, PaperSize, Orientation, MarginLeft, MarginRight, MarginTop, MarginBottom,"
                     " NameFontSize, HeadFontSize, BodyFontSize, NameFontName, BodyFontName, HFExist, RowHeight,"
                     " PageBodyTabRows FROM gReport WHERE ReportID = ? AND Type = 0",
                     {key});
        QCOMPARE(layout.size(), 1);
        const QStringList& r = layout.first();
        QVERIFY2(!r[0].trimmed().isEmpty(), "a layout prints its title");
        QCOMPARE(r[1].toInt(), 9); // A4, offered by every printer
        QVERIFY(r[2] == "0" || r[2] == "1");
        const double pageWidth = r[2] == "1" ? 16838 : 11906;
        QVERIFY(r[3].toDouble() > 0 && r[4].toDouble() > 0 && r[5].toDouble() > 0 && r[6].toDouble() > 0);
        QVERIFY(pageWidth - r[3].toDouble() - r[4].toDouble() > 8000);
        for (int c = 7; c <= 9; ++c) QVERIFY2(r[c].toInt() >= 8, "readable font sizes");
        QVERIFY(!r[10].isEmpty() && !r[11].isEmpty());
        QVERIFY(r[12].toInt() >= 0 && r[12].toInt() <= 3);
        QVERIFY(r[13].toDouble() > 0);
        const int bodyRows = r[14].toInt();
        QVERIFY2(bodyRows == 0 || bodyRows >= 2, "rows per page is either off or a real page");

        const auto rows = db.texts("SELECT TextID, PrintText, TopBottom, TextLeft, TextTop FROM gPrintText"
                                   " WHERE ReportID = ? AND Type = 0 ORDER BY TextID",
                                   {key});
        QCOMPARE(rows.size(), texts + 2);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i][0].toInt(), i);
            // No stored position: the first preview lays the texts out and keeps them.
            QCOMPARE(rows[i][3].toDouble(), 0.0);
            QCOMPARE(rows[i][4].toDouble(), 0.0);
            if (i < texts) QVERIFY(rows[i][2] == "0" || rows[i][2] == "1");
        }
        QCOMPARE(rows[texts][1], QStringLiteral("报表标题"));
        QCOMPARE(rows[texts][2], QStringLiteral("3"));
        QCOMPARE(rows[texts + 1][1], QStringLiteral("表  格"));
        QCOMPARE(rows[texts + 1][2], QStringLiteral("3"));
    }

    // Keys are looked up without regard to case, and the report windows find a
    // fixed report by its name: both must be unique among the layouts of a type.
    void keysAndNamesAreDistinct() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto dupKeys =
            db.texts("SELECT ReportID FROM gReport GROUP BY ReportID COLLATE NOCASE, Type HAVING count(*) > 1");
        QVERIFY2(dupKeys.isEmpty(), qPrintable(dupKeys.value(0).value(0)));
        const auto dupNames =
            db.texts("SELECT ReportName FROM gReport WHERE Type = 0 GROUP BY ReportName HAVING count(*) > 1");
        QVERIFY2(dupNames.isEmpty(), qPrintable(dupNames.value(0).value(0)));
        // The only layouts of another type are those of the custom reports the template ships.
        QCOMPARE(db.text("SELECT count(*) FROM gReport WHERE Type <> 0 AND NOT (Type = 1 AND ReportID IN "
                         "(SELECT CAST(ReportID AS TEXT) FROM ACustomReport))"),
                 QStringLiteral("0"));
        QCOMPARE(db.text("SELECT count(*) FROM gPrintText t WHERE NOT EXISTS (SELECT 1 FROM gReport r"
                         " WHERE r.ReportID = t.ReportID AND r.Type = t.Type)"),
                 QStringLiteral("0"));
    }

    // The names and descriptions the report menus write or steer by.
    void fixedReportNames_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        const struct {
            const char* key;
            const char* name;
            const char* description;
        } rows[] = {
            {"SSS12", "客户销售订单欠款表", "统计一段时间客户销售订单欠款情况"},
            {"SSS14", "客户销售订单汇总表", "统计一段时间客户销售订单汇总情况"},
            {"SSS15", "客户销售订单明细表", "统计一段时间客户销售订单明细情况"},
            {"SSS16", "货品销售订单汇总表", "统计一段时间货品销售订单汇总情况"},
            {"SSS17", "货品销售订单明细表", "统计一段时间货品销售订单明细情况"},
            {"ppp12", "供应商采购订单欠款表", "统计一段时间供应商采购订单欠款情况"},
            {"iii1", "", "统计库存数量明细表情况"},
            {"iii2", "", "统计货品数量明细表情况"},
            {"iii3", "", "统计超额货品报警表情况"},
            {"iii11", "库存明细表", "统计某一时间段内库存明细表"},
            {"iii12", "库存汇总表", "统计某一时间段内库存汇总表"},
        };
        for (const auto& r : rows)
            QTest::newRow(r.key) << QString::fromLatin1(r.key) << QString::fromUtf8(r.name)
                                 << QString::fromUtf8(r.description);
    }
    void fixedReportNames() {
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(QString, description);
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto r = db.texts("SELECT ReportName, Description FROM gReport WHERE ReportID = ? AND Type = 0", {key});
        QCOMPARE(r.size(), 1);
        if (!name.isEmpty()) QCOMPARE(r.first()[0], name);
        QCOMPARE(r.first()[1], description);
    }

    // Two report blocks serve two reports each and tell them apart by name.
    void sharedBlocksTellTheirReportsApart() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto nameOf = [&](const char* key) {
            return db.text("SELECT ReportName FROM gReport WHERE ReportID = ? AND Type = 0",
                           {QString::fromLatin1(key)});
        };
        const QString byWarehouse = QStringLiteral("库存数量明细表");
        QVERIFY((nameOf("iii1") == byWarehouse) != (nameOf("iii2") == byWarehouse));
        const QString surplus = QStringLiteral("仓库盘盈统计表");
        QVERIFY((nameOf("iii5") == surplus) != (nameOf("iii6") == surplus));
        QVERIFY(nameOf("iii7").isNull());
        // The inventory chooser lists its reports as stored; iii11 and iii12 come last.
        const auto order = db.texts("SELECT ReportID FROM gReport WHERE substr(ReportID,1,3) = 'iii' ORDER BY rowid");
        QCOMPARE(order.size(), 11);
        QCOMPARE(order[9][0], QStringLiteral("iii11"));
        QCOMPARE(order[10][0], QStringLiteral("iii12"));
    }

    // The voucher layout stacks voucher blocks on a sheet; its five columns must
    // fit between the margins and each block must hold at least one line.
    void voucherLayoutFitsItsSheet() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto r = db.texts("SELECT TotalCols, FieldesWidth, PageBodyTabRows, SeriesPageNumber, Orientation,"
                                " MarginLeft, MarginRight FROM gReport WHERE ReportID = '30' AND Type = 0");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toInt(), 5);
        const QStringList widths = r[0][1].split('|', Qt::SkipEmptyParts);
        QCOMPARE(widths.size(), 5);
        double sum = 0;
        for (const QString& w : widths) sum += w.toDouble();
        const double printable = (r[0][4] == "1" ? 16838 : 11906) - r[0][5].toDouble() - r[0][6].toDouble();
        QVERIFY2(sum <= printable, qPrintable(QStringLiteral("%1 > %2").arg(sum).arg(printable)));
        QVERIFY(r[0][2].toInt() >= 3);
        QVERIFY(r[0][3].toInt() >= 1);
    }

    // Columns the engine tests by their exact name: a missing one is added by the
    // upgrade, which then resets every layout's rows per page.
    void upgradeFindsItsColumns() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto names = [&](const char* table) {
            QSet<QString> s;
            for (const auto& r : db.texts(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table)))
                s << r[0];
            return s;
        };
        const QSet<QString> report = names("gReport");
        QVERIFY(report.contains("PageBodyTabRows"));
        QVERIFY(report.contains("SeriesPageNumber"));
        QVERIFY(names("gPrintOthers").contains("CellsCol"));
        for (const char* c :
             {"ReportID",       "Type",         "ReportName",     "Description",  "TotalCols",      "FieldesWidth",
              "MultiName",      "RowHeight",    "rowspace",       "NameFontName", "NameFontSize",   "NameFontBold",
              "NameFontItalic", "HeadFontName", "HeadFontSize",   "HeadFontBold", "HeadFontItalic", "BodyFontName",
              "BodyFontSize",   "BodyFontBold", "BodyFontItalic", "HFExist",      "PaperSize",      "PaperWidth",
              "PaperHeight",    "Orientation",  "MarginLeft",     "MarginRight",  "MarginTop",      "MarginBottom",
              "MarginHeader",   "MarginFooter", "Printer",        "AutoPaperType"})
            QVERIFY2(report.contains(c), c);
        const QSet<QString> text = names("gPrintText");
        for (const char* c :
             {"ReportID", "Type", "TextID", "PrintText", "TextLeft", "TextTop", "rowspace", "TopBottom", "NewLine"})
            QVERIFY2(text.contains(c), c);
        QVERIFY(names("gReportMerge").contains("ReportID"));
        QVERIFY(names("gprinter").contains("Printer"));
        QVERIFY(names("gpaper").contains("PaperCode") && names("gpaper").contains("PaperName"));
    }

    // Yes/no values are 1 and 0, never -1, in every yes/no column of the layouts.
    void yesNoColumnsHoldOneOrZero() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        int bitColumns = 0;
        for (const char* table : kPrintTables) {
            for (const auto& col :
                 db.texts(QStringLiteral("SELECT name, type FROM pragma_table_info('%1')").arg(table))) {
                if (col[1].compare("BIT", Qt::CaseInsensitive) != 0) continue;
                ++bitColumns;
                const QString bad =
                    db.text(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NOT NULL AND %2 NOT IN (0, 1)")
                                .arg(table, col[0]));
                QVERIFY2(bad == "0", qPrintable(QStringLiteral("%1.%2").arg(table, col[0])));
            }
        }
        QVERIFY(bitColumns > 0);
    }

    // A fixed report registered later or a new custom report is inserted with its
    // key, type, name and description only; the rest must print sensibly.
    void rowsAddedLaterTakeUsableDefaults() {
        QTemporaryDir dir;
        const QString copy = dir.filePath("book.kv");
        QVERIFY(QFile::copy(kTemplate, copy));
        ShippedDb db(copy, ShippedDb::ReadWrite);
        QVERIFY(db.isOpen());
        QCOMPARE(db.exec("insert into greport(reportid,type,reportname,description) values('7',1,'利润表','月度利润')"),
                 QString());
        const auto r =
            db.texts("SELECT PaperSize, Orientation, MarginLeft, MarginTop, NameFontName, NameFontSize,"
                     " BodyFontName, BodyFontSize, NameFontBold, BodyFontItalic, HFExist,"
                     " PageBodyTabRows, TotalCols, RowHeight FROM gReport WHERE ReportID = '7' AND Type = 1");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0], QStringLiteral("9"));
        QCOMPARE(r[0][1], QStringLiteral("0"));
        QVERIFY(r[0][2].toDouble() > 0 && r[0][3].toDouble() > 0);
        QVERIFY(!r[0][4].isEmpty() && r[0][5].toInt() > 0);
        QVERIFY(!r[0][6].isEmpty() && r[0][7].toInt() > 0);
        QVERIFY(r[0][8] == "0" || r[0][8] == "1");
        QCOMPARE(r[0][9], QStringLiteral("0"));
        QCOMPARE(r[0][10], QStringLiteral("0"));
        QCOMPARE(r[0][11], QStringLiteral("0")); // printed as one continuous table
        QCOMPARE(r[0][12], QStringLiteral("0")); // the first print takes the grid's columns
        QCOMPARE(r[0][13].toDouble(), 0.0);      // ... and its row height
        QCOMPARE(
            db.exec(
                "insert into gprinttext (reportid,[Type],textid,printtext,topbottom) values ('7',1,0,'报表标题',3)"),
            QString());
        QCOMPARE(db.text("SELECT TextLeft || '/' || TextTop || '/' || NewLine FROM gPrintText WHERE ReportID = '7'"),
                 QStringLiteral("0.0/0.0/0"));
    }

    // Papers and zoom lists before the first print refills them.
    void lookupListsOfThePreview() {
        ShippedDb db(kTemplate);
        QVERIFY(db.isOpen());
        const auto papers = db.texts("SELECT PaperCode, PaperName FROM gpaper ORDER BY rowid");
        QVERIFY(!papers.isEmpty());
        // A stored paper the printer lacks falls back to the middle of the list.
        QCOMPARE(papers[(papers.size() - 1) / 2][0], QStringLiteral("9"));
        QCOMPARE(db.text("SELECT count(*) FROM gpaper WHERE PaperCode = 256"), QStringLiteral("1"));
        QCOMPARE(db.text("SELECT modename FROM gzoommode WHERE modeid = 3"), QStringLiteral("整页"));
        QCOMPARE(db.text("SELECT count(*) FROM gzoommode WHERE modeid = 0"), QStringLiteral("1"));
        QCOMPARE(db.text("SELECT count(*) FROM gPercent WHERE Percent = '100%'"), QStringLiteral("1"));
        QCOMPARE(db.text("SELECT count(*) FROM gprinter"), QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestPrintLayouts)
#include "test_print_layouts.moc"
