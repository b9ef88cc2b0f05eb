-- Reference rows that the program folder's main database is made with, as an installation ships
-- them; each row is added only when its key is missing.

-- Vehicle profiles a resource chooses from: PRFCODE is the driving profile handed to the route
-- calculation ("carfast" times a tour without a resource), car or truck and fast as the map
-- service's route requests tell them apart; PRFDIMAID the tour-optimisation service's
-- distance-matrix id of the vehicle (2000 for a profile it does not know).
INSERT INTO TBPROFIL (PRFNAME, PRFDESCRIPTION, PRFDIMAID, PRFCODE, PRFALLOWTOLL)
  SELECT column1, column2, column3, column4, column5 FROM (VALUES
    ('VL', 'Véhicule léger', 2000, 'carfast', 1),
    ('VL SANS PEAGE', 'Véhicule léger, sans autoroute à péage', 2000, 'carfast', 0),
    ('PL', 'Poids lourd', 2010, 'truckfast', 1),
    ('PL SANS PEAGE', 'Poids lourd, sans autoroute à péage', 2010, 'truckfast', 0))
  WHERE NOT EXISTS (SELECT 1 FROM TBPROFIL WHERE PRFNAME = column1);
