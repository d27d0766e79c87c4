-- Industries and taxpayer kinds offered by the new-book wizard. Exactly one row
-- of each table is the default that a new book starts with.
--
-- The wizard joins the industry code into its account query without quotes,
-- so the code is a number.
CREATE TABLE acalling (
  CallingCode LONG,
  CallingName VARCHAR(50) COLLATE NOCASE,
  [default] BIT DEFAULT 0
);
CREATE INDEX acalling_CallingCode ON acalling (CallingCode);

INSERT INTO acalling (CallingCode, CallingName, [default]) VALUES
  (1, '商品流通', 1),
  (2, '工业企业', 0),
  (3, '服务企业', 0),
  (4, '餐饮企业', 0);

-- Taxpayer kinds. A small-scale taxpayer's automatic vouchers carry no tax lines.
CREATE TABLE aCallingProperty (
  Property VARCHAR(30) COLLATE NOCASE,
  [default] BIT DEFAULT 0
);

INSERT INTO aCallingProperty (Property, [default]) VALUES
  ('一般纳税人', 1),
  ('小规模纳税人', 0);
