#include "common/kit/window_registry.h"

#include "common/kit/form_style.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/work_area.h"
#include "common/messages.h"
#include "common/user_rights.h"
#include "platform/os/key_gate.h"
#include "platform/os/keyboard_home.h"
#include "platform/os/later.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// The registry makes its windows delete-on-close. Qt takes that mark off as a
// window accepts its close and deletes the window at the next turn of the
// event loop: such a window is going. It is no longer the loaded window of
// its class; shown again, it would be destroyed on screen, with the focus in
// it, under the user's hands.
bool Going(const QWidget* w) { return !w->testAttribute(Qt::WA_DeleteOnClose); }

// The loaded window a widget lies in, or nullptr.
QWidget* LoadedWindowOf(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (!w->property("kvWindowClass").isNull()) return Going(w) ? nullptr : w;
    return nullptr;
}

} // namespace

QHash<QString, QPointer<QWidget>>& WindowRegistry::table() {
    static QHash<QString, QPointer<QWidget>> t;
    return t;
}

QList<QPointer<QWidget>>& WindowRegistry::order() {
    static QList<QPointer<QWidget>> o;
    return o;
}

QHash<QString, WindowRegistry::Maker>& WindowRegistry::makers() {
    static QHash<QString, Maker> m;
    return m;
}

void WindowRegistry::RegisterMaker(const QString& className, Maker maker) {
    makers().insert(className, std::move(maker));
}

bool WindowRegistry::HasMaker(const QString& className) { return makers().contains(className); }

QHash<QString, QString>& WindowRegistry::menuKeys() {
    static QHash<QString, QString> k;
    return k;
}

void WindowRegistry::SetMenuKey(const QString& className, const QString& menuKey) {
    menuKeys().insert(className, menuKey);
}

QString WindowRegistry::MenuKey(const QString& className) { return menuKeys().value(className); }

QString WindowRegistry::MenuKeyOf(const QWidget* window, const QString& fallback) {
    if (!window) return fallback;
    if (const QVariant own = window->property("kvMenuKey"); own.isValid()) return own.toString();
    // A window sets itself up in its constructor, before the registry names
    // its class: the class it was made as says the same.
    QString cls = window->property("kvWindowClass").toString();
    if (cls.isEmpty()) cls = QString::fromLatin1(window->metaObject()->className());
    const auto it = menuKeys().constFind(cls);
    return it == menuKeys().constEnd() ? fallback : *it;
}

bool WindowRegistry::MayOpen(const QString& className, const QString& menuKey) {
    const QString key = menuKey.isEmpty() ? MenuKey(className) : menuKey;
    if (key.isEmpty() || CanOpenMenu(key)) return true;
    ui::MsgBox(msg::NoRight(), ui::vbInformation, msg::Title());
    return false;
}

QWidget* WindowRegistry::GetByName(const QString& className) {
    if (!MayOpen(className)) return nullptr;
    if (QWidget* found = Find(className)) return found;
    auto it = makers().constFind(className);
    if (it == makers().constEnd() || !*it) return nullptr;
    QWidget* made = (*it)();
    if (made) Register(made, className);
    return made;
}

QWidget* WindowRegistry::Find(const QString& className) {
    auto it = table().find(className);
    if (it == table().end()) return nullptr;
    if (it->isNull() || Going(it->data())) {
        table().erase(it);
        return nullptr;
    }
    return it->data();
}

namespace {

// The control of a work window that last had the keyboard. Just after a
// message is answered no control has it until the window system has given it
// back; a window brought forward then (the item card after 是) is opened
// from that control all the same.
QPointer<QWidget>& LastWorkFocus() {
    static QPointer<QWidget> last;
    return last;
}

void FollowWorkFocus() {
    static const bool following = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (now && LoadedWindowOf(now)) LastWorkFocus() = now;
        });
        return true;
    }();
    Q_UNUSED(following);
}

} // namespace

void WindowRegistry::Register(QWidget* window, const QString& className) {
    FollowWorkFocus();
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setProperty("kvWindowClass", className);
    table().insert(className, window);
    order().append(window);
    QObject::connect(window, &QObject::destroyed, [className](QObject*) {
        auto it = table().find(className);
        if (it != table().end() && it->isNull()) table().erase(it);
        order().removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
    });
}

void WindowRegistry::RegisterFurther(QWidget* window, const QString& className) {
    FollowWorkFocus();
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->setProperty("kvWindowClass", className);
    order().append(window);
    QObject::connect(window, &QObject::destroyed,
                     [](QObject*) { order().removeIf([](const QPointer<QWidget>& p) { return p.isNull(); }); });
}

QList<QWidget*> WindowRegistry::Instances(const QString& className) {
    QList<QWidget*> out;
    for (const auto& p : order()) {
        if (p.isNull() || Going(p.data())) continue;
        if (p->property("kvWindowClass").toString() == className) out.append(p.data());
    }
    return out;
}

QWidget* WindowRegistry::FindByCaption(const QString& className, const QString& caption) {
    for (QWidget* w : Instances(className))
        if (w->windowTitle() == caption) return w;
    return nullptr;
}

QWidget* WindowRegistry::MakeFurther(const QString& className) {
    if (!MayOpen(className)) return nullptr;
    auto it = makers().constFind(className);
    if (it == makers().constEnd() || !*it) return nullptr;
    QWidget* made = (*it)();
    if (made) RegisterFurther(made, className);
    return made;
}

namespace {

// Whether window is the one in front: the active one of the work area, or,
// without one, the active window (or none is active).
bool InFront(QWidget* window) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        QMdiArea* area = frame->mdiArea();
        return area && area->activeSubWindow() == frame;
    }
    QWidget* active = QApplication::activeWindow();
    return !active || active == window->window();
}

// A window brought forward from a control of another window (the item card
// from a line's code, a card from a lookup, a document from a list) gives the
// keyboard back to that control when it closes, however it closes (Ctrl+Q,
// 退出, after a save). Left to the window system, the window behind would get
// the keyboard where its own focus last was, which the line's editor going
// may have moved on to a header box, and the code typed next would land
// there. A control that its window marks as the keyboard's home (a grid, for
// the cell editor that came and went) is given it back as a whole.
class KeyboardBackToOpener final : public QObject {
public:
    static void Note(QWidget* opened, QWidget* from) {
        QWidget* opener = LoadedWindowOf(from);
        if (!opener || opener == opened || opened->isAncestorOf(from)) return;
        QWidget* home = from;
        for (QWidget* w = from; w && w != opener; w = w->parentWidget())
            if (w->property(ui::kKeyboardHome).toBool()) home = w;
        auto* back = static_cast<KeyboardBackToOpener*>(
            opened->findChild<QObject*>(QStringLiteral("KeyboardBackToOpener"), Qt::FindDirectChildrenOnly));
        if (!back) {
            back = new KeyboardBackToOpener(opened);
            opened->installEventFilter(back);
        }
        back->opener_ = opener;
        back->home_ = home;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Hide || watched != parent()) return false;
        QPointer<QWidget> opened = static_cast<QWidget*>(watched);
        QPointer<QWidget> opener = opener_, home = home_;
        if (!opener || !home) return false;
        // Once the close is over and the window system has put a window in front.
        ui::Later(opener, [opened, opener, home] {
            if (opened && !Going(opened)) return; // hidden, not closed
            if (!opener || Going(opener) || !opener->isVisible() || !home || !home->isVisible() || !home->isEnabled() ||
                !InFront(opener))
                return;
            QWidget* focus = QApplication::focusWidget();
            if (focus && (focus == home || home->isAncestorOf(focus))) return;
            // A control of a third window keeps it.
            if (QWidget* in = focus ? LoadedWindowOf(focus) : nullptr; in && in != opener && in != opened) return;
            if (!opener->isActiveWindow()) opener->activateWindow();
            home->setFocus(Qt::OtherFocusReason);
        });
        return false;
    }

private:
    explicit KeyboardBackToOpener(QWidget* opened) : QObject(opened) {
        setObjectName(QStringLiteral("KeyboardBackToOpener"));
    }
    QPointer<QWidget> opener_;
    QPointer<QWidget> home_;
};

} // namespace

void WindowRegistry::BringForward(QWidget* window, QWidget* from) {
    if (!window) return;
    if (!from) from = QApplication::focusWidget();
    if (!from) from = LastWorkFocus();
    if (from) KeyboardBackToOpener::Note(window, from);
    const bool firstShown = !window->isVisible();
    QWidget* frame = window;
    if (QMdiSubWindow* sub = PlaceInWorkArea(window)) frame = sub;
    if (frame->isMinimized() || frame->isMaximized()) frame->showNormal();
    frame->show();
    window->show();
    frame->raise();
    frame->activateWindow();
    // The window is made active now, as the window system is asked to, so the keyboard is in it for the next key:
    // with no window active (a message just answered, the window system not yet back) it would be given back to
    // the window behind the message; with another window active (a list a document is opened from, a window
    // outside the work area) the keyboard would stay there until the window system answers, and keys typed
    // meanwhile would land in the window left. A window a modal one blocks is left to the window system.
    QWidget* top = frame->window();
    QWidget* modal = ui::ModalInFront();
    if (QApplication::activeWindow() != top && (!modal || modal == top)) QApplication::setActiveWindow(top);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame)) {
        if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    }
    // The window takes the keyboard too. Left where it was (in the navigation
    // tree, or in the window that was active), the focus would bring that
    // window back to the front at its next focus event, and keys would go there.
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == window || window->isAncestorOf(focus))) {
        // Its frame gave the keyboard to its first field as it showed, before
        // the window filled its boxes (a window sets itself up as it is first
        // shown): that box has the text it holds now selected, as a box the
        // keyboard reaches has, so what is typed first replaces it.
        ToolbarHost* host = AsToolbarHost(window);
        if (firstShown && host && host->focusColoring) SetFocusColor(host->HostWidget());
        return;
    }
    KeyboardBackInto(window);
}

QList<QWidget*> WindowRegistry::Loaded() {
    QList<QWidget*> out;
    for (const auto& p : order())
        if (!p.isNull() && !Going(p.data())) out.append(p.data());
    return out;
}

int WindowRegistry::LoadedCount() { return Loaded().size(); }

void WindowRegistry::CloseAll() {
    for (QWidget* w : Loaded()) {
        QWidget* frame = w;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) frame = sub;
        // The frame closes its window first: closing the window again would
        // ask its question a second time.
        frame->close();
    }
}
