// Every window the menus open, and those opened from them, as a person who
// works by Enter meets it on the sample book: Enter pressed in each of its
// fields that takes typed text, in the state the window opens in and again
// after 修改, never leaves the keyboard on a control that takes no typed
// text (a check box or a check-box cell, an option, a button, a read-only
// list, tree or grid), where the figure or code typed next would be dropped.
// Only a control whose own Enter acts (a report list whose Enter opens the
// report) is a stop all the same.
#include "common/kit/enter_stops.h"
#include "platform/grid/flexgrid.h"
#include "program/menu_windows.h"
#include "shell/program_windows/program_windows.h"
#include "support/shard.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

namespace {

FlexGrid* GridOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (auto* grid = qobject_cast<FlexGrid*>(w)) return grid;
    return nullptr;
}

// Whether a person can type text into the control now: a box not
// read-only, or a grid whose current cell opens its editor for a key.
bool TakesText(QWidget* w) {
    if (auto* box = qobject_cast<QLineEdit*>(w)) return !box->isReadOnly();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) return !box->isReadOnly();
    if (auto* box = qobject_cast<QTextEdit*>(w)) return !box->isReadOnly();
    if (FlexGrid* grid = GridOf(w)) return grid->IsEditing() || grid->Editable();
    return false;
}

// What the control the keyboard is on is, when it takes no typed text;
// empty when it takes some (or its own Enter acts there).
QString TakesNoText(QWidget* w) {
    if (!w) return QString();
    for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (ActsOnEnter(p)) return QString();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return QString::fromLatin1(button->metaObject()->className());
    if (FlexGrid* grid = GridOf(w)) {
        if (grid->IsEditing()) return QString();
        if (!grid->Editable()) return QStringLiteral("read-only grid");
        if (grid->Row() >= grid->FixedRows() && grid->ColDataType(grid->Col()) == flexDTBoolean)
            return QStringLiteral("check-box cell");
        return QString();
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w);
        view && view->editTriggers() == QAbstractItemView::NoEditTriggers)
        return QStringLiteral("read-only list");
    return QString();
}

// The window's fields in its own order: the controls the keyboard reaches
// by Tab that take typed text.
QList<QPointer<QWidget>> Fields(QWidget* window) {
    QList<QPointer<QWidget>> out;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (!window->isAncestorOf(w) || !w->isVisible() || !w->isEnabled()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy()) continue;
        // A list the window marks as passed by Enter is no field, though its
        // cells may open (the order's lines of 收款).
        if (TakesText(w) && !PassedByEnter(w)) out << w;
    }
    return out;
}

QString Named(QWidget* window, QWidget* w) {
    for (QWidget* p = w; p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(u"qt_")) return p->objectName();
    return QString::fromLatin1(w->metaObject()->className());
}

// Enter pressed in each field of the window: where the keyboard lands,
// named with the field it came from, when it takes no text.
QStringList EnterStopsOnNoText(QWidget* window) {
    QStringList faults;
    for (const QPointer<QWidget>& field : Fields(window)) {
        if (!field || !window->isVisible() || !field->isVisible() || !field->isEnabled()) continue;
        drive::Focus(field);
        drive::Settle();
        if (QApplication::focusWidget() != field.data()) continue;
        const QString from = Named(window, field);
        drive::Hit(window, Qt::Key_Return);
        drive::Settle();
        QWidget* now = QApplication::focusWidget();
        if (!now || !window->isAncestorOf(now)) continue;
        if (const QString what = TakesNoText(now); !what.isEmpty())
            faults << QStringLiteral("%1 -> %2 (%3)").arg(from, Named(window, now), what);
    }
    return faults;
}

} // namespace

class TestEnterPasses : public QObject {
    Q_OBJECT
public:
    explicit TestEnterPasses(Shard shard) : shard_(shard) {}

private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void enterLandsWhereTextIsTaken_data() {
        TestBook book(TestBook::Sample);
        // The windows opened by the main window's own menu items and from other windows.
        const QList<MenuWindow> others = {
            {"", "frmMArea"},         {"", "frmSRegion"},          {"", "frmMTax1"},
            {"", "frmMTax2"},         {"", "frmMUserSet"},         {"", "frmMNoSnSet"},
            {"", "frmMMyInfo"},       {"", "frmHEmpSalary"},       {"", "frmMUser"},
            {"", "frmMLog"},          {"aAccSetup", "frmAccEdit"}, {"aAccStock", "frmAccStockAdjust"},
            {"", "frmAccInitialize"}, {"", "frmAccIniBalEdit"},    {"", "frmreportCenter"},
        };
        AddMenuWindowRows(others, [this, row = 0]() mutable { return row++ % shard_.count == shard_.index; });
    }

    void enterLandsWhereTextIsTaken() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        UiScript ui;
        // What the window says on the way (an empty box's check) is its own.
        ui.SetFailOnUnexpected(false);
        ui.SetModalsTakeKeyboard(true);
        QPointer<QWidget> w = OpenMenuWindow(menuKey, className);
        QVERIFY(w);
        QStringList faults = EnterStopsOnNoText(w);
        if (w && w->isVisible() && drive::ToolbarWords(w).contains(QStringLiteral("修改"))) {
            drive::Press(w, QStringLiteral("修改"));
            drive::Settle();
            for (const QString& fault : EnterStopsOnNoText(w)) faults << QStringLiteral("修改: ") + fault;
        }
        CloseMenuWindow(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

private:
    Shard shard_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const Shard shard = TakeShard(args);
    TestEnterPasses test(shard);
    return QTest::qExec(&test, args);
}

#include "test_enter_passes.moc"
