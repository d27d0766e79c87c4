#pragma once
// The surface of a kvText: the part of the control not covered by its edit.
// Private to the library.
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "controls/kvtext/kvtext.h"

// The part of the control not covered by the edit: it shows the painted
// button and turns its mouse input into the button's state and events.
class kvTextSurface : public QWidget {
public:
    explicit kvTextSurface(kvText* owner) : QWidget(owner), owner_(owner) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!owner_->surfaceImage_.isNull()) p.drawImage(0, 0, owner_->surfaceImage_);
    }
    void mouseMoveEvent(QMouseEvent* e) override { owner_->surfaceMouseMove(e); }
    void mousePressEvent(QMouseEvent* e) override { owner_->surfaceMousePress(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { owner_->surfaceMouseRelease(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { owner_->surfaceDoubleClick(e); }
    void leaveEvent(QEvent*) override { owner_->surfaceLeave(); }

private:
    kvText* owner_;
};
