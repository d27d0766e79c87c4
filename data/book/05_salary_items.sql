-- Salary items: the book starts without any; the user defines them in the
-- salary item window. Columns the inserts of some kinds leave out take the
-- defaults below (no employee type, no amount, no rate, not a plus item).
CREATE TABLE hSalaryItems (
  SalaryItemID VARCHAR(10) COLLATE NOCASE,
  SalaryItem VARCHAR(20) COLLATE NOCASE,
  ItemProperty VARCHAR(2) COLLATE NOCASE,
  EmpTypeID LONG DEFAULT 0,
  EmpTypeName VARCHAR(20) COLLATE NOCASE,
  UPOrDown BIT DEFAULT 0,
  OnSheet BIT DEFAULT 0,
  AccountType LONG DEFAULT 0,
  FixedMoney DOUBLE DEFAULT 0,
  Formula VARCHAR(255) COLLATE NOCASE,
  [Percent] DOUBLE DEFAULT 0,
  Active BIT DEFAULT 0,
  RankInSheet LONG,
  TaxTypeID VARCHAR(20) COLLATE NOCASE,
  TaxType VARCHAR(20) COLLATE NOCASE,
  CaptionFormul VARCHAR(255) COLLATE NOCASE,
  NotAccount BIT DEFAULT 0
);
