/*
 * Draws a strip of tabs above a stack of page widgets and moves between the pages by mouse, arrow
 * keys or program. The caption list sets the number of tabs; EnsurePages brings the stack into
 * step with it, so a tab's number is also its page's index. Mouse and keys both go through
 * SetCurrTab, where Switch can refuse the change. Painting and hit testing take their places from
 * TabRect. Signal handlers may delete the widget, so code that goes on after emitting checks a
 * QPointer first.
 */
#include "platform/widgets/indextab.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>

#include "platform/os/twips.h"
#include "platform/os/key_codes.h"

IndexTab::IndexTab(QWidget* parent) : QWidget(parent) {
    stack_ = new QStackedWidget(this);
    stack_->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    ApplyPagePalette();
}

int IndexTab::StripHeight() const { return qMax(1, twips::ToPixels(tabHeight_)); }

void IndexTab::EnsurePages() {
    while (stack_->count() < NumTabs()) {
        auto* page = new QWidget;
        stack_->addWidget(page);
    }
    while (stack_->count() > NumTabs()) {
        QWidget* page = stack_->widget(stack_->count() - 1);
        // removeWidget only takes the page out of the stack and does not delete it, so the delete
        // must follow.
        stack_->removeWidget(page);
        delete page;
    }
    // A shorter list pulls the current tab back without a Switch: with tab 3 current and two
    // captions left, current_ becomes 1; with none it becomes 0.
    if (current_ >= NumTabs()) current_ = qMax(0, NumTabs() - 1);
    if (stack_->count() > 0) stack_->setCurrentIndex(current_);
    Relayout();
}

void IndexTab::SetCaption(const QString& captions) {
    captions_ = captions.isEmpty() ? QStringList() : captions.split(QLatin1Char('|'));
    EnsurePages();
    update();
}

QString IndexTab::TabCaption(int tab) const { return tab >= 0 && tab < NumTabs() ? captions_[tab] : QString(); }

void IndexTab::SetTabCaption(int tab, const QString& caption) {
    if (tab < 0 || tab >= NumTabs()) return;
    captions_[tab] = caption;
    update();
}

QWidget* IndexTab::Page(int tab) const { return tab >= 0 && tab < stack_->count() ? stack_->widget(tab) : nullptr; }

void IndexTab::SetPage(int tab, QWidget* page) {
    if (tab < 0 || tab >= NumTabs() || !page) return;
    QWidget* old = stack_->widget(tab);
    if (old == page) return;
    // The new page goes in first and pushes the old one to tab + 1, so the old one is taken out by
    // pointer, not by index.
    stack_->insertWidget(tab, page);
    stack_->removeWidget(old);
    delete old;
    // Inserting and removing can move the stack's own current index, so it is set back to
    // current_.
    stack_->setCurrentIndex(current_);
    Relayout();
}

int IndexTab::AddPage(QWidget* page, const QString& caption) {
    captions_.append(caption);
    // The stack held one page per earlier tab, so the page lands at the new tab's index; without a
    // page EnsurePages makes an empty one.
    if (page) stack_->addWidget(page);
    EnsurePages();
    update();
    return NumTabs() - 1;
}

void IndexTab::SetCurrTab(int tab) {
    if (tab < 0 || tab >= NumTabs() || tab == current_) return;
    QPointer<IndexTab> self(this);
    bool cancel = false;
    // The handler sets cancel through the reference, so it has to run directly, not queued.
    emit Switch(current_, tab, cancel);
    if (!self || cancel) return;
    // A focus left on the page going away would wander along the window's
    // focus chain, through whatever controls come next (a header's number box
    // then runs its leaving check), before the new page's control takes it:
    // it goes straight to the new page instead.
    QWidget* focus = QApplication::focusWidget();
    QWidget* leaving = stack_->currentWidget();
    const bool focusLeaves = focus && leaving && leaving->isAncestorOf(focus);
    if (focusLeaves) focus->clearFocus();
    if (!self) return;
    current_ = tab;
    stack_->setCurrentIndex(tab);
    // Only after the page is current: FocusPage passes over controls that are not visible, and
    // those on a hidden page are not.
    if (focusLeaves) FocusPage(stack_->currentWidget());
    update();
}

void IndexTab::FocusPage(QWidget* page) {
    if (!page) return;
    // The control the page had last, else its first one the Tab key reaches,
    // else the tab strip itself.
    QWidget* target = page->focusWidget();
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // page and takes only widgets inside it.
    for (QWidget* w = page->nextInFocusChain(); !target && w && w != page; w = w->nextInFocusChain())
        if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !w->focusProxy())
            target = w;
    (target ? target : this)->setFocus(Qt::OtherFocusReason);
}

void IndexTab::SetFrontTabColor(const QColor& c) {
    frontTabColor_ = c;
    ApplyPagePalette();
    update();
}

void IndexTab::SetFrontTabForeColor(const QColor& c) {
    frontTabForeColor_ = c;
    update();
}
void IndexTab::SetBackTabColor(const QColor& c) {
    backTabColor_ = c;
    update();
}
void IndexTab::SetBackColor(const QColor& c) {
    backColor_ = c;
    update();
}
void IndexTab::SetForeColor(const QColor& c) {
    foreColor_ = c;
    update();
}
void IndexTab::SetTabOutlineColor(const QColor& c) {
    tabOutlineColor_ = c;
    update();
}

void IndexTab::SetTabHeight(int tw) {
    tabHeight_ = qMax(15, tw);
    Relayout();
    update();
}

void IndexTab::ApplyPagePalette() {
    // The pages lie on the front tab's colour.
    QPalette pal = stack_->palette();
    pal.setColor(QPalette::Window, frontTabColor_);
    stack_->setPalette(pal);
}

void IndexTab::Relayout() {
    stack_->setGeometry(0, StripHeight(), width(), qMax(0, height() - StripHeight()));
    // The pages take their size now, not when the window is first shown: a
    // window lays out the grids on its pages by the page's size before that.
    for (int i = 0; i < stack_->count(); ++i) stack_->widget(i)->setGeometry(QRect(QPoint(0, 0), stack_->size()));
}

void IndexTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

QRect IndexTab::TabRect(int tab) const {
    if (tab < 0 || tab >= NumTabs()) return QRect();
    const QFontMetrics fm = fontMetrics();
    int x = 2;
    // Widths add up from 2: caption widths of 30 and 40 pixels put tab 0 at 2, 54 wide, and tab 1
    // at 56, 64 wide.
    for (int i = 0; i < tab; ++i) x += fm.horizontalAdvance(captions_[i]) + 24;
    return QRect(x, 0, fm.horizontalAdvance(captions_[tab]) + 24, StripHeight());
}

void IndexTab::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int h = StripHeight();
    p.fillRect(QRect(0, 0, width(), h), backColor_);
    for (int i = 0; i < NumTabs(); ++i) {
        const QRect r = TabRect(i);
        const bool front = i == current_;
        const QRect body = front ? r : r.adjusted(0, 2, 0, 0);
        p.fillRect(body, front ? frontTabColor_ : backTabColor_);
        p.setPen(tabOutlineColor_);
        p.drawLine(body.topLeft(), body.topRight());
        p.drawLine(body.topLeft(), body.bottomLeft());
        p.drawLine(body.topRight(), body.bottomRight());
        if (!front) p.drawLine(body.bottomLeft(), body.bottomRight());
        p.setPen(front ? frontTabForeColor_ : foreColor_);
        p.drawText(body, Qt::AlignCenter | Qt::TextSingleLine, captions_[i]);
        if (front && hasFocus()) {
            QPen pen(frontTabForeColor_);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.drawRect(body.adjusted(3, 3, -4, -3));
        }
    }
    p.setPen(tabOutlineColor_);
    const QRect front = TabRect(current_);
    // The base line leaves a gap under the front tab, so that it runs into its page; with no tabs
    // the line spans the whole width.
    p.drawLine(0, h - 1, front.isValid() ? front.left() : width(), h - 1);
    if (front.isValid()) p.drawLine(front.right(), h - 1, width(), h - 1);
}

void IndexTab::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < NumTabs(); ++i) {
        if (!TabRect(i).contains(event->position().toPoint())) continue;
        QPointer<IndexTab> self(this);
        SetCurrTab(i);
        // Click comes even when the tab was already current or Switch refused it.
        if (self) emit Click();
        return;
    }
}

void IndexTab::keyPressEvent(QKeyEvent* event) {
    int code = keys::KeyCodeFromQt(event->key(), event->modifiers());
    QPointer<IndexTab> self(this);
    emit KeyDown(code, keys::ShiftMask(event->modifiers()));
    // A handler that sets the code to 0 swallows the key. Another code it sets has no effect, as
    // the arrows are read from the event.
    if (!self || code == 0) return;
    if (event->key() == Qt::Key_Left && current_ > 0)
        SetCurrTab(current_ - 1);
    else if (event->key() == Qt::Key_Right && current_ + 1 < NumTabs())
        SetCurrTab(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}
