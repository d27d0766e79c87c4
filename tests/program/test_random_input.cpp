// Every window under random input: each window the menus can open is run in
// a process of its own on a copy of the sample book, inside the main window,
// and worked for a few hundred steps by a seeded random user: toolbar words,
// keys (F-keys, PgUp and PgDn, arrows, Enter, Escape, Ctrl shortcuts),
// clicks and double clicks on controls and grid cells, typing of mixed case,
// digits, punctuation and Chinese into whatever has the focus, long lines
// pasted (Ctrl+V) into it, and answers to every message at random. Keys go
// through Qt as a keyboard's do: the shortcut check first, Shift pressed
// before a capital letter. As the window opens and again at the end, a line
// of 10,000 characters is pasted into every text box it shows.
//
// A run fails when the process crashes, when it hangs (no end within the
// time), when a paste keeps the window busy longer than a user would wait,
// or when the book fails the integrity check afterwards (and, on a
// book posting as a trading company's bookkeeper does, the reconciliation
// check). A failure names the window and its seed and shows the last
// steps; run one window again with
//   tests/test_random_input --window <menu key> --seed <seed> [--steps n]
// The base seed can be changed with KV_RANDOM_SEED; KV_RANDOM_STEPS sets
// the steps per window. With --restricted every window is worked by a user
// of "自定义组" instead of the administrator: the window's own menu key
// readable with rights drawn by the seed, and each other window readable or
// not, with its rights drawn too, so lists open some documents and are
// refused others; such a run also fails when, after any step, a window is
// open whose key the user may not read, or a toolbar shows "新增", "修改",
// "删除" or "保存" where the user lacks that right in the window's own key.
#include "common/book_settings.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/user_rights.h"
#include "controls/kvbutton/kvbutton.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "shell/program_windows/program_windows.h"
#include "program/menu_windows.h"
#include "support/shard.h"
#include "support/book_integrity.h"
#include "support/random_answers.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <random>

namespace {

constexpr int kDefaultSteps = 300;
constexpr quint32 kDefaultSeed = 20240917;
constexpr int kModalSteps = 12; // steps inside a window run modally
constexpr int kModalDepth = 2;  // modal windows opened from modal windows
constexpr int kTimeoutMs = 120000;
constexpr int kPasteChars = 10000;
constexpr int kPasteBoundMs = 10000; // a paste that takes longer fails the run

quint32 Fnv(const QString& text) {
    quint32 h = 2166136261u;
    for (const QChar c : text) h = (h ^ c.unicode()) * 16777619u;
    return h;
}

const QList<QPair<Qt::Key, Qt::KeyboardModifiers>>& Keys() {
    static const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = [] {
        QList<QPair<Qt::Key, Qt::KeyboardModifiers>> k;
        for (int f = Qt::Key_F1; f <= Qt::Key_F12; ++f) k << qMakePair(Qt::Key(f), Qt::KeyboardModifiers());
        for (Qt::Key key : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right,
                            Qt::Key_Home, Qt::Key_End, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape,
                            Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Insert, Qt::Key_Space})
            k << qMakePair(key, Qt::KeyboardModifiers());
        k << qMakePair(Qt::Key_Tab, Qt::KeyboardModifiers(Qt::ShiftModifier));
        k << qMakePair(Qt::Key_Home, Qt::KeyboardModifiers(Qt::ControlModifier));
        k << qMakePair(Qt::Key_End, Qt::KeyboardModifiers(Qt::ControlModifier));
        for (Qt::Key key : {Qt::Key_S, Qt::Key_N, Qt::Key_M, Qt::Key_D, Qt::Key_P})
            k << qMakePair(key, Qt::KeyboardModifiers(Qt::ControlModifier));
        return k;
    }();
    return keys;
}

// The random user of one window.
class Monkey {
public:
    Monkey(quint32 seed, const QString& folder) : rng_(seed), answers_(rng_, folder) {
        answers_.log = [this](const QString& line) { Log(QStringLiteral("  ") + line); };
        answers_.insideModal = [this](QWidget* modal) {
            if (depth_ >= kModalDepth) return;
            ++depth_;
            const int steps = Pick(kModalSteps + 1);
            QPointer<QWidget> guard(modal);
            if (afterStep) afterStep(modal);
            for (int i = 0; i < steps && guard && guard->isVisible(); ++i) Step(modal);
            --depth_;
        };
    }

    void Log(const QString& line) {
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
    }

    // Called after every step with the window stepped in, and as a modal
    // window opens with that window.
    std::function<void(QWidget*)> afterStep;

    // One step of a user on the window (a work window or a modal one).
    void Step(QWidget* window) {
        QPointer<QWidget> guard(window);
        Act(window);
        if (afterStep) afterStep(guard);
    }

    // A line of 10,000 characters pasted into every text box the window
    // shows, of one line or several, each in turn given the focus as a click
    // gives it.
    void PasteIntoEveryBox(QWidget* window) {
        QList<QPointer<QWidget>> boxes;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) boxes << box;
        for (QTextEdit* box : window->findChildren<QTextEdit*>()) boxes << box;
        for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>()) boxes << box;
        for (const QPointer<QWidget>& box : boxes) {
            Settle();
            if (!box || !window->isVisible() || !Usable(box) || box->window() != window->window()) continue;
            box->setFocus(Qt::MouseFocusReason);
            if (QApplication::focusWidget() == box) PasteLong(box);
        }
    }

    // Set when a paste kept the window busy past the bound.
    QString slowPaste;

private:
    void Act(QWidget* window) {
        Settle();
        // The window a user works in is the active one (a closed modal
        // window leaves none active here, where no window system hands the
        // activation back).
        if (QWidget* top = window->window(); !top->isActiveWindow()) {
            top->activateWindow();
            QApplication::setActiveWindow(top);
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // A drop-down or menu is open: a key for it, or it closes.
            if (Pick(2)) {
                Log(QStringLiteral("popup %1 closed").arg(Name(popup)));
                popup->close();
            } else {
                PressKey(popup);
            }
            return;
        }
        const int what = Pick(100);
        if (what < 18)
            PressToolbarWord(window);
        else if (what < 45)
            PressKey(FocusIn(window));
        else if (what < 68)
            TypeText(FocusIn(window));
        else if (what < 70)
            PasteLong(FocusIn(window));
        else if (what < 92)
            ClickControl(window, false);
        else
            ClickControl(window, true);
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    static void Settle() {
        for (int i = 0; i < 2; ++i) QApplication::processEvents();
    }

    static QString Name(const QObject* o) {
        return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName();
    }

    static bool Usable(const QWidget* w) { return w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty(); }

    QWidget* FocusIn(QWidget* window) {
        QWidget* f = QApplication::focusWidget();
        if (f && (f == window || window->isAncestorOf(f))) return f;
        return window;
    }

    void PressToolbarWord(QWidget* window) {
        QList<kvButton*> buttons;
        for (kvButton* b : window->findChildren<kvButton*>()) {
            if (!Usable(b) || !b->Enable() || !b->parentWidget() || b->parentWidget()->objectName() != u"PicTop")
                continue;
            // Leaving is rare: the window is opened again when it is gone.
            if (b->Caption() == u"退出" && Pick(15) != 0) continue;
            buttons << b;
        }
        if (buttons.isEmpty()) return;
        kvButton* b = buttons[Pick(int(buttons.size()))];
        Log(QStringLiteral("toolbar %1").arg(b->Caption()));
        QTest::mouseMove(b, b->rect().center());
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    }

    void PressKey(QWidget* target) {
        const auto& [key, mods] = Keys()[Pick(int(Keys().size()))];
        Log(QStringLiteral("key %1 on %2").arg(QKeySequence(key | mods).toString(), Name(target)));
        QTest::keyClick(target, key, mods);
    }

    // One character as the keyboard sends it: a capital with Shift pressed
    // first; Chinese as an input method's commit or as a key carrying it.
    void TypeChar(QChar ch) {
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        const char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z') {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(Qt::Key_A + (c - u'A')), QString(ch), Qt::ShiftModifier);
        } else if (c >= u'a' && c <= u'z') {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key(Qt::Key_A + (c - u'a')), QString(ch), Qt::NoModifier);
        } else if (c < 0x80) {
            QTest::keyClick(target, char(c));
        } else if (Pick(2)) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QApplication::sendEvent(target, &commit);
        } else {
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    void TypeText(QWidget* target) {
        static const QString chars = QStringLiteral("aBcXyZ0123456789'-;.,/ 中文货品客户");
        const int n = 1 + Pick(8);
        QString text;
        for (int i = 0; i < n; ++i) text += chars[Pick(int(chars.size()))];
        Log(QStringLiteral("type \"%1\" into %2").arg(text, Name(target)));
        for (const QChar ch : text) {
            TypeChar(ch);
            Settle();
        }
    }

    // A long line on the clipboard, pasted with Ctrl+V where the focus is
    // (a paragraph or a spreadsheet's row copied by mistake).
    void PasteLong(QWidget* target) {
        static const QString chars = QStringLiteral("aBcXyZ0123456789'-;.,/ 中文货品客户\t");
        QString text;
        text.reserve(kPasteChars);
        for (int i = 0; i < kPasteChars; ++i) text += chars[Pick(int(chars.size()))];
        QGuiApplication::clipboard()->setText(text);
        Log(QStringLiteral("paste %1 characters into %2").arg(kPasteChars).arg(Name(target)));
        QElapsedTimer took;
        took.start();
        QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        Settle();
        if (took.elapsed() > kPasteBoundMs && slowPaste.isEmpty())
            slowPaste = QStringLiteral("a paste into %1 took %2 ms").arg(Name(target)).arg(took.elapsed());
    }

    // A click where a user would click: on a control, or in a grid on a cell.
    void ClickControl(QWidget* window, bool twice) {
        QList<QWidget*> targets;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!Usable(w)) continue;
            if (w->parentWidget() && w->parentWidget()->objectName() == u"PicTop")
                continue; // the toolbar has its own step
            if (qobject_cast<FlexGrid*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<kvButton*>(w) ||
                qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || w->focusPolicy() != Qt::NoFocus)
                targets << w;
        }
        if (targets.isEmpty()) return;
        QWidget* w = targets[Pick(int(targets.size()))];
        QPoint at = w->rect().center();
        if (auto* grid = qobject_cast<FlexGrid*>(w)) {
            auto* view = grid->findChild<QTableView*>();
            if (!view || grid->Rows() == 0 || grid->Cols() == 0) return;
            const int r = Pick(qMin(grid->Rows(), 30));
            const int c = Pick(grid->Cols());
            const QRect cell = view->visualRect(view->model()->index(r, c)).intersected(view->viewport()->rect());
            if (cell.isEmpty()) return;
            w = view->viewport();
            at = cell.center();
            Log(QStringLiteral("%1 cell %2,%3 of %4")
                    .arg(twice ? "double-click" : "click")
                    .arg(r)
                    .arg(c)
                    .arg(Name(grid)));
        } else {
            Log(QStringLiteral("%1 %2").arg(twice ? "double-click" : "click", Name(w)));
        }
        QPointer<QWidget> guard(w);
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        if (twice && guard) QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }

    std::mt19937 rng_;
    RandomAnswers answers_;
    int depth_ = 0;
};

// A user of "自定义组" for the window of key: its own node readable, every
// other node readable by the seed, each with edit, add and delete drawn by
// the seed too; the module and group nodes read.
void AddRestrictedUser(TestBook& book, const QString& user, const QString& key, quint32 seed) {
    std::mt19937 rng(seed ^ 0x5EEDu);
    const auto coin = [&rng] { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
    book.Exec(QStringLiteral("INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES (?, '自定义组', '')"), {user});
    Recordset rs = book.Conn().OpenRecordset(
        QStringLiteral("SELECT MenuID, MenuKey FROM guserform WHERE UserName='System' ORDER BY MenuID"));
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const QString id = rs.Value(0).toString();
        const bool item = id.size() == 3;
        const bool readable = !item || rs.Value(1).toString() == key || coin();
        const bool edit = item && coin(), add = item && coin(), del = item && coin();
        if (!readable) continue;
        book.Exec(QStringLiteral("INSERT INTO guserform (UserName, MenuID, MenuName, MenuKey, MenuIco, IsReadable, "
                                 "IsEditable, IsAddNew, IsDeletable) SELECT ?, MenuID, MenuName, MenuKey, MenuIco, 1, "
                                 "?, ?, ? FROM guserform WHERE UserName='System' AND MenuID=?"),
                  {user, edit, add, del, id});
    }
}

// What the rights of a user of "自定义组" forbid and the program shows all
// the same: a loaded window (or the modal one given) of a key the user may
// not read, or on its toolbar a word of a right the user lacks in the
// window's own key. Empty when there is none.
QString RightsBreach(QWidget* modal) {
    static const QList<QPair<QString, QString>> kWordRights = {
        {QStringLiteral("新增"), QStringLiteral("IsAddNew")},
        {QStringLiteral("修改"), QStringLiteral("IsEditable")},
        {QStringLiteral("删除"), QStringLiteral("IsDeletable")},
        {QStringLiteral("保存"), QStringLiteral("IsSave")},
    };
    QList<QWidget*> windows = WindowRegistry::Loaded();
    if (modal && !windows.contains(modal)) windows << modal;
    for (QWidget* w : windows) {
        const QString key = WindowRegistry::MenuKeyOf(w);
        if (key.isEmpty()) continue; // a window without a key of its own
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        if (!CanOpenMenu(key)) return QStringLiteral("%1 is open for a user who may not read %2").arg(cls, key);
        ToolbarHost* host = AsToolbarHost(w);
        if (!host) continue;
        for (int i = 0; i < host->kvbGroup.size(); ++i) {
            if (!host->kvbGroup[i] || host->kvbGroup[i]->isHidden()) continue;
            for (const auto& [word, right] : kWordRights)
                if (host->ButtonCaption(i) == word && !HasFormRight(key, right))
                    return QStringLiteral("%1 shows \"%2\" without %3 on %4").arg(cls, word, right, key);
        }
    }
    return QString();
}

// One window, in this process: returns the exit code the parent reads.
int RunWindow(const QString& key, quint32 seed, int steps, bool restricted) {
    RegisterProgramWindows();
    TestBook book(TestBook::Sample);
    if (restricted) {
        AddRestrictedUser(book, QStringLiteral("monkey"), key, seed);
        book.LoginAs(QStringLiteral("monkey"), kCustomGroup);
        LoadUserRights(gUserName);
    } else {
        book.LoginAs();
    }
    LoadBookSettings();
    LoadCurrentPeriod();
    const QString cls = DispatchWindowClass(key.at(0).toLower(), key);
    if (cls.isEmpty()) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(key));
        return 3;
    }
    auto* main = new frmMain;
    main->show();
    Monkey monkey(seed, book.Folder());
    QString breach;
    if (restricted)
        monkey.afterStep = [&breach](QWidget* stepped) {
            if (breach.isEmpty()) breach = RightsBreach(stepped);
        };
    monkey.Log(
        QStringLiteral("window %1 (%2), seed %3%4").arg(key, cls).arg(seed).arg(restricted ? " restricted" : ""));
    QPointer<QWidget> window;
    bool pasted = false; // the pastes into every box as the window first opened
    for (int step = 0; step < steps; ++step) {
        if (!window || !window->isVisible()) {
            monkey.Log(QStringLiteral("open %1").arg(cls));
            window = OpenWorkWindow(cls, key);
            if (!window) return 3;
            QApplication::processEvents();
            if (!window || !window->isVisible()) continue; // it closed itself at once
        }
        if (!pasted) {
            pasted = true;
            monkey.PasteIntoEveryBox(window);
        } else {
            monkey.Step(window);
        }
        if (!breach.isEmpty()) {
            std::fprintf(stderr, "beyond the user's rights: %s\n", qPrintable(breach));
            return 4;
        }
    }
    if (window && window->isVisible()) monkey.PasteIntoEveryBox(window);
    if (!breach.isEmpty()) {
        std::fprintf(stderr, "beyond the user's rights: %s\n", qPrintable(breach));
        return 4;
    }
    if (!monkey.slowPaste.isEmpty()) {
        std::fprintf(stderr, "the window stopped answering: %s\n", qPrintable(monkey.slowPaste));
        return 5;
    }
    monkey.Log(QStringLiteral("closing every window"));
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    WindowRegistry::CloseAll();
    QApplication::processEvents();
    delete main;
    QApplication::processEvents();
    QStringList problems = BookIntegrityProblems(book.Conn());
    if (IsReconcilingBook(book.Conn())) problems += ReconciliationProblems(book.Conn());
    if (!problems.isEmpty()) {
        std::fprintf(stderr, "the book is not whole:\n%s\n", qPrintable(problems.join(u'\n')));
        return 2;
    }
    monkey.Log(QStringLiteral("done"));
    return 0;
}

Shard g_shard;
bool g_restricted = false;

} // namespace

class TestRandomInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterProgramWindows(); }

    void everyWindow_data() {
        QTest::addColumn<QString>("menuKey");
        TestBook book(TestBook::Sample);
        const auto windows = MenuCatalogueWindows();
        QVERIFY(windows.size() > 40);
        for (int i = g_shard.index; i < windows.size(); i += g_shard.count)
            QTest::newRow(qPrintable(windows[i].first)) << windows[i].first;
    }

    void everyWindow() {
        QFETCH(QString, menuKey);
        const quint32 base = qEnvironmentVariableIsSet("KV_RANDOM_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("KV_RANDOM_SEED"))
                                 : kDefaultSeed;
        const quint32 seed = base ^ Fnv(menuKey) ^ (g_restricted ? Fnv(QStringLiteral("restricted")) : 0u);
        const int steps = qEnvironmentVariableIsSet("KV_RANDOM_STEPS") ? qEnvironmentVariableIntValue("KV_RANDOM_STEPS")
                                                                       : kDefaultSteps;
        QProcess child;
        child.setProcessChannelMode(QProcess::MergedChannels);
        QStringList args{QStringLiteral("--window"), menuKey,
                         QStringLiteral("--seed"),   QString::number(seed),
                         QStringLiteral("--steps"),  QString::number(steps)};
        if (g_restricted) args << QStringLiteral("--restricted");
        child.start(QCoreApplication::applicationFilePath(), args);
        QVERIFY(child.waitForStarted());
        const bool ended = child.waitForFinished(kTimeoutMs);
        if (!ended) {
            child.kill();
            child.waitForFinished();
        }
        const QStringList lines = QString::fromUtf8(child.readAll()).split(u'\n');
        const QString tail = lines.mid(qMax(0, int(lines.size()) - 40)).join(u'\n');
        const QString again = QStringLiteral("(again: test_random_input --window %1 --seed %2 --steps %3%4)")
                                  .arg(menuKey)
                                  .arg(seed)
                                  .arg(steps)
                                  .arg(g_restricted ? " --restricted" : "");
        QVERIFY2(ended, qPrintable(QStringLiteral("hangs %1; last steps:\n%2").arg(again, tail)));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("crashes %1; last steps:\n%2").arg(again, tail)));
        QVERIFY2(
            child.exitCode() == 0,
            qPrintable(QStringLiteral("fails (exit %1) %2; last steps:\n%3").arg(child.exitCode()).arg(again, tail)));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    // --restricted: every window worked by a user of "自定义组" with some rights only.
    g_restricted = args.removeAll(QStringLiteral("--restricted")) > 0;
    const int at = args.indexOf(QStringLiteral("--window"));
    if (at > 0 && at + 1 < args.size()) {
        const int seedAt = args.indexOf(QStringLiteral("--seed"));
        const int stepsAt = args.indexOf(QStringLiteral("--steps"));
        const quint32 seed = seedAt > 0 ? args.value(seedAt + 1).toUInt() : kDefaultSeed;
        const int steps = stepsAt > 0 ? args.value(stepsAt + 1).toInt() : kDefaultSteps;
        return RunWindow(args[at + 1], seed, steps, g_restricted);
    }
    // --shard i/n: this run takes every n-th window from the i-th.
    g_shard = TakeShard(args);
    TestRandomInput test;
    return QTest::qExec(&test, args);
}

#include "test_random_input.moc"
