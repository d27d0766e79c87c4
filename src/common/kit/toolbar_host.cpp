#include "common/kit/toolbar_host.h"
#include "common/kit/enter_stops.h"

#include "common/kit/page_focus.h"

#include "common/kit/ask_again.h"

#include "common/kit/control_geometry.h"
#include "common/kit/entry_cells.h"
#include "common/kit/form_controls.h"
#include "common/kit/form_style.h"
#include "common/kit/picture_box.h"
#include "common/kit/toolbar.h"
#include "common/kit/toolbar_words.h"
#include "common/kit/work_area.h"
#include "controls/kvbutton/kvbutton.h"
#include "controls/kvtext/kvtext.h"
#include "platform/grid/flexgrid.h"
#include "platform/os/focus_hold.h"
#include "platform/os/key_codes.h"
#include "platform/os/key_gate.h"
#include "platform/os/later.h"
#include "platform/os/text_line.h"
#include "platform/widgets/indextab.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTabBar>

namespace {

ToolbarHost* hostOf(QWidget* w) {
    // The nearest host around the widget within its own window: a dialog
    // opened by a work window does not belong to it.
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* host = dynamic_cast<ToolbarHost*>(p)) return host;
        // The keyboard on a work window's frame: the window's keys still work there.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(p)) return dynamic_cast<ToolbarHost*>(frame->widget());
        if (p->isWindow()) break;
    }
    return nullptr;
}

// After a key or a click in a work window, once all it started is done, the
// window in front has a control of its own with the keyboard.
void CheckKeyboardSoon() {
    static bool due = false;
    if (due || !qApp) return;
    due = true;
    ui::LaterLast(qApp, [] {
        due = false;
        KeepKeyboardInFront();
    });
}

// Shows every key stroke to the window's host before the control that has
// the focus, and recolours a host's text boxes when the focus moves in it.
class KeyPreview : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* obj, QEvent* ev) override {
        // Every new key stroke is announced by a shortcut check and ends with a
        // release: whatever was seen before belongs to an earlier key.
        if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyRelease) {
            last_ = nullptr;
            return false;
        }
        // A box asks before it types a text given to it another way than by
        // its keys (its menu, a drop, an input method).
        if (ev->type() == TextLine::EntryAsk::kType && obj->isWidgetType()) {
            QPointer<QWidget> box(static_cast<QWidget*>(obj));
            if (ToolbarHost* host = hostOf(box); host && !TakesEntry(host, box))
                static_cast<TextLine::EntryAsk*>(ev)->refused = true;
            return true;
        }
        // A window that comes to the front (a message or another window over
        // it gone) is checked too.
        if ((ev->type() == QEvent::MouseButtonRelease || ev->type() == QEvent::WindowActivate) && obj->isWidgetType() &&
            hostOf(static_cast<QWidget*>(obj)))
            CheckKeyboardSoon();
        if (ev->type() != QEvent::KeyPress || replaying_ || !obj->isWidgetType()) return false;
        QWidget* w = static_cast<QWidget*>(obj);
        // A key the control ignored travels up to its parents as the same
        // event; the host has seen it already.
        if (w != QApplication::focusWidget() && ev == last_ && lastReceiver_ && w != lastReceiver_ &&
            w->isAncestorOf(lastReceiver_))
            return false;
        last_ = ev;
        lastReceiver_ = w;
        ToolbarHost* host = hostOf(w);
        if (!host) return false;
        CheckKeyboardSoon();

        auto* key = static_cast<QKeyEvent*>(ev);
        // Before the window's own Ctrl keys, which would use it up.
        if (SwitchWorkWindowByKey(w, *key)) return true;
        int keyCode = keys::KeyCodeOf(key);
        int shift = keys::ShiftMask(key->modifiers());
        QPointer<QWidget> receiver(w);
        QPointer<QWidget> hostWidget(host->HostWidget());
        if (keyCode != 0) {
            host->Form_KeyDown(keyCode, shift);
            if (keyCode == 0) return true;
        }
        if (!receiver || !hostWidget) return true;
        // A key that carries only its text (a paste's own characters) is
        // bound to nothing; asking the platform's bindings costs a look-up of
        // their whole table.
        if (key->key() != Qt::Key_unknown && key->matches(QKeySequence::Paste)) return PasteAsTyping(host, receiver);
        // Ctrl alone types nothing the window filters: such a key that got
        // here is a text box's own (copy, cut, undo ...).
        if (shift == 2) return false;

        const QList<uint> text = key->text().toUcs4();
        if (text.size() != 1 || !keys::IsTypedCharacter(text[0])) return false;
        const int typed = int(text[0]);
        int keyAscii = typed;
        host->Form_KeyPress(keyAscii);
        if (keyAscii == 0) return true;
        if (keyAscii == typed || !receiver) return false;
        // The window put another character in place of the typed one.
        const char32_t put = char32_t(keyAscii);
        QKeyEvent changed(QEvent::KeyPress, key->key(), key->modifiers(), QString::fromUcs4(&put, 1),
                          key->isAutoRepeat(), key->count());
        replaying_ = true;
        QCoreApplication::sendEvent(receiver, &changed);
        replaying_ = false;
        return true;
    }

    // A paste into a text box of a window is typing: the window is asked
    // first (TakesEntry), then the box types the clipboard as it types every
    // text it is given (TextLine::TypeInto), each character through the
    // window's and the box's own key filters (a date box keeps to its
    // digits, a box that is only picked into takes nothing): a line edit its
    // first line, a box of several lines its lines as its Enter takes them.
    static bool PasteAsTyping(ToolbarHost* host, QWidget* receiver) {
        if (!IsTextBox(receiver)) return false;
        QPointer<QWidget> box(receiver);
        if (!TakesEntry(host, box)) return true;
        TextLine::TypeInto(box, QGuiApplication::clipboard()->text());
        return true;
    }

    // Whether the window takes a text that is no typed key into box: it
    // hears the character Ctrl+V types (22), as with any typed key, so a
    // window showing a stored document refuses the text once, with its lock
    // message.
    static bool TakesEntry(ToolbarHost* host, const QPointer<QWidget>& box) {
        int keyAscii = 22;
        host->Form_KeyPress(keyAscii);
        return keyAscii != 0 && box;
    }

    static void FocusChanged(QWidget*, QWidget* now) {
        if (!now) return;
        ToolbarHost* host = hostOf(now);
        // A box given the keyboard back as it was left keeps its caret and selection.
        if (host && host->focusColoring) SetFocusColor(host->HostWidget(), !ui::BackAsLeft(now));
    }

private:
    const QEvent* last_ = nullptr;
    QPointer<QWidget> lastReceiver_;
    bool replaying_ = false;
};

void installKeyPreview() {
    static QPointer<KeyPreview> preview;
    if (preview || !qApp) return;
    preview = new KeyPreview(qApp);
    qApp->installEventFilter(preview);
    QObject::connect(qApp, &QApplication::focusChanged, preview, &KeyPreview::FocusChanged);
}

} // namespace

ToolbarHost* AsToolbarHost(QWidget* form) { return dynamic_cast<ToolbarHost*>(form); }

namespace {

// A page control's strip of tabs: it takes the focus for the arrow keys, but
// holds no value, so Enter passes it by.
bool IsPageTabs(const QWidget* w) { return w->inherits("IndexTab") || qobject_cast<const QTabBar*>(w); }

bool TakesEnter(const QWidget* w, const QWidget* within) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled() &&
           w->isVisibleTo(within) && !IsPageTabs(w);
}

// A box that shows a value and takes no key. While a window is browsing
// every box is read-only, and Enter still goes from one to the next; while
// it is editing, Enter passes such a box by, as what is typed there would be
// dropped without a sign.
bool IsReadOnlyBox(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return e->isReadOnly();
    return false;
}

// The page of pages that holds w, or -1.
int PageOf(const IndexTab* pages, const QWidget* w) {
    for (int i = 0; i < pages->NumTabs(); ++i)
        if (QWidget* page = pages->Page(i); page && page->isAncestorOf(w)) return i;
    return -1;
}

const char* const kNamesEntry = "kvNamesEntry";
const char* const kPassedByEnter = "kvPassedByEnter";
const char* const kActsOnEnter = "kvActsOnEnter";

// Whether Enter passes w by, as it passes a read-only box: a control that
// takes no typed text (an option, a check box, a button, a grid whose only
// cells that take a key are check boxes) whatever the box left, and, when
// the box left takes keys, a read-only box and a list or grid none of whose
// cells takes a key once it has the keyboard (the box left may fill it as
// it is left).
bool EnterPasses(const QWidget* w, bool passReadOnly) {
    if (ActsOnEnter(w)) return false;
    if (PassedByEnter(w) || (OffersKeyCell(w) && !OffersTextCell(w))) return true;
    return passReadOnly && (IsReadOnlyBox(w) || !OffersKeyCell(w));
}

// The first control of the window Enter stops on from a box that takes keys:
// a list before the box that names the entry does not hide it.
QWidget* FirstStop(QWidget* form) {
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && TakesEnter(w, form) && !EnterPasses(w, true)) return w;
    return nullptr;
}

// A window's first box marked as naming its entry, while it takes typing
// and holds text: Enter coming round onto it would leave that text
// selected, and the keys typed next would replace the number or load
// another record over the one typed. A stored record being changed has that
// box locked, and Enter comes round past it; an empty one (the entry just
// saved and cleared) is where the next entry begins.
bool FirstBoxNamesEntry(QWidget* form) {
    auto* box = qobject_cast<QLineEdit*>(FirstStop(form));
    if (!box || box->isReadOnly() || box->text().isEmpty()) return false;
    for (QWidget* w = box; w && w != form; w = w->parentWidget())
        if (w->property(kNamesEntry).toBool()) return true;
    return false;
}

// Whether Enter, finding no field after the control it leaves and the first
// box holding what names the entry, comes round past that box to the next
// field rather than stay. It stays in a box that takes typing, where what is
// typed next goes on after what it holds; but a code box whose code its check
// took (a record loaded, a name shown) is no place to stay, as the keys typed
// next would run on after the code and its check would refuse it, the code
// gone; nor is a control that takes no typed text, or one no longer shown (a
// page turned over it). A code refused and asked again holds the keyboard
// itself.
bool ComesRoundPastName(QWidget* left, bool moved) {
    if (!left) return false;
    if (!left->isVisible() || TakesNoKey(left)) return true;
    auto* box = qobject_cast<QLineEdit*>(left);
    if (!box || box->text().trimmed().isEmpty()) return false;
    const kvText* lookup = nullptr;
    for (QWidget* p = box->parentWidget(); p && !lookup && !p->isWindow(); p = p->parentWidget())
        lookup = qobject_cast<kvText*>(p);
    return lookup && !(moved && QApplication::focusWidget() == left);
}

// The box Enter leaves, as it stood: where Enter finds no other control that
// takes a key, the keyboard goes back to it as it was, its caret and
// selection kept, so what is typed next goes on where it would have had
// the keyboard stayed; a box whose leaving check changed its text (a code
// shown by its name) has that text selected, as a box reached does.
class StandingBox {
public:
    explicit StandingBox(QWidget* w) : widget_(w), box_(qobject_cast<QLineEdit*>(w)) {
        if (!box_) return;
        text_ = box_->text();
        cursor_ = box_->cursorPosition();
        selStart_ = box_->selectionStart();
        selLength_ = int(box_->selectedText().size());
    }
    void Restore(bool backwards) const {
        if (!widget_) return;
        if (!box_ || box_->text() != text_) {
            widget_->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return;
        }
        box_->setFocus(Qt::OtherFocusReason);
        if (selStart_ >= 0 && selLength_ > 0) {
            // The caret at the end it stood at.
            if (cursor_ == selStart_)
                box_->setSelection(selStart_ + selLength_, -selLength_);
            else
                box_->setSelection(selStart_, selLength_);
        } else {
            box_->setCursorPosition(cursor_);
        }
    }

private:
    QPointer<QWidget> widget_;
    QPointer<QLineEdit> box_;
    QString text_;
    int cursor_ = 0, selStart_ = -1, selLength_ = 0;
};

// Whether past the window's last field the keyboard comes round to its
// first: Enter, not onto a first box that names the entry; Tab always.
enum class Round { Never, ForEnter, Always };

bool FocusNext(QWidget* form, bool backwards, IndexTab* pages, Round round = Round::ForEnter) {
    if (!form) return false;
    QWidget* from = QApplication::focusWidget();
    if (!from || (from != form && !form->isAncestorOf(from))) from = form->focusWidget() ? form->focusWidget() : form;
    // The focus chain runs through the whole top-level window (the main
    // window's tree and every work window in it) and closes on itself.
    QWidget* w = from;
    // A field of an earlier page, for a window whose every field lies on its
    // pages: past the last page's last field Enter goes back to the first
    // page rather than staying.
    QWidget* earlier = nullptr;
    int earlierPage = -1;
    // A box read-only as Enter leaves the one before may be opened by that
    // box's leaving (a customer's address once the customer is known): it is
    // passed by only when it is still read-only with the keyboard on it. A
    // leaving that turns the window to browsing (a stored record's code
    // loading it, every box locked) makes the next box a stop, as Enter
    // goes from box to box while browsing.
    const QPointer<QWidget> left(from);
    auto passReadOnly = [&left] { return left && !IsReadOnlyBox(left); };
    const StandingBox leftAsItStood(from);
    bool moved = false;
    // The box naming the entry that Enter comes round past.
    const QWidget* pastName = nullptr;
    for (int steps = 0; steps < 100000; ++steps) {
        w = backwards ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == from) break;
        // The chain holds the window before its fields: reaching it is coming round.
        if (w == form && round == Round::Never) break;
        if (w == form && round == Round::ForEnter && !backwards && FirstBoxNamesEntry(form)) {
            if (!ComesRoundPastName(left, moved)) break;
            pastName = FirstStop(form);
        }
        if (!form->isAncestorOf(w) || w == pastName) continue;
        if (TakesEnter(w, form)) {
            w->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            moved = true;
            // A control that takes no typed text is passed by; a Tab the
            // window handles itself passes only what takes no key at all.
            // It has the keyboard a moment all the same, so the box left
            // runs its checks as it is left.
            if (QApplication::focusWidget() == w &&
                (round == Round::Always ? (IsReadOnlyBox(w) || !OffersKeyCell(w)) && passReadOnly()
                                        : EnterPasses(w, passReadOnly())))
                continue;
            return true;
        }
        if (!pages || backwards) continue;
        const int page = PageOf(pages, w);
        if (page < 0 || !TakesEnter(w, pages->Page(page)) || EnterPasses(w, passReadOnly())) continue;
        if (page < pages->CurrTab()) {
            if (!earlier) earlier = w, earlierPage = page;
            continue;
        }
        if (page == pages->CurrTab()) continue;
        pages->SetCurrTab(page);
        if (pages->CurrTab() != page) return false;
        w->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (!earlier) {
        // Every other control was a box that takes no key: the keyboard goes
        // back where it was rather than stay on one of them, where what is
        // typed next would be lost.
        if (moved && left && left != form) leftAsItStood.Restore(backwards);
        return false;
    }
    pages->SetCurrTab(earlierPage);
    if (pages->CurrTab() != earlierPage) return false;
    earlier->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace

bool FocusNextField(QWidget* form, bool backwards) { return FocusNext(form, backwards, nullptr); }

bool FocusFollowingField(QWidget* form) { return FocusNext(form, false, nullptr, Round::Never); }

bool FocusNextTabStop(QWidget* form) { return FocusNext(form, false, nullptr, Round::Always); }

void MarkEntryName(QWidget* box) { box->setProperty(kNamesEntry, true); }

void PassByEnter(QWidget* control) { control->setProperty(kPassedByEnter, true); }

void MarkActsOnEnter(QWidget* control) { control->setProperty(kActsOnEnter, true); }

bool ActsOnEnter(const QWidget* control) {
    for (const QWidget* p = control; p && !p->isWindow(); p = p->parentWidget())
        if (p->property(kActsOnEnter).toBool()) return true;
    return false;
}

bool PassedByEnter(const QWidget* control) {
    // The mark is on the control the window made; the keyboard is on the
    // part of it that takes focus (a grid's view, a lookup box's edit).
    if (ActsOnEnter(control)) return false;
    for (const QWidget* p = control; p && !p->isWindow(); p = p->parentWidget())
        if (p->property(kPassedByEnter).toBool()) return true;
    // An option, a check box and a button take no typed text: they are
    // chosen, ticked and pressed by Space, the arrows and the mouse, and a
    // figure, date or code typed on them after Enter would be dropped
    // without a sign.
    return qobject_cast<const QAbstractButton*>(control) || qobject_cast<const kvButton*>(control);
}

bool TakesNoKey(const QWidget* w) {
    if (w && w->isEnabled() && ActsOnEnter(w)) return false;
    return !w || !w->isEnabled() || IsReadOnlyBox(w) || !OffersKeyCell(w) || PassedByEnter(w);
}

namespace {

bool IsGridPart(const QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const FlexGrid*>(w)) return true;
    return false;
}

// The box that names the entry, holding text: the code of the record being
// changed.
bool NamesEntryHeld(const QWidget* w) {
    auto* box = qobject_cast<const QLineEdit*>(w);
    if (!box || box->text().isEmpty()) return false;
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
        if (p->property(kNamesEntry).toBool()) return true;
    return false;
}

void KeyboardToChangedEntry(QWidget* form) {
    QWidget* now = QApplication::focusWidget();
    // Only a keyboard on a control of the window that takes no key moves:
    // one on nothing (a message just answered, which hands it back) or on
    // the window itself is the seam's and the work area's to place, and one
    // in another window (an editor the word opened) is that window's.
    if (ui::ModalInFront() || !now || now == form || !form->isAncestorOf(now)) return;
    if (!TakesNoKey(now)) {
        ToNotedKeyCell(now);
        return;
    }
    const QPointer<QWidget> was(now);
    bool moved = false;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
        if (!form->isAncestorOf(w) || !TakesEnter(w, form) || NamesEntryHeld(w)) continue;
        // A grid opens the cells that take a key as it takes the keyboard:
        // whether it takes one shows only then.
        const bool grid = IsGridPart(w);
        if (!grid && TakesNoKey(w)) continue;
        w->setFocus(Qt::TabFocusReason);
        moved = true;
        if (!grid || (QApplication::focusWidget() == w && !TakesNoKey(w))) return;
    }
    if (moved && was) was->setFocus(Qt::OtherFocusReason);
}

} // namespace

void ToChangedEntry(QWidget* form) {
    if (!form) return;
    KeyboardToChangedEntry(form);
    // Again once the work of the word is done: the message it answered hands
    // the keyboard back to the control it was asked from.
    QPointer<QWidget> kept(form);
    ui::Later(form, [kept] {
        if (kept && kept->isVisible()) KeyboardToChangedEntry(kept);
    });
}

QWidget* FirstField(QWidget* form) {
    if (!form) return nullptr;
    for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain())
        if (form->isAncestorOf(w) && TakesEnter(w, form)) return w;
    return nullptr;
}

bool FocusNextField(QWidget* form, IndexTab* pages) { return FocusNext(form, false, pages); }

ToolbarHost::ToolbarHost(QWidget* self) : self_(self) {
    installKeyPreview();
    PicTop = new PictureBox(self);
    PicTop->setObjectName(QStringLiteral("PicTop"));
    Line1 = new QFrame(self);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    geom::SetGeometry(PicTop, 0, 0, geom::Width(self), 580);
    geom::SetGeometry(Line1, 0, 590, geom::Width(self), 30);

    auto* first = new kvButton(PicTop);
    first->setObjectName(QStringLiteral("kvbGroup_0"));
    geom::SetGeometry(first, toolbar::kExitLeft, toolbar::kTop, toolbar::kWidth, toolbar::kHeight);
    QObject::connect(first, &kvButton::Click, first, [this] { PressWord(this, 0); });
    kvbGroup.append(first);
}

ToolbarHost::~ToolbarHost() = default;

kvButton* ToolbarHost::LoadButton(int index) {
    if (index < 0) return nullptr;
    if (index < kvbGroup.size() && kvbGroup[index]) return kvbGroup[index];
    if (kvbGroup.size() <= index) kvbGroup.resize(index + 1);
    kvButton* design = kvbGroup.value(0);
    auto* b = new kvButton(PicTop);
    b->setObjectName(QStringLiteral("kvbGroup_%1").arg(index));
    b->BeginInit();
    if (design) {
        b->SetFont(design->Font());
        b->SetForeColor(design->ForeColor());
        b->SetBackColor(design->BackColor());
        b->SetHotColor(design->HotColor());
        b->SetBoxColor(design->BoxColor());
        b->SetAppearance(design->Appearance());
        b->SetBorderStyle(design->BorderStyle());
        b->SetStretch(design->Stretch());
        b->SetCaptionAlignment(design->CaptionAlignment());
        b->SetpictureAlignment(design->pictureAlignment());
        SetControlTag(b, ControlTag(design));
        geom::SetGeometry(b, geom::Left(design), geom::Top(design), geom::Width(design), geom::Height(design));
    }
    b->setVisible(false);
    b->EndInit();
    QObject::connect(b, &kvButton::Click, b, [this, index] { PressWord(this, index); });
    kvbGroup[index] = b;
    return b;
}

QString ToolbarHost::ButtonCaption(int index) const {
    const kvButton* b = kvbGroup.value(index);
    return b ? b->Caption() : QString();
}

void ToolbarHost::kvbGroup_Click(int index) {
    const QString word = ButtonCaption(index);
    if (word == u"退出") {
        CloseForm();
    } else if (word == u"帮助") {
        QWidget* target = self_->focusWidget() ? self_->focusWidget() : self_;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
    }
}

void PressWord(ToolbarHost* host, int index) {
    const QString word = host->ButtonCaption(index);
    const bool change = word == u"修改";
    // The word may close the window.
    const QPointer<QWidget> window(host->HostWidget());
    // A save never passes a value still asked for: it stops there.
    if (word == u"保存" && StopsBeforeSave(window)) return;
    const QPointer<QWidget> hadKeyboard(QApplication::focusWidget());
    const StandingBox standing(hadKeyboard);
    const QString held = ControlText(ActiveControl(window));
    host->kvbGroup_Click(index);
    if (!window || !window->isVisible()) return;
    if (change) ToChangedEntry(window);
    // The box the word leaves the keyboard in: one holding what it held keeps
    // its caret and selection, also where the word's work put the same text
    // in it again (a save putting back the word it stored); one filled by the
    // work (a new entry's number proposed after the keyboard was put there)
    // has its text selected, as a box the keyboard reaches has, so what is
    // typed next replaces it.
    QWidget* now = ActiveControl(window);
    if (!now || !host->focusColoring) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus == hadKeyboard && ControlText(now) == held) {
        if (qobject_cast<QLineEdit*>(focus)) standing.Restore(false);
    } else if (SelectedText(now) != ControlText(now)) {
        SetFocusColor(window);
    }
}

void ToolbarHost::Form_KeyDown(int& keyCode, int& shift) { ToolbarKeyDown(self_, keyCode, shift); }

void ToolbarHost::Form_KeyPress(int&) {}

void ToolbarHost::CloseForm() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(self_->parentWidget()))
        frame->close();
    else
        self_->close();
}

void ToolbarHost::LayoutFrame() {
    const int width = geom::Width(self_);
    geom::SetGeometry(PicTop, geom::Left(PicTop), geom::Top(PicTop), width, geom::Height(PicTop));
    geom::SetGeometry(Line1, geom::Left(Line1), geom::Top(Line1), width - geom::Left(Line1), geom::Height(Line1));
}

void SendTab(QWidget* within) {
    QWidget* target = QApplication::focusWidget();
    if (!target || !(target == within || within->isAncestorOf(target))) target = within;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}
