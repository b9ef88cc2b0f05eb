#pragma once
// Express step generation: one step of the selected planification from each client the user
// picks (TGenStepPresenter), with the quantity, duration and validity asked by the confirmation
// dialog (TConfGenStepPresenter) and the tour they join asked by the placement dialog
// (TValidExpressPresenter, which the map's express creation uses too).
#include <array>
#include <unordered_map>
#include <string>
#include <vector>

#include "dialogs/editor_fields.h"
#include "lists/list_columns.h"
#include "planning/u_planif_basis_client.h"
#include "planning/planif_database.h"
#include "platform/write_result.h"
#include "platform/date_time.h"

namespace tarnivo {

class TTourEdits;
class TTourViews;

// "Génération d'étapes": quantity, duration and validity of the steps to make.
class TConfGenStepPresenter {
public:
  // Validity from tomorrow to tomorrow.
  TConfGenStepPresenter();
  // "Valider": a validity end before its start is moved to the start.
  void btSendClick();
  void btCancelClick() { bOK = false; }
  // The values read back: the quantity (1 when it is no integer), the duration in minutes (the
  // picker's time of day, rounded) and the two days.
  int Quantity() const;
  int DurationMinutes() const;

  std::string edQtyExpress = "1";
  TDateTime dtpDurationExpress = 0;  // 00:10:00
  TDateTime dtpFrom = 0, dtpTo = 0;
  bool bOK = false;
};

// One entry of a drop-down list: its text and the resource number or step number behind it.
struct TComboEntry {
  std::string sText;
  int iId = -1;
};

// "Validation création express": no tour, after an existing tour, or in a new tour.
class TValidExpressPresenter {
public:
  explicit TValidExpressPresenter(TTourViews& dm);

  void DisplayResources();
  // The tours of the chosen resource among the loaded steps, the first chosen.
  void DisplayTours();
  // The number of loaded steps of the chosen tour.
  void DisplayTour();
  void cbResourceChange(int i);
  void cbTourChange(int i);
  bool IsNewTour() const { return iChoice == ecNewTour; }
  // "Valider": the answer in sRes, sTour and dtExec, or the window kept open with its error box
  // (an empty new tour name, no tour to follow).
  TDialogAnswer btValidClick();
  void btCancelClick() { iResult = 0; }

  enum TChoice { ecExistingTour, ecNewTour, ecNoTour };
  int iChoice = ecNoTour;                                    // rbExistingTour, rbNewTour, rbNoTour
  std::vector<TComboEntry> cbResource, cbResource2, cbTour;  // resources: iId; tours: the first step's
  int iResource = -1, iResource2 = -1, iTour = -1;
  std::string labNbStep = "-";
  std::string edNewTour;
  TDateTime dtpNewDateExec = 0;

  std::string sTour, sRes;
  TDateTime dtExec = 0;
  int iResult = 0;

private:
  TTourViews& dm_;
};

// The two client lists (lvClient, lvClientSelected); earliest and latest time "HH:nn", "-" for 0.
enum class TGenStepClientColumn {
  gcMark,
  gcCode,
  gcName,
  gcCountry,
  gcPostCode,
  gcLocality,
  gcAddress,
  gcGeocoded,
  gcDescr,
  gcBegin,
  gcEnd,
};
const TListColumns& GenStepClientColumns();
TListRow GenStepClientRow(const TClientDetail& c);
// The clients by number, the first of a number as the list's own search finds it: the lists are
// refilled at every typed character, and a search per row would grow with the square of the list.
using TClientsById = std::unordered_map<int, const TClientDetail*>;
TClientsById ClientsById(const TClientList* clients);
// A row per listed client number that is known, in the list's order.
TListRows GenStepClientRows(const std::vector<int>& ids, const TClientsById& clients);

// What a generation made: the steps stored and those that failed.
struct TGenerationResult {
  int iCreated = 0;
  int iFailed = 0;
};

class TGenStepPresenter {
public:
  TGenStepPresenter(TTourEdits& dm, TPlanifDb db);

  // The available list: every client of lCLIENT not selected that passes the filter; with the
  // automatic selection a unique match moves to the selected list at once.
  void FillClients();
  bool ClientMatchesFilter(const TClientDetail& client) const;
  bool IsClientSelected(int iClientId) const;
  // sbSelect: the available rows of those indexes join the selected list, in list order.
  void AddSelectedClient(const std::vector<int>& aRows);
  // sbUnSelect: those selected rows leave, the available list is refilled.
  void RemoveSelectedClient(const std::vector<int>& aRows);
  // sbTop (-1) and sbBottom (+1): the row exchanged with its neighbour; the row's new index.
  int SwapSelectedClients(int iRow, int iDirection);
  void eSearchChange(const std::string& s);
  void btEditSearchClick() { FillClients(); }
  void btEditCancelClick();

  // One step per selected client in the list's order, placed as the placement dialog said; the
  // failures are counted and summarised in an error box.
  TGenerationResult Generate(int iQuantity, int iDurationMinutes, TDateTime dtFrom, TDateTime dtTo,
                             const std::string& sRes, const std::string& sTour, bool bNewTour, TDateTime dtExec);
  // The step made from the client; failed, with its cause, when it could not be stored.
  TWriteResult CreateStepFromClient(const TClientDetail& client, int iStepId, int iQuantity, int iDuration,
                                    TDateTime dtDate, const std::string& sRes, const std::string& sTour, int iStepOrder,
                                    TDateTime dtFrom, TDateTime dtTo);

  std::vector<int> lvClient, lvClientSelected;  // client numbers, row by row
  std::string eSearch;
  bool cbAutoSelect = false;
  bool bIsFillingClient = false;

private:
  const TClientDetail* ClientById(int iId) const;
  TTourEdits& dm_;
  TPlanifDb db_;
};

}  // namespace tarnivo
