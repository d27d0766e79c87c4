-- Customers, sales orders and cash sales, delivery notes, collections, sales returns and prices.

-- Customers with their accounts and running totals; amounts the card leaves out start at 0.
CREATE TABLE sCustomers (
  CustID VARCHAR(50) COLLATE NOCASE,
  CustName VARCHAR(100) COLLATE NOCASE,
  CustType VARCHAR(50) COLLATE NOCASE,
  Active BIT DEFAULT 0,
  TaxNo VARCHAR(50) COLLATE NOCASE,
  Bank VARCHAR(100) COLLATE NOCASE,
  BankNo VARCHAR(50) COLLATE NOCASE,
  lawman VARCHAR(50) COLLATE NOCASE,
  CurrentBal CURRENCY DEFAULT 0,
  Contact VARCHAR(50) COLLATE NOCASE,
  position VARCHAR(50) COLLATE NOCASE,
  phone1 VARCHAR(50) COLLATE NOCASE,
  cellphone VARCHAR(50) COLLATE NOCASE,
  Fax VARCHAR(50) COLLATE NOCASE,
  Email VARCHAR(100) COLLATE NOCASE,
  web VARCHAR(100) COLLATE NOCASE,
  AccRevenue VARCHAR(50) COLLATE NOCASE,
  SalesRep VARCHAR(50) COLLATE NOCASE,
  CreditBal CURRENCY DEFAULT 0,
  BeginBal CURRENCY DEFAULT 0,
  VerifyBeginBal CURRENCY DEFAULT 0,
  AccReceivable VARCHAR(50) COLLATE NOCASE DEFAULT '',
  AccuSales CURRENCY DEFAULT 0,
  LastOrder CURRENCY DEFAULT 0,
  YearSales CURRENCY DEFAULT 0,
  LastUser VARCHAR(50) COLLATE NOCASE,
  lastdate DATETIME,
  lasttime VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX sCustomers_CustID ON sCustomers (CustID);
CREATE INDEX sCustomers_AccReceivable ON sCustomers (AccReceivable);

-- Addresses of a customer, one row per address type; inserted without a column list,
-- so the column order is part of the table.
CREATE TABLE sCustAddress (
  CustID VARCHAR(50) COLLATE NOCASE,
  AddressType VARCHAR(50) COLLATE NOCASE,
  Address VARCHAR(255) COLLATE NOCASE,
  City VARCHAR(50) COLLATE NOCASE,
  Province VARCHAR(50) COLLATE NOCASE,
  PostalCode VARCHAR(20) COLLATE NOCASE,
  ViaStation VARCHAR(50) COLLATE NOCASE,
  StopStation VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX sCustAddress_CustID ON sCustAddress (CustID, AddressType);

-- Further contact persons of a customer.
CREATE TABLE sCustContact (
  custid VARCHAR(50) COLLATE NOCASE,
  Contact VARCHAR(50) COLLATE NOCASE,
  Address VARCHAR(255) COLLATE NOCASE,
  ContactPhone VARCHAR(50) COLLATE NOCASE,
  HomePhone VARCHAR(50) COLLATE NOCASE,
  CellPhone VARCHAR(50) COLLATE NOCASE,
  BirthDay VARCHAR(20) COLLATE NOCASE,
  More MEMO TEXT COLLATE NOCASE
);
CREATE INDEX sCustContact_custid ON sCustContact (custid, Contact);

-- Sales orders ("订单") and cash sales ("现款销售") with their totals and flags.
CREATE TABLE sOrder (
  SaleOrderID VARCHAR(50) COLLATE NOCASE,
  OrderType VARCHAR(20) COLLATE NOCASE,
  CustId VARCHAR(50) COLLATE NOCASE,
  OrderDate VARCHAR(20) COLLATE NOCASE,
  ShippedDate VARCHAR(20) COLLATE NOCASE,
  Shipto VARCHAR(255) COLLATE NOCASE,
  ShipwayId VARCHAR(50) COLLATE NOCASE,
  InvoiceType VARCHAR(50) COLLATE NOCASE,
  PayType VARCHAR(50) COLLATE NOCASE,
  SaleRepId VARCHAR(50) COLLATE NOCASE,
  Note VARCHAR(255) COLLATE NOCASE,
  ContractList MEMO TEXT COLLATE NOCASE,
  ContractNo VARCHAR(50) COLLATE NOCASE,
  ContractListId VARCHAR(255) COLLATE NOCASE,
  WareHouseID VARCHAR(50) COLLATE NOCASE,
  TotalAmount CURRENCY DEFAULT 0,
  Prepay CURRENCY DEFAULT 0,
  sumAmount DOUBLE DEFAULT 0,
  SumPayment CURRENCY DEFAULT 0,
  LastReceive CURRENCY DEFAULT 0,
  SumReturn CURRENCY DEFAULT 0,
  freight CURRENCY DEFAULT 0,
  Runed BIT DEFAULT 0,
  stop BIT DEFAULT 0,
  finished BIT DEFAULT 0,
  "Check" BIT DEFAULT 0,
  "close" BIT DEFAULT 0,
  LastUser VARCHAR(50) COLLATE NOCASE,
  lastdate DATETIME,
  lasttime VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX sOrder_SaleOrderID ON sOrder (SaleOrderID);
CREATE INDEX sOrder_CustId ON sOrder (CustId);
CREATE INDEX sOrder_OrderDate ON sOrder (OrderDate);

-- Lines of sales orders and cash sales with their shipped, returned and cost figures.
CREATE TABLE sOrderDetail (
  SaleOrderID VARCHAR(50) COLLATE NOCASE,
  RowID LONG,
  ItemId VARCHAR(50) COLLATE NOCASE,
  unit VARCHAR(20) COLLATE NOCASE,
  Qty DOUBLE DEFAULT 0,
  Price DOUBLE DEFAULT 0,
  amount CURRENCY DEFAULT 0,
  ReorderQty DOUBLE DEFAULT 0,
  sumAmount DOUBLE DEFAULT 0,
  QtyShiped DOUBLE DEFAULT 0,
  ThisShip DOUBLE DEFAULT 0,
  cost CURRENCY DEFAULT 0,
  returnqty DOUBLE DEFAULT 0,
  strQShiped VARCHAR(50) COLLATE NOCASE
);
CREATE INDEX sOrderDetail_SaleOrderID ON sOrderDetail (SaleOrderID, RowID);
CREATE INDEX sOrderDetail_ItemId ON sOrderDetail (ItemId);

-- Lines of the delivery notes; a note is all rows of one RunID.
CREATE TABLE sOrderRun (
  RunID VARCHAR(50) COLLATE NOCASE,
  SaleOrderId VARCHAR(50) COLLATE NOCASE,
  SaleRunRowID LONG,
  ItemID VARCHAR(50) COLLATE NOCASE,
  shipDate VARCHAR(20) COLLATE NOCASE,
  Shipto VARCHAR(255) COLLATE NOCASE,
  ShipWayID VARCHAR(50) COLLATE NOCASE,
  Operator VARCHAR(50) COLLATE NOCASE,
  ShippedQty DOUBLE DEFAULT 0,
  SaleRepRunID VARCHAR(50) COLLATE NOCASE,
  warehouseid VARCHAR(50) COLLATE NOCASE,
  freight CURRENCY DEFAULT 0
);
CREATE INDEX sOrderRun_RunID ON sOrderRun (RunID);
CREATE INDEX sOrderRun_SaleOrderId ON sOrderRun (SaleOrderId);

-- Every delivery note number once.
CREATE VIEW SOrderRunIdGroup AS
  SELECT RunID FROM sOrderRun GROUP BY RunID;

-- Collections from customers: receipts against orders or the opening balance.
CREATE TABLE sCollection (
  CollectId VARCHAR(50) COLLATE NOCASE,
  "Date" VARCHAR(20) COLLATE NOCASE,
  CustID VARCHAR(50) COLLATE NOCASE,
  PayMentMode VARCHAR(50) COLLATE NOCASE,
  Amount CURRENCY DEFAULT 0,
  Man VARCHAR(50) COLLATE NOCASE,
  TableNO VARCHAR(50) COLLATE NOCASE,
  PaymentNo VARCHAR(50) COLLATE NOCASE,
  ReceiveType VARCHAR(50) COLLATE NOCASE,
  LastUser VARCHAR(50) COLLATE NOCASE,
  lastdate DATETIME,
  lasttime VARCHAR(20) COLLATE NOCASE,
  Verify BIT DEFAULT 0,
  Erst BIT DEFAULT 0
);
CREATE INDEX sCollection_CollectId ON sCollection (CollectId);
CREATE INDEX sCollection_CustID ON sCollection (CustID);
CREATE INDEX sCollection_PaymentNo ON sCollection (PaymentNo);

-- Sales returns: goods back into a warehouse against a sales order.
CREATE TABLE sReturn (
  SaleReturnID VARCHAR(50) COLLATE NOCASE,
  ReturnDate VARCHAR(20) COLLATE NOCASE,
  CustomerID VARCHAR(50) COLLATE NOCASE,
  ReturnSum CURRENCY DEFAULT 0,
  OrderType VARCHAR(20) COLLATE NOCASE,
  OrderID VARCHAR(50) COLLATE NOCASE,
  Man VARCHAR(50) COLLATE NOCASE,
  ReturnReason VARCHAR(255) COLLATE NOCASE,
  ReturnMoneyKind VARCHAR(50) COLLATE NOCASE,
  Operator VARCHAR(50) COLLATE NOCASE,
  ReturnStore VARCHAR(50) COLLATE NOCASE,
  ReturnKind VARCHAR(50) COLLATE NOCASE,
  ReturnState BIT DEFAULT 0,
  BillCode VARCHAR(50) COLLATE NOCASE,
  ReturnNote VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX sReturn_SaleReturnID ON sReturn (SaleReturnID);
CREATE INDEX sReturn_CustomerID ON sReturn (CustomerID);

-- Lines of sales returns.
CREATE TABLE sReturnDetail (
  SaleReturnID VARCHAR(50) COLLATE NOCASE,
  ItemID VARCHAR(50) COLLATE NOCASE,
  ItemName VARCHAR(100) COLLATE NOCASE,
  Unit VARCHAR(20) COLLATE NOCASE,
  SaleQuantity DOUBLE DEFAULT 0,
  Price CURRENCY DEFAULT 0,
  Quantity DOUBLE DEFAULT 0,
  ReturnSum CURRENCY DEFAULT 0
);
CREATE INDEX sReturnDetail_SaleReturnID ON sReturnDetail (SaleReturnID);
CREATE INDEX sReturnDetail_ItemID ON sReturnDetail (ItemID);

-- Price plans: a header per plan and the four prices of each item in it.
CREATE TABLE sPrice (
  SaleReportID VARCHAR(50) COLLATE NOCASE,
  ReportDate VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX sPrice_SaleReportID ON sPrice (SaleReportID);

CREATE TABLE sPriceDetail (
  SaleReportID VARCHAR(50) COLLATE NOCASE,
  ItemID VARCHAR(50) COLLATE NOCASE,
  Retail DOUBLE DEFAULT 0,
  WholeSale DOUBLE DEFAULT 0,
  Agent DOUBLE DEFAULT 0,
  Lowest DOUBLE DEFAULT 0
);
CREATE INDEX sPriceDetail_SaleReportID ON sPriceDetail (SaleReportID, ItemID);

-- The current price list: four named prices per priced item.
CREATE TABLE iItemPrices (
  ItemID VARCHAR(50) COLLATE NOCASE,
  PriceName VARCHAR(20) COLLATE NOCASE,
  UnitPrice DOUBLE DEFAULT 0,
  "Order" SHORT
);
CREATE INDEX iItemPrices_ItemID ON iItemPrices (ItemID, PriceName);
