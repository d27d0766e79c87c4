// The registry's one window per class: a window that has closed is gone at
// once, though Qt deletes it only at the next turn of the event loop.
#include "common/kit/window_registry.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        WindowRegistry::RegisterMaker(QStringLiteral("BoxWindow"), [] { return new QWidget; });
    }

    // Opened again straight after its closing (before the event loop ran),
    // the class gets a new window; the closed one is never shown again, which
    // once destroyed it on screen with the focus in it.
    void aClosedWindowIsNotOpenedAgain() {
        QPointer<QWidget> first = WindowRegistry::GetByName(QStringLiteral("BoxWindow"));
        QVERIFY(first);
        WindowRegistry::BringForward(first);
        QCOMPARE(WindowRegistry::LoadedCount(), 1);
        QVERIFY(first->close());
        QVERIFY(first); // deleted only at the next turn of the event loop
        QVERIFY(!WindowRegistry::IsLoaded(QStringLiteral("BoxWindow")));
        QCOMPARE(WindowRegistry::LoadedCount(), 0);
        QPointer<QWidget> second = WindowRegistry::GetByName(QStringLiteral("BoxWindow"));
        QVERIFY(second && second != first);
        WindowRegistry::BringForward(second);
        QVERIFY(!first->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        QVERIFY(second && second->isVisible());
        QCOMPARE(WindowRegistry::Loaded(), QList<QWidget*>{second.data()});
        QCOMPARE(WindowRegistry::Instances(QStringLiteral("BoxWindow")), QList<QWidget*>{second.data()});
        WindowRegistry::CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!second);
    }
};

QTEST_MAIN(TestWindowRegistry)
#include "test_window_registry.moc"
