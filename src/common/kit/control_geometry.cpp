#include "common/kit/control_geometry.h"

#include "platform/os/twips.h"

#include <QPoint>
#include <QVariant>
#include <QWidget>

namespace {

// Each dimension keeps (twips, pixels) as set; the twips count only while
// the widget still has that pixel value.
const char* const kLeft = "_kvTwipsLeft";
const char* const kTop = "_kvTwipsTop";
const char* const kWidth = "_kvTwipsWidth";
const char* const kHeight = "_kvTwipsHeight";

int read(const QWidget* w, const char* key, int pixels) {
    if (!w) return 0;
    const QVariant v = w->property(key);
    if (v.isValid()) {
        const QPoint kept = v.toPoint();
        if (kept.y() == pixels) return kept.x();
    }
    return twips::FromPixels(pixels);
}

void remember(QWidget* w, const char* key, int twipsValue, int pixels) {
    w->setProperty(key, QPoint(twipsValue, pixels));
}

} // namespace

namespace geom {

int Left(const QWidget* w) { return w ? read(w, kLeft, w->x()) : 0; }
int Top(const QWidget* w) { return w ? read(w, kTop, w->y()) : 0; }
int Width(const QWidget* w) { return w ? read(w, kWidth, w->width()) : 0; }
int Height(const QWidget* w) { return w ? read(w, kHeight, w->height()) : 0; }

void SetGeometry(QWidget* w, int left, int top, int width, int height) {
    if (!w) return;
    const int px = twips::ToPixels(left), py = twips::ToPixels(top);
    const int pw = qMax(0, twips::ToPixels(width)), ph = qMax(0, twips::ToPixels(height));
    // A window with a fixed size keeps it only when the new size is fixed too.
    if (w->minimumSize() == w->maximumSize() && w->minimumSize() != QSize(pw, ph)) w->setFixedSize(pw, ph);
    w->setGeometry(px, py, pw, ph);
    remember(w, kLeft, left, w->x());
    remember(w, kTop, top, w->y());
    remember(w, kWidth, width, w->width());
    remember(w, kHeight, height, w->height());
}

void Move(QWidget* w, int left, int top) {
    if (w) SetGeometry(w, left, top, Width(w), Height(w));
}
void Resize(QWidget* w, int width, int height) {
    if (w) SetGeometry(w, Left(w), Top(w), width, height);
}
void SetLeft(QWidget* w, int twips) {
    if (w) SetGeometry(w, twips, Top(w), Width(w), Height(w));
}
void SetTop(QWidget* w, int twips) {
    if (w) SetGeometry(w, Left(w), twips, Width(w), Height(w));
}
void SetWidth(QWidget* w, int twips) {
    if (w) SetGeometry(w, Left(w), Top(w), twips, Height(w));
}
void SetHeight(QWidget* w, int twips) {
    if (w) SetGeometry(w, Left(w), Top(w), Width(w), twips);
}

} // namespace geom
