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

// An item of the book with stock on hand and a cost, for the lines typed.
struct Item {
    QString code;
    double stock = 0;
    double cost = 0;
};

} // namespace

class TestKeyboardEntry : public QObject, protected DeskUser {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    Item item_;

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
                QStringLiteral("select ItemID, CurrentQty, cost from iItem where active<>0 and CurrentQty>=2 and "
                               "CurrentQty<1000 and cost>=1 order by ItemID limit 1"));
            if (!rs.IsEOF()) {
                item_.code = rs.Fields(0).Value().toString();
                item_.stock = rs.Fields(1).Value().toDouble();
                item_.cost = rs.Fields(2).Value().toDouble();
            }
            conn.Close();
        });
        return !QTest::currentTestFailed() && desk_.Alive() && !item_.code.isEmpty();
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

    void Fault(const QString& what) {
        faults_ << QStringLiteral("%1: %2").arg(QString::fromLatin1(QTest::currentDataTag()), what);
    }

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
        Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-asked"));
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
        Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-answered"));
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

    // A cell of the first body row clicked, text typed and Enter.
    void EnterInCell(const QString& grid, int col, const QString& text) {
        const QJsonObject g = ControlNamed(Front(desk_.Settled()), grid);
        desk_.Click(RectOf(CellOf(g, g[u"fixedRows"].toInt(), col)[u"rect"]));
        desk_.Settled();
        desk_.Type(text);
        desk_.Key(QStringLiteral("Return"));
    }

    // A new voucher with a summary on its first line, the keyboard on the
    // account of that line.
    QJsonObject OpenVoucher() {
        const QJsonObject voucher = OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher"));
        if (voucher.isEmpty()) return voucher;
        // Leaving the number box of a new voucher the first time starts the
        // voucher again: the first click does that, the second reaches the cell.
        const QRect summary = RectOf(CellOf(ControlNamed(voucher, QStringLiteral("vsF1")), 1, 0)[u"rect"]);
        desk_.Click(summary);
        desk_.Settled();
        desk_.Click(summary);
        desk_.Settled();
        desk_.Type(QStringLiteral("kbd"));
        desk_.Key(QStringLiteral("Return"));
        return Front(desk_.Settled());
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
    }
    void voucherAmountMessage() {
        QFETCH(QString, key);
        QVERIFY(Ready());
        faults_.clear();
        QJsonObject voucher = OpenVoucher();
        QVERIFY2(!voucher.isEmpty(), "凭证录入 did not open");
        EnterInCell(QStringLiteral("vsF1"), 1, QStringLiteral("5502"));
        EnterInCell(QStringLiteral("vsF1"), 3, QStringLiteral("123456789012"));
        if (Answer(kAmountOutOfRange, key, QStringLiteral("确定"))) {
            const QJsonObject before = ExpectKeysInGrid(QStringLiteral("frmAVoucher"), QStringLiteral("vsF1"));
            TypeIntoCell(before, QStringLiteral("vsF1"), QStringLiteral("555"));
            const QJsonObject after = desk_.Settled();
            Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-typed"));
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
        Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-picker"));
        if (pick) {
            desk_.Key(QStringLiteral("Return"));
        } else {
            const QJsonObject exit = FindButton(picker[u"buttons"].toArray(), {QStringLiteral("退出")});
            QVERIFY2(!exit.isEmpty(), "the picker has no 退出");
            desk_.Click(RectOf(exit[u"rect"]));
        }
        const QJsonObject before = ExpectKeysInGrid(QStringLiteral("frmAVoucher"), QStringLiteral("vsF1"));
        const QString picked = CellText(ControlNamed(Front(before), QStringLiteral("vsF1")), 1, 1);
        if (pick) {
            // The pick is in the account cell; the keyboard goes on to the amounts.
            if (!picked.startsWith(code) || picked == code)
                Fault(QStringLiteral("the account cell holds \"%1\" after the pick").arg(picked));
            desk_.Type(QStringLiteral("555"));
            desk_.Key(QStringLiteral("Return"));
        } else {
            TypeIntoCell(before, QStringLiteral("vsF1"), QStringLiteral("5502"));
        }
        const QJsonObject after = desk_.Settled();
        Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-typed"));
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
        QTest::newRow("unknown-no") << QStringLiteral("销售订单") << QStringLiteral("unknown") << QString();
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
        const QString price = QString::number(std::ceil(item_.cost) + 100);
        bool asked = false;
        if (step == u"stock") {
            EnterInCell(grid, 0, item_.code);
            EnterInCell(grid, 4, QStringLiteral("99999"));
            asked = Answer(QStringLiteral("确认数量正确吗?"), key, QStringLiteral("是"));
        } else if (step == u"unknown") {
            EnterInCell(grid, 0, QStringLiteral("ZZ999"));
            asked = Answer(kUnknownItem, key, QStringLiteral("否"));
        } else {
            EnterInCell(grid, 0, item_.code);
            EnterInCell(grid, 4, QStringLiteral("1"));
            EnterInCell(grid, 5, QStringLiteral("0.5"));
            asked = Answer(kBelowCost, key, QStringLiteral("是"));
        }
        if (asked) {
            const QJsonObject before = ExpectKeysInGrid(cls, grid);
            const int row = ControlNamed(Front(before), grid)[u"row"].toInt();
            const int col = ControlNamed(Front(before), grid)[u"col"].toInt();
            // The value the cell the keyboard is on takes: the code again
            // after an unknown one, the price after a confirmed quantity, the
            // quantity again after a confirmed price.
            const QString typed = step == u"unknown" ? item_.code : step == u"stock" ? price : QStringLiteral("2");
            TypeIntoCell(before, grid, typed);
            const QJsonObject after = desk_.Settled();
            Shoot(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-typed"));
            const QString got = CellText(ControlNamed(Front(after), grid), row, col);
            const bool landed =
                step == u"unknown" ? got.compare(typed, Qt::CaseInsensitive) == 0 : SameAmount(got, typed.toDouble());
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

    void cleanupTestCase() {
        qInfo("%.1f s; pictures in %s", clock_.elapsed() / 1000.0, qPrintable(shots_));
        desk_.Stop();
    }
};

QTEST_GUILESS_MAIN(TestKeyboardEntry)
#include "test_keyboard_entry.moc"
