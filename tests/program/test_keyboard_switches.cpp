// A save never passes a value still asked for, and a switch between work
// windows, a menu or a click on a title bar runs no check, in the real
// program under a window manager (see support/real_desk.h): the box left
// comes back as it was, its selection too, whatever the other window said
// meanwhile. Each case types real keys and reads the book's rows with a
// connection of its own. The pictures go to build/shots/keyboard_switches
// (or $KV_SHOTS_DIR).
#include "keyboard_clerk.h"

class TestKeyboardSwitches : public QObject, protected KeyboardClerk {
    Q_OBJECT

    // The message in front, if any: its text.
    QString Modal(const QJsonObject& state) { return ModalWindow(state)[u"text"].toString(); }

    // The rows of a table of the book.
    int Count(const QString& table) {
        return Stored(QStringLiteral("select count(*) as n from ") + table, {}).value(QStringLiteral("n")).toInt();
    }

    // The text of the message in front, once one has come.
    QString ModalText() { return Modal(WaitForModal()); }

    // The box named holds text; a fault otherwise.
    void ExpectBox(const QString& name, const QString& expected) {
        const QString got = BoxText(name);
        if (got != expected) Fault(QStringLiteral("the box %1 holds \"%2\", not \"%3\"").arg(name, got, expected));
    }

    // The box or cell editor with the keyboard holds text, its caret at
    // caret and selLength characters selected; a fault otherwise.
    void ExpectSelected(const QJsonObject& state, const QString& text, int caret, int selLength, const QString& after) {
        const QJsonObject f = state[QStringLiteral("focus")].toObject();
        if (f[u"text"].toString() != text || f[u"caret"].toInt() != caret || f[u"selLength"].toInt() != selLength)
            Fault(QStringLiteral("after %1 the keyboard should be in \"%2\", caret at %3 with %4 selected, but: "
                                 "%5, caret at %6 with %7 selected")
                      .arg(after, text)
                      .arg(caret)
                      .arg(selLength)
                      .arg(Where(state))
                      .arg(f[u"caret"].toInt())
                      .arg(f[u"selLength"].toInt()));
    }

    // Ctrl+Tab to the other work window, Ctrl+S there and its message
    // answered by Enter, Ctrl+Tab back; a fault when a window is not in
    // front as it should be or no message came.
    void AcrossAMessageElsewhere(const QString& other, const QString& back) {
        desk_.Key(QStringLiteral("ctrl+Tab"));
        if (Front(Calm())[u"cls"].toString() != other) Fault(QStringLiteral("Ctrl+Tab did not bring %1").arg(other));
        desk_.Key(QStringLiteral("ctrl+s"));
        const QString said = ModalText();
        if (said.isEmpty()) Fault(QStringLiteral("%1's save said nothing").arg(other));
        Shoot(Tag() + QStringLiteral("-elsewhere"));
        desk_.Key(QStringLiteral("Return"));
        if (!Modal(Calm()).isEmpty()) Fault(QStringLiteral("Enter did not answer \"%1\"").arg(said));
        desk_.Key(QStringLiteral("ctrl+Tab"));
        const QJsonObject state = Calm();
        Shoot(Tag() + QStringLiteral("-back"));
        if (Front(state)[u"cls"].toString() != back) Fault(QStringLiteral("Ctrl+Tab did not bring %1 back").arg(back));
    }

    // A point on a title bar: the work window's in front, drawn by the work
    // area, or the main window's, drawn by the window manager.
    static QRect TitleOf(const QJsonObject& state, bool ownTitle) {
        if (ownTitle) {
            for (const QJsonValue& s : state[QStringLiteral("subs")].toArray()) {
                if (!s[u"active"].toBool()) continue;
                const QRect frame = RectOf(s[u"frame"]), inner = RectOf(s[u"inner"]);
                return QRect(frame.center().x(), (frame.top() + inner.top()) / 2, 1, 1);
            }
            return QRect();
        }
        int menuTop = 0;
        for (const QJsonValue& m : state[QStringLiteral("menubar")].toArray()) menuTop = RectOf(m[u"rect"]).top();
        for (const QJsonValue& w : state[QStringLiteral("windows")].toArray()) {
            if (w[u"cls"].toString() != u"frmMain") continue;
            const QRect frame = RectOf(w[u"rect"]);
            return QRect(frame.center().x(), (frame.top() + menuTop) / 2, 1, 1);
        }
        return QRect();
    }

private slots:
    void initTestCase() { QVERIFY(BeginRun(QStringLiteral("keyboard_switches"))); }

    // 订单付款: an amount above what the order owes is refused and the
    // message answered; the Window menu opened by Alt+W and left by Escape
    // runs no check of the amount (no message, twice or once), and the
    // program lives on with the amount still in its box.
    void paymentAmountThenWindowMenu() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("订单付款"), QStringLiteral("frmPPay")).isEmpty(), "订单付款 did not open");
        Field(QStringLiteral("kvtRevNo"), QString());
        Field(QStringLiteral("kvtMan"), QStringLiteral("004"));
        Field(QStringLiteral("kvtDate"), QString());
        Field(QStringLiteral("kvtVendor"), QStringLiteral("S003"));
        Field(QStringLiteral("txtInvoice"), QString());
        Field(QStringLiteral("kvtPayMethod"), QStringLiteral("03"));
        Field(QStringLiteral("txtPayNo"), QString());
        Field(QStringLiteral("kvtPOrderNo"), QStringLiteral("CG20261203002"));
        Field(QStringLiteral("txtPayment"), QStringLiteral("99999"));
        if (!Answer(QStringLiteral("请确认金额是否正确!"), QStringLiteral("Return"), QString())) return Report();
        Calm();
        desk_.Key(QStringLiteral("alt+w"));
        const QJsonObject menu = Calm();
        Shoot(Tag() + QStringLiteral("-menu"));
        if (!Modal(menu).isEmpty()) Fault(QStringLiteral("Alt+W brought up \"%1\"").arg(Modal(menu)));
        desk_.Key(QStringLiteral("Escape"));
        desk_.Key(QStringLiteral("Escape"));
        const QJsonObject after = Calm();
        if (Lost()) return Report();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the menu: \"%1\"").arg(Modal(after)));
        ExpectBox(QStringLiteral("txtPayment"), QStringLiteral("99999.00"));
        // Closed by Ctrl+Q: the question alone comes up, the amount's check
        // never runs under it; 取消 keeps the entry.
        desk_.Key(QStringLiteral("ctrl+q"));
        if (Answer(QStringLiteral("当前编辑数据尚未保存"), QString(), QStringLiteral("取消"))) {
            const QJsonObject kept = Calm();
            if (!Modal(kept).isEmpty()) Fault(QStringLiteral("after 取消: \"%1\"").arg(Modal(kept)));
            ExpectBox(QStringLiteral("txtPayment"), QStringLiteral("99999.00"));
        }
        Report();
    }

    // 现款销售: a line's price below the item's cost, the question up, and
    // "Ctrl+S n" typed behind it at once: N answers it (the price put back
    // to 0 and asked again); the save checks the price as it now stands,
    // below the cost, and asks again. "n 8 8 Return" then: N refuses it, the
    // save stops at that cell and writes nothing, and "88" lands in the cell
    // and is taken there.
    void cashSalePriceAskedThenSave() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("现款销售"), QStringLiteral("frmSCashSale")).isEmpty(),
                 "现款销售 did not open");
        const int moves = Count(QStringLiteral("iActivities"));
        SaleHeader(QStringLiteral("C001"));
        const QString grid = QStringLiteral("vsF1");
        FieldCell(grid, 0, QStringLiteral("0103001"));
        FieldCell(grid, 4, QStringLiteral("3"));
        FieldCell(grid, 5, QStringLiteral("50"));
        if (!ModalText().contains(QStringLiteral("当前售价低于成本价"))) {
            Fault(QStringLiteral("no question for a price below the cost: ") + Where(Calm()));
            return Report();
        }
        desk_.Burst({QStringLiteral("ctrl+s"), QStringLiteral("n")});
        const QJsonObject asked = Calm();
        if (!Modal(asked).contains(QStringLiteral("当前售价低于成本价"))) {
            Fault(QStringLiteral("the save did not check the price again: ") + Where(asked));
            return Report();
        }
        desk_.Burst({QStringLiteral("n"), QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("Return")});
        const QJsonObject after = Calm();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the burst: \"%1\"").arg(Modal(after)));
        if (Count(QStringLiteral("iActivities")) != moves) Fault(QStringLiteral("the sale was saved"));
        if (!At(after, grid) || Front(after)[u"cls"].toString() != u"frmSCashSale")
            Fault(QStringLiteral("the keyboard left the lines: ") + Where(after));
        ExpectCells(after, grid, 1, {{0, QStringLiteral("0103001")}, {5, QStringLiteral("88")}});
        Report();
    }

    // 订单发货: line 2's quantity above what it may ship refused, the
    // message up, and Ctrl+S and Return typed behind it: Return answers (the
    // quantity put to 0 and asked again), and the save checks line 2 as it
    // now stands: 0 ships nothing and is no refusal, so the note is saved
    // with line 1's quantity alone.
    void shipmentQuantityAskedThenSave() {
        QVERIFY(Ready());
        const QString order =
            Stored(
                QStringLiteral("select o.SaleOrderID as id from sOrder o where o.\"Check\"<>0 and not o.finished and "
                               "not o.stop and (select count(*) from sOrderDetail d where d.SaleOrderID=o.SaleOrderID "
                               "and d.Qty>d.QtyShiped+2)>=2 order by o.SaleOrderID limit 1"),
                {})
                .value(QStringLiteral("id"))
                .toString();
        if (order.isEmpty()) QSKIP("the book has no order of two lines left to ship");
        QVERIFY2(!OpenByMenu(QStringLiteral("销售订单发货"), QStringLiteral("frmSExec")).isEmpty(),
                 "订单发货 did not open");
        const int moves = Count(QStringLiteral("iActivities"));
        Field(QStringLiteral("kvExecOrderID"), QString());
        Field(QStringLiteral("txtMan"), QStringLiteral("001"));
        Field(QStringLiteral("kvShipDate"), QString());
        Field(QStringLiteral("kvtSaleOrderID"), order);
        Field(QStringLiteral("kvInv"), QString());
        const QString grid = QStringLiteral("vsF1");
        FieldCell(grid, 5, QStringLiteral("1"));
        FieldCell(grid, 5, QStringLiteral("99999"));
        if (!ModalText().contains(QStringLiteral("请重新输入"))) {
            Fault(QStringLiteral("no refusal of line 2's quantity: ") + Where(Calm()));
            return Report();
        }
        const int runs =
            Stored(QStringLiteral("select count(*) as n from sOrderRun"), {}).value(QStringLiteral("n")).toInt();
        desk_.Burst({QStringLiteral("ctrl+s"), QStringLiteral("Return")});
        const QJsonObject after = Calm();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the burst: \"%1\"").arg(Modal(after)));
        if (Count(QStringLiteral("iActivities")) == moves) Fault(QStringLiteral("the shipment was not saved"));
        const QString first = Stored(QStringLiteral("select ItemId as id from sOrderDetail where SaleOrderID=? "
                                                    "order by RowID limit 1"),
                                     {order})
                                  .value(QStringLiteral("id"))
                                  .toString();
        const QString shipped = Stored(QStringLiteral("select group_concat(ItemID||':'||ShippedQty,' ') as s from "
                                                      "(select * from sOrderRun order by rowid limit -1 offset ?)"),
                                       {runs})
                                    .value(QStringLiteral("s"))
                                    .toString();
        if (shipped != first + QStringLiteral(":1.0"))
            Fault(QStringLiteral("shipped \"%1\", not line 1's 1 of %2 alone").arg(shipped, first));
        Report();
    }

    // 摘要设置 with 凭证录入 open: a phrase half typed, Ctrl+Tab to the
    // voucher, Return there, and Ctrl+Tab back, as one burst: 摘要内容 comes
    // back with its caret after "ab", so "c" goes on after it; Ctrl+S stores
    // "abc".
    void phraseCaretKeptAcrossWindows() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByMenu(QStringLiteral("凭证录入"), QStringLiteral("frmAVoucher")).isEmpty(),
                 "凭证录入 did not open");
        QVERIFY2(!OpenByTree(QStringLiteral("frmADigest")).isEmpty(), "摘要设置 did not open");
        Field(QStringLiteral("txtDigestID"), QStringLiteral("47"));
        desk_.Burst({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("ctrl+Tab"), QStringLiteral("Return"),
                     QStringLiteral("ctrl+Tab"), QStringLiteral("c"), QStringLiteral("ctrl+s")});
        const QJsonObject after = Calm();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the burst: \"%1\"").arg(Modal(after)));
        ExpectStored(QStringLiteral("the phrase"),
                     Stored(QStringLiteral("select glnote from aVoucherDigest where glid='47'"), {}),
                     {{QStringLiteral("glnote"), QStringLiteral("abc")}});
        Report();
    }

    // 员工工资确认 with 工资数据输入 open: 修改 answered, "91" typed into
    // the first amount, Ctrl+Tab there and back, "00", Return, Ctrl+S and its
    // answer, as one burst: the amount's editor comes back as it was left,
    // its caret after "91", so 9100 is stored.
    void salaryEditorKeptAcrossWindows() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmHSalaryInput")).isEmpty(), "工资数据输入 did not open");
        QVERIFY2(!OpenByTree(QStringLiteral("frmHSalaryVerify")).isEmpty(), "员工工资确认 did not open");
        const QJsonObject before = Calm();
        const QJsonObject grid = ControlNamed(Front(before), QStringLiteral("vsFGSalary"));
        const QString employee = CellText(grid, 1, 0);
        desk_.Burst({QStringLiteral("ctrl+m"), QStringLiteral("Return"), QStringLiteral("9"), QStringLiteral("1"),
                     QStringLiteral("ctrl+Tab"), QStringLiteral("ctrl+Tab"), QStringLiteral("0"), QStringLiteral("0"),
                     QStringLiteral("Return"), QStringLiteral("ctrl+s"), QStringLiteral("Return")});
        const QJsonObject after = Calm();
        Shoot(Tag() + QStringLiteral("-after"));
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the burst: \"%1\"").arg(Modal(after)));
        const QString amounts = Stored(QStringLiteral("select group_concat(SalaryMoney) as m from HSalaryAffirm where "
                                                      "EmpID=? or EmpID=(select EmpID from gEmployee where EmpName=?)"),
                                       {employee, employee})
                                    .value(QStringLiteral("m"))
                                    .toString();
        if (!amounts.split(u',').contains(QStringLiteral("9100")) && !amounts.contains(QStringLiteral("9100.0")))
            Fault(QStringLiteral("the first amount of %1 stored as %2, not 9100").arg(employee, amounts));
        Report();
    }

    // 员工工资确认 with 工资发放 open: 修改 answered, "91" typed into the
    // first amount and its 1 selected by Shift+Left; Ctrl+Tab to 工资发放,
    // whose Ctrl+S says why it saves nothing, answered; Ctrl+Tab back: the
    // amount's editor comes back with its 1 selected, so "7" replaces it and
    // 97 is stored, not 971.
    void salarySelectionKeptAcrossAMessageElsewhere() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmHRSalaryPay")).isEmpty(), "工资发放 did not open");
        QVERIFY2(!OpenByTree(QStringLiteral("frmHSalaryVerify")).isEmpty(), "员工工资确认 did not open");
        const QString employee = CellText(ControlNamed(Front(Calm()), QStringLiteral("vsFGSalary")), 1, 0);
        desk_.Key(QStringLiteral("ctrl+m"));
        if (ModalText().isEmpty()) Fault(QStringLiteral("修改 said nothing"));
        desk_.Key(QStringLiteral("Return"));
        for (const char* key : {"9", "1", "shift+Left"}) desk_.Key(QString::fromLatin1(key));
        ExpectSelected(Calm(), QStringLiteral("91"), 1, 1, QStringLiteral("Shift+Left"));
        AcrossAMessageElsewhere(QStringLiteral("frmHRSalaryPay"), QStringLiteral("frmHSalaryVerify"));
        ExpectSelected(Calm(), QStringLiteral("91"), 1, 1, QStringLiteral("Ctrl+Tab back"));
        for (const char* key : {"7", "Return", "ctrl+s"}) desk_.Key(QString::fromLatin1(key));
        Answer(QStringLiteral("保存完毕"), QStringLiteral("Return"), QString());
        Calm();
        const QStringList amounts =
            Stored(QStringLiteral("select group_concat(SalaryMoney) as m from HSalaryAffirm where "
                                  "EmpID=? or EmpID=(select EmpID from gEmployee where EmpName=?)"),
                   {employee, employee})
                .value(QStringLiteral("m"))
                .toString()
                .split(u',');
        const auto stored = [&amounts](double v) {
            for (const QString& a : amounts)
                if (SameAmount(a, v)) return true;
            return false;
        };
        if (!stored(97) || stored(971))
            Fault(QStringLiteral("the amounts of %1 stored as %2, not with 97").arg(employee, amounts.join(u',')));
        Report();
    }

    // 工资发放 with 员工工资确认 open: "13" typed into 月份 and its 3
    // selected; Ctrl+Tab to 员工工资确认, whose Ctrl+S says something,
    // answered; Ctrl+Tab back: 月份 has its 3 selected, so "2" makes 12, and
    // Enter takes the month without a word.
    void monthSelectionKeptAcrossAMessageElsewhere() {
        QVERIFY(Ready());
        QVERIFY2(!OpenByTree(QStringLiteral("frmHSalaryVerify")).isEmpty(), "员工工资确认 did not open");
        QVERIFY2(!OpenByTree(QStringLiteral("frmHRSalaryPay")).isEmpty(), "工资发放 did not open");
        Field(QStringLiteral("txtYear"), QString());
        Field(QStringLiteral("kvTPeriod"), QString(), QString());
        for (const char* key : {"1", "3", "shift+Left"}) desk_.Key(QString::fromLatin1(key));
        ExpectSelected(Calm(), QStringLiteral("13"), 1, 1, QStringLiteral("Shift+Left"));
        AcrossAMessageElsewhere(QStringLiteral("frmHSalaryVerify"), QStringLiteral("frmHRSalaryPay"));
        ExpectSelected(Calm(), QStringLiteral("13"), 1, 1, QStringLiteral("Ctrl+Tab back"));
        desk_.Key(QStringLiteral("2"));
        ExpectBox(QStringLiteral("kvTPeriod"), QStringLiteral("12"));
        desk_.Key(QStringLiteral("Return"));
        const QJsonObject after = Calm();
        if (!Modal(after).isEmpty()) Fault(QStringLiteral("after the month: \"%1\"").arg(Modal(after)));
        ExpectBox(QStringLiteral("kvTPeriod"), QStringLiteral("12"));
        Report();
    }

    // 凭证录入: "550" half typed in line 1's 科目代码, then a click on the
    // window's own title bar, or on the main window's, drawn by the window
    // manager: no check runs (no picker), the editor keeps "550" with its
    // caret at the end, and "2 Return" makes the account 5502. The voucher
    // typed on is stored with it.
    void titleClickRunsNoCheck_data() {
        QTest::addColumn<bool>("ownTitle");
        QTest::newRow("the voucher's title") << true;
        QTest::newRow("the main window's title") << false;
    }
    void titleClickRunsNoCheck() {
        QFETCH(bool, ownTitle);
        QVERIFY(Ready());
        qint64 last = 0;
        QVERIFY2(VoucherHeader(QStringLiteral("1"), &last), "凭证录入 did not open");
        const QString grid = QStringLiteral("vsF1");
        FieldCell(grid, 0, QStringLiteral("kbd1"));
        FieldCell(grid, 1, QStringLiteral("550"), QString());
        const QJsonObject typed = Calm();
        desk_.Click(TitleOf(typed, ownTitle));
        const QJsonObject clicked = Calm();
        Shoot(Tag() + QStringLiteral("-clicked"));
        if (!Modal(clicked).isEmpty())
            Fault(QStringLiteral("the click brought up %1 \"%2\"")
                      .arg(ModalWindow(clicked)[u"cls"].toString(), Modal(clicked)));
        ExpectSelected(clicked, QStringLiteral("550"), 3, 0, QStringLiteral("the click"));
        FieldCell(grid, 1, QStringLiteral("2"));
        FieldCell(grid, 3, QStringLiteral("88.5"));
        FieldCell(grid, 0, QStringLiteral("kbd2"));
        FieldCell(grid, 1, QStringLiteral("1001"));
        FieldCell(grid, 3, QString());
        FieldCell(grid, 4, QStringLiteral("88.5"));
        const QList<QVariantMap> stored = SaveVoucherByKeys(last, 1);
        ExpectStored(QStringLiteral("the first line"), stored.value(0),
                     {{QStringLiteral("Description"), QStringLiteral("kbd1")},
                      {QStringLiteral("AccID"), QStringLiteral("5502")},
                      {QStringLiteral("Debit"), QStringLiteral("88.5")}});
        Report();
    }

    // 工资发放 saving a month's payment (its salaries written meanwhile as
    // another user of the book would): the question answered Y, then
    // "保存完毕！" by Enter; 年度 has the keyboard back with its year
    // selected as the window opened with it, so the year typed next
    // replaces it. Last: the month stays paid.
    void yearSelectedAfterThePaymentSaved() {
        QVERIFY(Ready());
        {
            Connection conn;
            conn.Open(Book());
            conn.Execute(QStringLiteral("insert into hSalaryMonth (InputID,TheYear,TheMonth) values ('01',2026,12)"));
            conn.Execute(QStringLiteral("insert into hSalaryMonthDetail (InputID,TheYear,TheMonth,EmpID,SalaryItem,"
                                        "SalaryMoney,Payed) select InputID,TheYear,12,EmpID,SalaryItem,SalaryMoney,0 "
                                        "from hSalaryMonthDetail where TheYear=2026 and TheMonth=11"));
            conn.Close();
        }
        QVERIFY2(!OpenByTree(QStringLiteral("frmHRSalaryPay")).isEmpty(), "工资发放 did not open");
        ExpectSelected(Calm(), QStringLiteral("2026"), 4, 4, QStringLiteral("the window opened"));
        desk_.Key(QStringLiteral("ctrl+s"));
        if (!Answer(QStringLiteral("是否保存支付标志"), QStringLiteral("y"), QString())) return Report();
        if (!Answer(QStringLiteral("保存完毕"), QStringLiteral("Return"), QString())) return Report();
        ExpectSelected(Calm(), QStringLiteral("2026"), 4, 4, QStringLiteral("保存完毕"));
        desk_.Type(QStringLiteral("2025"));
        ExpectBox(QStringLiteral("txtYear"), QStringLiteral("2025"));
        const int unpaid = Stored(QStringLiteral("select count(*) as n from hSalaryMonthDetail where TheYear=2026 and "
                                                 "TheMonth=12 and Payed=0"),
                                  {})
                               .value(QStringLiteral("n"))
                               .toInt();
        if (unpaid != 0) Fault(QStringLiteral("%1 salaries of the month left unpaid").arg(unpaid));
        Report();
    }

    void cleanupTestCase() { EndRun(); }
};

QTEST_MAIN(TestKeyboardSwitches)
#include "test_keyboard_switches.moc"
