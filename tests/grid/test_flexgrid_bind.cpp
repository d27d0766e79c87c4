// Filling the grid from a query result: columns in SELECT order, the field
// names in the heading row, values as the windows read them, and speed.
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"

#include <QElapsedTimer>
#include <QTest>

class TestFlexGridBind : public QObject {
    Q_OBJECT
private slots:
    void resultFillsTheGridBelowTheHeadingRows() {
        const QVector<ColumnInfo> columns{{"代码", adVarWChar, 20},
                                          {"数量", adInteger, 0},
                                          {"金额", adDouble, 0},
                                          {"基层", adBoolean, 0},
                                          {"备注", adVarWChar, 50}};
        Recordset rs(columns, {{"01", 3, 0.1 + 0.2, 1, QVariant()}, {"02", -7, 1234.5, 0, QStringLiteral("无")}});
        FlexGrid g;
        g.SetCols(9);
        g.SetRows(30);
        g.SetColHidden(4, true);
        g.SetColFormat(2, QStringLiteral("#,##0.00"));
        g.SetDataSource(rs);
        QCOMPARE(g.Cols(), 5);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(0, 1), QStringLiteral("数量"));
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("01"));
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("-7"));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("0.3"));
        QCOMPARE(g.Cell(flexcpTextDisplay, 2, 2).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(g.TextMatrix(1, 3), QStringLiteral("True"));
        QCOMPARE(g.TextMatrix(2, 3), QStringLiteral("False"));
        QCOMPARE(g.ColDataType(3), int(flexDTBoolean));
        QCOMPARE(g.TextMatrix(1, 4), QString());
        // Column settings made before the fill stay.
        QVERIFY(g.ColHidden(4));

        // Two heading rows stay above the data; an empty result leaves them alone.
        FlexGrid two;
        two.SetFixedRows(2);
        two.SetTextMatrix(1, 0, QStringLiteral("第二行"));
        two.SetDataSource(rs);
        QCOMPARE(two.Rows(), 4);
        QCOMPARE(two.TextMatrix(1, 0), QStringLiteral("第二行"));
        QCOMPARE(two.TextMatrix(2, 0), QStringLiteral("01"));
        Recordset none(columns, {});
        two.SetDataSource(none);
        QCOMPARE(two.Rows(), 2);
        QCOMPARE(two.TextMatrix(0, 4), QStringLiteral("备注"));
    }

    // Cells are read from the result's storage in place: a filter's rows only,
    // and every kind of value with the text it had as a value.
    void filteredResultAndOtherKindsOfValues() {
        const QVector<ColumnInfo> columns{{"代码", adVarWChar, 20},
                                          {"单价", adSingle, 0},
                                          {"日期", adDate, 0},
                                          {"大数", adDouble, 0},
                                          {"是否", adBoolean, 0}};
        Recordset rs(columns, {{"01", 0.1, QDate(2024, 3, 5), 1e20, 2.5},
                               {"02", 2.0, QVariant(), -0.5, 0.0},
                               {"03", QVariant(), QDate(2025, 1, 1), qlonglong(1) << 40, QStringLiteral("否")}});
        rs.SetFilter(QStringLiteral("代码 <> '02'"));
        FlexGrid g;
        g.SetDataSource(rs);
        QCOMPARE(g.Rows(), 3);
        QCOMPARE(g.TextMatrix(1, 0), QStringLiteral("01"));
        QCOMPARE(g.TextMatrix(2, 0), QStringLiteral("03"));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("0.1"));
        QCOMPARE(g.TextMatrix(2, 1), QString());
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("2024-3-5"));
        QCOMPARE(g.TextMatrix(1, 3), QStringLiteral("1E+20"));
        QCOMPARE(g.TextMatrix(2, 3), QStringLiteral("1099511627776"));
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("True"));
        QCOMPARE(g.TextMatrix(2, 4), QStringLiteral("否"));
        rs.SetFilter(QString());
        g.SetDataSource(rs);
        QCOMPARE(g.TextMatrix(2, 3), QStringLiteral("-0.5"));
        QCOMPARE(g.TextMatrix(2, 4), QStringLiteral("False"));
        QCOMPARE(g.TextMatrix(2, 2), QString());
    }

    void hundredThousandRowsFillQuickly() {
        QVector<ColumnInfo> columns;
        for (int c = 0; c < 8; ++c) columns.append({QStringLiteral("c%1").arg(c), c % 2 ? adDouble : adVarWChar, 20});
        // The limits are set against the time this machine takes to build the
        // rows themselves, so a loaded machine does not fail a grid that is
        // quick, while a grid that slows down by an order does fail.
        QElapsedTimer building;
        building.start();
        QVector<QVector<QVariant>> rows;
        rows.reserve(100000);
        for (int r = 0; r < 100000; ++r) {
            QVector<QVariant> row;
            for (int c = 0; c < 8; ++c)
                row.append(c % 2 ? QVariant(r * 0.01 + c) : QVariant(QStringLiteral("科目%1").arg(r)));
            rows.append(row);
        }
        const qint64 limit = qMax<qint64>(2000, 20 * building.elapsed());
        Recordset rs(columns, rows);
        FlexGrid g;
        g.resize(600, 400);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QElapsedTimer timer;
        timer.start();
        g.SetDataSource(rs);
        QCoreApplication::processEvents();
        const qint64 ms = timer.elapsed();
        QCOMPARE(g.Rows(), 100001);
        QCOMPARE(g.TextMatrix(100000, 0), QStringLiteral("科目99999"));
        QVERIFY2(ms < limit, qPrintable(QStringLiteral("filling took %1 ms (limit %2)").arg(ms).arg(limit)));
        // Walking to the last row and marking every row stays quick too.
        timer.restart();
        g.SetRedraw(false);
        for (int r = 1; r < g.Rows(); ++r) {
            g.SetIsSubtotal(r, true);
            g.SetRowOutlineLevel(r, 1 + r % 3);
        }
        g.SetRedraw(true);
        g.Select(g.Rows() - 1, 0);
        QCoreApplication::processEvents();
        QVERIFY(g.RowIsVisible(g.Rows() - 1));
        QVERIFY2(timer.elapsed() < limit, qPrintable(QStringLiteral("marking took %1 ms").arg(timer.elapsed())));
    }

    void hundredThousandRowsAppendedByHand() {
        // The ledgers build their rows one by one with drawing switched off.
        FlexGrid g;
        g.resize(600, 400);
        g.SetCols(6);
        g.SetRows(1);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The limit follows this machine's speed at making the row texts.
        QElapsedTimer building;
        building.start();
        QStringList texts;
        texts.reserve(100000);
        for (int r = 0; r < 100000; ++r)
            texts.append(QStringLiteral("2005年01月%1日\t记-%2\t摘要").arg(r % 28 + 1).arg(r));
        const qint64 limit = qMax<qint64>(2000, 40 * building.elapsed());
        QElapsedTimer timer;
        timer.start();
        g.SetRedraw(false);
        for (int r = 0; r < 100000; ++r) {
            g.AddItem(texts[r]);
            g.SetTextMatrix(g.Rows() - 1, 4, QString::number(r));
            if (r % 10 == 9) g.SetCell(flexcpFontBold, g.Rows() - 1, 0, g.Rows() - 1, 5, true);
        }
        g.SetRedraw(true);
        QCoreApplication::processEvents();
        QCOMPARE(g.Rows(), 100001);
        QCOMPARE(g.TextMatrix(100000, 1), QStringLiteral("记-99999"));
        QVERIFY(g.Cell(flexcpFontBold, 100000, 3).toBool());
        QVERIFY2(timer.elapsed() < limit, qPrintable(QStringLiteral("appending took %1 ms").arg(timer.elapsed())));
    }
};

QTEST_MAIN(TestFlexGridBind)
#include "test_flexgrid_bind.moc"
