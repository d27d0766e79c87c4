-- Item categories, warehouses, items, their stock and prices in the sample book.

-- Categories under the rule 22: level 1 has two-character codes, level 2 four.
-- Items stand only in last-level categories; 日用百货 has no subcategory and
-- so holds items itself.
INSERT INTO iCat (CatCode, CatID, CatName, Level, SuperCatID, LastLevel, CatNote) VALUES
  ('01',   '01',   '家用电器',   1, '',   0, '大家电与小家电'),
  ('0101', '0101', '电视',       2, '01', 1, '液晶电视'),
  ('0102', '0102', '冰箱洗衣机', 2, '01', 1, ''),
  ('0103', '0103', '厨卫小家电', 2, '01', 1, ''),
  ('02',   '02',   '数码产品',   1, '',   0, '手机、电脑及配件'),
  ('0201', '0201', '手机通讯',   2, '02', 1, ''),
  ('0202', '0202', '电脑及配件', 2, '02', 1, ''),
  ('03',   '03',   '日用百货',   1, '',   1, '纸品、洗涤用品');

INSERT INTO iWareHouse (WareHouseID, WHName, WhAddress, WhPhone, WhPersonID, WhMemo, WHUseFlag, MainWH) VALUES
  ('01', '总仓库',   '北京市丰台区南四环西路188号',   '010-63701234', '009', '整件商品存放', 1, 1),
  ('02', '门市仓库', '北京市海淀区中关村南大街18号', '010-62581240', '010', '门市零售周转', 1, 0);

-- Stock per warehouse at the moving average cost; both warehouses hold an
-- item at the same unit cost.
INSERT INTO iInv (WareHouseID, ItemID, QuantityInStock, ISumMoney, ItemPrice, LastInDate) VALUES
  ('01', '0101001', 40,  86000.00, 2150.00, '2025年12月18日'),
  ('02', '0101001', 10,  21500.00, 2150.00, '2025年12月20日'),
  ('01', '0101002', 20,  65600.00, 3280.00, '2025年12月18日'),
  ('02', '0101002', 6,   19680.00, 3280.00, '2025年12月20日'),
  ('01', '0102001', 25,  36500.00, 1460.00, '2025年12月15日'),
  ('01', '0102002', 18,  34020.00, 1890.00, '2025年12月15日'),
  ('02', '0102002', 4,    7560.00, 1890.00, '2025年12月20日'),
  ('01', '0103001', 150, 10275.00,   68.50, '2025年12月12日'),
  ('02', '0103001', 50,   3425.00,   68.50, '2025年12月20日'),
  ('01', '0103002', 120, 28200.00,  235.00, '2025年12月12日'),
  ('02', '0103002', 30,   7050.00,  235.00, '2025年12月20日'),
  ('01', '0201001', 48,  79200.00, 1650.00, '2025年12月22日'),
  ('02', '0201001', 12,  19800.00, 1650.00, '2025年12月23日'),
  ('01', '0201002', 35,  83300.00, 2380.00, '2025年12月22日'),
  ('01', '0202001', 15,  59250.00, 3950.00, '2025年12月22日'),
  ('01', '0202002', 240,  7872.00,   32.80, '2025年12月10日'),
  ('02', '0202002', 60,   1968.00,   32.80, '2025年12月20日'),
  ('01', '03001',   150,  6390.00,   42.60, '2025年12月08日'),
  ('01', '03002',   180,  4752.00,   26.40, '2025年12月08日'),
  ('02', '03002',   60,   1584.00,   26.40, '2025年12月20日');

-- Items with the template's 13 % value-added tax item "01" (goods) for sales
-- and purchases (rates in percent), stock-in type 1 (采购入库) and the stock over
-- both warehouses: CurrentQty and costAmount are the sums of the item's iInv
-- rows and Cost their average.
INSERT INTO iItem (ItemID, CatCode, ItemName, Model, Unit, SupplierNO, SaleTaxCode, TaxRate,
                   PurchaseTaxCode, PurchaseTaxRate, HighestPoint, LowestPoint, CurrentQty,
                   SpecialFeatures, intypeid, upccode, Cost, Active, costAmount, ReorderQty,
                   MultiPackage, MultiPackageNote) VALUES
  ('0101001', '0101', '液晶电视',   '55英寸4K',     '台', 'S001', '01', 13, '01', 13, 100, 10,  50,  '客厅主力机型',   '1', '6901234500017', 2150.00, 1, 107500.00, 0, 0, ''),
  ('0101002', '0101', '液晶电视',   '65英寸4K',     '台', 'S001', '01', 13, '01', 13, 60,  5,   26,  '',               '1', '6901234500024', 3280.00, 1,  85280.00, 0, 0, ''),
  ('0102001', '0102', '双门冰箱',   '218升',        '台', 'S002', '01', 13, '01', 13, 50,  5,   25,  '一级能效',       '1', '6901234500031', 1460.00, 1,  36500.00, 0, 0, ''),
  ('0102002', '0102', '滚筒洗衣机', '10公斤',       '台', 'S002', '01', 13, '01', 13, 40,  5,   22,  '变频',           '1', '6901234500048', 1890.00, 1,  41580.00, 0, 0, ''),
  ('0103001', '0103', '电热水壶',   '1.7升',        '个', 'S002', '01', 13, '01', 13, 400, 50,  200, '',               '1', '6901234500055',   68.50, 1,  13700.00, 0, 0, ''),
  ('0103002', '0103', '电饭煲',     '4升智能',      '个', 'S002', '01', 13, '01', 13, 300, 30,  150, '',               '1', '6901234500062',  235.00, 1,  35250.00, 0, 0, ''),
  ('0201001', '0201', '智能手机',   '128G',         '部', 'S004', '01', 13, '01', 13, 120, 20,  60,  '双卡双待',       '1', '6901234500079', 1650.00, 1,  99000.00, 0, 0, ''),
  ('0201002', '0201', '智能手机',   '256G',         '部', 'S004', '01', 13, '01', 13, 80,  10,  35,  '双卡双待',       '1', '6901234500086', 2380.00, 1,  83300.00, 0, 0, ''),
  ('0202001', '0202', '笔记本电脑', '14英寸i5',     '台', 'S004', '01', 13, '01', 13, 40,  5,   15,  '16G内存512G固态', '1', '6901234500093', 3950.00, 1,  59250.00, 0, 0, ''),
  ('0202002', '0202', '无线鼠标',   '2.4G',         '个', 'S004', '01', 13, '01', 13, 600, 100, 300, '',               '1', '6901234500109',   32.80, 1,   9840.00, 0, 0, ''),
  ('03001',   '03',   '抽纸',       '3层120抽24包', '箱', 'S003', '01', 13, '01', 13, 300, 50,  150, '',               '1', '6901234500116',   42.60, 1,   6390.00, 0, 0, ''),
  ('03002',   '03',   '洗衣液',     '3公斤',        '瓶', 'S003', '01', 13, '01', 13, 500, 60,  240, '',               '1', '6901234500123',   26.40, 1,   6336.00, 0, 0, '');

-- The price plan of January 2026 and the price list made from it by the
-- price adjustment: four prices per item, and the retail and lowest prices
-- written back to the items.
INSERT INTO sPrice (SaleReportID, ReportDate) VALUES ('DJ2026001', '2026年01月05日');

INSERT INTO sPriceDetail (SaleReportID, ItemID, Retail, WholeSale, Agent, Lowest) VALUES
  ('DJ2026001', '0101001', 2999,  2580, 2450,  2380),
  ('DJ2026001', '0101002', 4299,  3850, 3680,  3580),
  ('DJ2026001', '0102001', 1999,  1750, 1680,  1620),
  ('DJ2026001', '0102002', 2599,  2280, 2180,  2100),
  ('DJ2026001', '0103001', 99,    85,   80,    76),
  ('DJ2026001', '0103002', 329,   285,  270,   260),
  ('DJ2026001', '0201001', 2199,  1950, 1880,  1820),
  ('DJ2026001', '0201002', 3099,  2780, 2680,  2600),
  ('DJ2026001', '0202001', 4999,  4580, 4450,  4350),
  ('DJ2026001', '0202002', 59,    45,   42,    39),
  ('DJ2026001', '03001',   59.9,  52,   49.5,  48),
  ('DJ2026001', '03002',   39.9,  33,   31,    29.5);

INSERT INTO iItemPrices (ItemID, PriceName, UnitPrice, "Order")
  SELECT ItemID, '零售价', Retail, 1 FROM sPriceDetail WHERE SaleReportID = 'DJ2026001'
  UNION ALL SELECT ItemID, '批发价', WholeSale, 2 FROM sPriceDetail WHERE SaleReportID = 'DJ2026001'
  UNION ALL SELECT ItemID, '代理价', Agent, 3 FROM sPriceDetail WHERE SaleReportID = 'DJ2026001'
  UNION ALL SELECT ItemID, '最低价', Lowest, 4 FROM sPriceDetail WHERE SaleReportID = 'DJ2026001'
  ORDER BY 1, 4;

UPDATE iItem SET
  Retail = (SELECT d.Retail FROM sPriceDetail d WHERE d.SaleReportID = 'DJ2026001' AND d.ItemID = iItem.ItemID),
  Lowest = (SELECT d.Lowest FROM sPriceDetail d WHERE d.SaleReportID = 'DJ2026001' AND d.ItemID = iItem.ItemID);

-- The stock ledger by value: its opening balances were entered for January
-- and confirmed.
INSERT INTO aAccItems (iYear, iPeriod, ItemID, BeginQty, CurrentQty, BeginTotal, CurrentTotal, iCost)
  SELECT 2026, 1, ItemID, CurrentQty, CurrentQty, costAmount, costAmount, round(costAmount / CurrentQty, 2)
  FROM iItem ORDER BY ItemID;
