// Filling the grid from a query result in one step. This is the one place
// where the grid meets the database layer, so it stands in its own library
// (kvgridbind) and the grid itself needs no database to build or link.
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"
#include "platform/runtime/runtime.h"

namespace {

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
        rs.MoveFirst();
        for (int k = 0; k < count && !rs.IsEOF(); ++k) {
            const int row = d.fixedRows_ + k;
            for (int i = 0; i < nf; ++i)
                d.model_->PutText(row, d.fixedCols_ + i, CellTextOf(rs.Value(i), fields[i].type));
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
