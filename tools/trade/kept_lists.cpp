/*
 * Keeps lists read from SQLite tables in memory and rereads only the rows that changed.
 * ChangedRows sets temporary triggers that call back with a reader number and a rowid, and
 * collects those rowids per reader. KeptList holds single rows and KeptGroups holds the rows a
 * query gives for each member row. On a read, both first ask Epoch() whether the triggers still
 * stand, then either reload or take the marked rowids and read those again. Both count keys that
 * several rows share, and while there are such keys they answer straight from the database,
 * because the memory order cannot settle the order among those rows.
 */
#include "trade/kept_lists.h"

#include "common/field_value.h"
#include "common/text_procs.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace trade {

namespace {

// Takes several statements in one text. SQLite allocates the message, so it is copied into a
// QString before it is freed and the exception is thrown.
void Run(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error);
        sqlite3_free(error);
        throw DbError(DbError::kFail, text);
    }
}

// A failed read gives -1, the same value that marks triggers not yet installed. Creating or
// dropping a temporary trigger moves this number.
int TempSchemaVersion(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA temp.schema_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return version;
}

// The user data is the ChangedRows that registered the function, so that object has to stay at its
// address until Remove() has replaced the registration.
void Changed(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (auto* rows = static_cast<ChangedRows*>(sqlite3_user_data(ctx)))
        rows->Mark(sqlite3_value_int(argv[0]), sqlite3_value_int64(argv[1]));
}
// What a trigger left behind calls once its reader is gone.
void Ignored(sqlite3_context*, int, sqlite3_value**) {}

// A text as the book's columns compare it: letter case ignored for ASCII only.
QByteArray NoCase(const QString& text) {
    // Working byte by byte is sound in UTF-8: the bytes of a non-ASCII letter are all above 127,
    // so none falls between A and Z. "ÄB" becomes "Äb".
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return bytes;
}

// The name is not escaped, so it must not contain a double quote itself.
QString Quoted(const QString& name) { return u'"' + name + u'"'; }

// Rowids as a JSON list, for json_each.
QString RowidList(const QVector<qint64>& rowids) {
    // Rowids 3 and 7 give [3,7]; no rowids give [], which json_each reads as no rows.
    QString list(u'[');
    for (qint64 rowid : rowids) {
        if (list.size() > 1) list += u',';
        list += QString::number(rowid);
    }
    return list + u']';
}

// The rows of table whose date the window's first day, moving on from
// before to now, has left behind.
QVector<qint64> LeftBehind(Connection& conn, const QString& table, const QString& date, const QString& before,
                           const QString& now) {
    // The range is half open: a row dated on the new first day stays in the window. Table and
    // column names are spliced in as SQL, while the two days are bound.
    QVector<qint64> rowids;
    Recordset gone = conn.OpenRecordset(QStringLiteral("select _rowid_ from ") + table + QStringLiteral(" where ") +
                                            date + QStringLiteral(">=? and ") + date + QStringLiteral("<?"),
                                        {before, now});
    for (; !gone.IsEOF(); gone.MoveNext()) rowids.append(gone.Fields(0).Value().toLongLong());
    return rowids;
}

} // namespace

// ---- the changed rows ------------------------------------------------------------------

ChangedRows::ChangedRows(Connection& conn) : conn_(conn) {
    // Each object gets its own function name, and its trigger names are built from that, so two
    // objects on one connection do not replace each other's function.
    static std::atomic<int> made{0};
    function_ = "kv_trade_changed_" + QByteArray::number(++made);
}

// An exception leaving a destructor would end the program, so a failed clean-up is swallowed.
ChangedRows::~ChangedRows() {
    try {
        Remove();
    } catch (...) {}
}

// Returns the reader number, which is the index into both watched_ and changed_ and is also
// written into the triggers. With an empty through the table itself is watched; otherwise changes
// in through mark the rows of table that join ties to them. A later call makes the next Epoch()
// install everything again, so all readers reload.
int ChangedRows::Watch(const QString& table, const QString& through, const QString& join, const QStringList& columns) {
    watched_.append({table, through, join, columns});
    changed_.append(QVector<qint64>());
    schemaVersion_ = -1; // made with the next Epoch()
    return int(watched_.size()) - 1;
}

void ChangedRows::Mark(int reader, qint64 rowid) {
    if (reader >= 0 && reader < changed_.size()) changed_[reader].append(rowid);
}

// The swap empties the reader's list, so each mark is handed out once. A row changed several
// times, or marked as both old and new, comes back once. The reader number must come from Watch().
QVector<qint64> ChangedRows::Take(int reader) {
    QVector<qint64> rows;
    rows.swap(changed_[reader]);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// A number that goes up whenever the triggers had to be made again. Changes may have gone unmarked
// in between, so a reader that sees a new number must reload in full. Call it before Take(), since
// it can clear the marks.
int ChangedRows::Epoch() {
    // The triggers go only with a rollback or a schema change (or a new
    // opening), each of which moves the connection's stamp of every table:
    // while it stands, so do they.
    if (schemaVersion_ >= 0 && conn_.ChangeStamp(nullptr, 0) == stamp_) return epoch_;
    sqlite3* db = conn_.Handle();
    // The stamp also moves with ordinary data changes. Only a different temporary schema version
    // means the triggers may be gone; otherwise just the stamp is renewed.
    if (schemaVersion_ < 0 || TempSchemaVersion(db) != schemaVersion_) {
        Install();
        ++epoch_;
        for (auto& rows : changed_) rows.clear();
    }
    // Taken again at the end, because installing the triggers can itself move the stamp.
    stamp_ = conn_.ChangeStamp(nullptr, 0);
    return epoch_;
}

// Registers the function and makes three triggers for each watched entry. They are temporary, so
// they belong to this connection alone and are not written into the book.
void ChangedRows::Install() {
    sqlite3* db = conn_.Handle();
    if (sqlite3_create_function_v2(db, function_.constData(), 2, SQLITE_UTF8, this, &Changed, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
        throw DbError(DbError::kFail, QString::fromUtf8(sqlite3_errmsg(db)));
    const QString f = QString::fromLatin1(function_);
    for (int i = 0; i < watched_.size(); ++i) {
        const Watched& w = watched_[i];
        // For the first object and its first reader this gives kv_trade_changed_1_0_, to which i,
        // u or d is added for insert, update and delete.
        const QString name = f + u'_' + QString::number(i) + u'_';
        const QString on = QStringLiteral(" ON main.") + Quoted(w.through.isEmpty() ? w.table : w.through);
        // Limits the update trigger to the columns the reader uses. With no columns the clause
        // stays empty and an update of any column marks the row.
        QString of;
        for (const QString& c : w.columns)
            of += (of.isEmpty() ? QStringLiteral(" OF ") : QStringLiteral(",")) + Quoted(c);
        // The rows of table a row of it (or of through, as new or old) names.
        // Rows are named by _rowid_ throughout: the order line tables have a
        // column RowID (the line's number), which plain rowid would mean.
        const auto marks = [&](const char* row) {
            const QString r = QString::fromLatin1(row);
            if (w.through.isEmpty()) return QStringLiteral("SELECT %1(%2, %3._rowid_);").arg(f).arg(i).arg(r);
            // Every "r." in the join text becomes "new." or "old.", so t.A=r.B turns into
            // t.A=new.B. The join must therefore use r only for the watched row and t for the row
            // of table.
            return QStringLiteral("SELECT %1(%2, t._rowid_) FROM main.%3 t WHERE %4;")
                .arg(f)
                .arg(i)
                .arg(Quoted(w.table), QString(w.join).replace(QStringLiteral("r."), r + u'.'));
        };
        // When Watch() adds a reader later, the earlier triggers still exist, and creating them
        // again under the same name would fail.
        Run(db, QStringLiteral("DROP TRIGGER IF EXISTS temp.%1i; DROP TRIGGER IF EXISTS temp.%1u; "
                               "DROP TRIGGER IF EXISTS temp.%1d")
                    .arg(name));
        Run(db, QStringLiteral("CREATE TEMP TRIGGER %1i AFTER INSERT%2 BEGIN %3 END").arg(name, on, marks("new")));
        // Both versions are marked: if a line moves from one parent row to another, the old values
        // name the parent that lost it and the new values the one that gained it.
        Run(db, QStringLiteral("CREATE TEMP TRIGGER %1u AFTER UPDATE%2%3 BEGIN %4 %5 END")
                    .arg(name, of, on, marks("old"), marks("new")));
        Run(db, QStringLiteral("CREATE TEMP TRIGGER %1d AFTER DELETE%2 BEGIN %3 END").arg(name, on, marks("old")));
    }
    // Read only after the last trigger is made, since each creation moves the version; an earlier
    // value would make the next check install them again.
    schemaVersion_ = TempSchemaVersion(db);
}

void ChangedRows::Remove() {
    sqlite3* db = conn_.Handle();
    if (!db || schemaVersion_ < 0) return;
    // A trigger that could not be dropped calls a function that does nothing.
    sqlite3_create_function_v2(db, function_.constData(), 2, SQLITE_UTF8, nullptr, &Ignored, nullptr, nullptr, nullptr);
    const QString f = QString::fromLatin1(function_);
    for (int i = 0; i < watched_.size(); ++i) {
        const QString name = f + u'_' + QString::number(i) + u'_';
        // Results are ignored here, unlike in Run(), so one failed drop does not keep the
        // remaining triggers from being dropped.
        sqlite3_exec(db,
                     QStringLiteral("DROP TRIGGER IF EXISTS temp.%1i; DROP TRIGGER IF EXISTS temp.%1u; "
                                    "DROP TRIGGER IF EXISTS temp.%1d")
                         .arg(name)
                         .toUtf8()
                         .constData(),
                     nullptr, nullptr, nullptr);
    }
}

// ---- a kept list ---------------------------------------------------------------------------

KeptList::KeptList(ChangedRows& changes, Connection& conn, const char* table, QString groupColumn, QStringList columns,
                   QString condition, QString dateColumn, const QStringList& reads)
    : changes_(changes), conn_(conn), table_(QString::fromLatin1(table)), group_(std::move(groupColumn)),
      condition_(std::move(condition)), date_(std::move(dateColumn)),
      columns_(std::move(columns)), readers_{changes.Watch(table_, {}, {}, reads)} {}

// This form has no group column and uses two readers: one for the table itself and one for a
// second table whose rows point to it. A change in either makes the row's condition and values be
// read again.
KeptList::KeptList(ChangedRows& changes, Connection& conn, const char* table, QStringList columns, QString condition,
                   QString dateColumn, const QString& through, const QString& join, const QStringList& reads,
                   const QStringList& throughReads)
    : changes_(changes), conn_(conn), table_(QString::fromLatin1(table)), condition_(std::move(condition)),
      date_(std::move(dateColumn)),
      columns_(std::move(columns)), readers_{changes.Watch(table_, {}, {}, reads),
                                             changes.Watch(table_, through, join, throughReads)} {}

// Each Take() is already sorted and free of repeats, but two readers can name the same row, so
// their lists are merged once more.
QVector<qint64> KeptList::TakeChanged() {
    QVector<qint64> rows;
    for (int reader : readers_) rows += changes_.Take(reader);
    if (readers_.size() > 1) {
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    }
    return rows;
}

// Field order is the rowid, the group if there is one, the columns with the key first, and last a
// flag telling whether the row belongs. Keep() relies on this order.
QString KeptList::Select(bool window) const {
    QString sql = QStringLiteral("select _rowid_");
    if (!group_.isEmpty()) sql += u',' + group_;
    for (const QString& c : columns_) sql += u',' + c;
    // A condition that comes out as null counts as not met. With a window, the date's placeholder
    // stands here, ahead of any where clause, so the first day must be the first bound value.
    sql += QStringLiteral(",ifnull((") + condition_ + u')';
    if (window) sql += QStringLiteral(" and ") + date_ + QStringLiteral(">=?");
    return sql + QStringLiteral(",0) from ") + table_;
}

// Takes in one row laid out by Select(). The earlier copy goes first, so a row that no longer
// meets the condition disappears and a changed key leaves no old entry behind.
void KeptList::Keep(const Recordset& rs) {
    const qint64 rowid = rs.Fields(0).Value().toLongLong();
    Drop(rowid);
    // With a group and three columns n is 4: field 0 is the rowid, 1 the group, 2 the key, 3 and 4
    // the values, and 5 the flag.
    const int n = int(columns_.size()) + (group_.isEmpty() ? 0 : 1);
    if (!FieldValue(rs.Fields(n + 1)).toBool()) return;
    int at = 1;
    QByteArray order;
    if (!group_.isEmpty()) {
        const QVariant g = FieldValue(rs.Fields(at++));
        if (g.isNull()) return; // no group asks for it
        // The zero byte ends the group, so that group "a" with key "bc" differs from group "ab"
        // with key "c".
        order = NoCase(g.toString()) + '\0';
    }
    const QVariant key = FieldValue(rs.Fields(at++));
    Row row;
    row.key = key.toString();
    for (; at <= n; ++at) row.values << FieldValue(rs.Fields(at));
    order += NoCase(row.key);
    // shared_ counts each row with a null key, and each shared key once: the second row with a key
    // raises it, a third does not. Drop() undoes exactly these steps.
    if (key.isNull())
        ++shared_;
    else if (++keyCount_[order] == 2)
        ++shared_;
    nullKey_.insert(rowid, key.isNull());
    orderOf_.insert(rowid, order);
    rows_.emplace(std::make_pair(order, rowid), std::move(row));
}

void KeptList::Drop(qint64 rowid) {
    const auto it = orderOf_.find(rowid);
    if (it == orderOf_.end()) return;
    // Copied, since erasing the entry would leave a reference to it dangling while the other maps
    // still need the value.
    const QByteArray order = it.value();
    orderOf_.erase(it);
    rows_.erase({order, rowid});
    if (nullKey_.take(rowid)) {
        --shared_;
    } else {
        int& n = keyCount_[order];
        // Only the step from two rows to one ends the sharing. From three to two the key is still
        // shared and the count stays.
        if (n-- == 2) --shared_;
        if (n == 0) keyCount_.remove(order);
    }
}

void KeptList::Reload(const QString& from) {
    rows_.clear();
    orderOf_.clear();
    keyCount_.clear();
    nullKey_.clear();
    shared_ = 0;
    // Marks made so far are thrown away, because the full read below already sees those changes.
    TakeChanged();
    const bool window = !date_.isEmpty() && !from.isEmpty();
    QString sql = Select(window);
    if (window) sql += QStringLiteral(" where ") + date_ + QStringLiteral(">=?");
    // The day is bound twice, once for the flag in the field list and once for the where clause.
    Recordset rs = window ? conn_.OpenRecordset(sql, {from, from}) : conn_.OpenRecordset(sql);
    for (; !rs.IsEOF(); rs.MoveNext()) Keep(rs);
    from_ = from;
    loaded_ = true;
}

// Reads the list straight from the table, without touching the kept rows. Parameters follow the
// text: the group first, then the first day. A null key comes out as empty text.
QVector<KeptList::Row> KeptList::BookRows(const QString& from, const QString& group) {
    const bool window = !date_.isEmpty() && !from.isEmpty();
    const QString key = columns_.value(0);
    QString sql = QStringLiteral("select ") + columns_.join(u',') + QStringLiteral(" from ") + table_ +
                  QStringLiteral(" where (") + condition_ + u')';
    QVariantList params;
    if (!group_.isEmpty()) {
        sql += QStringLiteral(" and ") + group_ + QStringLiteral("=?");
        params << group;
    }
    if (window) {
        sql += QStringLiteral(" and ") + date_ + QStringLiteral(">=?");
        params << from;
    }
    // "+": the engine reaches a window's rows through the date's index, not
    // by walking the whole table in the order of the key; a group's rows are
    // ordered by the key as is. (Rows sharing a key come in the order of
    // the plan, so the lists are read as they always were.)
    sql += (group_.isEmpty() ? QStringLiteral(" order by +") : QStringLiteral(" order by ")) + key;
    QVector<Row> out;
    Recordset rs = conn_.OpenRecordset(sql, params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        Row row;
        row.key = FieldValue(rs.Fields(0)).toString();
        for (int i = 1; i < columns_.size(); ++i) row.values << FieldValue(rs.Fields(i));
        out.append(std::move(row));
    }
    return out;
}

// Brings the kept rows up to date and tells whether they may be used: false means some key is null
// or shared, and the caller should read through BookRows().
bool KeptList::Update(const QString& from) {
    const int epoch = changes_.Epoch();
    const bool window = !date_.isEmpty() && !from.isEmpty();
    // Besides a new epoch, a window that appears, disappears or moves back needs a full read,
    // since the rows before the old first day were never loaded. Days are compared as text, so
    // they must be written in a form whose text order is the order of days.
    if (!loaded_ || epoch != epoch_ || window != (!date_.isEmpty() && !from_.isEmpty()) || (window && from < from_)) {
        Reload(from);
        epoch_ = epoch;
    } else {
        if (window && from != from_) {
            // The rows the window has left as the days went by.
            for (qint64 rowid : LeftBehind(conn_, table_, date_, from_, from)) Drop(rowid);
            from_ = from;
        }
        // The changed rows read again with one statement: those gone from
        // the table are not among its rows.
        const QVector<qint64> changed = TakeChanged();
        if (!changed.isEmpty()) {
            // All marked rows go first. Deleted rows do not come back from the query, and Keep()
            // alone would never be called for them.
            for (qint64 rowid : changed) Drop(rowid);
            const QString sql = Select(window) + QStringLiteral(" where _rowid_ in (select value from json_each(?))");
            const QString list = RowidList(changed);
            Recordset rs = window ? conn_.OpenRecordset(sql, {from, list}) : conn_.OpenRecordset(sql, {list});
            for (; !rs.IsEOF(); rs.MoveNext()) Keep(rs);
        }
    }
    return shared_ == 0;
}

// Looks only at the kept rows, so Update() has to come first, and only its true result means at
// most one row fits. The pointer leads into the map and must not be held across another Update().
// Returns null when nothing matches.
const KeptList::Row* KeptList::Find(const QString& group, const QString& key) const {
    QByteArray order;
    if (!group_.isEmpty()) order = NoCase(group) + '\0';
    order += NoCase(key);
    // The smallest possible rowid puts the search before every row with this key, so the first one
    // at or after it is the match if there is one.
    const auto it = rows_.lower_bound({order, std::numeric_limits<qint64>::min()});
    return it != rows_.end() && it->first.first == order ? &it->second : nullptr;
}

void KeptList::ForEach(const QString& group, const std::function<void(const Row&)>& f) const {
    if (group_.isEmpty()) {
        for (const auto& [order, row] : rows_) f(row);
        return;
    }
    // The rows of a group lie next to each other in the map, so the walk starts at the prefix and
    // stops at the first row without it. The closing zero byte keeps group "a" from taking in the
    // rows of "ab".
    const QByteArray prefix = NoCase(group) + '\0';
    for (auto it = rows_.lower_bound({prefix, std::numeric_limits<qint64>::min()});
         it != rows_.end() && it->first.first.startsWith(prefix); ++it)
        f(it->second);
}

QVector<KeptList::Row> KeptList::Rows(const QString& from, const QString& group) {
    if (!Update(from)) return BookRows(from, group);
    QVector<Row> out;
    if (group_.isEmpty()) out.reserve(int(rows_.size()));
    ForEach(group, [&](const Row& row) { out.append(row); });
    return out;
}

// ---- kept groups ----------------------------------------------------------------------------

KeptGroups::KeptGroups(ChangedRows& changes, Connection& conn, const char* table, QString key, QString condition,
                       QString dateColumn, const QStringList& columns, const QVector<Detail>& details, QString alias,
                       QString query)
    : changes_(changes), conn_(conn), table_(QString::fromLatin1(table)), key_(std::move(key)),
      condition_(std::move(condition)), date_(std::move(dateColumn)), alias_(std::move(alias)),
      query_(std::move(query)), ownRows_(changes.Watch(table_, {}, {}, columns)) {
    // Every detail table gets its own reader, but its triggers mark rows of the main table, so a
    // changed detail line leads to rereading the whole group of its parent.
    for (const Detail& d : details) detailRows_.append(changes.Watch(table_, d.table, d.join, d.columns));
}

void KeptGroups::Drop(qint64 rowid) {
    const auto it = orderOf_.find(rowid);
    if (it == orderOf_.end()) return;
    const QByteArray order = it.value();
    orderOf_.erase(it);
    groups_.erase({order, rowid});
    int& n = keyCount_[order];
    if (n-- == 2) --shared_;
    if (n == 0) keyCount_.remove(order);
}

// Reads again whether the row is a member, and its query rows.
void KeptGroups::Refresh(qint64 rowid, const QString& from) {
    // Dropped before the checks, so every early return below leaves the row out, whether it was
    // deleted, fails the condition or has left the window.
    Drop(rowid);
    const bool window = !from.isEmpty();
    QString sql = QStringLiteral("select ") + key_ + QStringLiteral(" from ") + table_ +
                  QStringLiteral(" where _rowid_=? and (") + condition_ + u')';
    QVariantList params{rowid};
    if (window) {
        sql += QStringLiteral(" and ") + date_ + QStringLiteral(">=?");
        params << from;
    }
    QVariant key;
    {
        // The inner block closes this recordset before the group's query is opened.
        Recordset rs = conn_.OpenRecordset(sql, params);
        if (rs.IsEOF()) return;
        key = FieldValue(rs.Fields(0));
    }
    // A member without a key joins no detail row: it gives no rows.
    if (key.isNull()) return;
    const QByteArray order = NoCase(key.toString());
    Rows rows;
    Recordset rs =
        conn_.OpenRecordset(query_.arg(QStringLiteral(" and ") + alias_ + QStringLiteral("._rowid_=?")), {rowid});
    const int n = rs.FieldCount();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < n; ++i) row << FieldValue(rs.Fields(i));
        rows.append(std::move(row));
    }
    // Counted and stored only once the query has been read to the end, so an exception on the way
    // leaves the row simply absent. A member whose query gives no rows is still stored and still
    // counts towards a shared key.
    if (++keyCount_[order] == 2) ++shared_;
    orderOf_.insert(rowid, order);
    groups_.emplace(std::make_pair(order, rowid), std::move(rows));
}

void KeptGroups::Reload(const QString& from) {
    groups_.clear();
    orderOf_.clear();
    keyCount_.clear();
    shared_ = 0;
    changes_.Take(ownRows_);
    for (int reader : detailRows_) changes_.Take(reader);
    const bool window = !from.isEmpty();
    QString sql = QStringLiteral("select _rowid_ from ") + table_ + QStringLiteral(" where (") + condition_ + u')';
    if (window) sql += QStringLiteral(" and ") + date_ + QStringLiteral(">=?");
    // The members are collected first and the recordset closed, as Refresh() runs up to two
    // queries of its own for each.
    QVector<qint64> members;
    {
        Recordset rs = window ? conn_.OpenRecordset(sql, {from}) : conn_.OpenRecordset(sql);
        for (; !rs.IsEOF(); rs.MoveNext()) members.append(rs.Fields(0).Value().toLongLong());
    }
    for (qint64 rowid : members) Refresh(rowid, from);
    from_ = from;
    loaded_ = true;
}

// Returns the rows of all groups one after another. If kept is given, it is told whether they came
// from memory (true) or from the database because a key is shared (false).
KeptGroups::Rows KeptGroups::Read(const QString& from, bool* kept) {
    const int epoch = changes_.Epoch();
    const bool window = !from.isEmpty();
    if (!loaded_ || epoch != epoch_ || window != !from_.isEmpty() || (window && from < from_)) {
        Reload(from);
        epoch_ = epoch;
    } else {
        if (window && from != from_) {
            for (qint64 rowid : LeftBehind(conn_, table_, date_, from_, from)) Drop(rowid);
            from_ = from;
        }
        QVector<qint64> changed = changes_.Take(ownRows_);
        for (int reader : detailRows_) changed += changes_.Take(reader);
        // One save can mark the same row through its own table and several detail tables; merging
        // the lists refreshes it once.
        std::sort(changed.begin(), changed.end());
        changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
        for (qint64 rowid : changed) Refresh(rowid, from);
    }
    if (kept) *kept = shared_ == 0;
    if (shared_ > 0) {
        QString clause;
        // The day is written into the text as a quoted literal because BookRows() binds no
        // parameters.
        if (window) clause = QStringLiteral(" and %1.%2>='%3'").arg(alias_, date_, SqlQuote(from));
        return BookRows(clause);
    }
    Rows out;
    // Groups follow each other by key, ASCII letter case ignored, and within a group the rows keep
    // the order the query gave them.
    for (const auto& [order, rows] : groups_) out += rows;
    return out;
}

// Runs the query for all members, limited only by the given clause; an empty one sets no window.
// The member condition is not added here, so the query text has to carry it itself.
KeptGroups::Rows KeptGroups::BookRows(const QString& window) {
    Rows out;
    Recordset rs = conn_.OpenRecordset(query_.arg(window));
    const int n = rs.FieldCount();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        QVariantList row;
        for (int i = 0; i < n; ++i) row << FieldValue(rs.Fields(i));
        out.append(std::move(row));
    }
    return out;
}

} // namespace trade
