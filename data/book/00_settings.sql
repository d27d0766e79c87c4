-- Book settings as rows of a key and a text value.
CREATE TABLE gSystem (
  SysID VARCHAR(50) COLLATE NOCASE,
  SysValue VARCHAR(255) COLLATE NOCASE
);
