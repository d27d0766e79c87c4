-- The posting rules of the sample book, switched on as an integrated book of a
-- trading firm uses them, all with the book's one voucher word 记.
--
-- Revenue and purchases are posted when the order is audited (1001, 2001),
-- so the shipment and the receiving rules of the document amounts (1005,
-- 2005) stay off: each business event makes its voucher once. The goods
-- move at cost on shipment and return (1006) and on receiving (2006, out of
-- 物资采购 into stock). Stock that comes or goes without a purchase or a sale
-- is booked against 待处理财产损溢 until the bookkeeper settles it; goods the
-- company uses itself go to 管理费用.
UPDATE aPostSet SET IsAutoPost = 1, SRVoucher = '记'
  WHERE PostID IN ('1001', '1002', '1003', '1004', '1006', '2001', '2002', '2003', '2006',
                   '3001', '3002', '3003', '3004', '3005', '3006', '3007', '4001', '4002', '4003', '4004');
UPDATE aPostSet SET IsAutoPost = 0, SRVoucher = '', CPLVoucher = '' WHERE PostID IN ('1005', '2005');
-- A return paid back in cash makes its voucher under the second word.
UPDATE aPostSet SET CPLVoucher = '记' WHERE PostID IN ('1003', '2003');

-- Collections and payments without a settlement method go through the main
-- bank account (银行存款 has a sub-account per bank, and a voucher line needs
-- a last-level account).
UPDATE aPostSet SET SRAccID = '1002001' WHERE PostID IN ('1002', '2002');

UPDATE aPostSet SET SRAccID = '1243', CPLAccID = '1911' WHERE PostID IN ('3003', '3004', '3005');
UPDATE aPostSet SET SRAccID = '1911', CPLAccID = '1243' WHERE PostID = '3007';
UPDATE aPostSet SET SRAccID = '5502', CPLAccID = '1243' WHERE PostID = '3006';

-- The company pays and is paid through 工商银行: a return's refund, an
-- advance, a claim and an advance repaid go through the bank as the sales and
-- payments do, so the cash box moves only by the cash and bank transfers and
-- its register reads as its ledger account.
UPDATE aPostSet SET CPLAccID = '1002001' WHERE PostID IN ('1003', '2003', '4004');
UPDATE aPostSet SET SRAccID = '1002001' WHERE PostID IN ('4001', '4003');
