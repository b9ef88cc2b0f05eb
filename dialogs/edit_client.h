#pragma once
// The client editor "Edition d'un client": name, description, address and position, default
// duration, the opening hours of each weekday and the aliases, which its buttons write at once.
//
// The editor works on a copy: the list's client takes the copy's values only once the copy has
// been written.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/address_actions.h"
#include "dialogs/editor_fields.h"
#include "planning/u_planif_basis_client.h"
#include "planning/planif_database.h"

namespace tarnivo {

class TTourViews;

class TEditClientPresenter {
public:
  // views: the working set, whose client view numbers a new client.
  TEditClientPresenter(const TTourViews& views, TEditorServices& services, TAddressDialogs& dialogs, TInputBox inputBox,
                       TPlanifDb db);

  // Creation mode with a new client, shown.
  void createClientDetail();
  // Edit mode on a copy of that client (of a list or loaded by the caller), shown.
  void EditClientDetail(TClientDetail& client);
  void displayClientDetail();
  void DisplayAliases();
  // 1 + the highest number of the client view's clients (1 for none): a proposal, the database
  // numbers the row.
  int GetNextClientId() const;

  void btAddAliasClick();
  void btDeleteAliasClick();
  // "Affecter pour tous les jours" after the time-window dialog answered: Monday takes the two
  // times and every other day Monday's.
  void SetAllDays(int iFrom, int iTo);
  // A day's window that ends at midnight shows its "(*)": its end is 00:00 and its start is not
  // (a day from 00:00 to 00:00 is closed, as the new client's Saturday and Sunday).
  bool EndIsMidnight(int iDay) const;
  TDialogAnswer btValidClick();

  std::string Geocode();
  bool ModifyCoordinates();
  void ShowOnMap();

  std::unique_ptr<TClientDetail> Client;  // the copy being edited
  bool bInsert = false;
  int iResult = 0;

  // Controls.
  std::string labId, edID;
  std::string edName, edDescr;
  TAddressPanel address;                          // edAddress in sStreet, edZC, edCity, edPays, the three labels
  int dtpDuration = 0;                            // minutes, a day or more too
  std::array<TDateTime, 7> dtpStart{}, dtpEnd{};  // Monday .. Sunday
  std::vector<std::string> lbAlias;
  int iAliasSelected = -1;
  bool bAliasButtons = false;  // "Ajouter" and "Supprimer" enabled

private:
  const TTourViews& views_;
  TEditorServices& services_;
  TAddressDialogs& dialogs_;
  TInputBox inputBox_;
  TPlanifDb db_;
  TClientDetail* target_ = nullptr;
};

}  // namespace tarnivo
