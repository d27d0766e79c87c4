-- Keys the program keeps unique: a user name (without regard to case) and a
-- tax item's code. The saves check them first with their own messages; the
-- indexes make a duplicate that slips past the check fail the save.
CREATE UNIQUE INDEX gUser_UserName_Unique ON gUser (UserName COLLATE NOCASE);
CREATE UNIQUE INDEX gCorporationIncomeTax_TaxCode ON gCorporationIncomeTax (TaxCode);
-- The usage test of a tax item looks its code up in these columns.
CREATE INDEX iItem_SaleTaxCode ON iItem (SaleTaxCode);
CREATE INDEX iItem_PurchaseTaxCode ON iItem (PurchaseTaxCode);
CREATE INDEX pOrder_PurchaseTaxCode ON pOrder (PurchaseTaxCode);
-- The audit and the collections close every paid and delivered document;
-- the index finds those without reading every order.
CREATE INDEX sOrder_CheckFinished ON sOrder ("Check", finished);
