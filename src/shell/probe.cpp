#include "shell/probe.h"

#include "platform/os/key_gate.h"

#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "platform/widgets/keyed_tree.h"
#include "platform/widgets/listbar.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

QJsonArray Rect(const QRect& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; }

// A widget's own rectangle on the screen.
QRect Global(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

QJsonObject Named(const QObject* o) {
    return QJsonObject{{QStringLiteral("cls"), QString::fromLatin1(o->metaObject()->className())},
                       {QStringLiteral("name"), o->objectName()}};
}

// Shown to the user: visible, and not in a hidden part of its window.
bool Shown(const QWidget* w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

bool Typable(const QWidget* w) {
    if (!Shown(w) || !w->isEnabled()) return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // The grid's own cell editor and the boxes inside combo and spin boxes
        // are reached through their owners.
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            return false;
        if (w->parentWidget() && qobject_cast<QTableView*>(w->parentWidget()->parentWidget())) return false;
        return !e->isReadOnly();
    }
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

QString TextOf(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    return QString();
}

QJsonObject GridOf(FlexGrid* grid) {
    QJsonObject g = Named(grid);
    g[QStringLiteral("k")] = QStringLiteral("grid");
    g[QStringLiteral("rect")] = Rect(Global(grid));
    g[QStringLiteral("editable")] = grid->Editable() != 0;
    g[QStringLiteral("rows")] = grid->Rows();
    QJsonArray cells;
    if (auto* view = grid->findChild<QTableView*>()) {
        const QRect port = view->viewport()->rect();
        QAbstractItemModel* model = view->model();
        // The first body row that is shown, cell by cell.
        for (int r = grid->FixedRows(); r < grid->Rows() && cells.isEmpty(); ++r) {
            if (grid->RowHidden(r)) continue;
            for (int c = grid->FixedCols(); c < grid->Cols(); ++c) {
                if (grid->ColHidden(c)) continue;
                const QRect cell = view->visualRect(model->index(r, c)).intersected(port);
                if (cell.width() < 4 || cell.height() < 4) continue;
                const QRect onScreen(view->viewport()->mapToGlobal(cell.topLeft()), cell.size());
                cells.append(QJsonObject{{QStringLiteral("r"), r},
                                         {QStringLiteral("c"), c},
                                         {QStringLiteral("rect"), Rect(onScreen)},
                                         {QStringLiteral("text"), grid->TextMatrix(r, c)}});
            }
        }
    }
    g[QStringLiteral("cells")] = cells;
    // Where the keyboard works in it and what every body row holds, so a
    // test can tell where typed keys landed.
    g[QStringLiteral("fixedRows")] = grid->FixedRows();
    g[QStringLiteral("row")] = grid->Row();
    g[QStringLiteral("col")] = grid->Col();
    g[QStringLiteral("editing")] = grid->IsEditing();
    if (grid->IsEditing()) {
        // What the open editor holds and what of it is selected: keys typed
        // next replace a selection and go in at the caret otherwise.
        g[QStringLiteral("editText")] = grid->EditText();
        g[QStringLiteral("editSelStart")] = grid->EditSelStart();
        g[QStringLiteral("editSelLength")] = grid->EditSelLength();
    }
    QJsonArray texts;
    for (int r = grid->FixedRows(); r < grid->Rows() && r < grid->FixedRows() + 60; ++r) {
        QJsonArray line;
        for (int c = 0; c < grid->Cols(); ++c) line.append(grid->TextMatrix(r, c));
        texts.append(line);
    }
    g[QStringLiteral("texts")] = texts;
    return g;
}

QJsonArray ButtonsOf(QWidget* window) {
    QJsonArray out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!Shown(b)) continue;
        QJsonObject o = Named(b);
        o[QStringLiteral("text")] = b->text();
        o[QStringLiteral("rect")] = Rect(Global(b));
        o[QStringLiteral("enabled")] = b->isEnabled();
        out.append(o);
    }
    for (kvButton* b : window->findChildren<kvButton*>()) {
        if (!Shown(b)) continue;
        QJsonObject o = Named(b);
        const QString caption = b->Caption().trimmed();
        o[QStringLiteral("text")] = caption.isEmpty() ? b->toolTip() : caption;
        o[QStringLiteral("rect")] = Rect(Global(b));
        o[QStringLiteral("enabled")] = b->Enable() && b->isEnabled();
        out.append(o);
    }
    return out;
}

QJsonObject ControlsOf(QWidget* window) {
    QJsonObject front = Named(window);
    front[QStringLiteral("title")] = window->windowTitle();
    QJsonArray controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* grid = qobject_cast<FlexGrid*>(w)) {
            if (Shown(grid)) controls.append(GridOf(grid));
        } else if (auto* pages = qobject_cast<IndexTab*>(w)) {
            // The page tabs, for a click on the page a test turns to.
            if (!Shown(pages)) continue;
            QJsonObject o = Named(pages);
            o[QStringLiteral("k")] = QStringLiteral("tabs");
            o[QStringLiteral("current")] = pages->CurrTab();
            QJsonArray tabs;
            for (int t = 0; t < pages->NumTabs(); ++t) {
                const QRect r = pages->TabRect(t);
                tabs.append(
                    QJsonObject{{QStringLiteral("text"), pages->TabCaption(t)},
                                {QStringLiteral("rect"), Rect(QRect(pages->mapToGlobal(r.topLeft()), r.size()))}});
            }
            o[QStringLiteral("tabs")] = tabs;
            controls.append(o);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (!Shown(combo)) continue;
            QJsonObject o = Named(combo);
            o[QStringLiteral("k")] = QStringLiteral("combo");
            o[QStringLiteral("rect")] = Rect(Global(combo));
            o[QStringLiteral("text")] = combo->currentText();
            controls.append(o);
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            if (!Shown(check)) continue;
            QJsonObject o = Named(check);
            o[QStringLiteral("k")] = QStringLiteral("check");
            o[QStringLiteral("rect")] = Rect(Global(check));
            o[QStringLiteral("checked")] = check->isChecked();
            controls.append(o);
        } else if (Typable(w)) {
            QJsonObject o = Named(w);
            // A lookup box types into its inner edit "txt": the box's name tells it.
            const QWidget* surface = w->parentWidget();
            if (auto* box = surface ? qobject_cast<const kvText*>(surface->parentWidget()) : nullptr)
                o[QStringLiteral("name")] = box->objectName();
            else if (o[QStringLiteral("name")].toString().isEmpty() && surface)
                o[QStringLiteral("name")] = surface->objectName();
            o[QStringLiteral("k")] = QStringLiteral("text");
            o[QStringLiteral("rect")] = Rect(Global(w));
            o[QStringLiteral("text")] = TextOf(w);
            controls.append(o);
        }
    }
    front[QStringLiteral("controls")] = controls;
    front[QStringLiteral("buttons")] = ButtonsOf(window);
    return front;
}

QJsonObject NavOf(frmMain* main) {
    QJsonObject nav;
    QJsonArray groups, items, tree;
    ListBar* bar = main->verMenuMain;
    if (bar && Shown(bar)) {
        for (int i = 1; i <= bar->GroupCount(); ++i) {
            const QRect r = bar->GroupHeaderRect(i);
            groups.append(QJsonObject{{QStringLiteral("text"), bar->Group(i)->Caption()},
                                      {QStringLiteral("key"), bar->Group(i)->Key()},
                                      {QStringLiteral("rect"), Rect(QRect(bar->mapToGlobal(r.topLeft()), r.size()))}});
        }
        if (ListBarGroup* g = bar->CurrentGroup()) {
            for (int i = 1; i <= g->ItemCount(); ++i) {
                const QRect r = bar->ItemRect(g->Item(i).get());
                if (r.isEmpty()) continue;
                items.append(
                    QJsonObject{{QStringLiteral("text"), g->Item(i)->Text()},
                                {QStringLiteral("key"), g->Item(i)->Key()},
                                {QStringLiteral("rect"), Rect(QRect(bar->mapToGlobal(r.topLeft()), r.size()))}});
            }
        }
    }
    KeyedTree* tv = main->tvMenu;
    if (tv && Shown(tv)) {
        for (QTreeWidgetItemIterator it(tv); *it; ++it) {
            const QRect r = tv->visualItemRect(*it);
            if (r.isEmpty()) continue;
            const QString key = KeyedTree::KeyOf(*it);
            tree.append(QJsonObject{
                {QStringLiteral("text"), (*it)->text(0)},
                {QStringLiteral("key"), key},
                {QStringLiteral("cls"), key.isEmpty() ? QString() : DispatchWindowClass(key.at(0).toLower(), key)},
                {QStringLiteral("leaf"), (*it)->childCount() == 0},
                {QStringLiteral("current"), *it == tv->currentItem()},
                {QStringLiteral("rect"), Rect(QRect(tv->viewport()->mapToGlobal(r.topLeft()), r.size()))}});
        }
    }
    nav[QStringLiteral("groups")] = groups;
    nav[QStringLiteral("items")] = items;
    nav[QStringLiteral("tree")] = tree;
    return nav;
}

// The control that has the keyboard, told by what a user sees: the grid
// whose cell editor it is, the lookup box whose inner edit it is, and the
// window (the work window, or the top-level one) it lies in.
QJsonObject FocusOf(QWidget* f) {
    QJsonObject o = Named(f);
    o[QStringLiteral("text")] = TextOf(f);
    // Where the keys typed next go in a box: the caret, and the selected
    // part they replace.
    if (auto* e = qobject_cast<const QLineEdit*>(f)) {
        o[QStringLiteral("caret")] = e->cursorPosition();
        o[QStringLiteral("selStart")] = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        o[QStringLiteral("selLength")] = int(e->selectedText().size());
    } else if (auto* t = qobject_cast<const QTextEdit*>(f)) {
        const QTextCursor c = t->textCursor();
        o[QStringLiteral("caret")] = c.position();
        o[QStringLiteral("selStart")] = c.selectionStart();
        o[QStringLiteral("selLength")] = c.selectionEnd() - c.selectionStart();
    } else if (auto* t = qobject_cast<const QPlainTextEdit*>(f)) {
        const QTextCursor c = t->textCursor();
        o[QStringLiteral("caret")] = c.position();
        o[QStringLiteral("selStart")] = c.selectionStart();
        o[QStringLiteral("selLength")] = c.selectionEnd() - c.selectionStart();
    }
    for (QWidget* up = f; up; up = up->parentWidget()) {
        if (auto* grid = qobject_cast<FlexGrid*>(up)) {
            o[QStringLiteral("grid")] = grid->objectName();
            break;
        }
        if (auto* box = qobject_cast<kvText*>(up)) {
            o[QStringLiteral("box")] = box->objectName();
            break;
        }
    }
    QWidget* window = f->window();
    for (QWidget* up = f; up; up = up->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(up->parentWidget()); sub && sub->widget() == up) {
            window = up;
            break;
        }
    o[QStringLiteral("window")] = QString::fromLatin1(window->metaObject()->className());
    return o;
}

QJsonArray MenuActions(QWidget* owner, const QList<QAction*>& actions, const std::function<QRect(QAction*)>& geometry) {
    QJsonArray out;
    for (QAction* a : actions) {
        if (!a->isVisible()) continue;
        const QRect r = geometry(a);
        if (r.isEmpty()) continue;
        out.append(QJsonObject{{QStringLiteral("text"), a->text()},
                               {QStringLiteral("name"), a->objectName()},
                               {QStringLiteral("enabled"), a->isEnabled()},
                               {QStringLiteral("checkable"), a->isCheckable()},
                               {QStringLiteral("separator"), a->isSeparator()},
                               {QStringLiteral("rect"), Rect(QRect(owner->mapToGlobal(r.topLeft()), r.size()))}});
    }
    return out;
}

QJsonObject State() {
    QJsonObject state;
    QWidget* modal = ui::ModalInFront();
    QWidget* active = QApplication::activeWindow();
    QJsonArray windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip) continue;
        QJsonObject o = Named(w);
        o[QStringLiteral("title")] = w->windowTitle();
        o[QStringLiteral("rect")] = Rect(w->frameGeometry());
        o[QStringLiteral("modal")] = w->isModal() || ui::IsGatedModal(w);
        o[QStringLiteral("active")] = w == active;
        // Its window on the X server, as the window manager stacks it and
        // the server gives it the keyboard.
        if (w->testAttribute(Qt::WA_WState_Created)) o[QStringLiteral("xid")] = double(w->internalWinId());
        if (auto* box = qobject_cast<QMessageBox*>(w)) o[QStringLiteral("text")] = box->text();
        if (w != frmMain::Instance()) o[QStringLiteral("buttons")] = ButtonsOf(w);
        windows.append(o);
    }
    state[QStringLiteral("windows")] = windows;
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        state[QStringLiteral("popup")] =
            MenuActions(menu, menu->actions(), [menu](QAction* a) { return menu->actionGeometry(a); });

    QWidget* front = modal;
    if (frmMain* main = frmMain::Instance(); main && main->isVisible()) {
        QMenuBar* bar = main->menuBar();
        state[QStringLiteral("menubar")] =
            MenuActions(bar, bar->actions(), [bar](QAction* a) { return bar->actionGeometry(a); });
        QWidget* port = main->mdiArea->viewport();
        state[QStringLiteral("work")] = Rect(Global(port));
        QJsonArray subs;
        for (QMdiSubWindow* s : main->mdiArea->subWindowList()) {
            if (!s->isVisible() || !s->widget()) continue;
            QWidget* w = s->widget();
            QJsonObject o = Named(w);
            o[QStringLiteral("title")] = w->windowTitle();
            o[QStringLiteral("frame")] = Rect(Global(s));
            o[QStringLiteral("inner")] = Rect(Global(w));
            // The size it is made for: its least size, and room for every control on it.
            const QRect controls = w->childrenRect();
            o[QStringLiteral("designed")] = QJsonArray{qMax(w->minimumWidth(), controls.right() + 1),
                                                       qMax(w->minimumHeight(), controls.bottom() + 1)};
            o[QStringLiteral("active")] = s == main->mdiArea->activeSubWindow();
            // The close box of its title bar.
            QStyleOptionTitleBar bar;
            bar.initFrom(s);
            bar.titleBarFlags = s->windowFlags();
            bar.titleBarState = s->windowState();
            bar.subControls = QStyle::SC_TitleBarCloseButton;
            bar.rect = QRect(0, 0, s->width(), s->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, s));
            const QRect box = s->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, s);
            o[QStringLiteral("close")] = Rect(QRect(s->mapToGlobal(box.topLeft()), box.size()));
            subs.append(o);
        }
        state[QStringLiteral("subs")] = subs;
        state[QStringLiteral("nav")] = NavOf(main);
        if (!front && active == main) {
            if (QMdiSubWindow* s = main->mdiArea->activeSubWindow()) front = s->widget();
        }
    }
    if (!front && active && active != frmMain::Instance()) front = active;
    if (front) state[QStringLiteral("front")] = ControlsOf(front);
    if (QWidget* f = QApplication::focusWidget()) state[QStringLiteral("focus")] = FocusOf(f);
    return state;
}

// The atom of the desk's marks (see the header): a number the desk writes on
// the root window after the keys and clicks it has sent.
constexpr char kMarkAtom[] = "_KORVANA_PROBE_MARK";

// An event the probe posts to itself, after every other posted event, to
// see whether the program has done all it had to do.
const QEvent::Type kRound = QEvent::Type(QEvent::registerEventType());

class Probe : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Probe(QObject* parent) : QObject(parent), notifier_(STDIN_FILENO, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
        WatchMarks();
        qApp->installEventFilter(this);
    }
    ~Probe() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

protected:
    // Every event the program handles, other than the probe's own, is work
    // it was still doing.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != this && watched != &notifier_) ++handled_;
        return false;
    }

    bool event(QEvent* e) override {
        if (e->type() != kRound) return QObject::event(e);
        roundPosted_ = false;
        Round();
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t" || !xcb_) return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        if (p->window != root_ || p->atom != markAtom_) return false;
        // Everything the window system sent before the mark has come in.
        seen_ = qMax(seen_, ReadMark());
        Serve();
        return false;
    }

private:
    struct Request {
        QString text;
        quint32 mark = 0;
    };

    // The marks come as a change of a property of the root window, which
    // reaches the program after every key, click and window event that the
    // server sent it before.
    void WatchMarks() {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) {
            // No window system to wait for: every mark counts as seen.
            seen_ = std::numeric_limits<quint32>::max();
            return;
        }
        xcb_ = x11->connection();
        root_ = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data->root;
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(xcb_, xcb_intern_atom(xcb_, 0, uint16_t(strlen(kMarkAtom)), kMarkAtom), nullptr);
        markAtom_ = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(atom);
        // The program hears of the root window's properties (Qt asks for
        // them too); the events it already asks for are kept.
        if (xcb_get_window_attributes_reply_t* a =
                xcb_get_window_attributes_reply(xcb_, xcb_get_window_attributes(xcb_, root_), nullptr)) {
            if (!(a->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
                const uint32_t mask = a->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(xcb_, root_, XCB_CW_EVENT_MASK, &mask);
            }
            free(a);
        }
        seen_ = ReadMark();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    quint32 ReadMark() {
        quint32 mark = 0;
        xcb_get_property_reply_t* r =
            xcb_get_property_reply(xcb_, xcb_get_property(xcb_, 0, root_, markAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (r && r->format == 32 && xcb_get_property_value_length(r) >= 4)
            mark = *static_cast<const quint32*>(xcb_get_property_value(r));
        free(r);
        return mark;
    }

    void Read() {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            notifier_.setEnabled(false);
            return;
        }
        pending_.append(buf, int(n));
        for (int end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
            pending_.remove(0, end + 1);
            Request r;
            r.text = line;
            // "state N": the state once mark N has come and the work it
            // found is done.
            if (line.startsWith(u"state ")) {
                r.text = QStringLiteral("state");
                r.mark = line.mid(6).toUInt();
            }
            requests_.push_back(r);
        }
        Serve();
    }

    // Answers, in their order, the requests whose mark has come; a state
    // only once the program is quiet.
    void Serve() {
        while (!requests_.empty() && requests_.front().mark <= seen_) {
            if (requests_.front().text == u"state" && quiet_ < 2) {
                PostRound();
                return;
            }
            const Request r = requests_.front();
            requests_.pop_front();
            Answer(r.text);
        }
    }

    // The program is quiet when two rounds of the event loop in a row, each
    // after every event posted before it, handled nothing but the probe's
    // own: the keys that came before the mark have reached their widgets,
    // and the work they started (posted events, work held until the loop
    // turns, what that work started in its turn) is done.
    void PostRound() {
        if (roundPosted_) return;
        roundPosted_ = true;
        if (!rounding_) {
            rounding_ = true;
            quiet_ = 0;
            atRound_ = handled_;
        }
        QCoreApplication::postEvent(this, new QEvent(kRound), Qt::LowEventPriority);
    }

    void Round() {
        quiet_ = handled_ == atRound_ ? quiet_ + 1 : 0;
        atRound_ = handled_;
        if (quiet_ >= 2) {
            Serve();
            rounding_ = false;
            quiet_ = 0;
            // Requests that came meanwhile wait for quiet of their own.
            if (!requests_.empty() && requests_.front().mark <= seen_) PostRound();
            return;
        }
        PostRound();
    }

    void Answer(const QString& request) {
        QByteArray reply;
        if (request == u"state") {
            QJsonObject state = State();
            // The server has done what the program asked of it (a window
            // shown, the keyboard given) before the desk acts again; and
            // whether the keys typed next come to the program at all: the
            // server's keyboard is on one of its windows.
            if (xcb_) {
                xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr);
                bool ours = false;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (f && w->isVisible() && w->windowHandle() && w->winId() == WId(f->focus)) ours = true;
                free(f);
                state[QStringLiteral("xfocus")] = ours;
            }
            reply = QJsonDocument(state).toJson(QJsonDocument::Compact);
        } else if (request.startsWith(u"shot ")) {
            QScreen* screen = QGuiApplication::primaryScreen();
            const bool saved = screen && screen->grabWindow(0).save(request.mid(5), "PNG");
            reply = saved ? "ok" : "failed";
        } else {
            reply = "unknown";
        }
        reply.append('\n');
        std::fwrite(reply.constData(), 1, size_t(reply.size()), stdout);
        std::fflush(stdout);
    }

    QSocketNotifier notifier_;
    QByteArray pending_;
    std::deque<Request> requests_;
    xcb_connection_t* xcb_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t markAtom_ = XCB_ATOM_NONE;
    quint32 seen_ = 0;
    quint64 handled_ = 0;
    quint64 atRound_ = 0;
    int quiet_ = 0;
    bool rounding_ = false;
    bool roundPosted_ = false;
};

} // namespace

void StartProbeIfAsked() {
    if (qEnvironmentVariableIsEmpty("KORVANA_PROBE") || !qApp) return;
    new Probe(qApp);
}
