// Every window the menus can open, opened as the menus open it on the sample
// book and closed again: a window whose maker is registered must come up and
// go away without a crash, a database error or a message nobody asked for.
// Each of its one-line boxes is a TextLine and each box of several lines a
// TextBlockOf, which take every text as typing, and a long paste at the cost
// of its length. Alt with a letter that nothing in the window names types
// nothing into any of its boxes or grids.
#include "platform/grid/flexgrid.h"
#include "platform/os/key_gate.h"
#include "platform/os/later.h"
#include "platform/os/text_block.h"
#include "platform/os/text_line.h"
#include "shell/program_windows/program_windows.h"
#include "program/menu_windows.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QPointer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

namespace {

// What the window's boxes and grids hold, by name and place.
QStringList Contents(QWidget* w) {
    QStringList out;
    for (QLineEdit* box : w->findChildren<QLineEdit*>()) out << box->objectName() + u'=' + box->text();
    for (QTextEdit* box : w->findChildren<QTextEdit*>()) out << box->objectName() + u'=' + box->toPlainText();
    for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) out << box->objectName() + u'=' + box->toPlainText();
    for (FlexGrid* grid : w->findChildren<FlexGrid*>()) {
        for (int r = 0; r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Cols(); ++c)
                if (const QString t = grid->TextMatrix(r, c); !t.isEmpty())
                    out << QStringLiteral("%1@%2,%3=%4").arg(grid->objectName()).arg(r).arg(c).arg(t);
        if (grid->IsEditing())
            out << grid->objectName() + QStringLiteral(" editing ") + grid->EditText();
        else
            out << grid->objectName() + QStringLiteral(" not editing");
    }
    return out;
}

// The controls of a window that take typed text: its boxes of one line (a
// lookup box's own edit among them) and of several, and its grids.
QList<QWidget*> TypedInto(QWidget* w) {
    QList<QWidget*> out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible() || !c->isEnabled() || c->focusPolicy() == Qt::NoFocus) continue;
        if (qobject_cast<FlexGrid*>(c) || qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c))
            out << c;
        else if (qobject_cast<QLineEdit*>(c) && !qobject_cast<FlexGrid*>(c->parentWidget()) &&
                 !(c->parentWidget() && qobject_cast<FlexGrid*>(c->parentWidget()->parentWidget())))
            out << c;
    }
    return out;
}

} // namespace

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
        SampleBook book;
        UiScript ui;
        gMenuKey = menuKey;
        QWidget* w = WindowRegistry::GetByName(className);
        QVERIFY(w);
        w->show();
        drive::Settle();
        QVERIFY2(w->isVisible(), qPrintable(className));
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            QVERIFY2(dynamic_cast<TextLine*>(box), qPrintable(className + u' ' + box->objectName()));
        QList<QWidget*> blocks;
        for (QTextEdit* box : w->findChildren<QTextEdit*>()) blocks << box;
        for (QPlainTextEdit* box : w->findChildren<QPlainTextEdit*>()) blocks << box;
        for (QWidget* box : blocks)
            QVERIFY2(dynamic_cast<TextBlockRules*>(box), qPrintable(className + u' ' + box->objectName()));
        CloseMenuWindow(w);
        QVERIFY2(ui.Verify(), qPrintable(ui.Unexpected().join(u'\n')));
    }

    // Alt+X, Alt+N and Alt+K typed in each box and grid of the window, as
    // a person whose finger slipped types them: nothing changes, nothing is
    // said, the keyboard stays. What moving the keyboard there says (a
    // check of the box left) is answered and left aside; a control the
    // window does not let the keyboard reach is not typed in.
    void altLettersTypeNothing_data() {
        TestBook book(TestBook::Sample);
        AddMenuWindowRows();
    }

    void altLettersTypeNothing() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        QWidget* w = OpenMenuWindow(menuKey, className);
        QVERIFY(w);
        int typedIn = 0;
        for (const QPointer<QWidget>& control : TypedInto(w)) {
            if (!control || !control->isVisible() || !control->isEnabled() || ui::ModalInFront()) continue;
            drive::Focus(control);
            ui::RunLater();
            drive::Settle();
            QWidget* had = QApplication::focusWidget();
            if (!control || !had || (had != control && !control->isAncestorOf(had))) continue;
            const QStringList before = Contents(w);
            const qsizetype said = ui.Unexpected().size();
            for (const int key : {Qt::Key_X, Qt::Key_N, Qt::Key_K}) drive::KeyFromDesk(key, Qt::AltModifier);
            const QString where = className + u' ' + control->objectName();
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now == had,
                     qPrintable(where + QStringLiteral(" lost the keyboard to ") +
                                (now ? QString::fromLatin1(now->metaObject()->className()) + u' ' + now->objectName()
                                     : QStringLiteral("nothing"))));
            QVERIFY2(ui.Unexpected().size() == said,
                     qPrintable(where + QStringLiteral(": ") + ui.Unexpected().join(u'\n')));
            const QStringList after = Contents(w);
            QStringList changed;
            for (const QString& c : after)
                if (!before.contains(c)) changed << c;
            QVERIFY2(after == before, qPrintable(where + QStringLiteral(" changed: ") + changed.join(u' ')));
            ++typedIn;
        }
        QVERIFY2(typedIn > 0 || TypedInto(w).isEmpty(),
                 qPrintable(className + QStringLiteral(": no box took the keyboard")));
        CloseMenuWindow(w);
    }
};

QTEST_MAIN(TestEveryWindow)
#include "test_every_window.moc"
