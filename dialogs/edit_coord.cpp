/*
 * Shows one position as degrees or Lambert metres, converts the two texts when the type changes
 * and checks them on validation. Every conversion goes through degrees, so two Lambert types are
 * never converted directly into each other. The type last shown is remembered, since the texts are
 * still in that unit when a new type is chosen.
 */
#include "dialogs/edit_coord.h"

#include <cstdint>

#include "Commun/position.h"
#include "Commun/u_geoalgo.h"
#include "Commun/u_gestion_chaine.h"
#include "platform/sysutils.h"

namespace tarnivo {

void LambertToWGS84(int iType, int iX, int iY, double& dLati, double& dLongi) {
  if (iType == ctLambertI)
    LambertIToWGS84(iX, iY, dLati, dLongi);
  else
    LambertIIToWGS84(iX, iY, dLati, dLongi);
}

void WGS84ToLambert(int iType, double dLati, double dLongi, int& iX, int& iY) {
  std::int32_t x = 0, y = 0;
  if (iType == ctLambertI)
    WGS84ToLambertI(x, y, dLati, dLongi);
  else
    WGS84ToLambertII(x, y, dLati, dLongi);
  iX = x;
  iY = y;
}

TEditCoordPresenter::TEditCoordPresenter() { SetCaptions(); }

void TEditCoordPresenter::SetCaptions() {
  const bool bWgs = cbType == ctWGS84;
  lab1 = bWgs ? "Latitude" : "X";
  lab2 = bWgs ? "Longitude" : "Y";
}

void TEditCoordPresenter::SetInitialValues(int /*iType*/, double dLati, double dLongi) {
  FormatPositionTexts(dLati, dLongi, ed1, ed2);
  cbType = ctWGS84;
  cbTypeChange(ctWGS84);
  dlatiValidated = dLati;
  dlongiValidated = dLongi;
}

// The type is a parameter because, during a change, cbType already holds the new type while the
// texts are in the old one.
void TEditCoordPresenter::ReadDegrees(int iType, double& dLati, double& dLongi) const {
  if (iType == ctWGS84) {
    dLati = StrToFloatDef(Trim(ed1), 0);
    dLongi = StrToFloatDef(Trim(ed2), 0);
    return;
  }
  LambertToWGS84(iType, TextToIntDef(ed1, 0), TextToIntDef(ed2, 0), dLati, dLongi);
}

void TEditCoordPresenter::WriteDegrees(int iType, double dLati, double dLongi) {
  if (iType == ctWGS84) {
    ed1 = FormatPosition(dLati);
    ed2 = FormatPosition(dLongi);
    return;
  }
  int iX = 0, iY = 0;
  WGS84ToLambert(iType, dLati, dLongi, iX, iY);
  ed1 = IntToStr(iX);
  ed2 = IntToStr(iY);
}

void TEditCoordPresenter::cbTypeChange(int iNewType) {
  cbType = iNewType;
  SetCaptions();
  // Choosing the same type again leaves the texts untouched. From WGS84 to Lambert I, the degrees
  // are read with type 0, then written as metres with type 1; both values are read before either
  // text is overwritten.
  if (iNewType != oldType) {
    double dLati = 0, dLongi = 0;
    ReadDegrees(oldType, dLati, dLongi);
    WriteDegrees(iNewType, dLati, dLongi);
  }
  oldType = iNewType;
}

// Backspace must pass or typing could not be corrected; the point is for degrees only, as metres
// are whole. Order is not checked here: "1-2" passes key by key and is left to validation.
bool TEditCoordPresenter::AcceptsKey(char c) const {
  if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '\b') return true;
  return c == '.' && cbType == ctWGS84;
}

TDialogAnswer TEditCoordPresenter::btValidClick() {
  double dLati = 0, dLongi = 0;
  if (cbType == ctWGS84) {
    if (!TryStrToFloat(Trim(ed1), dLati) || !IsLatitude(dLati)) {
      DisplayErrorBox("La valeur de la latitude est incorrecte");
      return {false, "ed1"};
    }
    if (!TryStrToFloat(Trim(ed2), dLongi) || !IsLongitude(dLongi)) {
      DisplayErrorBox("La valeur de la longitude est incorrecte");
      return {false, "ed2"};
    }
  } else {
    int iX = 0, iY = 0;
    if (!TryStrToInt(Trim(ed1), iX)) {
      DisplayErrorBox("La valeur de X est incorrecte");
      return {false, "ed1"};
    }
    if (!TryStrToInt(Trim(ed2), iY)) {
      DisplayErrorBox("La valeur de Y est incorrecte");
      return {false, "ed2"};
    }
    LambertToWGS84(cbType, iX, iY, dLati, dLongi);
    // X and Y can only be judged together, once converted; a refusal puts the user back on X.
    if (!HasPosition(dLati, dLongi)) {
      DisplayErrorBox("La valeur de X est incorrecte");
      return {false, "ed1"};
    }
  }
  // Set after every check, so a refused entry keeps the previous result.
  dlatiValidated = dLati;
  dlongiValidated = dLongi;
  return {true, {}};
}

}  // namespace tarnivo
