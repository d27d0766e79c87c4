/*
 * Builds and runs a balloon over the main window's bottom bar whose pictures open work windows.
 * The constructor lays out five panels from the picture table, cuts the balloon's shape, places it
 * and turns to the page whose title matches the module asked for. Its event filter then receives
 * the labels' mouse events and passes them to the hover and click methods, which find their table
 * row by the label's object name. A timer compares the pointer's position with the time it was
 * last seen inside and closes the balloon. The labels must exist before faces and tooltips are
 * set.
 */
#include "shell/navigator.h"

#include "common/kit/control_geometry.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "common/user_rights.h"
#include "platform/os/twips.h"
#include "platform/os/ui.h"
#include "platform/widgets/elastic.h"
#include "platform/widgets/indextab.h"
#include "shell/dispatch.h"
#include "shell/main_window.h"
#include "shell/navigator_table.h"
#include "shell/shell_data.h"
#include "shell/shell_pictures.h"

#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

namespace {
// Twips; at 15 to the pixel this makes 699 by 467 pixels.
constexpr int kDesignWidth = 10485;
constexpr int kDesignHeight = 7005;
} // namespace

frmMemu* frmMemu::Instance() { return qobject_cast<frmMemu*>(WindowRegistry::Find(QStringLiteral("frmMemu"))); }

// The old balloon is destroyed at once, so it is gone before the new one registers under the same
// name. For that reason no code running inside the open balloon may call this.
frmMemu* frmMemu::OpenBalloon(const QString& appMod, QWidget* anchor) {
    if (frmMemu* open = Instance()) {
        open->close();
        delete open;
    }
    frmMain* main = frmMain::Instance();
    // Without a main window the parent is null, and the constructor then makes a frameless tool
    // window instead of a child.
    QWidget* parent = main ? static_cast<QWidget*>(main->mdiArea) : nullptr;
    auto* balloon = new frmMemu(appMod, anchor, parent);
    WindowRegistry::Register(balloon, QStringLiteral("frmMemu"));
    balloon->show();
    balloon->raise();
    return balloon;
}

frmMemu::frmMemu(const QString& mod, QWidget* anchor, QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint), appMod(mod), myctrl(anchor) {
    setObjectName(QStringLiteral("frmMemu"));
    setAutoFillBackground(true);
    // The size must be set before MenuTailX and MenuSetPlace run, since both read the balloon's
    // width.
    geom::Resize(this, kDesignWidth, kDesignHeight);

    vsIndexTab1 = new IndexTab(this);
    vsIndexTab1->setObjectName(QStringLiteral("vsIndexTab1"));
    vsIndexTab1->SetCaption(QStringLiteral("销售管理|财务管理|采购管理|库存管理|人事工资"));
    vsIndexTab1->SetTabHeight(15); // the strip is a hairline: the pages are chosen by the opener only
    vsIndexTab1->setGeometry(0, 0, 700, 451);
    for (int i = 0; i < 5; ++i) {
        auto* panel = new Elastic;
        panel->setObjectName(QStringLiteral("vsElastic%1").arg(i + 1));
        vsIndexTab1->SetPage(i, panel);
        vsElastic[i] = panel;
        auto* bg = new QLabel(panel);
        bg->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        bg->setPixmap(NavigatorBackground(i + 1));
        bg->setGeometry(0, 0, 700, 450);
        // Without tracking, moves would arrive only while a button is held, and the hover rules
        // would not run.
        bg->setMouseTracking(true);
        bg->installEventFilter(this);
        background[i] = bg;
    }
    for (const NavigatorPicture& n : NavigatorPictures()) {
        // Table panels count from 1 and the array from 0; a row's panel must lie between 1 and 5,
        // as nothing checks it here.
        Elastic* panel = vsElastic[n.panel - 1];
        const QString name = QString::fromUtf16(n.name);
        auto* pic = new QLabel(panel);
        pic->setObjectName(name);
        geom::SetGeometry(pic, n.left, n.top, 480, 480);
        pic->setCursor(Qt::PointingHandCursor);
        pic->setMouseTracking(true);
        pic->installEventFilter(this);
        pictures_.insert(name, pic);
        auto* caption = new QLabel(QString::fromUtf16(n.caption), panel);
        caption->setObjectName(QStringLiteral("lbl") + name.mid(3));
        caption->setAttribute(Qt::WA_TranslucentBackground);
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        caption->adjustSize();
        // Centres the caption under a picture 32 pixels wide, in a box of at least 60. With left
        // at 1500 twips (100 pixels) and a text 40 wide, cx is 100 + 16 - 30 = 86, so the box runs
        // to 146 around the picture's centre at 116.
        const int cx = twips::ToPixels(n.left) + 16 - qMax(caption->width(), 60) / 2;
        caption->setGeometry(cx, twips::ToPixels(n.top) + 34, qMax(caption->width(), 60), caption->height());
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // The outline: a rounded rectangle and the tail that points at the picture clicked.
    const int x = MenuTailX();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, 700, 400), 15, 15);
    QPainterPath tail;
    // The tail starts at 399, one pixel inside the body's lower edge at 400, so that the union is
    // a single outline.
    tail.addPolygon(QPolygonF{QPointF(x, 399), QPointF(x + 10, 399), QPointF(x, 450)});
    tail.closeSubpath();
    setMask(QRegion(outline.united(tail).toFillPolygon().toPolygon()));

    // Placement above the bottom bar.
    if (frmMain* main = frmMain::Instance()) {
        const int outerHeight = twips::FromPixels(main->frameGeometry().height());
        // In twips: an outer height of 12000 and a bottom bar of 1500 give 12000 - 7005 - 1500 -
        // 1000 = 2495.
        const int top = outerHeight - geom::Height(this) - geom::Height(main->picBottom) - 1000;
        geom::Move(this, MenuSetPlace(), top);
    }
    // Counts the opening as a moment inside; left at 0, the first tick could close the balloon
    // straight away.
    lastInside_ = ui::TickCount();
    for (int i = 0; i < 5; ++i) {
        if (NavigatorTitle(i) == appMod) {
            vsIndexTab1->SetCurrTab(i);
            break;
        }
    }
    MenuLoadPictures();
    MenuSetToolTips();

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmMemu::Tick);
    Timer1->start();
}

int frmMemu::MenuSetPlace() const {
    frmMain* main = frmMain::Instance();
    const int W = main ? twips::FromPixels(main->frameGeometry().width()) : 15000;
    const int L = myctrl ? geom::Left(myctrl) : 0;
    return MenuSetPlaceOf(L, geom::Width(this), W);
}

// Takes the same left edge, width and fallbacks as MenuSetPlace, so change the two together or the
// tail will miss the anchor.
int frmMemu::MenuTailX() const {
    frmMain* main = frmMain::Instance();
    const int W = main ? twips::FromPixels(main->frameGeometry().width()) : 15000;
    const int L = myctrl ? geom::Left(myctrl) : 0;
    const int aw = myctrl ? geom::Width(myctrl) : 0;
    return MenuTailXOf(L, aw, geom::Width(this), W);
}

// The pointer leads into the shared table, so the caller must not delete it; a name not in the
// table gives nullptr.
const NavigatorPicture* frmMemu::Row(const QString& name) const {
    for (const NavigatorPicture& n : NavigatorPictures())
        if (QString::fromUtf16(n.name) == name) return &n;
    return nullptr;
}

// Relies on the constructor having made a label for each row: a missing one would come back as a
// null pointer and be used unchecked.
void frmMemu::MenuLoadPictures() {
    for (const NavigatorPicture& n : NavigatorPictures())
        pictures_.value(QString::fromUtf16(n.name))->setPixmap(NavigatorFace(NavigatorPictureKey(n), false));
}

void frmMemu::MenuSetToolTips() {
    for (const NavigatorPicture& n : NavigatorPictures())
        pictures_.value(QString::fromUtf16(n.name))->setToolTip(QString::fromUtf16(n.tooltip));
}

void frmMemu::PictureHover(const QString& name) {
    // One picture is lit at a time; the next can light only after the pointer has crossed a
    // background, which clears hotImage.
    if (!hotImage.isEmpty()) return;
    const NavigatorPicture* n = Row(name);
    if (!n) return;
    pictures_.value(name)->setPixmap(NavigatorFace(NavigatorPictureKey(*n), true));
    hotImage = name;
}

void frmMemu::BackgroundHover(int panel) {
    if (const NavigatorPicture* n = Row(hotImage); n && n->panel == panel)
        pictures_.value(hotImage)->setPixmap(NavigatorFace(NavigatorPictureKey(*n), false));
    hotImage.clear();
}

void frmMemu::PictureClick(const QString& name) {
    const NavigatorPicture* n = Row(name);
    if (!n) return;
    // The right is looked up by rightsKey while the window opens by menuKey, so a row needs both.
    if (!CanOpenMenu(QString::fromUtf16(n->rightsKey))) {
        ui::MsgBox(msg::NoRight(), ui::vbInformation, msg::Title());
        return;
    }
    if (WindowLimitReached(true)) return;
    OpenWorkWindow(QString::fromLatin1(n->window), QString::fromUtf16(n->menuKey));
}

bool frmMemu::IsInside(const QPoint& globalPos) const {
    if (!isVisible()) return false;
    const QPoint local = mapFromGlobal(globalPos);
    // The mask shuts out the rounded corners and the space beside the tail: with the tail at x =
    // 100, the point (600, 430) is within the rectangle but not over the balloon.
    if (!mask().isEmpty() && !mask().contains(local)) return false;
    if (!rect().contains(local)) return false;
    // The tab strip counts as outside; the panels and what stands on them as inside.
    const QPoint inTab = vsIndexTab1->mapFrom(this, local);
    const QWidget* page = vsIndexTab1->Page(vsIndexTab1->CurrTab());
    if (!page) return false;
    const QPoint inPage = page->mapFrom(vsIndexTab1, inTab);
    return page->rect().contains(inPage);
}

void frmMemu::Tick() {
    const qint64 now = ui::TickCount();
    if (IsInside(ui::CursorPos())) {
        lastInside_ = now;
        return;
    }
    // Time runs from the last tick that found the pointer inside. If that was at 5000, the tick at
    // 6000 gives exactly 1000 and keeps the balloon; the one at 7000 closes it.
    if (now - lastInside_ > 1000) close();
}

bool frmMemu::eventFilter(QObject* watched, QEvent* event) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseMove) {
        for (int i = 0; i < 5; ++i) {
            if (label == background[i]) {
                BackgroundHover(i + 1);
                // False lets the label still handle the move itself.
                return false;
            }
        }
        PictureHover(label->objectName());
    }
    // The button is not tested, so releasing any mouse button over a picture counts as a click;
    // backgrounds are not in pictures_ and fall through.
    if (label && event->type() == QEvent::MouseButtonRelease && pictures_.contains(label->objectName())) {
        PictureClick(label->objectName());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
