// Creating and deleting whole custom reports, and the stored changes of a
// sheet's rows and columns.
#include "platform/db/connection.h"
#include "reports/custom/custom_report_records.h"
#include "custom_reports/custom_report_fixture.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QTest>

namespace {

// The cells of a report as "row,col=value" in row and column order.
QString CellsOf(TestBook& book, int id, int col) {
    // The inner select sorts the rows first, so group_concat joins them in row order. The column
    // is fixed by the argument and isn't printed: a blank cell in row 3 reads "3=", and cells are
    // parted by a space. A null Value would make its whole entry null, and group_concat leaves
    // nulls out.
    return book
        .Scalar(QStringLiteral("select group_concat(\"Row\"||'='||Value,' ') from (select \"Row\",Value from "
                               "ACustomReportData where ReportID=? and Col=? order by \"Row\")"),
                {id, col})
        .toString();
}

} // namespace

// Each test builds its own book and empties it of shipped reports first, so the counts over a
// whole table can be exact: 0 after a refused create, 100 cells after one good one. Messages are
// announced to UiScript before the call that shows them, as the call returns only after the
// message was answered.
class TestCustomReportStore : public QObject {
    Q_OBJECT

private slots:
    void createMakesTheWholeSheet() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        // The quote in both texts would end an SQL literal early if they were pasted into a
        // statement, and 表 checks that text outside ASCII survives. The same name must then be
        // found again by the id lookup and the name check.
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("O'Brien表"), QStringLiteral("it's")));
        const int id = CustomReportId(book.Conn(), QStringLiteral("O'Brien表"));
        QVERIFY(id > 0);
        QCOMPARE(book.Scalar(QStringLiteral("select \"Rows\"||','||Cols||','||Description from ACustomReport "
                                            "where ReportID=?"),
                             {id})
                     .toString(),
                 QStringLiteral("10,10,it's"));
        // A new sheet is 10 rows by 10 columns, both counted from 1, with one stored record per
        // cell: 10 * 10 = 100. A blank cell has an empty Value but a null Formula, so queries must
        // tell the two apart.
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData"),
                            QStringLiteral("ReportID=%1 and Value='' and AlignStyle='左' and Formula is null "
                                           "and \"Row\" between 1 and 10 and Col between 1 and 10")
                                .arg(id)),
                 100);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportColWidth"),
                            QStringLiteral("ReportID=%1 and ColWidth=1200").arg(id)),
                 10);
        // The id is passed as text here because gReport is keyed by text ids such as those of the
        // fixed layouts. Type=1 marks the entry as a custom report.
        QCOMPARE(book.Scalar(QStringLiteral("select ReportName||'|'||Description from gReport where ReportID=? "
                                            "and Type=1"),
                             {QString::number(id)})
                     .toString(),
                 QStringLiteral("O'Brien表|it's"));
        QVERIFY(CustomReportNameUsed(book.Conn(), QStringLiteral("O'Brien表")));
    }

    // The create writes to several tables. Making one of the inserts fail shows that the whole
    // create is undone, not just the refused statement.
    void failedCreateLeavesNothing() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        // The trigger aborts the insert into gReport with the text 拒绝, which must come back as the
        // description in the message shown to the user.
        book.Exec(QStringLiteral("create trigger refuse before insert on gReport begin "
                                 "select raise(abort,'拒绝'); end"));
        ui.ExpectMessage(QStringLiteral("错误号: %1  错误描述: 拒绝").arg(DbError::kFail));
        QVERIFY(!CustomReportCreate(book.Conn(), QStringLiteral("坏表"), QString()));
        QVERIFY(ui.Verify());
        // Zero records in the other three tables mean that whatever was written before the refusal
        // was rolled back, so the name stays free for another try.
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 0);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 0);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportColWidth")), 0);
    }

    // Two copies of the program on one book: the list here found the name
    // free, then the other copy made a report of it; the create reads the
    // names again inside its transaction and refuses.
    void aNameAnotherCopyTookMeanwhileIsRefused() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        QVERIFY(!CustomReportNameUsed(book.Conn(), QStringLiteral("月报")));
        // A second connection to the same file has its own transactions, as another running copy
        // would. It must come after the name check above, so that the answer "free" is already out
        // of date when the create runs.
        Connection other;
        other.Open(book.Path());
        QVERIFY(CustomReportCreate(other, QStringLiteral("月报"), QStringLiteral("他人的")));
        ui.ExpectMessage(QStringLiteral("报表名称不能重复！"));
        QVERIFY(!CustomReportCreate(book.Conn(), QStringLiteral("月报"), QStringLiteral("我的")));
        QVERIFY(ui.Verify());
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 1);
        // The description tells whose report survived: the refused create must not have
        // overwritten the other copy's record.
        QCOMPARE(book.Scalar(QStringLiteral("select Description from ACustomReport")).toString(),
                 QStringLiteral("他人的"));
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 100);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("Type=1")), 1);
    }

    // A fixed layout with the same id text (Type 0) and another report stay.
    void deleteTakesOnlyTheReportsRows() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("甲"), QString()));
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("乙"), QString()));
        const int id = CustomReportId(book.Conn(), QStringLiteral("甲"));
        const QString key = QString::number(id);
        // The three records share the id text and differ by Type. They make sure that the delete
        // matches on Type as well, because a delete by id alone would also take the fixed layout
        // and its print text.
        book.Exec(QStringLiteral("insert into gReport(ReportID,Type,ReportName) values(?,0,'凭证')"), {key});
        book.Exec(QStringLiteral("insert into gPrintText(ReportID,Type) values(?,1)"), {key});
        book.Exec(QStringLiteral("insert into gPrintText(ReportID,Type) values(?,0)"), {key});
        // True means that the delete ran without error, not that a report was found: the call for
        // 丙 below also returns true.
        QVERIFY(CustomReportDelete(book.Conn(), QStringLiteral("甲")));
        QCOMPARE(book.Count(QStringLiteral("ACustomReport")), 1);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData"), QStringLiteral("ReportID=%1").arg(id)), 0);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportColWidth"), QStringLiteral("ReportID=%1").arg(id)), 0);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='%1' and Type=1").arg(key)), 0);
        QCOMPARE(book.Count(QStringLiteral("gReport"), QStringLiteral("ReportID='%1' and Type=0").arg(key)), 1);
        QCOMPARE(book.Count(QStringLiteral("gPrintText"), QStringLiteral("ReportID='%1'").arg(key)), 1);
        // No cell of 甲 is left, so these 100 are the full sheet of 乙.
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 100);
        // A name no report has removes nothing.
        QVERIFY(CustomReportDelete(book.Conn(), QStringLiteral("丙")));
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData")), 100);
    }

    // Cell records, the row or column count and the column widths have to change in step. Every
    // cell of column 1 is filled with its own row number, so that a value tells where its cell
    // stood before the moves.
    void rowsAndColumnsMoveTogether() {
        TestBook book;
        WithoutShippedReports(book);
        UiScript ui;
        QVERIFY(CustomReportCreate(book.Conn(), QStringLiteral("表"), QString()));
        const int id = CustomReportId(book.Conn(), QStringLiteral("表"));
        for (int r = 1; r <= 10; ++r)
            book.Exec(QStringLiteral("update ACustomReportData set Value=? where ReportID=? and \"Row\"=? and Col=1"),
                      {QString::number(r), id, r});
        // A row inserted at 3 pushes old rows 3 to 10 down to 4 to 11, so value 3 is now found in
        // row 4 and row 3 is blank.
        SheetStoreInsertRow(book.Conn(), id, 3);
        QCOMPARE(book.Scalar(QStringLiteral("select \"Rows\" from ACustomReport where ReportID=?"), {id}).toInt(), 11);
        QCOMPARE(CellsOf(book, id, 1), QStringLiteral("1=1 2=2 3= 4=3 5=4 6=5 7=6 8=7 9=8 10=9 11=10"));
        // 11 rows * 10 columns = 110: the new row has a record in every column, not just in the
        // one listed above.
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData"), QStringLiteral("ReportID=%1").arg(id)), 110);
        // Deleting row 1 drops value 1 and pulls the rest up by one, so the blank row moves from 3
        // to 2 and the sheet is back to 10 rows.
        SheetStoreDeleteRow(book.Conn(), id, 1);
        QCOMPARE(CellsOf(book, id, 1), QStringLiteral("1=2 2= 3=3 4=4 5=5 6=6 7=7 8=8 9=9 10=10"));

        // The figures move from column 1 to column 2 and a blank column takes their place. The
        // widths grow to 11 along with it.
        SheetStoreInsertColumn(book.Conn(), id, 1);
        QCOMPARE(CellsOf(book, id, 1), QStringLiteral("1= 2= 3= 4= 5= 6= 7= 8= 9= 10="));
        QCOMPARE(CellsOf(book, id, 2), QStringLiteral("1=2 2= 3=3 4=4 5=5 6=6 7=7 8=8 9=9 10=10"));
        QCOMPARE(book.Count(QStringLiteral("ACustomReportColWidth"), QStringLiteral("ReportID=%1").arg(id)), 11);
        // This removes the column with the figures and brings the sheet back to 10 * 10 = 100
        // cells.
        SheetStoreDeleteColumn(book.Conn(), id, 2);
        QCOMPARE(book.Scalar(QStringLiteral("select Cols from ACustomReport where ReportID=?"), {id}).toInt(), 10);
        QCOMPARE(book.Count(QStringLiteral("ACustomReportData"), QStringLiteral("ReportID=%1").arg(id)), 100);
        // A count of 10 would not show a gap. The sorted list proves that the widths after the
        // deleted column were renumbered down to 1 to 10.
        QCOMPARE(book.Scalar(QStringLiteral("select group_concat(Col) from (select Col from ACustomReportColWidth "
                                            "where ReportID=? order by Col)"),
                             {id})
                     .toString(),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10"));
    }
};

QTEST_MAIN(TestCustomReportStore)
#include "test_custom_report_store.moc"
