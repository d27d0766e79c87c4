#pragma once
// frmAVoucherPost ("凭证登账"): the batch posting list. Lists the complete
// vouchers of the current year from the current period on, posts the ticked
// ones and un-posts the unticked posted ones, then rebuilds the current
// period's balances, all in one transaction.
#include "accounting/vouchers/voucher_select_list.h"

class frmAVoucherPost : public VoucherSelectList {
    Q_OBJECT
public:
    explicit frmAVoucherPost(QWidget* parent = nullptr);
    QCheckBox* chkUnchecked = nullptr; // "含已登账凭证"
    void ApplySelection() override;
};
