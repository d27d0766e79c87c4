#pragma once
// Pictures at the controls' interfaces are QPixmaps; a property bag or a caller
// may hand an image, an icon, encoded image bytes or a resource path instead.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QVariant>

namespace kvctl {

// An icon as one picture at its largest size (32 x 32 when it names none).
inline QPixmap PixmapFromIcon(const QIcon& icon) {
    if (icon.isNull()) return QPixmap();
    QSize best;
    for (const QSize& s : icon.availableSizes())
        if (s.width() * s.height() > best.width() * best.height()) best = s;
    if (!best.isValid()) best = QSize(32, 32);
    return icon.pixmap(best);
}

// Returns false when the value is not a picture at all; an invalid or empty
// value is the empty picture.
inline bool PictureFromVariant(const QVariant& v, QPixmap* out) {
    *out = QPixmap();
    if (!v.isValid() || v.isNull()) return true;
    switch (v.metaType().id()) {
        case QMetaType::QPixmap: *out = v.value<QPixmap>(); return true;
        case QMetaType::QImage: *out = QPixmap::fromImage(v.value<QImage>()); return true;
        case QMetaType::QIcon: *out = PixmapFromIcon(v.value<QIcon>()); return true;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            return bytes.isEmpty() || out->loadFromData(bytes);
        }
        case QMetaType::QString: {
            const QString path = v.toString();
            return path.isEmpty() || out->load(path);
        }
        default: return false;
    }
}

} // namespace kvctl
