-- An employee may be deleted only while no document names it: the delete
-- check looks the code up in each of these columns, which must not mean a
-- scan of every order and stock movement of a large book.
CREATE INDEX sOrder_SaleRepID ON sOrder (SaleRepID);
CREATE INDEX sCustomers_SalesRep ON sCustomers (SalesRep);
CREATE INDEX sCollection_Man ON sCollection (Man);
CREATE INDEX pOrder_EmpID ON pOrder (EmpID);
CREATE INDEX pReturn_EmpID ON pReturn (EmpID);
CREATE INDEX pPayBill_PayerID ON pPayBill (PayerID);
CREATE INDEX iActivities_Register ON iActivities (Register);
CREATE INDEX iActivities_Receiver ON iActivities (Receiver);
CREATE INDEX Icheck_Register ON Icheck (Register);
CREATE INDEX Icheck_PostAuthority ON Icheck (PostAuthority);
CREATE INDEX iWareHouse_WhPersonID ON iWareHouse (WhPersonID);
CREATE INDEX aExpense_EmpID ON aExpense (EmpID);
CREATE INDEX hSalaryMonthDetail_EmpID ON hSalaryMonthDetail (EmpID);
