-- Voucher words of the book. Left empty here: the new-book wizard fills it
-- with the words of the scheme chosen for the book (记; 收, 付, 转; or 现收,
-- 现付, 银收, 银付, 转账).
CREATE TABLE aVoucherType (
  sysWord VARCHAR(10) COLLATE NOCASE
);

-- Standard voucher summaries offered by the summary pickers; codes are text.
CREATE TABLE aVoucherDigest (
  glId VARCHAR(50) COLLATE NOCASE,
  glNote VARCHAR(50) COLLATE NOCASE
);
INSERT INTO aVoucherDigest (glId, glNote) VALUES
  ('01', '提取现金'),
  ('02', '现金存入银行'),
  ('03', '收到货款'),
  ('04', '预收货款'),
  ('05', '支付货款'),
  ('06', '预付货款'),
  ('07', '购进商品'),
  ('08', '销售商品'),
  ('09', '结转销售成本'),
  ('10', '支付运杂费'),
  ('11', '报销差旅费'),
  ('12', '报销办公费'),
  ('13', '报销业务招待费'),
  ('14', '支付水电费'),
  ('15', '支付电话费'),
  ('16', '支付房租'),
  ('17', '预借差旅费'),
  ('18', '计提本月工资'),
  ('19', '发放本月工资'),
  ('20', '计提福利费'),
  ('21', '计提折旧'),
  ('22', '缴纳增值税'),
  ('23', '计提城建税及教育费附加'),
  ('24', '缴纳税费'),
  ('25', '支付银行手续费'),
  ('26', '收到存款利息'),
  ('27', '结转本期损益'),
  ('28', '结转本年利润');
