-- The next delivery note number is one above the largest of all notes. The
-- notes numbered in plain digits up to fifteen long are indexed by their
-- value, the others apart, so the proposal reads the last entry of the one
-- and the few rows of the other instead of every note of the book.
CREATE INDEX sOrderRun_DigitNo ON sOrderRun (CAST(RunID AS INTEGER))
  WHERE RunID NOT GLOB '*[^0-9]*' AND RunID NOT GLOB '????????????????*';
CREATE INDEX sOrderRun_OtherNo ON sOrderRun (RunID)
  WHERE RunID IS NULL OR RunID GLOB '*[^0-9]*' OR RunID GLOB '????????????????*';
