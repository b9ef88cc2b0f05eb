#include "data/u_planif_geocode.h"

#include <exception>
#include <memory>
#include <string>

#include "Commun/position.h"
#include "data/d_data.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

void LogGeocodeError(const char* sRoutine, const std::exception& e) {
  LogDataModuleError(sRoutine, e, "u_planif_geocode");
}

// A position found for an address.
struct TFound {
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  int iQuality = 0;
};

bool Find(TdmData& dm, const std::string& sCountry, const std::string& sCP, const std::string& sCity,
          const std::string& sAddress, const std::string& sNumber, TFound& found) {
  return dm.Geocode(sCountry, sCP, sCity, sAddress, sNumber, found.dLati, found.dLongi, found.iQuality);
}

// Reads a client or a point of interest from the row, geocodes its address (no house number)
// and, when found, stores it whole.
template <class T>
void GeocodeAndStore(TdmData& dm, const TDbQuery& row, std::string T::*sCity, const TPlanifDb& db) {
  T rec;
  rec.LoadFromDB(row);
  TFound found;
  if (!Find(dm, rec.sCodePays, rec.sCodePostal, rec.*sCity, rec.sAddress, "", found)) return;
  rec.dLati = found.dLati;
  rec.dLongi = found.dLongi;
  rec.iGeocoded = found.iQuality;
  (void)rec.UpdateToDB(db);  // a failure is logged by the record, which is geocoded again next time
}

// Walks the rows of an open query behind the wait window, the bar showing the row index. Each
// time the whole percent done (by row index) changes, onPercent runs and pending events are
// processed: at most 100 times a loop. The window's "Annuler" ends the geocoding call waiting and
// the walk before its next row; the rows stored so far stay. True when "Annuler" ended it.
template <class Row, class Percent>
bool WalkRows(TDbQuery& q, TWaitWindow& wait, Row&& row, Percent&& onPercent) {
  const int iCount = static_cast<int>(q.RecordCount());
  wait.SetMaximum(iCount);
  wait.OfferCancel();
  int iPrevious = -1;
  for (int i = 0; !q.Eof() && !wait.Cancelled(); q.Next(), ++i) {
    wait.SetProgress(i);
    row(q);
    SetDecimalSeparator('.');
    const int iPercent = static_cast<int>(Trunc(static_cast<double>(i) / iCount * 100));
    if (iPercent != iPrevious) {
      iPrevious = iPercent;
      onPercent(iPercent);
      ProcessMessages();
    }
  }
  return wait.Cancelled();
}

// One phase of the planification's geocoding; the run ends it in pssDataGeocoded, or in pssError
// when anything raised. True when it ran to its end.
// iBase: the rows counted before the phase's own. bCancelled is set when "Annuler" ended it.
template <class Row>
bool GeocodePhase(TPlanifSimu& run, const TPlanifDb& db, TWaitWindow& wait, const char* sRoutine, TDbQuery& q,
                  bool& bCancelled, Row&& row, int iBase = 0) {
  try {
    q.Open();
    int iCounter = 0;
    bCancelled = WalkRows(
        q, wait,
        [&](const TDbQuery& r) {
          if (row(r)) run.iNbGeocoded = iBase + ++iCounter;
        },
        [&](int iPercent) {
          run.iInProgress = iPercent;
          (void)run.UpdateToDB(db);  // progress only; a failure is logged by the run
        });
    run.iState = pssDataGeocoded;
    run.iInProgress = 100;
    return run.UpdateToDB(db);
  } catch (const std::exception& e) {
    LogGeocodeError(sRoutine, e);
    run.iState = pssError;
    (void)run.UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    return false;
  }
}

// The run's steps with a position (quality above 0); with a range, only those whose validity
// starts outside it.
int GeocodedSteps(int iTicket, const TPlanifDb& db, const int* aRange = nullptr) {
  TDbQuery q(db.sConnection,
             aRange ? "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:tid AND PLNDISGEOCODED>0"
                      " AND NOT (PLNDDTFROM>=:d1 AND PLNDDTFROM<:d2)"
                    : "SELECT COUNT(*) AS N FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:tid AND PLNDISGEOCODED>0");
  q.SetParam("tid", iTicket);
  if (aRange) q.SetParam("d1", aRange[0]).SetParam("d2", aRange[1]);
  q.Open();
  return q.FieldByName("N").AsInteger();
}

}  // namespace

bool UpdateStepsResourcePosition(const TPlanifSimu& simu, const TPlanifDb& db) {
  try {
    TDbQuery q(
        db.sConnection,
        "UPDATE TBPLANIFDETAIL SET PLNDRESLATI=R.RESLATI, PLNDRESLONGI=R.RESLONGI FROM TBRESOURCE AS R "
        "WHERE CAST(R.RESID AS TEXT)=TBPLANIFDETAIL.PLNDRESOURCECODE AND R.RESTICKETID=TBPLANIFDETAIL.PLNDTICKETID "
        "AND TBPLANIFDETAIL.PLNDTICKETID=:tid");
    q.SetParam("tid", simu.iTicketId).ExecSQL();
    return true;
  } catch (const std::exception& e) {
    LogGeocodeError("UpdateStepsResourcePosition", e);
    return false;
  }
}

bool GeocodePlanifSimu(TdmData& dm, const TPlanifSimu& simu, bool bAll, const TPlanifDb& db, bool* pbCancelled) {
  if (simu.iState == pssCreated || simu.iState == pssImporting) return false;
  const int iTicket = simu.iTicketId;
  const int iDateFrom = dm.iDateFrom, iDateTo = dm.iDateTo;
  TPlanifSimu run;
  if (!run.LoadFromDB(iTicket, db)) return false;
  run.iState = pssGeocoding;
  (void)run.UpdateToDB(db);  // the state shown while geocoding; a failure is logged by the run

  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  TDbQuery qRes(db.sConnection,
                bAll ? "SELECT * FROM TBRESOURCE WHERE RESTICKETID=:tid ORDER BY RESID"
                     : "SELECT * FROM TBRESOURCE WHERE RESTICKETID=:tid AND RESISGEOCODED=0 ORDER BY RESID");
  qRes.SetParam("tid", iTicket);
  bool bCancelled = false;
  const bool bResources = GeocodePhase(run, db, *wait, "GeocodePlanifSimu", qRes, bCancelled, [&](const TDbQuery& row) {
    TResourceDetail r;
    r.LoadFromDB(row);
    TFound found;
    bool bCounted = false;
    if (Find(dm, r.sCodePays, r.sCodePostal, r.sCity, r.sAddress, r.sNumAddress, found)) {
      r.dLati = found.dLati;
      r.dLongi = found.dLongi;
      r.iGeocoded = found.iQuality;
      bCounted = r.UpdateOnlyLatLonToDB(db);
    }
    // The destination whatever became of the origin.
    if (Find(dm, r.sDestCodePays, r.sDestCodePostal, r.sDestCity, r.sDestAddress, r.sDestNumAddress, found)) {
      r.dDestLati = found.dLati;
      r.dDestLongi = found.dLongi;
      r.iDestGeocoded = found.iQuality;
      (void)r.UpdateOnlyLatLonDESTToDB(db);  // a failure is logged by the resource, geocoded again next time
    }
    return bCounted;
  });

  // The range as every list of the program reads it: its last bound is the day after it.
  TDbQuery qSteps(db.sConnection,
                  bAll ? "SELECT * FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:tid AND PLNDDTFROM>=:d1 AND PLNDDTFROM<:d2 "
                         "ORDER BY PLNDID"
                       : "SELECT * FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:tid AND PLNDISGEOCODED=0 ORDER BY PLNDID");
  qSteps.SetParam("tid", iTicket);
  if (bAll) qSteps.SetParam("d1", iDateFrom).SetParam("d2", iDateTo);
  // The counter is the run's steps with a position: those that came with one (a file's, the
  // scheduler's) count as much as those the pass finds.
  const int aRange[2] = {iDateFrom, iDateTo};
  int iBase = 0;
  try {
    iBase = GeocodedSteps(iTicket, db, bAll ? aRange : nullptr);
  } catch (const std::exception& e) {
    LogGeocodeError("GeocodePlanifSimu", e);
  }
  run.iNbGeocoded = iBase;
  bool bStepsCancelled = false;
  const bool bSteps = GeocodePhase(
      run, db, *wait, "GeocodePlanifSimu", qSteps, bStepsCancelled,
      [&](const TDbQuery& row) {
        TPlanifDetail s;
        s.LoadFromDB(row);
        TFound found;
        if (!Find(dm, s.sCodePays, s.sCodePostal, s.sCity, s.sAddress, s.sNumAddress, found)) return false;
        s.dLati = found.dLati;
        s.dLongi = found.dLongi;
        s.iGeocoded = found.iQuality;
        return s.UpdateOnlyLatLonToDB(db);
      },
      iBase);
  try {
    run.iNbGeocoded = GeocodedSteps(iTicket, db);
    (void)run.UpdateToDB(db);  // the count only: a failure is logged by the run
  } catch (const std::exception& e) {
    LogGeocodeError("GeocodePlanifSimu", e);
  }
  if (pbCancelled) *pbCancelled = bCancelled || bStepsCancelled;
  return bResources || bSteps;
}

bool GeocodeClients(TdmData& dm, bool bAll, const TPlanifDb& db, bool* pbCancelled) {
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  TDbQuery q(db.sConnection, bAll ? "SELECT * FROM TBCLIENT ORDER BY CLIID"
                                  : "SELECT * FROM TBCLIENT WHERE CLIISGEOCODED=0 ORDER BY CLIID");
  try {
    q.Open();
  } catch (const std::exception& e) {
    LogGeocodeError("GeocodeClients", e);
    return false;
  }
  const bool bCancelled = WalkRows(
      q, *wait,
      [&](const TDbQuery& row) {
        try {
          GeocodeAndStore(dm, row, &TClientDetail::sLocality, db);
        } catch (const std::exception& e) {
          // One client that fails leaves the others to do.
          LogGeocodeError("GeocodeClients", e);
        }
      },
      [](int) {});
  if (pbCancelled) *pbCancelled = bCancelled;
  return true;
}

bool GeocodePOIs(TdmData& dm, const TPlanifDb& db) {
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  try {
    TDbQuery q(db.sConnection, "SELECT * FROM TBPOI WHERE POIGEOCODED=0 ORDER BY POIID");
    q.Open();
    WalkRows(
        q, *wait, [&](const TDbQuery& row) { GeocodeAndStore(dm, row, &TPOIDetail::sCity, db); }, [](int) {});
    return true;
  } catch (const std::exception& e) {
    LogGeocodeError("GeocodePOIs", e);
    return false;
  }
}

}  // namespace tarnivo
