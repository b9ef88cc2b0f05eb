#include "planning/u_planif_basis_poi.h"

#include <exception>

#include "Commun/u_zyl_const.h"

namespace tarnivo {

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

std::string POIInsertSQL() {
  static const std::string sql = planif_fields::InsertSQL("TBPOI", kPOIColumns, "id");
  return sql;
}

bool TPOIDetail::LoadFromDB(const TDbQuery& SQL_in) {
  return planif_fields::ReadLogged("TPOIDetail.LoadFromDB",
                                   [&] { planif_fields::ReadColumns(*this, kPOIColumns, SQL_in); });
}

bool TPOIDetail::LoadFromDB(int iId) {
  TDbQuery q(MainConnectionString, "SELECT * FROM TBPOI WHERE (POIID=:id)");
  q.SetParam("id", iId);
  q.Open();
  if (!q.Eof()) return LoadFromDB(q);
  planif_fields::ReadEmptyRow(*this, kPOIColumns);
  return true;
}

void TPOIDetail::ActiveResource(bool bActive) {
  planif_fields::RunLogged(1, "", [&] {
    TDbQuery q(MainConnectionString, "UPDATE TBPOI SET POIACTIVE=:act WHERE POIID=:id");
    q.SetParam("act", bActive ? 1 : 0).SetParam("id", iPOIId);
    q.ExecSQL();
  });
}

bool TPOIDetail::UpdateToDB() {
  return planif_fields::RunLogged(1, "", [&] {
    static const std::string sql = planif_fields::UpdateSQL("TBPOI", kPOIColumns, "POIID=:id");
    TDbQuery q(MainConnectionString, sql);
    planif_fields::BindColumns(*this, kPOIColumns, q);
    q.ExecSQL();
  });
}

bool TPOIDetail::InsertToDB() {
  return planif_fields::RunLogged(1, "TPOIDetail.InsertToDB/ERROR: ", [&] {
    TDbQuery q(MainConnectionString, POIInsertSQL());
    planif_fields::BindColumns(*this, kPOIColumns, q, "id");
    q.ExecSQL();
  });
}

bool TPOIDetail::InsertToDB2(TDbQuery* SQL) {
  if (!SQL) return false;
  return planif_fields::RunLogged(1, "", [&] {
    SQL->ClearParams();
    planif_fields::BindColumns(*this, kPOIColumns, *SQL, "id");
    SQL->ExecSQL();
  });
}

bool TPOIDetail::DeleteToDB() {
  return planif_fields::RunLogged(1, "TPOIDetail.DeleteToDB/ERROR: ", [&] {
    TDbQuery q(MainConnectionString, "DELETE FROM TBPOI WHERE POIID=:id");
    q.SetParam("id", iPOIId);
    q.ExecSQL();
  });
}

TPOIDetail* TPOIList::GetItemById(int id) const {
  return FindFirst([&](const TPOIDetail& p) { return p.iPOIId == id; });
}

bool TPOIList::LoadFromDB(int iQualityMin, bool bOnlyActive) {
  ClearList();
  return planif_fields::RunLogged(0, "TPOIList.LoadFromDB/ERROR: ", [&] {
    std::string sql = "SELECT * FROM TBPOI WHERE (POIGEOCODED>=:iqmin) ";
    if (bOnlyActive) sql += " AND (POIACTIVE=1) ";
    sql += " ORDER BY POIID";
    TDbQuery q(MainConnectionString, sql);
    q.SetParam("iqmin", iQualityMin);
    AppendRows(q);
  });
}

bool TPOIList::UpdateToDB() {
  // Each point logs its own failure.
  for (const auto& p : lItems) p->UpdateToDB();
  return true;
}

}  // namespace tarnivo
