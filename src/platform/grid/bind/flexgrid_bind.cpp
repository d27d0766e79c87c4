// Filling the grid from a query result in one step. This is the one place
// where the grid meets the database layer, so it stands in its own library
// (kvgridbind) and the grid itself needs no database to build or link.
#include "platform/db/recordset.h"
#include "platform/db/recordset_data.h"
#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"
#include "platform/runtime/runtime.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Room for the text of any number the fast paths below write.
constexpr int kNumberRoom = rt::kNumberTextRoom;

int IntegerText(qint64 value, char16_t* out) {
    char buf[24];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    int n = 0;
    for (const char* p = buf; p < end; ++p) out[n++] = char16_t(*p);
    return n;
}

int DataTypeOf(int fieldType) {
    switch (fieldType) {
        case adBoolean: return flexDTBoolean;
        case adSmallInt:
        case adUnsignedTinyInt: return flexDTShort;
        case adInteger: return flexDTLong;
        case adSingle: return flexDTSingle;
        case adDouble: return flexDTDouble;
        case adCurrency: return flexDTCurrency;
        case adNumeric: return flexDTDecimal;
        case adDate:
        case adDBDate:
        case adDBTime:
        case adDBTimeStamp: return flexDTDate;
        default: return flexDTString;
    }
}

QString CellTextOf(const QVariant& v, int fieldType) {
    if (!v.isValid() || v.isNull()) return QString();
    switch (v.typeId()) {
        case QMetaType::QString: return v.toString(); // shares the result's text, no copy
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            if (fieldType == adBoolean) return v.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
            return QString::number(v.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            if (fieldType == adBoolean) return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
            if (fieldType == adSingle) return rt::SingleText(float(v.toDouble()));
            return rt::NumberText(v.toDouble());
        default: return rt::ToText(v);
    }
}

// Puts the cell's text into the grid; texts are read in place and numbers,
// the bulk of a large result, are written from a buffer on the stack, with no
// string made for them.
void PutCell(FlexGridModel& model, int row, int col, const QVariant& v, int fieldType) {
    if (v.typeId() == QMetaType::QString) {
        // Read in place: a copy of the string would cost two reference counts per cell.
        model.PutText(row, col, *static_cast<const QString*>(v.constData()));
        return;
    }
    char16_t room[kNumberRoom];
    int n = 0;
    if (fieldType != adBoolean) {
        switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong: n = IntegerText(v.toLongLong(), room); break;
            case QMetaType::Double:
                if (fieldType != adSingle) n = rt::NumberTextInto(v.toDouble(), room);
                break;
            default: break;
        }
    }
    if (n > 0)
        model.PutText(row, col, QStringView(room, n));
    else
        model.PutText(row, col, CellTextOf(v, fieldType));
}

// The same for a stored cell, read in place: the common kinds (Null, text,
// integers, doubles) never become a QVariant; the rest go through PutCell.
void PutStoredCell(FlexGridModel& model, int row, int col, const kvdb::RecordsetData& data, int at, int c,
                   int fieldType) {
    char16_t room[kNumberRoom];
    int n = 0;
    switch (data.tag(at, c)) {
        case kvdb::RecordsetData::Null: model.PutText(row, col, QStringView()); return;
        case kvdb::RecordsetData::Decoded: model.PutText(row, col, data.decodedAt(at, c)); return;
        case kvdb::RecordsetData::Text: {
            const QByteArrayView bytes = data.utf8At(at, c);
            thread_local std::vector<char16_t> text;
            if (text.size() < size_t(bytes.size())) text.resize(size_t(bytes.size()));
            model.PutText(row, col,
                          QStringView(text.data(), kvdb::DecodeUtf8(bytes.data(), bytes.size(), text.data())));
            return;
        }
        case kvdb::RecordsetData::Int:
            if (fieldType == adBoolean) break;
            n = IntegerText(data.intAt(at, c), room);
            break;
        case kvdb::RecordsetData::Real:
            if (fieldType == adBoolean || fieldType == adSingle) break;
            n = rt::NumberTextInto(data.realAt(at, c), room);
            break;
        default: break;
    }
    if (n > 0)
        model.PutText(row, col, QStringView(room, n));
    else
        PutCell(model, row, col, data.value(at, c), fieldType);
}

} // namespace

void FlexGrid::SetDataSource(Recordset& rs) {
    FlexGridImpl& d = *d_;
    if (d.editing_) d.CancelEditing();
    if (!rs.IsOpen()) return;
    const QVector<ColumnInfo>& fields = rs.Columns();
    const int nf = int(fields.size());
    const int count = qMax(0, rs.RecordCount());
    const bool wasFrozen = d.model_->Frozen();
    d.model_->SetFrozen(true); // one reset of the view at the end
    d.model_->SetColCount(d.fixedCols_ + nf);

    // Heading rows stay; the data rows are the result's rows.
    std::vector<int> order;
    order.reserve(size_t(d.fixedRows_) + size_t(count));
    for (int r = 0; r < d.fixedRows_; ++r) order.push_back(r < d.Rows() ? r : -1);
    order.insert(order.end(), size_t(count), -1);
    d.model_->Rebuild(order);
    if (d.fixedRows_ > 0)
        for (int i = 0; i < nf; ++i) d.model_->PutText(0, d.fixedCols_ + i, fields[i].name);
    for (int i = 0; i < nf; ++i) d.model_->Col(d.fixedCols_ + i).dataType = DataTypeOf(fields[i].type);

    if (count > 0) {
        d.model_->ReserveText(size_t(count) * size_t(nf) * 6);
        const kvdb::RecordsetData& data = *rs.Data();
        std::vector<int> types(static_cast<size_t>(nf));
        for (int i = 0; i < nf; ++i) types[size_t(i)] = fields[i].type;
        rs.MoveFirst();
        for (int k = 0; k < count && !rs.IsEOF(); ++k) {
            const int row = d.fixedRows_ + k;
            const int at = rs.CurrentRow();
            for (int i = 0; i < nf; ++i) PutStoredCell(*d.model_, row, d.fixedCols_ + i, data, at, i, types[size_t(i)]);
            rs.MoveNext();
        }
        rs.MoveFirst();
    }
    d.anyOutline_ = false;
    d.anyCollapsed_ = false;
    d.model_->LayoutChanged();
    d.model_->SetFrozen(wasFrozen);
    d.ClampCurrent();
    d.InvalidateMerges();
}
