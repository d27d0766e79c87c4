#pragma once
// Books for the ledger tests, made as a user's year would make them: the
// opening figures of 2005 written directly, every voucher after that posted
// through PostVouchers, 2005 closed by the year-end closing (its archives)
// and the months of 2006 closed up to the current one.
//
// LedgerBook (structure 43222), current period 2006/5:
//   1001 现金 (parent, debit)    100101 人民币   opening of 2006: 100.00
//   1002 银行存款 (parent)        100201 工商银行 500.00
//   1131 应收账款   2121 应付账款 (credit) 200.00   3101 实收资本 (credit)
//   5101 主营业务收入 (credit)
// Vouchers ("记", audited and posted unless said):
//   2005/12 记1 旧年投资:      100101 D 70 / 3101 C 70           (2005年12月10日)
//   2006/1  记1 付货款:        2121 D 150 / 100101 C 150 (line 2 own summary "付现金")  (2006年01月05日)
//           记2 投资:          100101 D 50 / 3101 C 50           (2006年01月20日)
//   2006/2  记1 赊销:          1131 D 20 / 3101 C 20             (2006年02月10日)
//   2006/3  记1 追加投资:      100101 D 30 / 3101 C 30           (2006年03月08日)
//   2006/4  记1 追加投资:      100101 D 40 / 3101 C 40           (2006年04月08日)
//   2006/5  记1 销售收款:      100101 D 100 / 5101 C 100         (2006年05月06日)
//           记2 not audited:   100101 D 999 / 3101 C 999         (2006年05月07日)
//           记3 audited only:  100101 D 7 / 3101 C 7             (2006年05月07日)
#include "support/test_book.h"

class LedgerBook : public TestBook {
public:
    LedgerBook();
    bool Ready() const { return ready_; }

    // Writes a voucher's lines (each "account|debit|credit|summary") of the
    // current period.
    void AddVoucher(const QString& number, const QString& date, const QStringList& lines, bool checked = true,
                    bool posted = true);

private:
    bool ready_ = false;
};

// A book of 2006 started in period `start` (its current period), whose
// accounts carry the given opening figures; for the trial balance, the trial
// profit and a start in the middle of the year. Each account
// "code|name|type|side(借/贷)|opening[|debit before the start|credit before]";
// the figures before the start go into the start snapshot aMyAccIni.
class TrialBook : public TestBook {
public:
    explicit TrialBook(const QStringList& accounts, int start = 1);
    // Lines "account|debit|credit|summary" of a voucher of the current period.
    void AddVoucher(const QString& number, const QStringList& lines, bool checked = true, bool posted = true);
};
