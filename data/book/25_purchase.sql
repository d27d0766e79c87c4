-- Suppliers, purchase orders, goods receipts, payments and purchase returns.

-- Suppliers with their payable account and running totals.
CREATE TABLE pSuppliers (
  SupplierNo VARCHAR(50) COLLATE NOCASE,
  SupplierName VARCHAR(100) COLLATE NOCASE,
  JoinDate VARCHAR(20) COLLATE NOCASE,
  Contact VARCHAR(50) COLLATE NOCASE,
  Position VARCHAR(50) COLLATE NOCASE,
  Phone VARCHAR(50) COLLATE NOCASE,
  Fax VARCHAR(50) COLLATE NOCASE,
  Email VARCHAR(100) COLLATE NOCASE,
  TaxNo VARCHAR(50) COLLATE NOCASE,
  Bank VARCHAR(100) COLLATE NOCASE,
  BankNo VARCHAR(50) COLLATE NOCASE,
  Province VARCHAR(50) COLLATE NOCASE,
  City VARCHAR(50) COLLATE NOCASE,
  PostalCode VARCHAR(20) COLLATE NOCASE,
  Address VARCHAR(255) COLLATE NOCASE,
  EmployID VARCHAR(50) COLLATE NOCASE,
  Active BIT DEFAULT 0,
  Note VARCHAR(255) COLLATE NOCASE,
  PayBal CURRENCY DEFAULT 0,
  Total CURRENCY DEFAULT 0,
  CellPhone VARCHAR(50) COLLATE NOCASE,
  CreditLimit CURRENCY DEFAULT 0,
  BeginBal CURRENCY DEFAULT 0,
  VerifyBeginBal CURRENCY DEFAULT 0,
  BreakDate VARCHAR(20) COLLATE NOCASE,
  BreakReason VARCHAR(255) COLLATE NOCASE,
  ItemList MEMO TEXT COLLATE NOCASE,
  GLAccNo VARCHAR(50) COLLATE NOCASE DEFAULT '',
  LastUser VARCHAR(50) COLLATE NOCASE,
  lastdate DATETIME,
  lasttime VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX pSuppliers_SupplierNo ON pSuppliers (SupplierNo);
CREATE INDEX pSuppliers_GLAccNo ON pSuppliers (GLAccNo);

-- Purchase order headers with what is still owed and the audit and receipt flags.
CREATE TABLE pOrder (
  POrderID VARCHAR(50) COLLATE NOCASE,
  "Date" VARCHAR(20) COLLATE NOCASE,
  SupplierID VARCHAR(50) COLLATE NOCASE,
  ReceiveAddr VARCHAR(255) COLLATE NOCASE,
  ShipMethod VARCHAR(50) COLLATE NOCASE,
  EmpID VARCHAR(50) COLLATE NOCASE,
  PayMethod VARCHAR(50) COLLATE NOCASE,
  Total CURRENCY DEFAULT 0,
  Prepay CURRENCY DEFAULT 0,
  Note VARCHAR(255) COLLATE NOCASE,
  TotalPay CURRENCY DEFAULT 0,
  PurType VARCHAR(20) COLLATE NOCASE,
  InvType VARCHAR(50) COLLATE NOCASE,
  PurchaseTaxCode VARCHAR(50) COLLATE NOCASE,
  PurchaseTaxRate DOUBLE DEFAULT 0,
  AllPay BIT DEFAULT 0,
  Rdate VARCHAR(20) COLLATE NOCASE,
  Contract VARCHAR(50) COLLATE NOCASE,
  Finished BIT DEFAULT 0,
  CheckManID VARCHAR(50) COLLATE NOCASE,
  CheckFlag BIT DEFAULT 0,
  checkdate VARCHAR(20) COLLATE NOCASE,
  LastUser VARCHAR(50) COLLATE NOCASE,
  lastdate DATETIME,
  lasttime VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX pOrder_POrderID ON pOrder (POrderID);
CREATE INDEX pOrder_SupplierID ON pOrder (SupplierID);
CREATE INDEX pOrder_Date ON pOrder ("Date");

-- Purchase order lines with the quantity received so far.
-- TaxRate keeps the rate text as the order grid holds it.
CREATE TABLE pOrderDetail (
  POrderID VARCHAR(50) COLLATE NOCASE,
  RowID LONG,
  ItemID VARCHAR(50) COLLATE NOCASE,
  Unit VARCHAR(20) COLLATE NOCASE,
  minNumber DOUBLE DEFAULT 0,
  TaxRate VARCHAR(50) COLLATE NOCASE,
  UnitPrice DOUBLE DEFAULT 0,
  TaxMoney CURRENCY DEFAULT 0,
  SumTaxUnTax CURRENCY DEFAULT 0,
  InQuantities DOUBLE DEFAULT 0,
  thisQty DOUBLE DEFAULT 0
);
CREATE INDEX pOrderDetail_POrderID ON pOrderDetail (POrderID, RowID);
CREATE INDEX pOrderDetail_ItemID ON pOrderDetail (ItemID);

-- Receipt lines of purchase orders, numbered on over all receipts of an order.
CREATE TABLE POrderRun (
  POrderId VARCHAR(50) COLLATE NOCASE,
  OrderRunRowID LONG,
  ItemID VARCHAR(50) COLLATE NOCASE,
  "Date" VARCHAR(20) COLLATE NOCASE,
  Qty DOUBLE DEFAULT 0,
  Operator VARCHAR(50) COLLATE NOCASE,
  SupplierID VARCHAR(50) COLLATE NOCASE,
  WareHouseID VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX POrderRun_POrderId ON POrderRun (POrderId, OrderRunRowID);

-- Payments to suppliers, against an order or the opening balance.
CREATE TABLE pPayBill (
  PaybillId VARCHAR(50) COLLATE NOCASE,
  PayDate VARCHAR(20) COLLATE NOCASE,
  SupplierID VARCHAR(50) COLLATE NOCASE,
  PayMethod VARCHAR(50) COLLATE NOCASE,
  InvoiceNO VARCHAR(50) COLLATE NOCASE,
  PayTotal CURRENCY DEFAULT 0,
  PayerID VARCHAR(50) COLLATE NOCASE,
  TableNO VARCHAR(50) COLLATE NOCASE,
  POrderNo VARCHAR(50) COLLATE NOCASE,
  Verify BIT DEFAULT 0,
  Erst BIT DEFAULT 0
);
CREATE INDEX pPayBill_PaybillId ON pPayBill (PaybillId);
CREATE INDEX pPayBill_SupplierID ON pPayBill (SupplierID);
CREATE INDEX pPayBill_POrderNo ON pPayBill (POrderNo);

-- Purchase returns against a purchase order.
CREATE TABLE pReturn (
  ReturnNO VARCHAR(50) COLLATE NOCASE,
  SupplierNO VARCHAR(50) COLLATE NOCASE,
  POrderNO VARCHAR(50) COLLATE NOCASE,
  EmpID VARCHAR(50) COLLATE NOCASE,
  ReturnDate VARCHAR(20) COLLATE NOCASE,
  NeedReturnCost CURRENCY DEFAULT 0,
  ReturnCost CURRENCY DEFAULT 0,
  ReturnType VARCHAR(50) COLLATE NOCASE,
  ReturnStore VARCHAR(50) COLLATE NOCASE,
  itemoutstore BIT DEFAULT 0,
  lastdate DATETIME,
  lastTime DATETIME,
  lastuser VARCHAR(50) COLLATE NOCASE,
  SupperAllowId VARCHAR(50) COLLATE NOCASE,
  ReturnWay VARCHAR(255) COLLATE NOCASE,
  BillType VARCHAR(50) COLLATE NOCASE,
  CheckManID VARCHAR(50) COLLATE NOCASE,
  Closed BIT DEFAULT 0
);
CREATE INDEX pReturn_ReturnNO ON pReturn (ReturnNO);
CREATE INDEX pReturn_POrderNO ON pReturn (POrderNO);
CREATE INDEX pReturn_SupplierNO ON pReturn (SupplierNO);

-- Lines of purchase returns; pOrderNum keeps the ordered quantity as the grid showed it.
CREATE TABLE pReturnDetail (
  ReturnNO VARCHAR(50) COLLATE NOCASE,
  listId SHORT,
  WareID VARCHAR(20) COLLATE NOCASE,
  Unit VARCHAR(20) COLLATE NOCASE,
  pOrderNum VARCHAR(50) COLLATE NOCASE,
  ReturnNum SINGLE DEFAULT 0,
  TaxPrice DOUBLE DEFAULT 0,
  Money DOUBLE DEFAULT 0
);
CREATE INDEX pReturnDetail_ReturnNO ON pReturnDetail (ReturnNO, listId);
