#pragma once
// The resource editor "Edition d'une ressource": a vehicle of the selected planification with its
// depots, driving profile and factor, weekday hours and break, master tours, capacity,
// consumption and CO2.
//
// The editor works on a copy: the list's resource takes the copy's values only once the copy has
// been written; a failed write shows its box and keeps the window open.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/tour_views.h"
#include "data/vehicle_profiles.h"
#include "dialogs/address_actions.h"
#include "dialogs/editor_fields.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_resource.h"

namespace tarnivo {

// The pages of the tab pager.
enum TResourcePage { rpDepot = 0, rpProfile = 1, rpAvailability = 2, rpMasterTours = 3, rpOther = 4 };

// Consumption in tenths of a litre per 100 km shown with one decimal, and the typed text read
// back (false when it is no number).
std::string ConsumptionText(int iConsoX10);
bool ReadConsumption(const std::string& s, int& iConsoX10);

class TEditResourcePresenter {
public:
  // views: the working set it edits; profiles: those the profile list offers.
  TEditResourcePresenter(TTourViews& views, TVehicleProfiles profiles, TEditorServices& services,
                         TAddressDialogs& dialogs, TInputBox inputBox, TPlanifDb db);

  // Creation mode with a new resource of the selected planification, shown as the window opens.
  void createRessource();
  // Edit mode on a copy of that resource of the working set, shown.
  void EditResource(TResourceDetail& resource);
  void DisplayResource();
  void DisplayMasterTour();
  // One more than the highest resource number of the run in the database (1 for none).
  int GetNextResourceId() const;

  void cbSameDepotClick(bool bChecked) { cbSameDepot = bChecked; }
  void cbResProfilChange(int iIndex);
  void TrackBar1Change(int iPosition);
  void btAddMasterTourClick();
  void btDeleteMasterTourClick();
  TDialogAnswer btValidClick();

  std::string Geocode() { return GeocodeDepot(address, Res ? &Res->iGeocoded : nullptr); }
  std::string GeocodeDest() { return GeocodeDepot(destAddress, Res ? &Res->iDestGeocoded : nullptr); }
  bool ModifyCoordinates();
  bool ModifyDestCoordinates();
  void ShowOnMap() { ShowPanelOnMap(address, services_); }
  void ShowDestOnMap() { ShowPanelOnMap(destAddress, services_); }

  std::unique_ptr<TResourceDetail> Res;  // the copy being edited
  bool bInsert = false;
  int iResult = 0;

  // Controls.
  int iPage = rpDepot;
  std::string labId, edID, edCode, edName, edDescr;
  bool cbActive = true;
  TAddressPanel address, destAddress;  // the house number in sHouseNumber
  bool cbSameDepot = false, cbReturnToDepot = false;
  std::vector<std::string> cbResProfil;  // the profile names
  int iProfil = -1;
  std::string labProfilDescr;
  int TrackBar1 = 100;
  std::string labFactor = "100 %";
  std::array<TDateTime, 7> dtpStart{}, dtpEnd{};
  bool rbUseDriverRegulations = false;  // else "gérer une pause de"
  TDateTime dtpBreakLength = 0, dtpBreakBegin = 0, dtpBreakEnd = 0;
  std::vector<std::string> lbMasterTour;
  int iMasterTourSelected = -1;
  bool bMasterTourButtons = false;
  std::string edCapa, edConso, edCO2;

private:
  std::string GeocodeDepot(TAddressPanel& panel, int* pScore);
  // The master tours the list gained or lost since it was shown; false when one could not be
  // written (its box shown).
  bool WriteMasterTours();
  TTourViews& views_;
  TVehicleProfiles profiles_;
  TEditorServices& services_;
  TAddressDialogs& dialogs_;
  TInputBox inputBox_;
  TPlanifDb db_;
  TResourceDetail* target_ = nullptr;
  std::vector<std::string> aStoredMasterTours_;  // as the list was shown
};

}  // namespace tarnivo
