-- Book parameters, periods, chart of accounts, vouchers, stock by value, cash and bank, expenses.

-- The one-row table of book parameters, written when the book is created.
CREATE TABLE aGLInfo (
  StartYear SHORT,
  StartMonth SHORT,
  Calling VARCHAR(50) COLLATE NOCASE,
  CallingProperty VARCHAR(50) COLLATE NOCASE,
  AccLevel SHORT,
  AccStruct VARCHAR(20) COLLATE NOCASE,
  IsMustCheck BIT DEFAULT 0,
  IsSameMan BIT DEFAULT 0,
  IsCombine BIT DEFAULT 0,
  StartFlag BIT DEFAULT 0,
  VoucherWord VARCHAR(50) COLLATE NOCASE
);

-- The periods of the current year; exactly one row is the current period.
CREATE TABLE aPeriod (
  "Year" SHORT,
  Period SHORT,
  "Begin" VARCHAR(20) COLLATE NOCASE,
  "End" VARCHAR(20) COLLATE NOCASE,
  Flag BIT DEFAULT 0,
  isCurrentPeriod BIT DEFAULT 0
);
CREATE INDEX aPeriod_Year ON aPeriod ("Year", Period);

-- The chart of accounts repeated for every year and period with that period's balances.
-- Closing copies whole rows with SELECT *, so the column order is part of the table.
CREATE TABLE aMyAccList (
  AccID VARCHAR(50) COLLATE NOCASE,
  AccName VARCHAR(100) COLLATE NOCASE,
  AccType VARCHAR(50) COLLATE NOCASE,
  SuperAcc VARCHAR(50) COLLATE NOCASE,
  Note VARCHAR(255) COLLATE NOCASE,
  AccLevel SHORT DEFAULT 0,
  LastLevel BIT DEFAULT 0,
  DC BIT DEFAULT 0,
  BeginingDebit CURRENCY DEFAULT 0,
  BeginingCredit CURRENCY DEFAULT 0,
  CMType VARCHAR(50) COLLATE NOCASE,
  CMChg BIT DEFAULT 0,
  yrBegining CURRENCY DEFAULT 0,
  Number1 BIT DEFAULT 0,
  CurrentBal CURRENCY DEFAULT 0,
  MonthBeginBal CURRENCY DEFAULT 0,
  Recedit BIT DEFAULT 0,
  ReportGroup VARCHAR(50) COLLATE NOCASE,
  ReportLine SHORT,
  Active BIT DEFAULT 0,
  cDebit CURRENCY DEFAULT 0,
  cCredit CURRENCY DEFAULT 0,
  "Year" SHORT,
  Period SHORT,
  YDebit CURRENCY DEFAULT 0,
  YCredit CURRENCY DEFAULT 0,
  SuperAccName VARCHAR(100) COLLATE NOCASE
);
CREATE INDEX aMyAccList_Year ON aMyAccList ("Year", Period, AccID);
CREATE INDEX aMyAccList_AccID ON aMyAccList (AccID);

-- The preset accounts of the book's industry; they cannot be edited or deleted.
CREATE TABLE aAccList (
  AccID VARCHAR(50) COLLATE NOCASE,
  AccName VARCHAR(100) COLLATE NOCASE,
  AccType VARCHAR(50) COLLATE NOCASE,
  AccLevel SHORT DEFAULT 0,
  LastLevel BIT DEFAULT 0,
  DC BIT DEFAULT 0,
  Period SHORT,
  "Year" SHORT,
  BeginingDebit CURRENCY DEFAULT 0,
  BeginingCredit CURRENCY DEFAULT 0,
  CurrentBal CURRENCY DEFAULT 0,
  MonthBeginBal CURRENCY DEFAULT 0,
  cDebit CURRENCY DEFAULT 0,
  cCredit CURRENCY DEFAULT 0,
  YDebit CURRENCY DEFAULT 0,
  YCredit CURRENCY DEFAULT 0,
  IndustyType VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX aAccList_AccID ON aAccList (AccID);

-- Snapshot of every account's opening figures taken when the book is started.
-- The start fills the first seven columns in this order; the opening-balance view of a
-- started book also reads name, side and year totals, which the start leaves empty.
CREATE TABLE aMyAccIni (
  "Year" SHORT,
  Period SHORT,
  AccID VARCHAR(50) COLLATE NOCASE,
  yrBegining CURRENCY DEFAULT 0,
  cDebit CURRENCY DEFAULT 0,
  cCredit CURRENCY DEFAULT 0,
  MonthBeginBal CURRENCY DEFAULT 0,
  AccName VARCHAR(100) COLLATE NOCASE,
  DC BIT DEFAULT 0,
  YDebit CURRENCY DEFAULT 0,
  YCredit CURRENCY DEFAULT 0
);
CREATE INDEX aMyAccIni_Year ON aMyAccIni ("Year", Period, AccID);

-- Voucher lines of the current year: a voucher is all lines of one year, period, word and number.
CREATE TABLE aVoucher (
  "Year" SHORT,
  Period SHORT,
  VoucherType VARCHAR(10) COLLATE NOCASE,
  TransID VARCHAR(20) COLLATE NOCASE,
  Line VARCHAR(10) COLLATE NOCASE,
  StampDate VARCHAR(20) COLLATE NOCASE,
  Description VARCHAR(255) COLLATE NOCASE,
  AccID VARCHAR(50) COLLATE NOCASE,
  Debit CURRENCY DEFAULT 0,
  Credit CURRENCY DEFAULT 0,
  Keeper VARCHAR(50) COLLATE NOCASE,
  GlAdd VARCHAR(20) COLLATE NOCASE,
  IsFalse BIT DEFAULT 0,
  DataSource VARCHAR(50) COLLATE NOCASE,
  DataSourceID VARCHAR(50) COLLATE NOCASE,
  flag BIT DEFAULT 0,
  FlagSource VARCHAR(50) COLLATE NOCASE,
  IfLogout BIT DEFAULT 0,
  ISCheck BIT DEFAULT 0,
  Checker VARCHAR(50) COLLATE NOCASE,
  ISPost BIT DEFAULT 0,
  Poster VARCHAR(50) COLLATE NOCASE,
  postDate VARCHAR(20) COLLATE NOCASE,
  AutoID INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX aVoucher_Voucher ON aVoucher ("Year", Period, VoucherType, TransID);
-- The next voucher number is the largest number read as an integer.
CREATE INDEX aVoucher_Number ON aVoucher ("Year", Period, VoucherType, CAST(TransID AS INTEGER) COLLATE BINARY);
CREATE INDEX aVoucher_AccID ON aVoucher (AccID, "Year", Period);
CREATE INDEX aVoucher_DataSourceID ON aVoucher (DataSourceID);
-- The voucher window's default date is the latest date of the period.
CREATE INDEX aVoucher_Date ON aVoucher ("Year", Period, StampDate);
-- Posting sums the posted lines of a period by account from this index alone.
CREATE INDEX aVoucher_Posting ON aVoucher ("Year", Period, AccID, ISPost, Debit, Credit);
-- The balance rebuild and the voucher check read a period's lines once from
-- this index alone, in its order: the sums by account and each voucher's own
-- sums, accounts and mark. It is keyed by Year*100+Period, which no other
-- statement names, so the engine never takes it for a voucher's or an
-- account's own lines, which their narrower indexes find directly.
CREATE INDEX aVoucher_PeriodLines ON aVoucher ("Year"*100+Period, AccID, ISPost, Debit, Credit, VoucherType, TransID,
  Line, IsFalse, "Year", Period);
-- The voucher query list groups and orders a year's lines from this index
-- alone, in its own order; the state columns are there for its filters.
CREATE INDEX aVoucher_List ON aVoucher ("Year", VoucherType, CAST(TransID AS INTEGER) COLLATE NOCASE, StampDate,
  Period, TransID, Keeper, DataSource, IsFalse, Debit, flag, IfLogout, ISCheck, ISPost);

-- Stock by value: balance of one item in one period.
CREATE TABLE aAccItems (
  iYear SHORT,
  iPeriod SHORT,
  ItemID VARCHAR(50) COLLATE NOCASE,
  BeginQty DOUBLE DEFAULT 0,
  CurrentQty DOUBLE DEFAULT 0,
  BeginTotal CURRENCY DEFAULT 0,
  CurrentTotal CURRENCY DEFAULT 0,
  iCost DOUBLE DEFAULT 0
);
CREATE INDEX aAccItems_Period ON aAccItems (iYear, iPeriod, ItemID);

-- Stock by value: one movement per document line, read in the order of entry.
CREATE TABLE aAccActivities (
  iYear SHORT,
  iPeriod SHORT,
  IsCreateVoucher BIT DEFAULT 0,
  VoucherWord VARCHAR(10) COLLATE NOCASE,
  VoucherID VARCHAR(20) COLLATE NOCASE,
  OrderID VARCHAR(50) COLLATE NOCASE,
  iType SHORT,
  ItemID VARCHAR(50) COLLATE NOCASE,
  RowID LONG,
  Corp VARCHAR(50) COLLATE NOCASE,
  iDate VARCHAR(20) COLLATE NOCASE,
  DataSource VARCHAR(50) COLLATE NOCASE,
  InQty DOUBLE DEFAULT 0,
  OutQty DOUBLE DEFAULT 0,
  InTotal CURRENCY DEFAULT 0,
  OutTotal CURRENCY DEFAULT 0,
  InAllTotal CURRENCY DEFAULT 0,
  OutAllTotal CURRENCY DEFAULT 0,
  InTax CURRENCY DEFAULT 0,
  OutTax CURRENCY DEFAULT 0,
  TaxRate DOUBLE DEFAULT 0,
  autoid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX aAccActivities_Period ON aAccActivities (iYear, iPeriod, ItemID);
CREATE INDEX aAccActivities_OrderID ON aAccActivities (OrderID);

-- Cash boxes and bank accounts, one row per account, year and period with its balances.
CREATE TABLE aCashBank (
  CBName VARCHAR(50) COLLATE NOCASE,
  IsCash BIT DEFAULT 0,
  AccID VARCHAR(50) COLLATE NOCASE,
  BankName VARCHAR(100) COLLATE NOCASE,
  BankAccounts VARCHAR(50) COLLATE NOCASE,
  BeginBal CURRENCY DEFAULT 0,
  CurrentBal CURRENCY DEFAULT 0,
  cDebit CURRENCY DEFAULT 0,
  cCredit CURRENCY DEFAULT 0,
  YDebit CURRENCY DEFAULT 0,
  YCredit CURRENCY DEFAULT 0,
  cYear SHORT,
  cPeriod SHORT
);
CREATE INDEX aCashBank_Period ON aCashBank (cYear, cPeriod, CBName);
CREATE INDEX aCashBank_CBName ON aCashBank (CBName);

-- Settlement methods and the cash or bank account each posts to.
CREATE TABLE aPayTerms (
  PayMentID VARCHAR(20) COLLATE NOCASE,
  PayMethod VARCHAR(50) COLLATE NOCASE,
  CashBank VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX aPayTerms_PayMentID ON aPayTerms (PayMentID);
-- The usual settlement methods, on the accounts of the standard four-digit
-- chart (the new-book wizard finds them in the book's own chart): money that
-- moves through the bank posts to 银行存款; a commercial draft received is
-- no money yet and waits in 应收票据.
INSERT INTO aPayTerms (PayMentID, PayMethod, CashBank) VALUES
  ('01', '现金',     '1001'),
  ('02', '转账支票', '1002'),
  ('03', '现金支票', '1002'),
  ('04', '电汇',     '1002'),
  ('05', '银行汇票', '1002'),
  ('06', '商业汇票', '1111');

-- Cash and bank transfer documents.
CREATE TABLE aBankAccess (
  OrderID VARCHAR(20) COLLATE NOCASE,
  OrderType SHORT,
  cDate VARCHAR(20) COLLATE NOCASE,
  RegestMan VARCHAR(50) COLLATE NOCASE,
  TotalIn CURRENCY DEFAULT 0,
  TotalOut CURRENCY DEFAULT 0,
  IsCheck BIT DEFAULT 0,
  cYear SHORT,
  cPeriod SHORT
);
CREATE INDEX aBankAccess_OrderID ON aBankAccess (OrderID);
CREATE INDEX aBankAccess_Period ON aBankAccess (cYear, cPeriod);
-- The cash and bank journal reads the audited slips in date and number order
-- from this index alone.
CREATE INDEX aBankAccess_Journal ON aBankAccess (cDate, OrderID, IsCheck, cYear, cPeriod, RegestMan);

-- Lines of cash and bank transfers: money into or out of one account.
CREATE TABLE aBankAccessDetail (
  OrderID VARCHAR(20) COLLATE NOCASE,
  RowID LONG,
  CBName VARCHAR(50) COLLATE NOCASE,
  PayMentID VARCHAR(20) COLLATE NOCASE,
  BillID VARCHAR(50) COLLATE NOCASE,
  GotoIn CURRENCY DEFAULT 0,
  GotoOut CURRENCY DEFAULT 0
);
CREATE INDEX aBankAccessDetail_OrderID ON aBankAccessDetail (OrderID, RowID);
CREATE INDEX aBankAccessDetail_CBName ON aBankAccessDetail (CBName);

-- Expense categories (two levels) with their account and budgets.
CREATE TABLE aExpenseCat (
  CatID VARCHAR(10) COLLATE NOCASE,
  Category VARCHAR(50) COLLATE NOCASE,
  catin VARCHAR(10) COLLATE NOCASE,
  catAcc VARCHAR(50) COLLATE NOCASE,
  catBase BIT DEFAULT 0,
  MonthBudget CURRENCY DEFAULT 0,
  YearBudget CURRENCY DEFAULT 0,
  CatRmainOriginal CURRENCY DEFAULT 0
);
CREATE INDEX aExpenseCat_CatID ON aExpenseCat (CatID);

-- Employee advances; empEid numbers them and the claims refer to it.
CREATE TABLE aEmpExpense (
  empEid INTEGER PRIMARY KEY AUTOINCREMENT,
  date1 VARCHAR(20) COLLATE NOCASE,
  DeptName VARCHAR(50) COLLATE NOCASE,
  gl SHORT DEFAULT 0,
  money CURRENCY DEFAULT 0,
  note VARCHAR(50) COLLATE NOCASE,
  EmpID VARCHAR(50) COLLATE NOCASE,
  dc BIT DEFAULT 0,
  moneyMax CURRENCY DEFAULT 0,
  moneyPay CURRENCY DEFAULT 0
);
CREATE INDEX aEmpExpense_EmpID ON aEmpExpense (EmpID);

-- The advance ceiling of each employee.
CREATE TABLE aEmpMoney (
  EmpID VARCHAR(50) COLLATE NOCASE,
  MaxMoney CURRENCY DEFAULT 0
);
CREATE INDEX aEmpMoney_EmpID ON aEmpMoney (EmpID);

-- Expense claims with the voucher they made.
CREATE TABLE aExpense (
  ExpenseID VARCHAR(20) COLLATE NOCASE,
  ExpDate VARCHAR(20) COLLATE NOCASE,
  EmpID VARCHAR(50) COLLATE NOCASE,
  AmtInvoice LONG DEFAULT 0,
  ExpAmount CURRENCY DEFAULT 0,
  ExpFact CURRENCY DEFAULT 0,
  Category VARCHAR(10) COLLATE NOCASE,
  VoucherID VARCHAR(10) COLLATE NOCASE,
  VoucherNumber VARCHAR(20) COLLATE NOCASE,
  eYear SHORT,
  ePeriod SHORT
);
CREATE INDEX aExpense_ExpenseID ON aExpense (ExpenseID);
CREATE INDEX aExpense_Category ON aExpense (Category, eYear, ePeriod);

-- The advances a claim offsets or repays.
CREATE TABLE aExpenseDetail (
  ExpenseID VARCHAR(20) COLLATE NOCASE,
  ExpID LONG,
  Money CURRENCY DEFAULT 0,
  MoneyPay CURRENCY DEFAULT 0,
  ExpWash CURRENCY DEFAULT 0,
  ExpFact CURRENCY DEFAULT 0,
  RowID LONG
);
CREATE INDEX aExpenseDetail_ExpenseID ON aExpenseDetail (ExpenseID, RowID);
