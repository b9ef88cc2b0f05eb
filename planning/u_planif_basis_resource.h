#pragma once
// Resources (vehicles) of a planification run: one TBRESOURCE row each, keyed by the run number
// and the resource number. The resource number written in decimal is the resource code of steps
// and tours ("-1" names none).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Commun/position.h"
#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_string10.h"
#include "platform/db_fwd.h"
#include "platform/write_result.h"

namespace tarnivo {

// The number after the highest resource number of the run as stored, whatever a window has
// loaded (1 for a run without resources).
std::int64_t NextResourceId(int iTicketId, const TPlanifDb& db);

class TResourceDetail {
public:
  TResourceDetail() = default;

  int iTicketId = 0;  // run number (key)
  int iId = 0;        // resource number within the run (key); its decimal text is the resource code
  std::string sLabel;
  std::string sCode;  // the vehicle's code in WEBFLEET, not the resource code
  // Origin (start depot).
  std::string sCodePays;
  std::string sCodePostal;
  std::string sCodeInsee;
  std::string sCity;
  std::string sAddress;
  TString10 sNumAddress;
  int iGeocoded = 0;
  double dLati = kNoLatitude;
  double dLongi = kNoLongitude;
  // Destination (end depot).
  std::string sDestCodePays;
  std::string sDestCodePostal;
  std::string sDestCity;
  std::string sDestAddress;
  TString10 sDestNumAddress;
  int iDestGeocoded = 0;
  double dDestLati = kNoLatitude;
  double dDestLongi = kNoLongitude;
  // Working hours, minutes since midnight; weekday n runs 1 (Monday) to 7 (Sunday).
  int iBegin = 0;
  int iEnd = 0;
  int iBegin1 = 0, iBegin2 = 0, iBegin3 = 0, iBegin4 = 0, iBegin5 = 0, iBegin6 = 0, iBegin7 = 0;
  int iEnd1 = 0, iEnd2 = 0, iEnd3 = 0, iEnd4 = 0, iEnd5 = 0, iEnd6 = 0, iEnd7 = 0;
  int iBreakBegin1 = 0, iBreakBegin2 = 0, iBreakBegin3 = 0, iBreakBegin4 = 0, iBreakBegin5 = 0, iBreakBegin6 = 0,
      iBreakBegin7 = 0;
  int iBreakEnd1 = 0, iBreakEnd2 = 0, iBreakEnd3 = 0, iBreakEnd4 = 0, iBreakEnd5 = 0, iBreakEnd6 = 0, iBreakEnd7 = 0;
  int iBreakLength1 = 0, iBreakLength2 = 0, iBreakLength3 = 0, iBreakLength4 = 0, iBreakLength5 = 0, iBreakLength6 = 0,
      iBreakLength7 = 0;  // 0: no break that day
  int iConsoX10 = 0;      // tenths of a litre per 100 km
  int iCO2 = 0;           // grams per km
  int iCapacity = 0;
  std::string sDataUser;
  int iActive = 1;
  int iIsSameDepDest = 0;
  int iUserDriverRegulation = 0;
  int iReturnToDepot = 0;
  std::string sProfilName;         // kept exactly as stored
  int iDrivingPeriodFactor = 100;  // percent applied to computed driving times
  int iServicePeriodFactor = 1;

  // Fills the resource from the current row; stops at the first missing or unreadable column
  // and answers false, keeping what it had read until then; an unreadable value is logged, a missing column (an older
  // table) is not.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The row (iTicket, iId); false and the resource unchanged when there is none. A failing
  // query raises EDatabaseError to the caller.
  bool LoadFromDB(int iTicket, int iId, const TPlanifDb& db);

  [[nodiscard]] bool UpdateOnlyLatLonToDB(const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyLatLonDESTToDB(const TPlanifDb& db);
  // Sets iActive and stores it; a failure is logged and iActive keeps its new value.
  void ActiveResource(bool bActive, const TPlanifDb& db);
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  // The same, with the database's message in sWhy when it fails (logged all the same).
  [[nodiscard]] bool UpdateToDB(std::string& sWhy, const TPlanifDb& db);
  // Inserts every column; the caller has chosen both keys.
  [[nodiscard]] bool InsertToDB(const TPlanifDb& db);
  // UpdateToDB and InsertToDB for a command that reports the failure: its cause comes with it.
  TWriteResult UpdateRow(const TPlanifDb& db);
  TWriteResult InsertRow(const TPlanifDb& db);
  // Binds the 69 parameters into a prepared insert (the imports set its text once); false for
  // a missing query.
  [[nodiscard]] bool InsertToDB2(TDbQuery* SQL);
  [[nodiscard]] bool InsertToDB2(TDbQuery* SQL, std::string& sWhy);
  TWriteResult DeleteToDB(const TPlanifDb& db);

  // Weekday n = 1 (Monday) .. 7 (Sunday); 0 for any other index.
  int GetDayBegin(int _iDay) const;
  int GetDayEnd(int _iDay) const;
  int GetBreakBegin(int _iDay) const;
  int GetBreakEnd(int _iDay) const;
  int GetBreakLength(int _iDay) const;

private:
  void BindAll(TDbQuery& q) const;
  [[nodiscard]] bool UpdatePosition(const TPlanifDb& db, const char* sql, int iQuality, double dLat, double dLon) const;
};

// The insert statement shared by InsertToDB and the imports that prepare it once.
std::string ResourceInsertSQL();

class TResourceList : public TOwningList<TResourceDetail> {
public:
  TResourceDetail* GetItemById(int id) const;
  // Exact comparison of sCode (case and blanks count).
  TResourceDetail* GetItemByCode(const std::string& code) const;

  // The resources of run iTicket whose origin quality is at least iQualityMin (only active ones
  // when asked), by resource number. A row that loads only partly is still appended.
  bool LoadFromDB(int iTicket, int iQualityMin, bool bOnlyActive, const TPlanifDb& db);
  // Updates every resource; each failure is logged by the resource, the answer stays true.
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
};

// The resource of a step's or a tour's resource code (the resource's number as text) in that
// list; null without a list, for a code that is no whole number or a number the list lacks.
TResourceDetail* ResourceOfCode(const TResourceList* resources, const std::string& sResCode);

}  // namespace tarnivo
