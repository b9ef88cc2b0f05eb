/*
 * Stores the points of interest of TBPOI and supplies the labels of their types. One column table
 * drives the loading, the SQL texts and the parameter binding, so a column is added or changed in
 * one place. The table numbers new rows itself, which is why the insert text and both insert
 * bindings leave out the "id" parameter, while update and delete use it to find the row.
 */
#include "planning/u_planif_basis_poi.h"

#include <exception>

#include "Commun/config_keys.h"
#include "Commun/u_wszyl_general_services.h"
#include "planning/u_planif_basis_fields.h"
#include "platform/db.h"

namespace tarnivo {

// The range checks below test against kPOITypeCount and then index this array, so the build stops
// if the two sizes ever differ.
static_assert(kPOITypeLabelSettings.size() == kPOITypeCount);

std::string POITypeLabelKey(int iType) {
  return iType >= 0 && iType < kPOITypeCount ? kPOITypeLabelSettings[static_cast<std::size_t>(iType)] : std::string();
}

std::string TPOITypeLabels::Label(int iType) const {
  return iType >= 0 && iType < kPOITypeCount ? aLabels[static_cast<std::size_t>(iType)] : std::string();
}

// Reads the ten settings once; Label then answers from the array, so a change of settings shows
// only after another call.
TPOITypeLabels ReadPOITypeLabels() {
  TPOITypeLabels labels;
  for (int i = 0; i < kPOITypeCount; ++i)
    labels.aLabels[static_cast<std::size_t>(i)] = GetZYLConfigValue(POITypeLabelKey(i));
  return labels;
}

namespace {

using P = TPOIDetail;
using planif_fields::TColumn;
using planif_fields::TTextRead;

// Every column of TBPOI with its parameter, in the order in which a row is loaded.
const TColumn<P> kPOIColumns[] = {
    {"POIID", "id", &P::iPOIId, TTextRead::Trim, true},
    {"POINAME", "lab", &P::sLabel},
    {"POILATI", "lat", &P::dLati, TTextRead::Trim, false, nullptr, kPOIPositionScale},
    {"POILONGI", "lon", &P::dLongi, TTextRead::Trim, false, nullptr, kPOIPositionScale},
    {"POITYPE", "typ", &P::iType},
    {"POIADDRESS", "ad", &P::sAddress, TTextRead::AsStored},
    {"POIZIPCODE", "zc", &P::sCodePostal, TTextRead::AsStored},
    {"POICITY", "loc", &P::sCity, TTextRead::AsStored},
    {"POICOUNTRY", "cc", &P::sCodePays, TTextRead::AsStored},
    {"POIGEOCODED", "isgeo", &P::iGeocoded},
    {"POIACTIVE", "act", &P::iActive},
    {"POIDESCR", "d", &P::sDescr, TTextRead::AsStored},
};

}  // namespace

// Built on the first call and kept. The "id" left out here must also be left out by whoever binds
// the parameters.
std::string POIInsertSQL() {
  static const std::string sql = planif_fields::InsertSQL("TBPOI", kPOIColumns, "id");
  return sql;
}

bool TPOIDetail::LoadFromDB(const TDbQuery& SQL_in) {
  return planif_fields::ReadLogged(SQL_in, "TPOIDetail.LoadFromDB",
                                   [&] { planif_fields::ReadColumns(*this, kPOIColumns, SQL_in); });
}

bool TPOIDetail::LoadFromDB(int iId, const TPlanifDb& db) {
  TDbQuery q(db.sConnection, "SELECT * FROM TBPOI WHERE (POIID=:id)");
  q.SetParam("id", iId);
  // Opened outside the logging helpers, so a failing query reaches the caller as an exception
  // instead of a false answer.
  q.Open();
  if (!q.Eof()) return LoadFromDB(q);
  // Resets what the object held before, its number included, so a caller can tell a missing point
  // by iPOIId being 0.
  planif_fields::ReadEmptyRow(*this, kPOIColumns);
  return true;
}

void TPOIDetail::ActiveResource(bool bActive, const TPlanifDb& db) {
  planif_fields::RunLogged(db, 1, "", [&] {
    TDbQuery q(db.sConnection, "UPDATE TBPOI SET POIACTIVE=:act WHERE POIID=:id");
    q.SetParam("act", bActive ? 1 : 0).SetParam("id", iPOIId);
    q.ExecSQL();
  });
}

bool TPOIDetail::UpdateToDB(const TPlanifDb& db) {
  return planif_fields::RunLogged(db, 1, "", [&] {
    static const std::string sql = planif_fields::UpdateSQL("TBPOI", kPOIColumns, "POIID=:id");
    TDbQuery q(db.sConnection, sql);
    // Binds "id" as well, which the WHERE clause needs. Positions go out scaled: 48.85837 degrees
    // is stored as 4885837.
    planif_fields::BindColumns(*this, kPOIColumns, q);
    q.ExecSQL();
  });
}

bool TPOIDetail::InsertToDB(const TPlanifDb& db) {
  return planif_fields::RunLogged(db, 1, "TPOIDetail.InsertToDB/ERROR: ", [&] {
    TDbQuery q(db.sConnection, POIInsertSQL());
    planif_fields::BindColumns(*this, kPOIColumns, q, "id");
    q.ExecSQL();
  });
}

bool TPOIDetail::InsertToDB2(TDbQuery* SQL) {
  if (!SQL) return false;
  return planif_fields::RunLogged({SQL->ConnectionString()}, 1, "", [&] {
    // The import reuses one query for many rows, so the values of the previous point are dropped
    // before the new ones are bound.
    SQL->ClearParams();
    planif_fields::BindColumns(*this, kPOIColumns, *SQL, "id");
    SQL->ExecSQL();
  });
}

TWriteResult TPOIDetail::DeleteToDB(const TPlanifDb& db) {
  return planif_fields::RunLoggedWrite(db, 1, "TPOIDetail.DeleteToDB/ERROR: ", [&] {
    TDbQuery q(db.sConnection, "DELETE FROM TBPOI WHERE POIID=:id");
    q.SetParam("id", iPOIId);
    q.ExecSQL();
  });
}

TPOIDetail* TPOIList::GetItemById(int id) const {
  return FindFirst([&](const TPOIDetail& p) { return p.iPOIId == id; });
}

bool TPOIList::LoadFromDB(int iQualityMin, bool bOnlyActive, const TPlanifDb& db) {
  // Emptied before the query runs, so a query that cannot open leaves an empty list, not the
  // former points.
  ClearList();
  return planif_fields::RunLogged(db, 0, "TPOIList.LoadFromDB/ERROR: ", [&] {
    std::string sql = "SELECT * FROM TBPOI WHERE (POIGEOCODED>=:iqmin) ";
    if (bOnlyActive) sql += " AND (POIACTIVE=1) ";
    sql += " ORDER BY POIID";
    TDbQuery q(db.sConnection, sql);
    // A minimum of 0 lets in points not yet placed, whose quality is 0; a minimum of 1 keeps them
    // out.
    q.SetParam("iqmin", iQualityMin);
    AppendRows(q);
  });
}

bool TPOIList::UpdateToDB(const TPlanifDb& db) {
  // Each point logs its own failure; one that failed fails the list, the others stored all the same.
  bool bAll = true;
  // The update stands left of && so that it runs for every point; the other way round, the first
  // failure would skip all the points after it.
  for (const auto& p : items_) bAll = p->UpdateToDB(db) && bAll;
  return bAll;
}

}  // namespace tarnivo
