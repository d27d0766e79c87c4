-- The preset first-level accounts of every industry, for first-level codes of
-- four digits (the usual structure) and of three digits.
--
-- Both lengths hold the same chart of accounts of the enterprise accounting
-- rules: each account has its four-digit code and a three-digit code of the
-- same class (first digit 1 assets, 2 liabilities, 3 equity, 4 cost, 5 profit
-- and loss). The short codes keep cash 101 and bank 102, and put receivables
-- at 122 and payables at 204, the codes the program falls back on when a
-- three-digit chart has no account of that name.
--
-- AccType is exactly one of 资产 负债 权益 成本 损益: the closing and the trial
-- balance group the accounts by that text. DC is 借 for a debit-side account,
-- 贷 for a credit-side one. The wizard reads the rows of one industry and
-- length in table order, so they are inserted in code order.
CREATE TABLE aCallingAcc (
  AccID VARCHAR(20) COLLATE NOCASE,
  AccName VARCHAR(50) COLLATE NOCASE,
  AccType VARCHAR(10) COLLATE NOCASE,
  DC VARCHAR(2) COLLATE NOCASE,
  [Length] VARCHAR(2) COLLATE NOCASE,
  CallingCode LONG
);
CREATE INDEX aCallingAcc_Calling ON aCallingAcc (CallingCode, [Length]);

-- One row per account: its two codes, and the industries (acalling codes, one
-- digit each) whose chart holds it.
CREATE TEMP TABLE chart (
  Code4 TEXT, Code3 TEXT, AccName TEXT, AccType TEXT, DC TEXT, Industries TEXT
);
INSERT INTO chart (Code4, Code3, AccName, AccType, DC, Industries) VALUES
  ('1001', '101', '现金',             '资产', '借', '1234'),
  ('1002', '102', '银行存款',         '资产', '借', '1234'),
  ('1009', '109', '其他货币资金',     '资产', '借', '1234'),
  ('1101', '111', '短期投资',         '资产', '借', '1234'),
  ('1102', '112', '短期投资跌价准备', '资产', '贷', '1234'),
  ('1111', '121', '应收票据',         '资产', '借', '1234'),
  ('1121', '126', '应收股利',         '资产', '借', '1234'),
  ('1122', '127', '应收利息',         '资产', '借', '1234'),
  ('1131', '122', '应收账款',         '资产', '借', '1234'),
  ('1133', '123', '其他应收款',       '资产', '借', '1234'),
  ('1141', '124', '坏账准备',         '资产', '贷', '1234'),
  ('1151', '125', '预付账款',         '资产', '借', '1234'),
  ('1161', '128', '应收补贴款',       '资产', '借', '1234'),
  ('1201', '131', '物资采购',         '资产', '借', '124'),
  ('1211', '132', '原材料',           '资产', '借', '234'),
  ('1221', '133', '包装物',           '资产', '借', '124'),
  ('1231', '134', '低值易耗品',       '资产', '借', '1234'),
  ('1232', '135', '材料成本差异',     '资产', '借', '2'),
  ('1241', '136', '自制半成品',       '资产', '借', '2'),
  ('1243', '137', '库存商品',         '资产', '借', '1234'),
  ('1244', '138', '商品进销差价',     '资产', '贷', '1'),
  ('1251', '139', '委托加工物资',     '资产', '借', '12'),
  ('1261', '141', '委托代销商品',     '资产', '借', '12'),
  ('1271', '142', '受托代销商品',     '资产', '借', '1'),
  ('1281', '149', '存货跌价准备',     '资产', '贷', '1234'),
  ('1291', '143', '分期收款发出商品', '资产', '借', '12'),
  ('1301', '151', '待摊费用',         '资产', '借', '1234'),
  ('1401', '161', '长期股权投资',     '资产', '借', '1234'),
  ('1402', '162', '长期债权投资',     '资产', '借', '1234'),
  ('1421', '169', '长期投资减值准备', '资产', '贷', '1234'),
  ('1501', '171', '固定资产',         '资产', '借', '1234'),
  ('1502', '172', '累计折旧',         '资产', '贷', '1234'),
  ('1505', '173', '固定资产减值准备', '资产', '贷', '1234'),
  ('1601', '174', '工程物资',         '资产', '借', '2'),
  ('1603', '175', '在建工程',         '资产', '借', '1234'),
  ('1701', '176', '固定资产清理',     '资产', '借', '1234'),
  ('1801', '181', '无形资产',         '资产', '借', '1234'),
  ('1805', '182', '无形资产减值准备', '资产', '贷', '1234'),
  ('1901', '185', '长期待摊费用',     '资产', '借', '1234'),
  ('1911', '191', '待处理财产损溢',   '资产', '借', '1234'),
  ('2101', '201', '短期借款',         '负债', '贷', '1234'),
  ('2111', '202', '应付票据',         '负债', '贷', '1234'),
  ('2121', '204', '应付账款',         '负债', '贷', '1234'),
  ('2131', '205', '预收账款',         '负债', '贷', '1234'),
  ('2141', '206', '代销商品款',       '负债', '贷', '1'),
  ('2151', '211', '应付工资',         '负债', '贷', '1234'),
  ('2153', '212', '应付福利费',       '负债', '贷', '1234'),
  ('2161', '213', '应付股利',         '负债', '贷', '1234'),
  ('2171', '214', '应交税金',         '负债', '贷', '1234'),
  ('2176', '215', '其他应交款',       '负债', '贷', '1234'),
  ('2181', '216', '其他应付款',       '负债', '贷', '1234'),
  ('2191', '217', '预提费用',         '负债', '贷', '1234'),
  ('2211', '218', '预计负债',         '负债', '贷', '1234'),
  ('2301', '221', '长期借款',         '负债', '贷', '1234'),
  ('2311', '222', '应付债券',         '负债', '贷', '1234'),
  ('2321', '223', '长期应付款',       '负债', '贷', '1234'),
  ('2331', '224', '专项应付款',       '负债', '贷', '1234'),
  ('2341', '229', '递延税款',         '负债', '贷', '1234'),
  ('3101', '301', '实收资本',         '权益', '贷', '1234'),
  ('3111', '311', '资本公积',         '权益', '贷', '1234'),
  ('3121', '321', '盈余公积',         '权益', '贷', '1234'),
  ('3131', '331', '本年利润',         '权益', '贷', '1234'),
  ('3141', '341', '利润分配',         '权益', '贷', '1234'),
  ('4101', '401', '生产成本',         '成本', '借', '2'),
  ('4105', '405', '制造费用',         '成本', '借', '2'),
  ('4107', '407', '劳务成本',         '成本', '借', '3'),
  ('5101', '501', '主营业务收入',     '损益', '贷', '1234'),
  ('5102', '502', '其他业务收入',     '损益', '贷', '1234'),
  ('5201', '511', '投资收益',         '损益', '贷', '1234'),
  ('5203', '513', '补贴收入',         '损益', '贷', '1234'),
  ('5301', '521', '营业外收入',       '损益', '贷', '1234'),
  ('5401', '531', '主营业务成本',     '损益', '借', '1234'),
  ('5402', '532', '主营业务税金及附加', '损益', '借', '1234'),
  ('5405', '535', '其他业务支出',     '损益', '借', '1234'),
  ('5501', '541', '营业费用',         '损益', '借', '1234'),
  ('5502', '542', '管理费用',         '损益', '借', '1234'),
  ('5503', '543', '财务费用',         '损益', '借', '1234'),
  ('5601', '551', '营业外支出',       '损益', '借', '1234'),
  ('5701', '561', '所得税',           '损益', '借', '1234'),
  ('5801', '571', '以前年度损益调整', '损益', '贷', '1234');

INSERT INTO aCallingAcc (AccID, AccName, AccType, DC, [Length], CallingCode)
  SELECT c.Code4, c.AccName, c.AccType, c.DC, '4', a.CallingCode
  FROM acalling a JOIN chart c ON instr(c.Industries, a.CallingCode) > 0
  ORDER BY a.CallingCode, c.Code4;
INSERT INTO aCallingAcc (AccID, AccName, AccType, DC, [Length], CallingCode)
  SELECT c.Code3, c.AccName, c.AccType, c.DC, '3', a.CallingCode
  FROM acalling a JOIN chart c ON instr(c.Industries, a.CallingCode) > 0
  ORDER BY a.CallingCode, c.Code3;

DROP TABLE chart;
