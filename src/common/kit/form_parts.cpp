/*
 * Creates labels, boxes and options as children of the given parent, which owns and deletes them,
 * and places them in twips. Each named control carries its name as the Qt object name, so a window
 * can be searched for it, as OfferNewItem does on the item card. The struct holds no state: what
 * the key rules need, such as whether the window is editing, comes in with each call.
 */
#include "common/kit/form_parts.h"

#include "common/kit/control_geometry.h"
#include "common/kit/edit_state.h"
#include "common/kit/entry_cells.h"
#include "common/kit/res_pictures.h"
#include "common/kit/toolbar_host.h"
#include "common/kit/window_registry.h"
#include "controls/kvtext/kvtext.h"
#include "platform/db/db_access.h"
#include "platform/os/box_rules.h"
#include "platform/os/text_line.h"
#include "platform/os/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

namespace {
// In twips: at 96 DPI, with 15 twips to the pixel, a box is 19 pixels high.
constexpr int kBoxHeight = 285;
} // namespace

QLabel* FormParts::Caption(QWidget* parent, const QString& name, const QString& text, int left, int top, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // With a width the label gets the full box height. Without one it shrinks to its text and
    // moves down 30 twips, so a caption asked for at top 600 sits at 630, nearer the text of a box
    // placed at 600.
    if (width > 0)
        geom::SetGeometry(l, left, top, width, kBoxHeight);
    else {
        l->adjustSize();
        geom::Move(l, left, top + 30);
    }
    return l;
}

QLabel* FormParts::Star(QWidget* parent, int left, int top) {
    auto* l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red"));
    l->adjustSize();
    geom::Move(l, left, top + 30);
    return l;
}

QLineEdit* FormParts::TextBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width) {
    auto* e = new TextLine(parent);
    e->setObjectName(name);
    // A maxLength of 0 or less sets no limit here; LookupBox passes its value on to the control as
    // it is.
    if (maxLength > 0) SetTextLimit(e, maxLength);
    geom::SetGeometry(e, left, top, width, kBoxHeight);
    return e;
}

kvText* FormParts::LookupBox(QWidget* parent, const QString& name, int maxLength, int left, int top, int width) {
    auto* k = new kvText(parent);
    k->setObjectName(name);
    // The boxes of this program's windows are designed empty; the control's
    // own "Text1" would show in a box made after the window was styled.
    k->SetText(QString());
    k->SetMaxLength(maxLength);
    // The lookup button shows its magnifier, lit under the mouse.
    k->SetbtnPicture(LoadResPicture(QStringLiteral("t-find0")));
    k->SetbtnPictureHot(LoadResPicture(QStringLiteral("t-find1")));
    geom::SetGeometry(k, left, top, width, kBoxHeight);
    return k;
}

QRadioButton* FormParts::Option(QWidget* parent, const QString& name, const QString& text, int left, int top,
                                int width) {
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(name);
    geom::SetGeometry(o, left, top, width, kBoxHeight);
    return o;
}

QCheckBox* FormParts::CheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                               int width) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(name);
    geom::SetGeometry(c, left, top, width, kBoxHeight);
    return c;
}

QLabel* FormParts::ValueLabel(QWidget* parent, const QString& name, int left, int top, int width) {
    // The text is still empty here, so a width of 0 would size the label to nothing; pass the
    // width the value needs.
    QLabel* l = Caption(parent, name, QString(), left, top, width);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    geom::SetHeight(l, 270);
    return l;
}

// The focus is noted before the question appears, because the message box takes it over. The
// QPointer turns null if that widget is destroyed in the meantime.
bool FormParts::OfferNewItem(const QString& code) {
    // The line the code was typed in: the card gives the keyboard back to it.
    const QPointer<QWidget> line = QApplication::focusWidget();
    const int answer = ui::MsgBox(QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?"),
                                  int(ui::vbYesNo) | int(ui::vbQuestion), msg::Title());
    if (answer != ui::vbYes) return false;
    // When no card is found nothing is opened, yet the result is still true: it reports the answer
    // given, not that the card is showing.
    if (QWidget* card = WindowRegistry::GetByName(QStringLiteral("frmIinvitem"))) {
        // The card takes the code as a new item of its own, asking first about
        // an item typed there and not saved; kept, that entry is shown as it is.
        bool taken = false;
        // The direct call finishes before the next line runs. The fallback writes the code into
        // the box only when the call itself fails, as when the card has no such method; taken is
        // not consulted, so a card that declines the code is left as it is.
        if (!QMetaObject::invokeMethod(card, "StartItemWithCode", Qt::DirectConnection, Q_RETURN_ARG(bool, taken),
                                       Q_ARG(QString, code)))
            if (auto* box = card->findChild<kvText*>(QStringLiteral("kvtitemid"))) box->SetText(code);
        WindowRegistry::BringForward(card, line);
    }
    return true;
}

int FormParts::Info(const QString& text, int buttons) {
    return ui::MsgBox(text, buttons | ui::vbInformation, msg::Title());
}

// The key is changed in place: 0 means it was swallowed. The browsing test comes first, so even
// Enter does not move on while the window is not editing.
bool FormParts::EntryKey(QWidget* window, bool editing, int& keyAscii) {
    if (!editing) {
        keyAscii = 0;
        Info(msg::Locked());
        return true;
    }
    if (keyAscii == 13) {
        // A grid that goes along its key cells has moved by this Enter itself.
        if (KeyboardInKeyCellsGrid()) return true;
        // Cleared before the focus moves, so the Enter is not handled again; in the grid case
        // above it stays 13 although the result is true.
        keyAscii = 0;
        FocusNextField(window);
        return true;
    }
    // A refused character comes back as 0 and counts as used up. Any other result returns false,
    // and the window goes on with the key as the filter left it.
    keyAscii = DbAccess::FilterCharKey(keyAscii, QStringLiteral("';"), false, false);
    return keyAscii == 0;
}

namespace {
class FocusHook : public QObject {
public:
    FocusHook(QObject* parent, std::function<void(bool)> hook) : QObject(parent), hook_(std::move(hook)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        // The hook runs before the control handles the event, and the event is then passed on.
        // Only focus events sent to the watched control itself arrive here, not those of its
        // children.
        if (ev->type() == QEvent::FocusIn) hook_(true);
        if (ev->type() == QEvent::FocusOut) hook_(false);
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void(bool)> hook_;
};
} // namespace

void FormParts::OnFocus(QWidget* control, std::function<void(bool)> hook) {
    // The filter is a child of the control and is deleted with it, so whatever the hook captures
    // must live as long as the control. A second call adds another hook and does not replace the
    // first.
    control->installEventFilter(new FocusHook(control, std::move(hook)));
}
