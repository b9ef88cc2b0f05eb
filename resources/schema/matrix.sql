-- Schema of the database made from this file.

-- The distance cache: one row per directed pair of points (1e-5 degree), driving metres and
-- seconds. Rows are only ever added; the data module can empty the table.
CREATE TABLE IF NOT EXISTS TBMATRIX (
  DATECREATION REAL,
  LATI1 INTEGER,
  LONGI1 INTEGER,
  LATI2 INTEGER,
  LONGI2 INTEGER,
  METERDIST INTEGER,
  SECTIME INTEGER
);
-- Covers both look-ups (the exact pair and the tolerance box) without reading the table.
CREATE INDEX IF NOT EXISTS IX_TBMATRIX_POINTS ON TBMATRIX(LATI1, LONGI1, LATI2, LONGI2, METERDIST, SECTIME);
