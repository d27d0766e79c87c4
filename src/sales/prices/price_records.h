#pragma once
// The record work of the sales prices: price plans (sPrice, one header per
// plan, and sPriceDetail, the four prices of each item in it), the items'
// price list iItemPrices (four named prices per priced item, in the order
// 零售价 1, 批发价 2, 代理价 3, 最低价 4) with the retail and lowest prices
// in iItem, and the lists the price windows show. Every procedure works on
// the connection it is given; saves and deletes throw DbError after rolling
// their one transaction back.
#include "platform/db/recordset.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

class Connection;

// The four price kinds, in their order of iItemPrices.Order (1 to 4) and of
// the price columns of the windows.
const QStringList& PriceKindNames();

// The four prices of one item: retail, wholesale, agent, lowest.
using FourPrices = std::array<double, 4>;

// One item row of a window's grid as it is saved.
struct PriceLine {
    QString itemID;
    FourPrices prices{0, 0, 0, 0};
};

// ---- price plans ------------------------------------------------------------

// Which items the plan window lists.
enum class PlanItemSet { All, Category, Item, Unpriced };

// The items of a set as the plan window lists them, in code order: ItemID,
// ItemName, model, Unit, Cost and four empty price columns. key is the category code (Category) or the
// item code (Item); plan the number of the plan shown (Unpriced: the items
// without a line of that plan, each once; all items when the number is blank
// or the plan has no line).
Recordset PlanItemList(Connection& conn, PlanItemSet set, const QString& key = QString(),
                       const QString& plan = QString());

// The key PlanLines and ItemPriceMap use for an item code: its UTF-8 bytes
// with the ASCII letters in lower case, as the book compares codes.
QByteArray PriceKey(const QString& itemID);

// Values by item code (PriceKey), read row by row in the book's order. Rows
// that come in rising code order (as the saves write them, in the grids'
// order) are kept in that order and found by a cursor that follows a caller
// walking its rows in code order, else by bisection; rows in any other order
// go into a hash. Either way a code has one entry, made by its first row.
template <class T>
class CodeIndex {
public:
    void reserve(int n) {
        if (n > 0) ordered_.reserve(size_t(n));
    }
    // The entry of a code, made (value-initialised) when the code is new.
    T& Entry(QByteArrayView key, bool* added = nullptr) {
        if (inOrder_) {
            if (!ordered_.empty() && ordered_.back().first == key) {
                if (added) *added = false;
                return ordered_.back().second;
            }
            if (ordered_.empty() || ordered_.back().first < key) {
                if (added) *added = true;
                ordered_.emplace_back(key.toByteArray(), T{});
                return ordered_.back().second;
            }
            // Out of order: every entry goes into the hash from here on.
            hash_.reserve(qsizetype(ordered_.capacity()));
            for (auto& [k, v] : ordered_) hash_.insert(k, std::move(v));
            ordered_.clear();
            ordered_.shrink_to_fit();
            inOrder_ = false;
        }
        const QByteArray k = key.toByteArray();
        const auto it = hash_.find(k);
        if (added) *added = it == hash_.end();
        return it != hash_.end() ? *it : *hash_.insert(k, T{});
    }
    // The entry of a code, or nullptr.
    const T* Find(const QByteArray& key) const {
        if (!inOrder_) {
            const auto it = hash_.constFind(key);
            return it == hash_.constEnd() ? nullptr : &*it;
        }
        const size_t n = ordered_.size();
        if (cursor_ < n && ordered_[cursor_].first == key) return &ordered_[cursor_++].second;
        const auto less = [](const std::pair<QByteArray, T>& e, const QByteArray& k) { return e.first < k; };
        auto from = ordered_.begin();
        if (cursor_ < n && ordered_[cursor_].first < key) from += ptrdiff_t(cursor_);
        const auto it = std::lower_bound(from, ordered_.end(), key, less);
        if (it == ordered_.end() || it->first != key) return nullptr;
        cursor_ = size_t(it - ordered_.begin()) + 1;
        return &it->second;
    }
    // Every entry, in code order while the codes came in rising order.
    template <class F>
    void ForEach(F&& f) const {
        if (inOrder_)
            for (const auto& [k, v] : ordered_) f(k, v);
        else
            for (auto it = hash_.constBegin(); it != hash_.constEnd(); ++it) f(it.key(), it.value());
    }
    T value(const QByteArray& key) const {
        const T* found = Find(key);
        return found ? *found : T{};
    }
    bool contains(const QByteArray& key) const { return Find(key) != nullptr; }
    int size() const { return inOrder_ ? int(ordered_.size()) : int(hash_.size()); }
    bool isEmpty() const { return size() == 0; }

private:
    bool inOrder_ = true;
    std::vector<std::pair<QByteArray, T>> ordered_; // strictly rising codes
    QHash<QByteArray, T> hash_;
    mutable size_t cursor_ = 0;
};

// The lines of a plan by item code (PriceKey; the first line of an item
// counts). Empty for a blank number or a plan without lines. items: how many
// items the caller lists, to size the index (0: unknown).
using PlanLineIndex = CodeIndex<FourPrices>;
PlanLineIndex PlanLines(Connection& conn, const QString& plan, int items = 0);

// Whether a plan header of the number exists; its date goes to *date.
bool ReadPlanHeader(Connection& conn, const QString& plan, QString* date = nullptr);
// Whether the plan has at least one line.
bool PlanHasLines(Connection& conn, const QString& plan);

// A price computed from the unit cost and a profit rate in percent: on the
// cost basis the mark-up, cost x (1 + rate/100); on the sale-price basis the
// margin, cost / (1 - rate/100). Rounded with RoundTo to decimals. No price
// (nullopt) on the sale-price basis for a rate of 100 or more: no selling
// price has a margin of 100 % or more.
std::optional<double> PlanPrice(double cost, double rate, bool onSalePrice, int decimals);

// What a caller read of a plan before it changes it: whether the header was
// stored, and the lines then stored by item (PlanLines).
struct PlanReading {
    bool found = false;
    PlanLineIndex lines;
};
// Reads the plan now; items as for PlanLines.
PlanReading ReadPlan(Connection& conn, const QString& plan, int items = 0);

// Saves a plan in one transaction: the header inserted when the number has
// none (with the date given; an existing header keeps its date), then one
// line per item inserted, or updated when the plan has a line of that item.
// Lines of items not given keep their prices. The number is trimmed.
// A price is written only over what the caller read: inside the transaction
// each item's stored line is compared with its line in read (none read, none
// stored; else the same four prices), and a plan read but gone since refuses
// with msg::DeletedByOther, any other difference with msg::ChangedByOther,
// nothing written. Returns the refusal, empty when saved.
QString SavePlan(Connection& conn, const QString& plan, const QString& date, const QVector<PriceLine>& lines,
                 const PlanReading& read);
// Deletes the plan's lines, then its header, in one transaction.
void DeletePlan(Connection& conn, const QString& plan);

// ---- price adjustment ---------------------------------------------------------

// The price list read once: for each item (PriceKey) the price of each kind
// that has a row (the first row of a kind counts). items: how many items the
// caller lists, to size the map (0: unknown).
using ItemPriceMap = CodeIndex<std::array<std::optional<double>, 4>>;
ItemPriceMap ReadItemPrices(Connection& conn, int items = 0);

// Every item in code order with the plan's four prices (Null for an item
// without a line): ItemID, ItemName, model, Unit, Cost, Retail, WholeSale,
// Agent, Lowest.
Recordset AdjustItemList(Connection& conn, const QString& plan);

// Replaces the whole price list in one transaction: every row of iItemPrices
// deleted, then four rows per item given and its Retail and Lowest in iItem.
// read is the price list as the caller read it (ReadItemPrices) before it
// built the new one: every stored price is overwritten, so the list read
// inside the transaction must still be the one read, else the save refuses
// with msg::ChangedByOther and writes nothing. (iItem's Retail and Lowest
// are written by this save alone, so they move with the list.) An item
// given that is no longer on file refuses ("货品“…”不存在,不能保存!").
// Returns the refusal, empty when saved.
QString SavePrices(Connection& conn, const QVector<PriceLine>& lines, const ItemPriceMap& read);

// ---- price list -------------------------------------------------------------------

// Which items the price list shows.
enum class PriceListMode { All, Category, Item };

// The items of the mode in code order: ItemID, ItemName, model, Unit and four
// empty price columns. A blank code lists every item.
Recordset PriceListItems(Connection& conn, PriceListMode mode, const QString& code);
