-- Automatic posting rules, one row per posting code (there is no 2004).
-- PostName is the summary and origin text of the vouchers a rule makes.
-- Every rule ships switched off and without a voucher word: the words a book
-- has (记, or 收/付/转, or 现收/现付/银收/银付/转账) are chosen when the book is
-- created, so the bookkeeper picks the word in the posting rule window when
-- switching a rule on. The accounts are first-level codes of the standard
-- four-digit chart where a rule has an obvious default; SRAccID of 1002, 1004
-- and 2002 is the cash or bank account used when a document names no
-- settlement method, and the window never edits it. Rows 3003 to 3007 are
-- exactly those the login upgrade adds to older books.
CREATE TABLE aPostSet (
  PostID VARCHAR(10) COLLATE NOCASE,
  PostName VARCHAR(50) COLLATE NOCASE,
  IsAutoPost BIT DEFAULT 0,
  SRVoucher VARCHAR(10) COLLATE NOCASE,
  SRAccID VARCHAR(30) COLLATE NOCASE,
  CPLVoucher VARCHAR(10) COLLATE NOCASE,
  CPLAccID VARCHAR(30) COLLATE NOCASE
);

INSERT INTO aPostSet (PostID, PostName, IsAutoPost, SRVoucher, SRAccID, CPLVoucher, CPLAccID) VALUES
  -- sales: receivable and revenue come from the customer's own accounts
  ('1001', '销售订单',         0, '', '',     '', ''),      -- Dr receivable / Cr revenue, at order audit
  ('1002', '销售收款',         0, '', '1002', '', ''),      -- Dr 银行存款 / Cr receivable
  ('1003', '销售退货',         0, '', '',     '', '1001'),  -- cash refund Cr 现金
  ('1004', '现款销售',         0, '', '1001', '', ''),      -- Dr 现金 / Cr revenue
  ('1005', '销售发货',         0, '', '',     '', ''),      -- Dr receivable / Cr revenue, on shipment
  ('1006', '结转销售成本',     0, '', '5401', '', '1243'),  -- Dr 主营业务成本 / Cr 库存商品
  -- purchasing: the payable comes from the supplier's own account
  ('2001', '采购订单',         0, '', '1201', '', ''),      -- Dr 物资采购 / Cr payable, at order audit
  ('2002', '采购付款',         0, '', '1002', '', ''),      -- Dr payable / Cr 银行存款
  ('2003', '采购退货',         0, '', '1243', '', '1001'),  -- Cr 库存商品; cash refund Dr 现金
  ('2005', '采购收货',         0, '', '1243', '', ''),      -- Dr 库存商品 / Cr payable, on receiving
  ('2006', '货品验收入库',     0, '', '1243', '', '1201'),  -- Dr 库存商品 / Cr 物资采购
  -- stock: SRAccID is debited, CPLAccID credited
  ('3001', '盘盈入库',         0, '', '1243', '', '1911'),  -- Dr 库存商品 / Cr 待处理财产损溢
  ('3002', '盘亏出库',         0, '', '1911', '', '1243'),  -- Dr 待处理财产损溢 / Cr 库存商品
  ('3003', '受赠入库',         0, '', '',     '', ''),
  ('3004', '受托入库',         0, '', '',     '', ''),
  ('3005', '其他入库',         0, '', '',     '', ''),
  ('3006', '公司自用出库',     0, '', '',     '', ''),
  ('3007', '其他出库',         0, '', '',     '', ''),
  -- expenses: read by the expense windows whatever the integrated mode
  ('4001', '现金还款冲减借款', 0, '', '1001', '', '1133'),  -- Dr 现金 / Cr 其他应收款
  ('4002', '费用报销冲减借款', 0, '', '1133', '', ''),      -- Cr 其他应收款
  ('4003', '费用报销',         0, '', '1001', '', ''),      -- Cr 现金
  ('4004', '内部借支',         0, '', '1133', '', '1001');  -- Dr 其他应收款 / Cr 现金
