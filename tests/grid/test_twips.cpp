// The one conversion from twips to pixels, shared by the grid, the widgets
// and the control libraries: nearest pixel, halves to the even neighbour.
#include <QTest>

#include "controls/kvtext/control_units.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/twips.h"

class TestTwips : public QObject {
    Q_OBJECT
private slots:
    void roundsToTheNearestPixelHalvesToEven_data() {
        QTest::addColumn<double>("tw");
        QTest::addColumn<int>("px");
        QTest::newRow("zero") << 0.0 << 0;
        QTest::newRow("7 twips, under half a pixel") << 7.0 << 0;
        QTest::newRow("8 twips, over half a pixel") << 8.0 << 1;
        QTest::newRow("row height 270") << 270.0 << 18;
        QTest::newRow("column width 960") << 960.0 << 64;
        QTest::newRow("1.5 pixels up to 2") << 22.5 << 2;
        QTest::newRow("2.5 pixels down to 2") << 37.5 << 2;
        QTest::newRow("3.5 pixels up to 4") << 52.5 << 4;
        QTest::newRow("just over 2.5") << 37.6 << 3;
        QTest::newRow("-8 twips") << -8.0 << -1;
        QTest::newRow("-2.5 pixels to -2") << -37.5 << -2;
        QTest::newRow("-3.5 pixels to -4") << -52.5 << -4;
    }
    void roundsToTheNearestPixelHalvesToEven() {
        QFETCH(double, tw);
        QFETCH(int, px);
        QCOMPARE(twips::ToPixels(tw), px);
        // The controls' conversion is the same one.
        QCOMPARE(kvctl::TwipsToPixels(tw), px);
        QCOMPARE(kvctl::RoundHalfEven(tw / kvctl::kTwipsPerPixel), px);
        if (tw == double(int(tw))) QCOMPARE(twips::ToPixels(int(tw)), px);
    }

    void wholeTwipsAgreeEverywhere() {
        // 15 is odd, so whole twips never fall on a half pixel: the controls
        // and the grid place every whole-twips length on the same pixel.
        for (int tw = -600; tw <= 600; ++tw) {
            const int expected = tw >= 0 ? (tw + 7) / 15 : -((-tw + 7) / 15);
            QCOMPARE(twips::ToPixels(tw), expected);
            QCOMPARE(kvctl::TwipsToPixels(tw), expected);
        }
    }

    void gridColumnsAndRowsUseIt() {
        FlexGrid g;
        g.SetCols(4);
        g.SetRows(3);
        g.SetColWidth(1, 22);  // 1.47 pixels
        g.SetColWidth(2, 23);  // 1.53 pixels
        g.SetRowHeight(1, 37); // 2.47 pixels
        g.SetRowHeight(2, 38); // 2.53 pixels
        QCOMPARE(g.Cell(flexcpWidth, 1, 1).toInt(), 15);
        QCOMPARE(g.Cell(flexcpWidth, 1, 2).toInt(), 30);
        QCOMPARE(g.Cell(flexcpHeight, 1, 0).toInt(), 30);
        QCOMPARE(g.Cell(flexcpHeight, 2, 0).toInt(), 45);
        // The stored lengths stay in twips as given.
        QCOMPARE(g.ColWidth(1), 22);
        QCOMPARE(g.RowHeight(2), 38);
    }
};

QTEST_MAIN(TestTwips)
#include "test_twips.moc"
