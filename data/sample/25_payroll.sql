-- The payroll set-up of the sample book: the salary items, each employee's
-- standing pay and the salary cost allocation, as the salary item window, the
-- salary confirmation and the allocation set-up window store them.

-- Pay items (A), sums (B) and the income tax (D), in sheet order. 基本工资 and
-- 岗位津贴 come from each employee's standing amounts, 绩效奖金 and 缺勤扣款 are
-- typed on each month's sheet, 交通补贴 is the same for everyone and 代扣社保
-- is the employee's share of social insurance, a rate of the base pay.
INSERT INTO hSalaryItems (SalaryItemID, SalaryItem, ItemProperty, EmpTypeID, EmpTypeName, UPOrDown, OnSheet,
                          AccountType, FixedMoney, Formula, [Percent], Active, RankInSheet, TaxTypeID, TaxType) VALUES
  ('01', '基本工资',   'A', 0, '', 1, 1, 0, 0,   '',                                              0,    1, 1, '', ''),
  ('02', '岗位津贴',   'A', 0, '', 1, 1, 0, 0,   '',                                              0,    1, 2, '', ''),
  ('03', '绩效奖金',   'A', 0, '', 1, 1, 0, 0,   '',                                              0,    1, 3, '', ''),
  ('04', '交通补贴',   'A', 0, '', 1, 1, 1, 300, '',                                              0,    1, 4, '', ''),
  ('05', '缺勤扣款',   'A', 0, '', 0, 1, 0, 0,   '',                                              0,    1, 5, '', ''),
  ('06', '应发合计',   'B', 0, '', 0, 1, 3, 0,   '基本工资+岗位津贴+绩效奖金+交通补贴-缺勤扣款', 0,    1, 6, '', ''),
  ('07', '代扣社保',   'A', 0, '', 0, 1, 2, 0,   '基本工资',                                      10.5, 1, 7, '', ''),
  ('08', '个人所得税', 'D', 0, '', 0, 1, 3, 0,   '应发合计-代扣社保',                             0,    1, 8, '01', '工资薪金所得'),
  ('09', '实发工资',   'B', 0, '', 0, 1, 3, 0,   '应发合计-代扣社保-个人所得税',                  0,    1, 9, '', '');

-- The standing pay of each employee (the items typed each month).
INSERT INTO HSalaryAffirm (EmpID, SalaryItem, SalaryMoney) VALUES
  ('001', '基本工资', 12000), ('001', '岗位津贴', 3000),
  ('002', '基本工资', 8000),  ('002', '岗位津贴', 1500),
  ('003', '基本工资', 5000),  ('003', '岗位津贴', 800),
  ('004', '基本工资', 7000),  ('004', '岗位津贴', 1500),
  ('005', '基本工资', 4500),  ('005', '岗位津贴', 600),
  ('006', '基本工资', 5000),  ('006', '岗位津贴', 1000),
  ('007', '基本工资', 3500),  ('007', '岗位津贴', 400),
  ('008', '基本工资', 6500),  ('008', '岗位津贴', 1200),
  ('009', '基本工资', 4800),  ('009', '岗位津贴', 800),
  ('010', '基本工资', 3200),  ('010', '岗位津贴', 300);

-- The gross pay of managers is an administrative cost, that of the sales,
-- purchasing and warehouse staff a selling cost; both are owed on 应付工资
-- until they are paid. The temporary staff type has no allocation.
INSERT INTO hSalaryInterfix (EmpTypeID, EmpTypeName, SalaryItemID, SalaryItemName, InAccTypeID, InAccTypeName,
                             OutAccTypeID, OutAccTypeName)
  SELECT t.EmpTypeID, t.EmpTypeName, CASE WHEN t.EmpTypeID <= 4 THEN '06' ELSE '' END,
         CASE WHEN t.EmpTypeID <= 4 THEN '应发合计' ELSE '' END,
         CASE t.EmpTypeID WHEN 1 THEN '5502' WHEN 5 THEN '' ELSE '5501' END,
         CASE t.EmpTypeID WHEN 1 THEN '管理费用' WHEN 5 THEN '' ELSE '营业费用' END,
         CASE WHEN t.EmpTypeID <= 4 THEN '2151' ELSE '' END,
         CASE WHEN t.EmpTypeID <= 4 THEN '应付工资' ELSE '' END
  FROM hEmployeeType t ORDER BY t.rowid;
