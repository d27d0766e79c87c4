// A new company's customers and suppliers entered on their cards with their
// opening balances while another copy of the program starts the book. The
// card, its own account and its opening are saved together; an opening that
// would reach a started book is refused in the opening balances' own words,
// what was typed kept on the card. Afterwards the book is whole, reconciles,
// its start sums balance and the start's snapshot still matches the chart.
#include "masters/master_windows.h"
#include "accounting/newbook/book_creation.h"
#include "common/book_settings.h"
#include "common/kit/window_registry.h"
#include "common/login_state.h"
#include "common/messages.h"
#include "controls/kvtext/kvtext.h"
#include "masters/customer_card.h"
#include "masters/partner_forms.h"
#include "masters/supplier_card.h"
#include "partner_card_fixture.h"
#include "platform/db/connection.h"
#include "shell/shell_data.h"
#include "support/book_integrity.h"
#include "support/reconciliation_check.h"
#include "support/test_book.h"
#include "support/ui_script.h"
#include "support/window_driver.h"
#include "newbook/wizard_book.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

// The other copy of the program starts the book.
void StartInAnotherCopy() {
    Connection other;
    other.Open(gBookPath);
    QCOMPARE(WriteBookStart(other, gAccStruct, gCurYear, GetStartMonth(other)), QString());
}

double Number(const QString& sql, const QVariantList& params = {}) { return gConn->Scalar(sql, params).toDouble(); }

// Opening, month opening and current balance of an account in the start
// period, as "y|m|c".
QString Figures(const QString& table, const QString& acc) {
    return gConn
        ->Scalar(QStringLiteral("select printf('%g|%g|%g',yrBegining,MonthBeginBal,CurrentBal) from ") + table +
                     QStringLiteral(" where AccID=? and \"Year\"=? and Period=?"),
                 {acc, int(gCurYear), int(GetStartMonth())})
        .toString();
}

// The year's and the month's opening of an account in the start period.
QString Openings(const QString& table, const QString& acc) {
    return gConn
        ->Scalar(QStringLiteral("select printf('%g|%g',yrBegining,MonthBeginBal) from ") + table +
                     QStringLiteral(" where AccID=? and \"Year\"=? and Period=?"),
                 {acc, int(gCurYear), int(GetStartMonth())})
        .toString();
}

void VerifyBookWhole() {
    VERIFY_BOOK_INTEGRITY(*gConn);
    QVERIFY(IsReconcilingBook(*gConn));
    VERIFY_RECONCILED(*gConn);
    const StartSums sums = ReadStartSums(*gConn, gAccStruct, gCurYear, GetStartMonth());
    QVERIFY2(sums.Balanced(), qPrintable(UnbalancedStartMessage(sums)));
    // Nothing moved the opening figures after the start took them.
    for (const char* acc : {"1131", "2121"})
        QCOMPARE(Openings(QStringLiteral("aMyAccList"), QString::fromLatin1(acc)),
                 Openings(QStringLiteral("aMyAccIni"), QString::fromLatin1(acc)));
}

frmSCustomer* CustomerCard() { return OpenPartnerCard<frmSCustomer>(QStringLiteral("sCustomer")); }
frmPSupplier* SupplierCard() { return OpenPartnerCard<frmPSupplier>(QStringLiteral("pSupplier")); }

void TypeCustomer(frmSCustomer* card, const QString& code, const QString& name, const QString& opening) {
    drive::Type(card->kvtCustID, code);
    drive::Type(card->txtCustName, name);
    drive::Type(card->txtBeginBal, opening);
    drive::Type(card->kvtAccount, QStringLiteral("5101"));
}

void TypeSupplier(frmPSupplier* card, const QString& code, const QString& name, const QString& opening) {
    drive::Type(card->kvtVendor[0], code);
    drive::Type(card->txtVendorName, name);
    drive::Type(card->txtBeginBal, opening);
}

QString CustomerAccount(const QString& code) {
    return gConn->Scalar(QStringLiteral("select AccReceivable from sCustomers where CustID=?"), {code}).toString();
}
QString SupplierAccount(const QString& code) {
    return gConn->Scalar(QStringLiteral("select GLAccNo from pSuppliers where SupplierNo=?"), {code}).toString();
}

} // namespace

class PartnerOpeningsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterMasterWindows(); }
    void cleanup() {
        qDeleteAll(WindowRegistry::Loaded());
        if (gConn) gConn->Close();
    }
    void newCardsTypedBeforeAnotherCopyStarts();
    void openingsChangedBeforeAnotherCopyStarts();
    void cardWhoseAccountFailsIsNotSaved();
};

// Both cards are blank, the opening box open, when the other copy starts the
// book: the customer and the supplier typed with their openings are refused
// and nothing of them is written; without the openings they are saved, each
// with its own account, empty.
void PartnerOpeningsTest::newCardsTypedBeforeAnotherCopyStarts() {
    TestBook tb;
    MakeWizardBook(tb, 2026, 3);
    UiScript ui;
    frmSCustomer* customer = CustomerCard();
    frmPSupplier* supplier = SupplierCard();
    QVERIFY(customer->txtBeginBal->isEnabled() && supplier->txtBeginBal->isEnabled());
    TypeCustomer(customer, QStringLiteral("C01"), QStringLiteral("华联商厦"), QStringLiteral("5000"));
    TypeSupplier(supplier, QStringLiteral("S01"), QStringLiteral("宏达电子"), QStringLiteral("5000"));
    StartInAnotherCopy();

    ui.ExpectMessage(msg::BookStarted());
    drive::Press(customer, QStringLiteral("保存"));
    ui.ExpectMessage(msg::BookStarted());
    drive::Press(supplier, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(Number(QStringLiteral("select count(*) from sCustomers")), 0.0);
    QCOMPARE(Number(QStringLiteral("select count(*) from sCustAddress")), 0.0);
    QCOMPARE(Number(QStringLiteral("select count(*) from pSuppliers")), 0.0);
    QCOMPARE(Number(QStringLiteral("select count(*) from aMyAccList where length(AccID)>4 and "
                                   "(AccID like '1131%' or AccID like '2121%')")),
             0.0);
    // What was typed is still there to be put right.
    QVERIFY(customer->Editing() && supplier->Editing());
    QCOMPARE(customer->kvtCustID->Text(), QStringLiteral("C01"));
    QCOMPARE(customer->txtCustName->text(), QStringLiteral("华联商厦"));
    QCOMPARE(partner::ShownAmount(customer->txtBeginBal->text()), 5000.0);
    QCOMPARE(supplier->kvtVendor[0]->Text(), QStringLiteral("S01"));
    QCOMPARE(partner::ShownAmount(supplier->txtBeginBal->text()), 5000.0);

    for (QWidget* card : {static_cast<QWidget*>(customer), static_cast<QWidget*>(supplier)}) {
        QLineEdit* opening = card == customer ? customer->txtBeginBal : supplier->txtBeginBal;
        drive::Type(opening, QString()); // selects what the box holds
        drive::Key(card, Qt::Key_Backspace);
        QCOMPARE(opening->text(), QString());
        drive::Press(card, QStringLiteral("保存"));
    }
    QVERIFY(ui.Verify());
    QCOMPARE(Number(QStringLiteral("select BeginBal+CurrentBal from sCustomers where CustID='C01'")), 0.0);
    QCOMPARE(Number(QStringLiteral("select BeginBal+PayBal from pSuppliers where SupplierNo='S01'")), 0.0);
    QCOMPARE(CustomerAccount(QStringLiteral("C01")), QStringLiteral("113101"));
    QCOMPARE(SupplierAccount(QStringLiteral("S01")), QStringLiteral("212101"));
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("113101")), QStringLiteral("0|0|0"));
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("212101")), QStringLiteral("0|0|0"));
    VerifyBookWhole();
}

// A customer and a supplier entered with 5,000 each before the start; their
// cards are open for a change, the openings typed as 8,000, when the other
// copy starts the book. Both saves are refused and the openings stay 5,000
// everywhere; opened again, the cards save their other changes.
void PartnerOpeningsTest::openingsChangedBeforeAnotherCopyStarts() {
    TestBook tb;
    MakeWizardBook(tb, 2026, 3);
    UiScript ui;
    frmSCustomer* customer = CustomerCard();
    frmPSupplier* supplier = SupplierCard();
    TypeCustomer(customer, QStringLiteral("C01"), QStringLiteral("华联商厦"), QStringLiteral("5000"));
    drive::Press(customer, QStringLiteral("保存"));
    TypeSupplier(supplier, QStringLiteral("S01"), QStringLiteral("宏达电子"), QStringLiteral("5000"));
    drive::Press(supplier, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("1131")), QStringLiteral("5000|5000|5000"));
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("2121")), QStringLiteral("5000|5000|5000"));

    customer->DataRead(QStringLiteral("C01"));
    supplier->DataRead(QStringLiteral("S01"));
    ui.ExpectMessage(msg::EditAllowed());
    drive::Press(customer, QStringLiteral("修改"));
    ui.ExpectMessage(msg::EditAllowed());
    drive::Press(supplier, QStringLiteral("修改"));
    drive::Type(customer->txtBeginBal, QStringLiteral("8000"));
    drive::Type(supplier->txtBeginBal, QStringLiteral("8000"));
    StartInAnotherCopy();

    ui.ExpectMessage(msg::BookStarted());
    drive::Press(customer, QStringLiteral("保存"));
    ui.ExpectMessage(msg::BookStarted());
    drive::Press(supplier, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QVERIFY(customer->Editing() && supplier->Editing());
    QCOMPARE(partner::ShownAmount(customer->txtBeginBal->text()), 8000.0);
    QCOMPARE(partner::ShownAmount(supplier->txtBeginBal->text()), 8000.0);
    QCOMPARE(Number(QStringLiteral("select BeginBal*10000+CurrentBal from sCustomers where CustID='C01'")),
             5000.0 * 10000 + 5000);
    QCOMPARE(Number(QStringLiteral("select BeginBal*10000+PayBal from pSuppliers where SupplierNo='S01'")),
             5000.0 * 10000 + 5000);
    for (const char* acc : {"1131", "113101", "2121", "212101"})
        QCOMPARE(Figures(QStringLiteral("aMyAccList"), QString::fromLatin1(acc)), QStringLiteral("5000|5000|5000"));

    // Opened again in the started book: the opening is shut, the rest saves.
    customer->DataRead(QStringLiteral("C01"));
    ui.ExpectMessage(msg::EditAllowed());
    drive::Press(customer, QStringLiteral("修改"));
    QVERIFY(!customer->txtBeginBal->isEnabled());
    drive::Type(customer->txtCustName, QStringLiteral("华联商厦集团"));
    drive::Press(customer, QStringLiteral("保存"));
    supplier->DataRead(QStringLiteral("S01"));
    ui.ExpectMessage(msg::EditAllowed());
    drive::Press(supplier, QStringLiteral("修改"));
    QVERIFY(!supplier->txtBeginBal->isEnabled());
    drive::Type(supplier->txtVendorName, QStringLiteral("宏达电子集团"));
    drive::Press(supplier, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QCOMPARE(gConn
                 ->Scalar(QStringLiteral("select group_concat(AccName,'|') from (select AccName from aMyAccList "
                                         "where AccID in ('113101','212101') order by AccID)"))
                 .toString(),
             QStringLiteral("华联商厦集团|宏达电子集团"));
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("113101")), QStringLiteral("5000|5000|5000"));
    VerifyBookWhole();
}

// The card and its account are one save: when the account cannot be
// written, the card is not kept either, and says why.
void PartnerOpeningsTest::cardWhoseAccountFailsIsNotSaved() {
    TestBook tb;
    MakeWizardBook(tb, 2026, 3);
    UiScript ui;
    gConn->Execute(QStringLiteral("create trigger refuse_account before insert on aMyAccList "
                                  "begin select raise(abort, '科目写入失败'); end"));
    frmSCustomer* customer = CustomerCard();
    TypeCustomer(customer, QStringLiteral("C01"), QStringLiteral("华联商厦"), QStringLiteral("5000"));
    ui.ExpectMessage(QStringLiteral("科目写入失败"));
    drive::Press(customer, QStringLiteral("保存"));
    QVERIFY(ui.Verify());
    QVERIFY(customer->Editing());
    QCOMPARE(customer->kvtCustID->Text(), QStringLiteral("C01"));
    QCOMPARE(Number(QStringLiteral("select count(*) from sCustomers")), 0.0);
    QCOMPARE(Number(QStringLiteral("select count(*) from sCustAddress")), 0.0);
    QCOMPARE(Figures(QStringLiteral("aMyAccList"), QStringLiteral("1131")), QStringLiteral("0|0|0"));
    gConn->Execute(QStringLiteral("drop trigger refuse_account"));
    VERIFY_BOOK_INTEGRITY(*gConn);
}

QTEST_MAIN(PartnerOpeningsTest)
#include "test_partner_openings.moc"
