-- Departments, employees, standing salary values, monthly salary sheets and salary cost allocation.

-- Departments coded by levels after the book's department code rule.
CREATE TABLE gDept (
  DeptID VARCHAR(10) COLLATE NOCASE,
  DeptName VARCHAR(50) COLLATE NOCASE,
  DeptHeaderName VARCHAR(50) COLLATE NOCASE,
  DeptAccID VARCHAR(50) COLLATE NOCASE,
  DeptAccName VARCHAR(100) COLLATE NOCASE,
  SuperDeptID VARCHAR(10) COLLATE NOCASE,
  SuperDeptName VARCHAR(50) COLLATE NOCASE,
  LowestDept BIT DEFAULT 0,
  Description VARCHAR(255) COLLATE NOCASE,
  DeptLevel LONG,
  DeptPerson LONG DEFAULT 0,
  IsOverstep BIT DEFAULT 0
);
CREATE UNIQUE INDEX gDept_DeptID ON gDept (DeptID);
CREATE UNIQUE INDEX gDept_DeptName ON gDept (DeptName);

-- Employees; id is the row number that the sales return keeps for its approver.
CREATE TABLE gEmployee (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  EmpID VARCHAR(20) COLLATE NOCASE,
  EmpName VARCHAR(50) COLLATE NOCASE,
  UniformID VARCHAR(20) COLLATE NOCASE,
  CurrentState VARCHAR(10) COLLATE NOCASE,
  Birthday VARCHAR(20) COLLATE NOCASE,
  Sex VARCHAR(10) COLLATE NOCASE,
  Nation VARCHAR(20) COLLATE NOCASE,
  HandPhone VARCHAR(20) COLLATE NOCASE,
  Pager VARCHAR(20) COLLATE NOCASE,
  Email VARCHAR(50) COLLATE NOCASE,
  Stuey VARCHAR(10) COLLATE NOCASE,
  School VARCHAR(50) COLLATE NOCASE,
  Spec VARCHAR(50) COLLATE NOCASE,
  DeptID VARCHAR(10) COLLATE NOCASE,
  DeptName VARCHAR(50) COLLATE NOCASE,
  Position VARCHAR(50) COLLATE NOCASE,
  WorkPhone VARCHAR(20) COLLATE NOCASE,
  EmpTypeID LONG,
  EmpTypeName VARCHAR(50) COLLATE NOCASE,
  JoinDate VARCHAR(20) COLLATE NOCASE,
  HireDate VARCHAR(20) COLLATE NOCASE,
  LeaveDate VARCHAR(20) COLLATE NOCASE,
  LeaveReason VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX gEmployee_EmpID ON gEmployee (EmpID);
CREATE INDEX gEmployee_DeptID ON gEmployee (DeptID);

-- Each employee's standing salary values, by item name.
CREATE TABLE HSalaryAffirm (
  EmpID VARCHAR(20) COLLATE NOCASE,
  SalaryItem VARCHAR(50) COLLATE NOCASE,
  SalaryMoney DOUBLE DEFAULT 0
);
CREATE UNIQUE INDEX HSalaryAffirm_EmpID ON HSalaryAffirm (EmpID, SalaryItem);

-- Monthly salary sheets, numbered freely within a year and month.
CREATE TABLE hSalaryMonth (
  InputID VARCHAR(10) COLLATE NOCASE,
  TheYear SHORT,
  TheMonth SHORT
);
CREATE INDEX hSalaryMonth_Sheet ON hSalaryMonth (TheYear, TheMonth, InputID);
-- A sheet's key; the save adds its header row unless the key is there.
CREATE UNIQUE INDEX hSalaryMonth_Key ON hSalaryMonth (InputID, TheYear, TheMonth);

-- The amounts of the salary sheets, one per sheet, employee and item name.
CREATE TABLE hSalaryMonthDetail (
  InputID VARCHAR(10) COLLATE NOCASE,
  TheYear SHORT,
  TheMonth SHORT,
  EmpID VARCHAR(20) COLLATE NOCASE,
  SalaryItem VARCHAR(50) COLLATE NOCASE,
  SalaryMoney DOUBLE DEFAULT 0,
  Payed BIT DEFAULT 0
);
CREATE INDEX hSalaryMonthDetail_Month ON hSalaryMonthDetail (TheYear, TheMonth, EmpID, SalaryItem);
CREATE INDEX hSalaryMonthDetail_Sheet ON hSalaryMonthDetail (InputID, TheYear, TheMonth);
-- One amount per sheet, employee and item: the save writes it by one upsert.
CREATE UNIQUE INDEX hSalaryMonthDetail_Key ON hSalaryMonthDetail (InputID, TheYear, TheMonth, EmpID, SalaryItem);

-- Salary cost allocation set-up: per employee type the item and the two accounts.
CREATE TABLE hSalaryInterfix (
  EmpTypeID LONG,
  EmpTypeName VARCHAR(50) COLLATE NOCASE,
  SalaryItemID VARCHAR(20) COLLATE NOCASE,
  SalaryItemName VARCHAR(50) COLLATE NOCASE,
  InAccTypeID VARCHAR(50) COLLATE NOCASE,
  InAccTypeName VARCHAR(100) COLLATE NOCASE,
  OutAccTypeID VARCHAR(50) COLLATE NOCASE,
  OutAccTypeName VARCHAR(100) COLLATE NOCASE
);
