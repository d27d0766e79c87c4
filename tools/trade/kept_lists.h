#pragma once
// The driver's candidate lists (open orders, a warehouse's stock) kept
// between picks instead of read afresh from the book for every document.
//
// The book says which rows changed: temporary triggers on the watched tables
// (connection-local, never written into the book's file) hand the rowid of
// every row inserted, changed or deleted to the driver, and before each pick
// only those rows are read again, with the list's own condition evaluated by
// the engine, so a list holds exactly the rows its query would return, also
// when a procedure changed rows the driver did not name. A list that keeps a
// date window drops the rows the window leaves as the days go by. The order
// is the key column's, compared as the book's columns compare (letter case
// ignored for ASCII only); when two rows share a key, or a key is empty
// (NULL), the list cannot know the engine's order of them and reads the book
// instead.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <utility>

class Connection;
class Recordset;

namespace trade {

// The rowids of watched tables changed since a reader last took them.
class ChangedRows {
public:
    explicit ChangedRows(Connection& conn);
    ~ChangedRows();
    ChangedRows(const ChangedRows&) = delete;
    ChangedRows& operator=(const ChangedRows&) = delete;

    // A reader of the table's changed rows; through (optional): a table
    // whose changed rows change the rows of table that match, by the
    // condition join on `t` (table's row) and `r` (through's row);
    // columns (optional): an update counts only when it sets one of them.
    int Watch(const QString& table, const QString& through = {}, const QString& join = {},
              const QStringList& columns = {});
    // The rowids changed since the reader last took them.
    QVector<qint64> Take(int reader);
    // Changes whenever the triggers had to be made again (a rollback of the
    // transaction that made them): whatever was kept before must be read
    // whole.
    int Epoch();

    // Called by the triggers: the row of a reader's table changed.
    void Mark(int reader, qint64 rowid);

private:
    void Install();
    void Remove();
    struct Watched {
        QString table, through, join;
        QStringList columns;
    };
    Connection& conn_;
    QByteArray function_;
    QVector<Watched> watched_;
    QVector<QVector<qint64>> changed_;
    int schemaVersion_ = -1;
    quint64 stamp_ = 0; // the connection's stamp of every table when the triggers were last seen
    int epoch_ = 0;
};

// The rows of one table that a condition picks, with their key and further
// columns, in the order of the key (after a group column, when the list is
// asked for one group at a time, as a warehouse's stock is).
class KeptList {
public:
    struct Row {
        QString key;
        QVariantList values; // the further columns
        bool operator==(const Row& other) const { return key == other.key && values == other.values; }
    };
    // groupColumn: empty or the column a pick names; columns: the key
    // column, then the further ones; condition: an SQL condition on the
    // table's row; dateColumn: empty, or the column the date window applies
    // to; reads: every column of the table the list reads (an update that
    // sets none of them changes no row of the list; empty: every update
    // counts).
    KeptList(ChangedRows& changes, Connection& conn, const char* table, QString groupColumn, QStringList columns,
             QString condition, QString dateColumn, const QStringList& reads = {});
    // A list whose condition also reads the rows of another table (through):
    // a change there reads again the rows join matches (t: this table's row,
    // r: through's); throughReads: the columns of through the condition and
    // join read (as reads).
    KeptList(ChangedRows& changes, Connection& conn, const char* table, QStringList columns, QString condition,
             QString dateColumn, const QString& through, const QString& join, const QStringList& reads = {},
             const QStringList& throughReads = {});

    // The rows (of the group, when there is a group column) that the
    // condition picks among those dated from `from` on (any date when
    // empty), in the order of the key: as kept, or read from the book when
    // the engine's order of them cannot be known (a key shared or NULL).
    QVector<Row> Rows(const QString& from, const QString& group);
    // The same rows read from the book.
    QVector<Row> BookRows(const QString& from, const QString& group);

    // Brings the kept rows up to the book (dated from `from` on); false when
    // the engine's order of them cannot be known (a key shared or NULL).
    bool Update(const QString& from);
    // After an Update that gave true: the kept row of the group with the
    // key (compared as the book's columns compare), or none.
    const Row* Find(const QString& group, const QString& key) const;
    // After an Update that gave true: f with each kept row of the group
    // (every row, when the list has no group column), in the order of the key.
    void ForEach(const QString& group, const std::function<void(const Row&)>& f) const;

private:
    QString Select(bool window) const;
    QVector<qint64> TakeChanged();
    void Reload(const QString& from);
    void Keep(const Recordset& rs);
    void Drop(qint64 rowid);

    ChangedRows& changes_;
    Connection& conn_;
    QString table_, group_, condition_, date_;
    QStringList columns_;
    QVector<int> readers_; // of the table's changed rows, and of through's
    bool loaded_ = false;
    int epoch_ = -1;
    QString from_;
    QHash<qint64, QByteArray> orderOf_;
    QHash<qint64, bool> nullKey_;
    std::map<std::pair<QByteArray, qint64>, Row> rows_;
    QHash<QByteArray, int> keyCount_;
    int shared_ = 0; // keys held by more than one row, and NULL keys
};

// The rows a grouping query gives for each row of a table (an order's lines
// summed per item), kept per row and read again when the row or the rows of
// its detail table change. The query's rows come ordered by the table's key
// first, so the list is the kept rows of each member in the key's order; when
// two members share a key (their groups would merge), the book is read.
class KeptGroups {
public:
    using Rows = QVector<QVariantList>;
    // A table whose rows the query reads for a member: a change of one of
    // them reads again the members join matches (t: the member, r: the
    // detail's row); columns: those the query and join read of it (an
    // update that sets none of them changes no member; empty: every update
    // counts).
    struct Detail {
        QString table, join;
        QStringList columns;
    };
    // condition: on the table's row (its own column names); columns: those
    // the key, condition, date and query read of the table's row (as
    // Detail's); query: the grouping query, with %1 where a further
    // condition on the table's row (as alias) joins the where clause.
    KeptGroups(ChangedRows& changes, Connection& conn, const char* table, QString key, QString condition,
               QString dateColumn, const QStringList& columns, const QVector<Detail>& details, QString alias,
               QString query);

    // The query's rows for the members dated from `from` on (any date when
    // empty); kept (optional) tells whether they came from the kept rows,
    // or from the book as the engine orders them (members sharing a key).
    Rows Read(const QString& from, bool* kept = nullptr);
    // The same rows read from the book; window: the further condition
    // (" and <alias>.<date>>='...'" or nothing).
    Rows BookRows(const QString& window);

private:
    void Reload(const QString& from);
    void Refresh(qint64 rowid, const QString& from);
    void Drop(qint64 rowid);

    ChangedRows& changes_;
    Connection& conn_;
    QString table_, key_, condition_, date_, alias_, query_;
    int ownRows_;
    QVector<int> detailRows_;
    bool loaded_ = false;
    int epoch_ = -1;
    QString from_;
    QHash<qint64, QByteArray> orderOf_;
    std::map<std::pair<QByteArray, qint64>, Rows> groups_;
    QHash<QByteArray, int> keyCount_;
    int shared_ = 0;
};

} // namespace trade
