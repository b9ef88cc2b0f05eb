#pragma once
// Missions sent to the vehicles' terminals: one WEBFLEET order per step, or one destination order
// per tour whose steps travel as waypoints; their cancellation and the purge of a vehicle; each
// outcome written into the step's status. Runs on the user-interface thread; every call blocks
// until WEBFLEET answers, while a wait window shows how far the command has come.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Commun/u_zyl_tomtomwork_type.h"
#include "data/ttw_credentials.h"
#include "platform/date_time.h"

namespace tarnivo {

class TdmData;
class TPlanifDetail;
class TPlanifDetailList;
class TResourceDetail;

// Step statuses written by the sending commands.
inline constexpr const char* kTTWStatusSent = "Envoyé";
inline constexpr const char* kTTWStatusSendFailed = "Envoi échoué";
inline constexpr const char* kTTWStatusSendCancelled = "Envoi annulé";
inline constexpr const char* kTTWStatusCancelFailed = "Annulation d'envoi échoué";
inline constexpr const char* kTTWStatusNotSent = "Non envoyé";
// The report line of a tour whose vehicle has no WEBFLEET number.
inline constexpr const char* kTTWNoVehicleError = "Identifiant TomTom du véhicule absent";
// WEBFLEET's answer to the deletion of an order it no longer holds.
inline constexpr const char* kTTWOrderUnknown = "9080";

// What a send or cancel command reports: the counts and, per failure it describes, the mission
// ("<ticket>-<step>" or an itinerary's order id) and the error ("[<id>] <text>").
struct TMissionReport {
  int iTypeOperation = 0;  // 0 sending, 1 cancelling
  int iNbSuccess = 0;
  int iNbError = 0;
  std::vector<std::string> slMissions;
  std::vector<std::string> slErrors;

  void AddFailure(const std::string& sMission, const std::string& sError);
  void AddFailure(const std::string& sMission, const TTTWResponse& answer);
};

// 2 (pick-up) for a negative flow, 1 for 0, 3 (delivery) for a positive one.
int TTWOrderType(int iFlux);
// The UTC date "yyyy-mm-dd" and time "HH:nn:ss" of a local time, by the fixed European rule.
std::string TTWOrderDate(TDateTime dtLocal);
std::string TTWOrderTime(TDateTime dtLocal);
// "<label><br><data>" of a destination order, and the plain order's text with the address,
// each held to 500 characters.
std::string TTWDestinationOrderText(const TPlanifDetail& step);
std::string TTWPlainOrderText(const TPlanifDetail& step);
// "<ticket>-<id>", the mission of a step in the report.
std::string TTWStepMission(const TPlanifDetail& step);

// What the missions ask of the window.
class TMissionWindow {
public:
  virtual ~TMissionWindow() = default;
  // The mission report dialog, shown modally.
  virtual void ShowReport(const TMissionReport& report) = 0;
  // The working set reloaded for the date range.
  virtual void Reload() = 0;
};

class TTTWMissions {
public:
  TTTWMissions(TdmData& dm, TMissionWindow& window);

  // The vehicle of a step: the resource of ResourcesSelected whose id is the step's resource
  // code; none for a code that is not a number ("-1" included).
  TResourceDetail* StepResource(const TPlanifDetail& step) const;

  // One step as an order of the resource's vehicle, its status written; none without a
  // WEBFLEET number.
  std::unique_ptr<TTTWResponse> SendStepToTTW(TPlanifDetail& step, const TResourceDetail& resource);
  // Missions for the loaded steps (one tour when the codes are given) with orders in
  // iFromOrder..iToOrder (iToOrder -1: every order), last step first.
  void SendOrders(const std::string& sResCode, const std::string& sTourCode, int iFromOrder, int iToOrder);
  // One itinerary per geocoded tour, with or without the return to the depot.
  void SendItineraries(const std::string& sResCode, const std::string& sTourCode);
  // Deletions of the missions / itineraries of the loaded steps; quiet but for the report.
  void CancelOrders(const std::string& sResCode, const std::string& sTourCode);
  void CancelItineraries(const std::string& sResCode, const std::string& sTourCode);
  // "Annuler les envois" (every tour, empty codes) and the tour's "Annuler l'envoi": the
  // checks, then the itineraries and the missions.
  void CancelSending(const std::string& sResCode, const std::string& sTourCode);
  // Steps iFirst..iLast of the sorted list take the outcome, dated now.
  void MarkStepsSendResult(int iFirst, int iLast, const std::string& sErrorId);
  void MarkStepsCancelResult(int iFirst, int iLast, bool bCancelled);

  // The step list's "Envoyer" / "Annuler l'envoi" and the resource list's "Purger les missions".
  void SendStepWithMessage(TPlanifDetail* step);
  void CancelStepSending(TPlanifDetail* step);
  void PurgeVehicleOrders(const TResourceDetail* resource);

private:
  // The three checks of a command (planification, real resources, account); false after the box.
  bool CheckCanSend(const char* sCaption, const char* sVirtual, const char* sAccount) const;
  // Runs of the sorted steps: [first, last] positions sharing vehicle and tour code.
  std::vector<std::pair<int, int>> Runs() const;
  void MarkSteps(int iFirst, int iLast, const std::string& sStatus);
  // A quiet cancel: nothing without a planification of real resources and an account; the
  // pass runs on the sorted steps under the hourglass, then the views refill and the failures
  // are reported.
  void RunCancel(const std::function<void(TPlanifDetailList&, TMissionReport&)>& pass);
  void Report(const TMissionReport& report, bool bSummaryWhenNoError) const;
  bool HasAccount() const;
  std::string Account() const;
  std::string Login() const;
  std::string Password() const;

  TdmData& dm_;
  TMissionWindow& window_;
};

}  // namespace tarnivo
