#pragma once
// Points of interest shown on the map beside the tours (TBPOI), shared by every planification.
// Positions are stored as whole 1e-5 degrees, so a point keeps five decimals (about a metre).
#include <array>
#include <cstdint>
#include <string>

#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "platform/db_fwd.h"
#include "platform/write_result.h"

namespace tarnivo {

// Stored position = degrees x this, to the nearest integer (ties to even).
inline constexpr std::int64_t kPOIPositionScale = 100000;

// The point types a user labels and chooses from.
inline constexpr int kPOITypeCount = 10;

// The setting that holds the label of a zero-based type: "LABEL_TYPE_POI1" for type 0; empty
// for a type out of range.
std::string POITypeLabelKey(int iType);

// The types' labels, read once for a list or a map.
struct TPOITypeLabels {
  std::array<std::string, kPOITypeCount> aLabels;
  // Empty for a type without a label.
  std::string Label(int iType) const;
};
TPOITypeLabels ReadPOITypeLabels();

class TPOIDetail {
public:
  TPOIDetail() = default;

  int iPOIId = 0;  // POIID, numbered by the table and not read back after an insert
  std::string sLabel;
  double dLati = 0;  // 0/0 with quality 0 until placed
  double dLongi = 0;
  std::string sCodePays;
  std::string sCodePostal;
  std::string sCity;
  std::string sAddress;
  int iGeocoded = 0;
  int iType = 0;  // zero-based; its label is the setting POITypeLabelKey(iType)
  int iActive = 1;
  std::string sDescr;

  // Fills the point from the current row (only the name trimmed); false at the first failure,
  // keeping what it read; an unreadable value is logged, a missing column (an older table) is not.
  bool LoadFromDB(const TDbQuery& SQL_in);
  // The point of that number; a number without a row reads every column as 0 or empty and
  // answers true. A failing query raises EDatabaseError.
  bool LoadFromDB(int iId, const TPlanifDb& db);
  // Stores iActive as 1 or 0; a failure is logged.
  void ActiveResource(bool bActive, const TPlanifDb& db);
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  [[nodiscard]] bool InsertToDB(const TPlanifDb& db);
  // Binds the eleven parameters into a query holding POIInsertSQL(); false for a missing query.
  [[nodiscard]] bool InsertToDB2(TDbQuery* SQL);
  TWriteResult DeleteToDB(const TPlanifDb& db);
};

// The insert statement of InsertToDB, which the import prepares once.
std::string POIInsertSQL();

class TPOIList : public TOwningList<TPOIDetail> {
public:
  TPOIDetail* GetItemById(int id) const;

  // The points of at least that quality (only the active ones when asked), by number. A row
  // that loads only partly is still appended.
  bool LoadFromDB(int iQualityMin, bool bOnlyActive, const TPlanifDb& db);
  // Updates every point; each failure is logged by the point, the answer stays true.
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
};

}  // namespace tarnivo
