// Keys typed around a message, in the real program under a window manager
// (see support/real_desk.h): each case brings a window to a point by keys,
// then types one sequence of keys that opens a message or a picker and goes
// on past its answer. Typed at a person's pace (every key once the program
// has dealt with the one before) and typed as one burst the program meets
// only when all of it is queued, the sequence must leave the same screen and
// the same book: every key typed is taken, in its order, where it would be
// taken typed slowly. At full speed the keys meet the program wherever its
// work has got to, so each case runs five times so, then once held still.
// The cases are shared among shards (--shard i/n) that CTest runs side by
// side. The pictures go to build/shots/keyboard_bursts_<shard>.
//
// With --loaded the same is asked on a busy machine (support/busy_cores.h:
// every core kept busy by the test itself), where the window system and the
// window manager answer late and keys a few milliseconds apart meet the
// program in the middle of its work: a table of its own (sameUnderLoad), at
// 0, 1, 2 and 5 ms between keys, KV_BURST_RUNS times each (10 for the full
// table). Unless told, each case runs once at 0 and 1 ms apart, where a busy
// machine broke most paths, so that ./test stays within its time on two
// cores. Its runs share one start of the program per case:
// between runs every window is closed, the book is set back to what it was
// when the program opened it, and the case's setup brings the window to its
// point again.
#include "keyboard_clerk.h"

#include "support/shard.h"
#include "support/book_compare.h"

#include <QJsonDocument>
#include <QThread>

#include <sqlite3.h>

class TestKeyboardBursts;

namespace {

// The cases this run takes.
Shard g_shard;
// --loaded: the table on a busy machine instead of the quiet one.
bool g_loaded = false;

// How many times the loaded table types each case at each pace: unset, once.
int LoadedRuns() {
    bool ok = false;
    const int runs = qEnvironmentVariableIntValue("KV_BURST_RUNS", &ok);
    return ok && runs >= 0 ? runs : 1;
}

// The milliseconds between keys of the loaded table's runs: as a scanner, a
// replay or a typist ahead of the program sends them; unless KV_BURST_RUNS
// asks for the full table, the two paces that broke most.
QList<int> LoadedDelays() {
    if (qEnvironmentVariableIsSet("KV_BURST_RUNS")) return {0, 1, 2, 5};
    return {0, 1};
}

// One book file copied onto another, page by page through the database
// engine, which takes the locks a reader and a writer take: the program may
// have the book open (idle) while it is read or set back, and sees a book
// set back as another user's change.
bool CopyBook(const QString& from, const QString& to) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
              sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                  SQLITE_OK;
    if (ok) {
        sqlite3_backup* backup = sqlite3_backup_init(dst, "main", src, "main");
        int rc = backup ? SQLITE_BUSY : SQLITE_ERROR;
        QElapsedTimer t;
        t.start();
        while (backup && (rc = sqlite3_backup_step(backup, -1)) != SQLITE_DONE &&
               (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && t.elapsed() < 20000)
            QThread::msleep(20);
        if (backup) sqlite3_backup_finish(backup);
        ok = rc == SQLITE_DONE;
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

// One sequence of keys, from a point a case's setup reaches.
struct Burst {
    const char* name;
    // Brings the window to the point the keys start from; false when it
    // could not (the case fails).
    std::function<bool(TestKeyboardBursts&)> setup;
    QStringList keys;
    // Whether the keys can be typed while the program is held still. A
    // character the keyboard lacks goes on a key code borrowed for the
    // moment, given back before a stopped program reads the key, which then
    // carries no character at all: the window system's doing, not the
    // program's.
    bool heldStill = true;
};

// Each character of text as xdotool names its key (a letter or digit by
// itself).
QStringList KeysOf(const QString& text) {
    QStringList keys;
    for (const QChar c : text) keys << (c == u'-' ? QStringLiteral("minus") : QString(c));
    return keys;
}

// Each value's keys followed by Enter (an empty value: Enter alone).
QStringList Entered(const QStringList& values) {
    QStringList keys;
    for (const QString& v : values) keys << KeysOf(v) << QStringLiteral("Return");
    return keys;
}

// What a person sees: the window in front, its boxes and grids, the message
// or picker over it, and where the keyboard is.
QString Screen(const QJsonObject& state) {
    QStringList lines;
    const QJsonObject front = state[QStringLiteral("front")].toObject();
    lines << QStringLiteral("front %1").arg(front[u"cls"].toString());
    for (const QJsonValue& c : front[QStringLiteral("controls")].toArray()) {
        const QString kind = c[u"k"].toString();
        if (kind == u"text" || kind == u"combo")
            lines << QStringLiteral("%1 = %2").arg(c[u"name"].toString(), c[u"text"].toString());
        else if (kind == u"check")
            lines << QStringLiteral("%1 = %2").arg(c[u"name"].toString()).arg(c[u"checked"].toBool());
        else if (kind == u"grid")
            lines << QStringLiteral("%1 = %2").arg(
                c[u"name"].toString(),
                QString::fromUtf8(QJsonDocument(c[u"texts"].toArray()).toJson(QJsonDocument::Compact)));
    }
    const QJsonObject modal = ModalWindow(state);
    if (!modal.isEmpty())
        lines << QStringLiteral("over it %1 %2").arg(modal[u"cls"].toString(), modal[u"text"].toString());
    lines << QStringLiteral("keyboard: %1").arg(Where(state));
    return lines.join(u'\n');
}

} // namespace

class TestKeyboardBursts : public QObject, protected KeyboardClerk {
    Q_OBJECT

public:
    // The tax brackets of kind 01 after 修改, the keyboard on row 2's 上限.
    bool TaxBracketUpperBound() {
        if (OpenByMenu(QStringLiteral("个人税设置"), QStringLiteral("frmMTax2")).isEmpty()) return false;
        Field(QStringLiteral("txtTaxName"), QString());
        Field(QStringLiteral("kvtTaxCode"), QStringLiteral("01"));
        desk_.Key(QStringLiteral("ctrl+m"));
        if (!Answer(QStringLiteral("现在已允许您修改数据了"), QStringLiteral("Return"), QString())) return false;
        const QString grid = QStringLiteral("vsF");
        desk_.Click(RectOf(CellOf(ControlNamed(Front(Calm()), grid), 1, 1)[u"rect"]));
        desk_.Key(QStringLiteral("Down"));
        return At(Calm(), grid);
    }

    // A new bank slip, the keyboard in its number.
    bool NewBankSlip() {
        if (OpenByTree(QStringLiteral("frmABankAccess")).isEmpty()) return false;
        return At(Calm(), QStringLiteral("kvtOrderID"));
    }

    // A new customer card whose 销售代表 was typed as a code no employee
    // has: the picker of employees is up.
    bool CustomerRepPicker() {
        if (OpenByTree(QStringLiteral("frmSCustomer")).isEmpty()) return false;
        desk_.Click(RectOf(ControlNamed(Front(Calm()), QStringLiteral("kvtSaleman"))[u"rect"]));
        desk_.Type(QStringLiteral("zz"));
        desk_.Key(QStringLiteral("Return"));
        return !ModalWindow(WaitForModal()).isEmpty();
    }

    // The stored voucher 记 98, loaded by its number: the keyboard in its date.
    bool StoredVoucher() {
        if (OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty()) return false;
        Field(QStringLiteral("kvtVoucherTypeID"), QString());
        Field(QStringLiteral("kvtVoucherNo"), QStringLiteral("98"));
        return At(Calm(), QStringLiteral("kvtDate"));
    }

    // A new warehouse with nothing typed, the keyboard in its code.
    bool NewWarehouse() {
        if (OpenByMenu(QStringLiteral("仓库设置"), QStringLiteral("frmIWareHouse")).isEmpty()) return false;
        return At(Calm(), QStringLiteral("kvtWareId"));
    }

    // A stock-in slip whose first line holds 0101001, the keyboard on the
    // second line's code.
    bool StockInSecondLine() {
        if (OpenByMenu(QStringLiteral("入库单"), QStringLiteral("frmIIn")).isEmpty()) return false;
        StockInHeader();
        for (const QString& value : {QStringLiteral("0101001"), QStringLiteral("5"), QStringLiteral("2000")})
            Field(QStringLiteral("vsinhouse"), value);
        const QJsonObject state = Calm();
        const QJsonObject grid = ControlNamed(Front(state), QStringLiteral("vsinhouse"));
        return At(state, QStringLiteral("vsinhouse")) && grid[u"row"].toInt() == 2 && grid[u"col"].toInt() == 0;
    }

    // A count of warehouse 02, its lines filled from the book, the keyboard
    // on the first line's code; "{line1}" and "{line2}" stand for the codes
    // of its first two lines.
    bool CountFirstLine() {
        if (OpenByMenu(QStringLiteral("盘点登记"), QStringLiteral("frmICheck")).isEmpty()) return false;
        Field(QStringLiteral("txtCheckNo"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtMan"), QStringLiteral("001"));
        Field(QStringLiteral("kvtStock"), QStringLiteral("02"));
        const QJsonObject state = Calm();
        const QJsonObject lines = ControlNamed(Front(state), QStringLiteral("vsFlgBrow"));
        vars_[QStringLiteral("{line1}")] = CellText(lines, 1, 0);
        vars_[QStringLiteral("{line2}")] = CellText(lines, 2, 0);
        return !CellText(lines, 2, 0).isEmpty() && At(state, QStringLiteral("vsFlgBrow")) &&
               lines[u"row"].toInt() == 1 && lines[u"col"].toInt() == 0;
    }

    // A new payment, the keyboard in its number; "{used}" stands for the
    // number of a payment on file.
    bool NewPayment() {
        const QString used =
            Stored(QStringLiteral("select PaybillId as id from pPayBill order by PaybillId limit 1"), {})
                .value(QStringLiteral("id"))
                .toString();
        if (used.isEmpty() || OpenByMenu(QStringLiteral("订单付款"), QStringLiteral("frmPPay")).isEmpty()) return false;
        vars_[QStringLiteral("{used}")] = used;
        return At(Calm(), QStringLiteral("kvtRevNo"));
    }

    // A purchase order from S001 whose first line holds the book's item,
    // the keyboard on the second line's code.
    bool PurchaseOrderSecondLine() {
        if (OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder")).isEmpty()) return false;
        PurchaseOrderHeader();
        const QString grid = QStringLiteral("vsflgItem");
        FieldCell(grid, 0, book_.code);
        FieldCell(grid, 4, QStringLiteral("5"));
        FieldCell(grid, 5, QStringLiteral("30"));
        const QJsonObject state = Calm();
        const QJsonObject g = ControlNamed(Front(state), grid);
        return At(state, grid) && g[u"row"].toInt() == 2 && g[u"col"].toInt() == 0;
    }

    // A stock-in slip whose first line holds 0101001, the same item typed
    // on the second line: "该货品已经输入" is up.
    bool StockInItemAsked() {
        if (!StockInSecondLine()) return false;
        desk_.Type(QStringLiteral("0101001"));
        desk_.Key(QStringLiteral("Return"));
        return ModalText().contains(QStringLiteral("该货品已经输入"));
    }

    // A sales order to C001 whose first line's price, below the item's
    // cost, is refused: "当前售价低于成本价…" is up.
    bool SalesOrderPriceAsked() {
        if (!SalesOrderPrice()) return false;
        FieldCell(QStringLiteral("vsF1"), 5, QStringLiteral("1000"));
        return ModalText().contains(QStringLiteral("当前售价低于成本价"));
    }

    // The same order with the keyboard on the first line's price.
    bool SalesOrderPrice() {
        if (OpenByMenu(QStringLiteral("销售订单"), QStringLiteral("frmSOrder")).isEmpty()) return false;
        SaleHeader(QStringLiteral("C001"));
        Field(QStringLiteral("kvtShipAddress"), QString());
        FieldCell(QStringLiteral("vsF1"), 0, QStringLiteral("0101001"));
        FieldCell(QStringLiteral("vsF1"), 4, QStringLiteral("1"));
        const QJsonObject grid =
            ControlNamed(Front(SettledOnCell(QStringLiteral("vsF1"), 1, 5)), QStringLiteral("vsF1"));
        return grid[u"row"].toInt() == 1 && grid[u"col"].toInt() == 5;
    }

    // 员工工资确认 as it opens, the month's standing amounts shown.
    bool SalaryConfirm() { return !OpenByTree(QStringLiteral("frmHSalaryVerify")).isEmpty(); }

    // 单一员工工资确定, opened from 员工工资确认 by a double click on its
    // first employee, emptied by 清除, then 张敏 (003) loaded by her code
    // typed in its box.
    bool OneEmployeeByCode() {
        if (!SalaryConfirm()) return false;
        const QJsonObject grid = ControlNamed(Front(Calm()), QStringLiteral("vsFGSalary"));
        const QPoint at = RectOf(CellOf(grid, 1, 1)[u"rect"]).center();
        desk_.Xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                   QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
        if (FindSub(Calm(), QStringLiteral("frmHEmpSalary")).isEmpty()) return false;
        const QJsonObject clear = FindButton(Front(Calm())[u"buttons"].toArray(), {QStringLiteral("清除")});
        if (clear.isEmpty()) return false;
        desk_.Click(RectOf(clear[u"rect"]));
        if (!Where(Calm()).contains(QStringLiteral("kvtEmpID"))) return false;
        desk_.Type(QStringLiteral("003"));
        desk_.Key(QStringLiteral("Return"));
        return CellText(ControlNamed(Front(Calm()), QStringLiteral("vsF1")), 1, 2).contains(QStringLiteral("5"));
    }

    // A new voucher whose first line's account was typed as 9999, which no
    // account has: the check of the cell opened the account picker.
    bool VoucherAccountPicker() {
        if (OpenVoucher().isEmpty()) return false;
        desk_.Type(QStringLiteral("9999"));
        desk_.Key(QStringLiteral("Return"));
        const QJsonObject picker = ModalWindow(WaitForModal());
        if (picker.isEmpty() || picker.contains(u"text")) return false;
        HandOver(picker);
        return true;
    }

    // 内部借支 for 003 with an advance of 100 and a ceiling of 1, the
    // keyboard on the ceiling.
    bool AdvanceOverCeiling() {
        if (OpenByTree(QStringLiteral("frmAEmpExpense")).isEmpty()) return false;
        Field(QStringLiteral("kvtEmpID"), QStringLiteral("003"));
        Field(QStringLiteral("kvtDeptID"), QStringLiteral("02"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("TxtMoneyJ"), QStringLiteral("100"));
        Field(QStringLiteral("TxtMax"), QStringLiteral("1"), QString());
        return At(Calm(), QStringLiteral("TxtMax"));
    }

    // 转账设置 as it opens.
    bool PostingRules() { return !OpenByMenu(QStringLiteral("转账设置"), QStringLiteral("frmAPostSet")).isEmpty(); }

    // 税目设置 (the menu's 企业税设置) as it opens.
    bool TaxItems() { return !OpenByMenu(QStringLiteral("企业税设置"), QStringLiteral("frmMTax1")).isEmpty(); }

    // 出库单 whose first line's quantity, 999 of 0101001, more than the
    // main warehouse holds, was refused: "库存量不足，请核销!" is up.
    bool StockOutShort() {
        if (OpenByMenu(QStringLiteral("出库单"), QStringLiteral("frmIOut")).isEmpty()) return false;
        StockOutHeader();
        FieldCell(QStringLiteral("vsFlgList"), 0, QStringLiteral("0101001"));
        FieldCell(QStringLiteral("vsFlgList"), 4, QStringLiteral("999"));
        return ModalText().contains(QStringLiteral("库存量不足，请核销!"));
    }

    // 销售订单发货 with its number, clerk and date typed, the keyboard on
    // the sales order, whose number loads its lines.
    bool ShipmentOrder() {
        if (OpenByMenu(QStringLiteral("销售订单发货"), QStringLiteral("frmSExec")).isEmpty()) return false;
        Field(QStringLiteral("kvExecOrderID"), QStringLiteral("9001"));
        Field(QStringLiteral("txtMan"), QStringLiteral("003"));
        Field(QStringLiteral("kvShipDate"), QString());
        return At(Calm(), QStringLiteral("kvtSaleOrderID"));
    }

    // 销售退货 of C004, the keyboard on the order, whose number loads the
    // lines shipped.
    bool SalesReturnOrder() {
        if (OpenByTree(QStringLiteral("frmSReturn")).isEmpty()) return false;
        Field(QStringLiteral("kvtReturnID"), QStringLiteral("XT9"));
        Field(QStringLiteral("kvtReturnTime"), QString());
        Field(QStringLiteral("kvtCustID"), QStringLiteral("C004"));
        return At(Calm(), QStringLiteral("kvtBillCode"));
    }

    // 销售收款 from C002, the keyboard on the order it pays.
    bool CollectionOrder() {
        if (OpenByMenu(QStringLiteral("销售收款"), QStringLiteral("frmSCollection")).isEmpty()) return false;
        Field(QStringLiteral("kvtRevNo"), QStringLiteral("SK9"));
        Field(QStringLiteral("kvtSaleRep"), QStringLiteral("003"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtCustID"), QStringLiteral("C002"));
        Field(QStringLiteral("kvtRType"), QString());
        Field(QStringLiteral("kvtPayMethod"), QStringLiteral("02"));
        Field(QStringLiteral("txtPayNo"), QStringLiteral("778"));
        return At(Calm(), QStringLiteral("kvtOrderID"));
    }

    // 订单付款 to S003, the keyboard on the order it pays.
    bool PaymentOrder() {
        if (OpenByMenu(QStringLiteral("订单付款"), QStringLiteral("frmPPay")).isEmpty()) return false;
        Field(QStringLiteral("kvtRevNo"), QStringLiteral("FK7"));
        Field(QStringLiteral("kvtMan"), QStringLiteral("004"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S003"));
        Field(QStringLiteral("txtInvoice"), QStringLiteral("12345"));
        Field(QStringLiteral("kvtPayMethod"), QStringLiteral("03"));
        Field(QStringLiteral("txtPayNo"), QStringLiteral("678"));
        return At(Calm(), QStringLiteral("kvtPOrderNo"));
    }

    // A sales order to C001, the keyboard on the first line's code.
    bool SalesOrderFirstCode() {
        if (OpenByMenu(QStringLiteral("销售订单"), QStringLiteral("frmSOrder")).isEmpty()) return false;
        SaleHeader(QStringLiteral("C001"));
        Field(QStringLiteral("kvtShipAddress"), QString());
        const QJsonObject grid =
            ControlNamed(Front(SettledOnCell(QStringLiteral("vsF1"), 1, 0)), QStringLiteral("vsF1"));
        return grid[u"row"].toInt() == 1 && grid[u"col"].toInt() == 0;
    }

    // The same order whose first line's code names no item, "是" to the
    // question: the item card is in front with the code.
    bool SalesOrderItemCard() {
        if (!SalesOrderFirstCode()) return false;
        desk_.Type(QStringLiteral("9999"));
        desk_.Key(QStringLiteral("Return"));
        if (!Answer(QStringLiteral("仓库中尚无此货品"), QStringLiteral("y"), QString())) return false;
        return Front(Calm())[u"cls"].toString() == u"frmIinvitem";
    }

    // 采购订单 CG20261218001 loaded by its number and audited (审核, a word
    // without a key, clicked); then 采购订单收货, the keyboard on the order.
    bool ReceiptOfAuditedOrder() {
        if (OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder")).isEmpty()) return false;
        Field(QStringLiteral("kvtPOrderNo"), QStringLiteral("CG20261218001"));
        const QJsonObject audit = FindButton(Front(Calm())[u"buttons"].toArray(), {QStringLiteral("审核")});
        if (audit.isEmpty()) return false;
        desk_.Click(RectOf(audit[u"rect"]));
        if (!ModalWindow(Calm()).isEmpty()) return false;
        if (OpenByMenu(QStringLiteral("采购订单收货"), QStringLiteral("frmPCheck")).isEmpty()) return false;
        return At(Calm(), QStringLiteral("kvOrderID"));
    }

    // A stock-in slip's header typed, the keyboard on the first line's code.
    bool StockInFirstCode() {
        if (OpenByMenu(QStringLiteral("入库单"), QStringLiteral("frmIIn")).isEmpty()) return false;
        StockInHeader();
        return At(Calm(), QStringLiteral("vsinhouse"));
    }

    // 员工工资确认 unlocked by 修改 and saved as it stood, "保存完毕！"
    // answered: the window locked again.
    bool SalaryConfirmSaved() {
        if (!SalaryConfirm()) return false;
        desk_.Key(QStringLiteral("ctrl+m"));
        if (!Answer(QStringLiteral("现在已允许您修改数据了"), QStringLiteral("Return"), QString())) return false;
        Calm();
        desk_.Key(QStringLiteral("ctrl+s"));
        if (!Answer(QStringLiteral("保存完毕"), QStringLiteral("Return"), QString())) return false;
        return ModalWindow(Calm()).isEmpty();
    }

    // The tax brackets of kind 02 loaded by its code, not yet unlocked.
    bool TaxKind02() {
        if (OpenByMenu(QStringLiteral("个人税设置"), QStringLiteral("frmMTax2")).isEmpty()) return false;
        Field(QStringLiteral("txtTaxName"), QString());
        Field(QStringLiteral("kvtTaxCode"), QStringLiteral("02"));
        return ModalWindow(Calm()).isEmpty();
    }

    // 工资费用分配设置 as it opens, locked.
    bool SalaryCostAllocation() { return !OpenByTree(QStringLiteral("frmHSalaryExpMatch")).isEmpty(); }

    // 采购退货 (the first work window) and 采购订单 (the second) open, each
    // new, its empty save refused and the refusal answered; then each
    // header typed by Enter, the return's to its supplier, the order's to
    // its date; the return in front.
    bool PurchaseOrderAndReturn() {
        const auto refused = [this](const QString& cls) {
            desk_.Key(QStringLiteral("ctrl+s"));
            const QJsonObject state = WaitForModal();
            if (!ModalWindow(state)[u"text"].toString().isEmpty()) desk_.Key(QStringLiteral("Return"));
            return Front(Calm())[u"cls"].toString() == cls;
        };
        if (OpenByTree(QStringLiteral("frmPReturn")).isEmpty() || !refused(QStringLiteral("frmPReturn"))) return false;
        if (OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder")).isEmpty() ||
            !refused(QStringLiteral("frmPOrder")))
            return false;
        desk_.Click(RectOf(ControlNamed(Front(Calm()), QStringLiteral("kvtPOrderNo"))[u"rect"]));
        Field(QStringLiteral("kvtPOrderNo"), QString());
        Field(QStringLiteral("kvtMan_1"), QStringLiteral("002"));
        if (!At(Calm(), QStringLiteral("kvtDate"))) return false;
        desk_.Key(QStringLiteral("alt+w"));
        desk_.Key(QStringLiteral("1"));
        if (Front(Calm())[u"cls"].toString() != u"frmPReturn") return false;
        desk_.Click(RectOf(ControlNamed(Front(Calm()), QStringLiteral("txtreturnno"))[u"rect"]));
        Field(QStringLiteral("txtreturnno"), QString());
        Field(QStringLiteral("kvtMan_0"), QStringLiteral("003"));
        Field(QStringLiteral("kvtDate"), QString());
        return At(Calm(), QStringLiteral("kvtVendor"));
    }

    // 凭证录入 (the first work window) with a line typed, the keyboard on
    // the second line's summary, and 摘要设置 (the second) open behind it.
    bool VoucherAndSummaries() {
        if (OpenVoucher().isEmpty()) return false;
        FieldCell(QStringLiteral("vsF1"), 1, QStringLiteral("1001"));
        FieldCell(QStringLiteral("vsF1"), 3, QStringLiteral("100"));
        const QJsonObject g = ControlNamed(Front(SettledOnCell(QStringLiteral("vsF1"), 2, 0)), QStringLiteral("vsF1"));
        if (g[u"row"].toInt() != 2 || g[u"col"].toInt() != 0) return false;
        if (OpenByTree(QStringLiteral("frmADigest")).isEmpty()) return false;
        desk_.Key(QStringLiteral("alt+w"));
        desk_.Key(QStringLiteral("1"));
        return Front(Calm())[u"cls"].toString() == u"frmAVoucher" && At(Calm(), QStringLiteral("vsF1"));
    }

    // The text of the message up, empty when none is.
    QString ModalText() { return ModalWindow(WaitForModal())[u"text"].toString(); }

private:
    QList<Burst> Cases() {
        return {
            // "下限不能小于上限" answered by the Enter typed after the one
            // that raised it; 12000 then goes into the cell asked again.
            {"tax bracket refused, answered and typed again",
             [](TestKeyboardBursts& t) { return t.TaxBracketUpperBound(); },
             Entered({QStringLiteral("1000"), QString(), QStringLiteral("12000")})},
            // The refusal of an empty slip, answered by Escape; the digit
            // after it goes where the refusal leaves the keyboard.
            {"bank slip refused, Escape and a digit",
             [](TestKeyboardBursts& t) { return t.NewBankSlip(); },
             {QStringLiteral("ctrl+s"), QStringLiteral("Escape"), QStringLiteral("5")}},
            // 修改 of a stored voucher answered by Enter; the Enter after it
            // leaves the date, and the digit goes into 附单据.
            {"stored voucher unlocked, Enter, Enter and a digit",
             [](TestKeyboardBursts& t) { return t.StoredVoucher(); },
             {QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("7")}},
            // The save's refusal of an empty warehouse answered by Enter; the
            // code typed after it goes where the refusal leaves the keyboard.
            {"warehouse refused, Enter and a code",
             [](TestKeyboardBursts& t) { return t.NewWarehouse(); },
             {QStringLiteral("ctrl+s"), QStringLiteral("Return"), QStringLiteral("W"), QStringLiteral("9")}},
            // A line's item typed again, "该货品已经输入" answered by Enter,
            // and another line typed at once after it, then the slip saved.
            {"stock-in item typed twice, answered and another line typed",
             [](TestKeyboardBursts& t) { return t.StockInSecondLine(); },
             Entered({QStringLiteral("0101001"), QString(), QStringLiteral("0102001"), QStringLiteral("4"),
                      QStringLiteral("70")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The code of the count's second line typed on its first,
            // "此货品已录入!" answered by Enter, the first line's own code
            // and its count typed at once after it, then the count saved.
            {"count's code typed twice, answered and the line typed",
             [](TestKeyboardBursts& t) { return t.CountFirstLine(); },
             {QStringLiteral("{line2}"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("{line1}"),
              QStringLiteral("Return"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Return"),
              QStringLiteral("ctrl+s")}},
            // A payment's number already used, "单号重复,请修正!" answered
            // by Enter, and another number typed at once, then Enter.
            {"payment number used, answered and another typed",
             [](TestKeyboardBursts& t) { return t.NewPayment(); },
             {QStringLiteral("{used}"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("F"),
              QStringLiteral("K"), QStringLiteral("9"), QStringLiteral("Return")}},
            // The order's item typed again on its second line, "此货品已录入!"
            // answered by Enter, and another line typed at once after it.
            {"purchase order item typed twice, answered and another line typed",
             [](TestKeyboardBursts& t) { return t.PurchaseOrderSecondLine(); },
             {QStringLiteral("{item}"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("{other}"),
              QStringLiteral("Return"), QStringLiteral("2"), QStringLiteral("Return"), QStringLiteral("4"),
              QStringLiteral("0"), QStringLiteral("Return"), QStringLiteral("ctrl+s")}},
            // The same item typed again on a stock-in slip's second line,
            // "该货品已经输入" up: answered, and another line typed at once
            // while the cell is asked again.
            {"stock-in item asked, answered and the line typed at once",
             [](TestKeyboardBursts& t) { return t.StockInItemAsked(); },
             Entered({QString(), QStringLiteral("0103001"), QStringLiteral("4"), QStringLiteral("70")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // A price below cost refused with n, the price typed again at
            // once, a second line, and the order saved.
            {"sales order price refused, typed again and another line",
             [](TestKeyboardBursts& t) { return t.SalesOrderPriceAsked(); },
             QStringList{QStringLiteral("n")} +
                 Entered({QStringLiteral("2800"), QString(), QStringLiteral("0102001"), QStringLiteral("1"),
                          QStringLiteral("2000"), QString()}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The same typed from the price on: the message comes up in the
            // middle of the keys.
            {"sales order price typed, refused, typed again and another line",
             [](TestKeyboardBursts& t) { return t.SalesOrderPrice(); },
             Entered({QStringLiteral("1000")}) + QStringList{QStringLiteral("n")} +
                 Entered({QStringLiteral("2800"), QString(), QStringLiteral("0102001"), QStringLiteral("1"),
                          QStringLiteral("2000"), QString()}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // 修改 answered, and the amounts typed while the grid goes to
            // the first amount; saved.
            {"salary confirmation unlocked and the amounts typed",
             [](TestKeyboardBursts& t) { return t.SalaryConfirm(); },
             QStringList{QStringLiteral("ctrl+m"), QStringLiteral("Return")} +
                 Entered({QStringLiteral("9100"), QStringLiteral("1100")}) + QStringList{QStringLiteral("ctrl+s")}},
            // One employee loaded by a typed code, 修改 answered, and the
            // amount typed while the grid goes to it; saved.
            {"one employee's amounts unlocked and typed", [](TestKeyboardBursts& t) { return t.OneEmployeeByCode(); },
             QStringList{QStringLiteral("ctrl+m"), QStringLiteral("Return")} + Entered({QStringLiteral("5100")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The account picker a cell's check opened, answered by Enter,
            // the debit and a second line typed at once; saved.
            {"voucher account picked and the lines typed",
             [](TestKeyboardBursts& t) { return t.VoucherAccountPicker(); },
             Entered({QString(), QStringLiteral("100"), QStringLiteral("kbd"), QStringLiteral("5502"), QString(),
                      QStringLiteral("100")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The unknown account typed as well: the picker opens in the
            // middle of the keys, which it takes once it is up.
            {"voucher account typed, picked and the lines typed",
             [](TestKeyboardBursts& t) { return !t.OpenVoucher().isEmpty(); },
             Entered({QStringLiteral("9999"), QString(), QStringLiteral("100"), QStringLiteral("kbd"),
                      QStringLiteral("5502"), QString(), QStringLiteral("100")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The save refused by the ceiling, the refusal answered as the
            // burst's last key: the keyboard stays in the window, in the
            // ceiling, where the next key typed lands.
            {"advance over its ceiling, refused and answered last",
             [](TestKeyboardBursts& t) { return t.AdvanceOverCeiling(); },
             {QStringLiteral("ctrl+s"), QStringLiteral("Return")}},
            // 修改 answered, and a character the keyboard has no key for
            // typed at once behind it (a key code borrowed for the moment).
            {"posting rules unlocked and a character without a key",
             [](TestKeyboardBursts& t) { return t.PostingRules(); },
             {QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("U8BB0")},
             false},
            {"tax items loaded, unlocked and a character without a key",
             [](TestKeyboardBursts& t) { return t.TaxItems(); },
             {QStringLiteral("Tab"), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("Return"),
              QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("U8BB0")},
             false},
            // The picker left by Ctrl+Q; the code typed after it goes into
            // the card, not into the closing picker.
            {"picker left, a code typed after it",
             [](TestKeyboardBursts& t) { return t.CustomerRepPicker(); },
             {QStringLiteral("ctrl+q"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("2"),
              QStringLiteral("Return")}},
        };
    }

    // The loaded table: paths that lost keys or put them elsewhere when the
    // keys came a few milliseconds apart on a busy machine, and the trade
    // documents typed on from a code that loads, a refusal or a picker.
    QList<Burst> LoadedCases() {
        const auto reused = [this](const char* name) {
            for (const Burst& b : Cases())
                if (qstrcmp(b.name, name) == 0) return b;
            qFatal("no case %s", name);
        };
        const QStringList enters(8, QStringLiteral("Return"));
        return {
            reused("stock-in item asked, answered and the line typed at once"),
            // The refusal answered, the quantity typed again, saved.
            {"stock-out quantity refused, answered and typed again",
             [](TestKeyboardBursts& t) { return t.StockOutShort(); },
             Entered({QString(), QStringLiteral("2")}) + QStringList{QStringLiteral("ctrl+s")}},
            // The same with a second line, saved, the save's answer and a
            // digit after it.
            {"stock-out quantity refused, answered, a second line and saved",
             [](TestKeyboardBursts& t) { return t.StockOutShort(); },
             Entered({QString(), QStringLiteral("5"), QStringLiteral("0103001"), QStringLiteral("4")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("Return"), QStringLiteral("2")}},
            // The picker answered, the debit typed at once.
            {"voucher account picked and the debit typed",
             [](TestKeyboardBursts& t) { return t.VoucherAccountPicker(); },
             Entered({QString(), QStringLiteral("100")})},
            // After a save: 修改 answered, an amount, saved, "保存完毕！"
            // answered.
            {"salary confirmation saved, unlocked, an amount typed and saved again",
             [](TestKeyboardBursts& t) { return t.SalaryConfirmSaved(); },
             QStringList{QStringLiteral("ctrl+m"), QStringLiteral("Return")} + Entered({QStringLiteral("7700")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("Return")}},
            // Kind 02 unlocked, Enter from 税务机关 on to row 2's 上限, a bound refused,
            // answered and typed again; saved.
            {"tax brackets of kind 02 unlocked, refused and typed again",
             [](TestKeyboardBursts& t) { return t.TaxKind02(); },
             QStringList{QStringLiteral("ctrl+m"), QStringLiteral("Return")} + enters +
                 Entered({QStringLiteral("1000"), QString(), QStringLiteral("12000")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // Saved after 修改, "保存完毕！" answered, 修改 again and a code
            // typed into the cell the keyboard went to.
            {"salary cost allocation saved, unlocked again and a code typed",
             [](TestKeyboardBursts& t) { return t.SalaryCostAllocation(); },
             {QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("ctrl+s"), QStringLiteral("Return"),
              QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("0"), QStringLiteral("6")}},
            // The order's number loads its lines; a quantity above what is
            // still to ship refused, answered and typed again; one above the
            // stock refused and left empty; the third line and the ship way;
            // saved, and a digit after the save.
            {"shipment's order loaded, quantities refused and saved",
             [](TestKeyboardBursts& t) { return t.ShipmentOrder(); },
             Entered({QStringLiteral("XS20261213001"), QStringLiteral("01"), QStringLiteral("5"), QString(),
                      QStringLiteral("2"), QStringLiteral("3"), QString(), QString(), QStringLiteral("4"),
                      QStringLiteral("03")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("9")}},
            // The order loads the lines shipped; the approver's name in
            // characters the keyboard lacks; a quantity above what was
            // shipped refused, answered and typed again; saved.
            {"sales return's order loaded, a name without keys, refused and saved",
             [](TestKeyboardBursts& t) { return t.SalesReturnOrder(); },
             Entered({QStringLiteral("XS20261119002")}) +
                 QStringList{QStringLiteral("U5F20"), QStringLiteral("U654F")} +
                 Entered({QString(), QString(), QStringLiteral("02"), QStringLiteral("walk"), QStringLiteral("9"),
                          QString(), QStringLiteral("2"), QStringLiteral("3")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The order taken moves the keyboard on to the amount; saved.
            {"collection's order and amount typed at once and saved",
             [](TestKeyboardBursts& t) { return t.CollectionOrder(); },
             Entered({QStringLiteral("XS20261213003"), QStringLiteral("77")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("Return"), QStringLiteral("5")}},
            // An order paid in full refuses the amount: answered, emptied,
            // back to the order, another typed and its amount; saved.
            {"payment's amount refused, another order and saved",
             [](TestKeyboardBursts& t) { return t.PaymentOrder(); },
             Entered({QStringLiteral("CG20261210001"), QStringLiteral("1"), QString()}) +
                 QStringList{QStringLiteral("BackSpace"), QStringLiteral("shift+Tab")} +
                 Entered({QStringLiteral("CG20261203002"), QStringLiteral("1000")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("Return"), QStringLiteral("7")}},
            // The item card opened from the line closed by Ctrl+Q, and the
            // line typed at once; saved.
            {"sales order's item card closed and the line typed",
             [](TestKeyboardBursts& t) { return t.SalesOrderItemCard(); },
             QStringList{QStringLiteral("ctrl+q")} +
                 Entered({QStringLiteral("0101001"), QStringLiteral("1"), QStringLiteral("2800")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // A code of a character the keyboard lacks: the card offered and
            // declined, the line typed again; saved.
            {"sales order's code without a key, the card declined and the line typed",
             [](TestKeyboardBursts& t) { return t.SalesOrderFirstCode(); },
             QStringList{QStringLiteral("U8BB0"), QStringLiteral("Return"), QStringLiteral("n")} +
                 Entered({QStringLiteral("0101001"), QStringLiteral("1"), QStringLiteral("2800")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // Mixed case and the F-keys in a line's code: the cell keeps what
            // was typed, nothing else happens; then Escape and the line.
            {"stock-in code in mixed case and the F-keys", [](TestKeyboardBursts& t) { return t.StockInFirstCode(); },
             QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("C"), QStringLiteral("space"),
                         QStringLiteral("x"), QStringLiteral("Y"), QStringLiteral("F2"), QStringLiteral("F3"),
                         QStringLiteral("F4"), QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"),
                         QStringLiteral("F8"), QStringLiteral("F9"), QStringLiteral("F10"), QStringLiteral("F11"),
                         QStringLiteral("F12")}},
            reused("count's code typed twice, answered and the line typed"),
            reused("purchase order item typed twice, answered and another line typed"),
            reused("sales order price typed, refused, typed again and another line"),
            // The shipment's refusal still up: Ctrl+S stores nothing, the
            // refusal answered, the quantity typed again; saved.
            {"shipment refused, Ctrl+S under the refusal, answered and saved",
             [](TestKeyboardBursts& t) { return t.ShipmentOrder(); },
             Entered({QStringLiteral("XS20261213001"), QStringLiteral("01"), QStringLiteral("5")}) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("Return")} + Entered({QStringLiteral("2")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The order's number loads its open lines; the receiver in
            // characters the keyboard lacks; a quantity above the open one
            // refused, answered and typed again; saved.
            {"goods receipt's order loaded, refused and saved",
             [](TestKeyboardBursts& t) { return t.ReceiptOfAuditedOrder(); },
             Entered({QStringLiteral("CG20261218001"), QString(), QStringLiteral("02")}) +
                 QStringList{QStringLiteral("U5F20"), QStringLiteral("U654F")} +
                 Entered({QString(), QStringLiteral("11"), QString(), QStringLiteral("4")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
            // The return's supplier, the order's date, the return's order
            // number (which loads its lines), each in the window the Window
            // menu chose just before.
            {"purchase return and order switched by the Window menu",
             [](TestKeyboardBursts& t) { return t.PurchaseOrderAndReturn(); },
             QStringList{QStringLiteral("alt+w"), QStringLiteral("1")} + Entered({QStringLiteral("S004")}) +
                 QStringList{QStringLiteral("alt+w"), QStringLiteral("2")} + Entered({QStringLiteral("2026-12-20")}) +
                 QStringList{QStringLiteral("alt+w"), QStringLiteral("1")} +
                 Entered({QString(), QString(), QStringLiteral("CG20261210002")})},
            // A phrase saved in 摘要设置, then a line of the voucher, which is
            // saved: each key in the window chosen just before.
            {"voucher and summaries switched by the Window menu",
             [](TestKeyboardBursts& t) { return t.VoucherAndSummaries(); },
             QStringList{QStringLiteral("alt+w"), QStringLiteral("2")} + Entered({QStringLiteral("41")}) +
                 KeysOf(QStringLiteral("xyz")) +
                 QStringList{QStringLiteral("ctrl+s"), QStringLiteral("alt+w"), QStringLiteral("1")} +
                 Entered({QStringLiteral("tx"), QStringLiteral("1002001"), QString(), QStringLiteral("100")}) +
                 QStringList{QStringLiteral("ctrl+s")}},
        };
    }

    // Names in a case's keys that stand for texts of the book or of what its
    // setup found ("{item}" and "{other}": the book's two items).
    QMap<QString, QString> vars_;

    struct Outcome {
        QString screen;
        QString book; // the book file, copied once the program has gone
    };

    // How the keys of a case are typed: one by one, each once the program
    // has dealt with the one before; as one burst at full speed; as one burst
    // the program meets only once all of it is queued.
    enum class Pace { Person, Fast, HeldStill };
    // The milliseconds between keys in each of the fast runs.
    static constexpr int kFastDelays[] = {0, 2, 5, 10, 20};
    static QString NameOf(Pace pace) {
        return pace == Pace::Person ? QStringLiteral("paced")
               : pace == Pace::Fast ? QStringLiteral("fast")
                                    : QStringLiteral("held");
    }

    // The case's keys typed at that pace from the point its setup reached;
    // the screen after them. The keys typed next must reach a control of the
    // program: a window of its own has the server's keyboard, is active, and
    // a control in it holds the keyboard.
    QString TypeKeys(const Burst& c, Pace pace, int delayMs, const QString& run = QString()) {
        QStringList keys;
        for (const QString& k : c.keys) keys += vars_.contains(k) ? KeysOf(vars_.value(k)) : QStringList{k};
        if (pace == Pace::Person) {
            for (const QString& k : keys) {
                desk_.Key(k);
                const QJsonObject st = Calm();
                if (qEnvironmentVariableIsSet("KV_REAL_VERBOSE"))
                    qInfo("%s: %s; %s", qPrintable(k), qPrintable(Where(st)),
                          qPrintable(ModalWindow(st)[u"text"].toString()));
            }
        } else {
            desk_.Burst(keys, pace == Pace::HeldStill, delayMs);
        }
        const QJsonObject after = Calm();
        const QString name = run.isEmpty() ? NameOf(pace) : run;
        bool active = false;
        for (const QJsonValue& w : after[QStringLiteral("windows")].toArray()) active = active || w[u"active"].toBool();
        if (!active || after[QStringLiteral("focus")].toObject().isEmpty() || !after[QStringLiteral("xfocus")].toBool())
            Fault(QStringLiteral("after the keys typed %1 the keyboard is nowhere: %2 (a window active: %3, the "
                                 "server's keyboard on the program: %4)")
                      .arg(name, Where(after))
                      .arg(active)
                      .arg(after[QStringLiteral("xfocus")].toBool()));
        Shoot(Tag() + u'-' + name);
        return Screen(after);
    }

    // The book after the keys typed slowly and the book after the burst,
    // and the screens: a fault for each difference.
    void Compare(const Outcome& paced, const Outcome& burst, const QString& how) {
        if (paced.screen != burst.screen)
            Fault(QStringLiteral("typed at once (%1) the screen differs.\nAt a pace:\n%2\nAt once:\n%3")
                      .arg(how, paced.screen, burst.screen));
        if (paced.book.isEmpty() || burst.book.isEmpty()) return;
        Connection conn;
        conn.Open(paced.book);
        BookComparison cmp;
        cmp.skipTables << QStringLiteral("cWorkingLog");
        // The clock time of a save: the runs save seconds apart.
        cmp.skipColumns << QStringLiteral("LastTime");
        const QStringList differences =
            BookDifferences(conn, burst.book, cmp, QStringLiteral("at a pace"), QStringLiteral("at once"));
        conn.Close();
        if (!differences.isEmpty())
            Fault(QStringLiteral("typed at once (%1) the books differ:\n").arg(how) + differences.join(u'\n'));
    }

    // The book as the program opened it, for the loaded table's runs on one
    // start of the program, and the folder of the start it belongs to.
    QString pristine_;
    QString pristineOf_;

    // A run of the loaded table on the program already started for the case
    // (started afresh only when the last run lost it): every window closed,
    // the book set back, the setup, the keys at that pace; what it left.
    Outcome RunShared(const Burst& c, Pace pace, QTemporaryDir& keep, int delayMs, const QString& run) {
        const QStringList earlier = faults_;
        const bool ready = Ready();
        faults_ = earlier + faults_;
        if (!ready) return {};
        if (pristineOf_ != dir_->path()) {
            pristine_ = keep.filePath(QStringLiteral("opened.kv"));
            QFile::remove(pristine_);
            pristineOf_ = dir_->path();
            if (!CopyBook(Book(), pristine_)) {
                Fault(QStringLiteral("the book could not be copied as it opened"));
                return {};
            }
        } else if (!CopyBook(pristine_, Book())) {
            Fault(QStringLiteral("%1: the book could not be set back").arg(run));
            return {};
        }
        vars_ = {{QStringLiteral("{item}"), book_.code}, {QStringLiteral("{other}"), book_.other}};
        if (!c.setup(*this)) {
            Fault(QStringLiteral("%1: the case's start was not reached: %2").arg(run, Where(Calm())));
            return {};
        }
        Outcome out;
        out.screen = TypeKeys(c, pace, delayMs, run);
        out.book = keep.filePath(run + QStringLiteral(".kv"));
        QFile::remove(out.book);
        if (!CopyBook(Book(), out.book)) Fault(QStringLiteral("%1: the book could not be copied").arg(run));
        return out;
    }

    // The case on a fresh program and book, its keys typed at that pace;
    // what it left.
    Outcome RunCase(const Burst& c, Pace pace, QTemporaryDir& keep, int delayMs = 0) {
        desk_.Stop();
        dir_.reset();
        // A fresh start clears the faults: those of the case's earlier runs stay.
        const QStringList earlier = faults_;
        const bool ready = Ready();
        faults_ = earlier + faults_;
        if (!ready) return {};
        vars_ = {{QStringLiteral("{item}"), book_.code}, {QStringLiteral("{other}"), book_.other}};
        if (!c.setup(*this)) {
            Fault(QStringLiteral("the case's start was not reached: %1").arg(Where(Calm())));
            return {};
        }
        Outcome out;
        out.screen = TypeKeys(c, pace, delayMs);
        desk_.Stop();
        out.book = keep.filePath(NameOf(pace) + QStringLiteral(".kv"));
        QFile::remove(out.book);
        if (!QFile::copy(Book(), out.book)) Fault(QStringLiteral("the book could not be copied"));
        return out;
    }

private slots:
    // Each shard its own folder of pictures: a run empties its folder first.
    void initTestCase() {
        QVERIFY(BeginRun(g_shard.count > 1 ? QStringLiteral("keyboard_bursts_%1").arg(g_shard.index + 1)
                                           : QStringLiteral("keyboard_bursts")));
    }

    void sameAtAnyPace_data() {
        if (g_loaded) QSKIP("with --loaded only the table on a busy machine runs");
        QTest::addColumn<int>("index");
        const QList<Burst> cases = Cases();
        for (int i = g_shard.index; i < cases.size(); i += g_shard.count) QTest::newRow(cases[i].name) << i;
    }

    void sameAtAnyPace() {
        QFETCH(int, index);
        const Burst c = Cases().at(index);
        QTemporaryDir keep;
        QVERIFY(keep.isValid());
        faults_.clear();
        const Outcome paced = RunCase(c, Pace::Person, keep);
        // At full speed the keys meet the program wherever its work has got
        // to, which differs from run to run: several runs, each on a fresh
        // program and book, the keys a few milliseconds apart or none, as a
        // typing tool or a fast hand sends them; then held still.
        QList<QPair<Pace, int>> runs;
        for (const int delayMs : kFastDelays) runs << qMakePair(Pace::Fast, delayMs);
        if (c.heldStill) runs << qMakePair(Pace::HeldStill, 0);
        for (const auto& [pace, delayMs] : runs) {
            const Outcome burst = RunCase(c, pace, keep, delayMs);
            Compare(paced, burst, QStringLiteral("%1, %2 ms apart").arg(NameOf(pace)).arg(delayMs));
        }
        Report();
    }

    // The loaded table: each case typed at a person's pace once, then as a
    // burst at each of LoadedDelays(), LoadedRuns() times, every run on the
    // case's one start of the program, the machine's cores kept busy.
    void sameUnderLoad_data() {
        if (!g_loaded) QSKIP("the table on a busy machine runs with --loaded");
        QTest::addColumn<int>("index");
        const QList<Burst> cases = LoadedCases();
        for (int i = g_shard.index; i < cases.size(); i += g_shard.count) {
            QTest::newRow(cases[i].name) << i;
        }
    }

    void sameUnderLoad() {
        QFETCH(int, index);
        const Burst c = LoadedCases().at(index);
        QTemporaryDir keep;
        QVERIFY(keep.isValid());
        faults_.clear();
        desk_.Stop();
        dir_.reset();
        const Outcome paced = RunShared(c, Pace::Person, keep, 0, QStringLiteral("paced"));
        if (qEnvironmentVariableIsSet("KV_REAL_VERBOSE")) qInfo("at a pace:\n%s", qPrintable(paced.screen));
        int runs = 0, differing = 0;
        for (const int delayMs : LoadedDelays()) {
            for (int r = 1; r <= LoadedRuns(); ++r) {
                const QString run = QStringLiteral("%1ms-%2").arg(delayMs).arg(r);
                const int before = int(faults_.size());
                const Outcome burst = RunShared(c, Pace::Fast, keep, delayMs, run);
                Compare(paced, burst, QStringLiteral("%1 ms apart, run %2").arg(delayMs).arg(r));
                ++runs;
                if (faults_.size() > before) ++differing;
            }
        }
        qInfo("%d of %d loaded runs went otherwise than at a pace", differing, runs);
        desk_.Stop();
        dir_.reset();
        pristineOf_.clear();
        Report();
    }

    void cleanupTestCase() { EndRun(); }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    // --shard i/n: this run takes every n-th case from the i-th.
    g_shard = TakeShard(args);
    // --loaded: the whole run on a busy machine, its own table (KV_REAL_LOAD=0
    // runs that table on the machine as it is).
    g_loaded = args.removeAll(QStringLiteral("--loaded")) > 0;
    if (g_loaded && !qEnvironmentVariableIsSet("KV_REAL_LOAD")) qputenv("KV_REAL_LOAD", "1");
    // Qt Test's watchdog times a test function over all its rows: the full
    // loaded table takes an hour and more, each of its waits guarded by the
    // desk's own.
    if (g_loaded && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT")) qputenv("QTEST_FUNCTION_TIMEOUT", "14400000");
    TestKeyboardBursts test;
    return QTest::qExec(&test, args);
}
#include "test_keyboard_bursts.moc"
