-- Version 2 of the main database's schema, over version 1 (main.sql). "IF NOT EXISTS": the
-- databases made while these tables were still in main.sql hold them already.

-- The operation each imported step is (SCOSTEPID is the step's number, ours; SCOOPERATIONID the
-- server's): an operation whose number a step holds takes another. A step recorded in
-- TBSCHEDULERITEM without a row here is the operation of its own number (imports of before).
-- SCOSTATUS and SCOUNIT: the operation's status and unit before an export first planned it, kept
-- until an export sends it back unplanned (NULL: never planned by an export).
CREATE TABLE IF NOT EXISTS TBSCHEDULERORDER (
  SCOTICKETID INTEGER NOT NULL,
  SCOSTEPID INTEGER NOT NULL,
  SCOOPERATIONID INTEGER NOT NULL,
  SCOSTATUS INTEGER,
  SCOUNIT INTEGER,
  PRIMARY KEY (SCOTICKETID, SCOSTEPID)
);
CREATE INDEX IF NOT EXISTS IX_TBSCHEDULERORDER_OPERATION ON TBSCHEDULERORDER (SCOTICKETID, SCOOPERATIONID);
CREATE TRIGGER IF NOT EXISTS TR_TBPLANIFDETAIL_SCHEDULERORDER AFTER DELETE ON TBPLANIFDETAIL
BEGIN
  DELETE FROM TBSCHEDULERORDER WHERE SCOTICKETID = OLD.PLNDTICKETID AND SCOSTEPID = OLD.PLNDID;
END;

-- The step files of the watched folder that were imported and not yet set aside, written in the
-- import's transaction: a file found again is answered from its row, never imported twice. WFLINES
-- holds per data line "<step id><TAB><note>", WFPAIRS per tour "<resource><TAB><tour>", by LF.
CREATE TABLE IF NOT EXISTS TBWATCHEDFILE (
  WFNAME TEXT NOT NULL,
  WFHASH TEXT NOT NULL,
  WFTICKETID INTEGER NOT NULL,
  WFFIRSTDAY INTEGER,
  WFLASTDAY INTEGER,
  WFLINES TEXT,
  WFPAIRS TEXT,
  WFOPTIMISED INTEGER NOT NULL DEFAULT 0,
  WFDATE REAL,
  PRIMARY KEY (WFNAME, WFHASH)
);
