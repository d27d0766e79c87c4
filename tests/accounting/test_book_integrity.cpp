// The book-integrity check that document and posting tests run at their end:
// each fault it exists for is found, and a whole book passes.
#include "support/book_integrity.h"
#include "support/test_book.h"

#include <QTest>

// Plants one fault at a time in a new TestBook and compares the answer of BookIntegrityProblems
// with the text expected for it. The data function names each fault by a key, and the test slot
// turns that key into raw SQL on top of a sound two-line voucher. The keys are the only link
// between the two: one that no branch matches, as "none" does, leaves the sound book as it is.
// Each branch must break a single rule, because the end of the slot accepts exactly one problem.
class TestBookIntegrity : public QObject {
    Q_OBJECT

    static void voucherLine(TestBook& book, const QString& number, int line, double debit, double credit,
                            const QString& doc = QStringLiteral("D1"), bool isFalse = false) {
        // Year, period and voucher type are fixed, so the number alone tells vouchers apart. The
        // document is bound separately, which lets two documents write under one number.
        book.Exec(
            QStringLiteral("insert into aVoucher(\"Year\",Period,VoucherType,TransID,Line,StampDate,AccID,Debit,"
                           "Credit,IsFalse,DataSourceID) values(2024,3,'记',?,?,'2024年03月10日','1001',?,?,?,?)"),
            {number, QString::number(line), debit, credit, isFalse, doc});
    }

private slots:
    void findsEachFault_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected"); // a part of the problem text; empty: the book is whole
        QTest::newRow("balanced") << "none"
                                  << "";
        // Besides "none" the only row that expects silence: it shows that the balance rule passes
        // over vouchers marked IsFalse.
        QTest::newRow("false voucher may be unbalanced") << "false"
                                                         << "";
        QTest::newRow("unbalanced by a cent") << "cent"
                                              << "借贷不平";
        QTest::newRow("line repeated") << "repeat"
                                       << "行号不连续或重复";
        QTest::newRow("line missing") << "gap"
                                      << "行号不连续或重复";
        QTest::newRow("number shared by two documents") << "shared"
                                                        << "被两张凭证共用";
        QTest::newRow("document number twice") << "docs"
                                               << "出现 2 次";
        QTest::newRow("movement without voucher") << "movement"
                                                  << "不存在的凭证";
        QTest::newRow("category under no parent") << "orphan category"
                                                  << "上级类别“01”不存在";
        QTest::newRow("items on a parent category") << "parent with items"
                                                    << "既有下级类别又有货品";
        QTest::newRow("cells of no report") << "cells"
                                            << "ACustomReportData 中有已不存在的自定义报表 999";
        QTest::newRow("widths of no report") << "widths"
                                             << "ACustomReportColWidth 中有已不存在的自定义报表 999";
        QTest::newRow("catalogue row of no report") << "catalogue"
                                                    << "gReport 中有已不存在的自定义报表 999";
    }
    void findsEachFault() {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        TestBook book;
        voucherLine(book, "1", 1, 100, 0);
        voucherLine(book, "1", 2, 0, 100);
        if (fault == "false") {
            // A debit of 100 with no credit at all; only the IsFalse mark keeps it from being
            // reported.
            voucherLine(book, "2", 1, 100, 0, "D2", true);
        } else if (fault == "cent") {
            // 100.01 against 100.00, a difference of 0.01, so a tolerance of a cent or more in the
            // check would fail this row.
            voucherLine(book, "2", 1, 100.01, 0, "D2");
            voucherLine(book, "2", 2, 0, 100, "D2");
        } else if (fault == "repeat") {
            voucherLine(book, "1", 2, 0, 0);
        } else if (fault == "gap") {
            voucherLine(book, "2", 1, 5, 0, "D2");
            voucherLine(book, "2", 3, 0, 5, "D2");
        } else if (fault == "shared") {
            // Numbered 3 and 4 and balanced at 7, these carry voucher 1 on correctly; only their
            // document, D2 beside D1, is wrong.
            voucherLine(book, "1", 3, 7, 0, "D2");
            voucherLine(book, "1", 4, 0, 7, "D2");
        } else if (fault == "docs") {
            // The two numbers differ only in case, yet a count of 2 is expected: the check must
            // compare document numbers without regard to case.
            book.Exec(QStringLiteral("insert into sOrder(SaleOrderID) values('XS001'),('xs001')"));
        } else if (fault == "movement") {
            book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,VoucherWord,VoucherID,ItemID) "
                                     "values(2024,3,'记','9','A001')"));
        } else if (fault == "orphan category") {
            book.Exec(QStringLiteral("insert into iCat(CatCode,CatName,Level,SuperCatID,LastLevel) "
                                     "values('0101','糖果',2,'01',1)"));
        } else if (fault == "parent with items") {
            // Both levels are stored here, so the parent of 0101 exists and the missing-parent
            // problem stays out of the result.
            book.Exec(QStringLiteral("insert into iCat(CatCode,CatName,Level,SuperCatID,LastLevel) "
                                     "values('01','食品',1,'',0),('0101','糖果',2,'01',1)"));
            book.Exec(QStringLiteral("insert into iItem(ItemID,CatCode,ItemName) values('010001','01','面粉')"));
        } else if (fault == "cells") {
            book.Exec(QStringLiteral("insert into ACustomReportData(ReportID,\"Row\",Col,Value,AlignStyle) "
                                     "values(999,1,1,'','左')"));
        } else if (fault == "widths") {
            book.Exec(QStringLiteral("insert into ACustomReportColWidth(ReportID,Col,ColWidth) values(999,1,1200)"));
        } else if (fault == "catalogue") {
            book.Exec(QStringLiteral("insert into gReport(ReportID,Type,ReportName) values('999',1,'表')"));
        }
        // A movement under an existing voucher is fine in every case.
        book.Exec(QStringLiteral("insert into aAccActivities(iYear,iPeriod,VoucherWord,VoucherID,ItemID) "
                                 "values(2024,3,'记','1','A001')"));
        const QStringList problems = BookIntegrityProblems(book.Conn());
        if (expected.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            // Exactly one problem: a fault that set off a second rule would fail here, even with
            // the right text among the results.
            QCOMPARE(problems.size(), 1);
            QVERIFY2(problems.first().contains(expected), qPrintable(problems.first()));
        }
    }
};

QTEST_MAIN(TestBookIntegrity)
#include "test_book_integrity.moc"
