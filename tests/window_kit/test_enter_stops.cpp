// Enter stops only where typed text is taken, one rule of the kit for every
// kind of control: a card whose controls are passed by Enter where they take
// no typed text (options, a check box, a button, a read-only box, a grid
// none of whose cells takes a key, a grid whose only such cells are check
// boxes, a read-only list or tree, a list marked so) but reached by Tab; a
// list whose own Enter acts stays a stop; a code box whose code loaded is
// left for the next field; a grid of key cells passes its check-box cells by
// Enter; and the keyboard after 修改 leaves no control that takes no text.
#include "common/kit/control_geometry.h"
#include "common/kit/enter_stops.h"
#include "common/kit/entry_cells.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/work_window.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/text_line.h"
#include "support/test_book.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// A card in the window's order: its code (naming the entry), a name, two
// options of what is listed, a check box, a box that only shows, a button, a
// grid of lines that take keys only while open, a grid of ticks only, a
// read-only list and tree, a last box, an account code box (shown in place
// of the last box for a card that ends with it), and the list of cards.
class Card : public WorkWindow {
public:
    Card() {
        kvtCode = Lookup(QStringLiteral("kvtCode"), 800);
        MarkEntryName(kvtCode);
        txtName = Box(QStringLiteral("txtName"), 1200);
        optAll = Option(QStringLiteral("optAll"), 1000);
        optSome = Option(QStringLiteral("optSome"), 3000);
        optAll->setChecked(true);
        chkActive = new QCheckBox(QStringLiteral("活动"), this);
        chkActive->setObjectName(QStringLiteral("chkActive"));
        geom::SetGeometry(chkActive, 5000, 1600, 1000, 300);
        txtShown = Box(QStringLiteral("txtShown"), 2000);
        txtShown->setReadOnly(true);
        kvbSet = new kvButton(this);
        kvbSet->setObjectName(QStringLiteral("kvbSet"));
        kvbSet->SetCaption(QStringLiteral("设置"));
        kvbSet->setFocusPolicy(Qt::TabFocus);
        geom::SetGeometry(kvbSet, 3000, 2000, 900, 300);
        vsLines = Grid(QStringLiteral("vsLines"), 2400);
        NoteKeyCells(vsLines, [this](int row, int) { return linesOpen && row >= 1; });
        vsTicks = Grid(QStringLiteral("vsTicks"), 2800);
        vsTicks->SetColDataType(1, flexDTBoolean);
        vsTicks->SetEditable(true);
        NoteKeyCells(vsTicks, [](int row, int col) { return row >= 1 && col == 1; });
        vsShown = Grid(QStringLiteral("vsShown"), 3200);
        vsShown->SetEditable(false);
        tvShown = new QTreeWidget(this);
        tvShown->setObjectName(QStringLiteral("tvShown"));
        tvShown->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tvShown->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("华北")}));
        geom::SetGeometry(tvShown, 100, 3600, 6000, 400);
        txtLast = Box(QStringLiteral("txtLast"), 4100);
        kvtAccount = Lookup(QStringLiteral("kvtAccount"), 4500);
        kvtAccount->hide();
        vsList = Grid(QStringLiteral("vsList"), 4900);
        vsList->SetEditable(true); // the window's locking opens it, though it is only read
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
    QCheckBox* chkActive;
    QLineEdit* txtShown;
    kvButton* kvbSet;
    FlexGrid* vsLines;
    FlexGrid* vsTicks;
    FlexGrid* vsShown;
    QTreeWidget* tvShown;
    QLineEdit* txtLast;
    kvText* kvtAccount;
    FlexGrid* vsList;
    bool linesOpen = false;

private:
    kvText* Lookup(const QString& name, int top) {
        auto* box = new kvText(this);
        box->setObjectName(name);
        geom::SetGeometry(box, 1000, top, 1800, 300);
        return box;
    }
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
    FlexGrid* Grid(const QString& name, int top) {
        auto* grid = new FlexGrid(this);
        grid->setObjectName(name);
        grid->SetRows(3);
        grid->SetCols(2);
        geom::SetGeometry(grid, 100, top, 6000, 350);
        return grid;
    }
};

// A grid of rule rows whose cells take keys as MoveAlongKeyCells goes: a
// prefix, a check box, a counter; and a note after it.
class Rules : public WorkWindow {
public:
    Rules() {
        vsF = new FlexGrid(this);
        vsF->setObjectName(QStringLiteral("vsF"));
        vsF->SetRows(3);
        vsF->SetCols(3);
        vsF->SetColDataType(1, flexDTBoolean);
        vsF->SetEditable(true);
        geom::SetGeometry(vsF, 100, 800, 6000, 1200);
        MoveAlongKeyCells(this, vsF, [](int row, int) { return row >= 1; });
        txtNote = new TextLine(this);
        txtNote->setObjectName(QStringLiteral("txtNote"));
        geom::SetGeometry(txtNote, 100, 2200, 3000, 300);
    }
    FlexGrid* vsF;
    QLineEdit* txtNote;
};

QString Where(QWidget* w) { return drive::FocusName(w).section(u'@', 0, 0); }

} // namespace

class EnterStops : public QObject {
    Q_OBJECT
private slots:
    void enterPassesWhatTakesNoText_data();
    void enterPassesWhatTakesNoText();
    void tabStillStopsOnWhatEnterPasses();
    void enterPassesCheckBoxCells();
    void changeLeavesNoKeyboardOnWhatTakesNoText_data();
    void changeLeavesNoKeyboardOnWhatTakesNoText();
};

void EnterStops::enterPassesWhatTakesNoText_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("linesOpen");
    QTest::addColumn<bool>("endsWithAccount");
    QTest::addColumn<bool>("listActs");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("landsIn");
    QTest::addColumn<QString>("reads");
    // Past the options, the check box, the box that shows, the button, the
    // closed lines, the ticks, the read-only list and tree, the digits
    // typed after Enter land in the last box.
    QTest::newRow("name on to the last box") << "01" << false << false << false << "txtName"
                                             << "120"
                                             << "txtLast"
                                             << "120";
    // Open lines take the keyboard.
    QTest::newRow("lines open take it") << "01" << true << false << false << "txtName"
                                        << ""
                                        << "vsLines"
                                        << "";
    // Past the last box only the list follows, and the code holds the
    // entry's name: the keyboard stays, its caret where it was, and the
    // digits go on after those typed.
    QTest::newRow("last box keeps it") << "01" << false << false << false << "txtLast"
                                       << "120"
                                       << "txtLast"
                                       << "5120";
    // An empty code is where Enter comes round to.
    QTest::newRow("round to an empty code") << "" << false << false << false << "txtLast"
                                            << "7"
                                            << "kvtCode"
                                            << "7";
    // A code box whose code was taken is no place to stay, where the digits
    // would run on after the code: Enter comes round past the entry's code
    // to the name.
    QTest::newRow("a code taken moves on") << "01" << false << true << false << "kvtAccount"
                                           << "77"
                                           << "txtName"
                                           << "77";
    // A list whose own Enter acts (a report list) is a stop all the same.
    QTest::newRow("a list whose Enter acts") << "01" << false << false << true << "txtLast"
                                             << ""
                                             << "vsList"
                                             << "";
}

void EnterStops::enterPassesWhatTakesNoText() {
    QFETCH(QString, code);
    QFETCH(bool, linesOpen);
    QFETCH(bool, endsWithAccount);
    QFETCH(bool, listActs);
    QFETCH(QString, from);
    QFETCH(QString, typed);
    QFETCH(QString, landsIn);
    QFETCH(QString, reads);
    TestBook book;
    book.LoginAs();
    Card w;
    w.Load(QStringLiteral("保存修改"));
    w.linesOpen = linesOpen;
    if (endsWithAccount) {
        w.txtLast->hide();
        w.kvtAccount->show();
    }
    if (listActs) MarkActsOnEnter(w.vsList);
    drive::Show(&w);
    w.kvtCode->SetText(code);
    drive::Type(&w, from, QStringLiteral("5"));
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(Where(&w), landsIn);
    if (typed.isEmpty()) return;
    drive::TypeKeys(typed);
    if (landsIn == u"kvtCode")
        QCOMPARE(w.kvtCode->Text(), reads);
    else
        QCOMPARE(w.findChild<QLineEdit*>(landsIn)->text(), reads);
    // Nothing typed went to a control passed by.
    QVERIFY(!w.optSome->isChecked());
    QVERIFY(!w.chkActive->isChecked());
    if (endsWithAccount) QCOMPARE(w.kvtAccount->Text(), QStringLiteral("5"));
}

void EnterStops::tabStillStopsOnWhatEnterPasses() {
    TestBook book;
    book.LoginAs();
    Card w;
    w.Load(QStringLiteral("保存修改"));
    drive::Show(&w);
    drive::Focus(w.txtName);
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(Where(&w), QStringLiteral("optAll"));
    drive::Key(&w, Qt::Key_Right);
    QVERIFY(w.optSome->isChecked());
    // On from the options, Space ticks the check box.
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(Where(&w), QStringLiteral("chkActive"));
    drive::Key(&w, Qt::Key_Space);
    QVERIFY(w.chkActive->isChecked());
    for (const char* next : {"txtShown", "kvbSet", "vsLines", "vsTicks", "vsShown", "tvShown", "txtLast", "vsList"}) {
        drive::Key(&w, Qt::Key_Tab);
        QCOMPARE(Where(&w), QString::fromLatin1(next));
    }
}

void EnterStops::enterPassesCheckBoxCells() {
    TestBook book;
    book.LoginAs();
    Rules w;
    drive::Show(&w);
    w.vsF->setFocus();
    w.vsF->Select(1, 0);
    // Enter from the prefix passes the check box to the counter; Tab stops
    // on the check box, where Space ticks it; past the last counter Enter
    // leaves the grid for the note.
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.vsF->Col(), 2);
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.vsF->Row(), 2);
    QCOMPARE(w.vsF->Col(), 0);
    drive::Key(&w, Qt::Key_Tab);
    QCOMPARE(Where(&w), QStringLiteral("vsF"));
    QCOMPARE(w.vsF->Row(), 2);
    QCOMPARE(w.vsF->Col(), 1);
    drive::Key(&w, Qt::Key_Space);
    QCOMPARE(w.vsF->TextMatrix(2, 1), QStringLiteral("True"));
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(w.vsF->Col(), 2);
    drive::Key(&w, Qt::Key_Return);
    QCOMPARE(Where(&w), QStringLiteral("txtNote"));
}

void EnterStops::changeLeavesNoKeyboardOnWhatTakesNoText_data() {
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("then");
    // From the list the record was shown from, past the code it keeps, to
    // the first box where the change is typed.
    QTest::newRow("from the list") << "vsList"
                                   << "txtName";
    // From a read-only list not marked, a check box, a box that shows, the same.
    QTest::newRow("from a read-only list") << "vsShown"
                                           << "txtName";
    QTest::newRow("from a check box") << "chkActive"
                                      << "txtName";
    QTest::newRow("from a box that shows") << "txtShown"
                                           << "txtName";
    // A box that takes keys keeps the keyboard.
    QTest::newRow("a box stays") << "txtLast"
                                 << "txtLast";
}

void EnterStops::changeLeavesNoKeyboardOnWhatTakesNoText() {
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
    QCOMPARE(Where(&w), then);
    if (then != u"txtName") return;
    // The name reached has its text selected: what is typed replaces it.
    drive::TypeKeys(QStringLiteral("XY"));
    QCOMPARE(w.txtName->text(), QStringLiteral("XY"));
    QCOMPARE(w.kvtCode->Text(), QStringLiteral("04"));
}

QTEST_MAIN(EnterStops)
#include "test_enter_stops.moc"
