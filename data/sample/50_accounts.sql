-- The chart of accounts of the sample book with its opening balances, the
-- start snapshot, the cash and bank accounts and the settlement methods.
--
-- The chart is first gathered in a scratch table, one row per account with
-- its balance at the start of 2026 on the account's own side, and then written
-- for January, the book's first period (the period and year totals are 0).

CREATE TEMP TABLE chart (
  AccID TEXT, AccName TEXT, AccType TEXT, DC INTEGER, Bal REAL,
  SuperAcc TEXT, SuperAccName TEXT, CMType TEXT, Active INTEGER DEFAULT 0, LastLevel INTEGER DEFAULT 1
);

-- The preset first-level accounts of 商品流通 with four-digit codes, in the
-- catalogue's order, as the wizard copies them (no parent, currency or active
-- flag). The balances are those entered in the opening-balance window; 3141
-- 利润分配 holds the undistributed profit that makes the book balance.
INSERT INTO chart (AccID, AccName, AccType, DC, Bal) VALUES
  ('1001', '现金', '资产', 1, 12580.00),
  ('1002', '银行存款', '资产', 1, 0),
  ('1009', '其他货币资金', '资产', 1, 0),
  ('1101', '短期投资', '资产', 1, 0),
  ('1102', '短期投资跌价准备', '资产', 0, 0),
  ('1111', '应收票据', '资产', 1, 0),
  ('1121', '应收股利', '资产', 1, 0),
  ('1122', '应收利息', '资产', 1, 0),
  ('1131', '应收账款', '资产', 1, 0),
  ('1133', '其他应收款', '资产', 1, 0),
  ('1141', '坏账准备', '资产', 0, 1417.50),
  ('1151', '预付账款', '资产', 1, 0),
  ('1161', '应收补贴款', '资产', 1, 0),
  ('1201', '物资采购', '资产', 1, 0),
  ('1221', '包装物', '资产', 1, 0),
  ('1231', '低值易耗品', '资产', 1, 0),
  ('1243', '库存商品', '资产', 1, 583926.00),
  ('1244', '商品进销差价', '资产', 0, 0),
  ('1251', '委托加工物资', '资产', 1, 0),
  ('1261', '委托代销商品', '资产', 1, 0),
  ('1271', '受托代销商品', '资产', 1, 0),
  ('1281', '存货跌价准备', '资产', 0, 0),
  ('1291', '分期收款发出商品', '资产', 1, 0),
  ('1301', '待摊费用', '资产', 1, 6000.00),
  ('1401', '长期股权投资', '资产', 1, 0),
  ('1402', '长期债权投资', '资产', 1, 0),
  ('1421', '长期投资减值准备', '资产', 0, 0),
  ('1501', '固定资产', '资产', 1, 480000.00),
  ('1502', '累计折旧', '资产', 0, 96000.00),
  ('1505', '固定资产减值准备', '资产', 0, 0),
  ('1603', '在建工程', '资产', 1, 0),
  ('1701', '固定资产清理', '资产', 1, 0),
  ('1801', '无形资产', '资产', 1, 0),
  ('1805', '无形资产减值准备', '资产', 0, 0),
  ('1901', '长期待摊费用', '资产', 1, 0),
  ('1911', '待处理财产损溢', '资产', 1, 0),
  ('2101', '短期借款', '负债', 0, 200000.00),
  ('2111', '应付票据', '负债', 0, 0),
  ('2121', '应付账款', '负债', 0, 0),
  ('2131', '预收账款', '负债', 0, 0),
  ('2141', '代销商品款', '负债', 0, 0),
  ('2151', '应付工资', '负债', 0, 38600.00),
  ('2153', '应付福利费', '负债', 0, 0),
  ('2161', '应付股利', '负债', 0, 0),
  ('2171', '应交税金', '负债', 0, 27350.00),
  ('2176', '其他应交款', '负债', 0, 0),
  ('2181', '其他应付款', '负债', 0, 0),
  ('2191', '预提费用', '负债', 0, 0),
  ('2211', '预计负债', '负债', 0, 0),
  ('2301', '长期借款', '负债', 0, 0),
  ('2311', '应付债券', '负债', 0, 0),
  ('2321', '长期应付款', '负债', 0, 0),
  ('2331', '专项应付款', '负债', 0, 0),
  ('2341', '递延税款', '负债', 0, 0),
  ('3101', '实收资本', '权益', 0, 1000000.00),
  ('3111', '资本公积', '权益', 0, 0),
  ('3121', '盈余公积', '权益', 0, 120000.00),
  ('3131', '本年利润', '权益', 0, 0),
  ('3141', '利润分配', '权益', 0, 442258.50),
  ('5101', '主营业务收入', '损益', 0, 0),
  ('5102', '其他业务收入', '损益', 0, 0),
  ('5201', '投资收益', '损益', 0, 0),
  ('5203', '补贴收入', '损益', 0, 0),
  ('5301', '营业外收入', '损益', 0, 0),
  ('5401', '主营业务成本', '损益', 1, 0),
  ('5402', '主营业务税金及附加', '损益', 1, 0),
  ('5405', '其他业务支出', '损益', 1, 0),
  ('5501', '营业费用', '损益', 1, 0),
  ('5502', '管理费用', '损益', 1, 0),
  ('5503', '财务费用', '损益', 1, 0),
  ('5601', '营业外支出', '损益', 1, 0),
  ('5701', '所得税', '损益', 1, 0),
  ('5801', '以前年度损益调整', '损益', 0, 0);

-- The preset accounts of the book's industry.
INSERT INTO aAccList (AccID, AccName, AccType, AccLevel, LastLevel, DC, Period, "Year",
                      BeginingDebit, BeginingCredit, CurrentBal, MonthBeginBal, cDebit, cCredit, YDebit, YCredit,
                      IndustyType)
  SELECT AccID, AccName, AccType, 0, 1, DC, 1, 2026, 0, 0, 0, 0, 0, 0, 0, 0, '商品流通'
  FROM chart ORDER BY rowid;

-- Two bank accounts added in the account editor under 1002 银行存款.
INSERT INTO chart (AccID, AccName, AccType, DC, Bal, SuperAcc, SuperAccName, CMType, Active) VALUES
  ('1002001', '工商银行', '资产', 1, 618300.00, '1002', '银行存款', '', 0),
  ('1002002', '建设银行', '资产', 1, 238120.00, '1002', '银行存款', '', 0);

-- The partners' own sub-accounts, named after the partner and carrying its
-- opening balance; they take the class and side of the control account.
INSERT INTO chart (AccID, AccName, AccType, DC, Bal, SuperAcc, CMType, Active)
  SELECT c.AccReceivable, c.CustName, p.AccType, p.DC, c.BeginBal, p.AccID, '', 1
  FROM sCustomers c, chart p WHERE p.AccID = '1131' ORDER BY c.AccReceivable;
INSERT INTO chart (AccID, AccName, AccType, DC, Bal, SuperAcc, CMType, Active)
  SELECT s.GLAccNo, s.SupplierName, p.AccType, p.DC, s.BeginBal, p.AccID, '', 1
  FROM pSuppliers s, chart p WHERE p.AccID = '2121' ORDER BY s.GLAccNo;

-- An account with sub-accounts is no longer last-level and carries their total.
UPDATE chart SET
  LastLevel = 0,
  Bal = (SELECT sum(c.Bal) FROM chart c WHERE c.SuperAcc = chart.AccID)
WHERE AccID IN (SELECT SuperAcc FROM chart WHERE SuperAcc IS NOT NULL);

INSERT INTO aMyAccList (AccID, AccName, AccType, SuperAcc, AccLevel, LastLevel, DC, BeginingDebit, BeginingCredit,
                        CMType, yrBegining, CurrentBal, MonthBeginBal, Active, cDebit, cCredit, "Year", Period,
                        YDebit, YCredit, SuperAccName)
  SELECT AccID, AccName, AccType, SuperAcc, 0, LastLevel, DC, 0, 0,
         CMType, Bal, Bal, Bal, Active, 0, 0, 2026, 1,
         0, 0, SuperAccName
  FROM chart ORDER BY AccID;

DROP TABLE chart;

-- The snapshot the start of the book took of the start period.
DELETE FROM aMyAccIni;
INSERT INTO aMyAccIni ("Year", Period, AccID, yrBegining, cDebit, cCredit, MonthBeginBal)
  SELECT "Year", Period, AccID, yrBegining, cDebit, cCredit, MonthBeginBal
  FROM aMyAccList WHERE "Year" = 2026 AND Period = 1;

-- The cash box and the two bank accounts, set up in January with the
-- balances of their ledger accounts.
INSERT INTO aCashBank (CBName, IsCash, AccID, BankName, BankAccounts, BeginBal, CurrentBal,
                       cDebit, cCredit, YDebit, YCredit, cYear, cPeriod)
  WITH accounts(CBName, IsCash, AccID, BankName, BankAccounts) AS (VALUES
    ('现金',     1, '1001',    '',                           ''),
    ('工商银行', 0, '1002001', '中国工商银行北京中关村支行', '0200004509012345678'),
    ('建设银行', 0, '1002002', '中国建设银行北京海淀支行',   '11001028600056012345'))
  SELECT a.CBName, a.IsCash, a.AccID, a.BankName, a.BankAccounts, l.MonthBeginBal, l.MonthBeginBal,
         0, 0, 0, 0, 2026, 1
  FROM accounts a
  JOIN aMyAccList l ON l.AccID = a.AccID AND l."Year" = 2026 AND l.Period = 1
  ORDER BY a.CBName;

-- The company's own settlement methods replace the template's, whose bank
-- methods name the parent 1002.
DELETE FROM aPayTerms;
INSERT INTO aPayTerms (PayMentID, PayMethod, CashBank) VALUES
  ('01', '现金',         '1001'),
  ('02', '转账支票',     '1002001'),
  ('03', '电汇',         '1002001'),
  ('04', '银行承兑汇票', '1002002');
