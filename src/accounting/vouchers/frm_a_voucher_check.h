#pragma once
// frmAVoucherCheck ("凭证审核"): the batch audit list. Lists the complete,
// unposted vouchers of the current year from the current period on, audits
// the ticked ones and withdraws the audit of the unticked audited ones, in
// one transaction.
#include "accounting/vouchers/voucher_select_list.h"

class frmAVoucherCheck : public VoucherSelectList {
    Q_OBJECT
public:
    explicit frmAVoucherCheck(QWidget* parent = nullptr);
    QCheckBox* chkChecked = nullptr; // "含已审核凭证"
    void ApplySelection() override;
};
