-- The expense categories staff claim their expenses on, with their budgets:
-- travel, entertainment and office costs are administrative costs, freight a
-- selling cost.
INSERT INTO aExpenseCat (CatID, Category, catin, catAcc, catBase, MonthBudget, YearBudget, CatRmainOriginal) VALUES
  ('01', '差旅费',     '', '5502', 1, 3000, 36000, 0),
  ('02', '业务招待费', '', '5502', 1, 2000, 24000, 0),
  ('03', '办公费',     '', '5502', 1, 1500, 18000, 0),
  ('04', '运杂费',     '', '5501', 1, 2500, 30000, 0);
