-- Customers and suppliers of the sample book.
--
-- The book is in integrated mode, so every partner has its own sub-account
-- under 1131 应收账款 or 2121 应付账款 (codes of 4 + 3 digits, numbered in the
-- order the partners were entered). The opening balance entered for each
-- partner before the book was started is its BeginBal and, with no business
-- since, still its current balance; 50_accounts.sql makes the sub-accounts
-- from these rows.

INSERT INTO sCustomers (CustID, CustName, CustType, Active, TaxNo, Bank, BankNo, lawman, CurrentBal,
                        Contact, position, phone1, cellphone, Fax, Email, web, AccRevenue, SalesRep,
                        CreditBal, BeginBal, VerifyBeginBal, AccReceivable, AccuSales, LastOrder, YearSales,
                        LastUser, lastdate, lasttime) VALUES
  ('C001', '北京宏达电器商行', '批发客户', 1, '110105600123457', '中国农业银行北京朝阳支行', '11210101040012345', '马宏达', 86500,
   '马宏达', '经理', '010-65123456', '13901234567', '010-65123457', 'hongda@example.com', '', '5101', '004',
   150000, 86500, 0, '1131001', 0, 0, 0, 'System', '2025-12-29', '14:22:10'),
  ('C002', '天津万家乐超市有限公司', '经销商', 1, '120104700234568', '中国银行天津南开支行', '274012345678', '韩志刚', 45200,
   '许丽', '采购主管', '022-27456789', '13820123456', '022-27456780', 'xuli@example.com', '', '5101', '005',
   100000, 45200, 0, '1131002', 0, 0, 0, 'System', '2025-12-29', '14:31:45'),
  ('C003', '河北新世纪百货有限公司', '批发客户', 1, '130102800345679', '中国建设银行石家庄中华北大街支行', '13001625008050123456', '高建华', 128000,
   '田野', '家电部经理', '0311-87654321', '13903112345', '0311-87654322', 'tianye@example.com', '', '5101', '004',
   200000, 128000, 0, '1131003', 0, 0, 0, 'System', '2025-12-29', '14:40:02'),
  ('C004', '北京明辉数码科技有限公司', '代理商', 1, '110108900456780', '招商银行北京海淀支行', '110912345610201', '杨明辉', 0,
   '杨明辉', '总经理', '010-82345678', '13701234590', '', 'minghui@example.com', '', '5101', '005',
   50000, 0, 0, '1131004', 0, 0, 0, 'System', '2025-12-29', '14:52:37'),
  ('C005', '济南鑫源贸易有限公司', '经销商', 1, '370102500567891', '中国工商银行济南泉城支行', '1602012309200123456', '孔鑫', 23800,
   '孔鑫', '总经理', '0531-86012345', '13805311234', '0531-86012346', 'xinyuan@example.com', '', '5101', '005',
   80000, 23800, 0, '1131005', 0, 0, 0, 'System', '2025-12-29', '15:03:58'),
  ('C006', '零散客户', '零售客户', 1, '', '', '', '', 0,
   '', '', '', '', '', '', '', '5101', '006',
   0, 0, 0, '1131006', 0, 0, 0, 'System', '2025-12-29', '15:10:21');

-- Each customer's own address ("发票地址") and, for two of them, the delivery
-- address. The windows show province, city and address one after the other,
-- so the address holds only what follows the city; a municipality is its own
-- city, and its customers name no city beside it.
INSERT INTO sCustAddress VALUES
  ('C001', '发票地址', '朝阳区朝阳路67号',         '',         '北京市', '100025', '', ''),
  ('C002', '发票地址', '南开区南马路1128号',       '',         '天津市', '300100', '', ''),
  ('C002', '收货地址', '西青区中北镇物流园8号库',  '',         '天津市', '300112', '京津高速', '天津西青'),
  ('C003', '发票地址', '中山东路326号',            '石家庄市', '河北省', '050011', '', ''),
  ('C003', '收货地址', '裕华区槐安东路配送中心',   '石家庄市', '河北省', '050031', '京港澳高速', '石家庄'),
  ('C004', '发票地址', '海淀区海淀大街3号',        '',         '北京市', '100080', '', ''),
  ('C005', '发票地址', '历下区泉城路180号',        '济南市',   '山东省', '250011', '', ''),
  ('C006', '发票地址', '',                         '',         '北京市', '',       '', '');

INSERT INTO sCustContact (custid, Contact, Address, ContactPhone, HomePhone, CellPhone, BirthDay, More) VALUES
  ('C001', '马晓燕', '北京市朝阳区团结湖北里5号楼', '010-65123458', '', '13911112222', '1986年05月20日', '负责对账与付款'),
  ('C003', '李红梅', '石家庄市长安区建设北大街20号', '0311-87654323', '', '13931198765', '1983年10月02日', '财务经理，月底对账');

INSERT INTO pSuppliers (SupplierNo, SupplierName, JoinDate, Contact, Position, Phone, Fax, Email, TaxNo, Bank, BankNo,
                        Province, City, PostalCode, Address, EmployID, Active, Note, PayBal, Total, CellPhone,
                        CreditLimit, BeginBal, VerifyBeginBal, BreakDate, BreakReason, ItemList, GLAccNo,
                        LastUser, lastdate, lasttime) VALUES
  ('S001', '深圳市华腾电子有限公司', '2019年04月10日', '黄志明', '销售经理', '0755-86543210', '0755-86543211', 'huangzm@example.com',
   '440305700112233', '中国银行深圳高新区支行', '748957123456', '广东省', '深圳市', '518057', '南山区高新南七道12号',
   '008', 1, '月结30天', 156000, 0, '13802881234', 300000, 156000, 0, '', '', '液晶电视', '2121001',
   'System', '2025-12-29', '15:21:06'),
  ('S002', '青岛海天家电销售有限公司', '2020年08月18日', '王海涛', '区域经理', '0532-85123456', '0532-85123457', 'wanght@example.com',
   '370212600223344', '中国工商银行青岛崂山支行', '3803020109200012345', '山东省', '青岛市', '266061', '崂山区海尔路178号',
   '008', 1, '货到付款', 98500, 0, '13953212345', 200000, 98500, 0, '', '', '冰箱、洗衣机、小家电', '2121002',
   'System', '2025-12-29', '15:28:44'),
  ('S003', '广州美家日用品有限公司', '2021年05月06日', '陈美玲', '业务主管', '020-87651234', '020-87651235', 'chenml@example.com',
   '440106500334455', '中国建设银行广州天河支行', '44001400101053012345', '广东省', '广州市', '510630', '天河区中山大道西89号',
   '008', 1, '', 0, 0, '13560123456', 50000, 0, 0, '', '', '纸品、洗涤用品', '2121003',
   'System', '2025-12-29', '15:35:19'),
  ('S004', '上海联科数码科技有限公司', '2018年11月22日', '沈立科', '大客户经理', '021-64561234', '021-64561235', 'shenlk@example.com',
   '310104800445566', '交通银行上海徐汇支行', '310066726018150012345', '上海市', '', '200030', '徐汇区漕溪北路398号',
   '008', 1, '月结15天', 42300, 0, '13901765432', 150000, 42300, 0, '', '', '智能手机、笔记本电脑、电脑配件', '2121004',
   'System', '2025-12-29', '15:42:51');
