// Enter stops only where a key is taken, one rule of the kit for every box
// and grid: a card whose fields are passed by Enter where they take no typed
// key (options that choose what is shown, a read-only box, a grid none of
// whose cells takes a key, a list read and picked from with the mouse), and
// the keyboard after 修改, which leaves no control that takes no key with it.
#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/entry_cells.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/work_window.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

// A card in the window's order: its code (naming the entry), a name, two
// options of what is listed, a box that only shows, a grid of lines that
// take keys only while open, a last box, and the list of cards.
class Card : public WorkWindow {
public:
    Card() {
        kvtCode = new kvText(this);
        kvtCode->setObjectName(QStringLiteral("kvtCode"));
        geom::SetGeometry(kvtCode, 1000, 800, 1800, 300);
        MarkEntryName(kvtCode);
        txtName = Box(QStringLiteral("txtName"), 1200);
        optAll = Option(QStringLiteral("optAll"), 1000);
        optSome = Option(QStringLiteral("optSome"), 3000);
        optAll->setChecked(true);
        txtShown = Box(QStringLiteral("txtShown"), 2000);
        txtShown->setReadOnly(true);
        vsLines = new FlexGrid(this);
        vsLines->setObjectName(QStringLiteral("vsLines"));
        vsLines->SetRows(3);
        vsLines->SetCols(2);
        geom::SetGeometry(vsLines, 100, 2400, 6000, 900);
        NoteKeyCells(vsLines, [this](int row, int) { return linesOpen && row >= 1; });
        txtLast = Box(QStringLiteral("txtLast"), 3400);
        vsList = new FlexGrid(this);
        vsList->setObjectName(QStringLiteral("vsList"));
        vsList->SetRows(3);
        vsList->SetCols(2);
        vsList->SetEditable(false);
        geom::SetGeometry(vsList, 100, 3800, 6000, 900);
        PassByEnter(vsList);
    }

    void Load(const QString& words) {
        InitForm(QStringLiteral("Account"), QString(), words, this, QStringLiteral("卡片"));
    }

    void Form_KeyPress(int& keyAscii) override {
        if (keyAscii != 13) return;
        keyAscii = 0;
        FocusNextField(this);
    }

    // 修改 opens the card's boxes, the code kept (it stays enabled: a code
    // typed there would load another card).
    void kvbGroup_Click(int index) override {
        if (ButtonCaption(index) == u"修改") {
            for (QWidget* w : QList<QWidget*>{txtName, txtLast}) w->setEnabled(true);
            return;
        }
        WorkWindow::kvbGroup_Click(index);
    }

    kvText* kvtCode;
    QLineEdit* txtName;
    QRadioButton* optAll;
    QRadioButton* optSome;
    QLineEdit* txtShown;
    FlexGrid* vsLines;
    QLineEdit* txtLast;
    FlexGrid* vsList;
    bool linesOpen = false;

private:
    QLineEdit* Box(const QString& name, int top) {
        auto* box = new TextLine(this);
        box->setObjectName(name);
        geom::SetGeometry(box, 1000, top, 1800, 300);
        return box;
    }
    QRadioButton* Option(const QString& name, int left) {
        auto* option = new QRadioButton(name, this);
        option->setObjectName(name);
        geom::SetGeometry(option, left, 1600, 1800, 300);
        return option;
    }
};

} // namespace

class EnterStops : public QObject {
    Q_OBJECT
private slots:
    void enterPassesWhatTakesNoKey_data();
    void enterPassesWhatTakesNoKey();
    void tabStillStopsOnTheOptionsAndTheList();
    void changeLeavesNoKeyboardOnAList_data();
    void changeLeavesNoKeyboardOnAList();
};

void EnterStops::enterPassesWhatTakesNoKey_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("linesOpen");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("landsIn");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<bool>("optionsStop");
    // Past the options, the box that shows and the closed lines, the digits
    // typed after Enter land in the last box.
    QTest::newRow("name on to the last box") << "01" << false << "txtName"
                                             << "120"
                                             << "txtLast"
                                             << "120" << false;
    // Open lines take the keyboard.
    QTest::newRow("lines open take it") << "01" << true << "txtName"
                                        << ""
                                        << "vsLines"
                                        << "" << false;
    // Past the last box only the list follows, and the code holds the
    // entry's name: the keyboard stays, its caret where it was, and the
    // digits go on after those typed.
    QTest::newRow("last box keeps it") << "01" << false << "txtLast"
                                       << "120"
                                       << "txtLast"
                                       << "5120" << false;
    // An empty code is where Enter comes round to.
    QTest::newRow("round to an empty code") << "" << false << "txtLast"
                                            << "7"
                                            << "kvtCode"
                                            << "7" << false;
    // A window whose own way leads Enter to its option keeps it as a stop.
    QTest::newRow("an option named a stop") << "01" << false << "txtName"
                                            << ""
                                            << "optAll"
                                            << "" << true;
}

void EnterStops::enterPassesWhatTakesNoKey() {
    QFETCH(QString, code);
    QFETCH(bool, linesOpen);
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, landsIn);
    QFETCH(QString, reads);
    QFETCH(bool, optionsStop);
    TestBook book;
    book.LoginAs();
    Card w;
    w.Load(QStringLiteral("保存修改"));
    w.linesOpen = linesOpen;
    if (optionsStop) StopByEnter(w.optAll);
    drive::Show(&w);
    w.kvtCode->SetText(code);
    drive::Type(&w, from, QStringLiteral("5"));
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(drive::FocusName(&w).section(u'@', 0, 0), landsIn);
    if (typed.isEmpty()) return;
    drive::TypeKeys(typed);
    auto* box = w.findChild<QLineEdit*>(landsIn);
    if (landsIn == u"kvtCode")
        QCOMPARE(w.kvtCode->Text(), reads);
    else
        QCOMPARE(box->text(), reads);
    QVERIFY(!w.optSome->isChecked());
}

void EnterStops::tabStillStopsOnTheOptionsAndTheList() {
    TestBook book;
    book.LoginAs();
    Card w;
    w.Load(QStringLiteral("保存修改"));
    drive::Show(&w);
    drive::Focus(w.txtName);
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(drive::FocusName(&w), QStringLiteral("optAll"));
    drive::Key(&w, Qt::Key_Right);
    QVERIFY(w.optSome->isChecked());
    drive::Focus(w.txtLast);
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(drive::FocusName(&w).section(u'@', 0, 0), QStringLiteral("vsList"));
}

void EnterStops::changeLeavesNoKeyboardOnAList_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("then");
    // From the list the record was shown from, past the code it keeps, to
    // the first box where the change is typed.
    QTest::newRow("from the list") << "vsList"
                                   << "txtName";
    // From the box that only shows, the same.
    QTest::newRow("from a box that shows") << "txtShown"
                                           << "txtName";
    // A box that takes keys keeps the keyboard.
    QTest::newRow("a box stays") << "txtLast"
                                 << "txtLast";
}

void EnterStops::changeLeavesNoKeyboardOnAList() {
    QFETCH(QString, at);
    QFETCH(QString, then);
    TestBook book;
    book.LoginAs();
    Card w;
    w.Load(QStringLiteral("保存修改"));
    drive::Show(&w);
    w.kvtCode->SetText(QStringLiteral("04"));
    w.txtName->setText(QStringLiteral("old"));
    drive::Focus(drive::Control(&w, at));
    drive::Key(&w, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(drive::FocusName(&w).section(u'@', 0, 0), then);
    if (then != u"txtName") return;
    // The name reached has its text selected: what is typed replaces it.
    drive::TypeKeys(QStringLiteral("XY"));
    QCOMPARE(w.txtName->text(), QStringLiteral("XY"));
    QCOMPARE(w.kvtCode->Text(), QStringLiteral("04"));
}

QTEST_MAIN(EnterStops)
#include "test_enter_stops.moc"
