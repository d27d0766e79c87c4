-- Fixed lookup lists of the book: the program reads them and never writes
-- them. Where a window proposes a default it takes the first row flagged as
-- default, or the first row of the list, so each such list has exactly one
-- default and lists read "first row" keep it first.

-- Shipping methods; the flagged one is proposed on new orders and notes.
CREATE TABLE gShipVia (
  ShipwayID VARCHAR(10) COLLATE NOCASE,
  ShipWay VARCHAR(30) COLLATE NOCASE,
  [default] BIT DEFAULT 0
);
INSERT INTO gShipVia (ShipwayID, ShipWay, [default]) VALUES
  ('01', '送货上门', 1),
  ('02', '客户自提', 0),
  ('03', '汽车运输', 0),
  ('04', '铁路运输', 0),
  ('05', '航空运输', 0),
  ('06', '水路运输', 0),
  ('07', '快递', 0),
  ('08', '邮寄', 0);

-- Invoice kinds. The names are tested by the program: "增值税发票" carries
-- input tax on purchases, "普通发票" posts no tax lines. Purchase orders take
-- the first row, sales the flagged one, so the default comes first.
CREATE TABLE sInvoiceType (
  InvoiceType VARCHAR(30) COLLATE NOCASE,
  TaxPayto VARCHAR(30) COLLATE NOCASE,
  [default] BIT DEFAULT 0
);
INSERT INTO sInvoiceType (InvoiceType, TaxPayto, [default]) VALUES
  ('增值税发票', '国家税务局', 1),
  ('普通发票', '国家税务局', 0),
  ('收据', '', 0);

-- Customer types; the flagged one is proposed for a new customer.
CREATE TABLE sCustType (
  CustType VARCHAR(20) COLLATE NOCASE,
  [Default] BIT DEFAULT 0
);
INSERT INTO sCustType (CustType, [Default]) VALUES
  ('批发客户', 1),
  ('零售客户', 0),
  ('代理商', 0),
  ('经销商', 0),
  ('其他客户', 0);

-- Address types of customers; "发票地址" is the customer's own address.
CREATE TABLE sCustAddressType (
  AddressType VARCHAR(20) COLLATE NOCASE
);
INSERT INTO sCustAddressType (AddressType) VALUES
  ('发票地址'),
  ('收货地址'),
  ('办公地址'),
  ('其他地址');

-- Receive types of collections; the first is proposed. Cash sales write
-- "销售收款" themselves.
CREATE TABLE sReceiveType (
  ReceiveType VARCHAR(20) COLLATE NOCASE
);
INSERT INTO sReceiveType (ReceiveType) VALUES
  ('销售收款'),
  ('预收货款'),
  ('其他收款');

-- Refund ways of sales returns; the first is proposed. The save acts on
-- exactly these two names.
CREATE TABLE sReturnmoney (
  SReturnMoneyName VARCHAR(20) COLLATE NOCASE
);
INSERT INTO sReturnmoney (SReturnMoneyName) VALUES
  ('冲减应收款'),
  ('退现金');

-- Return kinds of purchase returns; the first is proposed. The save acts on
-- exactly these two names.
CREATE TABLE preturntype (
  rname VARCHAR(20) COLLATE NOCASE
);
INSERT INTO preturntype (rname) VALUES
  ('冲减应付款'),
  ('退现金');

-- Months offered by the month pickers.
CREATE TABLE gMonth (
  [month] LONG
);
INSERT INTO gMonth ([month]) VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), (12);

-- Employee types; salary cost allocation keeps one row per type.
CREATE TABLE hEmployeeType (
  EmpTypeID LONG,
  EmpTypeName VARCHAR(20) COLLATE NOCASE
);
INSERT INTO hEmployeeType (EmpTypeID, EmpTypeName) VALUES
  (1, '管理人员'),
  (2, '销售人员'),
  (3, '采购人员'),
  (4, '仓储人员'),
  (5, '临时人员');

-- Stock-in and stock-out types. The codes 1, 2, 3, 4, 6, 8 (in) and 1, 2, 3,
-- 5, 6 (out) have fixed meanings in the program; the transfer types are
-- saved without a voucher.
CREATE TABLE iReasonIn (
  InTypeID LONG,
  InReason VARCHAR(20) COLLATE NOCASE
);
INSERT INTO iReasonIn (InTypeID, InReason) VALUES
  (1, '采购入库'),
  (2, '受托入库'),
  (3, '受赠入库'),
  (4, '销售退货入库'),
  (5, '调拨入库'),
  (6, '盘盈入库'),
  (8, '其他入库');

CREATE TABLE iReasonOut (
  OutTypeID LONG,
  OutReason VARCHAR(20) COLLATE NOCASE
);
INSERT INTO iReasonOut (OutTypeID, OutReason) VALUES
  (1, '销售出库'),
  (2, '公司自用出库'),
  (3, '采购退货出库'),
  (4, '调拨出库'),
  (5, '盘亏出库'),
  (6, '其他出库');

-- User groups offered when a user is added; the program knows these two.
CREATE TABLE GUserGroup (
  GroupName VARCHAR(20) COLLATE NOCASE
);
INSERT INTO GUserGroup (GroupName) VALUES
  ('管理员组'),
  ('自定义组');

-- Properties of salary items, by the codes the salary item window acts on.
CREATE TABLE HSalaryItemProperty (
  [ID] VARCHAR(2) COLLATE NOCASE,
  [Name] VARCHAR(20) COLLATE NOCASE
);
INSERT INTO HSalaryItemProperty ([ID], [Name]) VALUES
  ('A', '基本工资项'),
  ('B', '统计项'),
  ('C', '费用项'),
  ('D', '所得税');
