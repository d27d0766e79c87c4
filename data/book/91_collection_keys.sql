-- A collection closes every order both fully paid and fully delivered that is
-- not closed yet; the index holds just the settled orders, so the sweep finds
-- those still open without reading the others.
CREATE INDEX sOrder_settled_close ON sOrder ("close") WHERE "Check"=1 AND finished=1;
