-- Automatic posting rules, one row per posting code (there is no 2004).
-- PostName is the summary and origin text of the vouchers a rule makes.
-- The rows ship filled in for the standard four-digit chart of a trading
-- company and switched off: the new-book wizard finds each account in the
-- book's own chart, turns the voucher words into the scheme the book was
-- given (收/付/转 below; 记 for the one-word scheme; 现收/银收, 现付/银付 and
-- 转账 for the five-word scheme, cash or bank by the rule's account) and,
-- when the book is integrated, switches on every rule but the two other
-- timings 1005 and 2005. SRAccID of 1002, 1004 and 2002 is the cash or bank
-- account used when a document names no settlement method, and the window
-- never edits it. Rows 3003 to 3007 are those the login upgrade adds to
-- older books (there switched off, without words or accounts).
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
  ('1001', '销售订单',         0, '转', '',     '',   ''),      -- Dr receivable / Cr revenue, at order audit
  ('1002', '销售收款',         0, '收', '1002', '',   ''),      -- Dr 银行存款 / Cr receivable
  ('1003', '销售退货',         0, '转', '',     '付', '1001'),  -- offset Cr receivable; cash refund Cr 现金
  ('1004', '现款销售',         0, '收', '1001', '',   ''),      -- Dr 现金 / Cr revenue
  ('1005', '销售发货',         0, '转', '',     '',   ''),      -- Dr receivable / Cr revenue, on shipment
  ('1006', '结转销售成本',     0, '转', '5401', '',   '1243'),  -- Dr 主营业务成本 / Cr 库存商品
  -- purchasing: the payable comes from the supplier's own account
  ('2001', '采购订单',         0, '转', '1201', '',   ''),      -- Dr 物资采购 / Cr payable, at order audit
  ('2002', '采购付款',         0, '付', '1002', '',   ''),      -- Dr payable / Cr 银行存款
  ('2003', '采购退货',         0, '转', '1243', '收', '1001'),  -- Cr 库存商品; cash refund Dr 现金
  ('2005', '采购收货',         0, '转', '1243', '',   ''),      -- Dr 库存商品 / Cr payable, on receiving
  ('2006', '货品验收入库',     0, '转', '1243', '',   '1201'),  -- Dr 库存商品 / Cr 物资采购
  -- stock: SRAccID is debited, CPLAccID credited; what comes or goes
  -- without a purchase or a sale waits in 待处理财产损溢 for the bookkeeper,
  -- goods the company uses itself go to 管理费用
  ('3001', '盘盈入库',         0, '转', '1243', '',   '1911'),
  ('3002', '盘亏出库',         0, '转', '1911', '',   '1243'),
  ('3003', '受赠入库',         0, '转', '1243', '',   '1911'),
  ('3004', '受托入库',         0, '转', '1243', '',   '1911'),
  ('3005', '其他入库',         0, '转', '1243', '',   '1911'),
  ('3006', '公司自用出库',     0, '转', '5502', '',   '1243'),
  ('3007', '其他出库',         0, '转', '1911', '',   '1243'),
  -- expenses: read by the expense windows whatever the integrated mode
  ('4001', '现金还款冲减借款', 0, '收', '1001', '',   '1133'),  -- Dr 现金 / Cr 其他应收款
  ('4002', '费用报销冲减借款', 0, '转', '1133', '',   ''),      -- Cr 其他应收款
  ('4003', '费用报销',         0, '付', '1001', '',   ''),      -- Cr 现金
  ('4004', '内部借支',         0, '付', '1133', '',   '1001');  -- Dr 其他应收款 / Cr 现金
