// The customer card and the customer list driven as a user would: a customer
// typed, saved, found again, changed and deleted with its book rows checked;
// its own receivable account in integrated mode; the refusals; the running
// balance kept through later saves; the keys; the list's filters and its way
// to the card.
#include "masters/master_windows.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_card.h"
#include "masters/customer_list.h"
#include "masters/customer_records.h"
#include "common/messages.h"
#include "platform/db/connection.h"
#include "platform/grid/flexgrid.h"
#include "platform/widgets/indextab.h"
#include "partner_card_fixture.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace {

void SetUpBook(TestBook& book, bool integrated) {
    SetUpPartnerBook(book, integrated,
                     QStringLiteral("('1131','应收账款','资产',1,1,'',1,2024,3),"
                                    "('5101','主营业务收入','损益',0,0,'',1,2024,3),"
                                    "('510101','商品销售收入','损益',1,0,'',1,2024,3)"));
}

frmSCustomer* OpenCard() { return OpenPartnerCard<frmSCustomer>(QStringLiteral("sCustomer")); }

// Types a new customer's code, name and revenue account.
void TypeCustomer(frmSCustomer* card, const QString& code, const QString& name, const QString& opening = QString()) {
    drive::Type(card->kvtCustID, code);
    drive::Type(card->txtCustName, name);
    if (!opening.isEmpty()) drive::Type(card->txtBeginBal, opening);
    if (gIsCombine) drive::Type(card->kvtAccount, QStringLiteral("510101"));
}

QString CustomerField(TestBook& book, const QString& code, const QString& column) {
    return PartnerField(book, QStringLiteral("sCustomers"), QStringLiteral("CustID"), code, column);
}

} // namespace

class CustomersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    // Windows go without their closing questions: the scripted answers are gone by now.
    void cleanup() { qDeleteAll(WindowRegistry::Loaded()); }
    void typedSavedFoundChangedDeleted();
    void nextCustomerFillsTheGap();
    void existingCodeOnNewCardIsRefused();
    void deleteOfCustomerWithBusinessIsRefused();
    void laterSavesKeepTheRunningBalance();
    void newContactKeepsItsOtherInformation();
    void keysWhileBrowsingAndEditing();
    void keyboardOnlyEntryFillsEveryField();
    void pasteTypesTheClipboardIntoTheBoxes();
    void textAtTheLimitKeepsWholeCharacters();
    void listFiltersCountsAndOpensTheCard();
    void aCardChangedOrDeletedByAnotherCopy_data();
    void aCardChangedOrDeletedByAnotherCopy();
};

void CustomersTest::typedSavedFoundChangedDeleted() {
    TestBook book;
    UiScript script;
    SetUpBook(book, true);
    book.CheckIntegrityAtEnd();
    frmSCustomer* card = OpenCard();
    QCOMPARE(card->kvtCustType->Text(), QStringLiteral("批发客户")); // the default type
    TypeCustomer(card, QStringLiteral("C001"), QStringLiteral("华联商厦"), QStringLiteral("100"));
    drive::Type(card->kvtSaleman, QStringLiteral("E01"));
    drive::Focus(card->txtCustName);
    QCOMPARE(card->kvtSaleman->Text(), QStringLiteral("张三"));
    drive::Press(card, QStringLiteral("保存"));

    QCOMPARE(book.Count(QStringLiteral("sCustomers")), 1);
    QCOMPARE(CustomerField(book, "C001", "CustName"), QStringLiteral("华联商厦"));
    QCOMPARE(CustomerField(book, "C001", "SalesRep"), QStringLiteral("E01"));
    QCOMPARE(CustomerField(book, "C001", "BeginBal").toDouble(), 100.0);
    QCOMPARE(CustomerField(book, "C001", "CurrentBal").toDouble(), 100.0);
    QCOMPARE(CustomerField(book, "C001", "VerifyBeginBal").toDouble(), 0.0);
    QCOMPARE(CustomerField(book, "C001", "AccuSales").toDouble(), 0.0);
    QCOMPARE(CustomerField(book, "C001", "AccRevenue"), QStringLiteral("510101"));
    QCOMPARE(CustomerField(book, "C001", "LastUser"), QStringLiteral("System"));
    QCOMPARE(book.Count(QStringLiteral("sCustAddress"), QStringLiteral("CustID='C001'")), 1);
    QCOMPARE(book.Count(QStringLiteral("sCustAddress"), QStringLiteral("CustID='C001' AND AddressType='发票地址'")), 1);
    // Its own receivable account, the first under 1131.
    QCOMPARE(CustomerField(book, "C001", "AccReceivable"), QStringLiteral("1131001"));
    QCOMPARE(book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='1131'")).toInt(), 0);
    // The card is blank again, ready for the next customer.
    QVERIFY(card->Editing());
    QCOMPARE(card->kvtCustID->Text(), QString());

    // Found again by its code: shown read-only.
    drive::Type(card->kvtCustID, QStringLiteral("C001"));
    drive::Key(card, Qt::Key_Tab);
    QVERIFY(!card->Editing());
    QCOMPARE(card->txtCustName->text(), QStringLiteral("华联商厦"));
    QCOMPARE(card->kvtSaleman->Text(), QStringLiteral("张三"));
    QCOMPARE(card->lblAccReceivable->text(), QStringLiteral("1131001"));
    QCOMPARE(card->lblRevenue->text(), QStringLiteral("商品销售收入"));
    QCOMPARE(card->lblCurrBal->text(), QStringLiteral("￥100.00"));

    // Changed after "修改".
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    QVERIFY(card->kvtCustID->Locked());
    drive::Type(card->txtCustName, QStringLiteral("华联商厦集团"));
    drive::Focus(card->kvtSaleman); // an emptied box names no representative
    card->kvtSaleman->SetText(QString());
    drive::Press(card, QStringLiteral("保存"));
    QCOMPARE(CustomerField(book, "C001", "SalesRep"), QString());
    QCOMPARE(book.Count(QStringLiteral("sCustomers")), 1);
    QCOMPARE(CustomerField(book, "C001", "CustName"), QStringLiteral("华联商厦集团"));
    QCOMPARE(book.Scalar(QStringLiteral("SELECT AccName FROM aMyAccList WHERE AccID='1131001'")).toString(),
             QStringLiteral("华联商厦集团"));

    // An opening balance keeps the customer.
    card->DataRead(QStringLiteral("C001"));
    card->DataRead(QStringLiteral("C999")); // not on file: the card stays as it was
    QCOMPARE(card->kvtCustID->Text(), QStringLiteral("C001"));
    script.ExpectMessage(QStringLiteral("该客户已经有数据，不允许删除！"));
    drive::Press(card, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("sCustomers")), 1);

    book.Exec(QStringLiteral("UPDATE sCustomers SET BeginBal=0"));
    card->DataRead(QStringLiteral("C001"));
    script.ExpectMessage(QStringLiteral("一旦删除，数据将无法恢复，\n\n确定要删除吗?"), ui::vbOK);
    drive::Press(card, QStringLiteral("删除"));
    QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);
    QCOMPARE(book.Count(QStringLiteral("sCustAddress")), 0);
    QCOMPARE(book.Count(QStringLiteral("aMyAccList"), QStringLiteral("AccID='1131001'")), 0);
    // Its account was the last under 1131: a last-level account again.
    QCOMPARE(book.Scalar(QStringLiteral("SELECT LastLevel FROM aMyAccList WHERE AccID='1131'")).toInt(), 1);
    QVERIFY(card->Editing());
    script.Verify();
}

void CustomersTest::nextCustomerFillsTheGap() {
    TestBook book;
    UiScript script;
    SetUpBook(book, true);
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("UPDATE aMyAccList SET LastLevel=0 WHERE AccID='1131'"));
    for (const char* acc : {"1131001", "1131002", "1131004"})
        book.Exec(QStringLiteral("INSERT INTO aMyAccList (AccID,AccName,LastLevel,\"Year\",Period) "
                                 "VALUES (?,'x',1,2024,3)"),
                  {QString::fromLatin1(acc)});
    frmSCustomer* card = OpenCard();
    TypeCustomer(card, QStringLiteral("C009"), QStringLiteral("新客户"));
    SaveByKey(card);
    QCOMPARE(CustomerField(book, "C009", "AccReceivable"), QStringLiteral("1131003"));

    // In integrated mode the revenue account is required.
    drive::Type(card->kvtCustID, QStringLiteral("C010"));
    drive::Type(card->txtCustName, QStringLiteral("无科目"));
    script.ExpectMessage(QStringLiteral("必需的资料填写不全"));
    SaveByKey(card);
    QCOMPARE(book.Count(QStringLiteral("sCustomers"), QStringLiteral("CustID='C010'")), 0);
    script.Verify();
}

void CustomersTest::existingCodeOnNewCardIsRefused() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName,CurrentBal) VALUES ('C001','老客户',500)"));
    frmSCustomer* card = OpenCard();
    // A code pasted with a trailing blank, saved with the focus still in the box.
    drive::Type(card->txtCustName, QStringLiteral("别的客户"));
    drive::Focus(card->kvtCustID);
    card->kvtCustID->SetText(QStringLiteral("C001 "));
    script.ExpectMessage(QStringLiteral("客户代码已经存在！"));
    SaveByKey(card);
    QCOMPARE(book.Count(QStringLiteral("sCustomers")), 1);
    QCOMPARE(CustomerField(book, "C001", "CustName"), QStringLiteral("老客户"));
    QCOMPARE(CustomerField(book, "C001", "CurrentBal").toDouble(), 500.0);
    QVERIFY(card->Editing());
    QCOMPARE(card->txtCustName->text(), QStringLiteral("别的客户"));

    // A new code is trimmed once: the text looked up is the text written.
    card->kvtCustID->SetText(QStringLiteral("C002 "));
    SaveByKey(card);
    QCOMPARE(book.Count(QStringLiteral("sCustomers"), QStringLiteral("CustID='C002'")), 1);
    QCOMPARE(book.Count(QStringLiteral("sCustAddress"), QStringLiteral("CustID='C002'")), 1);
    script.Verify();
}

void CustomersTest::deleteOfCustomerWithBusinessIsRefused() {
    struct Use {
        const char* name;
        const char* sql;
    };
    const Use uses[] = {
        {"sales order", "INSERT INTO sOrder (SaleOrderID,CustId,OrderType) VALUES ('XS001','C002','订单')"},
        {"collection", "INSERT INTO sCollection (CollectId,CustID) VALUES ('SK001','C002')"},
        {"return", "INSERT INTO sReturn (SaleReturnID,CustomerID) VALUES ('TH001','C002')"},
    };
    for (const Use& use : uses) {
        TestBook book;
        UiScript script;
        SetUpBook(book, false);
        book.CheckIntegrityAtEnd();
        book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName,BeginBal) VALUES ('C002','有业务',0)"));
        book.Exec(QString::fromLatin1(use.sql));
        frmSCustomer* card = OpenCard();
        card->DataRead(QStringLiteral("C002"));
        script.ExpectMessage(QStringLiteral("确定要删除吗?"), ui::vbOK);
        script.ExpectMessage(QStringLiteral("此客户已有业务发生,不许删除!"));
        drive::Press(card, QStringLiteral("删除"));
        QVERIFY2(book.Count(QStringLiteral("sCustomers")) == 1, use.name);
        QVERIFY(!card->Editing());
        script.Verify();
        qDeleteAll(WindowRegistry::Loaded());
    }
}

void CustomersTest::laterSavesKeepTheRunningBalance() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    frmSCustomer* card = OpenCard();
    TypeCustomer(card, QStringLiteral("C001"), QStringLiteral("甲公司"), QStringLiteral("100"));
    SaveByKey(card);
    QCOMPARE(CustomerField(book, "C001", "CurrentBal").toDouble(), 100.0);

    card->DataRead(QStringLiteral("C001"));
    // An order audited while the card shows the customer.
    book.Exec(QStringLiteral("UPDATE sCustomers SET CurrentBal=CurrentBal+500,AccuSales=500"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    drive::Type(card->txtBeginBal, QStringLiteral("150"));
    SaveByKey(card);
    QCOMPARE(CustomerField(book, "C001", "BeginBal").toDouble(), 150.0);
    QCOMPARE(CustomerField(book, "C001", "CurrentBal").toDouble(), 650.0);
    QCOMPARE(CustomerField(book, "C001", "AccuSales").toDouble(), 500.0);

    // Once the book is started a save leaves both balances alone.
    book.Exec(QStringLiteral("UPDATE aGLInfo SET StartFlag=1"));
    card->DataRead(QStringLiteral("C001"));
    book.Exec(QStringLiteral("UPDATE sCustomers SET CurrentBal=CurrentBal-200"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    QVERIFY(!card->txtBeginBal->isEnabled());
    drive::Type(card->txtCustName, QStringLiteral("甲公司二部"));
    SaveByKey(card);
    QCOMPARE(CustomerField(book, "C001", "CustName"), QStringLiteral("甲公司二部"));
    QCOMPARE(CustomerField(book, "C001", "CurrentBal").toDouble(), 450.0);
    QCOMPARE(CustomerField(book, "C001", "BeginBal").toDouble(), 150.0);
    script.Verify();
}

void CustomersTest::newContactKeepsItsOtherInformation() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    frmSCustomer* card = OpenCard();
    TypeCustomer(card, QStringLiteral("C001"), QStringLiteral("甲公司"));
    card->vsTab->SetCurrTab(1);
    drive::Type(card->kvtAddType, QStringLiteral("收货地址"));
    drive::Type(card->txtAddress[1], QStringLiteral("北京路1号"));
    drive::Type(card->kvtContact, QStringLiteral("李四"));
    drive::Type(card->txtPhone[2], QStringLiteral("010-1234"));
    card->txtMore->setPlainText(QStringLiteral("喜欢喝茶"));
    SaveByKey(card);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT More FROM sCustContact WHERE custid='C001'")).toString(),
             QStringLiteral("喜欢喝茶"));
    QCOMPARE(book.Scalar(QStringLiteral("SELECT ContactPhone FROM sCustContact WHERE Contact='李四'")).toString(),
             QStringLiteral("010-1234"));
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Address FROM sCustAddress WHERE AddressType='收货地址'")).toString(),
             QStringLiteral("北京路1号"));
    QCOMPARE(book.Count(QStringLiteral("sCustAddress")), 2);
    script.Verify();
}

void CustomersTest::keysWhileBrowsingAndEditing() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName) VALUES ('C001','甲')"));
    frmSCustomer* card = OpenCard();
    // Refused characters and the telephone's own filter.
    drive::Type(card->txtCustName, QStringLiteral("A B'C%D_E?"));
    QCOMPARE(card->txtCustName->text(), QStringLiteral("ABCDE"));
    drive::Type(card->txtPhone[0], QStringLiteral("(010)-12ab34"));
    QCOMPARE(card->txtPhone[0]->text(), QStringLiteral("(010)-1234"));
    drive::Type(card->txtBeginBal, QStringLiteral("-12.345"));
    QCOMPARE(card->txtBeginBal->text(), QStringLiteral("-12.34"));
    drive::Focus(card->txtCredit);
    QCOMPARE(card->txtBeginBal->text(), QStringLiteral("￥-12.34"));
    QCOMPARE(card->lblCurrBal->text(), QStringLiteral("￥-12.34"));
    // E-mail: refused when it has no "@" or ends in it.
    drive::Type(card->txtEmail, QStringLiteral("abc@"));
    script.ExpectMessage(QStringLiteral("邮箱地址格式为: UserName@"));
    drive::Focus(card->txtWeb);
    QTest::qWait(20);
    QCOMPARE(card->focusWidget() ? card->txtEmail->hasFocus() : false, true);
    drive::Type(card->txtEmail, QStringLiteral("a@b"));

    // Browsing: every key is answered with the locked message.
    card->DataRead(QStringLiteral("C001"));
    script.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    drive::Type(card->txtCustName, QStringLiteral("x"));
    QCOMPARE(card->txtCustName->text(), QStringLiteral("甲"));
    // "修改" twice: the second is answered with the edit-state message.
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    script.ExpectMessage(QStringLiteral("正在编辑数据,请继续!"));
    drive::Press(card, QStringLiteral("修改"));
    drive::Press(card, QStringLiteral("修改"));
    // Closing with unsaved typing asks; Cancel keeps the window.
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbCancel);
    card->close();
    QVERIFY(WindowRegistry::Find<frmSCustomer>() == card);
    script.ExpectMessage(QStringLiteral("当前编辑数据尚未保存,是否保存退出?"), ui::vbNo);
    card->close();
    QTRY_VERIFY(!WindowRegistry::Find<frmSCustomer>());
    QCOMPARE(book.Scalar(QStringLiteral("SELECT CustName FROM sCustomers")).toString(), QStringLiteral("甲"));
    script.Verify();
}

// A new customer entered by the keyboard alone, as the card's tab order
// runs: a value typed into each field in turn and Enter after it, the
// page tabs passed by (a stop there would put every later value into the
// field before its own), Enter from the revenue account on to the further
// address page, and Ctrl+S. Every value is stored in its own column.
void CustomersTest::keyboardOnlyEntryFillsEveryField() {
    TestBook book;
    UiScript script;
    SetUpBook(book, true);
    book.CheckIntegrityAtEnd();
    frmSCustomer* card = OpenCard();
    QCOMPARE(drive::FocusName(card), QStringLiteral("kvtCustID"));
    // The field the keyboard must be in, and what is typed there before Enter
    // (nothing: the field keeps what it holds).
    const QList<QPair<QString, QString>> entry = {
        {"kvtCustID", "C007"},
        {"kvtSaleman", "E01"},
        {"kvtCustType", ""},
        {"txtCustName", "华联商厦"},
        {"txtTaxNo", "310101"},
        {"txtBank", "工商银行"},
        {"txtBankNo", "6222001"},
        {"txtMan", "王五"},
        {"kvtProvince_0", ""},
        {"kvtCity_0", ""},
        {"txtAddress_0", "南京路1号"},
        {"txtPostalCode_0", "200001"},
        {"txtBeginBal", "100"},
        {"txtCredit", "5000"},
        {"txtContact_0", "李四"},
        {"txtPosition", "经理"},
        {"txtPhone_0", "021-6511"},
        {"txtFax", "021-6522"},
        {"txtCellPhone_0", "13900001111"},
        {"txtEmail", "li@hl.cn"},
        {"txtWeb", "www.hl.cn"},
        {"kvtAccount", "510101"},
        {"kvtAddType", ""},
    };
    for (const auto& [field, typed] : entry) {
        QCOMPARE(drive::FocusName(card), field);
        drive::TypeHere(card, typed);
        drive::Key(card, Qt::Key_Return);
    }
    QCOMPARE(card->vsTab->CurrTab(), 1);
    QCOMPARE(drive::FocusName(card), QStringLiteral("kvtProvince_1"));
    SaveByKey(card);

    const QList<QPair<QString, QString>> stored = {
        {"CustName", "华联商厦"}, {"SalesRep", "E01"},    {"CustType", "批发客户"}, {"TaxNo", "310101"},
        {"Bank", "工商银行"},     {"BankNo", "6222001"},  {"lawman", "王五"},       {"Contact", "李四"},
        {"Position", "经理"},     {"Phone1", "021-6511"}, {"Fax", "021-6522"},      {"CellPhone", "13900001111"},
        {"Email", "li@hl.cn"},    {"Web", "www.hl.cn"},   {"AccRevenue", "510101"},
    };
    for (const auto& [column, value] : stored) QCOMPARE(CustomerField(book, "C007", column), value);
    QCOMPARE(CustomerField(book, "C007", "Active"), QStringLiteral("true"));
    QCOMPARE(CustomerField(book, "C007", "BeginBal").toDouble(), 100.0);
    QCOMPARE(CustomerField(book, "C007", "CreditBal").toDouble(), 5000.0);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Address||'/'||PostalCode FROM sCustAddress WHERE CustID='C007' AND "
                                        "AddressType='发票地址'"))
                 .toString(),
             QStringLiteral("南京路1号/200001"));
    QVERIFY(script.Verify());
}

// Ctrl+V pastes as every text box does, wherever typing is allowed: the
// clipboard's first line goes in as if typed, through the card's and the
// box's key filters; the other editing keys of a text box work too. A card
// that is browsing refuses it as it refuses typing.
void CustomersTest::pasteTypesTheClipboardIntoTheBoxes() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName) VALUES ('C001','甲')"));
    frmSCustomer* card = OpenCard();
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto paste = [&](QWidget* box, const QString& text) {
        clipboard->setText(text);
        drive::Focus(box);
        drive::Key(card, Qt::Key_V, Qt::ControlModifier);
    };
    struct Case {
        QWidget* box;
        QString clipboard, shown;
    };
    const Case cases[] = {
        {card->kvtCustID, QStringLiteral("C009"), QStringLiteral("C009")},
        {card->txtCustName, QStringLiteral("华联 商厦'X\n第二行"), QStringLiteral("华联商厦X")},
        {card->txtTaxNo, QStringLiteral("110105600012345"), QStringLiteral("110105600012345")},
        {card->txtPhone[0], QStringLiteral("(010) 6512-34ab56"), QStringLiteral("(010)6512-3456")},
        {card->txtBeginBal, QStringLiteral("-1234.567"), QStringLiteral("-1234.56")},
    };
    for (const Case& c : cases) {
        paste(c.box, c.clipboard);
        QWidget* edit = c.box == card->kvtCustID ? card->kvtCustID->TextBox() : c.box;
        QCOMPARE(qobject_cast<QLineEdit*>(edit)->text(), c.shown);
    }
    // Select all, cut and paste elsewhere; copy; undo.
    drive::Focus(card->txtTaxNo);
    drive::Key(card, Qt::Key_A, Qt::ControlModifier);
    drive::Key(card, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(card->txtTaxNo->text(), QString());
    QCOMPARE(clipboard->text(), QStringLiteral("110105600012345"));
    drive::Key(card, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(card->txtTaxNo->text(), QStringLiteral("110105600012345"));
    drive::Focus(card->txtCustName);
    drive::Key(card, Qt::Key_A, Qt::ControlModifier);
    drive::Key(card, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), QStringLiteral("华联商厦X"));
    QCOMPARE(card->txtCustName->text(), QStringLiteral("华联商厦X"));

    // Browsing: the paste is answered with the locked message, once.
    card->DataRead(QStringLiteral("C001"));
    script.ExpectMessage(QStringLiteral("您的数据已经锁定"));
    paste(card->txtCustName, QStringLiteral("乙丙"));
    QCOMPARE(card->txtCustName->text(), QStringLiteral("甲"));
    QVERIFY(script.Verify());
}

// The name and the address take 30 characters as the user sees them,
// typed or pasted: a character beyond the basic plane or a letter with its
// mark is taken whole when it fits and left out whole when it does not, and
// the book stores the text whole.
void CustomersTest::textAtTheLimitKeepsWholeCharacters() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    frmSCustomer* card = OpenCard();
    const QString x29(29, u'x');
    const QString smiley = QString::fromUtf8("😀");
    const QString accented = QStringLiteral("e\u0301");
    QClipboard* clipboard = QGuiApplication::clipboard();

    drive::Type(card->kvtCustID, QStringLiteral("C001"));
    drive::Type(card->txtCustName, x29 + smiley + smiley);
    QCOMPARE(card->txtCustName->text(), x29 + smiley);
    clipboard->setText(x29 + accented + QStringLiteral("yz"));
    drive::Focus(card->txtAddress[0]);
    drive::Key(card, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(card->txtAddress[0]->text(), x29 + accented);
    drive::Press(card, QStringLiteral("保存"));
    QCOMPARE(CustomerField(book, "C001", "CustName"), x29 + smiley);
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Address FROM sCustAddress WHERE CustID='C001'")).toString(),
             x29 + accented);

    drive::Type(card->kvtCustID, QStringLiteral("C002"));
    clipboard->setText(QString(30, u'y') + smiley);
    drive::Focus(card->txtCustName);
    drive::Key(card, Qt::Key_V, Qt::ControlModifier);
    drive::Type(card->txtAddress[0], x29 + accented + QStringLiteral("y") + smiley);
    drive::Press(card, QStringLiteral("保存"));
    QCOMPARE(CustomerField(book, "C002", "CustName"), QString(30, u'y'));
    QCOMPARE(book.Scalar(QStringLiteral("SELECT Address FROM sCustAddress WHERE CustID='C002'")).toString(),
             x29 + accented);
    QVERIFY(script.Verify());
}

void CustomersTest::listFiltersCountsAndOpensTheCard() {
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.Exec(QStringLiteral("INSERT INTO sCustomers (CustID,CustName,Active,CurrentBal,SalesRep) VALUES "
                             "('C01','甲',1,100.5,'E01'),('C02','乙',0,0,'E99'),('C03','丙',1,-20,'')"));
    gMenuKey = QStringLiteral("sCustomerList");
    auto* list = WindowRegistry::Get<frmSCustomerList>();
    drive::Show(list);
    QCOMPARE(list->lblCustCount->text(), QStringLiteral("全部客户 3 位"));
    QCOMPARE(list->lblReceivable->text(), QStringLiteral("￥80.50"));
    QCOMPARE(drive::Cell(list->vsF1, 1, 5), QStringLiteral("张三"));
    QCOMPARE(drive::Cell(list->vsF1, 2, 5), QString());

    // Choosing an option changes nothing until "查询".
    list->OptActive->setChecked(true);
    QCOMPARE(list->lblCustCount->text(), QStringLiteral("全部客户 3 位"));
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(list->lblCustCount->text(), QStringLiteral("仍在活动的客户 2 位"));
    list->OptUncheck->setChecked(true);
    drive::Press(list, QStringLiteral("查询"));
    QCOMPARE(list->lblCustCount->text(), QStringLiteral("欠款未清的客户 2 位"));
    QCOMPARE(list->lblReceivable->text(), QStringLiteral("￥80.50"));

    script.ExpectModal(QStringLiteral("frmGPreview"));
    drive::Press(list, QStringLiteral("打印"));
    QCOMPARE(gPrintReportID, QStringLiteral("Scust"));
    QCOMPARE(gPrintModule, QStringLiteral("Sale"));

    // A double click on a customer opens the card on it and closes the list.
    list->vsF1->Select(2, 1);
    emit list->vsF1->DblClick();
    QCoreApplication::processEvents();
    auto* card = WindowRegistry::Find<frmSCustomer>();
    QVERIFY(card);
    QCOMPARE(card->kvtCustID->Text(), QStringLiteral("C03"));
    QVERIFY(!card->Editing());
    QTRY_VERIFY(!WindowRegistry::Find<frmSCustomerList>());
    script.Verify();
}

// Copy A shows customer C004 and presses "修改"; copy B saves a new phone or
// deletes the customer. A's save is refused with what happened and keeps
// what was typed; B's phone stays, and no address of a deleted customer is
// written back. Opened again, the card is A's to change.
void CustomersTest::aCardChangedOrDeletedByAnotherCopy_data() {
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("changed") << false << msg::ChangedByOther();
    QTest::newRow("deleted") << true << msg::DeletedByOther();
}

void CustomersTest::aCardChangedOrDeletedByAnotherCopy() {
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    TestBook book;
    UiScript script;
    SetUpBook(book, false);
    book.CheckIntegrityAtEnd();
    frmSCustomer* card = OpenCard();
    TypeCustomer(card, QStringLiteral("C004"), QStringLiteral("华联商厦"));
    drive::Type(card->txtPhone[0], QStringLiteral("010-1111"));
    drive::Press(card, QStringLiteral("保存"));
    card->DataRead(QStringLiteral("C004"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    drive::Type(card->txtAddress[0], QStringLiteral("中山路1号"));
    {
        Connection other;
        other.Open(book.Path());
        if (deleted) {
            QCOMPARE(DeleteCustomerRecord(other, QStringLiteral("C004")), CustomerDeleteResult::Deleted);
        } else {
            CustomerRecord b;
            b.code = QStringLiteral("C004");
            b.name = QStringLiteral("华联商厦");
            b.custType = QStringLiteral("批发客户");
            b.phone1 = QStringLiteral("010-2222");
            QCOMPARE(SaveCustomerRecord(other, b, false), CustomerSaveResult::Saved);
        }
    }
    script.ExpectMessage(message);
    drive::Press(card, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QVERIFY(card->Editing());
    QCOMPARE(card->kvtCustID->Text(), QStringLiteral("C004"));
    QCOMPARE(card->txtAddress[0]->text(), QStringLiteral("中山路1号"));
    QCOMPARE(card->txtPhone[0]->text(), QStringLiteral("010-1111"));
    if (deleted) {
        QCOMPARE(book.Count(QStringLiteral("sCustomers")), 0);
        QCOMPARE(book.Count(QStringLiteral("sCustAddress")), 0);
        return;
    }
    QCOMPARE(CustomerField(book, "C004", "Phone1"), QStringLiteral("010-2222"));
    QCOMPARE(book.Count(QStringLiteral("sCustAddress"), QStringLiteral("Address='中山路1号'")), 0);

    card->DataRead(QStringLiteral("C004"));
    QCOMPARE(card->txtPhone[0]->text(), QStringLiteral("010-2222"));
    script.ExpectMessage(QStringLiteral("现在已允许您修改数据了"));
    drive::Press(card, QStringLiteral("修改"));
    drive::Type(card->txtAddress[0], QStringLiteral("中山路1号"));
    drive::Press(card, QStringLiteral("保存"));
    QVERIFY(script.Verify());
    QCOMPARE(CustomerField(book, "C004", "Phone1"), QStringLiteral("010-2222"));
    QCOMPARE(book.Count(QStringLiteral("sCustAddress"), QStringLiteral("Address='中山路1号'")), 1);
}

QTEST_MAIN(CustomersTest)
#include "test_customers.moc"
