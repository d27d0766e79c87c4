#pragma once
// The stored form of a control's properties: named values in a QVariantMap.
// Keys are matched without regard to letter case (stored windows hold them in
// lower case); values are converted leniently, a failed conversion is an error.
#include <QFont>
#include <QHash>
#include <QString>
#include <QVariantMap>

namespace kvctl {

class BagReader {
public:
    explicit BagReader(const QVariantMap& bag) {
        for (auto it = bag.constBegin(); it != bag.constEnd(); ++it) values_.insert(it.key().toLower(), it.value());
    }
    bool Has(const QString& key) const { return values_.contains(key.toLower()); }
    QVariant Value(const QString& key) const { return values_.value(key.toLower()); }

    // Each reader leaves *out unchanged (the default) when the key is absent
    // and returns false when the stored value cannot be read as its type.
    bool ReadInt(const QString& key, qint64* out) const {
        if (!Has(key)) return true;
        const QVariant v = Value(key);
        if (v.typeId() == QMetaType::Bool) {
            *out = v.toBool() ? -1 : 0;
            return true;
        }
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        if (ok) *out = n;
        return ok;
    }
    bool ReadColor(const QString& key, quint32* out) const {
        qint64 n = *out;
        if (!ReadInt(key, &n) || n < -2147483648LL || n > 0xFFFFFFFFLL) return false;
        *out = quint32(n); // a signed stored value (&H80000005 as -2147483643) is the same bits
        return true;
    }
    bool ReadBool(const QString& key, bool* out) const {
        if (!Has(key)) return true;
        const QVariant v = Value(key);
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == "true" || s == "-1" || s == "1") {
                *out = true;
                return true;
            }
            if (s == "false" || s == "0") {
                *out = false;
                return true;
            }
            return false;
        }
        if (!v.canConvert<bool>()) return false;
        *out = v.toBool();
        return true;
    }
    bool ReadString(const QString& key, QString* out) const {
        if (!Has(key)) return true;
        const QVariant v = Value(key);
        if (!v.canConvert<QString>()) return false;
        *out = v.toString();
        return true;
    }
    bool ReadFont(const QString& key, QFont* out) const {
        if (!Has(key)) return true;
        const QVariant v = Value(key);
        if (v.typeId() == QMetaType::QFont) {
            *out = v.value<QFont>();
            return true;
        }
        if (v.typeId() == QMetaType::QString) return out->fromString(v.toString());
        return false;
    }

private:
    QHash<QString, QVariant> values_;
};

} // namespace kvctl
