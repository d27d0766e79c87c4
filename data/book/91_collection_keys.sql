-- A collection closes every order both fully paid and fully delivered that is
-- not closed yet; the index finds those orders without reading them all.
CREATE INDEX sOrder_Check_finished_close ON sOrder ("Check", finished, "close");
