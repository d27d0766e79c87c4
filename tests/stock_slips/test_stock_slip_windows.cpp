#include <QTest>
class TestStockSlipWindows : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestStockSlipWindows)
#include "test_stock_slip_windows.moc"
