-- Document numbering rules, one row per kind of numbered document, grouped
-- under heading rows (level 1) that sort above their rules by SysID.
-- Every rule starts in date mode: prefix + yyyymmdd + a three-digit serial of
-- the day (XS20080301001), so numbers never depend on a stored counter.
-- A counter-mode rule keeps its next number in SysValue (text, leading zeros
-- kept) and steps it by Increment; date-mode rules and headings keep
-- SysValue empty and Increment 0.
CREATE TABLE gAutoOddNumber (
  SysID VARCHAR(50) COLLATE NOCASE,
  SysName VARCHAR(50) COLLATE NOCASE,
  SysPreNo VARCHAR(10) COLLATE NOCASE,
  blnTime BIT DEFAULT 0,
  TimeRule VARCHAR(20) COLLATE NOCASE,
  SysValue VARCHAR(20) COLLATE NOCASE,
  Increment LONG DEFAULT 0,
  level LONG
);

INSERT INTO gAutoOddNumber (SysID, SysName, SysPreNo, blnTime, TimeRule, SysValue, Increment, level) VALUES
  ('A',           '销售单据',   '',   0, '',            '', 0, 1),
  ('ACSOrderNo',  '销售订单',   'XS', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('ADReceiveNo', '收款单',     'SK', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('AESReturnNo', '销售退货单', 'XT', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('C',           '采购单据',   '',   0, '',            '', 0, 1),
  ('CBPorder',    '采购订单',   'CG', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('CCPayNo',     '付款单',     'FK', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('CDReturnNO',  '采购退货单', 'CT', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('D',           '库存单据',   '',   0, '',            '', 0, 1),
  ('DAInOutNo',   '出入库单',   'CR', 1, 'YYYYMMDDXXX', '', 0, 2),
  ('DBCheckNo',   '盘点单',     'PD', 1, 'YYYYMMDDXXX', '', 0, 2);
