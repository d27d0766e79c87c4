-- The opening stock as the stock reports read it: one movement per warehouse
-- dated before the book's first period, holding the stock each warehouse had
-- when the book began. The stock itself (iInv, iItem), account 1243 and the
-- stock ledger's opening balances already hold it, so these rows carry no
-- voucher and no stock-ledger movement; a stock-in slip would count the
-- stock a second time.
INSERT INTO iActivities (ActivityID, WareHouseID, "Date", ActivityType, TypeID, Register, Receiver, Verifier, Note,
                         Execute, ISumMoney, DataSource, SourceID, LastUser, LastDate, LastTime, AccRevenue, DeptID)
  SELECT 'CR20251231' || printf('%03d', row_number() OVER (ORDER BY w.WareHouseID)), w.WareHouseID,
         '2025年12月31日', '入库', 8, w.WhPersonID, '', '', '期初库存', 1,
         (SELECT sum(v.ISumMoney) FROM iInv v WHERE v.WareHouseID = w.WareHouseID), NULL, '', 'System',
         '2025年12月31日', '17:00:00', NULL, '05'
  FROM iWareHouse w WHERE EXISTS (SELECT 1 FROM iInv v WHERE v.WareHouseID = w.WareHouseID)
  ORDER BY w.WareHouseID;

INSERT INTO iActivitiesDetail (ActivityID, RowID, ItemID, ItemUnit, ItemQuantities, CheckQuantities, ItemPrice,
                               ItemTotalMoney)
  SELECT a.ActivityID, row_number() OVER (PARTITION BY a.ActivityID ORDER BY v.ItemID), v.ItemID, i.Unit,
         v.QuantityInStock, 0, v.ItemPrice, v.ISumMoney
  FROM iActivities a JOIN iInv v ON v.WareHouseID = a.WareHouseID JOIN iItem i ON i.ItemID = v.ItemID
  WHERE a.Note = '期初库存'
  ORDER BY a.ActivityID, v.ItemID;
