#pragma once
// The grid's storage, kept flat because ledgers put 10^5 rows in a grid: the
// texts of all cells live in one character arena, each cell is an 8-byte
// reference into it, each row a small record, and per-cell formatting exists
// only for rows where a window set some.
#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

struct FlexCellStyle {
    QColor back;
    QColor fore;
    qint8 align = -1; // -1: the column's alignment
    qint8 bold = -1;  // -1: the grid's font
    qint8 italic = -1;
    QString format; // empty: the column's format
};

struct FlexRow {
    int height = -1;            // twips; -1 the grid's row height
    int level = 0;              // outline level
    bool hidden = false;        // hidden by the program
    bool outlineHidden = false; // hidden under a collapsed outline node
    bool subtotal = false;      // an outline node (a total row or a tree node)
    bool totalRow = false;      // made by Subtotal (removed by flexSTClear)
    bool merge = false;         // MergeRow
    qint8 bold = -1;            // the whole row bold (1); -1: as its cells
    qint8 collapsed = 0;        // FlexOutlineState
    // The columns (below 64) whose text the person typed into the cell's
    // editor, as a bit each; a cell emptied since is typed no more.
    quint64 typed = 0;
};

struct FlexColumn {
    int width = -1; // twips; -1 the grid's default width
    bool hidden = false;
    int align = 9;       // flexAlignGeneral
    int fixedAlign = -1; // -1: as the column
    QString format;
    int dataType = 0;
    QString comboList;
    bool merge = false;
    // A cell has shown an amount with grouped thousands ("12,580.00",
    // "￥1,234.50"): a money column, also without a format saying so.
    bool groupedAmounts = false;
};

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    // Qt model interface (the display text, for the view and accessibility).
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    int Rows() const { return int(rows_.size()); }
    int Cols() const { return cols_; }
    bool Valid(int r, int c) const { return r >= 0 && c >= 0 && r < Rows() && c < cols_; }

    FlexRow& Row(int r) { return rows_[size_t(r)]; }
    const FlexRow& Row(int r) const { return rows_[size_t(r)]; }
    FlexColumn& Col(int c) { return colInfo_[size_t(c)]; }
    const FlexColumn& Col(int c) const { return colInfo_[size_t(c)]; }

    QString Text(int r, int c) const;
    QStringView TextView(int r, int c) const; // valid until the next change
    bool TextEmpty(int r, int c) const;
    void SetText(int r, int c, QStringView text); // notifies the view
    void PutText(int r, int c, QStringView text); // no notification (bulk work)
    void ReserveText(size_t more);                // room for that many more characters
    void ClearAllText();                          // every cell empty; the store keeps its room for a refill
    QString DisplayText(int r, int c) const;      // column format applied
    double Value(int r, int c) const;             // numeric value; empty reads 0
    static double NumberOf(const QString& text);
    // "12,580.00", "-￥1,234.50": an amount written with grouped thousands and cents.
    static bool IsGroupedAmount(QStringView text);
    // The person typed the cell's text (see FlexRow::typed); a cell written
    // empty is no longer typed.
    void MarkTyped(int r, int c);
    bool Typed(int r, int c) const;

    const FlexCellStyle* Style(int r, int c) const;
    FlexCellStyle* EditStyle(int r, int c); // creates the row's styles
    void ClearStyle(int r, int c);

    void SetRowCount(int n);
    void SetColCount(int n);
    void InsertRows(int at, int n);
    void RemoveRows(int at, int n);
    // Rebuilds the rows in a new order: each entry is a present row, or -1 for
    // a new empty row. One reset of the view.
    void Rebuild(const std::vector<int>& order);

    // While frozen (drawing switched off) no notification reaches the view;
    // unfreezing resets the view once when the shape changed meanwhile.
    void SetFrozen(bool frozen);
    bool Frozen() const { return frozen_; }
    void CellsChanged(int r1, int c1, int r2, int c2);
    void LayoutChanged(); // structure or many cells changed: reset the view

signals:
    void ViewReset();              // after a reset: the view re-applies sizes and hidden sections
    void StructureEdited();        // rows were inserted or removed one by one
    void AmountsInColumn(int col); // a column without a format first holds a grouped amount

private:
    struct CellRef {
        quint32 offset = 0;
        quint32 length = 0;
    };
    using StylePtr = std::unique_ptr<std::vector<FlexCellStyle>>;
    CellRef& Ref(int r, int c) { return refs_[size_t(r) * size_t(cols_) + size_t(c)]; }
    const CellRef& Ref(int r, int c) const { return refs_[size_t(r) * size_t(cols_) + size_t(c)]; }
    void Compact();
    void Notify(bool structural);

    std::vector<CellRef> refs_;   // rows x cols
    std::vector<char16_t> arena_; // every cell's text
    size_t garbage_ = 0;          // characters no cell refers to any more
    std::vector<FlexRow> rows_;
    std::vector<StylePtr> styles_; // per row, when any cell of it has formatting
    std::vector<FlexColumn> colInfo_;
    int cols_ = 0;
    bool frozen_ = false;
    bool pendingReset_ = false;
};
