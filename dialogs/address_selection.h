#pragma once
// The address selection dialog "Sélection d'une adresse": the candidates of a geocoding answer,
// the one chosen and what the editor takes over from it.
#include <array>
#include <string>
#include <vector>

#include "dialogs/address_actions.h"
#include "lists/list_columns.h"

namespace tarnivo {

// The candidates' list (lvAddress), a row per candidate in the order of the answer.
enum class TAddressColumn { acScore, acCountry, acPostCode, acCity, acStreet, acHouseNumber, acLati, acLongi };
const TListColumns& AddressColumns();
TListRows AddressRows(const std::vector<TAddressCandidate>& candidates);

class TAddressSelectionPresenter {
public:
  // One row per candidate in the order of the answer (score, country, post code, city, street,
  // house number, latitude and longitude with five decimals); the first is chosen.
  void DisplayAddress(const std::vector<TAddressCandidate>& candidates);
  // The row chosen in the list (-1: none).
  void Select(int iRow);
  // "Valider": iResult 1 when a candidate is chosen; an empty list changes nothing.
  void btValidClick();

  std::vector<std::array<std::string, 8>> rows;
  int iSelected = -1;  // the row of AdrSelected
  int rgMode = amWithoutNumber;
  int iResult = 0;
};

}  // namespace tarnivo
