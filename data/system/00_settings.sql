-- Program-wide settings of the system database.
CREATE TABLE gSystem (
  SysID VARCHAR(50) COLLATE NOCASE,
  SysNam VARCHAR(50) COLLATE NOCASE,
  SysDep VARCHAR(255) COLLATE NOCASE,
  SysVal VARCHAR(255) COLLATE NOCASE
);
INSERT INTO gSystem (SysID, SysNam, SysDep, SysVal) VALUES
  ('blnDisplayBook', '显示启动页', '启动时显示启动页：1 显示，0 直接登录', '1'),
  ('LastBookName', '上次账套', '上次登录的账套文件', ''),
  ('LastUserName', '上次用户', '上次登录的用户名', '');
