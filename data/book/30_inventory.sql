-- Items, categories, warehouses, stock per warehouse, stock movements and stock counts.

-- Item categories coded by levels; only last-level categories hold items.
CREATE TABLE iCat (
  CatCode VARCHAR(50) COLLATE NOCASE,
  CatID VARCHAR(50) COLLATE NOCASE,
  CatName VARCHAR(50) COLLATE NOCASE,
  Level SHORT,
  SuperCatID VARCHAR(50) COLLATE NOCASE,
  LastLevel BIT DEFAULT 0,
  CatNote VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX iCat_CatCode ON iCat (CatCode);

-- Items with their tax items, prices, limits and the stock over all warehouses.
-- intypeid stays Null when the item has no stock-in type.
CREATE TABLE iItem (
  ItemID VARCHAR(20) COLLATE NOCASE,
  CatCode VARCHAR(50) COLLATE NOCASE,
  ItemName VARCHAR(100) COLLATE NOCASE,
  Model VARCHAR(50) COLLATE NOCASE,
  Unit VARCHAR(20) COLLATE NOCASE,
  SupplierNO VARCHAR(50) COLLATE NOCASE,
  SaleTaxCode VARCHAR(50) COLLATE NOCASE,
  TaxRate DOUBLE DEFAULT 0,
  PurchaseTaxCode VARCHAR(50) COLLATE NOCASE,
  PurchaseTaxRate DOUBLE DEFAULT 0,
  HighestPoint DOUBLE DEFAULT 0,
  LowestPoint DOUBLE DEFAULT 0,
  CurrentQty DOUBLE DEFAULT 0,
  SpecialFeatures VARCHAR(50) COLLATE NOCASE,
  intypeid VARCHAR(50) COLLATE NOCASE,
  upccode VARCHAR(50) COLLATE NOCASE,
  Cost DOUBLE DEFAULT 0,
  Active BIT DEFAULT 0,
  costAmount CURRENCY DEFAULT 0,
  ReorderQty DOUBLE DEFAULT 0,
  Retail DOUBLE DEFAULT 0,
  Lowest DOUBLE DEFAULT 0,
  MultiPackage BIT DEFAULT 0,
  MultiPackageNote VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX iItem_ItemID ON iItem (ItemID);
CREATE INDEX iItem_CatCode ON iItem (CatCode);

-- Warehouses; at most one is the main warehouse.
CREATE TABLE iWareHouse (
  WareHouseID VARCHAR(50) COLLATE NOCASE,
  WHName VARCHAR(50) COLLATE NOCASE,
  WhAddress VARCHAR(255) COLLATE NOCASE,
  WhPhone VARCHAR(50) COLLATE NOCASE,
  WhPersonID VARCHAR(50) COLLATE NOCASE,
  WhMemo VARCHAR(255) COLLATE NOCASE,
  WHUseFlag BIT DEFAULT 0,
  MainWH BIT DEFAULT 0
);
CREATE INDEX iWareHouse_WareHouseID ON iWareHouse (WareHouseID);

-- Stock of one item in one warehouse at moving average cost.
CREATE TABLE iInv (
  WareHouseID VARCHAR(50) COLLATE NOCASE,
  ItemID VARCHAR(50) COLLATE NOCASE,
  QuantityInStock DOUBLE DEFAULT 0,
  ISumMoney CURRENCY DEFAULT 0,
  ItemPrice DOUBLE DEFAULT 0,
  LastInDate VARCHAR(20) COLLATE NOCASE
);
CREATE INDEX iInv_ItemID ON iInv (ItemID, WareHouseID);
CREATE INDEX iInv_WareHouseID ON iInv (WareHouseID);

-- Stock movements ("入库" or "出库"), one per document, whatever document made it.
CREATE TABLE iActivities (
  ActivityID VARCHAR(50) COLLATE NOCASE,
  WareHouseID VARCHAR(50) COLLATE NOCASE,
  "Date" VARCHAR(20) COLLATE NOCASE,
  ActivityType VARCHAR(10) COLLATE NOCASE,
  TypeID SHORT,
  Register VARCHAR(50) COLLATE NOCASE,
  Receiver VARCHAR(50) COLLATE NOCASE,
  Verifier VARCHAR(50) COLLATE NOCASE,
  Note VARCHAR(255) COLLATE NOCASE,
  Execute BIT DEFAULT 0,
  ISumMoney CURRENCY DEFAULT 0,
  DataSource VARCHAR(50) COLLATE NOCASE,
  SourceID VARCHAR(50) COLLATE NOCASE,
  LastUser VARCHAR(50) COLLATE NOCASE,
  LastDate VARCHAR(50) COLLATE NOCASE,
  LastTime VARCHAR(50) COLLATE NOCASE,
  AccRevenue VARCHAR(50) COLLATE NOCASE,
  DeptID VARCHAR(50) COLLATE NOCASE,
  autoid INTEGER PRIMARY KEY AUTOINCREMENT
);
CREATE INDEX iActivities_ActivityID ON iActivities (ActivityID);
CREATE INDEX iActivities_SourceID ON iActivities (SourceID);
CREATE INDEX iActivities_Date ON iActivities ("Date");
CREATE INDEX iActivities_WareHouseID ON iActivities (WareHouseID);

-- Lines of stock movements: quantity in or out, unit cost, cost and the originating sale.
CREATE TABLE iActivitiesDetail (
  ActivityID VARCHAR(50) COLLATE NOCASE,
  RowID LONG,
  ItemID VARCHAR(50) COLLATE NOCASE,
  ItemUnit VARCHAR(20) COLLATE NOCASE,
  ItemQuantities DOUBLE DEFAULT 0,
  CheckQuantities DOUBLE DEFAULT 0,
  ItemPrice DOUBLE DEFAULT 0,
  ItemTotalMoney CURRENCY DEFAULT 0,
  SourcePrice DOUBLE DEFAULT 0,
  SourceAmount DOUBLE DEFAULT 0,
  ItemDemand DOUBLE,
  note VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX iActivitiesDetail_ActivityID ON iActivitiesDetail (ActivityID, RowID);
CREATE INDEX iActivitiesDetail_ItemID ON iActivitiesDetail (ItemID);

-- Stock count sheets of one warehouse.
CREATE TABLE Icheck (
  StockCheckID VARCHAR(50) COLLATE NOCASE,
  "Date" VARCHAR(20) COLLATE NOCASE,
  Register VARCHAR(50) COLLATE NOCASE,
  WareHouseId VARCHAR(50) COLLATE NOCASE,
  Note VARCHAR(255) COLLATE NOCASE,
  ISPost BIT DEFAULT 0,
  PostAuthority VARCHAR(50) COLLATE NOCASE,
  Period SHORT
);
CREATE INDEX Icheck_StockCheckID ON Icheck (StockCheckID);
CREATE INDEX Icheck_WareHouseId ON Icheck (WareHouseId);

-- Lines of count sheets: items whose counted quantity differs from the book quantity.
CREATE TABLE iCheckDetail (
  StockCheckID VARCHAR(50) COLLATE NOCASE,
  RowID LONG,
  ItemID VARCHAR(50) COLLATE NOCASE,
  AccountQty DOUBLE DEFAULT 0,
  DiffQty DOUBLE DEFAULT 0,
  StockQty DOUBLE DEFAULT 0,
  CheckReason VARCHAR(255) COLLATE NOCASE,
  PostQty DOUBLE DEFAULT 0
);
CREATE INDEX iCheckDetail_StockCheckID ON iCheckDetail (StockCheckID, RowID);
CREATE INDEX iCheckDetail_ItemID ON iCheckDetail (ItemID);
