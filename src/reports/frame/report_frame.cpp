#include "reports/frame/report_frame.h"

#include "common/kit/grid_format.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/grid/flexgrid.h"
#include "platform/runtime/runtime.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace {

QString Quoted(const QString& date) {
    QString s = date.trimmed();
    s.replace(QLatin1Char('\''), QStringLiteral("''"));
    return s;
}

} // namespace

QString ReportDateFilter(const QString& lowerTemplate, const QString& upperTemplate, const QString& dateFrom,
                         const QString& dateTo) {
    QString filter;
    if (!dateFrom.trimmed().isEmpty()) filter += QString(lowerTemplate).replace(QStringLiteral("%1"), Quoted(dateFrom));
    if (!dateTo.trimmed().isEmpty()) filter += QString(upperTemplate).replace(QStringLiteral("%1"), Quoted(dateTo));
    return filter;
}

QString PlaceDateFilter(const QString& sql, const QString& filter) {
    return QString(sql).replace(QStringLiteral("####"), filter);
}

void ResetReportGrid(FlexGrid* grid) {
    grid->Subtotal(flexSTClear);
    grid->SetMergeCells(flexMergeNever);
    grid->SetMergeCol(-1, false);
    grid->SetMergeRow(-1, false);
    for (int c = 0; c < grid->Cols(); ++c) {
        grid->SetColHidden(c, false);
        grid->SetColFormat(c, QString());
        grid->SetColDataType(c, flexDTEmpty);
    }
    grid->SetBlankEmptyBooleans(false);
    grid->SetColWidth(-1, -1); // the widths, widened ones too, start from the default
    grid->SetRows(grid->FixedRows());
    grid->Clear(flexClearEverywhere, flexClearEverything);
}

void WidenCutColumns(FlexGrid* grid) {
    const int rows = grid->Rows();
    const int fixed = grid->FixedRows();
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics normal(grid->font()), strong(bold);
    constexpr int kHead = 100, kTail = 20; // rows looked at the top and at the end
    constexpr int kTwips = 15;
    // The cell's text margins and grid line; in the outline column of a
    // grid with total rows the outline box, and the indent of a total row's
    // level, come before the text.
    const int padding = 6 + grid->GridLineWidth();
    bool outline = false;
    for (int r = fixed; r < rows && !outline; ++r) outline = grid->IsSubtotal(r);
    outline = outline && grid->OutlineBar() != flexOutlineBarNone;
    auto extra = [&](int r, int c) {
        return outline && c == grid->OutlineCol() ? 12 + 10 * qMax(0, grid->RowOutlineLevel(r)) : 0;
    };
    // The widest text is found by its length, a CJK character counting two,
    // and only that one is measured.
    auto weight = [](const QString& t) {
        int w = 0;
        for (QChar ch : t) w += ch.unicode() >= 0x2E80 ? 2 : 1;
        return w;
    };
    std::vector<int> sample;
    for (int r = fixed; r < rows && r < fixed + kHead; ++r) sample.push_back(r);
    for (int r = qMax(fixed + kHead, rows - kTail); r < rows; ++r) sample.push_back(r);
    for (int c = 0; c < grid->Cols(); ++c) {
        if (grid->ColHidden(c)) continue;
        int need = fixed > 0 ? strong.horizontalAdvance(grid->TextMatrix(0, c)) + padding : 0;
        int plainRow = -1, plainWeight = 0, totalRow = -1, totalWeight = 0;
        for (int r : sample) {
            const QString shown = grid->Cell(flexcpTextDisplay, r, c).toString();
            if (shown.isEmpty()) continue;
            const int w = weight(shown) + extra(r, c) / 6;
            if (grid->IsSubtotal(r)) {
                if (w > totalWeight) totalWeight = w, totalRow = r;
            } else if (w > plainWeight) {
                plainWeight = w, plainRow = r;
            }
        }
        if (plainRow >= 0)
            need = qMax(need, normal.horizontalAdvance(grid->Cell(flexcpTextDisplay, plainRow, c).toString()) +
                                  padding + extra(plainRow, c));
        if (totalRow >= 0)
            need = qMax(need, strong.horizontalAdvance(grid->Cell(flexcpTextDisplay, totalRow, c).toString()) +
                                  padding + extra(totalRow, c));
        if (need * kTwips > grid->ColWidth(c)) grid->SetColWidth(c, need * kTwips);
    }
}

namespace {

// The rows of a report while its totals are laid out: a row of the grid by
// its number (>= 0), or a total row being made (-1 - its index).
struct MadeTotal {
    int level = 0;
    QStringList texts;
    QStringList formats; // a sum's own format, shown over the column's
};

class TotalLayout {
public:
    explicit TotalLayout(FlexGrid* grid) : g_(grid), cols_(grid->Cols()) {
        const int fixed = grid->FixedRows();
        const int n = grid->Rows();
        slots_.reserve(size_t(n - fixed));
        for (int r = fixed; r < n; ++r) slots_.push_back(r);
        // Total rows already in the grid close runs as the grid's own would.
        gridTotal_.assign(size_t(n), 0);
        gridLevel_.assign(size_t(n), 0);
        for (int r = fixed; r < n; ++r)
            if (grid->IsSubtotal(r)) {
                gridTotal_[size_t(r)] = 1;
                gridLevel_[size_t(r)] = grid->RowOutlineLevel(r);
            }
    }

    // One total, with the grid's rules for totals below their rows: a run of
    // data rows equal in columns matchFrom..groupOn, ended by a total of its
    // level or a wider one; its total goes past the totals of narrower groups,
    // into the total row of its level that stands there, else into a new row.
    void Add(const ReportTotal& t) {
        const int groupOn = t.groupOn;
        if (t.sumCol < 0 || t.sumCol >= cols_ || groupOn >= cols_) return;
        const int level = groupOn < 0 ? 0 : groupOn + 1;
        const int matchFrom = groupOn < 0 ? qBound(0, t.matchFrom, cols_ - 1) : qBound(0, t.matchFrom, groupOn);
        std::vector<const std::vector<QStringView>*> keys;
        for (int c = matchFrom; c <= groupOn; ++c) keys.push_back(&Column(c));
        // Rows compared here are data rows of the grid.
        auto sameGroup = [&](int a, int b) {
            for (const std::vector<QStringView>* k : keys)
                if ((*k)[size_t(a)] != (*k)[size_t(b)]) return false;
            return true;
        };
        struct Run {
            int first, last;
            int made = -1;   // the total row that takes the sum
            int before = -1; // a new total row goes before this position
        };
        std::vector<Run> runs;
        const int n = int(slots_.size());
        int first = -1, prev = -1;
        for (int p = 0; p < n; ++p) {
            const int s = slots_[size_t(p)];
            if (IsTotal(s)) {
                if (LevelOf(s) <= level && first >= 0) {
                    runs.push_back({first, prev});
                    first = -1;
                }
                continue;
            }
            if (first >= 0 && groupOn >= 0 && !sameGroup(slots_[size_t(prev)], s)) {
                runs.push_back({first, prev});
                first = -1;
            }
            if (first < 0) first = p;
            prev = p;
        }
        if (first >= 0) runs.push_back({first, prev});
        if (runs.empty()) return;

        const std::vector<double>& values = Values(t.sumCol);
        std::vector<std::pair<int, int>> inserts; // (before position, made row)
        for (Run& run : runs) {
            double sum = 0;
            for (int p = run.first; p <= run.last; ++p) {
                const int s = slots_[size_t(p)];
                if (!IsTotal(s)) sum += values[size_t(s)];
            }
            int p = run.last + 1;
            while (p < n && IsTotal(slots_[size_t(p)]) && LevelOf(slots_[size_t(p)]) > level) ++p;
            if (p < n && slots_[size_t(p)] < 0 && LevelOf(slots_[size_t(p)]) == level) {
                run.made = -1 - slots_[size_t(p)];
            } else {
                // A new total row: caption, and the group's values unless totals-only.
                const int head = slots_[size_t(run.first)];
                MadeTotal m;
                m.level = level;
                m.texts = QStringList(QList<QString>(cols_));
                m.formats = QStringList(QList<QString>(cols_));
                const QString groupValue = groupOn >= 0 ? Text(head, groupOn) : QString();
                QString caption = t.caption;
                caption.replace(QLatin1String("%s"), groupValue);
                int captionCol = matchFrom;
                if (groupOn >= 0 && !t.totalOnly) {
                    for (int c = 0; c < groupOn; ++c) m.texts[c] = Text(head, c);
                    captionCol = groupOn;
                    if (t.caption.isEmpty()) caption = groupValue;
                }
                m.texts[captionCol] = caption;
                made_.push_back(m);
                run.made = int(made_.size()) - 1;
                inserts.push_back({p, run.made});
            }
            made_[size_t(run.made)].texts[t.sumCol] =
                t.format.isEmpty() ? rt::NumberText(sum) : rt::Format(sum, t.format);
            if (t.ownFormat) made_[size_t(run.made)].formats[t.sumCol] = t.format;
        }
        if (inserts.empty()) return;
        std::stable_sort(inserts.begin(), inserts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> next;
        next.reserve(slots_.size() + inserts.size());
        size_t k = 0;
        for (int p = 0; p <= n; ++p) {
            while (k < inserts.size() && inserts[k].first == p) next.push_back(-1 - inserts[k++].second);
            if (p < n) next.push_back(slots_[size_t(p)]);
        }
        slots_.swap(next);
    }

    // Puts the layout into the grid in one step and fills the total rows.
    void Apply() {
        if (made_.empty()) return;
        const int fixed = g_->FixedRows();
        std::vector<int> order;
        order.reserve(size_t(fixed) + slots_.size());
        for (int r = 0; r < fixed; ++r) order.push_back(r);
        for (int s : slots_) order.push_back(s >= 0 ? s : -1);
        g_->ArrangeRows(order);
        for (size_t p = 0; p < slots_.size(); ++p) {
            const int s = slots_[p];
            if (s >= 0) continue;
            const int r = fixed + int(p);
            const MadeTotal& m = made_[size_t(-1 - s)];
            for (int c = 0; c < cols_; ++c) {
                if (!m.texts[c].isEmpty()) g_->SetTextMatrix(r, c, m.texts[c]);
                if (!m.formats[c].isEmpty()) g_->SetCell(flexcpFormat, r, c, r, c, m.formats[c]);
            }
            g_->SetIsSubtotal(r, true);
            g_->SetRowOutlineLevel(r, m.level);
            g_->SetCell(flexcpFontBold, r, 0, r, cols_ - 1, true);
        }
    }

private:
    bool IsTotal(int s) const { return s < 0 || gridTotal_[size_t(s)]; }
    int LevelOf(int s) const { return s < 0 ? made_[size_t(-1 - s)].level : gridLevel_[size_t(s)]; }
    // Texts and values are read from the grid once per column, the texts in
    // place (the grid's texts do not change until the layout is applied).
    QString Text(int s, int c) {
        if (s < 0) return made_[size_t(-1 - s)].texts[c];
        return Column(c)[size_t(s)].toString();
    }
    const std::vector<QStringView>& Column(int c) {
        auto found = texts_.find(c);
        if (found == texts_.end()) {
            std::vector<QStringView> column(gridTotal_.size());
            for (int r = g_->FixedRows(); r < int(column.size()); ++r) column[size_t(r)] = g_->TextMatrixView(r, c);
            found = texts_.emplace(c, std::move(column)).first;
        }
        return found->second;
    }
    const std::vector<double>& Values(int c) {
        auto found = values_.find(c);
        if (found == values_.end()) {
            std::vector<double> column(gridTotal_.size());
            for (int r = g_->FixedRows(); r < int(column.size()); ++r)
                if (!gridTotal_[size_t(r)]) column[size_t(r)] = ReportCellNumber(g_, r, c);
            found = values_.emplace(c, std::move(column)).first;
        }
        return found->second;
    }

    FlexGrid* g_;
    int cols_;
    std::vector<int> slots_;
    std::vector<char> gridTotal_;
    std::vector<int> gridLevel_;
    std::vector<MadeTotal> made_;
    std::map<int, std::vector<QStringView>> texts_;
    std::map<int, std::vector<double>> values_;
};

} // namespace

double ReportCellNumber(FlexGrid* g, int r, int c) {
    const QStringView t = g->TextMatrixView(r, c); // read in place: no copy of the text per cell
    if (t.isEmpty()) return 0;
    // Digits with an optional minus sign, point and thousands separators
    // (groups of three before the point), as queries and formats write them.
    char buf[40];
    const qsizetype n = t.size();
    if (n < qsizetype(sizeof buf)) {
        int len = 0, digits = 0, groupDigits = -1; // digits since the last separator (-1: none yet)
        bool plain = true, point = false;
        for (qsizetype i = 0; plain && i < n; ++i) {
            const char16_t ch = t[i].unicode();
            if (ch >= u'0' && ch <= u'9') {
                buf[len++] = char(ch);
                ++digits;
                if (groupDigits >= 0 && !point) plain = ++groupDigits <= 3;
            } else if (ch == u',' && !point) {
                plain = digits > 0 && (groupDigits < 0 ? digits <= 3 : groupDigits == 3);
                groupDigits = 0;
            } else if (ch == u'.' && !point) {
                plain = groupDigits < 0 || groupDigits == 3;
                point = true;
                buf[len++] = '.';
            } else if (ch == u'-' && i == 0) {
                buf[len++] = '-';
            } else {
                plain = false;
            }
        }
        if (plain && groupDigits >= 0 && !point) plain = groupDigits == 3;
        if (plain) {
            double v = 0;
            const auto [end, ec] = std::from_chars(buf, buf + len, v);
            if (ec == std::errc() && end == buf + len) return v;
        }
    }
    return g->ValueMatrix(r, c);
}

void AddReportTotals(FlexGrid* grid, const QVector<ReportTotal>& totals) {
    if (totals.isEmpty()) return;
    grid->SetSubtotalPosition(flexSTBelow);
    // Laid out in memory and put into the grid once: the grid's Subtotal
    // moves every row of the grid for each total.
    TotalLayout layout(grid);
    for (const ReportTotal& t : totals) layout.Add(t);
    layout.Apply();
}

void DressGroupTotals(FlexGrid* grid, int nameCol, int sourceCol) {
    if (nameCol < 0) return;
    const int fixed = grid->FixedRows();
    const int n = grid->Rows();
    // Level 0 is the grand total, which keeps its caption alone.
    auto groupTotal = [grid](int r) { return grid->IsSubtotal(r) && grid->RowOutlineLevel(r) > 0; };
    std::vector<std::pair<int, QString>> names;
    for (int r = fixed + 1; r < n; ++r)
        if (groupTotal(r)) names.push_back({r, grid->TextMatrix(r - 1, sourceCol)});
    if (names.empty()) return;
    for (const auto& name : names) grid->SetTextMatrix(name.first, nameCol, name.second);
    // An empty row after each group total, all inserted in one step.
    std::vector<int> order;
    order.reserve(size_t(n) + names.size());
    size_t k = 0;
    for (int r = 0; r < n; ++r) {
        order.push_back(r);
        if (k < names.size() && names[k].first == r) {
            order.push_back(-1);
            ++k;
        }
    }
    grid->ArrangeRows(order);
}

void FillReportRows(FlexGrid* grid, const QVector<QStringList>& rows) {
    const int fixed = grid->FixedRows();
    // The rows below the header start empty, so empty cells need no writing.
    grid->SetRows(fixed);
    grid->SetRows(fixed + int(rows.size()));
    const int cols = grid->Cols();
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList& cells = rows[i];
        for (int c = 0; c < cells.size() && c < cols; ++c)
            if (!cells[c].isEmpty()) grid->SetTextMatrix(fixed + i, c, cells[c]);
    }
}

void RunReportBlock(Connection& conn, FlexGrid* grid, const ReportBlock& block) {
    Recordset rs = conn.OpenRecordset(block.sql); // a refused statement leaves the grid as it was
    const bool redraw = grid->Redraw();
    grid->SetRedraw(false);
    ResetReportGrid(grid);
    grid->SetDataSource(rs);
    rs.Close();
    const QStringList titles = block.header.split(QLatin1Char('|'));
    for (int c = 0; c < titles.size() && c < grid->Cols(); ++c) grid->SetTextMatrix(0, c, titles[c]);
    for (const auto& f : block.formats) grid->SetColFormat(f.first, f.second);
    if (block.checkCol >= 0 && block.checkCol < grid->Cols()) {
        // The book stores yes/no as numbers; the check boxes read True/False.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
            const QString v = grid->TextMatrix(r, block.checkCol).trimmed();
            const bool on = v.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 ||
                            (!v.isEmpty() && v != QStringLiteral("0") &&
                             v.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0);
            grid->SetTextMatrix(r, block.checkCol, on ? QStringLiteral("True") : QStringLiteral("False"));
        }
        grid->SetColDataType(block.checkCol, flexDTBoolean);
    }
    AddReportTotals(grid, block.totals);
    if (block.checkCol >= 0 && block.checkCol < grid->Cols()) {
        // Total rows and the rows that fill the window below show no box.
        for (int r = grid->FixedRows(); r < grid->Rows(); ++r)
            if (grid->IsSubtotal(r)) grid->SetTextMatrix(r, block.checkCol, QString());
        grid->SetBlankEmptyBooleans(true);
    }
    if (block.rowPass) block.rowPass(grid);
    DressGroupTotals(grid, block.dressNameCol, block.dressSourceCol);
    SetGridFormat(grid, block.marks, false);
    for (const auto& w : block.widths) grid->SetColWidth(w.first, w.second);
    for (int c : block.hidden) grid->SetColHidden(c, true);
    WidenCutColumns(grid);
    grid->SetRedraw(redraw);
}
