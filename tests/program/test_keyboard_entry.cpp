// A bookkeeper who enters documents by keyboard alone, in the real program
// under a real keyboard (Xvfb, xdotool; see support/real_desk.h). Where a
// message, a question or a picker opened by a grid cell's editing closes, the
// keys typed next must land in that window's grid and nowhere else: not in
// the navigation tree, not in another box of the window, not in another
// window. And whole documents entered by keys alone must reach the book as
// typed, field by field, read afterwards with a connection of the test's own.
// The pictures go to build/shots/keyboard_entry (or $KV_SHOTS_DIR).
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

class TestKeyboardEntry : public QObject, protected DeskUser {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    FromBook book_;

    QString Book() const { return dir_->filePath(QStringLiteral("Sample.kv")); }

    // The program on a fresh copy of the sample book, started once and again
    // only when a case lost it.
    bool Ready() {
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

    // The state once a window in front of the main window (a message, a
    // question, a picker) has come, or after a few seconds without one.
    QJsonObject WaitForModal() {
        QJsonObject state = desk_.Settled();
        for (int i = 0; i < 25 && ModalWindow(state).isEmpty() && desk_.Alive(); ++i) {
            QThread::msleep(200);
            state = desk_.Settled();
        }
        return state;
    }

    // The case's name, for its faults and pictures.
    static QString Tag() {
        return QString::fromLatin1(QTest::currentDataTag() ? QTest::currentDataTag() : QTest::currentTestFunction());
    }

    void Fault(const QString& what) { faults_ << QStringLiteral("%1: %2").arg(Tag(), what); }

    // A message with the text expected, answered by a key or by a click on
    // the button of the word; false (and a fault) when it did not come.
    bool Answer(const QString& expected, const QString& key, const QString& word) {
        const QJsonObject state = WaitForModal();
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
    void ExpectNothingElse(const QJsonObject& before, const QJsonObject& after, const QString& window) {
        if (!ModalWindow(after).isEmpty())
            Fault(QStringLiteral("the keys typed next opened %1 \"%2\"")
                      .arg(ModalWindow(after)[u"cls"].toString(), ModalWindow(after)[u"text"].toString()));
        if (SubClasses(after) != QStringList{window})
            Fault(QStringLiteral("work windows after the keys typed next: %1").arg(SubClasses(after).join(u' ')));
        const QMap<QString, QString> was = BoxTexts(Front(before)), now = BoxTexts(Front(after));
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            if (now.value(it.key(), it.value()) != it.value())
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

    // Opens a work window through its node in the navigation tree, looked
    // for under every group and item of the bar; the window's entry in the
    // state, empty when it did not open.
    QJsonObject OpenByTree(const QString& cls) {
        const QJsonArray groups = desk_.Settled()[u"nav"][u"groups"].toArray();
        for (const QJsonValue& g : groups) {
            desk_.Click(RectOf(g[u"rect"]));
            const QJsonArray items = desk_.Settled()[u"nav"][u"items"].toArray();
            for (const QJsonValue& i : items) {
                desk_.Click(RectOf(i[u"rect"]));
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
        const QJsonObject state = desk_.Settled();
        if (!At(state, at))
            Fault(QStringLiteral("before typing \"%1\" the keyboard should be at %2, but: %3")
                      .arg(text, at, Where(state)));
        if (!text.isEmpty()) desk_.Type(text);
        if (!key.isEmpty()) desk_.Key(key);
    }

    // A cell of the grid: the keyboard must be on it (the grid and its
    // column); then the text and the key.
    void FieldCell(const QString& grid, int col, const QString& text, const QString& key = QStringLiteral("Return")) {
        const QJsonObject state = desk_.Settled();
        if (!At(state, grid) || ControlNamed(Front(state), grid)[u"col"].toInt() != col)
            Fault(QStringLiteral("before typing \"%1\" the keyboard should be in column %2 of %3, but: %4")
                      .arg(text)
                      .arg(col)
                      .arg(grid, Where(state)));
        if (!text.isEmpty()) desk_.Type(text);
        if (!key.isEmpty()) desk_.Key(key);
    }

    // A picker that typing opened, answered by keys (Enter takes its
    // current row, the first as it opens); false and a fault when none came.
    bool PickByKeys(const QString& what, const QStringList& keys = {QStringLiteral("Return")}) {
        const QJsonObject picker = ModalWindow(WaitForModal());
        if (picker.isEmpty() || picker.contains(u"text")) {
            Fault(QStringLiteral("no picker for %1: %2 \"%3\"")
                      .arg(what, picker[u"cls"].toString(), picker[u"text"].toString()));
            return false;
        }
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
    // please-wait note a save may show closes by itself within a second or
    // so, and is waited for.
    void SaveByKeys(const QString& cls) {
        Shoot(Tag() + QStringLiteral("-entered"));
        desk_.Key(QStringLiteral("ctrl+s"));
        QJsonObject state = desk_.Settled();
        QThread::msleep(300);
        state = desk_.Settled();
        for (int i = 0; i < 20 && ModalWindow(state)[u"cls"].toString() == u"frmPrompt" && desk_.Alive(); ++i) {
            QThread::msleep(200);
            state = desk_.Settled();
        }
        Shoot(Tag() + QStringLiteral("-saved"));
        const QJsonObject modal = ModalWindow(state);
        if (!modal.isEmpty())
            Fault(QStringLiteral("保存 answered %1 \"%2\"").arg(modal[u"cls"].toString(), modal[u"text"].toString()));
        if (SubClasses(state) != QStringList{cls})
            Fault(QStringLiteral("work windows after the save: %1").arg(SubClasses(state).join(u' ')));
    }

private slots:
    void initTestCase() {
        shots_ = qEnvironmentVariable("KV_SHOTS_DIR", QStringLiteral(KV_BIN_DIR "/../shots/keyboard_entry"));
        QDir(shots_).removeRecursively();
        QVERIFY(QDir().mkpath(shots_));
        clock_.start();
    }

    // Thirteen digits' worth in a debit cell: the twelfth brings the range
    // message; answered, the keyboard is back in the cell to correct it.
    void voucherAmountMessage_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("amount-enter") << QStringLiteral("Return");
        QTest::newRow("amount-click") << QString();
        QTest::newRow("amount-escape") << QStringLiteral("Escape"); // a message of 确定 alone
    }
    void voucherAmountMessage() {
        QFETCH(QString, key);
        QVERIFY(Ready());
        faults_.clear();
        QJsonObject voucher = OpenVoucher();
        QVERIFY2(!voucher.isEmpty(), "凭证录入 did not open");
        EnterInCell(QStringLiteral("vsF1"), 1, QStringLiteral("5502"));
        // The twelfth digit brings the message at once; an Enter after it would answer it.
        EnterInCell(QStringLiteral("vsF1"), 3, QStringLiteral("123456789012"), false);
        if (Answer(kAmountOutOfRange, key, QStringLiteral("确定"))) {
            const QJsonObject before = ExpectKeysInGrid(QStringLiteral("frmAVoucher"), QStringLiteral("vsF1"));
            TypeIntoCell(before, QStringLiteral("vsF1"), QStringLiteral("555"));
            const QJsonObject after = desk_.Settled();
            Shoot(Tag() + QStringLiteral("-typed"));
            const QString debit = CellText(ControlNamed(Front(after), QStringLiteral("vsF1")), 1, 3);
            if (!SameAmount(debit, 555))
                Fault(QStringLiteral("the debit holds \"%1\", not 555; %2").arg(debit, Where(after)));
            ExpectNothingElse(before, after, QStringLiteral("frmAVoucher"));
        }
        Report();
    }

    // An account that is not a last-level one, or unknown: Enter opens the
    // account picker; after a pick, or after 退出, the keys go on in the grid.
    void voucherAccountPicker_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("pick");
        QTest::newRow("picker-pick") << QStringLiteral("1002") << true;
        QTest::newRow("picker-exit") << QStringLiteral("9999") << false;
    }
    void voucherAccountPicker() {
        QFETCH(QString, code);
        QFETCH(bool, pick);
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenVoucher().isEmpty(), "凭证录入 did not open");
        EnterInCell(QStringLiteral("vsF1"), 1, code);
        const QJsonObject asked = WaitForModal();
        const QJsonObject picker = ModalWindow(asked);
        QVERIFY2(!picker.isEmpty() && !picker.contains(u"text"),
                 qPrintable(QStringLiteral("no account picker after %1: %2 \"%3\"")
                                .arg(code, picker[u"cls"].toString(), picker[u"text"].toString())));
        Shoot(Tag() + QStringLiteral("-picker"));
        if (pick) {
            // The list opens on its first row: Enter takes it.
            desk_.Key(QStringLiteral("Return"));
        } else {
            const QJsonObject exit = FindButton(picker[u"buttons"].toArray(), {QStringLiteral("退出")});
            QVERIFY2(!exit.isEmpty(), "the picker has no 退出");
            desk_.Click(RectOf(exit[u"rect"]));
        }
        const QJsonObject before = ExpectKeysInGrid(QStringLiteral("frmAVoucher"), QStringLiteral("vsF1"));
        const QString picked = CellText(ControlNamed(Front(before), QStringLiteral("vsF1")), 1, 1);
        if (pick) {
            // The picked account is in the cell; the Enter that opened the
            // picker went on as Tab to the account's name, and the next Enter
            // goes on to the debit.
            if (picked.isEmpty() || picked == code)
                Fault(QStringLiteral("the account cell holds \"%1\" after the pick").arg(picked));
            desk_.Key(QStringLiteral("Return"));
            desk_.Type(QStringLiteral("555"));
            desk_.Key(QStringLiteral("Return"));
        } else {
            // Left without a pick: the keyboard stayed on the emptied
            // account, which takes the account typed next.
            const QJsonObject g = ControlNamed(Front(before), QStringLiteral("vsF1"));
            if (g[u"row"].toInt() != 1 || g[u"col"].toInt() != 1)
                Fault(QStringLiteral("after the picker was left the keyboard is on cell %1,%2, not on the account")
                          .arg(g[u"row"].toInt())
                          .arg(g[u"col"].toInt()));
            TypeIntoCell(before, QStringLiteral("vsF1"), QStringLiteral("5502"));
        }
        const QJsonObject after = desk_.Settled();
        Shoot(Tag() + QStringLiteral("-typed"));
        const QJsonObject grid = ControlNamed(Front(after), QStringLiteral("vsF1"));
        if (pick) {
            if (!SameAmount(CellText(grid, 1, 3), 555) && !SameAmount(CellText(grid, 1, 4), 555))
                Fault(QStringLiteral("555 is in neither amount of the line (\"%1\", \"%2\"); %3")
                          .arg(CellText(grid, 1, 3), CellText(grid, 1, 4), Where(after)));
        } else if (CellText(grid, 1, 1) != u"5502") {
            Fault(
                QStringLiteral("the account cell holds \"%1\", not 5502; %2").arg(CellText(grid, 1, 1), Where(after)));
        }
        ExpectNothingElse(before, after, QStringLiteral("frmAVoucher"));
        Report();
    }

    // The sales order's line questions, and the purchase order's question
    // for an unknown code: answered, the keys typed next go on in the grid
    // and the settlement method keeps "现金".
    void orderLineQuestions_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("key");
        QTest::newRow("stock-yes-enter") << QStringLiteral("销售订单") << QStringLiteral("stock")
                                         << QStringLiteral("Return");
        QTest::newRow("stock-yes-click") << QStringLiteral("销售订单") << QStringLiteral("stock") << QString();
        QTest::newRow("stock-yes-y") << QStringLiteral("销售订单") << QStringLiteral("stock") << QStringLiteral("y");
        QTest::newRow("unknown-no") << QStringLiteral("销售订单") << QStringLiteral("unknown") << QString();
        QTest::newRow("unknown-no-n") << QStringLiteral("销售订单") << QStringLiteral("unknown") << QStringLiteral("n");
        QTest::newRow("below-cost-yes") << QStringLiteral("销售订单") << QStringLiteral("cost")
                                        << QStringLiteral("Return");
        QTest::newRow("purchase-unknown-no") << QStringLiteral("采购订单") << QStringLiteral("unknown") << QString();
    }
    void orderLineQuestions() {
        QFETCH(QString, window);
        QFETCH(QString, step);
        QFETCH(QString, key);
        QVERIFY(Ready());
        faults_.clear();
        const bool sales = window == u"销售订单";
        const QString cls = sales ? QStringLiteral("frmSOrder") : QStringLiteral("frmPOrder");
        const QString grid = sales ? QStringLiteral("vsF1") : QStringLiteral("vsflgItem");
        const QJsonObject opened = OpenByMenu(window, cls);
        QVERIFY2(!opened.isEmpty(), qPrintable(window + QStringLiteral(" did not open")));
        if (sales) QCOMPARE(BoxTexts(opened).value(QStringLiteral("kvtPayMethod")), QStringLiteral("现金"));
        const QString price = QString::number(std::ceil(book_.cost) + 100);
        bool asked = false;
        if (step == u"stock") {
            EnterInCell(grid, 0, book_.code);
            EnterInCell(grid, 4, QStringLiteral("99999"));
            asked = Answer(QStringLiteral("确认数量正确吗?"), key, QStringLiteral("是"));
        } else if (step == u"unknown") {
            EnterInCell(grid, 0, QStringLiteral("ZZ999"));
            asked = Answer(kUnknownItem, key, QStringLiteral("否"));
        } else {
            EnterInCell(grid, 0, book_.code);
            EnterInCell(grid, 4, QStringLiteral("1"));
            EnterInCell(grid, 5, QStringLiteral("0.5"));
            asked = Answer(kBelowCost, key, QStringLiteral("是"));
        }
        if (asked) {
            const QJsonObject before = ExpectKeysInGrid(cls, grid);
            const int row = ControlNamed(Front(before), grid)[u"row"].toInt();
            const int col = ControlNamed(Front(before), grid)[u"col"].toInt();
            // The value the cell the keyboard is on takes: a code in a code
            // cell (the code again after an unknown one, the next line's
            // after a confirmed price), the price after a confirmed quantity.
            const bool codeCell = col == 0;
            const QString typed = !codeCell ? price : step == u"unknown" ? book_.code : book_.other;
            TypeIntoCell(before, grid, typed);
            const QJsonObject after = desk_.Settled();
            Shoot(Tag() + QStringLiteral("-typed"));
            const QString got = CellText(ControlNamed(Front(after), grid), row, col);
            const bool landed =
                codeCell ? got.compare(typed, Qt::CaseInsensitive) == 0 : SameAmount(got, typed.toDouble());
            if (!landed)
                Fault(QStringLiteral("typed %1 on %2,%3, which holds \"%4\"; %5")
                          .arg(typed)
                          .arg(row)
                          .arg(col)
                          .arg(got, Where(after)));
            ExpectNothingElse(before, after, cls);
            if (sales && BoxTexts(Front(after)).value(QStringLiteral("kvtPayMethod")) != u"现金")
                Fault(QStringLiteral("结算方式 holds \"%1\"")
                          .arg(BoxTexts(Front(after)).value(QStringLiteral("kvtPayMethod"))));
        }
        Report();
    }

    // The customer card entered by Enter alone: code, a sales representative
    // that is not on file (the list of the staff opens on its first row, and Enter
    // takes it, 001), the type as proposed, the name, the active box, then page 0 from the tax number to
    // the revenue account; Ctrl+S. Every value must be in its own column.
    void customerCardByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByTree(QStringLiteral("frmSCustomer")).isEmpty(), "the customer card did not open");
        Field(QStringLiteral("kvtCustID"), QStringLiteral("KB01"));
        Field(QStringLiteral("kvtSaleman"), QStringLiteral("nobody"));
        PickByKeys(QStringLiteral("a representative not on file"));
        Field(QStringLiteral("kvtCustType"), QString());
        Field(QStringLiteral("txtCustName"), QStringLiteral("KbdCust"));
        Field(QStringLiteral("chkStatus"), QString());
        Field(QStringLiteral("txtTaxNo"), QStringLiteral("310115"));
        Field(QStringLiteral("txtBank"), QStringLiteral("ICBC"));
        Field(QStringLiteral("txtBankNo"), QStringLiteral("6222001"));
        Field(QStringLiteral("txtMan"), QStringLiteral("Wang"));
        Field(QStringLiteral("kvtProvince_0"), QString());
        Field(QStringLiteral("kvtCity_0"), QString());
        Field(QStringLiteral("txtAddress_0"), QStringLiteral("Road9"));
        Field(QStringLiteral("txtPostalCode_0"), QStringLiteral("200001"));
        Field(QStringLiteral("txtCredit"), QStringLiteral("5000"));
        Field(QStringLiteral("txtContact_0"), QStringLiteral("Li"));
        Field(QStringLiteral("txtPosition"), QStringLiteral("Boss"));
        Field(QStringLiteral("txtPhone_0"), QStringLiteral("021-5555"));
        Field(QStringLiteral("txtFax"), QStringLiteral("021-6666"));
        Field(QStringLiteral("txtCellPhone_0"), QStringLiteral("13900001111"));
        Field(QStringLiteral("txtEmail"), QString());
        Field(QStringLiteral("txtWeb"), QString());
        Field(QStringLiteral("kvtAccount"), book_.revenue);
        Field(QStringLiteral("kvtAddType"), QString(), QString());
        SaveByKeys(QStringLiteral("frmSCustomer"));
        const QVariantMap row =
            Stored(QStringLiteral("select * from sCustomers where CustID=?"), {QStringLiteral("KB01")});
        ExpectStored(QStringLiteral("the customer"), row,
                     {{QStringLiteral("CustName"), QStringLiteral("KbdCust")},
                      {QStringLiteral("TaxNo"), QStringLiteral("310115")},
                      {QStringLiteral("Bank"), QStringLiteral("ICBC")},
                      {QStringLiteral("BankNo"), QStringLiteral("6222001")},
                      {QStringLiteral("lawman"), QStringLiteral("Wang")},
                      {QStringLiteral("CreditBal"), QStringLiteral("5000")},
                      {QStringLiteral("Contact"), QStringLiteral("Li")},
                      {QStringLiteral("Position"), QStringLiteral("Boss")},
                      {QStringLiteral("Phone1"), QStringLiteral("021-5555")},
                      {QStringLiteral("Fax"), QStringLiteral("021-6666")},
                      {QStringLiteral("CellPhone"), QStringLiteral("13900001111")},
                      {QStringLiteral("AccRevenue"), book_.revenue}});
        if (!row.isEmpty() && row.value(QStringLiteral("SalesRep")).toString() != u"001")
            Fault(QStringLiteral("the customer's representative is \"%1\", the first of the list is 001")
                      .arg(row.value(QStringLiteral("SalesRep")).toString()));
        ExpectStored(QStringLiteral("the invoice address"),
                     Stored(QStringLiteral("select * from sCustAddress where CustID=? and AddressType='发票地址'"),
                            {QStringLiteral("KB01")}),
                     {{QStringLiteral("Address"), QStringLiteral("Road9")},
                      {QStringLiteral("PostalCode"), QStringLiteral("200001")}});
        Report();
    }

    // 现款销售 by keys: the header by Enter (a customer code that names
    // none opens the list of customers; Enter takes its first as it opens), Tab from the warehouse
    // into the grid, the code, the quantity 2 and a price below the cost
    // (the question answered 是 by Enter); Ctrl+S. The book must hold the
    // customer, the quantity 2 and the price.
    void cashSaleByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        Field(QStringLiteral("kvtSaleOrderID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtSaleRep"), QStringLiteral("001"));
        Field(QStringLiteral("kvtCustID"), QStringLiteral("C0"));
        PickByKeys(QStringLiteral("a customer code that names none"));
        Field(QStringLiteral("kvtShipAddress"), QString());
        Field(QStringLiteral("kvtShipWay"), QString());
        Field(QStringLiteral("kvtPayMethod"), QString());
        Field(QStringLiteral("kvWarehouse"), QString(), QStringLiteral("Tab"));
        FieldCell(QStringLiteral("vsF1"), 0, book_.code);
        FieldCell(QStringLiteral("vsF1"), 4, QStringLiteral("2"));
        FieldCell(QStringLiteral("vsF1"), 5, QStringLiteral("100"));
        Answer(kBelowCost, QStringLiteral("Return"), QString());
        const QString number = BoxText(QStringLiteral("kvtSaleOrderID"));
        const QString customer = BoxText(QStringLiteral("kvtCustID"));
        if (customer.isEmpty() || customer == u"C0")
            Fault(QStringLiteral("the customer picked is \"%1\"").arg(customer));
        SaveByKeys(QStringLiteral("frmSCashSale"));
        ExpectStored(QStringLiteral("the cash sale"),
                     Stored(QStringLiteral("select * from sOrder where SaleOrderID=?"), {number}),
                     {{QStringLiteral("CustID"), customer}});
        ExpectStored(QStringLiteral("its line"),
                     Stored(QStringLiteral("select * from sOrderDetail where SaleOrderID=? order by RowID"), {number}),
                     {{QStringLiteral("ItemId"), book_.code},
                      {QStringLiteral("Qty"), QStringLiteral("2")},
                      {QStringLiteral("Price"), QStringLiteral("100")}});
        Report();
    }

    // 采购订单 by keys: the header by Enter (the approver, which the save
    // demands, by the code 002; supplier S001, buyer 001), a code that names
    // no item (the question answered 否 by Tab and space), the code again,
    // quantity 5 and price 30 by Enter from the code; Ctrl+S.
    void purchaseOrderByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder")).isEmpty(),
                 "采购订单 did not open");
        Field(QStringLiteral("kvtPOrderNo"), QString());
        Field(QStringLiteral("kvtMan_1"), QStringLiteral("002"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S001"));
        Field(QStringLiteral("kvtMan_0"), QStringLiteral("001"));
        Field(QStringLiteral("txtArriveAddr"), QString());
        Field(QStringLiteral("kvtDate1"), QString());
        Field(QStringLiteral("txtContractNo"), QStringLiteral("HT01"));
        Field(QStringLiteral("txtNote"), QStringLiteral("kbd"));
        FieldCell(QStringLiteral("vsflgItem"), 0, QStringLiteral("ZZ999"));
        if (Answer(kUnknownItem, QStringLiteral("Tab"), QString())) desk_.Key(QStringLiteral("space"));
        FieldCell(QStringLiteral("vsflgItem"), 0, book_.code);
        FieldCell(QStringLiteral("vsflgItem"), 4, QStringLiteral("5"));
        FieldCell(QStringLiteral("vsflgItem"), 5, QStringLiteral("30"));
        const QString number = BoxText(QStringLiteral("kvtPOrderNo"));
        SaveByKeys(QStringLiteral("frmPOrder"));
        ExpectStored(QStringLiteral("the order"),
                     Stored(QStringLiteral("select * from pOrder where POrderID=?"), {number}),
                     {{QStringLiteral("SupplierID"), QStringLiteral("S001")},
                      {QStringLiteral("EmpID"), QStringLiteral("001")},
                      {QStringLiteral("CheckManID"), QStringLiteral("002")},
                      {QStringLiteral("Contract"), QStringLiteral("HT01")},
                      {QStringLiteral("Note"), QStringLiteral("kbd")}});
        ExpectStored(QStringLiteral("its line"),
                     Stored(QStringLiteral("select * from pOrderDetail where POrderID=? order by RowID"), {number}),
                     {{QStringLiteral("ItemID"), book_.code},
                      {QStringLiteral("minNumber"), QStringLiteral("5")},
                      {QStringLiteral("UnitPrice"), QStringLiteral("30")}});
        Report();
    }

    // 费用报销 by keys: the header by Enter (employee 004, who has open
    // advances; amount 500; 2 documents; category 01). The offsets grid has
    // no key that reaches it from the voucher grid above it, so one click
    // puts the keyboard on the first advance's offset; then an offset,
    // Enter, a repayment, Enter, and Ctrl+S. Offset and repayment must each
    // be in its own column, and the net the amount less the offset.
    void expenseByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByTree(QStringLiteral("frmAExpense")).isEmpty(), "费用报销 did not open");
        Field(QStringLiteral("kvtExpenseID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtEmpID"), QStringLiteral("004"));
        Field(QStringLiteral("txtAmount"), QStringLiteral("500"));
        Field(QStringLiteral("txtAmtInvoice"), QStringLiteral("2"));
        Field(QStringLiteral("kvtExpType"), QStringLiteral("01"));
        const QJsonObject loans = ControlNamed(Front(desk_.Settled()), QStringLiteral("vsFGLoan"));
        const double balance = CellText(loans, 1, 5).remove(u',').toDouble();
        QVERIFY2(balance >= 2, qPrintable(QStringLiteral("employee 004 has no open advance: %1")
                                              .arg(CellText(loans, 1, 0) + u' ' + CellText(loans, 1, 5))));
        // Within the balance and together less than it.
        const int offset = int(balance / 2), repaid = int(balance / 4);
        desk_.Click(RectOf(CellOf(loans, 1, 3)[u"rect"]));
        FieldCell(QStringLiteral("vsFGLoan"), 3, QString::number(offset));
        FieldCell(QStringLiteral("vsFGLoan"), 4, QString::number(repaid));
        const QString number = BoxText(QStringLiteral("kvtExpenseID"));
        SaveByKeys(QStringLiteral("frmAExpense"));
        ExpectStored(QStringLiteral("the claim"),
                     Stored(QStringLiteral("select * from aExpense where ExpenseID=?"), {number}),
                     {{QStringLiteral("EmpID"), QStringLiteral("004")},
                      {QStringLiteral("ExpAmount"), QStringLiteral("500")},
                      {QStringLiteral("AmtInvoice"), QStringLiteral("2")},
                      {QStringLiteral("Category"), QStringLiteral("01")},
                      {QStringLiteral("ExpFact"), QString::number(500 - offset)}});
        ExpectStored(QStringLiteral("its first advance line"),
                     Stored(QStringLiteral("select * from aExpenseDetail where ExpenseID=? and RowID=1"), {number}),
                     {{QStringLiteral("ExpWash"), QString::number(offset)},
                      {QStringLiteral("ExpFact"), QString::number(repaid)}});
        Report();
    }

    // 出库单 by keys: the header by Enter in its tab order (number, out
    // type 2 "公司自用出库", date, warehouse, department 05, note, the three persons by
    // their codes), then the
    // grid: a code, Enter to the quantity, a quantity above the stock (the
    // message answered by Enter), the quantity 5 in the same cell; Ctrl+S.
    // A slip that issues stock keeps its quantity as the quantity taken out.
    void stockOutByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!book_.held.isEmpty(), "the main warehouse holds no item ten times");
        QVERIFY2(!OpenByMenu(QStringLiteral("出库单"), QStringLiteral("frmIOut")).isEmpty(), "出库单 did not open");
        Field(QStringLiteral("txtoutno"), QString());
        Field(QStringLiteral("kvtType"), QStringLiteral("2"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtStock"), QString());
        Field(QStringLiteral("kvTDept"), QStringLiteral("05"));
        Field(QStringLiteral("txtMemo"), QStringLiteral("kbd"));
        Field(QStringLiteral("kvtIman"), QStringLiteral("001"));
        Field(QStringLiteral("kvtMan"), QStringLiteral("002"));
        Field(QStringLiteral("kvtEman"), QStringLiteral("003"));
        FieldCell(QStringLiteral("vsFlgList"), 0, book_.held);
        FieldCell(QStringLiteral("vsFlgList"), 4, QStringLiteral("99999"));
        if (Answer(QStringLiteral("库存量不足，请核销!"), QStringLiteral("Return"), QString()))
            FieldCell(QStringLiteral("vsFlgList"), 4, QStringLiteral("5"));
        const QString number = BoxText(QStringLiteral("txtoutno"));
        SaveByKeys(QStringLiteral("frmIOut"));
        ExpectStored(QStringLiteral("the slip"),
                     Stored(QStringLiteral("select * from iActivities where ActivityID=?"), {number}),
                     {{QStringLiteral("Note"), QStringLiteral("kbd")},
                      {QStringLiteral("TypeID"), QStringLiteral("2")},
                      {QStringLiteral("DeptID"), QStringLiteral("05")},
                      {QStringLiteral("Register"), QStringLiteral("001")},
                      {QStringLiteral("Receiver"), QStringLiteral("002")},
                      {QStringLiteral("Verifier"), QStringLiteral("003")}});
        ExpectStored(
            QStringLiteral("its line"),
            Stored(QStringLiteral("select * from iActivitiesDetail where ActivityID=? order by RowID"), {number}),
            {{QStringLiteral("ItemID"), book_.held}, {QStringLiteral("CheckQuantities"), QStringLiteral("5")}});
        Report();
    }

    // 销售订单 by keys: the header by Enter (customer C001, representative
    // 001), Enter from the delivery address into the lines, a line (code,
    // Enter to the quantity, 3, price) and on through the settlement method,
    // the prepayment and the shipping method, whose Enter goes to the
    // delivery date of page 1; Ctrl+S.
    void salesOrderByKeys() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByMenu(QStringLiteral("销售订单"), QStringLiteral("frmSOrder")).isEmpty(),
                 "销售订单 did not open");
        const QString price = QString::number(std::ceil(book_.cost) + 100);
        Field(QStringLiteral("kvtSaleOrderID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtSaleRep"), QStringLiteral("001"));
        Field(QStringLiteral("kvtCustID"), QStringLiteral("C001"));
        Field(QStringLiteral("kvtShipAddress"), QString());
        FieldCell(QStringLiteral("vsF1"), 0, book_.code);
        FieldCell(QStringLiteral("vsF1"), 4, QStringLiteral("3"));
        FieldCell(QStringLiteral("vsF1"), 5, price);
        const QString number = BoxText(QStringLiteral("kvtSaleOrderID"));
        SaveByKeys(QStringLiteral("frmSOrder"));
        ExpectStored(
            QStringLiteral("the order"), Stored(QStringLiteral("select * from sOrder where SaleOrderID=?"), {number}),
            {{QStringLiteral("CustID"), QStringLiteral("C001")}, {QStringLiteral("SaleRepId"), QStringLiteral("001")}});
        ExpectStored(QStringLiteral("its line"),
                     Stored(QStringLiteral("select * from sOrderDetail where SaleOrderID=? order by RowID"), {number}),
                     {{QStringLiteral("ItemId"), book_.code},
                      {QStringLiteral("Qty"), QStringLiteral("3")},
                      {QStringLiteral("Price"), price}});
        Report();
    }

    // 凭证录入 by keys: the word, the number, the date and the attachments
    // by Enter, then two lines cell by cell by Enter (summary, account, its
    // name, debit, credit); Ctrl+S. Once plainly, once with the range
    // message on the debit (answered by Enter, the cell corrected) and the
    // account picker on the second line (a parent account; Enter as it opens
    // takes the first account below it).
    // A work window closed by Ctrl+Q, and 凭证录入 opened from the menu: the
    // window has the keyboard in its word box, and the first key typed
    // there (Enter) moves on to the number.
    void firstKeyAfterCtrlQ() {
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByMenu(QStringLiteral("销售订单"), QStringLiteral("frmSOrder")).isEmpty(),
                 "销售订单 did not open");
        desk_.Key(QStringLiteral("ctrl+q"));
        const QJsonObject closed = ClearModals(desk_.Settled(), QStringLiteral("closing"));
        if (!SubClasses(closed).isEmpty())
            Fault(QStringLiteral("Ctrl+Q left the work windows %1").arg(SubClasses(closed).join(u' ')));
        QVERIFY2(!OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty(),
                 "凭证录入 did not open");
        Field(QStringLiteral("kvtVoucherTypeID"), QString());
        const QJsonObject moved = desk_.Settled();
        Shoot(QStringLiteral("ctrl-q-first-key"));
        if (!At(moved, QStringLiteral("kvtVoucherNo")))
            Fault(QStringLiteral("the first Enter did not reach the number: %1").arg(Where(moved)));
        Report();
    }

    void voucherByKeys_data() {
        QTest::addColumn<bool>("detours");
        QTest::newRow("voucher-plain") << false;
        QTest::newRow("voucher-message-and-picker") << true;
    }
    void voucherByKeys() {
        QFETCH(bool, detours);
        QVERIFY(Ready());
        faults_.clear();
        QVERIFY2(!OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty(),
                 "凭证录入 did not open");
        const QString grid = QStringLiteral("vsF1");
        // Numbers start again each month: only rows made by this entry count.
        const qint64 last = Stored(QStringLiteral("select max(AutoID) as last from aVoucher"), {})
                                .value(QStringLiteral("last"))
                                .toLongLong();
        Field(QStringLiteral("kvtVoucherTypeID"), QString());
        Field(QStringLiteral("kvtVoucherNo"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("txtNumber"), QStringLiteral("3"));
        FieldCell(grid, 0, QStringLiteral("kbd1"));
        FieldCell(grid, 1, QStringLiteral("5502"));
        FieldCell(grid, 2, QString());
        if (detours) {
            FieldCell(grid, 3, QStringLiteral("123456789012"), QString());
            if (Answer(kAmountOutOfRange, QStringLiteral("Return"), QString())) {
                const QJsonObject state = desk_.Settled();
                if (ControlNamed(Front(state), grid)[u"editing"].toBool()) desk_.Key(QStringLiteral("ctrl+a"));
                FieldCell(grid, 3, QStringLiteral("88.5"));
            }
        } else {
            FieldCell(grid, 3, QStringLiteral("88.5"));
        }
        FieldCell(grid, 4, QString());
        FieldCell(grid, 0, QStringLiteral("kbd2"));
        QString account = QStringLiteral("1001");
        if (detours) {
            FieldCell(grid, 1, QStringLiteral("1002"));
            if (PickByKeys(QStringLiteral("a parent account")))
                account = CellText(ControlNamed(Front(desk_.Settled()), grid), 2, 1);
            // The list of the last-level accounts opens on its first row:
            // Enter takes it.
            if (account.isEmpty() || account == u"1002")
                Fault(QStringLiteral("the account picked for 1002 is \"%1\"").arg(account));
        } else {
            FieldCell(grid, 1, account);
        }
        FieldCell(grid, 2, QString());
        FieldCell(grid, 3, QString());
        FieldCell(grid, 4, QStringLiteral("88.5"));
        const QString word = BoxText(QStringLiteral("kvtVoucherTypeID"));
        const QString number = BoxText(QStringLiteral("kvtVoucherNo"));
        SaveByKeys(QStringLiteral("frmAVoucher"));
        const QString line =
            QStringLiteral("select * from aVoucher where VoucherType=? and TransID=? and Line=? and AutoID>?");
        ExpectStored(QStringLiteral("the first line"), Stored(line, {word, number, QStringLiteral("1"), last}),
                     {{QStringLiteral("Description"), QStringLiteral("kbd1")},
                      {QStringLiteral("AccID"), QStringLiteral("5502")},
                      {QStringLiteral("Debit"), QStringLiteral("88.5")},
                      {QStringLiteral("Credit"), QStringLiteral("0")},
                      {QStringLiteral("GlAdd"), QStringLiteral("3")}});
        ExpectStored(QStringLiteral("the second line"), Stored(line, {word, number, QStringLiteral("2"), last}),
                     {{QStringLiteral("Description"), QStringLiteral("kbd2")},
                      {QStringLiteral("AccID"), account},
                      {QStringLiteral("Debit"), QStringLiteral("0")},
                      {QStringLiteral("Credit"), QStringLiteral("88.5")}});
        Report();
    }

    void cleanupTestCase() {
        qInfo("%.1f s; pictures in %s", clock_.elapsed() / 1000.0, qPrintable(shots_));
        desk_.Stop();
    }
};

QTEST_GUILESS_MAIN(TestKeyboardEntry)
#include "test_keyboard_entry.moc"
