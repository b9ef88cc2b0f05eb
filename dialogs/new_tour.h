#pragma once
// The tour creation and modification dialog's state: the unplanned steps offered on the left,
// the tour's steps in order on the right, the checks of "Valider" and the writing of the tour.
// Nothing in memory changes before the tour is written, so a cancel leaves the tour as it was.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lists/list_rows.h"
#include "platform/date_time.h"
#include "platform/db_health.h"

namespace tarnivo {

class TTourViews;
class TPlanifDetail;
class TResourceDetail;

// The columns and a row of both step lists.
const TListColumns& TourNewColumns();
TListRow TourNewRow(const TPlanifDetail& s);

// What "Valider" finds before writing.
enum class TTourNewCheck {
  tncOk,
  tncNoName,      // "Vous devez renseigner un nom de tournée."
  tncNoResource,  // "Aucune ressource n'est sélectionnée."
  tncNoStep,      // "Aucune étape n'est sélectionnée."
  tncNameUsed,    // "Le nom de la tournée est déjà utilisé."
  tncValidity,    // the day lies outside a step's validity: the question
};
// The message of a refusal; empty for tncOk and tncValidity.
std::string TourNewMessage(TTourNewCheck check);
// The box of a tour that could not be written; the cause follows it.
inline constexpr const char* kTourNotStoredText = "La tournée n'a pas pu être enregistrée : rien n'a été enregistré.";

class TTourNew {
public:
  explicit TTourNew(TTourViews& dm);

  // nullptr: a creation.
  void Init(const TPlanifTour* tour);
  // Rebuilds both lists from the working set: the right one with the tour's steps (none in a
  // creation), the left one with the unplanned or never-sent steps that are not on the right.
  void Fill();
  // The left list's ids move to the end of the right list, in the left list's order.
  void Add(const std::vector<int>& aIds);
  // The focused step of the right list leaves the tour (until the tour is written); refills.
  void Remove(int iFocusedId);
  // The right list's row changes place with the one above / below; its new row (the same at an end).
  int MoveUp(int iRow);
  int MoveDown(int iRow);

  // The checks of "Valider" with the typed name, the chosen resource (null: none) and day.
  TTourNewCheck Check(const std::string& sName, const TResourceDetail* res, TDateTime dtDay);
  // Writes the tour (after Check gave tncOk, or tncValidity with bUpdateValidity = true): all of
  // its steps' rows, and those of the steps that left it, or none. On a failure the steps in
  // memory are put back as they were, as stored.
  [[nodiscard]] TWriteResult Write(const std::string& sName, const TResourceDetail& res, TDateTime dtDay,
                                   bool bUpdateValidity, const TPlanifDb& db);

  bool bCreation = true;
  std::optional<TPlanifTour> tour;
  std::vector<int> aLeft, aRight;  // step ids, in list order
  std::string sRes, sTour;
  TDateTime dtBegin = 0, dtEnd = 0;
  int iValiditySpan = 0;  // whole days, after a tncValidity check

private:
  TPlanifDetail* Step(int iId) const;
  bool InTour(const TPlanifDetail& s) const;

  TTourViews& dm_;
  std::vector<int> aInitial_;  // the tour's steps at Init
  std::set<int> removed_;      // taken out with "Retirer"
};

}  // namespace tarnivo
