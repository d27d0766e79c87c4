-- Users, rights, work log, company and sales regions of a book.
-- Yes/no columns hold 1 and 0; money and quantity running totals start at 0.

-- Users of the book: login name, group, password and the saved navigation layout.
-- The password keeps its letter case: a login must type it exactly.
CREATE TABLE gUser (
  UserName VARCHAR(50) COLLATE NOCASE,
  EmpName VARCHAR(50) COLLATE NOCASE,
  UserGroup VARCHAR(50) COLLATE NOCASE,
  PassWord VARCHAR(50) COLLATE BINARY,
  BuiltDate VARCHAR(20) COLLATE NOCASE,
  Canceled BIT DEFAULT 0,
  MenuPath MEMO TEXT COLLATE NOCASE,
  LastForm VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX gUser_UserName ON gUser (UserName);

-- Rights of each user per menu node; the rows of user "System" are the master list of nodes.
CREATE TABLE guserform (
  UserName VARCHAR(50) COLLATE NOCASE,
  MenuID VARCHAR(10) COLLATE NOCASE,
  MenuName VARCHAR(50) COLLATE NOCASE,
  MenuKey VARCHAR(50) COLLATE NOCASE,
  MenuIco VARCHAR(50) COLLATE NOCASE,
  IsReadable BIT DEFAULT 0,
  IsEditable BIT DEFAULT 0,
  IsDeletable BIT DEFAULT 0,
  IsAddNew BIT DEFAULT 0
);
CREATE INDEX guserform_UserName ON guserform (UserName, MenuID);

-- The work log: one row per logged action.
CREATE TABLE cWorkingLog (
  workdate VARCHAR(20) COLLATE NOCASE,
  worktime VARCHAR(20) COLLATE NOCASE,
  username VARCHAR(50) COLLATE NOCASE,
  worksort VARCHAR(255) COLLATE NOCASE,
  workstate VARCHAR(50) COLLATE NOCASE,
  workerr VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX cWorkingLog_workdate ON cWorkingLog (workdate, worktime);

-- The company that keeps the book (one row) with its default tax items.
CREATE TABLE cMyInfo (
  Company VARCHAR(100) COLLATE NOCASE,
  LogoPath VARCHAR(255) COLLATE NOCASE,
  Province VARCHAR(50) COLLATE NOCASE,
  City VARCHAR(50) COLLATE NOCASE,
  AddressInlaw VARCHAR(255) COLLATE NOCASE,
  PostalCode VARCHAR(20) COLLATE NOCASE,
  Lawman VARCHAR(50) COLLATE NOCASE,
  Phone VARCHAR(50) COLLATE NOCASE,
  TaxNo VARCHAR(50) COLLATE NOCASE,
  BankName VARCHAR(100) COLLATE NOCASE,
  BankNo VARCHAR(50) COLLATE NOCASE,
  CrpIncomTax VARCHAR(50) COLLATE NOCASE,
  ValueAddedTax VARCHAR(50) COLLATE NOCASE,
  SalesTax VARCHAR(50) COLLATE NOCASE,
  SalesAppendTax VARCHAR(50) COLLATE NOCASE
);

-- Sales regions, coded by levels under a superior region.
CREATE TABLE cRegion (
  RegionID VARCHAR(50) COLLATE NOCASE,
  RegionName VARCHAR(50) COLLATE NOCASE,
  SuperRegionID VARCHAR(50) COLLATE NOCASE,
  SuperRegionName VARCHAR(50) COLLATE NOCASE,
  Description VARCHAR(255) COLLATE NOCASE,
  RegionLevel SHORT,
  LowestRegion BIT DEFAULT 0
);
CREATE INDEX cRegion_RegionID ON cRegion (RegionID);
