/*
 * Moves one point of interest between its record and the dialog's text fields: Display copies the
 * record out, btValidClick copies the fields back and inserts it. The coordinates are only shown,
 * not read back.
 */
#include "dialogs/new_poi.h"

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_wszyl_general_services.h"
#include "dialogs/editor_fields.h"
#include "platform/sysutils.h"

namespace tarnivo {

TNewPOIPresenter::TNewPOIPresenter(TPlanifDb db) : POI(std::make_unique<TPOIDetail>()), db_(std::move(db)) {
  POI->iActive = 1;
}

void TNewPOIPresenter::Display() {
  edName = POI->sLabel;
  edAddress = POI->sAddress;
  edCountry = POI->sCodePays;
  edZipCode = POI->sCodePostal;
  edCity = POI->sCity;
  mDescr = POI->sDescr;
  labLati = FormatPosition(POI->dLati);
  labLongi = FormatPosition(POI->dLongi);
  cbTypeChange(0);
}

void TNewPOIPresenter::cbTypeChange(int iType) {
  // An index outside 0 to kPOITypeCount - 1 becomes type 0, so the label key and the stored type
  // are built from a listed type.
  cbType = iType >= 0 && iType < kPOITypeCount ? iType : 0;
  labType = GetZYLConfigValue(POITypeLabelKey(cbType));
}

bool TNewPOIPresenter::btValidClick() {
  POI->sLabel = edName;
  POI->sDescr = mDescr;
  POI->sAddress = edAddress;
  POI->sCodePostal = edZipCode;
  POI->sCodePays = edCountry;
  POI->sCity = edCity;
  POI->iType = cbType;
  if (POI->InsertToDB(db_)) return true;
  DisplayErrorBox("La création du point d'intérêt a échoué.");
  return false;
}

}  // namespace tarnivo
