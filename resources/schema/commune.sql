-- Schema of the database made from this file.

-- French communes: one row per commune code and zip code; CITY is the postal routing label.
-- INSEE has integer affinity: numeric codes are stored as numbers (01001 as 1001), the
-- Corsican ones ("2A004") stay text.
CREATE TABLE IF NOT EXISTS TBINSEE (
  INSEE INTEGER,
  ZIPCODE TEXT,
  DPT TEXT,
  CITY TEXT COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS IX_TBINSEE_INSEE ON TBINSEE (INSEE);
CREATE INDEX IF NOT EXISTS IX_TBINSEE_ZIPCODE ON TBINSEE (ZIPCODE);
