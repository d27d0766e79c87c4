// Outline nodes and total rows, merged cells, sorting and column sizing.
#include <QCollator>
#include <QHash>
#include <QFontMetrics>
#include <QLocale>
#include <QTimer>
#include <algorithm>

#include "platform/grid/flexgrid_impl.h"
#include "platform/grid/flexgrid_model.h"
#include "platform/grid/flexgrid_view.h"
#include "platform/os/twips.h"
#include "platform/runtime/runtime.h"

// ---------------------------------------------------------------------------
// Outline

bool FlexGridImpl::IsSubtotal(int row) const { return model_->Valid(row, 0) && model_->Row(row).subtotal; }

// Hidden rows depend on the nodes only while one of them is collapsed, so the outline is worked
// out again only then. anyOutline_ is raised here but not lowered when a node is turned back into
// a plain row.
void FlexGridImpl::SetIsSubtotal(int row, bool node) {
    if (row < 0 || row >= Rows() || model_->Row(row).subtotal == node) return;
    model_->Row(row).subtotal = node;
    if (node) anyOutline_ = true;
    if (anyCollapsed_) RecomputeOutline();
    UpdateCells(row, 0, row, Cols() - 1);
}

int FlexGridImpl::RowOutlineLevel(int row) const { return model_->Valid(row, 0) ? model_->Row(row).level : 0; }

void FlexGridImpl::SetRowOutlineLevel(int row, int level) {
    if (row < 0 || row >= Rows() || model_->Row(row).level == level) return;
    model_->Row(row).level = level;
    if (anyCollapsed_) RecomputeOutline();
    UpdateCells(row, 0, row, Cols() - 1);
}

// Sets a block of rows in one go and works out the outline once at the end, not once per row.
// Entries past the last row are ignored: with 10 rows, row1 = 8 and five entries, last is 9 and
// only the first two are used.
void FlexGridImpl::SetRowOutlines(int row1, const QVector<FlexRowOutline>& rows) {
    if (row1 < 0 || rows.isEmpty()) return;
    const int last = qMin(Rows() - 1, row1 + int(rows.size()) - 1);
    if (last < row1) return;
    for (int r = row1; r <= last; ++r) {
        const FlexRowOutline& o = rows[r - row1];
        FlexRow& row = model_->Row(r);
        row.level = o.level;
        row.subtotal = o.node;
        // Not bold is stored as -1, which leaves the weight to the cells, rather than as a forced
        // normal weight.
        row.bold = o.bold ? 1 : -1;
        if (o.node) anyOutline_ = true;
    }
    if (anyCollapsed_) RecomputeOutline();
    UpdateCells(row1, 0, last, Cols() - 1);
}

int FlexGridImpl::IsCollapsed(int row) const { return model_->Valid(row, 0) ? model_->Row(row).collapsed : 0; }

void FlexGridImpl::SetIsCollapsed(int row, int state) {
    if (row < 0 || row >= Rows()) return;
    state = qBound(0, state, int(flexOutlineCollapsed));
    if (model_->Row(row).collapsed == state) return;
    model_->Row(row).collapsed = qint8(state);
    // Raised before the recompute because that may be put off, and the other setters consult this
    // flag in the meantime. Expanding a node does not lower it; EnsureOutline finds out whether
    // another node is still collapsed.
    if (state != flexOutlineExpanded) anyCollapsed_ = true;
    RecomputeOutline();
    UpdateCells(row, 0, row, Cols() - 1);
}

void FlexGridImpl::SetOutlineBar(int bar) {
    outlineBar_ = bar;
    RepaintAll();
}

void FlexGridImpl::SetOutlineCol(int col) {
    // The inner qMax keeps the upper bound at 0 when the grid has no columns.
    outlineCol_ = qBound(0, col, qMax(0, Cols() - 1));
    RepaintAll();
}

void FlexGridImpl::SetSubtotalPosition(int position) {
    subtotalPosition_ = position == flexSTBelow ? flexSTBelow : flexSTAbove;
    if (anyCollapsed_) RecomputeOutline();
}

// Which rows a collapsed node hides. With nodes above their rows (a tree, or
// totals above) a node heads the rows after it down to the next node of its
// level or a wider one; with totals below, it closes the rows before it.
void FlexGridImpl::EnsureOutline() const {
    // Does the work only when RecomputeOutline has marked it due, so const readers can call it
    // freely; the cast lets them store the result in the row records.
    if (!outlineDirty_) return;
    outlineDirty_ = false;
    auto* self = const_cast<FlexGridImpl*>(this);
    FlexGridModel* m = self->model_;
    const int n = m->Rows();
    struct Open {
        int level;
        int state;
    };
    // Holds the nodes that enclose the current row, with levels rising towards the top. The two
    // counters mirror the states on the stack, so a row's visibility is known without searching
    // it.
    std::vector<Open> stack;
    int collapsedOpen = 0; // open nodes collapsed entirely
    int subtotalsOpen = 0; // open nodes showing their totals only
    bool anyCollapsed = false;
    auto visit = [&](int r) {
        FlexRow& row = m->Row(r);
        if (row.subtotal) {
            // Nodes of the same or a deeper level end here, before this node's own visibility is
            // judged. A collapsed node therefore does not hide its next sibling, and since it is
            // pushed only afterwards, it does not hide itself either.
            while (!stack.empty() && stack.back().level >= row.level) {
                if (stack.back().state == flexOutlineCollapsed)
                    --collapsedOpen;
                else if (stack.back().state == flexOutlineSubtotals)
                    --subtotalsOpen;
                stack.pop_back();
            }
            row.outlineHidden = collapsedOpen > 0;
            const int state = row.collapsed;
            if (state != flexOutlineExpanded) anyCollapsed = true;
            stack.push_back({row.level, state});
            if (state == flexOutlineCollapsed)
                ++collapsedOpen;
            else if (state == flexOutlineSubtotals)
                ++subtotalsOpen;
        } else {
            // A node in the totals-only state hides plain rows but not the nodes beneath it. Under
            // a level 1 node in that state, an expanded level 2 node stays visible while the plain
            // rows below it are hidden.
            row.outlineHidden = collapsedOpen > 0 || subtotalsOpen > 0;
        }
    };
    for (int r = 0; r < fixedRows_ && r < n; ++r) m->Row(r).outlineHidden = false;
    if (subtotalPosition_ == flexSTBelow) {
        // Walking upwards meets a closing total before the rows it closes, so the same visit
        // serves both positions.
        for (int r = n - 1; r >= fixedRows_; --r) visit(r);
    } else {
        for (int r = fixedRows_; r < n; ++r) visit(r);
    }
    // Recounted on each pass, so once the last node is expanded the setters stop asking for
    // recomputes.
    self->anyCollapsed_ = anyCollapsed;
}

void FlexGridImpl::RecomputeOutline() {
    outlineDirty_ = true;
    if (!ViewLive()) {
        // Worked out when first needed: a fill that adds rows one by one
        // would otherwise walk the whole outline for every row.
        viewDirty_ = true;
        return;
    }
    // The order matters: the hidden flags must be current before the row sections are synced from
    // them, and the editor is placed once the rows have settled.
    EnsureOutline();
    SyncRowSections();
    PlaceEditor();
}

// ---------------------------------------------------------------------------
// Total rows

void FlexGridImpl::ArrangeRows(const std::vector<int>& order) {
    // Rows are about to move, so an open editor would end up over a different row.
    if (editing_) CancelEditing();
    const bool wasFrozen = model_->Frozen();
    // While frozen, Rebuild only records that a reset is due. Restoring the former state delivers
    // it once, or leaves it pending when the caller had already frozen the model.
    model_->SetFrozen(true);
    model_->Rebuild(order);
    model_->SetFrozen(wasFrozen);
    ClampCurrent();
    RecomputeOutline();
    InvalidateMerges();
    RepaintAll();
}

void FlexGridImpl::Subtotal(int function, int groupOn, int totalOn, const QString& format, const QColor& backColor,
                            const QColor& foreColor, bool fontBold, const QString& caption, int matchFrom,
                            bool totalOnly) {
    if (editing_) CancelEditing();
    const int n = Rows();
    if (function == flexSTClear) {
        std::vector<int> kept;
        kept.reserve(size_t(n));
        // Only body rows marked totalRow are dropped; fixed rows and outline nodes made without
        // that mark stay.
        for (int r = 0; r < n; ++r)
            if (r < fixedRows_ || !model_->Row(r).totalRow) kept.push_back(r);
        if (int(kept.size()) == n) return;
        model_->Rebuild(kept);
        ClampCurrent();
        RecomputeOutline();
        InvalidateMerges();
        return;
    }
    if (function != flexSTSum || totalOn < 0 || totalOn >= Cols() || groupOn >= Cols()) return;
    // A grand total has level 0 and a total over column 2 has level 3, so a larger level means a
    // narrower group.
    const int level = groupOn < 0 ? 0 : groupOn + 1;
    // When grouping, this is the first column compared, and it cannot lie beyond groupOn. For a
    // grand total no column is compared and it only picks where the caption goes.
    matchFrom = groupOn < 0 ? qBound(0, matchFrom, Cols() - 1) : qBound(0, matchFrom, groupOn);

    // Compares the columns from matchFrom up to groupOn, so the same value under a different wider
    // group starts a new run.
    auto sameGroup = [&](int a, int b) {
        for (int c = matchFrom; c <= groupOn; ++c)
            if (model_->TextView(a, c) != model_->TextView(b, c)) return false;
        return true;
    };
    // A run is a stretch of data rows that share one total. Its ends are data rows, but totals of
    // narrower groups may lie between them.
    struct Run {
        int first, last;
        double sum = 0;
        int target = -1; // a total row of this group already there
        int before = -1; // else: the new row goes before this row
    };
    std::vector<Run> runs;
    int first = -1, prev = -1;
    for (int r = fixedRows_; r < n; ++r) {
        const FlexRow& row = model_->Row(r);
        if (row.subtotal) {
            // A total of this group or a wider one closes the run.
            if (row.level <= level && first >= 0) {
                runs.push_back({first, prev});
                first = -1;
            }
            continue;
        }
        // Compared with the last data row, not with r - 1, which may be a total of a narrower
        // group.
        if (first >= 0 && groupOn >= 0 && !sameGroup(prev, r)) {
            runs.push_back({first, prev});
            first = -1;
        }
        if (first < 0) first = r;
        prev = r;
    }
    if (first >= 0) runs.push_back({first, prev});
    if (runs.empty()) return;

    // Where each total goes: below (or above) its run, past the totals of
    // narrower groups, into the total row of this group when there is one.
    std::vector<std::pair<int, int>> inserts; // (before row, run)
    for (size_t k = 0; k < runs.size(); ++k) {
        Run& run = runs[k];
        // Narrower totals inside the run are passed over, or their amounts would count twice: 10,
        // 20, their total 30, then 5 must add up to 35, not 65.
        for (int r = run.first; r <= run.last; ++r)
            if (!model_->Row(r).subtotal) run.sum += model_->Value(r, totalOn);
        if (subtotalPosition_ == flexSTBelow) {
            // For a grand total over rows 1 to 3 with a level 1 total in row 4 of a 5-row grid, p
            // starts at 4, passes that total and stops at 5, so the new row goes after the last
            // one.
            int p = run.last + 1;
            while (p < n && model_->Row(p).subtotal && model_->Row(p).level > level) ++p;
            // Only a row marked totalRow at exactly this level is taken over; an outline node made
            // otherwise is left alone and a new row is added.
            if (p < n && model_->Row(p).totalRow && model_->Row(p).level == level)
                run.target = p;
            else
                run.before = p;
        } else {
            int p = run.first - 1;
            while (p >= fixedRows_ && model_->Row(p).subtotal && model_->Row(p).level > level) --p;
            if (p >= fixedRows_ && model_->Row(p).totalRow && model_->Row(p).level == level)
                run.target = p;
            else
                run.before = p + 1;
        }
        if (run.target < 0) inserts.push_back({run.before, int(k)});
    }

    // New rows: their captions and the group's values come from the rows as they are now.
    std::vector<QStringList> newTexts(runs.size());
    // The texts are held as QString copies because Rebuild may compact the store. A run that
    // reuses a total row gets no entry, and the empty list later tells the writing loop to leave
    // that row's caption alone.
    for (const auto& ins : inserts) {
        const Run& run = runs[size_t(ins.second)];
        QStringList texts;
        for (int c = 0; c < Cols(); ++c) texts << QString();
        const QString groupValue = groupOn >= 0 ? model_->Text(run.first, groupOn) : QString();
        QString text = caption;
        text.replace(QLatin1String("%s"), groupValue);
        int captionCol = matchFrom;
        if (groupOn >= 0 && !totalOnly) {
            // The new row repeats the values of the wider columns and puts its caption in the
            // group's own column. With totalOnly set, the other columns stay blank and the caption
            // goes to matchFrom.
            for (int c = 0; c < groupOn; ++c) texts[c] = model_->Text(run.first, c);
            captionCol = groupOn;
            if (caption.isEmpty()) text = groupValue;
        }
        texts[captionCol] = text;
        newTexts[size_t(ins.second)] = texts;
    }

    if (!inserts.empty()) {
        // Sorted by the row they go before, so the single pass below can weave them in; the run
        // number settles ties.
        std::stable_sort(inserts.begin(), inserts.end());
        std::vector<int> order;
        std::vector<int> newIndex(size_t(n) + 1);
        order.reserve(size_t(n) + inserts.size());
        size_t next = 0;
        // Runs one past the last row so that totals belonging after it are placed too.
        for (int r = 0; r <= n; ++r) {
            while (next < inserts.size() && inserts[next].first == r) {
                // The new row's position is stored as -2 minus itself, which is always below -1
                // and so cannot be mistaken for an old row index: position 5 becomes -7.
                runs[size_t(inserts[next].second)].target = -2 - int(order.size());
                order.push_back(-1);
                ++next;
            }
            if (r < n) {
                newIndex[size_t(r)] = int(order.size());
                order.push_back(r);
            }
        }
        // From here on every target is a row number in the new order. A reused total is looked up
        // in newIndex, since rows added above it have pushed it down; a new one is decoded, -7
        // giving 5 again.
        for (Run& run : runs) run.target = run.target >= 0 ? newIndex[size_t(run.target)] : -2 - run.target;
        const bool wasFrozen = model_->Frozen();
        // Frozen until the new rows have their marks and captions, so the view is not reset onto
        // half-made totals.
        model_->SetFrozen(true);
        model_->Rebuild(order);
        for (size_t k = 0; k < runs.size(); ++k) {
            if (newTexts[k].isEmpty()) continue;
            const int t = runs[k].target;
            FlexRow& row = model_->Row(t);
            row.subtotal = true;
            row.totalRow = true;
            row.level = level;
            for (int c = 0; c < Cols(); ++c) model_->PutText(t, c, newTexts[k][c]);
        }
        model_->SetFrozen(wasFrozen);
    }

    const int cols = Cols();
    for (const Run& run : runs) {
        const int t = run.target;
        // Reused rows get the fresh sum as well, so repeating a call updates the totals instead of
        // piling up rows. It comes after the captions, so if the caption column is also the summed
        // one, the sum is what remains.
        model_->PutText(t, totalOn, format.isEmpty() ? rt::NumberText(run.sum) : rt::Format(run.sum, format));
        // Leaving early keeps rows without special formatting from getting a style store. Below,
        // only the requested attributes are set and the others keep what they had.
        if (!fontBold && !backColor.isValid() && !foreColor.isValid()) continue;
        for (int c = 0; c < cols; ++c) {
            FlexCellStyle* st = model_->EditStyle(t, c);
            if (fontBold) st->bold = 1;
            if (backColor.isValid()) st->back = backColor;
            if (foreColor.isValid()) st->fore = foreColor;
        }
    }
    anyOutline_ = true;
    ClampCurrent();
    if (anyCollapsed_) RecomputeOutline();
    InvalidateMerges();
    RepaintAll();
}

// ---------------------------------------------------------------------------
// Merged cells

void FlexGridImpl::SetMergeCells(int setting) {
    mergeCells_ = setting;
    InvalidateMerges();
    RepaintAll();
}

bool FlexGridImpl::MergeRow(int row) const {
    return row >= 0 && row < Rows() && (mergeAllRows_ || model_->Row(row).merge);
}

void FlexGridImpl::SetMergeRow(int row, bool merge) {
    if (row < 0) {
        // All rows are covered by one flag, so rows added later merge too. Turning it off also
        // clears the marks of single rows, which would otherwise go on merging.
        mergeAllRows_ = merge;
        if (!merge)
            for (int r = 0; r < Rows(); ++r) model_->Row(r).merge = false;
    } else if (row < Rows()) {
        model_->Row(row).merge = merge;
    }
    InvalidateMerges();
    RepaintAll();
}

bool FlexGridImpl::MergeCol(int col) const { return col >= 0 && col < Cols() && model_->Col(col).merge; }

void FlexGridImpl::SetMergeCol(int col, bool merge) {
    if (col < 0) {
        for (int c = 0; c < Cols(); ++c) model_->Col(c).merge = merge;
    } else if (col < Cols()) {
        model_->Col(col).merge = merge;
    }
    InvalidateMerges();
    RepaintAll();
}

bool FlexGridImpl::CellsMergeEqual(int r1, int c1, int r2, int c2) const {
    // Blank neighbours do not merge. Checking the first cell is enough, since a blank second one
    // cannot equal a text that is not empty.
    if (model_->TextEmpty(r1, c1)) return false;
    // Without a column format the stored texts are compared as views, which builds no strings.
    // Otherwise the formatted texts decide, so different values that display alike can merge.
    if (model_->Col(c1).format.isEmpty() && model_->Col(c2).format.isEmpty())
        return model_->TextView(r1, c1) == model_->TextView(r2, c2);
    return model_->DisplayText(r1, c1) == model_->DisplayText(r2, c2);
}

// Tells whether a cell merges with the one directly below it; longer merges are chains of such
// pairs. Out-of-range rows and columns give false, which is what ends the callers' loops.
bool FlexGridImpl::PairMergesDown(int col, int row) const {
    if (mergeCells_ == flexMergeNever || row < 0 || row + 1 >= Rows() || !MergeCol(col)) return false;
    const bool fixedA = row < fixedRows_;
    // A pair may not straddle the edge between fixed and body rows.
    if (fixedA != (row + 1 < fixedRows_)) return false;
    if (mergeCells_ == flexMergeFixedOnly && !fixedA && col >= fixedCols_) return false;
    if (!CellsMergeEqual(row, col, row + 1, col)) return false;
    // In the restricted modes a pair merges only if the pairs in the columns to its left do too:
    // column 2 needs columns 1 and 0, each also marked for merging. The recursion ends at column
    // 0.
    if ((mergeCells_ == flexMergeRestrictColumns || mergeCells_ == flexMergeRestrictAll) && col > 0)
        return PairMergesDown(col - 1, row);
    return true;
}

bool FlexGridImpl::VerticallyMerged(int row, int col) const {
    // A cell belongs to a vertical merge if it joins the cell above or the one below; in row 0 the
    // upper pair starts at -1 and counts as no merge.
    return PairMergesDown(col, row - 1) || PairMergesDown(col, row);
}

bool FlexGridImpl::PairMergesAcross(int row, int col) const {
    if (mergeCells_ == flexMergeNever || col < 0 || col + 1 >= Cols() || !MergeRow(row)) return false;
    const bool fixedA = col < fixedCols_;
    if (fixedA != (col + 1 < fixedCols_)) return false;
    if (mergeCells_ == flexMergeFixedOnly && !fixedA && row >= fixedRows_) return false;
    if (!CellsMergeEqual(row, col, row, col + 1)) return false;
    // Vertical merges win. Without this a cell could belong to a tall and a wide merge at once,
    // and MergedRange and RebuildSpans would get overlapping areas.
    if (VerticallyMerged(row, col) || VerticallyMerged(row, col + 1)) return false;
    if ((mergeCells_ == flexMergeRestrictRows || mergeCells_ == flexMergeRestrictAll) && row > 0)
        return PairMergesAcross(row - 1, col);
    return true;
}

// Grows the cell pair by pair in one direction only, so the result is one column wide or one row
// high; a cell that merges with nothing yields itself. Callers may pass null for the bounds they
// do not need.
void FlexGridImpl::MergedRange(int row, int col, int* row1, int* col1, int* row2, int* col2) const {
    int r1 = row, r2 = row, c1 = col, c2 = col;
    if (model_->Valid(row, col) && mergeCells_ != flexMergeNever) {
        if (VerticallyMerged(row, col)) {
            while (PairMergesDown(col, r1 - 1)) --r1;
            while (PairMergesDown(col, r2)) ++r2;
        } else {
            while (PairMergesAcross(row, c1 - 1)) --c1;
            while (PairMergesAcross(row, c2)) ++c2;
        }
    }
    if (row1) *row1 = r1;
    if (col1) *col1 = c1;
    if (row2) *row2 = r2;
    if (col2) *col2 = c2;
}

void FlexGridImpl::InvalidateMerges() {
    const bool bodyMerges = mergeCells_ != flexMergeNever && mergeCells_ != flexMergeFixedOnly;
    // Spans are used only for merges in the body. When the mode has none, there is still work to
    // do if earlier spans must be cleared.
    if (!bodyMerges && !hadSpans_) return;
    spansDirty_ = true;
    if (spansQueued_) return;
    spansQueued_ = true;
    // Runs once control returns to the event loop, so a burst of changes costs one rebuild. With q
    // as the context object, the call is dropped if q is destroyed first.
    QTimer::singleShot(0, q, [this]() {
        spansQueued_ = false;
        if (spansDirty_) RebuildSpans();
    });
}

void FlexGridImpl::RebuildSpans() {
    // Returns with spansDirty_ still set, so the work stays due.
    if (!ViewLive() || viewDirty_) return; // again when drawing resumes
    spansDirty_ = false;
    if (hadSpans_) view_->clearSpans();
    hadSpans_ = false;
    if (mergeCells_ == flexMergeNever || mergeCells_ == flexMergeFixedOnly) return;
    const int rows = Rows(), cols = Cols();
    for (int c = fixedCols_; c < cols; ++c) {
        if (!MergeCol(c)) continue;
        // Steps from merge to merge: if rows 3 to 5 show the same text, end reaches 5, a span of
        // three rows is set at row 3 and the scan goes on at row 6. Single cells get no span.
        for (int r = fixedRows_; r < rows;) {
            int end = r;
            while (PairMergesDown(c, end)) ++end;
            if (end > r) {
                view_->setSpan(r, c, end - r + 1, 1);
                hadSpans_ = true;
            }
            r = end + 1;
        }
    }
    for (int r = fixedRows_; r < rows; ++r) {
        if (!MergeRow(r)) continue;
        for (int c = fixedCols_; c < cols;) {
            int end = c;
            while (PairMergesAcross(r, end)) ++end;
            if (end > c) {
                view_->setSpan(r, c, 1, end - c + 1);
                hadSpans_ = true;
            }
            c = end + 1;
        }
    }
}

// ---------------------------------------------------------------------------
// Sorting and sizing

namespace {

// A text of digits, Latin letters, hyphens and spaces only (document numbers,
// codes): without regard to case the Chinese collation orders such texts as
// their lower-cased bytes (space, hyphen, digits, letters; a shorter text
// before a longer one it begins), so their keys need no collator.
bool PlainSortText(QStringView text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == ' '))
            return false;
    }
    return true;
}

// The distinct texts of one column, each given its entry number on first
// sight. A table of its own with a plain multiplicative hash: the general
// string hash is the larger part of a sort's cost over a long list.
class DistinctTexts {
public:
    // The size is a power of two, so a mask can replace the division, and at least twice the
    // expected count: 100 gives 256. No more than that many distinct texts may be entered, because
    // probing relies on finding a free slot.
    explicit DistinctTexts(int expected) {
        size_t size = 16;
        while (size < size_t(expected) * 2) size *= 2;
        slots_.assign(size, -1);
    }
    // The entry of the text; *added tells a text not met before.
    int Entry(QStringView text, bool* added) {
        const size_t mask = slots_.size() - 1;
        // Probes slot by slot, wrapping at the end, until it meets the text or a free slot. Entry
        // numbers are given in order of arrival from 0, so callers can keep parallel arrays
        // indexed by them.
        for (size_t at = Hash(text) & mask;; at = (at + 1) & mask) {
            const int entry = slots_[at];
            if (entry < 0) {
                slots_[at] = int(texts_.size());
                texts_.push_back(text);
                *added = true;
                return slots_[at];
            }
            if (texts_[size_t(entry)] == text) {
                *added = false;
                return entry;
            }
        }
    }
    const std::vector<QStringView>& Texts() const { return texts_; }

private:
    static size_t Hash(QStringView text) {
        quint64 h = 1469598103934665603ULL;
        for (const QChar ch : text) h = (h ^ ch.unicode()) * 1099511628211ULL;
        // The mask keeps only the low bits, so the high ones are folded into them.
        return size_t(h ^ (h >> 29));
    }
    std::vector<int> slots_;
    std::vector<QStringView> texts_; // views of the grid's store, unchanged while sorting
};

// The sort keys of one column, made once per distinct text: names and dates
// repeat down a list, and collation keys are dear to make.
struct SortColumn {
    explicit SortColumn(int expected) : distinct(expected) {}
    DistinctTexts distinct;
    std::vector<double> number;
    std::vector<char> numeric;
    bool plain = true;                      // every text a plain one
    std::vector<QByteArray> plainKeys;      // lower-cased bytes, when plain
    std::vector<QCollatorSortKey> collated; // else the collator's keys
    std::vector<int> rank;                  // the texts' places in order, when ranked
};

} // namespace

void FlexGridImpl::Sort(int order, int col1, int col2) {
    if (order <= flexSortNone || order > flexSortStringDescending) return;
    if (col2 < 0) col2 = col1;
    if (col1 > col2) std::swap(col1, col2);
    col1 = qMax(col1, 0);
    col2 = qMin(col2, Cols() - 1);
    if (col1 > col2 || Rows() - fixedRows_ < 2) return;
    // The open edit is finished first, so the sort sees its text and no later write moves the
    // store under the views. If the edit cannot be finished, nothing is sorted.
    if (editing_ && !FinishEditing()) return;

    const bool numericOrder = order == flexSortNumericAscending || order == flexSortNumericDescending;
    const bool generic = order == flexSortGenericAscending || order == flexSortGenericDescending;
    const bool noCase = order != flexSortStringAscending && order != flexSortStringDescending;
    const int width = col2 - col1 + 1;
    const int count = Rows() - fixedRows_;
    std::vector<SortColumn> columns;
    columns.reserve(size_t(width));
    std::vector<int> cells(size_t(count) * size_t(width)); // row-major: each cell's entry in its column
    for (int k = 0; k < width; ++k) {
        SortColumn& col = columns.emplace_back(count);
        for (int i = 0; i < count; ++i) {
            const QStringView text = model_->TextView(fixedRows_ + i, col1 + k);
            bool added = false;
            const int entry = col.distinct.Entry(text, &added);
            cells[size_t(i) * size_t(width) + size_t(k)] = entry;
            // Numbers and flags are worked out only for a text's first appearance, which keeps
            // these vectors in step with the entry numbers.
            if (!added) continue;
            double number = 0;
            const bool numeric = rt::ReadNumber(text, &number);
            // A text that is no number counts by its value only in a numeric sort.
            col.number.push_back(numeric ? number : numericOrder ? FlexGridModel::NumberOf(text.toString()) : 0);
            col.numeric.push_back(numeric);
            if (col.plain && !PlainSortText(text)) col.plain = false;
        }
    }
    // Text compares as the Chinese user expects (pinyin order), numbers as
    // numbers; a numeric sort never looks at the text.
    if (!numericOrder) {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setCaseSensitivity(noCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
        for (SortColumn& col : columns) {
            // The byte keys ignore case, so a case-sensitive order must go through the collator
            // even when every text is plain.
            col.plain = col.plain && noCase;
            if (col.plain) {
                col.plainKeys.reserve(col.distinct.Texts().size());
                for (const QStringView text : col.distinct.Texts()) col.plainKeys.push_back(text.toLatin1().toLower());
            } else {
                col.collated.reserve(col.distinct.Texts().size());
                for (const QStringView text : col.distinct.Texts())
                    col.collated.push_back(collator.sortKey(text.toString()));
            }
        }
    }
    // Relies on the descending constants being the even ones.
    const bool descending = order % 2 == 0;
    auto compare = [&](const SortColumn& col, int a, int b) -> int {
        if (a == b) return 0; // the same text
        // A generic sort compares two entries as numbers only when both are numbers; a number
        // against a word is compared as text.
        const bool numeric = numericOrder || (generic && col.numeric[size_t(a)] && col.numeric[size_t(b)]);
        if (numeric) {
            const double x = col.number[size_t(a)], y = col.number[size_t(b)];
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (col.plain) return col.plainKeys[size_t(a)].compare(col.plainKeys[size_t(b)]);
        return col.collated[size_t(a)].compare(col.collated[size_t(b)]);
    };
    // A column whose texts repeat (names down a list) is ranked once: its
    // distinct texts are put in order, equal ones sharing a rank, and rows
    // then compare by rank. Only where every pair compares the same way (all
    // numbers or all texts), so the ranks keep the order exactly.
    for (SortColumn& col : columns) {
        const size_t distinct = col.number.size();
        // Ranking costs a sort of its own, so it is done only if the texts appear at least twice
        // on average: 6 rows with 3 distinct texts are ranked, with 4 they are not.
        if (distinct * 2 > size_t(count)) continue;
        const bool allNumbers = std::all_of(col.numeric.begin(), col.numeric.end(), [](char n) { return n != 0; });
        const bool noNumbers = std::none_of(col.numeric.begin(), col.numeric.end(), [](char n) { return n != 0; });
        if (!numericOrder && generic && !allNumbers && !noNumbers) continue;
        std::vector<int> byOrder(distinct);
        for (size_t i = 0; i < distinct; ++i) byOrder[i] = int(i);
        std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return compare(col, a, b) < 0; });
        col.rank.assign(distinct, 0);
        // Each entry takes the rank of the one before it, plus one only if it is really greater.
        // In a numeric sort "1", "1.0" and "2" get the ranks 0, 0 and 1, so the first two still
        // tie and the next column decides.
        for (size_t i = 1; i < distinct; ++i)
            col.rank[size_t(byOrder[i])] =
                col.rank[size_t(byOrder[i - 1])] + (compare(col, byOrder[i - 1], byOrder[i]) < 0 ? 1 : 0);
    }
    std::vector<int> index(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) index[size_t(i)] = i;
    std::stable_sort(index.begin(), index.end(), [&](int a, int b) {
        const int* ka = &cells[size_t(a) * size_t(width)];
        const int* kb = &cells[size_t(b) * size_t(width)];
        for (int k = 0; k < width; ++k) {
            const SortColumn& col = columns[size_t(k)];
            const int c =
                col.rank.empty() ? compare(col, ka[k], kb[k]) : col.rank[size_t(ka[k])] - col.rank[size_t(kb[k])];
            // The first column that differs decides. Descending turns the test round instead of
            // reversing the finished list, so rows that tie keep their present order in both
            // directions.
            if (c != 0) return descending ? c > 0 : c < 0;
        }
        return false;
    });
    std::vector<int> sorted;
    sorted.reserve(size_t(Rows()));
    // Fixed rows go first in their old order, and the sorted numbers are shifted past them, since
    // index counts from the first body row.
    for (int r = 0; r < fixedRows_; ++r) sorted.push_back(r);
    for (int i : index) sorted.push_back(fixedRows_ + i);
    model_->Rebuild(sorted);
    if (anyCollapsed_) RecomputeOutline();
    InvalidateMerges();
}

// Fits each column to its widest formatted text over all rows, fixed and hidden ones included.
void FlexGridImpl::AutoSize(int col1, int col2, bool equal, int extraSpace) {
    if (col2 < 0) col2 = col1;
    if (col1 > col2) std::swap(col1, col2);
    col1 = qMax(col1, 0);
    col2 = qMin(col2, Cols() - 1);
    if (col1 > col2) return;
    QFont boldFont = q->font();
    boldFont.setBold(true);
    const QFontMetrics fm(q->font()), fmBold(boldFont);
    std::vector<int> widths;
    for (int c = col1; c <= col2; ++c) {
        int widest = 0;
        for (int r = 0; r < Rows(); ++r) {
            const QString text = model_->DisplayText(r, c);
            if (text.isEmpty()) continue;
            int w = (CellBold(r, c) ? fmBold : fm).horizontalAdvance(text);
            // Text in the outline column starts further right in body rows, so the indent is added
            // to its width: a level 2 row needs 2 * 10 + 12 = 32 pixels more.
            if (c == outlineCol_ && anyOutline_ && outlineBar_ != flexOutlineBarNone && r >= fixedRows_)
                w += qMax(0, model_->Row(r).level) * 10 + 12;
            widest = qMax(widest, w);
        }
        // The margin of 8 is in pixels and is converted with the text, while extraSpace is added
        // afterwards and so counts in twips.
        widths.push_back(twips::FromPixels(widest + 8) + extraSpace);
    }
    if (equal) {
        // widths has at least one entry here, because an empty column range has already returned.
        const int w = *std::max_element(widths.begin(), widths.end());
        std::fill(widths.begin(), widths.end(), w);
    }
    for (int c = col1; c <= col2; ++c) SetColWidth(c, widths[size_t(c - col1)]);
}
