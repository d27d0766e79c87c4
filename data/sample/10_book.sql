-- The sample book: 北京华联商贸有限公司, a small trading company, as the
-- new-book wizard made it at the end of 2025.
--
-- The book was created for industry 商品流通 and taxpayer kind 一般纳税人
-- with the voucher scheme 记账凭证, all three voucher options ticked, account
-- structure 43222, item category rule 22 and department rule 22. Its opening
-- balances were entered for January 2026 and the book was started: these
-- scripts leave it at the start of January. Its year of trade is made at
-- build time (tools/mksample): January to November traded and closed,
-- December current.

-- Settings the wizard writes (the rows come with the template).
UPDATE gSystem SET SysValue = '0'  WHERE SysID = 'QuantityPrecision';
UPDATE gSystem SET SysValue = '2'  WHERE SysID = 'PricePrecison';
UPDATE gSystem SET SysValue = '22' WHERE SysID = 'DeptEncodeRule';
UPDATE gSystem SET SysValue = '22' WHERE SysID = 'ItemCategoryRule';
-- The stock ledger's opening balances have been confirmed (see 40_stock.sql).
UPDATE gSystem SET SysValue = 'True' WHERE SysID = 'AccStockIsIni';

-- The administrator; the start page logs in as System without a password.
DELETE FROM gUser WHERE UserName = 'System';
INSERT INTO gUser (UserName, UserGroup, PassWord) VALUES ('System', '管理员组', '');

-- The company. The wizard fills the first ten columns; the legal
-- representative and the default tax items were added later in the company
-- information window (tax codes of the template's tax items).
DELETE FROM cMyInfo;
INSERT INTO cMyInfo (Company, LogoPath, Province, City, AddressInlaw, PostalCode, Phone, TaxNo,
                     BankName, BankNo, Lawman, CrpIncomTax, ValueAddedTax, SalesTax, SalesAppendTax)
VALUES ('北京华联商贸有限公司', '', '北京市', '北京市', '北京市海淀区中关村南大街18号', '100081',
        '010-62581234', '110108765432109', '中国工商银行北京中关村支行', '0200004509012345678',
        '李建国', '07', '01', '04', '05');

-- Book parameters: started in January 2026.
DELETE FROM aGLInfo;
INSERT INTO aGLInfo (StartYear, StartMonth, Calling, CallingProperty, AccLevel, AccStruct,
                     IsMustCheck, IsSameMan, IsCombine, StartFlag, VoucherWord)
VALUES (2026, 1, '商品流通', '一般纳税人', 5, '43222', 1, 1, 1, 1, '记账凭证');

DELETE FROM aVoucherType;
INSERT INTO aVoucherType (sysWord) VALUES ('记');

-- The bookkeeper's own summary for the month's profit-and-loss carry-over,
-- added to the template's common summaries.
INSERT INTO aVoucherDigest (glId, glNote) VALUES ('29', '结转损益');

-- The twelve periods of 2026 with the wizard's date texts; January is current.
DELETE FROM aPeriod;
INSERT INTO aPeriod ("Year", Period, "Begin", "End", Flag, isCurrentPeriod) VALUES
  (2026, 1,  '2026年1月1日',   '2026年1月31日',  0, 1),
  (2026, 2,  '2026年2月1日',   '2026年2月28日',  0, 0),
  (2026, 3,  '2026年3月1日',   '2026年3月31日',  0, 0),
  (2026, 4,  '2026年4月1日',   '2026年4月30日',  0, 0),
  (2026, 5,  '2026年5月1日',   '2026年5月31日',  0, 0),
  (2026, 6,  '2026年6月1日',   '2026年6月30日',  0, 0),
  (2026, 7,  '2026年7月1日',   '2026年7月31日',  0, 0),
  (2026, 8,  '2026年8月1日',   '2026年8月31日',  0, 0),
  (2026, 9,  '2026年9月1日',   '2026年9月30日',  0, 0),
  (2026, 10, '2026年10月1日',  '2026年10月31日', 0, 0),
  (2026, 11, '2026年11月1日',  '2026年11月30日', 0, 0),
  (2026, 12, '2026年12月1日',  '2026年12月31日', 0, 0);

-- A few entries of the work log: the creation, the start and recent logins.
INSERT INTO cWorkingLog (workdate, worktime, username, worksort, workstate, workerr) VALUES
  ('2025年12月28日', '09:15:32', 'System', '科目余额初始化', '打开窗体', '操作成功'),
  ('2025年12月28日', '10:02:47', 'System', '货品类别', '打开窗体', '操作成功'),
  ('2025年12月29日', '14:20:05', 'System', '客户卡片', '打开窗体', '操作成功'),
  ('2025年12月30日', '16:45:18', 'System', '财务库存初始化', '打开窗体', '操作成功'),
  ('2026年11月30日', '17:30:09', 'System', '期末结转', '打开窗体', '操作成功'),
  ('2026年12月01日', '08:55:41', 'System', '其它操作', '登录系统', '操作成功');
