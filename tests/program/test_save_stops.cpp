// Every window the menus open that saves (its toolbar has 保存): a box of
// it, and a cell of its grids, refused and asked again, the value left as
// the refusal left it, then Ctrl+S: the save checks it as it now stands and
// either stores or says why; it never stops without a word. A code of
// nothing typed into a box and saved from there says what leaving says, and
// 是 before 新增 or closing saves as 保存 does.
#include "common/kit/ask_again.h"
#include "common/kit/form_controls.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "program/menu_windows.h"
#include "shell/program_windows/program_windows.h"
#include "support/book_snapshot.h"
#include "support/shard.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QApplication>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTest>

#include <optional>

namespace {

// The share of the rows this run takes (--shard i/n), counted across every
// data function of the test so that each share gets some of each.
Shard g_shard;
int g_rows = 0;
bool Mine() { return g_rows++ % g_shard.count == g_shard.index; }

// The first box of the window a person can type into, as its lookup box or
// its line: shown, enabled and not read-only.
QWidget* TypingBox(QWidget* window) {
    for (QWidget* w : FormControls(window)) {
        if (!w->isVisible() || !w->isEnabled()) continue;
        if (auto* lookup = qobject_cast<kvText*>(w); lookup && !lookup->Locked()) return lookup;
        if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly()) return line;
    }
    return nullptr;
}

// A grid of the window with a cell a person can type into, that cell made
// current and its editor open; nullptr when it has none.
FlexGrid* TypingCell(QWidget* window) {
    for (FlexGrid* grid : window->findChildren<FlexGrid*>()) {
        if (!grid->isVisible() || !grid->isEnabled() || !grid->Editable()) continue;
        grid->setFocus(Qt::OtherFocusReason);
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
                if (grid->ColHidden(c)) continue;
                grid->Select(r, c);
                grid->EditCell();
                if (grid->IsEditing()) return grid;
            }
    }
    return nullptr;
}

QLineEdit* EditOf(QWidget* box) {
    if (auto* lookup = qobject_cast<kvText*>(box)) return lookup->TextBox();
    return qobject_cast<QLineEdit*>(box);
}

// The window of the menu key opened as its menu item opens it, and opened by
// 修改 first when it shows what it keeps locked; nullptr when it has no 保存.
// A window that opens from another: the one it opens from (the menu key's)
// and the toolbar word there that opens it.
const QHash<QString, QPair<QString, QString>> kOpenedFrom = {
    {QStringLiteral("frmAccEdit"), {QStringLiteral("frmAccSetup"), QStringLiteral("新增")}},
    {QStringLiteral("frmAccStockAdjust"), {QStringLiteral("frmAccStock"), QStringLiteral("调整")}}};

QWidget* OpenToSave(const QString& menuKey, const QString& className) {
    if (kOpenedFrom.contains(className)) {
        const auto& [opener, word] = kOpenedFrom.value(className);
        QWidget* from = OpenMenuWindow(menuKey, opener);
        if (!from) return nullptr;
        drive::Press(from, word);
        drive::Settle();
    }
    QWidget* w = OpenMenuWindow(menuKey, className);
    if (!w) return nullptr;
    if (!drive::ToolbarWords(w).contains(QStringLiteral("保存"))) {
        CloseMenuWindow(w);
        return nullptr;
    }
    if (!TypingBox(w) && drive::ToolbarWords(w).contains(QStringLiteral("修改"))) {
        drive::Press(w, QStringLiteral("修改"));
        drive::Settle();
    }
    // A window that shows a stored record with its lookup box locked is
    // cleared for a new entry.
    if (className == u"frmHEmpSalary") {
        drive::Press(w, QStringLiteral("清除"));
        drive::Settle();
    }
    return w;
}

// The lookup boxes of the window a person can type into, in their order.
QList<kvText*> LookupBoxes(QWidget* window) {
    QList<kvText*> out;
    for (QWidget* w : FormControls(window))
        if (auto* box = qobject_cast<kvText*>(w); box && box->isVisible() && box->isEnabled() && !box->Locked())
            out << box;
    return out;
}

// Every other empty box of the window a person can type into given a
// text, as set and not checked (the keyboard stays where it is, nothing is
// left), so that the window holds an entry the question before 新增 or
// closing asks about.
void FillOthers(QWidget* window, kvText* except) {
    for (QWidget* w : FormControls(window)) {
        if (w == except || !w->isVisible() || !w->isEnabled()) continue;
        if (auto* lookup = qobject_cast<kvText*>(w)) {
            if (!lookup->Locked() && lookup->Text().isEmpty()) lookup->SetText(QStringLiteral("1"));
        } else if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly() && line->text().isEmpty()) {
            line->setText(QStringLiteral("1"));
        }
    }
}

// What a box shows once its check ran on what was typed, and what was said.
struct Outcome {
    bool refused = false;
    QStringList said;
    QString shown;
    QWidget* window = nullptr;
};

// A text a box holds nothing for: letters and digits no code of the sample book is.
const QString kNoSuch = QStringLiteral("ZQ97");

// The window open holding an entry (enter: the entry made and a code of
// nothing typed into a lookup box, the box returned; nullptr: none), then
// Ctrl+S; and then, each on the window opened anew, 新增 (Ctrl+N) and
// closing, the question before them answered 是. 是 saves as 保存 does:
// what 保存 says is said (before the question or after it), nothing is
// written, and the window stays open with the entry, the keyboard where 保存
// leaves it. Returns the faults, named by name; a path that asks no question
// (no entry the window holds) is added to unasked.
QStringList YesSavesAsSaveDoes(TestBook& book, const std::function<QWidget*()>& open,
                               const std::function<kvText*(QWidget*)>& enter, const QString& name,
                               QStringList* unasked) {
    struct Pressed {
        bool asked = true;
        QStringList said, wrote;
        QString shown, keyboard;
        bool open = false;
    };
    QStringList faults;
    std::optional<Pressed> bySave;
    for (const QString& path : {QStringLiteral("保存"), QStringLiteral("新增"), QStringLiteral("closing")}) {
        BookSnapshot unsaved(book.Conn());
        QWidget* win = open();
        if (!win) break;
        const QPointer<kvText> typed(enter(win));
        if (!typed) {
            CloseMenuWindow(win);
            break;
        }
        const QPointer<QWidget> kept(win);
        Pressed got;
        {
            // Only the question the press asks is answered 是.
            UiScript yes;
            yes.SetFailOnUnexpected(false);
            yes.SetModalsTakeKeyboard(true);
            if (path == u"保存") {
                drive::Hit(win, Qt::Key_S, Qt::ControlModifier);
            } else {
                yes.ExpectMessage(QStringLiteral("尚未保存"), ui::vbYes);
                if (path == u"closing")
                    win->close();
                else
                    drive::Hit(win, Qt::Key_N, Qt::ControlModifier);
            }
            drive::Settle();
            got.asked = yes.Pending() == 0;
            // What is said, whether before the question (a closing that
            // checks the box first) or after it.
            for (QString said : yes.Unexpected())
                got.said << said.remove(QRegularExpression(QStringLiteral(" \\(expected message \"[^\"]*\"\\)$")));
        }
        got.wrote = unsaved.Changes();
        got.open = kept && kept->isVisible();
        got.keyboard = got.open ? drive::FocusName(win) : QString();
        got.shown = typed ? typed->Text() : QString();
        if (kept) CloseMenuWindow(win);
        if (path == u"保存") {
            // A save 保存 makes is no stop of it to compare with.
            if (!got.wrote.isEmpty()) break;
            bySave = got;
            continue;
        }
        if (!got.asked) {
            *unasked << name + u' ' + path;
            continue;
        }
        QStringList bad;
        if (got.said != bySave->said)
            bad << QStringLiteral("said %1, 保存 said %2").arg(got.said.join(u'|'), bySave->said.join(u'|'));
        if (!got.wrote.isEmpty()) bad << QStringLiteral("wrote ") + got.wrote.join(u'|');
        if (!got.open)
            bad << QStringLiteral("window closed");
        else if (got.keyboard != bySave->keyboard)
            bad << QStringLiteral("keyboard in %1, 保存 left it in %2").arg(got.keyboard, bySave->keyboard);
        else if (got.shown != bySave->shown)
            bad << QStringLiteral("shows \"%1\", 保存 left \"%2\"").arg(got.shown, bySave->shown);
        if (!bad.isEmpty())
            faults << name + QStringLiteral(" 是 at ") + path + QStringLiteral(": ") + bad.join(QStringLiteral("; "));
    }
    return faults;
}

} // namespace

class TestSaveStops : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    // Each window that saves with a box of it asked again, and with a cell
    // of its grids asked again, its editor open or left by Escape; the value
    // left as the refusal left it, Ctrl+S: the book changes, or the save says
    // why (the refusal again, or the save's own check). Each on the window
    // opened anew.
    void aSaveThatStopsSaysWhy_data() {
        TestBook book(TestBook::Sample);
        AddMenuWindowRows({}, Mine);
    }

    void aSaveThatStopsSaysWhy() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        UiScript ui;
        // What a window says as it opens is its own business here.
        ui.SetFailOnUnexpected(false);
        QStringList faults;
        int tried = 0;
        for (const char* place : {"box", "cell", "cell left by Escape"}) {
            const QString where = QString::fromLatin1(place);
            QWidget* w = OpenToSave(menuKey, className);
            if (!w) QSKIP("no 保存");
            QWidget* box = where == u"box" ? TypingBox(w) : nullptr;
            FlexGrid* grid = where != u"box" ? TypingCell(w) : nullptr;
            if (!box && !grid) {
                CloseMenuWindow(w);
                continue;
            }
            ++tried;
            if (box) {
                EditOf(box)->setFocus(Qt::OtherFocusReason);
                drive::Settle();
                AskAgain(box);
            } else {
                // The cell's value refused as its edit is taken, and asked again.
                grid->RefuseEdit();
            }
            drive::Settle();
            if (grid && where != u"cell") {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                drive::Settle();
            }
            const QPointer<QWidget> kept(w);
            if (!kept || !kept->isVisible()) continue;
            BookSnapshot before(book.Conn());
            const qsizetype said = ui.Unexpected().size();
            drive::Hit(w, Qt::Key_S, Qt::ControlModifier);
            drive::Settle();
            const QStringList wrote = before.Changes();
            if (!wrote.isEmpty()) book.CheckIntegrityAtEnd();
            if (wrote.isEmpty() && ui.Unexpected().size() == said)
                faults << QStringLiteral("%1 asked again: the save stopped without a word, the keyboard in %2")
                              .arg(where, kept ? drive::FocusName(kept) : QString());
            if (kept) CloseMenuWindow(kept);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
        if (!tried) QSKIP("no box or cell to type into");
    }

    // A code of nothing typed into a lookup box and Ctrl+S pressed there,
    // without leaving the box: the save runs the box's check as leaving it
    // would, and a refusal stops it. What is said is what leaving says (the
    // refusal's message, or its picker), and nothing more; nothing is
    // written; the keyboard is in the box, its text (as the refusal left it)
    // selected for the value typed next. Every lookup box of every window
    // whose leaving refuses the text is tried.
    void atTheBoxItsCheckRefuses_data() {
        TestBook book(TestBook::Sample);
        // Windows that other windows or the navigation open.
        AddMenuWindowRows({{QStringLiteral("hEmpSalary"), QStringLiteral("frmHSalaryVerify")},
                           {QString(), QStringLiteral("frmMTax1")},
                           {QString(), QStringLiteral("frmMTax2")},
                           {QString(), QStringLiteral("frmMArea")},
                           {QString(), QStringLiteral("frmSRegion")},
                           {QStringLiteral("aAccSetup"), QStringLiteral("frmAccEdit")},
                           {QStringLiteral("aAccStock"), QStringLiteral("frmAccStockAdjust")},
                           {QString(), QStringLiteral("frmMUserSet")},
                           {QString(), QStringLiteral("frmHEmpSalary")},
                           {QString(), QStringLiteral("frmMMyInfo")}},
                          Mine);
    }

    void atTheBoxItsCheckRefuses() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        SampleBook book;
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        // A picker or a message hands the keyboard back as the program's own do.
        ui.SetModalsTakeKeyboard(true);
        QWidget* w = OpenToSave(menuKey, className);
        if (!w) QSKIP("no 保存");
        const int count = int(LookupBoxes(w).size());
        CloseMenuWindow(w);
        QStringList faults;
        // Where typing the code left no entry that the question asks about.
        QStringList unasked;
        int tried = 0;
        for (int i = 0; i < count; ++i) {
            // Typed, then the box left by Tab: whether its check refuses.
            auto typeInto = [&](Outcome* out, auto&& press) -> kvText* {
                QWidget* win = OpenToSave(menuKey, className);
                if (!win) return nullptr;
                const QList<kvText*> boxes = LookupBoxes(win);
                if (i >= boxes.size()) {
                    CloseMenuWindow(win);
                    return nullptr;
                }
                kvText* box = boxes.at(i);
                drive::Type(box, kNoSuch);
                drive::Settle();
                const qsizetype said = ui.Unexpected().size();
                const RefusalWatch refusal;
                press(win);
                drive::Settle();
                out->refused = refusal.Refused();
                out->said = ui.Unexpected().mid(said);
                out->shown = box->Text();
                out->window = win;
                return box;
            };
            Outcome left;
            QString name;
            if (kvText* box = typeInto(&left, [](QWidget* win) { drive::Hit(win, Qt::Key_Tab); })) {
                name = box->objectName();
                CloseMenuWindow(left.window);
            }
            if (!left.refused) continue;
            ++tried;
            BookSnapshot before(book.Conn());
            Outcome saved;
            kvText* box = typeInto(&saved, [](QWidget* win) { drive::Hit(win, Qt::Key_S, Qt::ControlModifier); });
            if (!box) continue;
            QStringList wrong;
            if (saved.said != left.said)
                wrong << QStringLiteral("said %1, leaving said %2").arg(saved.said.join(u'|'), left.said.join(u'|'));
            if (const QStringList changes = before.Changes(); !changes.isEmpty())
                wrong << QStringLiteral("wrote ") + changes.join(u'|');
            if (QApplication::focusWidget() != box->TextBox())
                wrong << QStringLiteral("keyboard in ") + drive::FocusName(saved.window);
            else if (box->TextBox()->selectedText() != saved.shown)
                wrong << QStringLiteral("not selected");
            // What leaving shows, or the box as it was before the typing (a
            // date the window proposes as the next box is entered is not
            // proposed by a save that stops in the box).
            if (saved.shown != left.shown && !saved.shown.isEmpty())
                wrong << QStringLiteral("shows \"%1\", leaving showed \"%2\"").arg(saved.shown, left.shown);
            if (!wrong.isEmpty()) faults << name + QStringLiteral(": ") + wrong.join(QStringLiteral("; "));
            CloseMenuWindow(saved.window);
            // The same code of nothing typed into a window holding an entry:
            // 是 to the question before 新增 or closing saves as 保存 does.
            faults << YesSavesAsSaveDoes(
                book, [&] { return OpenToSave(menuKey, className); },
                [&](QWidget* win) -> kvText* {
                    const QList<kvText*> boxes = LookupBoxes(win);
                    if (i >= boxes.size()) return nullptr;
                    drive::Type(boxes.at(i), kNoSuch);
                    drive::Settle();
                    FillOthers(win, boxes.at(i));
                    return boxes.at(i);
                },
                name, &unasked);
        }
        if (!unasked.isEmpty()) qInfo("no question asked at %s", qPrintable(unasked.join(QStringLiteral(", "))));
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
        if (!tried) QSKIP("no lookup box refuses a code of nothing");
    }
    // Windows whose entry is asked about only with lines typed: the header
    // and a line typed as a person types them, then a code of nothing typed
    // into a lookup box of the header (box), and 保存, 新增 or closing.
    void yesAtAnEntryWithLines_data() {
        QTest::addColumn<QString>("menuKey");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QStringList>("header"); // box=text, typed in order
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QStringList>("line"); // column=text
        QTest::addColumn<QString>("box");
        const QString people[] = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
        if (Mine())
            QTest::newRow("入库单") << QStringLiteral("iIn") << QStringLiteral("frmIIn")
                                    << QStringList{QStringLiteral("txtinno=RK9"),
                                                   QStringLiteral("kvtType=8"),
                                                   QStringLiteral("kvtDate=2026-12-10"),
                                                   QStringLiteral("kvtStock=02"),
                                                   QStringLiteral("kvTDept=02"),
                                                   QStringLiteral("kvtVerifier=") + people[0],
                                                   QStringLiteral("kvtRegister=") + people[1],
                                                   QStringLiteral("kvtReceiver=") + people[2]}
                                    << QStringLiteral("vsinhouse")
                                    << QStringList{QStringLiteral("0=0101001"), QStringLiteral("4=5"),
                                                   QStringLiteral("5=2000")}
                                    << QStringLiteral("kvtVerifier");
        if (Mine())
            QTest::newRow("出库单")
                << QStringLiteral("iOut") << QStringLiteral("frmIOut")
                << QStringList{QStringLiteral("txtoutno=CK7"),         QStringLiteral("kvtType=2"),
                               QStringLiteral("kvtDate=2026-12-10"),   QStringLiteral("kvTDept=02"),
                               QStringLiteral("kvtIman=") + people[0], QStringLiteral("kvtMan=") + people[1],
                               QStringLiteral("kvtEman=") + people[2]}
                << QStringLiteral("vsFlgList") << QStringList{QStringLiteral("0=0101001"), QStringLiteral("4=3")}
                << QStringLiteral("kvtMan");
        if (Mine())
            QTest::newRow("销售订单") << QStringLiteral("sOrder") << QStringLiteral("frmSOrder")
                                      << QStringList{QStringLiteral("kvtSaleOrderID=XS9002"),
                                                     QStringLiteral("kvtDate=2026-12-11"),
                                                     QStringLiteral("kvtSaleRep=003"), QStringLiteral("kvtCustID=C002")}
                                      << QStringLiteral("vsF1")
                                      << QStringList{QStringLiteral("0=0102001"), QStringLiteral("4=1"),
                                                     QStringLiteral("5=2000")}
                                      << QStringLiteral("kvtSaleRep");
    }

    void yesAtAnEntryWithLines() {
        QFETCH(QString, menuKey);
        QFETCH(QString, className);
        QFETCH(QStringList, header);
        QFETCH(QString, grid);
        QFETCH(QStringList, line);
        QFETCH(QString, box);
        SampleBook book;
        UiScript ui;
        ui.SetFailOnUnexpected(false);
        ui.SetModalsTakeKeyboard(true);
        QStringList unasked;
        const QStringList faults = YesSavesAsSaveDoes(
            book, [&] { return OpenToSave(menuKey, className); },
            [&](QWidget* win) -> kvText* {
                for (const QString& typed : header) {
                    const int at = int(typed.indexOf(u'='));
                    drive::Type(win, typed.left(at), typed.mid(at + 1));
                    drive::Settle();
                }
                auto* lines = drive::Find<FlexGrid>(win, grid);
                for (const QString& typed : line) {
                    const int at = int(typed.indexOf(u'='));
                    drive::TypeCell(lines, 1, typed.left(at).toInt(), typed.mid(at + 1));
                    drive::Settle();
                }
                auto* lookup = drive::Find<kvText>(win, box);
                drive::Type(lookup, kNoSuch);
                drive::Settle();
                return lookup;
            },
            className, &unasked);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(u'\n')));
        QVERIFY2(unasked.isEmpty(), qPrintable(QStringLiteral("no question asked at ") + unasked.join(u',')));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    // --shard i/n: this run takes every n-th row of the test from the i-th.
    g_shard = TakeShard(args);
    TestSaveStops test;
    return QTest::qExec(&test, args);
}
#include "test_save_stops.moc"
