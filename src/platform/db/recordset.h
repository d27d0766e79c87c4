#pragma once
// A static, read-only cursor over a fully materialised query result, with the
// navigation the windows rely on: EOF/BOF, moves, bookmarks, Find, Filter and a
// record count that is right before the first read. Field names are matched
// without regard to letter case. Writes go through Connection::Execute.
// Copies share the rows but keep a cursor and filter of their own. Moving
// past the end or the beginning stays at EOF or BOF.
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class Recordset;
namespace kvdb {
class RecordsetData; // the rows of a result (recordset_data.h)
}

// The declared-type codes of the old engine, derived from a column's
// declared type in the schema (SHORT 2, LONG 3, SINGLE 4, DOUBLE 5,
// CURRENCY 6, DATETIME 7, BIT 11, BYTE 17, DECIMAL 131, TEXT/VARCHAR 202,
// MEMO 203, BLOB 205). Columns without a declared type (expressions) take the
// code of their first non-Null value: integer 3, real 5, text 202.
enum FieldType {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adUnsignedTinyInt = 17,
    adNumeric = 131,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205
};

struct ColumnInfo {
    QString name; // as the query names it (alias when given)
    int type = adVarWChar;
    int definedSize = 0; // n of VARCHAR(n); 255 for TEXT without size; 0 for numbers
};

// A field of the current row. Reading past EOF/BOF throws DbError.
class Field {
public:
    Field() = default;
    Field(const Recordset* rs, int column) : rs_(rs), col_(column) {}
    bool IsValid() const { return rs_ && col_ >= 0; }
    QVariant Value() const; // invalid QVariant for Null
    bool IsNull() const;
    QString Name() const;
    int Type() const;
    int DefinedSize() const;
    int Index() const { return col_; }

private:
    const Recordset* rs_ = nullptr;
    int col_ = -1;
};

class Recordset {
public:
    Recordset();
    Recordset(QVector<ColumnInfo> columns, QVector<QVector<QVariant>> rows);
    // The same from the cells of all rows laid out row after row
    // (rows * columns values); the reader builds results this way.
    static Recordset FromCells(QVector<ColumnInfo> columns, QVector<QVariant> cells);
    // Over rows the database layer has read.
    explicit Recordset(std::shared_ptr<const kvdb::RecordsetData> data);

    bool IsOpen() const;
    void Close();

    bool IsEOF() const;
    bool IsBOF() const;
    int RecordCount() const;      // rows visible under the filter
    int AbsolutePosition() const; // 1-based; 0 when at EOF or BOF
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);

    // A bookmark stays valid across Filter changes. Setting one that the
    // filter hides, or that no row has, throws DbError.
    int Bookmark() const;
    void SetBookmark(int bookmark);

    // Criterion "column = literal" (also <>, <, >, <=, >=, LIKE with * or %),
    // literal as 'text', #date#, a number, True/False or Null ("= Null" finds
    // Null values); text compares without regard to letter case. Searches
    // from the current row (plus skip) forward or backward; leaves the cursor
    // at EOF/BOF when nothing is found. A criterion that does not parse or
    // names no column throws DbError.
    void Find(const QString& criteria, int skipRows = 0, bool forward = true);
    // Criteria joined with AND/OR (and brackets); an empty text clears the
    // filter. The cursor goes to the first visible row.
    void SetFilter(const QString& criteria);
    QString Filter() const;

    int FieldCount() const { return cols_; }
    Field Fields(int index) const;
    Field Fields(const QString& name) const;    // invalid Field when unknown
    int ColumnIndex(const QString& name) const; // -1 when unknown
    const QVector<ColumnInfo>& Columns() const;

    // Current row's value of a column (invalid QVariant for Null). Throws
    // DbError at EOF/BOF or for an unknown column.
    QVariant Value(int column) const;
    QVariant Value(const QString& name) const;

    // For readers in bulk (a grid filled from the result): the stored rows,
    // and the stored row under the current position (-1 at EOF or BOF), so a
    // cell can be read without building a QVariant.
    const kvdb::RecordsetData* Data() const { return d.get(); }
    int CurrentRow() const { return (pos_ >= 0 && pos_ < VisibleCount()) ? RowAt(pos_) : -1; }

private:
    // Field reads are inline down to the one call that builds the value.
    int VisibleCount() const { return filtered_ ? int(view_.size()) : rows_; }
    int RowAt(int visibleIndex) const { return filtered_ ? view_[visibleIndex] : visibleIndex; }
    QVariant CellValue(int row, int column) const;
    [[noreturn]] void ThrowNoValue(int column) const;
    std::shared_ptr<const kvdb::RecordsetData> d;
    int cols_ = 0;
    int rows_ = 0;
    bool filtered_ = false;
    QVector<int> view_; // row indexes visible under the filter (when filtered_)
    int pos_ = 0;       // visible index; -1 BOF, VisibleCount() EOF
    QString filter_;
    friend class Field;
};

inline Field Recordset::Fields(int index) const { return (index >= 0 && index < cols_) ? Field(this, index) : Field(); }

inline QVariant Recordset::Value(int column) const {
    if (column < 0 || column >= cols_ || pos_ < 0 || pos_ >= VisibleCount()) ThrowNoValue(column);
    return CellValue(RowAt(pos_), column);
}

inline QVariant Field::Value() const { return rs_ ? rs_->Value(col_) : Recordset().Value(col_); }
