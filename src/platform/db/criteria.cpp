// Parsing and evaluation of Find and Filter criteria.
#include "platform/db/criteria.h"

#include "platform/db/db_error.h"
#include "platform/db/db_values.h"
#include "platform/db/recordset_data.h"
#include "platform/runtime/runtime.h"

#include <optional>

namespace kvdb {

// Parses criteria text once into a tree of nodes and then tests rows against it. The Criteria
// constructor runs a CriteriaParser, which turns column names into indexes through FindColumn and
// appends operands to nodes_ before the And or Or that joins them. Matches walks the tree from
// root_ and reads values by the stored index, so the rows must keep the column order the criteria
// were parsed with. A single comparison is settled by LikeMatch or by compare, which chooses its
// method from the types of the stored value and the literal.
int FindColumn(const QVector<ColumnInfo>& columns, QStringView name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name == name) return i;
    for (int i = 0; i < columns.size(); ++i)
        if (QStringView(columns[i].name).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Remembers only the latest wildcard: star is its place in the pattern, mark the text position
// where its run ends. On a mismatch the run grows by one character and matching resumes after the
// wildcard. With "a*bc" against "abbc", the second b fails against c, the run becomes "b", and the
// rest matches.
bool LikeMatch(QStringView text, QStringView pattern) {
    const QString t = text.toString().toCaseFolded();
    const QString p = pattern.toString().toCaseFolded();
    qsizetype i = 0, j = 0, star = -1, mark = 0;
    while (i < t.size()) {
        // Tested before plain equality, so * and % in a pattern are wildcards even when the text
        // holds the same character; there is no escape for them.
        if (j < p.size() && (p[j] == u'*' || p[j] == u'%')) {
            star = j++;
            mark = i;
        } else if (j < p.size() && p[j] == t[i]) {
            ++i;
            ++j;
        } else if (star >= 0) {
            j = star + 1;
            i = ++mark;
        } else {
            return false;
        }
    }
    while (j < p.size() && (p[j] == u'*' || p[j] == u'%')) ++j;
    // Pattern left over here means the text ended too soon, as with "3*1" against "30".
    return j == p.size();
}

namespace {

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float: return true;
        default: return false;
    }
}

bool isDate(const QVariant& v) { return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime; }

// Reads a value as yes or no; nullopt means it is neither, which compare passes on as not
// comparable.
std::optional<bool> truth(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (isNumber(v)) return v.toDouble() != 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(u"true", Qt::CaseInsensitive) == 0) return true;
        if (s.compare(u"false", Qt::CaseInsensitive) == 0) return false;
        double d = 0;
        if (rt::ReadNumber(s, &d)) return d != 0;
    }
    return std::nullopt;
}

// A point in time as milliseconds from the start of the Julian day count,
// so that dates compare without building local date-times (slow to make).
qint64 stampOf(const QDate& date, const QTime& time) {
    return date.toJulianDay() * 86400000 + time.msecsSinceStartOfDay();
}

// A plain date counts as midnight, so a stored 10:00 on that day sorts 36000000 ms after it.
// Date-times use their own clock reading, with no time zone conversion.
std::optional<qint64> dateOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return stampOf(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return stampOf(dt.date(), dt.time());
    }
    if (v.typeId() == QMetaType::QString) {
        QDate date;
        QTime time;
        if (rt::ReadDateTime(v.toString(), &date, &time, nullptr, true)) return stampOf(date, time);
    }
    return std::nullopt;
}

template <typename T>
int order(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

int textOrder(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Orders a stored value against a literal; nullopt when the two cannot be compared.
std::optional<int> compare(const QVariant& v, const QVariant& lit) {
    // A Bool on either side makes both sides yes/no values, so a stored 5 equals the literal true.
    if (v.typeId() == QMetaType::Bool || lit.typeId() == QMetaType::Bool) {
        const auto a = truth(v), b = truth(lit);
        if (!a || !b) return std::nullopt;
        return order(int(*a), int(*b));
    }
    if (isDate(lit)) {
        const auto a = dateOf(v);
        if (!a) return std::nullopt;
        // The literal passed isDate, so dateOf has a value for it and the dereference holds.
        return order(*a, *dateOf(lit));
    }
    if (lit.typeId() == QMetaType::Double) {
        if (isNumber(v)) return order(v.toDouble(), lit.toDouble());
        if (v.typeId() == QMetaType::QString) {
            double d = 0;
            if (rt::ReadNumber(v.toString(), &d)) return order(d, lit.toDouble());
            // Text that is no number is still ordered, against the literal written out as text.
            return textOrder(v.toString(), rt::NumberText(lit.toDouble()));
        }
        return std::nullopt;
    }
    // A text literal.
    const QString text = lit.toString();
    // Two texts compare as text even when both look like numbers: a stored '10' sorts before '9',
    // while a numeric 10 goes through ReadNumber below and sorts after it.
    if (v.typeId() == QMetaType::QString) return textOrder(v.toString(), text);
    if (isNumber(v)) {
        double d = 0;
        if (rt::ReadNumber(text, &d)) return order(v.toDouble(), d);
        return textOrder(rt::ToText(v), text);
    }
    if (isDate(v)) {
        QDate date;
        QTime time;
        if (rt::ReadDateTime(text, &date, &time, nullptr, true)) return order(*dateOf(v), stampOf(date, time));
        return textOrder(rt::ToText(v), text);
    }
    return std::nullopt;
}

} // namespace

// A recursive-descent parser over the criteria text.
class CriteriaParser {
public:
    CriteriaParser(const QString& text, const QVector<ColumnInfo>& columns, Criteria* out)
        : s_(text), cols_(columns), out_(out) {}

    void run() {
        out_->root_ = parseOr();
        skipBlanks();
        // Whatever remains after a complete expression is an error; otherwise "a=1 b=2" would
        // silently drop its second half.
        if (i_ < s_.size()) fail();
    }

private:
    using Op = Criteria::Op;

    [[noreturn]] void fail() const { throw DbError(DbError::kFail, QStringLiteral("Invalid criteria: %1").arg(s_)); }

    void skipBlanks() {
        while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    }

    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

    // Consumes the keyword when the text continues with it as a whole word.
    bool keyword(QStringView word) {
        skipBlanks();
        if (QStringView(s_).mid(i_, word.size()).compare(word, Qt::CaseInsensitive) != 0) return false;
        const qsizetype end = i_ + word.size();
        // Keeps a longer word from being split, so "orders" is not read as "or", while "or(" is
        // accepted. Blanks skipped above stay skipped when the word does not match.
        if (end < s_.size() && isNameChar(s_[end])) return false;
        i_ = end;
        return true;
    }

    // Nodes refer to one another by index because push_back may move the vector's storage.
    int add(Criteria::Node n) {
        out_->nodes_.push_back(std::move(n));
        return int(out_->nodes_.size()) - 1;
    }

    // OR binds looser than AND because its operands come from parseAnd. "a=1 or b=2 and c=3"
    // stores the three comparisons as 0, 1 and 2, the And of 1 and 2 as 3, and the Or of 0 and 3
    // as 4, the root.
    int parseOr() {
        int left = parseAnd();
        while (keyword(u"or")) {
            Criteria::Node n;
            n.op = Op::Or;
            n.left = left;
            n.right = parseAnd();
            left = add(std::move(n));
        }
        return left;
    }

    int parseAnd() {
        int left = parsePrimary();
        while (keyword(u"and")) {
            Criteria::Node n;
            n.op = Op::And;
            n.left = left;
            n.right = parsePrimary();
            left = add(std::move(n));
        }
        return left;
    }

    int parsePrimary() {
        skipBlanks();
        if (i_ < s_.size() && s_[i_] == u'(') {
            ++i_;
            // Starts again at the loosest level, so brackets can hold a whole expression; they
            // leave no node of their own.
            const int inner = parseOr();
            skipBlanks();
            if (i_ >= s_.size() || s_[i_] != u')') fail();
            ++i_;
            return inner;
        }
        Criteria::Node n;
        n.column = FindColumn(cols_, parseName());
        if (n.column < 0) throw DbError(DbError::kFail, QStringLiteral("Unknown column in criteria: %1").arg(s_));
        n.op = parseOp();
        n.literal = parseLiteral();
        if (n.op == Op::Like) {
            // LIKE takes quoted text only; a number, date, Null or True after it is refused.
            if (n.literal.typeId() != QMetaType::QString) fail();
            n.pattern = n.literal.toString();
        }
        return add(std::move(n));
    }

    QString parseName() {
        skipBlanks();
        if (i_ < s_.size() && s_[i_] == u'[') {
            // A bracketed name runs to the next ], so it may hold blanks or signs that a bare name
            // cannot.
            const qsizetype end = s_.indexOf(u']', i_ + 1);
            if (end < 0) fail();
            QString name = s_.mid(i_ + 1, end - i_ - 1);
            i_ = end + 1;
            return name;
        }
        const qsizetype start = i_;
        while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
        if (i_ == start) fail();
        return s_.mid(start, i_ - start);
    }

    Op parseOp() {
        skipBlanks();
        if (keyword(u"like")) return Op::Like;
        auto next = [&](QStringView t) {
            if (QStringView(s_).mid(i_, t.size()) == t) {
                i_ += t.size();
                return true;
            }
            return false;
        };
        // The two-character operators must come first: if "<" were tried before "<=", the "="
        // would be left for parseLiteral to trip over.
        if (next(u"<>")) return Op::Ne;
        if (next(u"<=")) return Op::Le;
        if (next(u">=")) return Op::Ge;
        if (next(u"=")) return Op::Eq;
        if (next(u"<")) return Op::Lt;
        if (next(u">")) return Op::Gt;
        fail();
    }

    QVariant parseLiteral() {
        skipBlanks();
        if (i_ >= s_.size()) fail();
        const QChar c = s_[i_];
        if (c == u'\'') {
            QString text;
            ++i_;
            for (;;) {
                if (i_ >= s_.size()) fail();
                if (s_[i_] == u'\'') {
                    // A doubled quote stands for one quote inside the text, so 'it''s' gives it's;
                    // a single one ends the literal.
                    if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                        text += u'\'';
                        i_ += 2;
                        continue;
                    }
                    ++i_;
                    break;
                }
                text += s_[i_++];
            }
            return text;
        }
        if (c == u'#') {
            const qsizetype end = s_.indexOf(u'#', i_ + 1);
            if (end < 0) fail();
            QDate date;
            QTime time;
            bool hasTime = false;
            if (!rt::ReadDateTime(QStringView(s_).mid(i_ + 1, end - i_ - 1), &date, &time, &hasTime, true)) fail();
            i_ = end + 1;
            return DateVariant(date, time, hasTime);
        }
        // An invalid QVariant is how a Null literal reaches eval.
        if (keyword(u"null")) return QVariant();
        if (keyword(u"true")) return true;
        if (keyword(u"false")) return false;
        // A number as the runtime writes one: "12", "-0.5", "1E+20", "1.5E-05".
        const qsizetype start = i_;
        auto digits = [this]() {
            while (i_ < s_.size() && s_[i_] >= u'0' && s_[i_] <= u'9') ++i_;
        };
        if (s_[i_] == u'-' || s_[i_] == u'+') ++i_;
        digits();
        if (i_ < s_.size() && s_[i_] == u'.') {
            ++i_;
            digits();
        }
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == u'-' || s_[i_] == u'+')) ++i_;
            digits();
        }
        double d = 0;
        if (!rt::ReadNumber(QStringView(s_).mid(start, i_ - start), &d)) fail();
        // Numbers always become Double, even "12", which is why compare tests a numeric literal
        // for that type alone.
        return d;
    }

    const QString& s_;
    const QVector<ColumnInfo>& cols_;
    Criteria* out_;
    qsizetype i_ = 0;
};

Criteria::Criteria(const QString& text, const QVector<ColumnInfo>& columns) {
    // The parser holds references to text and columns, and lives only for this statement.
    CriteriaParser(text, columns, this).run();
}

bool Criteria::Matches(const RecordsetData& data, int row) const { return eval(root_, data, row); }

bool Criteria::eval(int index, const RecordsetData& data, int row) const {
    const Node& n = nodes_[index];
    switch (n.op) {
        case Op::And: return eval(n.left, data, row) && eval(n.right, data, row);
        case Op::Or: return eval(n.left, data, row) || eval(n.right, data, row);
        default: break;
    }
    const QVariant v = data.value(row, n.column);
    if (!n.literal.isValid()) { // Null literal: "= Null" and "<> Null" test for Null
        if (n.op == Op::Eq) return !v.isValid();
        if (n.op == Op::Ne) return v.isValid();
        // Ordering against Null matches no row.
        return false;
    }
    // A Null value fails any comparison with a real literal, <> included: "x <> 3" leaves out rows
    // where x is Null.
    if (!v.isValid()) return false;
    if (n.op == Op::Like) return LikeMatch(rt::ToText(v), n.pattern);
    const auto c = compare(v, n.literal);
    // Values that cannot be compared do not match, not even under <>.
    if (!c) return false;
    switch (n.op) {
        case Op::Eq: return *c == 0;
        case Op::Ne: return *c != 0;
        case Op::Lt: return *c < 0;
        case Op::Gt: return *c > 0;
        case Op::Le: return *c <= 0;
        case Op::Ge: return *c >= 0;
        default: return false;
    }
}

} // namespace kvdb
