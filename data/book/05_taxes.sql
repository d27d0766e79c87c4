-- Tax offices offered by the tax item and income tax windows.
CREATE TABLE GRatePayingBureau (
  RatePayingBureau VARCHAR(20) COLLATE NOCASE
);
INSERT INTO GRatePayingBureau (RatePayingBureau) VALUES
  ('国家税务局'),
  ('地方税务局');

-- The company's tax items. TaxType "1" is value-added tax (offered as the
-- sales and purchase tax of items and orders), "2" a proportional tax.
-- TaxRate is a fraction (0.13 for 13 %); AccID is the tax payable account of
-- the standard four-digit chart (2171 应交税金, 2176 其他应交款). The
-- value-added tax items are the rates in force: 13 % on goods, 9 % on farm
-- products, books and transport, 6 % on services, and the small-scale
-- taxpayer's 3 % with its reduced 1 %.
CREATE TABLE gCorporationIncomeTax (
  TaxCode VARCHAR(50) COLLATE NOCASE,
  TaxName VARCHAR(50) COLLATE NOCASE,
  TaxType VARCHAR(2) COLLATE NOCASE,
  TaxRate DOUBLE,
  TaxBureau VARCHAR(50) COLLATE NOCASE,
  AccID VARCHAR(30) COLLATE NOCASE,
  TNote VARCHAR(50) COLLATE NOCASE
);
INSERT INTO gCorporationIncomeTax (TaxCode, TaxName, TaxType, TaxRate, TaxBureau, AccID, TNote) VALUES
  ('01', '增值税13%', '1', 0.13, '国家税务局', '2171', '销售或进口货物、加工修理修配劳务、有形动产租赁'),
  ('02', '增值税9%',  '1', 0.09, '国家税务局', '2171', '农产品、图书、交通运输、不动产租赁等'),
  ('03', '增值税3%',  '1', 0.03, '国家税务局', '2171', '小规模纳税人征收率'),
  ('04', '营业税',    '2', 0.05, '地方税务局', '2171', '服务业营业额'),
  ('05', '城市维护建设税', '2', 0.07, '地方税务局', '2171', '按实缴增值税、营业税计征（市区）'),
  ('06', '教育费附加', '2', 0.03, '地方税务局', '2176', '按实缴增值税、营业税计征'),
  ('07', '企业所得税', '2', 0.25, '国家税务局', '2171', '按应纳税所得额计征'),
  ('08', '增值税6%',  '1', 0.06, '国家税务局', '2171', '现代服务、金融服务、生活服务等'),
  ('09', '增值税1%',  '1', 0.01, '国家税务局', '2171', '小规模纳税人减按1%征收');

-- Personal income tax kinds, one row per bracket in the order the salary
-- calculation tries them. The threshold (IncomeNumber) comes off the pay
-- before the brackets apply; HighPoint 0 marks the open top bracket; TaxRate
-- is in percent and DeductNumber the quick deduction.
CREATE TABLE hSalaryTaxConfine (
  TaxTypeID VARCHAR(20) COLLATE NOCASE,
  TaxType VARCHAR(20) COLLATE NOCASE,
  LowPoint DOUBLE,
  HighPoint DOUBLE,
  TaxRate DOUBLE,
  DeductNumber DOUBLE,
  IsIncomeRate BIT DEFAULT 0,
  IncomeRate DOUBLE,
  IncomeNumber DOUBLE,
  TaxDescription VARCHAR(100) COLLATE NOCASE,
  RatePayingBureau VARCHAR(20) COLLATE NOCASE
);
INSERT INTO hSalaryTaxConfine (TaxTypeID, TaxType, LowPoint, HighPoint, TaxRate, DeductNumber, IsIncomeRate, IncomeNumber, TaxDescription, RatePayingBureau) VALUES
  ('01', '工资薪金所得', 0,      3000,   3,   0,      0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 3000,   12000,  10,  210,    0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 12000,  25000,  20,  1410,   0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 25000,  35000,  25,  2660,   0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 35000,  55000,  30,  4410,   0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 55000,  80000,  35,  7160,   0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('01', '工资薪金所得', 80000,  0,      45,  15160,  0, 5000, '中国公民工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 0,      3000,   3,   0,      0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 3000,   12000,  10,  210,    0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 12000,  25000,  20,  1410,   0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 25000,  35000,  25,  2660,   0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 35000,  55000,  30,  4410,   0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 55000,  80000,  35,  7160,   0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('02', '外籍人员工薪', 80000,  0,      45,  15160,  0, 5000, '外籍人员工资、薪金所得，每月减除费用5000元', '地方税务局'),
  ('03', '劳务报酬所得', 0,      20000,  20, 0,     0, 800,  '劳务报酬所得按次计征，每次收入不超过4000元的减除费用800元', '地方税务局'),
  ('03', '劳务报酬所得', 20000,  50000,  30, 2000,  0, 800,  '劳务报酬所得按次计征，每次收入不超过4000元的减除费用800元', '地方税务局'),
  ('03', '劳务报酬所得', 50000,  0,      40, 7000,  0, 800,  '劳务报酬所得按次计征，每次收入不超过4000元的减除费用800元', '地方税务局');
