#include <QTest>
class TestShipmentWindows : public QObject {
    Q_OBJECT
};
QTEST_MAIN(TestShipmentWindows)
#include "test_shipment_windows.moc"
