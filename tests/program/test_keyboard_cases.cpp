// Where the keys typed next land, in the real program under a window manager
// (see support/real_desk.h): after an Enter in a grid typed as fast as keys
// come, after a refusal, a question or a picker, after a box's Enter or Tab,
// after a paste and after the last work window closes. Each case types real
// keys, checks that the keys typed next land where the window's rules put
// them while the other boxes keep their text, and reads the book's rows
// after the save. The program is started once, on the sample book; the last
// case makes a new book with the wizard and goes on in it. Windows without a
// field keep their keys after Tab and as they come to the front. The pictures go
// to build/shots/keyboard_cases (or $KV_SHOTS_DIR).
#include "keyboard_clerk.h"

namespace {

const QString kSaveBeforeNew = QStringLiteral("当前编辑数据尚未保存,是否保存?");

// The keys of a grid typed at once, each line's values ended by Enter ("\n").
QString Lines(const QStringList& values) { return values.join(u'\n') + u'\n'; }

} // namespace

class TestKeyboardCases : public QObject, protected KeyboardClerk {
    Q_OBJECT

    // Keys as fast as a practised hand gives them, Enter for each "\n": one
    // run of xdotool's key, which the server queues whole, so the program
    // meets each key as it comes, however busy it is with the one before.
    // Letters, digits, the space, the point and the minus.
    void Fast(const QString& keys) {
        QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("12")};
        for (const QChar c : keys)
            args << (c == u'\n'  ? QStringLiteral("Return")
                     : c == u' ' ? QStringLiteral("space")
                     : c == u'.' ? QStringLiteral("period")
                     : c == u'-' ? QStringLiteral("minus")
                                 : QString(c));
        desk_.Xdo(args);
    }

    // The keyboard must be on that cell of the grid; a fault tells where it is.
    bool ExpectAtCell(const QJsonObject& state, const QString& grid, int row, int col, const QString& after) {
        const QJsonObject g = ControlNamed(Front(state), grid);
        if (At(state, grid) && g[u"row"].toInt() == row && g[u"col"].toInt() == col) return true;
        Fault(QStringLiteral("after %1 the keyboard should be on %2 %3,%4, but: %5")
                  .arg(after, grid)
                  .arg(row)
                  .arg(col)
                  .arg(Where(state)));
        return false;
    }

    // The keyboard at the box named; a fault tells where it is.
    // An item of the file menu clicked, by its name; false when it is not there.
    bool ClickFileItem(const QString& name) {
        for (const QJsonValue& m : desk_.Settled()[u"menubar"].toArray()) {
            if (!m[u"text"].toString().startsWith(u"文件")) continue;
            for (const QJsonValue& a : OpenMenu(m[u"text"].toString())[u"popup"].toArray())
                if (a[u"name"].toString() == name) {
                    desk_.Click(RectOf(a[u"rect"]));
                    return true;
                }
        }
        return false;
    }

    bool ExpectAt(const QJsonObject& state, const QString& name, const QString& after) {
        if (At(state, name)) return true;
        Fault(QStringLiteral("after %1 the keyboard should be at %2, but: %3").arg(after, name, Where(state)));
        return false;
    }

    void ExpectBox(const QString& name, const QString& expected) {
        const QString got = BoxText(name);
        if (got != expected) Fault(QStringLiteral("the box %1 holds \"%2\", not \"%3\"").arg(name, got, expected));
    }

    // A button of the window in front clicked by its word.
    bool Press(const QString& word) {
        const QJsonObject b = FindButton(Front(desk_.Settled())[u"buttons"].toArray(), {word});
        if (b.isEmpty()) {
            Fault(QStringLiteral("the window has no button %1").arg(word));
            return false;
        }
        desk_.Click(RectOf(b[u"rect"]));
        return true;
    }

    // A page of the window in front turned to by a click on its tab.
    bool TurnTo(const QString& caption) {
        for (const QJsonValue& c : Front(desk_.Settled())[u"controls"].toArray()) {
            if (c[u"k"].toString() != u"tabs") continue;
            for (const QJsonValue& t : c[u"tabs"].toArray())
                if (t[u"text"].toString() == caption) {
                    desk_.Click(RectOf(t[u"rect"]));
                    desk_.Settled();
                    return true;
                }
        }
        Fault(QStringLiteral("no page tab %1").arg(caption));
        return false;
    }

    // The wizard's 下一步 pressed until its page shows the box named; the box.
    QJsonObject NextPageTo(const QString& box) {
        for (int page = 0; page < 8; ++page) {
            const QJsonObject shown = ControlNamed(Front(desk_.Settled()), box);
            if (!shown.isEmpty() || !Press(QStringLiteral("下一步"))) return shown;
        }
        return QJsonObject();
    }

private slots:
    void initTestCase() { QVERIFY(BeginRun(QStringLiteral("keyboard_cases"))); }

    // 入库单: each line's code, quantity and price typed at once, each ended
    // by Enter: the quantity lands on 数量 and the price on 单价, two lines
    // running. 新增 then asks "是否保存?" (是 and 否): Escape leaves it
    // waiting, Y saves the slip. A second slip answered N is dropped, and
    // Ctrl+Q then closes the last work window: the navigation tree has the
    // keyboard, and Down moves on in it.
    void stockInSlipQuestionAndCtrlQ() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("入库单"), QStringLiteral("frmIIn")).isEmpty(), "入库单 did not open");
        StockInHeader();
        const QJsonObject before = desk_.Settled();
        ExpectAtCell(before, QStringLiteral("vsinhouse"), 1, 0, QStringLiteral("the header"));
        Fast(Lines({QStringLiteral("0101001"), QStringLiteral("5"), QStringLiteral("2000"), QStringLiteral("0102001"),
                    QStringLiteral("3"), QStringLiteral("25")}));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, QStringLiteral("vsinhouse"), 1,
                    {{0, QStringLiteral("0101001")}, {4, QStringLiteral("5")}, {5, QStringLiteral("2000")}});
        ExpectCells(typed, QStringLiteral("vsinhouse"), 2,
                    {{0, QStringLiteral("0102001")}, {4, QStringLiteral("3")}, {5, QStringLiteral("25")}});
        ExpectAtCell(typed, QStringLiteral("vsinhouse"), 3, 0, QStringLiteral("two lines"));
        ExpectNothingElse(before, typed);
        const QString number = BoxText(QStringLiteral("txtinno"));

        desk_.Key(QStringLiteral("ctrl+n"));
        if (Answer(kSaveBeforeNew, QStringLiteral("Escape"), QString())) {
            const QJsonObject waiting = desk_.Settled();
            if (!ModalWindow(waiting)[u"text"].toString().contains(kSaveBeforeNew))
                Fault(QStringLiteral("Escape answered the question of 是 and 否: %1").arg(Where(waiting)));
            else
                desk_.Key(QStringLiteral("y"));
        }
        const QJsonObject saved = Calm();
        Shoot(Tag() + QStringLiteral("-saved"));
        if (!ModalWindow(saved).isEmpty())
            Fault(QStringLiteral("after Y: %1 \"%2\"")
                      .arg(ModalWindow(saved)[u"cls"].toString(), ModalWindow(saved)[u"text"].toString()));
        ExpectStored(QStringLiteral("the slip"),
                     Stored(QStringLiteral("select * from iActivities where ActivityID=?"), {number}),
                     {{QStringLiteral("TypeID"), QStringLiteral("8")},
                      {QStringLiteral("DeptID"), QStringLiteral("02")},
                      {QStringLiteral("Note"), QStringLiteral("kbd")},
                      {QStringLiteral("Verifier"), QStringLiteral("001")},
                      {QStringLiteral("Register"), QStringLiteral("002")},
                      {QStringLiteral("Receiver"), QStringLiteral("003")}});
        ExpectStored(
            QStringLiteral("its lines"),
            Stored(QStringLiteral("select group_concat(ItemID||':'||ItemQuantities||':'||ItemPrice,' ') as lines from "
                                  "(select * from iActivitiesDetail where ActivityID=? order by RowID)"),
                   {number}),
            {{QStringLiteral("lines"), QStringLiteral("0101001:5.0:2000.0 0102001:3.0:25.0")}});

        // A second slip, answered N: nothing of it reaches the book.
        const QJsonObject blank = ControlNamed(Front(desk_.Settled()), QStringLiteral("vsinhouse"));
        desk_.Click(RectOf(CellOf(blank, 1, 0)[u"rect"]));
        desk_.Settled();
        Fast(Lines({QStringLiteral("0101001"), QStringLiteral("1"), QStringLiteral("10")}));
        const QString second = BoxText(QStringLiteral("txtinno"));
        desk_.Key(QStringLiteral("ctrl+n"));
        if (Answer(kSaveBeforeNew, QStringLiteral("n"), QString())) {
            const QJsonObject cleared = desk_.Settled();
            if (!ModalWindow(cleared).isEmpty()) Fault(QStringLiteral("N did not answer the question"));
            ExpectCells(cleared, QStringLiteral("vsinhouse"), 1, {{0, QString()}});
        }
        if (!Stored(QStringLiteral("select * from iActivitiesDetail where ActivityID=? and ItemQuantities=1"), {second})
                 .isEmpty())
            Fault(QStringLiteral("the slip answered N was saved"));

        // The last work window closed by Ctrl+Q: the keys go on in the navigation.
        desk_.Key(QStringLiteral("ctrl+q"));
        QJsonObject closed = ClearModals(desk_.Settled(), QStringLiteral("closing"));
        Shoot(Tag() + QStringLiteral("-closed"));
        if (!SubClasses(closed).isEmpty()) Fault(QStringLiteral("Ctrl+Q left %1").arg(SubClasses(closed).join(u' ')));
        const auto current = [](const QJsonObject& state) {
            for (const QJsonValue& n : state[u"nav"][u"tree"].toArray())
                if (n[u"current"].toBool()) return n[u"key"].toString();
            return QString();
        };
        if (ExpectAt(closed, QStringLiteral("tvMenu"), QStringLiteral("Ctrl+Q closed the last work window"))) {
            const QString was = current(closed);
            desk_.Key(QStringLiteral("Down"));
            const QJsonObject moved = desk_.Settled();
            ExpectAt(moved, QStringLiteral("tvMenu"), QStringLiteral("Down in the navigation"));
            if (current(moved) == was && !closed[u"nav"][u"tree"].toArray().isEmpty())
                Fault(QStringLiteral("Down did not move on in the navigation tree from %1").arg(was));
        }
        Report();
    }

    // 库存调整 (财务库存 → 调整): the code, the quantity and the cost typed
    // at once, each ended by Enter: the quantity lands on 出入库数量, the cost
    // on 平均成本, and the amount follows; the cost's Enter goes past the
    // amount, which takes no key on a line with a quantity, to the next
    // line's code; the adjustment saved by Ctrl+S.
    void stockAdjustmentTypedAtOnce() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmAccStock")).isEmpty(), "财务库存 did not open");
        Press(QStringLiteral("调整"));
        const QJsonObject opened = ClearModals(desk_.Settled(), QStringLiteral("调整"));
        QVERIFY2(Front(opened)[u"cls"].toString() == u"frmAccStockAdjust", "调整 did not open the adjustment");
        // The number's Enter passes the direction and the voucher box, which take no typed text.
        Field(QStringLiteral("kvtOrderID"), QString());
        Field(QStringLiteral("kvTAccDebit"), QStringLiteral("1243"));
        Field(QStringLiteral("kvTAccCredit"), QStringLiteral("1911"));
        const QJsonObject before = desk_.Settled();
        ExpectAtCell(before, QStringLiteral("vsFG"), 1, 0, QStringLiteral("the accounts"));
        Fast(Lines({QStringLiteral("0101001"), QStringLiteral("3"), QStringLiteral("1800")}));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, QStringLiteral("vsFG"), 1,
                    {{0, QStringLiteral("0101001")},
                     {3, QStringLiteral("3")},
                     {4, QStringLiteral("1800")},
                     {5, QStringLiteral("5400")}});
        ExpectAtCell(typed, QStringLiteral("vsFG"), 2, 0, QStringLiteral("the cost"));
        ExpectNothingElse(before, typed);
        SaveByKeys(QStringLiteral("frmAccStockAdjust"));
        ExpectStored(
            QStringLiteral("the adjustment"),
            Stored(QStringLiteral("select * from aAccActivities where iType=15 and ItemID=? order by "
                                  "rowid desc limit 1"),
                   {QStringLiteral("0101001")}),
            {{QStringLiteral("InQty"), QStringLiteral("3")}, {QStringLiteral("InTotal"), QStringLiteral("5400")}});
        Report();
    }

    // 采购退货: the header by Enter in the window's order (单据号, 退货原因,
    // 出自仓库), then a line's 退货数量 and Enter, the next line's and Enter:
    // each quantity on its own line. Past the last line nothing below takes a
    // key: Enter goes back to the first line, and the digit typed on lands in
    // its 退货数量, not over the return's number.
    void purchaseReturnQuantities() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmPReturn")).isEmpty(), "采购退货 did not open");
        Field(QStringLiteral("txtreturnno"), QString());
        Field(QStringLiteral("kvtMan_0"), QStringLiteral("003"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S004"));
        Field(QStringLiteral("txtSpperAllowNo"), QStringLiteral("PZ7"));
        Field(QStringLiteral("kvtRType"), QStringLiteral("退现金"));
        Field(QStringLiteral("kvtPOrderNo"), QStringLiteral("CG20261210002"));
        Field(QStringLiteral("txtRerurnWay"), QStringLiteral("kbd"));
        Field(QStringLiteral("kvtStore"), QStringLiteral("01"));
        const QJsonObject before = desk_.Settled();
        ExpectAtCell(before, QStringLiteral("vsFlgReturn"), 1, 7, QStringLiteral("the header"));
        const QString number = BoxText(QStringLiteral("txtreturnno"));
        Fast(Lines({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
        const QJsonObject typed = desk_.Settled();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, QStringLiteral("vsFlgReturn"), 1, {{7, QStringLiteral("1")}});
        ExpectCells(typed, QStringLiteral("vsFlgReturn"), 2, {{7, QStringLiteral("3")}});
        ExpectAtCell(typed, QStringLiteral("vsFlgReturn"), 2, 7, QStringLiteral("the first line again"));
        ExpectNothingElse(before, typed);
        ExpectBox(QStringLiteral("txtreturnno"), number);
        SaveByKeys(QStringLiteral("frmPReturn"));
        ExpectStored(QStringLiteral("the return"),
                     Stored(QStringLiteral("select * from pReturn where ReturnNO=?"), {number}),
                     {{QStringLiteral("SupplierNO"), QStringLiteral("S004")},
                      {QStringLiteral("POrderNO"), QStringLiteral("CG20261210002")},
                      {QStringLiteral("ReturnWay"), QStringLiteral("kbd")},
                      {QStringLiteral("SupperAllowId"), QStringLiteral("PZ7")}});
        ExpectStored(QStringLiteral("its lines"),
                     Stored(QStringLiteral("select group_concat(ReturnNum,' ') as nums from (select * from "
                                           "pReturnDetail where ReturnNO=? order by listId)"),
                            {number}),
                     {{QStringLiteral("nums"), QStringLiteral("1 3")}});
        Report();
    }

    // 费用报销's voucher: Enter goes only to cells that take a key, past the
    // account's name and past the side a line's amount is not on; on a line
    // of its own, the summary, the account and Enter, an amount and Enter:
    // the amount is the line's debit and the keyboard goes on to the next
    // line.
    void expenseVoucherAmount() {
        QVERIFY(Ready());
        QVERIFY2(ExpenseClaimHeader(), "费用报销 did not open");
        const QString grid = QStringLiteral("vsFGVoucher");
        FieldCell(grid, 0, QStringLiteral("kbd trip"));
        FieldCell(grid, 1, QString());
        const QJsonObject debit = desk_.Settled();
        if (ControlNamed(Front(debit), grid)[u"editing"].toBool()) desk_.Key(QStringLiteral("ctrl+a"));
        FieldCell(grid, 3, QStringLiteral("300"));
        // The proposed credit line: its summary, its account, its credit.
        for (int col : {0, 1, 4}) FieldCell(grid, col, QString());
        const QJsonObject before = desk_.Settled();
        ExpectAtCell(before, grid, 3, 0, QStringLiteral("the proposed lines"));
        Fast(QStringLiteral("kbd freight\n5501\n200\n"));
        const QJsonObject typed = SettledOnCell(grid, 4, 0);
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, grid, 3,
                    {{0, QStringLiteral("kbd freight")}, {1, QStringLiteral("5501")}, {3, QStringLiteral("200")}});
        ExpectAtCell(typed, grid, 4, 0, QStringLiteral("the debit"));
        ExpectNothingElse(before, typed);
        const QString number = BoxText(QStringLiteral("kvtExpenseID"));
        SaveByKeys(QStringLiteral("frmAExpense"));
        ExpectStored(
            QStringLiteral("the claim's voucher"),
            Stored(QStringLiteral("select group_concat(x,' ') as lines from (select v.AccID||':'||v.Debit||':'||"
                                  "v.Credit as x from aVoucher v join aExpense e on "
                                  "v.VoucherType=e.VoucherID and v.TransID=e.VoucherNumber and "
                                  "v.\"Year\"=e.eYear and v.Period=e.ePeriod where e.ExpenseID=? "
                                  "order by v.Line)"),
                   {number}),
            {{QStringLiteral("lines"), QStringLiteral("5502:300:0 1002001:0:500 5501:200:0")}});
        Report();
    }

    // The supplier card (新增): Enter from 信用额度 runs on into 备注 on the
    // page 其他信息, and Enter there into 可提供货品列表; saved by Ctrl+S.
    void supplierCardIntoNote() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmPSupplier")).isEmpty(), "供应商 did not open");
        Field(QStringLiteral("kvtVendor_0"), QStringLiteral("S91"));
        Field(QStringLiteral("txtVendorName"), QStringLiteral("kbdsupplier"));
        Field(QStringLiteral("kvtMan"), QStringLiteral("002"));
        // Enter passes 状态, which takes no typed text.
        Field(QStringLiteral("kvtDate_0"), QStringLiteral("2026-12-01"));
        Field(QStringLiteral("kvtVendor_1"), QString());
        Field(QStringLiteral("kvtCity"), QString());
        for (const char* box : {"txtPost", "txtAddress", "txtContact", "txtPosition", "txtPhone", "txtFax",
                                "txtHandSet", "txtEmail", "txtTaxNo", "txtBank", "txtBankNo"})
            Field(QLatin1String(box), QString());
        Field(QStringLiteral("txtCredit"), QStringLiteral("8000"));
        Field(QStringLiteral("txtNote"), QStringLiteral("kbdnote"));
        Field(QStringLiteral("txtItem"), QStringLiteral("kbd goods"), QString());
        SaveByKeys(QStringLiteral("frmPSupplier"));
        ExpectStored(QStringLiteral("the supplier"),
                     Stored(QStringLiteral("select * from pSuppliers where SupplierNo=?"), {QStringLiteral("S91")}),
                     {{QStringLiteral("SupplierName"), QStringLiteral("kbdsupplier")},
                      {QStringLiteral("EmployID"), QStringLiteral("002")},
                      {QStringLiteral("CreditLimit"), QStringLiteral("8000")},
                      {QStringLiteral("Note"), QStringLiteral("kbdnote")},
                      {QStringLiteral("ItemList"), QStringLiteral("kbd goods")}});
        Report();
    }

    // 科目编辑 (科目设置, 新增): under the parent 1002 the code's own digits
    // "003" and Enter show the full code 1002003 as the keyboard goes on to
    // the name, which keeps its text; saved by Ctrl+S.
    void accountEditorFullCode() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("科目设置"), QStringLiteral("frmAccSetup")).isEmpty(),
                 "科目设置 did not open");
        Press(QStringLiteral("新增"));
        const QJsonObject opened = ClearModals(desk_.Settled(), QStringLiteral("新增"));
        QVERIFY2(Front(opened)[u"cls"].toString() == u"frmAccEdit", "新增 did not open 科目编辑");
        Field(QStringLiteral("txtAccName"), QStringLiteral("kbd bank"));
        Field(QStringLiteral("kvSuperAccID"), QStringLiteral("1002"));
        Field(QStringLiteral("kvAccID"), QStringLiteral("003"));
        const QJsonObject moved = desk_.Settled();
        Shoot(Tag() + QStringLiteral("-code"));
        ExpectBox(QStringLiteral("kvAccID"), QStringLiteral("1002003"));
        ExpectBox(QStringLiteral("txtAccName"), QStringLiteral("kbd bank"));
        ExpectAt(moved, QStringLiteral("txtAccName"), QStringLiteral("the code's Enter"));
        SaveByKeys(QStringLiteral("frmAccEdit"));
        ExpectStored(QStringLiteral("the account"),
                     Stored(QStringLiteral("select * from aMyAccList where AccID=? order by \"Year\" desc, Period "
                                           "desc limit 1"),
                            {QStringLiteral("1002003")}),
                     {{QStringLiteral("AccName"), QStringLiteral("kbd bank")},
                      {QStringLiteral("SuperAcc"), QStringLiteral("1002")},
                      {QStringLiteral("LastLevel"), QStringLiteral("true")}});
        Report();
    }

    // 现款销售's 合同 on the page 其它信息: Tab leaves the box and puts no tab
    // into it; "12", a line break and "34" pasted by Ctrl+V give "1234", as
    // typing them does.
    void cashSaleContractTabAndPaste() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        QVERIFY(TurnTo(QStringLiteral("其它信息")));
        const QJsonObject contract = ControlNamed(Front(desk_.Settled()), QStringLiteral("rtbContract"));
        QVERIFY2(!contract.isEmpty(), "合同 is not shown");
        desk_.Click(RectOf(contract[u"rect"]));
        desk_.Type(QStringLiteral("ab"));
        desk_.Key(QStringLiteral("Tab"));
        const QJsonObject left = desk_.Settled();
        Shoot(Tag() + QStringLiteral("-tab"));
        ExpectBox(QStringLiteral("rtbContract"), QStringLiteral("ab"));
        if (At(left, QStringLiteral("rtbContract")))
            Fault(QStringLiteral("Tab did not leave 合同: %1").arg(Where(left)));

        QVERIFY2(desk_.SetClipboard(QStringLiteral("12\n34")), "xclip did not take the text");
        desk_.Click(RectOf(contract[u"rect"]));
        desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Key(QStringLiteral("ctrl+v"));
        desk_.Settled();
        Shoot(Tag() + QStringLiteral("-pasted"));
        ExpectBox(QStringLiteral("rtbContract"), QStringLiteral("1234"));
        Report();
    }

    // A picker answered by Enter as it opens takes its first row: 现款销售's
    // customer typed with a code that names none opens the list of customers
    // on its first data row, and Enter puts that customer in the box and goes
    // on to 收货地址.
    void pickerTakesEnterAsItOpens() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        SaleHeader(QStringLiteral("C0"));
        PickByKeys(QStringLiteral("a customer code that names none"));
        const QJsonObject picked = desk_.Settled();
        const QString customer = BoxText(QStringLiteral("kvtCustID"));
        if (customer.isEmpty() || customer == u"C0")
            Fault(QStringLiteral("Enter as the picker opened picked \"%1\"").arg(customer));
        ExpectAt(picked, QStringLiteral("kvtShipAddress"), QStringLiteral("the pick"));
        Report();
    }

    // 银行存取款: Enter in 日期 puts the keyboard on the grid's first line,
    // column 0, where the "zz" typed next goes, not on the heading row.
    void bankGridFromDate() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmABankAccess")).isEmpty(), "银行存取款 did not open");
        Field(QStringLiteral("kvtOrderID"), QString());
        const QJsonObject before = desk_.Settled();
        Field(QStringLiteral("kvtDate"), QString());
        const QJsonObject entered = desk_.Settled();
        if (ExpectAtCell(entered, QStringLiteral("vsFG"), 1, 0, QStringLiteral("日期's Enter"))) {
            desk_.Type(QStringLiteral("zz"));
            const QJsonObject typed = desk_.Settled();
            ExpectAtCell(typed, QStringLiteral("vsFG"), 1, 0, QStringLiteral("zz"));
            ExpectNothingElse(before, typed);
        }
        Report();
    }

    // 现款销售: Enter from 收货地址 makes the grid's first line, column 0,
    // current and the code typed next lands there, also once the page
    // 其它信息 has been shown.
    void cashSaleEnterReachesGrid() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        TurnTo(QStringLiteral("其它信息"));
        TurnTo(QStringLiteral("基本信息"));
        const QJsonObject front = Front(desk_.Settled());
        desk_.Click(RectOf(ControlNamed(front, QStringLiteral("kvtSaleOrderID"))[u"rect"]));
        Field(QStringLiteral("kvtSaleOrderID"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtSaleRep"), QStringLiteral("001"));
        // A typed customer leaves 收货地址 locked with the invoice address: it
        // takes no key, and the customer's Enter goes on into the lines.
        Field(QStringLiteral("kvtCustID"), QStringLiteral("C001"));
        const QJsonObject entered = desk_.Settled();
        if (ExpectAtCell(entered, QStringLiteral("vsF1"), 1, 0, QStringLiteral("客户代码's Enter"))) {
            Fast(Lines({book_.code}));
            const QJsonObject typed = desk_.Settled();
            ExpectCells(typed, QStringLiteral("vsF1"), 1, {{0, book_.code}});
            ExpectNothingElse(entered, typed);
        }
        Report();
    }

    // 订单发货: a quantity above what the line still has to ship is refused
    // ("…，请重新输入！"), the cell made 0; answered, the digit typed next
    // lands in that cell, not in 运输方式.
    void shipmentRefusalThenDigit() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("销售订单发货"), QStringLiteral("frmSExec")).isEmpty(),
                 "订单发货 did not open");
        const QString order = Stored(QStringLiteral("select o.SaleOrderID as id from sOrder o join sOrderDetail d on "
                                                    "d.SaleOrderID=o.SaleOrderID where d.Qty>d.QtyShiped and "
                                                    "not o.finished and not o.stop order by o.SaleOrderID limit 1"),
                                     {})
                                  .value(QStringLiteral("id"))
                                  .toString();
        QVERIFY2(!order.isEmpty(), "the book has no order left to ship");
        Field(QStringLiteral("kvExecOrderID"), QString());
        Field(QStringLiteral("txtMan"), QStringLiteral("001"));
        Field(QStringLiteral("kvShipDate"), QString());
        Field(QStringLiteral("kvtSaleOrderID"), order);
        Field(QStringLiteral("kvInv"), QString());
        const int col = 5; // 本次发货数量
        const QJsonObject before = desk_.Settled();
        if (!ExpectAtCell(before, QStringLiteral("vsF1"), 1, col, QStringLiteral("出货仓库's Enter"))) {
            Report();
            return;
        }
        desk_.Type(QStringLiteral("99999"));
        desk_.Key(QStringLiteral("Return"));
        if (Answer(QStringLiteral("请重新输入！"), QStringLiteral("Return"), QString())) {
            const QJsonObject answered = desk_.Settled();
            ExpectAtCell(answered, QStringLiteral("vsF1"), 1, col, QStringLiteral("the refusal"));
            desk_.Type(QStringLiteral("1"));
            const QJsonObject typed = desk_.Settled();
            ExpectAtCell(typed, QStringLiteral("vsF1"), 1, col, QStringLiteral("the digit typed again"));
            ExpectNothingElse(before, typed);
        }
        Report();
    }

    // The employee card (新增): Tab goes 身份证号码, the 当前状态 frame,
    // 出生日期, 性别, 民族, each box keeping what was typed in it.
    void employeeCardTabOrder() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmGEmp")).isEmpty(), "员工 did not open");
        Press(QStringLiteral("新增"));
        Field(QStringLiteral("kvtEmpID"), QStringLiteral("991"), QStringLiteral("Tab"));
        Field(QStringLiteral("txtEmpName"), QStringLiteral("kbd"), QStringLiteral("Tab"));
        Field(QStringLiteral("TxtUniformID"), QStringLiteral("110101"), QStringLiteral("Tab"));
        Field(QStringLiteral("optPresent"), QString(), QStringLiteral("Tab"));
        Field(QStringLiteral("kvtBirthDay"), QString(), QStringLiteral("Tab"));
        Field(QStringLiteral("optMale"), QString(), QStringLiteral("Tab"));
        Field(QStringLiteral("txtNation"), QStringLiteral("han"), QStringLiteral("Tab"));
        ExpectBox(QStringLiteral("TxtUniformID"), QStringLiteral("110101"));
        ExpectBox(QStringLiteral("txtNation"), QStringLiteral("han"));
        Report();
    }

    // 现款销售: a line's code that names no item, Enter, and the question
    // "仓库中尚无此货品…" answered 是 (Y) bring the item card forward with
    // the code and the keyboard; Ctrl+Q closes it (what it asks answered 否)
    // and gives the keyboard back to the line, its row emptied and its code
    // column current: the code typed next lands there, and no box of the
    // window changes (运输方式 keeps "送货上门").
    void itemCardFromCashSaleLine() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        SaleHeader(QStringLiteral("C001"));
        const QJsonObject before = Calm();
        if (!ExpectAtCell(before, QStringLiteral("vsF1"), 1, 0, QStringLiteral("客户代码's Enter"))) return Report();
        const QString shipping = BoxTexts(Front(before)).value(QStringLiteral("kvtShipWay"));
        desk_.Type(QStringLiteral("1"));
        desk_.Key(QStringLiteral("Return"));
        if (!Answer(kUnknownItem, QStringLiteral("y"), QString())) return Report();
        const QJsonObject card = Calm();
        Shoot(Tag() + QStringLiteral("-card"));
        if (Front(card)[u"cls"].toString() != u"frmIinvitem") {
            Fault(QStringLiteral("是 did not bring the item card forward: %1 is in front; %2")
                      .arg(Front(card)[u"cls"].toString(), Where(card)));
        } else {
            if (card[u"focus"][u"window"].toString() != u"frmIinvitem")
                Fault(QStringLiteral("the item card came forward without the keyboard: ") + Where(card));
            ExpectBox(QStringLiteral("kvtitemid"), QStringLiteral("1"));
        }
        desk_.Key(QStringLiteral("ctrl+q"));
        QJsonObject back = Calm();
        // Closing a card that holds a code may ask whether to save it.
        if (ModalWindow(back).contains(u"text")) {
            desk_.Key(QStringLiteral("n"));
            back = Calm();
        }
        Shoot(Tag() + QStringLiteral("-back"));
        if (SubClasses(back).contains(QStringLiteral("frmIinvitem")))
            Fault(QStringLiteral("Ctrl+Q left the item card"));
        ExpectAtCell(back, QStringLiteral("vsF1"), 1, 0, QStringLiteral("the item card's Ctrl+Q"));
        ExpectCells(back, QStringLiteral("vsF1"), 1, {{0, QString()}, {1, QString()}});
        Fast(Lines({QStringLiteral("0101001")}));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, QStringLiteral("vsF1"), 1, {{0, QStringLiteral("0101001")}});
        ExpectNothingElse(before, typed);
        if (shipping != u"送货上门") Fault(QStringLiteral("运输方式 opened with \"%1\", not 送货上门").arg(shipping));
        Report();
    }

    // 盘点登记, counted quantities of warehouse 02: the first line's code
    // typed again and Enter go on to 盘点数量, past 库存数量, which takes no
    // key; "11" lands there. Saved by Ctrl+S: the line holds the count 11,
    // the book quantity and their difference.
    void countAfterCodeAndEnter() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("盘点登记"), QStringLiteral("frmICheck")).isEmpty(),
                 "盘点登记 did not open");
        const QString grid = QStringLiteral("vsFlgBrow");
        Field(QStringLiteral("txtCheckNo"), QString());
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtMan"), QStringLiteral("001"));
        Field(QStringLiteral("kvtStock"), QStringLiteral("02"));
        const QJsonObject before = Calm();
        const QJsonObject lines = ControlNamed(Front(before), grid);
        const QString code = CellText(lines, 1, 0);
        const double book = CellText(lines, 1, 4).remove(u',').toDouble();
        QVERIFY2(!code.isEmpty(), "warehouse 02 filled no line");
        QVERIFY2(book != 11, "the first line's book quantity is the count typed");
        FieldCell(grid, 0, code);
        FieldCell(grid, 5, QStringLiteral("11"));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, grid, 1, {{0, code}, {4, QString::number(book)}, {5, QStringLiteral("11")}});
        ExpectNothingElse(before, typed);
        const QString number = BoxText(QStringLiteral("txtCheckNo"));
        SaveByKeys(QStringLiteral("frmICheck"));
        ExpectStored(
            QStringLiteral("the count's line"),
            Stored(QStringLiteral("select * from iCheckDetail where StockCheckID=? and ItemID=?"), {number, code}),
            {{QStringLiteral("StockQty"), QStringLiteral("11")},
             {QStringLiteral("AccountQty"), QString::number(book)},
             {QStringLiteral("DiffQty"), QString::number(11 - book)}});
        Report();
    }

    // 盘盈盘亏处理: a sheet's number and Enter show it, the keyboard on the
    // first line's code; then the processing typed at once, each value ended
    // by Enter: one Enter to the first line's 处理数, its quantity, its
    // reason, the second line's quantity and reason. Each lands in its own
    // cell and the keyboard goes on to the approver; the post makes the
    // shortage's stock-out and the surplus's stock-in of the quantities typed.
    void countPostingTypedAtOnce() {
        QVERIFY(Ready());
        const QString sheet = QStringLiteral("PDKBD1");
        {
            Connection conn;
            conn.Open(Book());
            if (!conn.Exists(QStringLiteral("select 1 from Icheck where StockCheckID=?"), {sheet})) {
                conn.Execute(QStringLiteral("insert into Icheck(StockCheckID,[Date],Register,WareHouseId,Note,ISPost) "
                                            "values(?,'2026年12月12日','004','02','',0)"),
                             {sheet});
                conn.Execute(QStringLiteral("insert into iCheckDetail(StockCheckID,RowID,ItemID,AccountQty,DiffQty,"
                                            "StockQty,CheckReason,PostQty) values(?,1,'0202002',18,-2,16,'',0),"
                                            "(?,2,'0103002',15,1,16,'',0)"),
                             {sheet, sheet});
            }
            conn.Close();
        }
        QVERIFY2(!OpenByTree(QStringLiteral("frmICheckPost")).isEmpty(), "盘盈盘亏处理 did not open");
        const QString grid = QStringLiteral("vsFlgList");
        Field(QStringLiteral("kvTxtCheckNo"), sheet);
        const QJsonObject before = Calm();
        ExpectAtCell(before, grid, 1, 0, QStringLiteral("the sheet's number"));
        Fast(Lines(
            {QString(), QStringLiteral("2"), QStringLiteral("lost"), QStringLiteral("1"), QStringLiteral("found")}));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectCells(typed, grid, 1,
                    {{0, QStringLiteral("0202002")}, {7, QStringLiteral("2")}, {8, QStringLiteral("lost")}});
        ExpectCells(typed, grid, 2,
                    {{0, QStringLiteral("0103002")}, {7, QStringLiteral("1")}, {8, QStringLiteral("found")}});
        ExpectAt(typed, QStringLiteral("kvtCheckMan"), QStringLiteral("the last line's reason"));
        ExpectNothingElse(before, typed);
        Field(QStringLiteral("kvtCheckMan"), QStringLiteral("001"));
        desk_.Key(QStringLiteral("ctrl+s"));
        Answer(QStringLiteral("已经成功生成"), QStringLiteral("Return"), QString());
        ExpectStored(QStringLiteral("the sheet"),
                     Stored(QStringLiteral("select ISPost,PostAuthority from Icheck where StockCheckID=?"), {sheet}),
                     {{QStringLiteral("ISPost"), QStringLiteral("true")},
                      {QStringLiteral("PostAuthority"), QStringLiteral("001")}});
        ExpectStored(QStringLiteral("its lines"),
                     Stored(QStringLiteral("select group_concat(ItemID||':'||PostQty||':'||CheckReason,' ') as lines "
                                           "from (select * from iCheckDetail where StockCheckID=? order by RowID)"),
                            {sheet}),
                     {{QStringLiteral("lines"), QStringLiteral("0202002:2.0:lost 0103002:1.0:found")}});
        ExpectStored(QStringLiteral("its documents"),
                     Stored(QStringLiteral("select group_concat(TypeID||':'||ItemID||':'||ItemQuantities,' ') as docs "
                                           "from (select * from iActivities a join iActivitiesDetail d on "
                                           "d.ActivityID=a.ActivityID where a.SourceID=? order by a.TypeID,d.RowID)"),
                            {sheet}),
                     {{QStringLiteral("docs"), QStringLiteral("5:0202002:2.0 6:0103002:1.0")}});
        Report();
    }

    // 个人所得税设置, kind 01 after 修改: "1000" and Enter in 上限 of bracket
    // row 2, whose 下限 is 3000, bring "下限不能小于上限"; answered by Enter,
    // the keyboard is in that cell with its editor open and what it holds
    // selected, and "12000" typed at once lands there, not in 税率. Saved by
    // Ctrl+S, the brackets of the kind read as before.
    void taxBracketRefusedUpperBound() {
        QVERIFY(Ready());
        const QString brackets = QStringLiteral(
            "select group_concat(b, ' ') as brackets from (select LowPoint||'|'||HighPoint||'|'||TaxRate||'|'||"
            "DeductNumber as b from hSalaryTaxConfine where TaxTypeID='01' order by LowPoint, HighPoint)");
        const QString was = Stored(brackets, {}).value(QStringLiteral("brackets")).toString();
        QVERIFY2(was.contains(QStringLiteral("3000.0|12000.0|10.0|210.0")), qPrintable(was));
        QVERIFY2(!OpenByMenu(QStringLiteral("个人税设置"), QStringLiteral("frmMTax2")).isEmpty(),
                 "个人所得税设置 did not open");
        Field(QStringLiteral("txtTaxName"), QString());
        Field(QStringLiteral("kvtTaxCode"), QStringLiteral("01"));
        desk_.Key(QStringLiteral("ctrl+m"));
        Answer(QStringLiteral("现在已允许您修改数据了"), QStringLiteral("Return"), QString());
        // Row 2's 上限: a click on row 1's, then Down.
        const QString grid = QStringLiteral("vsF");
        desk_.Click(RectOf(CellOf(ControlNamed(Front(Calm()), grid), 1, 1)[u"rect"]));
        desk_.Key(QStringLiteral("Down"));
        const QJsonObject before = Calm();
        if (!ExpectAtCell(before, grid, 2, 1, QStringLiteral("a click on row 1 and Down"))) return Report();
        desk_.Type(QStringLiteral("1000"));
        desk_.Key(QStringLiteral("Return"));
        if (Answer(QStringLiteral("下限不能小于上限"), QStringLiteral("Return"), QString())) {
            const QJsonObject asked = Calm();
            Shoot(Tag() + QStringLiteral("-answered"));
            if (ExpectAtCell(asked, grid, 2, 1, QStringLiteral("the refusal"))) {
                const QJsonObject g = ControlNamed(Front(asked), grid);
                if (!g[u"editing"].toBool())
                    Fault(QStringLiteral("after the refusal 上限's editor is not open"));
                else if (g[u"editSelLength"].toInt() != g[u"editText"].toString().size())
                    Fault(QStringLiteral("after the refusal 上限's editor holds \"%1\" with %2 of it selected")
                              .arg(g[u"editText"].toString())
                              .arg(g[u"editSelLength"].toInt()));
            }
            desk_.Type(QStringLiteral("12000"));
            const QJsonObject typed = Calm();
            Shoot(Tag() + QStringLiteral("-typed"));
            const QJsonObject g = ControlNamed(Front(typed), grid);
            if (!ExpectAtCell(typed, grid, 2, 1, QStringLiteral("12000 typed")) ||
                g[u"editText"].toString() != u"12000")
                Fault(QStringLiteral("12000 typed after the refusal: %1").arg(Where(typed)));
            desk_.Key(QStringLiteral("Return"));
            ExpectNothingElse(before, Calm());
        }
        SaveByKeys(QStringLiteral("frmMTax2"));
        const QString now = Stored(brackets, {}).value(QStringLiteral("brackets")).toString();
        if (now != was) Fault(QStringLiteral("kind 01's brackets were %1, and are stored as %2").arg(was, now));
        Report();
    }

    // The supplier card of a stored supplier whose 可提供货品列表 holds two
    // lines: 修改, then Enter alone through the card to that box, which is
    // reached with the caret at its end and nothing selected, Tab past it,
    // Ctrl+S: every column of the supplier reads as before, but for the
    // stamp of who saved it when.
    void storedSupplierWalkedByEnter() {
        QVERIFY(Ready());
        const QString code = QStringLiteral("S92");
        {
            Connection conn;
            conn.Open(Book());
            if (!conn.Exists(QStringLiteral("select 1 from pSuppliers where SupplierNo=?"), {code})) {
                conn.Execute(
                    QStringLiteral("create temp table kbd as select * from pSuppliers where SupplierNo='S001'"));
                conn.Execute(QStringLiteral("update kbd set SupplierNo=?, SupplierName='kbd stored', ItemList=?"),
                             {code, QStringLiteral("TV\nFridge")});
                conn.Execute(QStringLiteral("insert into pSuppliers select * from kbd"));
                conn.Execute(QStringLiteral("drop table kbd"));
            }
            conn.Close();
        }
        const QString row = QStringLiteral("select * from pSuppliers where SupplierNo=?");
        const QVariantMap was = Stored(row, {code});
        QVERIFY2(was.value(QStringLiteral("ItemList")).toString() == u"TV\nFridge", "the supplier is not on file");
        QVERIFY2(!OpenByTree(QStringLiteral("frmPSupplier")).isEmpty(), "供应商 did not open");
        Field(QStringLiteral("kvtVendor_0"), code);
        desk_.Key(QStringLiteral("ctrl+m"));
        if (ModalWindow(Calm()).contains(u"text")) desk_.Key(QStringLiteral("Return"));
        if (BoxText(QStringLiteral("txtVendorName")) != u"kbd stored")
            Fault(QStringLiteral("修改 does not show %1's name: \"%2\"")
                      .arg(code, BoxText(QStringLiteral("txtVendorName"))));
        // Enter alone, stop by stop, to the list of goods.
        QStringList stops;
        QJsonObject state = Calm();
        for (int i = 0; i < 40 && !At(state, QStringLiteral("txtItem")) && ModalWindow(state).isEmpty(); ++i) {
            stops << state[u"focus"][u"name"].toString();
            desk_.Key(QStringLiteral("Return"));
            state = Calm();
        }
        Shoot(Tag() + QStringLiteral("-list"));
        Note(QStringLiteral("Enter stopped on %1").arg(stops.join(u' ')));
        if (!At(state, QStringLiteral("txtItem"))) {
            Fault(QStringLiteral("Enter did not reach 可提供货品列表; it stopped on %1, then %2")
                      .arg(stops.join(u' '), Where(state)));
        } else {
            const QJsonObject f = state[u"focus"].toObject();
            if (f[u"selLength"].toInt() != 0 || f[u"caret"].toInt() != f[u"text"].toString().size())
                Fault(QStringLiteral("可提供货品列表 reached by Enter with the caret at %1 and %2 characters selected")
                          .arg(f[u"caret"].toInt())
                          .arg(f[u"selLength"].toInt()));
            desk_.Key(QStringLiteral("Tab"));
        }
        SaveByKeys(QStringLiteral("frmPSupplier"));
        const QVariantMap now = Stored(row, {code});
        // The save stamps who saved the supplier and when.
        const QStringList stamps{QStringLiteral("lastuser"), QStringLiteral("lastdate"), QStringLiteral("lasttime")};
        for (auto it = was.cbegin(); it != was.cend(); ++it)
            if (!stamps.contains(it.key().toLower()) && now.value(it.key()) != it.value())
                Fault(QStringLiteral("%1 of the supplier was \"%2\", after 修改, Enter alone and 保存 it is \"%3\"")
                          .arg(it.key(), it.value().toString(), now.value(it.key()).toString()));
        Report();
    }

    // 工资结构: a new item saved by Ctrl+S; the window clears for the next
    // item with the keyboard in its code box, where "K03" typed next lands.
    void keysAfterSalaryItemSave() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("工资结构"), QStringLiteral("frmHEmpSalaryItem")).isEmpty(),
                 "工资结构 did not open");
        Field(QStringLiteral("kvtSalaryID"), QStringLiteral("K02"));
        Field(QStringLiteral("kvtItemProperty"), QStringLiteral("A"));
        Field(QStringLiteral("TxtSalaryName"), QStringLiteral("kbditem"));
        SaveByKeys(QStringLiteral("frmHEmpSalaryItem"));
        ExpectStored(QStringLiteral("the item"),
                     Stored(QStringLiteral("select * from hSalaryItems where SalaryItemID=?"), {QStringLiteral("K02")}),
                     {{QStringLiteral("SalaryItem"), QStringLiteral("kbditem")},
                      {QStringLiteral("ItemProperty"), QStringLiteral("A")}});
        const QJsonObject saved = Calm();
        ExpectAt(saved, QStringLiteral("kvtSalaryID"), QStringLiteral("the save"));
        desk_.Type(QStringLiteral("K03"));
        const QJsonObject typed = Calm();
        Shoot(Tag() + QStringLiteral("-typed"));
        ExpectBox(QStringLiteral("kvtSalaryID"), QStringLiteral("K03"));
        ExpectNothingElse(saved, typed, QStringLiteral("kvtSalaryID"));
        Report();
    }

    // 期末结转: after a Tab the window still takes its keys: Ctrl+Q closes it.
    void monthCloseCtrlQAfterTab() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("FrmAMonthCheck")).isEmpty(), "期末结转 did not open");
        desk_.Key(QStringLiteral("Tab"));
        const QJsonObject tabbed = Calm();
        if (tabbed[u"focus"][u"window"].toString() != u"FrmAMonthCheck")
            Fault(QStringLiteral("after a Tab 期末结转 has not the keyboard: ") + Where(tabbed));
        desk_.Key(QStringLiteral("ctrl+q"));
        const QJsonObject closed = Calm();
        Shoot(Tag() + QStringLiteral("-closed"));
        if (!ModalWindow(closed).isEmpty())
            Fault(QStringLiteral("Ctrl+Q asked %1 \"%2\"")
                      .arg(ModalWindow(closed)[u"cls"].toString(), ModalWindow(closed)[u"text"].toString()));
        if (SubClasses(closed).contains(QStringLiteral("FrmAMonthCheck")))
            Fault(QStringLiteral("Ctrl+Q after a Tab left 期末结转 open; the keyboard: ") + Where(tabbed));
        Report();
    }

    // 入库单 with a line, a signer of nobody typed over 签收人 (the box
    // clicked), then 新增 answered 是: the save 是 offers checks that box as
    // 保存 does: its refusal alone is said, nothing is stored, the slip stays
    // with the keyboard in the box.
    void stockInYesStopsAtTheBoxTypedIn() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("入库单"), QStringLiteral("frmIIn")).isEmpty(), "入库单 did not open");
        StockInHeader();
        Fast(Lines({QStringLiteral("0101001"), QStringLiteral("5"), QStringLiteral("2000")}));
        const QString number = BoxText(QStringLiteral("txtinno"));
        desk_.Click(RectOf(ControlNamed(Front(Calm()), QStringLiteral("kvtRegister"))[u"rect"]));
        Calm();
        desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Type(QStringLiteral("zz"));
        desk_.Key(QStringLiteral("ctrl+n"));
        if (Answer(kSaveBeforeNew, QStringLiteral("y"), QString()))
            Answer(QStringLiteral("“zz”不存在！"), QStringLiteral("Return"), QString());
        const QJsonObject answered = Calm();
        Shoot(Tag() + QStringLiteral("-answered"));
        if (!ModalWindow(answered).isEmpty())
            Fault(QStringLiteral("a further message: \"%1\"").arg(ModalWindow(answered)[u"text"].toString()));
        ExpectAt(answered, QStringLiteral("kvtRegister"), QStringLiteral("the refusal's answer"));
        if (!Stored(QStringLiteral("select * from iActivities where ActivityID=?"), {number}).isEmpty())
            Fault(QStringLiteral("the slip was stored past the refusal"));
        ExpectCells(answered, QStringLiteral("vsinhouse"), 1,
                    {{0, QStringLiteral("0101001")}, {4, QStringLiteral("5")}});
        Report();
    }

    // 企业税设置: item 09 shown by its code, 修改 answered, a new name typed
    // and the code left as it stood, on by Enter: the save stores the name
    // the screen shows, not the item's stored one.
    void taxItemRenamedUnderItsCode() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("企业税设置"), QStringLiteral("frmMTax1")).isEmpty(),
                 "企业税设置 did not open");
        Field(QStringLiteral("txtTaxName"), QString());
        Field(QStringLiteral("kvtTaxCode"), QStringLiteral("09"));
        desk_.Key(QStringLiteral("ctrl+m"));
        Answer(QStringLiteral("现在已允许您修改数据了"), QStringLiteral("Return"), QString());
        Field(QStringLiteral("txtTaxName"), QStringLiteral("kbdtax"));
        Field(QStringLiteral("kvtTaxCode"), QString());
        Shoot(Tag() + QStringLiteral("-code-left"));
        ExpectBox(QStringLiteral("txtTaxName"), QStringLiteral("kbdtax"));
        SaveByKeys(QStringLiteral("frmMTax1"));
        ExpectStored(
            QStringLiteral("the tax item"),
            Stored(QStringLiteral("select * from gCorporationIncomeTax where TaxCode=?"), {QStringLiteral("09")}),
            {{QStringLiteral("TaxName"), QStringLiteral("kbdtax")}});
        Report();
    }

    // 结算方式: an account no last-level account has typed and Ctrl+S pressed
    // in its box: the refusal alone is said, nothing is stored, and the good
    // account typed after the answer lands in the box and is saved.
    void payTermSavedFromARefusedAccount() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("结算方式"), QStringLiteral("frmAPayTerms")).isEmpty(),
                 "结算方式 did not open");
        Field(QStringLiteral("kvtPMID"), QStringLiteral("97"));
        Field(QStringLiteral("txtPMName"), QStringLiteral("kbd pay"));
        Field(QStringLiteral("kvtAccID"), QStringLiteral("1002"), QStringLiteral("ctrl+s"));
        Answer(QStringLiteral("“1002”不存在！"), QStringLiteral("Return"), QString());
        const QJsonObject answered = Calm();
        if (!ModalWindow(answered).isEmpty())
            Fault(QStringLiteral("a second message after the refusal: \"%1\"")
                      .arg(ModalWindow(answered)[u"text"].toString()));
        ExpectAt(answered, QStringLiteral("kvtAccID"), QStringLiteral("the refusal's answer"));
        if (!Stored(QStringLiteral("select * from aPayTerms where PayMentID=?"), {QStringLiteral("97")}).isEmpty())
            Fault(QStringLiteral("the method was stored past the refusal"));
        desk_.Type(QStringLiteral("1002001"));
        SaveByKeys(QStringLiteral("frmAPayTerms"));
        ExpectStored(QStringLiteral("the method"),
                     Stored(QStringLiteral("select * from aPayTerms where PayMentID=?"), {QStringLiteral("97")}),
                     {{QStringLiteral("PayMethod"), QStringLiteral("kbd pay")},
                      {QStringLiteral("CashBank"), QStringLiteral("1002001")}});
        Report();
    }

    // 期末结转 has no field: after Tab and Shift+Tab the keyboard is still
    // the window's, and Ctrl+Q closes it; come to the front again as
    // 凭证录入 over it closes, its Ctrl+Q closes it too. 账套参数, shown
    // modally from the file menu, holds the keyboard the same way.
    void windowsWithoutAField() {
        QVERIFY(Ready());
        const auto keysIn = [this](const QString& cls, const QString& after) {
            const QJsonObject state = desk_.Settled();
            if (state[u"focus"].toObject()[u"window"].toString() != cls)
                Fault(QStringLiteral("after %1 the keyboard should be in %2, but: %3").arg(after, cls, Where(state)));
        };
        const auto closedByCtrlQ = [this](const QString& cls, const QString& after) {
            desk_.Key(QStringLiteral("ctrl+q"));
            const QJsonObject state = SettledAt([&](const QJsonObject& st) {
                return !SubClasses(st).contains(cls) && ModalWindow(st)[u"cls"].toString() != cls;
            });
            if (SubClasses(state).contains(cls) || ModalWindow(state)[u"cls"].toString() == cls)
                Fault(QStringLiteral("Ctrl+Q after %1 left %2 open: %3").arg(after, cls, Where(state)));
        };
        const QString monthEnd = QStringLiteral("FrmAMonthCheck");
        QVERIFY2(!OpenByTree(monthEnd).isEmpty(), "期末结转 did not open");
        desk_.Key(QStringLiteral("Tab"));
        desk_.Key(QStringLiteral("shift+Tab"));
        keysIn(monthEnd, QStringLiteral("Tab and Shift+Tab"));
        closedByCtrlQ(monthEnd, QStringLiteral("Tab"));
        QVERIFY2(!OpenByTree(monthEnd).isEmpty(), "期末结转 did not open again");
        if (!OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty()) {
            closedByCtrlQ(QStringLiteral("frmAVoucher"), QStringLiteral("opening"));
            keysIn(monthEnd, QStringLiteral("凭证录入 closed over it"));
        } else {
            Fault(QStringLiteral("凭证录入 did not open"));
        }
        closedByCtrlQ(monthEnd, QStringLiteral("凭证录入 closed over it"));

        const QString parameters = QStringLiteral("frmMBookParameter");
        QVERIFY2(ClickFileItem(QStringLiteral("mnuBookParameter")), "套账参数 is not in the file menu");
        QVERIFY2(ModalWindow(WaitForModal())[u"cls"].toString() == parameters, "账套参数 did not open");
        keysIn(parameters, QStringLiteral("opening"));
        desk_.Key(QStringLiteral("Tab"));
        keysIn(parameters, QStringLiteral("Tab"));
        Shoot(Tag());
        closedByCtrlQ(parameters, QStringLiteral("Tab"));
        Report();
    }

    // Two work windows, 仓库设置 opened first and 货品类别 in front: Ctrl+Tab
    // goes to the next in the Window menu's order, round to 仓库设置, and a
    // new warehouse's code, name and Ctrl+S typed with it as one burst (the
    // program held still until all of it is queued) land there and save it;
    // nothing reaches 货品类别. Ctrl+F6 and the name typed after it go back
    // to 货品类别, where its keyboard was; Ctrl+Shift+Tab to 仓库设置 again,
    // its keyboard on the next warehouse's code.
    void ctrlTabBetweenWorkWindows() {
        QVERIFY(Ready());
        const QString warehouses = QStringLiteral("frmIWareHouse"), categories = QStringLiteral("frmIitemkind");
        QVERIFY2(!OpenByMenu(QStringLiteral("仓库设置"), warehouses).isEmpty(), "仓库设置 did not open");
        QVERIFY2(!OpenByMenu(QStringLiteral("货品类别"), categories).isEmpty(), "货品类别 did not open");
        const QJsonObject opened = Calm();
        QVERIFY2(Front(opened)[u"cls"].toString() == categories, qPrintable(Where(opened)));
        const QString firstBox = opened[u"focus"].toObject()[u"name"].toString();
        const auto inFront = [this](const QJsonObject& state, const QString& cls, const QString& box,
                                    const QString& after) {
            if (Front(state)[u"cls"].toString() != cls || !At(state, box))
                Fault(QStringLiteral("after %1 the keyboard should be in %2's %3, but: %4")
                          .arg(after, cls, box, Where(state)));
        };

        desk_.Burst({QStringLiteral("ctrl+Tab"), QStringLiteral("W"), QStringLiteral("9"), QStringLiteral("Return"),
                     QStringLiteral("W"), QStringLiteral("H"), QStringLiteral("9"), QStringLiteral("ctrl+s")});
        const QJsonObject saved = Calm();
        Shoot(Tag() + QStringLiteral("-ctrl-tab"));
        if (!ModalWindow(saved).isEmpty())
            Fault(QStringLiteral("after the burst: %1 \"%2\"")
                      .arg(ModalWindow(saved)[u"cls"].toString(), ModalWindow(saved)[u"text"].toString()));
        inFront(saved, warehouses, QStringLiteral("kvtWareId"), QStringLiteral("Ctrl+Tab and a warehouse saved"));
        ExpectStored(QStringLiteral("the warehouse"),
                     Stored(QStringLiteral("select * from iWareHouse where WareHouseID='W9'"), {}),
                     {{QStringLiteral("whname"), QStringLiteral("WH9")}});
        if (!Stored(QStringLiteral("select * from iCat where CatCode like 'W%' or CatName like 'W%'"), {}).isEmpty())
            Fault(QStringLiteral("keys meant for 仓库设置 reached 货品类别's book rows"));

        desk_.Burst({QStringLiteral("ctrl+F6"), QStringLiteral("K"), QStringLiteral("9")});
        const QJsonObject back = Calm();
        inFront(back, categories, firstBox, QStringLiteral("Ctrl+F6"));
        ExpectBox(firstBox, QStringLiteral("K9"));

        desk_.Burst({QStringLiteral("ctrl+shift+Tab"), QStringLiteral("W"), QStringLiteral("8")});
        const QJsonObject again = Calm();
        Shoot(Tag() + QStringLiteral("-ctrl-shift-tab"));
        inFront(again, warehouses, QStringLiteral("kvtWareId"), QStringLiteral("Ctrl+Shift+Tab"));
        ExpectBox(QStringLiteral("kvtWareId"), QStringLiteral("W8"));
        Report();
    }

    // 入库单 and 出库单 open, 出库单's quantity above the stock refused and
    // asked again; Ctrl+Shift+Tab to 入库单 and Ctrl+Tab back, "5" and Enter
    // typed with them as one burst: the cell still asks, the 5 is its
    // quantity, the slip's number untouched; saved by Ctrl+S under it.
    void refusedCellAcrossWorkWindows() {
        QVERIFY(Ready());
        QVERIFY2(!book_.held.isEmpty(), "the main warehouse holds no item ten times");
        QVERIFY2(!OpenByMenu(QStringLiteral("入库单"), QStringLiteral("frmIIn")).isEmpty(), "入库单 did not open");
        QVERIFY2(!OpenByMenu(QStringLiteral("出库单"), QStringLiteral("frmIOut")).isEmpty(), "出库单 did not open");
        StockOutHeader();
        FieldCell(QStringLiteral("vsFlgList"), 0, book_.held);
        FieldCell(QStringLiteral("vsFlgList"), 4, QStringLiteral("99999"));
        if (!Answer(QStringLiteral("库存量不足，请核销!"), QStringLiteral("Return"), QString())) return Report();
        const QString number = BoxText(QStringLiteral("txtoutno"));
        desk_.Burst({QStringLiteral("ctrl+shift+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("5"),
                     QStringLiteral("Return")});
        const QJsonObject back = Calm();
        Shoot(Tag() + QStringLiteral("-back"));
        if (Front(back)[u"cls"].toString() != u"frmIOut")
            Fault(QStringLiteral("出库单 is not in front again: %1").arg(Where(back)));
        ExpectCells(back, QStringLiteral("vsFlgList"), 1, {{4, QStringLiteral("5")}});
        ExpectBox(QStringLiteral("txtoutno"), number);
        SaveByKeys(QStringLiteral("frmIOut"));
        ExpectStored(
            QStringLiteral("its line"),
            Stored(QStringLiteral("select * from iActivitiesDetail where ActivityID=? order by RowID"), {number}),
            {{QStringLiteral("ItemID"), book_.held}, {QStringLiteral("CheckQuantities"), QStringLiteral("5")}});
        Report();
    }

    // Alt with a letter that no menu or button takes (X, N, K) types
    // nothing into a box: 用户设置's 用户名 and 密码 keep what was typed, and
    // the keys typed after land there; in the new-book wizard the company's
    // name, and 所属行业's "商品流通" selected as Enter reaches it, are kept.
    // Alt+F still opens the file menu.
    void altLettersTypeNothing() {
        QVERIFY(Ready());
        const QStringList alts{QStringLiteral("alt+x"), QStringLiteral("alt+n"), QStringLiteral("alt+k")};
        const auto slip = [&] {
            for (const QString& k : alts) desk_.Key(k);
        };
        QVERIFY2(!OpenByMenu(QStringLiteral("用户设置"), QStringLiteral("frmMUserSet")).isEmpty(),
                 "用户设置 did not open");
        Field(QStringLiteral("txtUserName"), QStringLiteral("u9"), QString());
        slip();
        desk_.Type(QStringLiteral("z"));
        ExpectBox(QStringLiteral("txtUserName"), QStringLiteral("u9z"));
        desk_.Key(QStringLiteral("Return"));
        Field(QStringLiteral("txtPassword"), QStringLiteral("pw"), QString());
        slip();
        desk_.Type(QStringLiteral("1"));
        ExpectBox(QStringLiteral("txtPassword"), QStringLiteral("pw1"));
        Shoot(Tag() + QStringLiteral("-user"));
        CloseAll();

        QVERIFY2(ClickFileItem(QStringLiteral("mnuNewBookName")), "新建套账 is not in the file menu");
        QVERIFY2(ModalWindow(Calm())[u"cls"].toString() == u"frmMNew", "the wizard did not open");
        Press(QStringLiteral("下一步"));
        Field(QStringLiteral("txtCompanyName"), QStringLiteral("kbdco"), QString());
        slip();
        ExpectBox(QStringLiteral("txtCompanyName"), QStringLiteral("kbdco"));
        desk_.Key(QStringLiteral("Return"));
        Field(QStringLiteral("kvtcalling"), QString(), QString());
        const QString industry = BoxText(QStringLiteral("kvtcalling"));
        slip();
        ExpectBox(QStringLiteral("kvtcalling"), industry);
        if (industry.isEmpty()) Fault(QStringLiteral("所属行业 shows nothing"));
        Shoot(Tag() + QStringLiteral("-wizard"));
        Press(QStringLiteral("取消"));
        if (!ModalWindow(Calm()).isEmpty()) Fault(QStringLiteral("the wizard did not close"));

        desk_.Key(QStringLiteral("alt+f"));
        bool opened = false;
        for (const QJsonValue& a : Calm()[u"popup"].toArray())
            if (a[u"name"].toString() == u"mnuNewBookName") opened = true;
        if (!opened) Fault(QStringLiteral("Alt+F did not open the file menu"));
        desk_.Key(QStringLiteral("Escape"));
        Report();
    }

    // 新建账套 from the file menu, page 1: Enter from 所属行业 goes to 省份
    // and from 纳税性质 to 开户银行, each value typed landing in its own box.
    // The wizard goes on to a book starting in April, which the program then
    // works on: in its 期初余额, after 修改, "5000 Enter 300 Enter 100 Enter"
    // on 1001 fill the year's opening, the debit and the credit before April,
    // and the keyboard goes on to the next account's opening; saved by Ctrl+S.
    // The last case: the program stays on that book.
    void newBookThenOpeningBalances() {
        QVERIFY(Ready());
        QVERIFY2(ClickFileItem(QStringLiteral("mnuNewBookName")), "新建套账 is not in the file menu");
        QVERIFY2(ModalWindow(Calm())[u"cls"].toString() == u"frmMNew", "the wizard did not open");
        Press(QStringLiteral("下一步"));
        desk_.Settled();
        Field(QStringLiteral("txtCompanyName"), QStringLiteral("kbdco"));
        Field(QStringLiteral("kvtcalling"), QString());
        Field(QStringLiteral("txtProvince"), QStringLiteral("HB"));
        Field(QStringLiteral("txtCity"), QStringLiteral("SJZ"));
        for (const char* box : {"txtAddress", "txtPostalCode", "txtTelephone", "txtTaxNo"})
            Field(QLatin1String(box), QString());
        Field(QStringLiteral("kvtTaxType"), QString());
        Field(QStringLiteral("txtBankName"), QStringLiteral("ICBC"));
        Field(QStringLiteral("txtBankNo"), QStringLiteral("6222"), QString());
        Shoot(Tag() + QStringLiteral("-page1"));
        ExpectBox(QStringLiteral("txtProvince"), QStringLiteral("HB"));
        ExpectBox(QStringLiteral("txtCity"), QStringLiteral("SJZ"));
        ExpectBox(QStringLiteral("txtBankName"), QStringLiteral("ICBC"));
        ExpectBox(QStringLiteral("txtBankNo"), QStringLiteral("6222"));

        // On to the start month, April, and the book's name; Enter in
        // 确认密码 makes the book.
        const QJsonObject month = NextPageTo(QStringLiteral("txtm"));
        QVERIFY2(!month.isEmpty(), "the wizard shows no start month");
        desk_.Click(RectOf(month[u"rect"]));
        desk_.Key(QStringLiteral("ctrl+a"));
        desk_.Type(QStringLiteral("4"));
        const QJsonObject name = NextPageTo(QStringLiteral("TxtBookName"));
        QVERIFY2(!name.isEmpty(), "the wizard shows no book name");
        desk_.Click(RectOf(name[u"rect"]));
        desk_.Type(QStringLiteral("kbdbook"));
        desk_.Click(RectOf(ControlNamed(Front(desk_.Settled()), QStringLiteral("txtPassword"))[u"rect"]));
        desk_.Type(QStringLiteral("pw1"));
        desk_.Click(RectOf(ControlNamed(Front(desk_.Settled()), QStringLiteral("txtConfirm"))[u"rect"]));
        desk_.Type(QStringLiteral("pw1"));
        Shoot(Tag() + QStringLiteral("-named"));
        desk_.Key(QStringLiteral("Return"));
        // Making the book takes a while.
        desk_.WaitFor([](const QJsonObject& st) { return ModalWindow(st).contains(QStringLiteral("text")); });
        if (!Answer(QStringLiteral("账套已经建立"), QStringLiteral("Return"), QString())) return Report();
        // The book not yet started shows no navigation: the main window holds the keyboard.
        const QJsonObject made = ClearModals(desk_.Settled(), QStringLiteral("the new book"));
        if (made[u"focus"].toObject().isEmpty()) Fault(QStringLiteral("after the new book: ") + Where(made));
        QString book;
        for (const QFileInfo& f : QDir(dir_->path()).entryInfoList({QStringLiteral("*.kv")}, QDir::Files))
            if (f.fileName() != u"Sample.kv") book = f.absoluteFilePath();
        QVERIFY2(!book.isEmpty(), "no new book in the program's folder");

        QVERIFY2(!OpenByMenu(QStringLiteral("初始余额"), QStringLiteral("frmAccInitialize")).isEmpty(),
                 "初始余额 did not open");
        Press(QStringLiteral("修改"));
        Answer(QStringLiteral("现在已允许您修改数据了"), QStringLiteral("Return"), QString());
        const QJsonObject before = desk_.Settled();
        const QJsonObject grid = ControlNamed(Front(before), QStringLiteral("vsF1"));
        int row = -1;
        for (int r = grid[u"fixedRows"].toInt(); r < grid[u"rows"].toInt() && row < 0; ++r)
            if (CellText(grid, r, 0) == u"1001") row = r;
        QVERIFY2(row > 0, "1001 is not listed");
        if (ExpectAtCell(before, QStringLiteral("vsF1"), row, 3, QStringLiteral("修改"))) {
            Fast(Lines({QStringLiteral("5000"), QStringLiteral("300"), QStringLiteral("100")}));
            const QJsonObject typed = Calm();
            Shoot(Tag() + QStringLiteral("-typed"));
            ExpectCells(typed, QStringLiteral("vsF1"), row,
                        {{3, QStringLiteral("5000")}, {4, QStringLiteral("300")}, {5, QStringLiteral("100")}});
            ExpectAtCell(typed, QStringLiteral("vsF1"), row + 1, 3, QStringLiteral("the three amounts"));
            ExpectNothingElse(before, typed);
        }
        SaveByKeys(QStringLiteral("frmAccInitialize"));
        Connection conn;
        conn.Open(book);
        const QString stored = conn.Scalar(QStringLiteral("select yrBegining||':'||YDebit||':'||YCredit from "
                                                          "aMyAccList where AccID='1001' and Period=4"))
                                   .toString();
        conn.Close();
        if (stored != u"5000:300:100")
            Fault(QStringLiteral("1001's opening, debit and credit are stored as %1, typed 5000:300:100").arg(stored));
        desk_.Key(QStringLiteral("ctrl+q"));
        const QJsonObject left = SettledAt([](const QJsonObject& st) { return SubClasses(st).isEmpty(); });
        if (left[u"focus"].toObject().isEmpty()) Fault(QStringLiteral("after 科目余额初始化 closed: ") + Where(left));
        Report();
    }

    // 打开套账 by keys alone: the book's path typed into 账套 (whose Enter
    // logs in, so Tab leaves it), the user and a wrong password by Enter,
    // which goes round to 账套, where Enter tries the login. The message
    // answered by Enter puts the keyboard back in 用户名; Enter from there to
    // the password, typed again, and round to 账套 logs in: the main window
    // names the book, and the work log's next row its user.
    void loginByKeysAlone() {
        QVERIFY(Ready());
        {
            Connection conn;
            conn.Open(Book());
            conn.Execute(QStringLiteral("INSERT INTO gUser (UserName,EmpName,UserGroup,PassWord) VALUES "
                                        "('kbd','张敏','管理员组','pw1')"));
            conn.Close();
        }
        QVERIFY2(ClickFileItem(QStringLiteral("mnuOpenBookName")), "打开套账 is not in the file menu");
        QVERIFY2(ModalWindow(Calm())[u"cls"].toString() == u"frmLogin", "the login window did not open");
        Field(QStringLiteral("kvtBookName"), Book(), QStringLiteral("Tab"));
        Field(QStringLiteral("txtUserName"), QStringLiteral("kbd"));
        Field(QStringLiteral("txtPassword"), QStringLiteral("pw2"));
        Field(QStringLiteral("kvtBookName"), QString());
        if (Answer(QStringLiteral("登录信息有误"), QStringLiteral("Return"), QString())) {
            Field(QStringLiteral("txtUserName"), QString());
            Field(QStringLiteral("txtPassword"), QStringLiteral("pw1"));
            Field(QStringLiteral("kvtBookName"), QString());
        }
        // The main window turns to the book once the login window has gone.
        const QString title = QStringLiteral("Lumera软件--") + Book();
        const QJsonObject state = SettledAt([&title](const QJsonObject& st) {
            return ModalWindow(st).isEmpty() && FindWindow(st, QStringLiteral("frmMain"))[u"title"].toString() == title;
        });
        Shoot(Tag() + QStringLiteral("-in"));
        if (!ModalWindow(state).isEmpty()) {
            Fault(QStringLiteral("the login did not log in: ") + Where(state));
            return Report();
        }
        const QJsonObject main = FindWindow(state, QStringLiteral("frmMain"));
        if (main[u"title"].toString() != title)
            Fault(QStringLiteral("the main window is titled \"%1\"").arg(main[u"title"].toString()));
        if (OpenByMenu(QStringLiteral("操作日志"), QStringLiteral("frmMLog")).isEmpty()) {
            Fault(QStringLiteral("操作日志 did not open after the login"));
        } else {
            ExpectStored(QStringLiteral("the log"),
                         Stored(QStringLiteral("select username from cWorkingLog where worksort='操作日志' and "
                                               "workstate='打开窗体' order by rowid desc limit 1"),
                                {}),
                         {{QStringLiteral("username"), QStringLiteral("kbd")}});
        }
        Report();
    }

    void cleanupTestCase() { EndRun(); }
};

QTEST_GUILESS_MAIN(TestKeyboardCases)
#include "test_keyboard_cases.moc"
