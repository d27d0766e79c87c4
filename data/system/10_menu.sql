-- The menu catalogue: every node of the navigation, the main window's business
-- menus and the rights grid.
--
-- MenuID gives the level: one letter a module (A sales, B accounting,
-- C purchasing, D inventory, E personnel and payroll), two letters a function
-- group of that module, three letters a function. The three-letter IDs are also
-- the names of the main window's menu items, so those IDs must not move.
--
-- MenuKey is the key the navigation tree hands to the window dispatch; it is
-- empty (Null) on modules and groups, which open no window. MenuIco of a group
-- names the picture of its navigation bar item; modules carry their sub-list
-- picture and functions the picture of their group.
--
-- usable = 1 rows become the master list of rights of every new book. A few
-- rows are kept with usable = 0: keys that windows are opened with but that the
-- navigation tree must not offer (no window of their own in the dispatch, or the
-- module navigator's own spelling of a key). They give those windows their help
-- context and open nothing.
--
-- HelpContextID: module number x 10000 + group letter x 100 + function letter
-- (A = 1, B = 2 ...), so ABA is 10201 and BJE 21005. A row that only carries a
-- second key of a window shares the context of that window.
CREATE TABLE Menu (
  MenuID VARCHAR(10) COLLATE NOCASE,
  MenuName VARCHAR(50) COLLATE NOCASE,
  MenuKey VARCHAR(50) COLLATE NOCASE,
  MenuIco VARCHAR(50) COLLATE NOCASE,
  usable BIT DEFAULT 1,
  HelpContextID LONG DEFAULT 0
);
CREATE INDEX Menu_MenuID ON Menu (MenuID);
CREATE INDEX Menu_MenuKey ON Menu (MenuKey);

INSERT INTO Menu (MenuID, MenuName, MenuKey, MenuIco, usable, HelpContextID) VALUES
-- Sales
  ('A',   '销售管理',       NULL,              's_sublist',    1, 10000),
  ('AB',  '销售订单',       NULL,              's_order',      1, 10200),
  ('ABA', '销售订单',       'sOrder',          's_order',      1, 10201),
  ('ABB', '现款销售',       'sCashSale',       's_order',      1, 10202),
  ('ABC', '销售订单',       'sOrderList',      's_order',      1, 10203),
  ('AC',  '销售发货',       NULL,              's_exec',       1, 10300),
  ('ACA', '销售发货',       'sExecList',       's_exec',       1, 10301),
  ('ACB', '销售订单发货',   'sExec',           's_exec',       1, 10302),
  ('AD',  '客户管理',       NULL,              's_cust',       1, 10400),
  ('ADA', '客户卡片',       'sCustomer',       's_cust',       1, 10401),
  ('ADB', '客户',           'sCustomerList',   's_cust',       1, 10402),
  ('AE',  '收款管理',       NULL,              's_receivable', 1, 10500),
  ('AEA', '应收账款',       'sReceivable',     's_receivable', 1, 10501),
  ('AEB', '销售收款',       'sCollection',     's_receivable', 1, 10502),
  ('AEC', '销售收款',       'sCollectionList', 's_receivable', 1, 10503),
  ('AG',  '价格管理',       NULL,              's_price',      1, 10700),
  ('AGA', '货品价目表',     'sPriceList',      's_price',      1, 10701),
  ('AGB', '货品定价',       'sPriceAdjust',    's_price',      1, 10702),
  ('AGC', '定价方案',       'sPricePlan',      's_price',      1, 10703),
  ('AI',  '销售报表',       NULL,              's_stat',       1, 10900),
  ('AIA', '销售报表',       'sReportFixed',    's_stat',       1, 10901),
  ('AIB', '统计查询报表',   'sReportEasy',     's_stat',       1, 10902),
  ('AJ',  '销售退货',       NULL,              's_return',     1, 11000),
  ('AJA', '销售退货单',     'sReturn',         's_return',     1, 11001),
  ('AJB', '销售退货',       'sReturnList',     's_return',     1, 11002),
  ('AJC', '销售退货查询',   'sReturnQuery',    's_return',     1, 11003),
-- Accounting
  ('B',   '财务管理',       NULL,              'a_sublist',    1, 20000),
  ('BA',  '凭证处理',       NULL,              'a_voucher',    1, 20100),
  ('BAA', '凭证录入',       'aVoucher',        'a_voucher',    1, 20101),
  ('BAB', '凭证审核',       'aVoucherCheck',   'a_voucher',    1, 20102),
  ('BAC', '凭证登账',       'aVoucherPost',    'a_voucher',    1, 20103),
  ('BAD', '凭证查询',       'aVoucherQuery',   'a_voucher',    1, 20104),
  ('BB',  '账簿查询',       NULL,              'a_gl',         1, 20200),
  ('BBA', '总分类账',       'aGL',             'a_gl',         1, 20201),
  ('BBB', '分类明细账',     'aGSL',            'a_gl',         1, 20202),
  ('BBC', '日记账',         'aJournal',        'a_gl',         1, 20203),
  ('BBD', '科目余额表',     'aBalance',        'a_gl',         1, 20204),
  ('BBE', '试算平衡表',     'aTrialBal',       'a_gl',         1, 20205),
  ('BC',  '现金银行',       NULL,              'a_cash',       1, 20300),
  ('BCA', '现金银行设置',   'aCashBank',       'a_cash',       1, 20301),
  ('BCB', '银行存取款',     'aBankAccess',     'a_cash',       1, 20302),
  ('BCC', '现金银行明细',   'aBankAccessList', 'a_cash',       1, 20303),
  ('BE',  '费用管理',       NULL,              'a_expense',    1, 20500),
  ('BEA', '费用设置',       'aExpenseSetup',   'a_expense',    1, 20501),
  ('BEB', '内部借支',       'aInner',          'a_expense',    1, 20502),
  ('BEC', '费用报销',       'aExpense',        'a_expense',    1, 20503),
  ('BED', '费用查询',       'aExpenseList',    'a_expense',    1, 20504),
  ('BF',  '库存核算',       NULL,              'a_recpay',     1, 20600),
  ('BFA', '财务库存',       'aAccStock',       'a_recpay',     1, 20601),
  ('BH',  '期末处理',       NULL,              'a_month',      1, 20800),
  ('BHA', '期末结转',       'aMonthCheck',     'a_month',      1, 20801),
  ('BI',  '财务报表',       NULL,              'a_invoice',    1, 20900),
  ('BIF', '财务报表',       'aCustomReport',   'a_invoice',    1, 20906),
  ('BJ',  '财务设置',       NULL,              'a_tools',      1, 21000),
  ('BJA', '摘要设置',       'aDigest',         'a_tools',      1, 21001),
  ('BJB', '科目设置',       'aAccSetup',       'a_tools',      1, 21002),
  ('BJC', '转账设置',       'aPostSetup',      'a_tools',      1, 21003),
  ('BJD', '初始余额',       'aInit',           'a_tools',      0, 21004),
  ('BJE', '结算方式',       'aPayTerms',       'a_tools',      1, 21005),
-- Purchasing
  ('C',   '采购管理',       NULL,              'p_sublist',    1, 30000),
  ('CB',  '采购订单',       NULL,              'p_order',      1, 30200),
  ('CBA', '采购订单',       'pOrder',          'p_order',      1, 30201),
  ('CBD', '采购订单',       'pOrderQuery',     'p_order',      1, 30204),
  ('CC',  '采购收货',       NULL,              'p_exec',       1, 30300),
  ('CCA', '采购订单收货',   'pCheck',          'p_exec',       1, 30301),
  ('CCB', '以往验收',       'pCheckList',      'p_exec',       1, 30302),
  ('CD',  '供应商管理',     NULL,              'p_supplier',   1, 30400),
  ('CDA', '供应商',         'pSupplierList',   'p_supplier',   1, 30401),
  ('CDB', '供应商卡片',     'pSupplier',       'p_supplier',   1, 30402),
  ('CE',  '付款管理',       NULL,              'p_pay',        1, 30500),
  ('CEA', '订单付款',       'pInburse',        'p_pay',        1, 30501),
  ('CEB', '付款查询',       'pInburseQuery',   'p_pay',        1, 30502),
  ('CEC', '付款处理',       'PPay',            'p_pay',        0, 30501),
  ('CF',  '采购退货',       NULL,              'p_return',     1, 30600),
  ('CFA', '采购退货',       'pReturnList',     'p_return',     1, 30601),
  ('CFB', '采购退货单',     'pReturn',         'p_return',     1, 30602),
  ('CH',  '采购报表',       NULL,              'p_stat',       1, 30800),
  ('CHA', '采购报表',       'pReport',         'p_stat',       1, 30801),
-- Inventory
  ('D',   '库存管理',       NULL,              'I_sublist',    1, 40000),
  ('DA',  '货品管理',       NULL,              'I_items',      1, 40100),
  ('DAA', '货品档案',       'iItems',          'I_items',      1, 40101),
  ('DAB', '货品',           'iItemList',       'I_items',      1, 40102),
  ('DAC', '货品资料',       'Iinvitem',        'I_items',      0, 40101),
  ('DB',  '出库管理',       NULL,              'I_out',        1, 40200),
  ('DBA', '出库单',         'iOut',            'I_out',        1, 40201),
  ('DBB', '出库明细',       'iOutList',        'I_out',        1, 40202),
  ('DC',  '入库管理',       NULL,              'I_in',         1, 40300),
  ('DCA', '入库单',         'iIn',             'I_in',         1, 40301),
  ('DCB', '入库明细',       'iInList',         'I_in',         1, 40302),
  ('DE',  '盘点管理',       NULL,              'I_check',      1, 40500),
  ('DEA', '盘点登记',       'iCheck',          'I_check',      1, 40501),
  ('DEB', '盘盈盘亏处理',   'iCheckPost',      'I_check',      1, 40502),
  ('DEC', '盘点明细',       'iCheckList',      'I_check',      1, 40503),
  ('DF',  '库存报表',       NULL,              'I_stat',       1, 40600),
  ('DFA', '库存报表',       'iReport',         'I_stat',       1, 40601),
  ('DFB', '库存统计查询',   'iEasyReport',     'I_stat',       0, 40602),
  ('DG',  '库存设置',       NULL,              'I_tools',      1, 40700),
  ('DGA', '货品类别',       'iItemCat',        'I_tools',      1, 40701),
  ('DGB', '仓库设置',       'iWarehouse',      'I_tools',      1, 40702),
-- Personnel and payroll
  ('E',   '人事工资',       NULL,              'h_sublist',    1, 50000),
  ('EA',  '员工管理',       NULL,              'h_emp',        1, 50100),
  ('EAA', '员工',           'hEmployeeList',   'h_emp',        1, 50101),
  ('EAB', '员工档案',       'hEmpCard',        'h_emp',        1, 50102),
  ('EB',  '部门管理',       NULL,              'h_dep',        1, 50200),
  ('EBA', '部门设置',       'hDept',           'h_dep',        1, 50201),
  ('EBC', '部门',           'hDeptList',       'h_dep',        1, 50203),
  ('EC',  '工资设置',       NULL,              'h_tools',      1, 50300),
  ('ECA', '工资结构',       'hSalaryItem',     'h_tools',      1, 50301),
  ('ECB', '工资费用分配设置', 'hSalaryDistSetup', 'h_tools',   1, 50302),
  ('ECC', '工资确认',       'hEmpSalary',      'h_tools',      1, 50303),
  ('ECD', '费用分配设置',   'HSystemSetup',    'h_tools',      0, 50302),
  ('ECE', '工资确认',       'HSalaryAffirm',   'h_tools',      0, 50303),
  ('ED',  '工资处理',       NULL,              'h_salary',     1, 50400),
  ('EDA', '工资数据输入',   'hSalaryInput',    'h_salary',     1, 50401),
  ('EDB', '工资报表',       'hSalaryReport',   'h_salary',     1, 50402),
  ('EDC', '工资发放',       'hSalaryPay',      'h_salary',     1, 50403),
  ('EDD', '工资费用分配',   'hSalaryPost',     'h_salary',     1, 50404);
