#pragma once
// The state of the tour send dialog: the whole tour or a range of its steps.
#include <string>
#include <vector>

namespace tarnivo {

class TPlanifTour;
class TPlanifDetailList;
class TResourceList;

// The box of a part of a tour whose first step comes after its last.
inline constexpr const char* kSendRangeRefused = "L'étape de début doit précéder l'étape de fin.";

struct TSendTourEntry {
  int iStepOrder = -1;
  std::string sText;  // "<order> <label>"
};

class TSendTour {
public:
  int iResult = 0;     // 1 send, 0 cancelled
  int iStepFrom = -1;  // step orders; -1 the whole tour
  int iStepTo = -1;
  std::string sTourLabel;
  std::vector<TSendTourEntry> aSteps;  // the steps of the tour, in list order

  // "Tournée: <code>" with " Ressource: <label>" (a real resource) or " Ressource: <code>"; the
  // tour's steps; the range from the first step to the last.
  void DisplayTour(const TPlanifTour& tour, const TPlanifDetailList* steps, const TResourceList* resources);
  // A choice in the start / end list (-1 when none can be read).
  void SelectFrom(int iIndex);
  void SelectTo(int iIndex);
  // "Envoyer": the whole tour sets both orders to -1. A part whose first step comes after its
  // last is refused: false, nothing set.
  bool Send(bool bFullTour);
  void Cancel() { iResult = 0; }

private:
  int OrderAt(int iIndex) const;
};

}  // namespace tarnivo
