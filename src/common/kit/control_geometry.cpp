#include "common/kit/control_geometry.h"

#include "platform/os/twips.h"

#include <QPoint>
#include <QVariant>
#include <QWidget>

namespace {

// Each dimension keeps (twips, pixels) as set; the twips count only while
// the widget still has that pixel value. All four live in one property: a
// window sets the geometry of every control it makes.
struct KeptTwips {
    int twips[4] = {0, 0, 0, 0};
    int pixels[4] = {-1, -1, -1, -1};
};

const char* const kKept = "_kvTwips";
enum { kLeft, kTop, kWidth, kHeight };

int read(const QWidget* w, int dim, int pixels) {
    if (!w) return 0;
    const QVariant v = w->property(kKept);
    if (v.metaType() == QMetaType::fromType<KeptTwips>()) {
        const auto* kept = static_cast<const KeptTwips*>(v.constData());
        if (kept->pixels[dim] == pixels) return kept->twips[dim];
    }
    return twips::FromPixels(pixels);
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
    KeptTwips kept;
    const int twipsValues[4] = {left, top, width, height};
    const int pixels[4] = {w->x(), w->y(), w->width(), w->height()};
    for (int i = 0; i < 4; ++i) {
        kept.twips[i] = twipsValues[i];
        kept.pixels[i] = pixels[i];
    }
    w->setProperty(kKept, QVariant::fromValue(kept));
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
