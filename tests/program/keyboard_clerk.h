#pragma once
// A bookkeeper at the real program's keyboard (see support/real_desk.h): the
// sample book started once for a run of cases, windows opened by the menus
// and the navigation tree, each field of an entry checked to have the
// keyboard before its keys are typed, messages and pickers answered by keys,
// and the book's rows read afterwards with a connection of the test's own.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/real_desk.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <functional>
#include <memory>

namespace {

const QString kAmountOutOfRange = QStringLiteral("金额超出范围，不能大于99,999,999,999.99！");
const QString kUnknownItem = QStringLiteral("仓库中尚无此货品，是否继续录入此类货品?");
const QString kBelowCost = QStringLiteral("当前售价低于成本价,确认此次销售吗?");

QJsonObject Front(const QJsonObject& state) { return state[QStringLiteral("front")].toObject(); }

// A cell's text by its row and column in the grid, any body row.
QString CellText(const QJsonObject& grid, int row, int col) {
    const QJsonArray rows = grid[QStringLiteral("texts")].toArray();
    const int i = row - grid[QStringLiteral("fixedRows")].toInt();
    if (i < 0 || i >= rows.size()) return QString();
    return rows[i].toArray().at(col).toString();
}

// The text a cell shows as a number: "555.00" and "555" alike.
bool SameAmount(const QString& shown, double expected) {
    QString plain = shown;
    plain.remove(u',').remove(u'￥');
    bool ok = false;
    const double v = plain.trimmed().toDouble(&ok);
    return ok && std::abs(v - expected) < 0.005;
}

// Where the keyboard is, in words, for a fault's report.
QString Where(const QJsonObject& state) {
    const QJsonObject f = state[QStringLiteral("focus")].toObject();
    if (f.isEmpty()) return QStringLiteral("no control has the keyboard");
    QString at =
        QStringLiteral("%1 %2 in %3").arg(f[u"cls"].toString(), f[u"name"].toString(), f[u"window"].toString());
    if (f.contains(u"grid")) {
        const QJsonObject grid = ControlNamed(Front(state), f[u"grid"].toString());
        at += QStringLiteral(", grid %1 on %2,%3%4")
                  .arg(f[u"grid"].toString())
                  .arg(grid[u"row"].toInt())
                  .arg(grid[u"col"].toInt())
                  .arg(grid[u"editing"].toBool() ? QStringLiteral(" editing \"%1\"").arg(grid[u"editText"].toString())
                                                 : QString());
    } else if (f.contains(u"box")) {
        at += QStringLiteral(", box %1").arg(f[u"box"].toString());
    }
    if (!f[u"text"].toString().isEmpty()) at += QStringLiteral(" holding \"%1\"").arg(f[u"text"].toString());
    return at;
}

bool KeysInGrid(const QJsonObject& state, const QString& window, const QString& grid) {
    const QJsonObject f = state[QStringLiteral("focus")].toObject();
    return f[u"window"].toString() == window && f[u"grid"].toString() == grid;
}

// The texts of the window's boxes (not its grids), by name.
QMap<QString, QString> BoxTexts(const QJsonObject& front) {
    QMap<QString, QString> texts;
    for (const QJsonValue& c : front[QStringLiteral("controls")].toArray())
        if (c[u"k"].toString() == u"text" || c[u"k"].toString() == u"combo")
            texts[c[u"name"].toString()] = c[u"text"].toString();
    return texts;
}

QStringList SubClasses(const QJsonObject& state) {
    QStringList out;
    for (const QJsonValue& s : state[QStringLiteral("subs")].toArray()) out << s[u"cls"].toString();
    return out;
}

// What the cases take from the sample book before the program starts.
struct FromBook {
    // An item with some stock (less than a thousand) and a cost.
    QString code;
    double cost = 0;
    // A revenue account of the last level, for the customer card.
    QString revenue;
    // An item the main warehouse holds ten or more of, for the stock-out slip.
    QString held;
    // Another item than `code`, for a second line.
    QString other;
};

} // namespace

class KeyboardClerk : protected DeskUser {
protected:
    std::unique_ptr<QTemporaryDir> dir_;
    FromBook book_;

    QString Book() const { return dir_->filePath(QStringLiteral("Sample.kv")); }

    // The program on a fresh copy of the sample book, started once and again
    // only when a case lost it; the case starts with no faults.
    bool Ready() {
        faults_.clear();
        if (desk_.Alive() && dir_) {
            CloseAll();
            if (desk_.Alive()) return true;
        }
        dir_ = std::make_unique<QTemporaryDir>();
        StartOnSampleBook(*dir_, false, [this](const QString& book) {
            Connection conn;
            conn.Open(book);
            Recordset rs = conn.OpenRecordset(
                QStringLiteral("select ItemID, cost from iItem where active<>0 and CurrentQty>=2 and "
                               "CurrentQty<1000 and cost>=1 order by ItemID limit 1"));
            if (!rs.IsEOF()) {
                book_.code = rs.Fields(0).Value().toString();
                book_.cost = rs.Fields(1).Value().toDouble();
            }
            book_.revenue = conn.Scalar(QStringLiteral("select AccID from aMyAccList where LastLevel<>0 and "
                                                       "AccName like '%收入%' order by AccID limit 1"))
                                .toString();
            book_.held = conn.Scalar(QStringLiteral("select i.ItemId from iInv i join iWareHouse w on "
                                                    "w.WareHouseID=i.WareHouseID where w.MainWH<>0 and "
                                                    "i.QuantityInStock>=10 order by i.ItemId limit 1"))
                             .toString();
            book_.other = conn.Scalar(QStringLiteral("select ItemID from iItem where active<>0 and ItemID<>? "
                                                     "order by ItemID limit 1"),
                                      {book_.code})
                              .toString();
            conn.Close();
        });
        return !QTest::currentTestFailed() && desk_.Alive() && !book_.code.isEmpty();
    }

    // A run's pictures in build/shots/<folder> (or $KV_SHOTS_DIR), emptied
    // first; false when the folder cannot be made.
    bool BeginRun(const QString& folder) {
        shots_ = qEnvironmentVariable("KV_SHOTS_DIR", QStringLiteral(KV_BIN_DIR "/../shots/") + folder);
        QDir(shots_).removeRecursively();
        clock_.start();
        return QDir().mkpath(shots_);
    }
    void EndRun() {
        qInfo("%.1f s; pictures in %s", clock_.elapsed() / 1000.0, qPrintable(shots_));
        desk_.Stop();
    }

    // The calm state once it shows what is awaited (the program's own clock
    // may bring it a little after the keys are dealt with); the last state
    // when it does not come.
    QJsonObject SettledAt(const std::function<bool(const QJsonObject&)>& awaited) {
        const QJsonObject state = Calm();
        return awaited(state) ? state : desk_.WaitFor(awaited, 10000);
    }
    // The state once a window in front of the main window (a message, a
    // question, a picker) has come, or the last state without one.
    QJsonObject WaitForModal() {
        return SettledAt([](const QJsonObject& st) { return !ModalWindow(st).isEmpty(); });
    }
    // The state once the keyboard has come to that cell of the grid.
    QJsonObject SettledOnCell(const QString& grid, int row, int col) {
        return SettledAt([&](const QJsonObject& st) {
            const QJsonObject g = ControlNamed(Front(st), grid);
            return At(st, grid) && g[u"row"].toInt() == row && g[u"col"].toInt() == col;
        });
    }

    // The header of 现款销售 or 销售订单 by Enter, from its number to
    // 客户代码, the salesman 001 and the customer's code typed on the way.
    void SaleHeader(const QString& customer) {
        Field(QStringLiteral("kvtSaleOrderID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtSaleRep"), QStringLiteral("001"));
        Field(QStringLiteral("kvtCustID"), customer);
    }

    // The case's name, for its faults and pictures.
    static QString Tag() {
        return QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction());
    }

    void Fault(const QString& what) { faults_ << QStringLiteral("%1: %2").arg(Tag(), what); }

    // A message with the text expected, answered by a key or by a click on
    // the button of the word; false (and a fault) when it did not come.
    bool Answer(const QString& expected, const QString& key, const QString& word) {
        const QJsonObject state = Calm();
        const QJsonObject modal = ModalWindow(state);
        if (!modal[u"text"].toString().contains(expected)) {
            Fault(QStringLiteral("expected the message \"%1\", saw %2 (%3); %4")
                      .arg(expected, modal[u"cls"].toString(), modal[u"text"].toString(), Where(state)));
            return false;
        }
        Shoot(Tag() + QStringLiteral("-asked"));
        if (!key.isEmpty()) {
            desk_.Key(key);
        } else {
            const QJsonObject b = FindButton(modal[u"buttons"].toArray(), {word});
            if (b.isEmpty()) {
                Fault(QStringLiteral("the message has no button %1").arg(word));
                return false;
            }
            desk_.Click(RectOf(b[u"rect"]));
        }
        return true;
    }

    // The texts of a grid's cells: a fault for each that does not hold what is expected.
    void ExpectCells(const QJsonObject& state, const QString& grid, int row, const QMap<int, QString>& cells) {
        const QJsonObject g = ControlNamed(Front(state), grid);
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            const QString got = CellText(g, row, it.key());
            bool ok = false;
            const double number = it.value().toDouble(&ok);
            if (ok ? !SameAmount(got, number) : got != it.value())
                Fault(QStringLiteral("%1 %2,%3 holds \"%4\", typed \"%5\"")
                          .arg(grid)
                          .arg(row)
                          .arg(it.key())
                          .arg(got, it.value()));
        }
    }

    // After a message or picker closed: the keyboard is in the window's grid;
    // the state, and a fault told when it is not.
    QJsonObject ExpectKeysInGrid(const QString& window, const QString& grid) {
        const QJsonObject state = desk_.Settled();
        Shoot(Tag() + QStringLiteral("-answered"));
        if (!ModalWindow(state).isEmpty())
            Fault(QStringLiteral("%1 is still open").arg(ModalWindow(state)[u"cls"].toString()));
        else if (!KeysInGrid(state, window, grid))
            Fault(QStringLiteral("the keyboard is not in the grid %1 of %2 but: %3").arg(grid, window, Where(state)));
        return state;
    }

    // Keys typed into the grid's cell: a value the cell's editor still
    // holds is selected first, as a user correcting it does.
    void TypeIntoCell(const QJsonObject& state, const QString& grid, const QString& text) {
        const QJsonObject g = ControlNamed(Front(state), grid);
        if (KeysInGrid(state, Front(state)[u"cls"].toString(), grid) && g[u"editing"].toBool() &&
            !g[u"editText"].toString().isEmpty())
            desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Type(text);
        desk_.Key(QStringLiteral("Return"));
    }

    // What must hold after the keys typed next: no other window opened,
    // nothing in front, the boxes of the window as they were.
    // typedInto names the box the keys were meant for, which may change.
    void ExpectNothingElse(const QJsonObject& before, const QJsonObject& after, const QString& typedInto = QString()) {
        if (!ModalWindow(after).isEmpty())
            Fault(QStringLiteral("the keys typed next opened %1 \"%2\"")
                      .arg(ModalWindow(after)[u"cls"].toString(), ModalWindow(after)[u"text"].toString()));
        if (SubClasses(after) != SubClasses(before))
            Fault(QStringLiteral("work windows after the keys typed next: %1").arg(SubClasses(after).join(u' ')));
        const QMap<QString, QString> was = BoxTexts(Front(before)), now = BoxTexts(Front(after));
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            if (it.key() != typedInto && now.value(it.key(), it.value()) != it.value())
                Fault(QStringLiteral("the box %1 changed from \"%2\" to \"%3\"")
                          .arg(it.key(), it.value(), now.value(it.key())));
    }

    // A cell of the first body row clicked, text typed and, unless told
    // otherwise, Enter.
    void EnterInCell(const QString& grid, int col, const QString& text, bool enter = true) {
        const QJsonObject g = ControlNamed(Front(desk_.Settled()), grid);
        desk_.Click(RectOf(CellOf(g, g[u"fixedRows"].toInt(), col)[u"rect"]));
        desk_.Settled();
        desk_.Type(text);
        if (enter) desk_.Key(QStringLiteral("Return"));
    }

    // A new stock-in slip's header typed by Enter from its number to its
    // receiver, after which the keyboard is on the first line's code.
    void StockInHeader() {
        Field(QStringLiteral("txtinno"), QString());
        Field(QStringLiteral("kvtType"), QStringLiteral("8"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtStock"), QString());
        Field(QStringLiteral("kvTDept"), QStringLiteral("02"));
        Field(QStringLiteral("txtNote"), QStringLiteral("kbd"));
        Field(QStringLiteral("kvtVerifier"), QStringLiteral("001"));
        Field(QStringLiteral("kvtRegister"), QStringLiteral("002"));
        Field(QStringLiteral("kvtReceiver"), QStringLiteral("003"));
    }

    // A new stock-out slip's header typed by Enter from its number to its
    // third signer, after which the keyboard is on the first line's code.
    void StockOutHeader() {
        Field(QStringLiteral("txtoutno"), QString());
        Field(QStringLiteral("kvtType"), QStringLiteral("2"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtStock"), QString());
        Field(QStringLiteral("kvTDept"), QStringLiteral("05"));
        Field(QStringLiteral("txtMemo"), QStringLiteral("kbd"));
        Field(QStringLiteral("kvtIman"), QStringLiteral("001"));
        Field(QStringLiteral("kvtMan"), QStringLiteral("002"));
        Field(QStringLiteral("kvtEman"), QStringLiteral("003"));
    }

    // A new purchase order's header typed by Enter from its number to its
    // note (supplier S001, clerk 001, approver 002, contract HT01), after
    // which the keyboard is on the first line's code.
    void PurchaseOrderHeader() {
        Field(QStringLiteral("kvtPOrderNo"), QString());
        Field(QStringLiteral("kvtMan_1"), QStringLiteral("002"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S001"));
        Field(QStringLiteral("kvtMan_0"), QStringLiteral("001"));
        Field(QStringLiteral("txtArriveAddr"), QString());
        Field(QStringLiteral("kvtDate1"), QString());
        Field(QStringLiteral("txtContractNo"), QStringLiteral("HT01"));
        Field(QStringLiteral("txtNote"), QStringLiteral("kbd"));
    }

    // A new voucher with a summary on its first line, the keyboard on the
    // account of that line.
    QJsonObject OpenVoucher() {
        const QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        if (voucher.isEmpty()) return voucher;
        const QRect summary = RectOf(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"rect"]);
        desk_.Click(summary);
        desk_.Settled();
        desk_.Type(QStringLiteral("kbd"));
        desk_.Key(QStringLiteral("Return"));
        return Front(desk_.Settled());
    }

    // 凭证录入 opened from the menu and its header entered by Enter: the
    // word, number and date as the window proposes them and count
    // attachments, after which the keyboard is on the first line's summary.
    // last: the newest row of aVoucher before it (only rows after it are
    // this voucher's: numbers start again each month). False when the window
    // did not open.
    bool VoucherHeader(const QString& count, qint64* last) {
        if (OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty()) return false;
        *last = Stored(QStringLiteral("select max(AutoID) as last from aVoucher"), {})
                    .value(QStringLiteral("last"))
                    .toLongLong();
        Field(QStringLiteral("kvtVoucherTypeID"), QString());
        Field(QStringLiteral("kvtVoucherNo"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("txtNumber"), count);
        return true;
    }

    // The voucher on screen saved by keys (SaveByKeys); its first lines as
    // stored, each empty where it was not, among the rows after last.
    QList<QVariantMap> SaveVoucherByKeys(qint64 last, int lines) {
        const QString word = BoxText(QStringLiteral("kvtVoucherTypeID"));
        const QString number = BoxText(QStringLiteral("kvtVoucherNo"));
        SaveByKeys(QStringLiteral("frmAVoucher"));
        QList<QVariantMap> stored;
        for (int line = 1; line <= lines; ++line)
            stored << Stored(
                QStringLiteral("select * from aVoucher where VoucherType=? and TransID=? and Line=? and AutoID>?"),
                {word, number, QString::number(line), last});
        return stored;
    }

    // Opens a work window through its node in the navigation tree, looked
    // for under every group and item of the bar; the window's entry in the
    // state, empty when it did not open.
    QJsonObject OpenByTree(const QString& cls) {
        // The bar's headers move as a group opens: each is found again by its key.
        QStringList groups;
        for (const QJsonValue& g : desk_.Settled()[u"nav"][u"groups"].toArray()) groups << g[u"key"].toString();
        const auto rectOf = [this](const char* list, const QString& key) {
            for (const QJsonValue& v : desk_.Settled()[u"nav"][QLatin1String(list)].toArray())
                if (v[u"key"].toString() == key) return RectOf(v[u"rect"]);
            return QRect();
        };
        for (const QString& group : groups) {
            desk_.Click(rectOf("groups", group));
            QStringList items;
            for (const QJsonValue& i : desk_.Settled()[u"nav"][u"items"].toArray()) items << i[u"key"].toString();
            for (const QString& item : items) {
                desk_.Click(rectOf("items", item));
                for (const QJsonValue& n : desk_.Settled()[u"nav"][u"tree"].toArray()) {
                    if (n[u"cls"].toString() != cls || !n[u"leaf"].toBool()) continue;
                    desk_.Click(RectOf(n[u"rect"]));
                    const QJsonObject state = ClearModals(desk_.Settled(), cls);
                    return Front(state)[u"cls"].toString() == cls ? Front(state) : QJsonObject();
                }
            }
        }
        return QJsonObject();
    }

    // Whether the keyboard is at the control of that name: a box, a lookup
    // box's inner edit, a grid or its cell editor.
    static bool At(const QJsonObject& state, const QString& name) {
        const QJsonObject f = state[QStringLiteral("focus")].toObject();
        return f[u"name"].toString() == name || f[u"box"].toString() == name || f[u"grid"].toString() == name;
    }

    // One field of a keyboard-only entry: the keyboard must be at it; then
    // its text is typed and the key that ends it pressed. A keyboard found
    // elsewhere is a fault, and the keys go where it is, as a user's would.
    void Field(const QString& at, const QString& text, const QString& key = QStringLiteral("Return")) {
        const QJsonObject state = Calm();
        if (!At(state, at))
            Fault(QStringLiteral("before typing \"%1\" the keyboard should be at %2, but: %3")
                      .arg(text, at, Where(state)));
        if (!text.isEmpty()) desk_.Type(text);
        if (!key.isEmpty()) desk_.Key(key);
    }

    // A cell of the grid: the keyboard must be on it (the grid and its
    // column); then the text and the key.
    void FieldCell(const QString& grid, int col, const QString& text, const QString& key = QStringLiteral("Return")) {
        const auto there = [&](const QJsonObject& st) {
            return At(st, grid) && ControlNamed(Front(st), grid)[u"col"].toInt() == col;
        };
        const QJsonObject state = Calm();
        if (!there(state))
            Fault(QStringLiteral("before typing \"%1\" the keyboard should be in column %2 of %3, but: %4")
                      .arg(text)
                      .arg(col)
                      .arg(grid, Where(state)));
        if (!text.isEmpty()) desk_.Type(text);
        if (!key.isEmpty()) desk_.Key(key);
    }

    // 费用报销 opened from the tree and its header entered by Enter: employee
    // 004, who has open advances, the amount 500, 2 documents, category 01.
    bool ExpenseClaimHeader() {
        if (OpenByTree(QStringLiteral("frmAExpense")).isEmpty()) return false;
        Field(QStringLiteral("kvtExpenseID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtEmpID"), QStringLiteral("004"));
        Field(QStringLiteral("txtAmount"), QStringLiteral("500"));
        Field(QStringLiteral("txtAmtInvoice"), QStringLiteral("2"));
        Field(QStringLiteral("kvtExpType"), QStringLiteral("01"));
        return true;
    }

    // A list picker closes by itself once the pointer has been away from it
    // for a few seconds, which a busy machine may take between two keys:
    // the user's hand rests on it (on its 退出, which a pointer over it does
    // not press) while the keys answer it.
    void HandOver(const QJsonObject& picker) {
        QJsonObject at = FindButton(picker[u"buttons"].toArray(), {QStringLiteral("退出")});
        if (at.isEmpty()) return;
        const QPoint p = RectOf(at[u"rect"]).center();
        desk_.Xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    }

    // A picker that typing opened, answered by keys (Enter takes its
    // current row, the first as it opens); false and a fault when none came.
    bool PickByKeys(const QString& what, const QStringList& keys = {QStringLiteral("Return")}) {
        const QJsonObject picker = ModalWindow(Calm());
        if (picker.isEmpty() || picker.contains(u"text")) {
            Fault(QStringLiteral("no picker for %1: %2 \"%3\"")
                      .arg(what, picker[u"cls"].toString(), picker[u"text"].toString()));
            return false;
        }
        HandOver(picker);
        Shoot(Tag() + QStringLiteral("-picker"));
        for (const QString& key : keys) desk_.Key(key);
        return true;
    }

    QString BoxText(const QString& name) { return BoxTexts(Front(desk_.Settled())).value(name); }

    // The book's row as the test's own connection reads it after the save,
    // column by column.
    QVariantMap Stored(const QString& sql, const QVariantList& params) {
        QVariantMap row;
        Connection conn;
        conn.Open(Book());
        Recordset rs = conn.OpenRecordset(sql, params);
        if (!rs.IsEOF())
            for (int c = 0; c < rs.FieldCount(); ++c) row[rs.Fields(c).Name()] = rs.Fields(c).Value();
        conn.Close();
        return row;
    }

    // Each column stored as typed; a fault for each that is not.
    void ExpectStored(const QString& what, const QVariantMap& row, const QList<QPair<QString, QString>>& expected) {
        if (row.isEmpty()) {
            Fault(what + QStringLiteral(" was not saved"));
            return;
        }
        for (const auto& [column, value] : expected) {
            // The book's column names are matched as its SQL does, without regard to case.
            QVariant v;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                if (it.key().compare(column, Qt::CaseInsensitive) == 0) v = it.value();
            const bool same =
                v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int
                    ? SameAmount(v.toString(), value.toDouble())
                    : v.toString() == value;
            if (!same)
                Fault(QStringLiteral("%1: %2 holds \"%3\", typed \"%4\"").arg(what, column, v.toString(), value));
        }
    }

    // Saves by Ctrl+S; a message after it is a fault (a refusal), told. The
    // please-wait note a save may show closes by itself, and is waited for.
    void SaveByKeys(const QString& cls) {
        Shoot(Tag() + QStringLiteral("-entered"));
        const QStringList had = SubClasses(desk_.Settled());
        desk_.Key(QStringLiteral("ctrl+s"));
        const QJsonObject state = Calm();
        Shoot(Tag() + QStringLiteral("-saved"));
        const QJsonObject modal = ModalWindow(state);
        if (!modal.isEmpty())
            Fault(QStringLiteral("保存 answered %1 \"%2\"").arg(modal[u"cls"].toString(), modal[u"text"].toString()));
        if (SubClasses(state) != had)
            Fault(QStringLiteral("work windows after %1's save: %2").arg(cls, SubClasses(state).join(u' ')));
    }
};
