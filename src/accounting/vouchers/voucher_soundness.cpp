#include "accounting/vouchers/voucher_soundness.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

QString AccountMissingReason(const QString& line, const QString& accID) {
    const bool blank = accID.trimmed().isEmpty();
    return QStringLiteral("该凭证第%1行的科目%2不在本期科目表中，请先补全凭证的科目！")
        .arg(line, blank ? QStringLiteral("为空，") : QStringLiteral("“%1”").arg(accID));
}

QString AccountNotLastLevelReason(const QString& line, const QString& accID) {
    return QStringLiteral("该凭证第%1行的科目“%2”已有下级科目，不是末级科目，请先将金额改记到它的下级科目！")
        .arg(line, accID);
}

QString VoucherUnbalancedReason() { return QStringLiteral("该凭证借贷方发生额不平，请先调整凭证！"); }

QString VoucherIncompleteReason() {
    return QStringLiteral("该凭证是不完整的凭证（自动转账设置有错误），请先在凭证审核窗口中逐张核对审核！");
}

QString UnsoundVoucherText(const UnsoundVoucher& v) {
    return QStringLiteral("凭证 %1-%2：%3").arg(v.word, v.number, v.reason);
}

QString UnsoundVouchersText(const QVector<UnsoundVoucher>& vouchers, int shown) {
    QStringList lines;
    for (int i = 0; i < vouchers.size() && i < shown; ++i) lines << UnsoundVoucherText(vouchers.at(i));
    if (vouchers.size() > shown) lines << QStringLiteral("……共 %1 张凭证").arg(vouchers.size());
    return lines.join(QLatin1Char('\n'));
}

namespace {

// A text cell of a stepped row as the engine holds it (no copy); null for Null.
struct Cell {
    const char* data = nullptr;
    int size = 0;
};

Cell TextCell(sqlite3_stmt* st, int col) {
    Cell c;
    c.data = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    c.size = c.data ? sqlite3_column_bytes(st, col) : 0;
    return c;
}

QString CellText(const Cell& c) { return c.data ? QString::fromUtf8(c.data, c.size) : QString(); }

char FoldedByte(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The text as the NOCASE collation of the code, word and number columns
// compares it: ASCII letters in either case alike, every other byte itself.
// Null keeps a mark of its own, so it never meets the empty text.
QByteArray FoldedKey(const Cell& c) {
    QByteArray out;
    out.reserve(c.size + 1);
    out.append(c.data ? '\1' : '\0');
    for (int i = 0; i < c.size; ++i) out.append(FoldedByte(c.data[i]));
    return out;
}

bool SameBytes(const Cell& c, const QByteArray& raw, bool rawNull) {
    return (c.data == nullptr) == rawNull && c.size == raw.size() &&
           (c.size == 0 || std::memcmp(c.data, raw.constData(), size_t(c.size)) == 0);
}

// Blank as the engine's trim() sees it: Null, or nothing but spaces.
bool IsBlankCode(const Cell& c) {
    for (int i = 0; i < c.size; ++i)
        if (c.data[i] != ' ') return false;
    return true;
}

// The period's chart: for each code (folded), whether it is a last-level
// account, any of its rows saying so, as the voucher window's lookup has it.
QHash<QByteArray, bool> ChartLastLevels(Connection& conn, short year, short period) {
    QHash<QByteArray, bool> out;
    conn.StepRows(QStringLiteral("SELECT AccID,max(coalesce(LastLevel,0)<>0) FROM aMyAccList "
                                 "WHERE \"Year\"=? AND Period=? AND AccID IS NOT NULL GROUP BY AccID"),
                  {int(year), int(period)},
                  [&](sqlite3_stmt* st) { out.insert(FoldedKey(TextCell(st, 0)), sqlite3_column_int(st, 1) != 0); });
    return out;
}

enum class AccountVerdict { Fine, Missing, NotLastLevel };

// A line's debit or credit: the double the engine's Sum() adds, and the
// amount in whole cents, rounded to the cent as the voucher's own totals are:
// times 100 (an integer amount as an integer while that holds, any other as
// a double), half away from 0, held within 64 bits; Null is 0. A text, which
// the column keeps only when it is no number, counts as the number it begins
// with, as the engine reads it.
struct Amount {
    double value = 0;
    qint64 cents = 0;
};

Amount ReadAmount(sqlite3_stmt* st, int col) {
    Amount a;
    double scaled = 0;
    switch (sqlite3_column_type(st, col)) {
        case SQLITE_NULL: return a;
        case SQLITE_INTEGER: {
            const qint64 v = sqlite3_column_int64(st, col);
            a.value = double(v);
            qint64 product = 0;
            scaled = __builtin_mul_overflow(v, qint64(100), &product) ? a.value * 100.0 : double(product);
            break;
        }
        default:
            a.value = sqlite3_column_double(st, col);
            scaled = a.value * 100.0;
            break;
    }
    if (std::isnan(scaled)) return a; // the engine's product is Null then, which a sum passes over
    const double rounded = std::trunc(scaled + (scaled > 0 ? 0.5 : scaled < 0 ? -0.5 : 0.0));
    if (rounded <= double(std::numeric_limits<qint64>::min()))
        a.cents = std::numeric_limits<qint64>::min();
    else if (rounded >= double(std::numeric_limits<qint64>::max()))
        a.cents = std::numeric_limits<qint64>::max();
    else
        a.cents = qint64(rounded);
    return a;
}

// Where a line stands among its voucher's lines, as the check of one voucher
// orders them (CAST(Line AS INTEGER)): a line without a number first, then
// by the number its text begins with (after spaces, with its sign; 0 when
// there is none; held within 64 bits).
struct LineOrder {
    bool numbered = false;
    qint64 value = 0;
    bool operator<(const LineOrder& o) const { return numbered != o.numbered ? !numbered : value < o.value; }
};

LineOrder LineOrderOf(const Cell& c) {
    LineOrder out;
    if (!c.data) return out;
    out.numbered = true;
    int i = 0;
    while (i < c.size && (c.data[i] == ' ' || (c.data[i] >= '\t' && c.data[i] <= '\r'))) ++i;
    const bool negative = i < c.size && c.data[i] == '-';
    if (i < c.size && (c.data[i] == '-' || c.data[i] == '+')) ++i;
    quint64 magnitude = 0;
    bool beyond = false;
    for (; i < c.size && c.data[i] >= '0' && c.data[i] <= '9'; ++i)
        beyond = beyond || __builtin_mul_overflow(magnitude, quint64(10), &magnitude) ||
                 __builtin_add_overflow(magnitude, quint64(c.data[i] - '0'), &magnitude);
    constexpr quint64 kLargest = quint64(std::numeric_limits<qint64>::max());
    if (negative)
        out.value = beyond || magnitude > kLargest ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    else
        out.value = beyond || magnitude > kLargest ? std::numeric_limits<qint64>::max() : qint64(magnitude);
    return out;
}

struct LineFault {
    LineOrder order;
    QString line;
    QString accID;
    bool missing = false;
};

// A voucher met in the lines: a word's plain number, or a number found by
// its text (the top bit set).
using VoucherId = quint64;
constexpr VoucherId kOtherNumber = VoucherId(1) << 63;

// The vouchers of the lines, each once: word and number compared in either
// letter case, as the columns' collation compares them, each with its debits
// less credits in whole cents. A number written as a plain decimal (the
// usual) is found by its value, straight in a table of its word, any other
// by its text.
class Vouchers {
public:
    VoucherId Of(const Cell& word, const Cell& number) {
        const int at = WordOf(word);
        const qint64 value = PlainNumber(number);
        if (value >= 0) {
            std::deque<qint64>& table = words_[size_t(at)].byNumber;
            if (size_t(value) >= table.size()) table.resize(size_t(value) + 1);
            return (VoucherId(at) << 32) | VoucherId(value);
        }
        QByteArray key = FoldedKey(number);
        key.prepend(reinterpret_cast<const char*>(&at), sizeof at);
        int& other = otherAt_[key];
        if (other == 0) {
            others_.push_back({at, CellText(number), 0});
            other = int(others_.size()); // 0 stands for not yet met
        }
        return kOtherNumber | VoucherId(other - 1);
    }

    // Adds a line's cents to its voucher. The lines of an account come in no
    // order of vouchers, so each add waits a few lines while its voucher's
    // sum is fetched ahead; Flush() makes the last ones.
    void Add(VoucherId id, qint64 cents) {
        __builtin_prefetch(&SumOf(id), 1);
        Pending& slot = pending_[next_ % kAhead];
        if (next_ >= kAhead) Apply(slot);
        slot = {id, cents};
        ++next_;
    }
    void Flush() {
        for (size_t i = next_ > kAhead ? next_ - kAhead : 0; i < next_; ++i) Apply(pending_[i % kAhead]);
        next_ = 0;
    }

    QString WordText(VoucherId id) const {
        return words_[size_t(id & kOtherNumber ? others_[size_t(id & ~kOtherNumber)].word : int(id >> 32))].text;
    }
    QString NumberText(VoucherId id) const {
        return id & kOtherNumber ? others_[size_t(id & ~kOtherNumber)].number
                                 : QString::number(qint64(id & 0xFFFFFFFFu));
    }

    // Every voucher whose debits and credits differ (after Flush()).
    QSet<VoucherId> Unbalanced() const {
        QSet<VoucherId> out;
        for (size_t w = 0; w < words_.size(); ++w) {
            const std::deque<qint64>& table = words_[w].byNumber;
            for (size_t n = 0; n < table.size(); ++n)
                if (table[n] != 0) out.insert((VoucherId(w) << 32) | VoucherId(n));
        }
        for (size_t i = 0; i < others_.size(); ++i)
            if (others_[i].cents != 0) out.insert(kOtherNumber | VoucherId(i));
        return out;
    }

private:
    // Plain numbers below this go in their word's table (it reaches to the
    // largest number met); larger ones are found by their text.
    static constexpr qint64 kPlainLimit = qint64(1) << 20;
    // How many adds wait for their voucher's sum.
    static constexpr size_t kAhead = 16;

    struct Pending {
        VoucherId id;
        qint64 cents;
    };

    qint64& SumOf(VoucherId id) {
        return id & kOtherNumber ? others_[size_t(id & ~kOtherNumber)].cents
                                 : words_[size_t(id >> 32)].byNumber[size_t(id & 0xFFFFFFFFu)];
    }

    // A sum past the whole cents 64 bits hold is refused, never wrapped.
    void Apply(const Pending& p) {
        qint64& sum = SumOf(p.id);
        if (__builtin_add_overflow(sum, p.cents, &sum)) throw DbError(DbError::kFail, AmountBeyondCentsText());
    }

    // Digits without a leading 0: the text is the decimal of its value and no
    // other text is. -1 for any other number.
    static qint64 PlainNumber(const Cell& c) {
        if (!c.data || c.size == 0 || c.size > 7 || (c.data[0] == '0' && c.size > 1)) return -1;
        qint64 v = 0;
        for (int i = 0; i < c.size; ++i) {
            if (c.data[i] < '0' || c.data[i] > '9') return -1;
            v = v * 10 + (c.data[i] - '0');
        }
        return v < kPlainLimit ? v : -1;
    }

    // The word's place among those met; the word of the line before is
    // usually the word again.
    int WordOf(const Cell& c) {
        if (lastWord_ >= 0 && SameBytes(c, lastWordRaw_, lastWordNull_)) return lastWord_;
        const QByteArray key = FoldedKey(c);
        auto it = wordAt_.constFind(key);
        if (it == wordAt_.cend()) {
            it = wordAt_.insert(key, int(words_.size()));
            words_.push_back({CellText(c), {}});
        }
        lastWord_ = it.value();
        lastWordRaw_ = QByteArray(c.data, c.size);
        lastWordNull_ = c.data == nullptr;
        return lastWord_;
    }

    struct Word {
        QString text;                // as first met
        std::deque<qint64> byNumber; // grows in blocks, never moved
    };
    struct Other {
        int word;
        QString number; // as first met
        qint64 cents;
    };
    std::vector<Word> words_;
    QHash<QByteArray, int> wordAt_;
    int lastWord_ = -1;
    QByteArray lastWordRaw_;
    bool lastWordNull_ = false;
    std::vector<Other> others_;
    QHash<QByteArray, int> otherAt_;
    Pending pending_[kAhead] = {};
    size_t next_ = 0;
};

} // namespace

QString AmountBeyondCentsText() { return QStringLiteral("金额超出范围"); }

PeriodLines ReadPeriodLines(Connection& conn, short year, short period, bool postedOnly) {
    const QHash<QByteArray, bool> chart = ChartLastLevels(conn, year, period);
    PeriodLines out;
    Vouchers vouchers;
    QSet<VoucherId> marked;
    QHash<VoucherId, LineFault> faults; // each voucher's lowest line on a failing account

    // The account of the rows being read: its code as stepped (codes repeat
    // row after row), its folded code and what the chart says of it.
    QByteArray accRaw, accKey;
    bool accNull = false;
    AccountVerdict verdict = AccountVerdict::Fine;

    // One pass over the index of a period's lines (aVoucher_PeriodLines), in
    // its own order: the rows of an account come together, its amounts in
    // the order the engine's sum by account over the posting index adds
    // them, and each voucher's lines are tallied as they come. The index is
    // found by its key Year*100+Period alone; the year and the period are
    // compared besides (the + keeps the engine from looking for them in
    // another index). ?4: only posted lines when set.
    conn.StepRows(
        QStringLiteral("SELECT AccID,Debit,Credit,VoucherType,TransID,coalesce(IsFalse,0)<>0,Line FROM aVoucher "
                       "WHERE \"Year\"*100+Period=?1 AND +\"Year\"=?2 AND +Period=?3 AND (?4=0 OR ISPost<>0) "
                       "ORDER BY AccID,ISPost,Debit,Credit"),
        {int(year) * 100 + int(period), int(year), int(period), postedOnly ? 1 : 0}, [&](sqlite3_stmt* st) {
            const Cell acc = TextCell(st, 0);
            if (out.accounts.isEmpty() || !SameBytes(acc, accRaw, accNull)) {
                QByteArray key = FoldedKey(acc);
                if (out.accounts.isEmpty() || key != accKey) {
                    out.accounts.append({CellText(acc), 0, 0});
                    if (IsBlankCode(acc)) {
                        verdict = AccountVerdict::Missing;
                    } else {
                        const auto it = chart.constFind(key);
                        verdict = it == chart.cend() ? AccountVerdict::Missing
                                  : *it              ? AccountVerdict::Fine
                                                     : AccountVerdict::NotLastLevel;
                    }
                    accKey = std::move(key);
                }
                accRaw = QByteArray(acc.data, acc.size);
                accNull = acc.data == nullptr;
            }
            const Amount debit = ReadAmount(st, 1), credit = ReadAmount(st, 2);
            AccountLineSums& sums = out.accounts.last();
            sums.debit += debit.value;
            sums.credit += credit.value;

            const VoucherId id = vouchers.Of(TextCell(st, 3), TextCell(st, 4));
            qint64 cents = 0; // the debit less the credit
            if (__builtin_sub_overflow(debit.cents, credit.cents, &cents))
                throw DbError(DbError::kFail, AmountBeyondCentsText());
            vouchers.Add(id, cents);
            if (sqlite3_column_int(st, 5) != 0) marked.insert(id);
            if (verdict != AccountVerdict::Fine) {
                const Cell line = TextCell(st, 6);
                const LineOrder order = LineOrderOf(line);
                const auto known = faults.constFind(id);
                if (known == faults.cend() || order < known->order) {
                    LineFault& f = faults[id];
                    f.order = order;
                    f.line = CellText(line);
                    f.accID = CellText(acc);
                    f.missing = verdict == AccountVerdict::Missing || f.accID.trimmed().isEmpty();
                }
            }
        });
    vouchers.Flush();

    // The first fault names a voucher: its lowest line on a failing account,
    // else its balance, else its mark.
    const QSet<VoucherId> unbalanced = vouchers.Unbalanced();
    QSet<VoucherId> named = marked + unbalanced;
    for (auto it = faults.cbegin(); it != faults.cend(); ++it) named.insert(it.key());
    for (VoucherId id : named) {
        const auto fault = faults.constFind(id);
        const QString reason = fault != faults.cend()
                                   ? (fault->missing ? AccountMissingReason(fault->line, fault->accID)
                                                     : AccountNotLastLevelReason(fault->line, fault->accID))
                               : unbalanced.contains(id) ? VoucherUnbalancedReason()
                                                         : VoucherIncompleteReason();
        out.unsound.append({vouchers.WordText(id), vouchers.NumberText(id), reason});
    }
    std::sort(out.unsound.begin(), out.unsound.end(), [](const UnsoundVoucher& a, const UnsoundVoucher& b) {
        if (a.word != b.word) return a.word < b.word;
        const qlonglong x = a.number.toLongLong(), y = b.number.toLongLong();
        if (x != y) return x < y;
        return a.number < b.number;
    });
    return out;
}

QVector<UnsoundVoucher> UnsoundVouchers(Connection& conn, short year, short period, bool postedOnly) {
    return ReadPeriodLines(conn, year, period, postedOnly).unsound;
}
