// The registry's one window per class: a window that has closed is gone at
// once, though Qt deletes it only at the next turn of the event loop.
#include "common/kit/window_registry.h"
#include "common/kit/work_area.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

class TestWindowRegistry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        WindowRegistry::RegisterMaker(QStringLiteral("BoxWindow"), [] { return new QWidget; });
        for (const char* cls : {"FieldsWindow", "OtherFieldsWindow"})
            WindowRegistry::RegisterMaker(QString::fromLatin1(cls), [] {
                auto* w = new QWidget;
                w->resize(300, 200);
                for (const char* name : {"first", "second"}) {
                    auto* box = new QLineEdit(w);
                    box->setObjectName(QString::fromLatin1(name));
                    box->move(10, name[0] == 'f' ? 10 : 50);
                }
                return w;
            });
    }

    // The window that comes to the front as the one over it closes (Ctrl+Q)
    // has the keyboard in a control of its own: where it had it, else, when
    // that control was disabled meanwhile, in its first field. Left on the
    // frame, or on the closed window's box, the keys typed next were lost.
    void theWindowInFrontAfterACloseHasTheKeyboard() {
        QMdiArea area;
        area.resize(800, 600);
        SetWorkArea(&area);
        area.show();
        QApplication::setActiveWindow(&area);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        const auto settle = [] {
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        for (const bool disabled : {false, true}) {
            QWidget* back = WindowRegistry::GetByName(QStringLiteral("FieldsWindow"));
            WindowRegistry::BringForward(back);
            auto* second = back->findChild<QLineEdit*>(QStringLiteral("second"));
            second->setFocus();
            settle();
            QVERIFY(second->hasFocus());
            QWidget* front = WindowRegistry::GetByName(QStringLiteral("OtherFieldsWindow"));
            WindowRegistry::BringForward(front);
            settle();
            QVERIFY(front->isAncestorOf(QApplication::focusWidget()));
            second->setEnabled(!disabled);
            qobject_cast<QMdiSubWindow*>(front->parentWidget())->close();
            settle();
            QLineEdit* expected = disabled ? back->findChild<QLineEdit*>(QStringLiteral("first")) : second;
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(expected));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
            QCOMPARE(expected->text(), QStringLiteral("7"));
            WindowRegistry::CloseAll();
            settle();
        }
        SetWorkArea(nullptr);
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
