// Qt's own dialogs in Chinese: the translations load from Qt's folder, and a
// machine without them keeps Qt's English texts without a complaint.
#include "platform/os/qt_chinese.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

class TestQtChinese : public QObject {
    Q_OBJECT
private slots:
    void missingFilesLeaveQtInEnglish() {
        QTemporaryDir empty;
        QVERIFY(!InstallQtChinese(empty.path()));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void dialogsSpeakChinese() {
        // scripts/setup.sh installs the translations (qt6-translations-l10n).
        QVERIFY(InstallQtChinese());
        // Buttons Qt draws, the file dialog's labels and the printer dialog's title.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
        QVERIFY(QCoreApplication::translate("QPrintDialog", "Print") != QStringLiteral("Print"));
        QVERIFY(InstallQtChinese()); // once is enough; a second call changes nothing
    }
};

QTEST_MAIN(TestQtChinese)
#include "test_qt_chinese.moc"
