#include "main/list_commands.h"

#include <exception>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ttw_actions.h"

namespace tarnivo {

namespace {

struct TMarkRule {
  const char* sColumn;
  int iValue;
};

TMarkRule RuleOf(TStepMark mark) {
  switch (mark) {
    case TStepMark::smActive: return {"PLNDACTIVE", 1};
    case TStepMark::smInactive: return {"PLNDACTIVE", 0};
    case TStepMark::smPriorityOn: return {"PLNDPRIORITY", 1};
    case TStepMark::smPriorityOff: return {"PLNDPRIORITY", 0};
  }
  return {"PLNDACTIVE", 1};
}

}  // namespace

std::string StepQuestion(const std::string& sVerb, int iCount) {
  if (iCount == 1) return "Voulez-vous vraiment " + sVerb + " la mission (cette opération est irréversible) ?";
  return "Voulez-vous vraiment " + sVerb + " les " + IntToStr(iCount) +
         " missions sélectionnées (cette opération est irréversible) ?";
}

void SetStepsFlag(const char* sColumn, int iValue, const std::vector<int>& aidSteps, const TPlanifDb& db) {
  if (aidSteps.empty()) return;
  // The column comes from the fixed table above, the ids travel as one bound integer list.
  TDbQuery q(db.sConnection, std::string("UPDATE TBPLANIFDETAIL SET ") + sColumn +
                                 "=:value WHERE PLNDID IN (SELECT value FROM json_each(:ids))");
  q.SetParamInt64("value", iValue);
  q.SetParamIntList("ids", aidSteps);
  q.ExecSQL();
}

TListCommands::TListCommands(TdmData& dm, std::function<void()> reload) : dm_(dm), reload_(std::move(reload)) {}

std::vector<int> TListCommands::CancelOrdersOf(const std::vector<int>& aidSelected) {
  std::vector<int> ids;
  const TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  if (!steps) return ids;
  const int iTicket = dm_.WorkingSet.PSSelected() ? dm_.WorkingSet.PSSelected()->iTicketId : 1;
  for (const int id : aidSelected) {
    const TPlanifDetail* s = steps->GetItemById(id);
    if (!s) continue;
    // A step never sent holds no order; the answer of a deletion is not awaited further.
    if (s->sLastStatus != kStepStatusCreated)
      TTWDeleteOrder(dm_.sTTWAccount, dm_.sTTWLogin, dm_.sTTWPwd, "", dm_.GetTTWOrderUniqueID(iTicket, s->iId, s->sCode),
                     true);
    ids.push_back(s->iId);
  }
  return ids;
}

bool TListCommands::DeleteSelectedSteps(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Suppression d'étape", StepQuestion("supprimer", static_cast<int>(aidSelected.size()))))
    return false;
  {
    THourglass hourglass;
    const std::vector<int> ids = CancelOrdersOf(aidSelected);
    if (TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected()) steps->MultipleDelete(ids);
  }
  if (reload_) reload_();
  return true;
}

bool TListCommands::UnplanSelectedSteps(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Déplanification d'étape", StepQuestion("déplanifier", static_cast<int>(aidSelected.size()))))
    return false;
  try {
    THourglass hourglass;
    dm_.StepsUnPlan(CancelOrdersOf(aidSelected), true);
  } catch (const std::exception& e) {
    DisplayErrorBox("Erreur dans le traitement.", e.what());
  }
  if (reload_) reload_();
  return true;
}

void TListCommands::MarkSelectedSteps(const std::vector<int>& aidSelected, TStepMark mark) {
  TPlanifDetailList* steps = dm_.WorkingSet.PDLSelected();
  std::vector<int> ids;
  const TMarkRule rule = RuleOf(mark);
  THourglass hourglass;
  for (const int id : aidSelected) {
    TPlanifDetail* s = steps ? steps->GetItemById(id) : nullptr;
    if (!s) continue;
    if (mark == TStepMark::smActive || mark == TStepMark::smInactive)
      s->iActive = rule.iValue;
    else
      s->iPriority = rule.iValue;
    ids.push_back(id);
  }
  // Nothing selected: no statement and no box.
  if (ids.empty()) return;
  try {
    SetStepsFlag(rule.sColumn, rule.iValue, ids);
    DisplayInformationBox("Traitement effectué avec succès.");
  } catch (const std::exception& e) {
    DisplayErrorBox(std::string("Erreur dans le traitement.\r\n") + e.what());
  }
  dm_.WorkingSet.Changed(TWorkingSetPart::wspSteps);
}

bool TListCommands::DeleteSelectedResource(int iResourceId) {
  TResourceList* resources = dm_.WorkingSet.ResourcesSelected();
  TResourceDetail* r = resources ? resources->GetItemById(iResourceId) : nullptr;
  if (!r) return false;
  if (!AskConfirmation("Suppression de ressources",
                       "Voulez-vous vraiment supprimer la ressource (cette opération est irréversible) ?"))
    return false;
  if (!r->DeleteToDB()) {
    ShowMessage("La suppression a échoué.");
    return false;
  }
  if (reload_) reload_();
  return true;
}

bool TListCommands::DeleteSelectedClients(const std::vector<int>& aidSelected) {
  if (aidSelected.empty()) return false;
  if (!AskConfirmation("Suppression de client",
                       "Voulez-vous vraiment supprimer les clients sélectionnés (cette opération est irréversible) ?"))
    return false;
  {
    THourglass hourglass;
    const TClientList* clients = dm_.WorkingSet.ClientSelected();
    for (const int id : aidSelected)
      if (TClientDetail* c = clients ? clients->GetItemById(id) : nullptr) c->DeleteToDB();
  }
  if (reload_) reload_();
  return true;
}

}  // namespace tarnivo
