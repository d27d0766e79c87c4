#pragma once
// A book ready for automatic posting, made by SQL on top of the template: the
// twelve periods of 2024 with March current, a small four-digit chart with
// sub-accounts, integrated mode for a general taxpayer, the voucher word "记",
// every posting rule switched on with its word and accounts, tax items, a
// customer and a supplier with their own accounts, items and settlement
// methods, quantities and prices with two decimals, and today 2024-03-15.
//
// Chart (every account a last-level one unless marked parent):
//   1001 现金                1002 银行存款 (parent)     100201 工商银行
//   1131 应收账款 (parent)   113101 应收-华联商厦       1133 其他应收款
//   1201 物资采购            1243 库存商品              1911 待处理财产损溢
//   2121 应付账款 (parent)   212101 应付-宏达电子
//   2171 应交税金 (parent)   217101 进项税额   217102 销项税额   217103 简易计税
//   5101 主营业务收入 (parent) 510101 商品销售收入
//   5401 主营业务成本        5501 营业费用              5502 管理费用
// Tax items: "01" 17 % and "02" 13 % on 217102, "03" 3 % on 217103,
//   "11" 17 % and "12" 13 % on 217101.
// Items: A001 and A002 taxed "01", B001 "02", C001 "03", X001 with a tax code
//   that names no tax item.
// Customers: C01 华联商厦 (revenue 510101, receivable 113101), C02 without
//   accounts. Supplier: S01 宏达电子 (payable 212101).
// Settlement methods: "01" 现金 (1001), "02" 转账支票 (100201), "03" without account.
// Rules ("记" for every word): 1001, 1005 —; 1002 SR 1001; 1003 CPL 1001;
//   1004 SR 1001; 1006 SR 5401 CPL 1243; 2001 SR 1201; 2002 SR 100201;
//   2003 SR 1243 CPL 1001; 2005 SR 1243; 2006 SR 1243 CPL 1201;
//   3001, 3003, 3004, 3005 SR 1243 CPL 1911; 3002, 3007 SR 1911 CPL 1243;
//   3006 SR 5502 CPL 1243; 4001 SR 1001 CPL 1133; 4002 SR 1133; 4003 SR 1001;
//   4004 SR 1133 CPL 1001.
#include "support/test_book.h"

#include <QString>
#include <QStringList>

class PostingBook : public TestBook {
public:
    PostingBook();
    ~PostingBook();
    // Departments 01 办公室 and 02 销售部, employees 001 张三 (01) and 002 李四 (02).
    void AddStaff();

    // Sets one rule's switch, words and accounts.
    void SetRule(const QString& code, bool on, const QString& srWord = QStringLiteral("记"),
                 const QString& srAcc = QString(), const QString& cplWord = QString(),
                 const QString& cplAcc = QString());
    void SwitchRule(const QString& code, bool on);
    void SetTaxpayerKind(const QString& kind);
    // Integrated mode in the book and in the login state.
    void SetIntegrated(bool on);
    // The stock ledger balance of an item in the current period.
    void SetLedger(const QString& item, double qty, double total);

    // The voucher lines of a document, in the order written, each as
    // "word|number|line|account|debit|credit|summary|IsFalse" (IsFalse 0 or 1).
    QStringList VoucherLines(const QString& docNo);
    // Each line as "word|number|line|flag|FlagSource|IfLogout" (flags 0 or 1).
    QStringList VoucherMarks(const QString& docNo);
    // The stock ledger movements of a document, in the order written, each as
    // "iType|DataSource|ItemID|RowID|InQty|OutQty|InTotal|OutTotal|InAllTotal|OutAllTotal|InTax|OutTax|TaxRate|VoucherWord|VoucherID".
    QStringList Movements(const QString& docNo);
    // An item's ledger row of the current period as
    // "BeginQty|CurrentQty|BeginTotal|CurrentTotal|iCost", empty when there is none.
    QString Balance(const QString& item);

    // A plain text of a stored number (17, 14.53, 0).
    static QString Num(const QVariant& value);
};
