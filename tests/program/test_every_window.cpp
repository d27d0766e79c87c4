// Every window the menus can open, opened as the menus open it on the sample
// book and closed again: a window whose maker is registered must come up and
// go away without a crash, a database error or a message nobody asked for.
// Each of its one-line boxes is a TextLine and each box of several lines a
// TextBlockOf, which take every text as typing, and a long paste at the cost
// of its length.
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/book_settings.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/os/text_block.h"
#include "platform/os/text_line.h"
#include "shell/dispatch.h"
#include "shell/program_windows/program_windows.h"
#include "program/menu_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

class TestEveryWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void opensAndCloses_data() {
        TestBook book(TestBook::Sample);
        AddMenuWindowRows();
        QVERIFY(MenuCatalogueWindows().size() > 40);
    }

    void opensAndCloses() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        TestBook book(TestBook::Sample);
        book.LoginAs();
        LoadBookSettings();
        LoadCurrentPeriod();
        UiScript ui;
        gMenuKey = menuKey;
        QWidget* w = WindowRegistry::GetByName(className);
        QVERIFY(w);
        w->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QVERIFY2(w->isVisible(), qPrintable(className));
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            QVERIFY2(dynamic_cast<TextLine*>(box), qPrintable(className + u' ' + box->objectName()));
        QList<QWidget*> blocks;
        for (QTextEdit* box : w->findChildren<QTextEdit*>()) blocks << box;
        for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) blocks << box;
        for (QWidget* box : blocks)
            QVERIFY2(dynamic_cast<TextBlockRules*>(box), qPrintable(className + u' ' + box->objectName()));
        w->close();
        WindowRegistry::CloseAll();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QVERIFY2(ui.Verify(), qPrintable(ui.Unexpected().join(u'\n')));
    }
};

QTEST_MAIN(TestEveryWindow)
#include "test_every_window.moc"
