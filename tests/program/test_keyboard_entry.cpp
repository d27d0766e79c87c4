// A bookkeeper who enters documents by keyboard alone, in the real program
// under a real keyboard (Xvfb, xdotool; see support/real_desk.h). Where a
// message, a question or a picker opened by a grid cell's editing closes, the
// keys typed next must land in that window's grid and nowhere else: not in
// the navigation tree, not in another box of the window, not in another
// window. And whole documents entered by keys alone must reach the book as
// typed, field by field, read afterwards with a connection of the test's own.
// The pictures go to build/shots/keyboard_entry (or $KV_SHOTS_DIR).
#include "keyboard_clerk.h"

class TestKeyboardEntry : public QObject, protected KeyboardClerk {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(BeginRun(QStringLiteral("keyboard_entry"))); }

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
            ExpectNothingElse(before, after);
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
        QVERIFY2(!OpenVoucher().isEmpty(), "凭证录入 did not open");
        EnterInCell(QStringLiteral("vsF1"), 1, code);
        const QJsonObject picker = ModalWindow(Calm());
        QVERIFY2(!picker.isEmpty() && !picker.contains(u"text"),
                 qPrintable(QStringLiteral("no account picker after %1: %2 \"%3\"")
                                .arg(code, picker[u"cls"].toString(), picker[u"text"].toString())));
        HandOver(picker);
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
            // The picked account is in the cell, and the Enter that opened
            // the picker went on to the debit, the next cell that takes a
            // key (not the account's name): the amount typed next is the
            // debit.
            if (picked.isEmpty() || picked == code)
                Fault(QStringLiteral("the account cell holds \"%1\" after the pick").arg(picked));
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
            if (!SameAmount(CellText(grid, 1, 3), 555))
                Fault(QStringLiteral("the debit holds \"%1\", not 555 (the credit \"%2\"); %3")
                          .arg(CellText(grid, 1, 3), CellText(grid, 1, 4), Where(after)));
        } else if (CellText(grid, 1, 1) != u"5502") {
            Fault(
                QStringLiteral("the account cell holds \"%1\", not 5502; %2").arg(CellText(grid, 1, 1), Where(after)));
        }
        ExpectNothingElse(before, after);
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
            // cell (the code again after an unknown one), a figure in the
            // price after a confirmed quantity or the amount after a
            // confirmed price.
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
            ExpectNothingElse(before, after);
            if (sales && BoxTexts(Front(after)).value(QStringLiteral("kvtPayMethod")) != u"现金")
                Fault(QStringLiteral("结算方式 holds \"%1\"")
                          .arg(BoxTexts(Front(after)).value(QStringLiteral("kvtPayMethod"))));
        }
        Report();
    }

    // The customer card entered by Enter alone: code, a sales representative
    // that is not on file (the list of the staff opens on its first row, and
    // Enter takes it, 001), the type as proposed, the name, then (past the active box, which takes no typed
    // text) page 0 from the tax number to the revenue account; Ctrl+S. Every value must be in its own column.
    void customerCardByKeys() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmSCustomer")).isEmpty(), "the customer card did not open");
        Field(QStringLiteral("kvtCustID"), QStringLiteral("KB01"));
        Field(QStringLiteral("kvtSaleman"), QStringLiteral("nobody"));
        PickByKeys(QStringLiteral("a representative not on file"));
        Field(QStringLiteral("kvtCustType"), QString());
        Field(QStringLiteral("txtCustName"), QStringLiteral("KbdCust"));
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
    // none opens the list of customers; Enter takes its first as it opens), from
    // the ship-to address into the grid, the code, the quantity 2 and a price
    // below the cost (the question answered 是 by Enter); Ctrl+S. The book
    // must hold the customer, the quantity 2 and the price.
    void cashSaleByKeys() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        SaleHeader(QStringLiteral("C0"));
        PickByKeys(QStringLiteral("a customer code that names none"));
        Field(QStringLiteral("kvtShipAddress"), QString());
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
        QVERIFY2(!OpenByMenu(QStringLiteral("采购订单"), QStringLiteral("frmPOrder")).isEmpty(),
                 "采购订单 did not open");
        PurchaseOrderHeader();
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
        QVERIFY2(ExpenseClaimHeader(), "费用报销 did not open");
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
        QVERIFY2(!book_.held.isEmpty(), "the main warehouse holds no item ten times");
        QVERIFY2(!OpenByMenu(QStringLiteral("出库单"), QStringLiteral("frmIOut")).isEmpty(), "出库单 did not open");
        StockOutHeader();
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
    // Enter to the quantity, 3, a price below the cost refused, the price)
    // and on through the settlement method,
    // the prepayment and the shipping method, whose Enter goes to the
    // delivery date of page 1; Ctrl+S.
    void salesOrderByKeys() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("销售订单"), QStringLiteral("frmSOrder")).isEmpty(),
                 "销售订单 did not open");
        const QString price = QString::number(std::ceil(book_.cost) + 100);
        SaleHeader(QStringLiteral("C001"));
        Field(QStringLiteral("kvtShipAddress"), QString());
        FieldCell(QStringLiteral("vsF1"), 0, book_.code);
        FieldCell(QStringLiteral("vsF1"), 4, QStringLiteral("3"));
        // A price below the cost, not confirmed: the cell asks again, its
        // editor open on the "0" it was set back to, all of it selected, so
        // the price typed next replaces it.
        FieldCell(QStringLiteral("vsF1"), 5, QStringLiteral("1"));
        if (Answer(QStringLiteral("当前售价低于成本价,确认此次销售吗?"), QStringLiteral("n"), QString())) {
            const QJsonObject asked = Calm();
            Shoot(Tag() + QStringLiteral("-asked-again"));
            const QJsonObject g = ControlNamed(Front(asked), QStringLiteral("vsF1"));
            if (!At(asked, QStringLiteral("vsF1")) || g[u"col"].toInt() != 5 || !g[u"editing"].toBool() ||
                g[u"editSelLength"].toInt() != g[u"editText"].toString().size())
                Fault(QStringLiteral("the refused price is not asked again with its text selected: ") + Where(asked));
        }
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
        qint64 last = 0;
        QVERIFY2(VoucherHeader(QStringLiteral("3"), &last), "凭证录入 did not open");
        const QString grid = QStringLiteral("vsF1");
        // Enter goes only to cells that take a key: past the account's name,
        // and past the side a line's amount is not on.
        FieldCell(grid, 0, QStringLiteral("kbd1"));
        FieldCell(grid, 1, QStringLiteral("5502"));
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
        FieldCell(grid, 3, QString());
        FieldCell(grid, 4, QStringLiteral("88.5"));
        const QList<QVariantMap> stored = SaveVoucherByKeys(last, 2);
        ExpectStored(QStringLiteral("the first line"), stored.value(0),
                     {{QStringLiteral("Description"), QStringLiteral("kbd1")},
                      {QStringLiteral("AccID"), QStringLiteral("5502")},
                      {QStringLiteral("Debit"), QStringLiteral("88.5")},
                      {QStringLiteral("Credit"), QStringLiteral("0")},
                      {QStringLiteral("GlAdd"), QStringLiteral("3")}});
        ExpectStored(QStringLiteral("the second line"), stored.value(1),
                     {{QStringLiteral("Description"), QStringLiteral("kbd2")},
                      {QStringLiteral("AccID"), account},
                      {QStringLiteral("Debit"), QStringLiteral("0")},
                      {QStringLiteral("Credit"), QStringLiteral("88.5")}});
        Report();
    }

    void cleanupTestCase() { EndRun(); }
};

QTEST_GUILESS_MAIN(TestKeyboardEntry)
#include "test_keyboard_entry.moc"
