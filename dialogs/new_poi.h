#pragma once
// The dialog "Création POI": the point of interest the user placed on the map, named, typed and
// stored.
#include <memory>
#include <string>

#include "planning/planif_database.h"
#include "planning/u_planif_basis_poi.h"

namespace tarnivo {

class TNewPOIPresenter {
public:
  explicit TNewPOIPresenter(TPlanifDb db);

  // The controls from POI (which the opener filled); the first type chosen.
  void Display();
  void cbTypeChange(int iType);
  // "Valider": the point takes the controls and is stored; false (the error shown) when the
  // store fails, and the window stays open.
  bool btValidClick();

  std::unique_ptr<TPOIDetail> POI;
  std::string edName, edAddress, edCountry, edZipCode, edCity, mDescr;
  int cbType = 0;
  std::string labType, labLati, labLongi;

private:
  TPlanifDb db_;
};

}  // namespace tarnivo
