-- Book settings as rows of a key and a text value.
CREATE TABLE gSystem (
  SysID VARCHAR(50) COLLATE NOCASE,
  SysValue VARCHAR(255) COLLATE NOCASE
);

-- The rows every book starts with. The new-book wizard overwrites the first
-- four with the choices made when the book is created (it only updates them,
-- so they must exist here); the values below are the wizard's own defaults.
INSERT INTO gSystem (SysID, SysValue) VALUES
  ('QuantityPrecision', '0'),  -- decimals of quantities
  ('PricePrecison', '2'),      -- decimals of prices (the key is spelled so)
  ('DeptEncodeRule', '2'),     -- digits per level of department codes
  ('ItemCategoryRule', '22'),  -- digits per level of item category codes
  ('AccStockIsIni', 'False');  -- stock ledger opening balances not yet confirmed
