/*
 * Reads the vehicles' messages from the WEBFLEET queue and turns them into step statuses, history
 * rows and corrected positions. SynchroIE pops a batch, passes the relevant messages to
 * UpdateStepFromQueueMessage and acknowledges the batch afterwards, repeating until the queue is
 * empty or the pass limit is reached. A message is applied to a step only if it comes from the
 * vehicle that step is assigned to. The last status code of each step is remembered between calls,
 * so a repeated message does not rewrite the step.
 */
#include "main/missions/ttw_synchro.h"

#include <cmath>
#include <exception>

#include "Commun/position.h"
#include "Commun/u_utc.h"
#include "data/d_data.h"
#include "data/ttw_credentials.h"
#include "platform/sysutils.h"
#include "platform/ui.h"
#include "services/ttw_actions.h"

namespace tarnivo {

namespace {

constexpr const char* kSynchroModule = "SynchroIE";
constexpr const char* kRegeocodeModule = "DoRegeocode";
// The pop answers of an empty queue and of a queue that does not exist.
constexpr const char* kQueueEmpty = "WFCQCS_E0003";
constexpr const char* kQueueMissing = "WFCQ_E0022";

// The part of a driver text after its first ":", trimmed; empty without one.
std::string AfterColon(const std::string& s) {
  // Only the first colon separates, so later ones stay in the text: "Statut: Pause 10:30" gives
  // "Pause 10:30".
  const std::size_t iPos = s.find(':');
  return iPos == std::string::npos ? std::string() : Trim(std::string_view(s).substr(iPos + 1));
}

}  // namespace

// The message type decides the status, except for 760, which leaves the switch so that the order
// state decides. A driver text gets its code here and its wording later, in
// UpdateStepFromQueueMessage. Unlisted values return the default status; the caller skips the step
// update when the code is -1.
TQueueStatus QueueMessageStatus(int iMsgTypeShort, int iOrderState) {
  switch (iMsgTypeShort) {
    case 730: return {730, "Accepté"};
    case 731: return {731, "Refusé"};
    case 732: return {732, "En cours"};
    case 733: return {733, "Terminé"};
    case 734: return {734, "Annulé"};
    case 751: return {751, "Sur site"};
    case kTTWDriverTextType: return {kTTWDriverTextType, ""};
    case 760: break;
    default: return {};
  }
  switch (iOrderState) {
    case 100: return {100, "Envoyé"};
    case 101: return {101, "Reçu"};
    case 102: return {102, "Lu"};
    case 103: return {103, "Accepté"};
    case 201:
    case 221:
    case 241: return {iOrderState, "En cours"};
    case 298: return {298, "Suspendu"};
    case 299: return {299, "Repris"};
    case 301: return {301, "Annulé"};
    case 302: return {302, "Refusé"};
    case 401: return {401, "Terminé"};
    default: break;
  }
  // Each base covers four states: 202 to 205, 222 to 225 and 242 to 245. State 223 fails for base
  // 200, matches base 220 and keeps its own code 223; 206 matches none.
  for (int iBase : {200, 220, 240})
    if (iOrderState >= iBase + 2 && iOrderState <= iBase + 5) return {iOrderState, "Sur site"};
  return {};
}

// Passing this filter does not promise a status: 749, 752 and 761, for instance, have no literal
// case in QueueMessageStatus. Messages refused here are still acknowledged with their batch.
bool IsAppliedQueueMessage(const TTTWQueueMessage& msg) {
  if (msg.iMsgClass != kTTWOrderMessageClass) return false;
  switch (msg.iMsgTypeShort) {
    case 730:
    case 731:
    case 732:
    case 733:
    case 734:
    case 749:
    case 751:
    case 752:
    case 760:
    case 761: return true;
    default: return false;
  }
}

const char* SynchroToggleCaption(bool bRunning) { return bRunning ? kSynchroOnCaption : kSynchroOffCaption; }

std::string DriverStatusText(const std::string& sMsgText, const std::string& sUserText) {
  std::string sStatus = AfterColon(sMsgText);
  // Needed before the loop: an empty search text is found at position 0 each time and erasing it
  // removes nothing, so the loop would never end.
  if (sUserText.empty()) return sStatus;
  // Removes each occurrence of the user's text, searching again from the start. "Statut: Pause
  // midi" with user text "midi" becomes "Pause midi", then "Pause " and, once trimmed, "Pause".
  for (std::size_t iPos; (iPos = sStatus.find(sUserText)) != std::string::npos;) sStatus.erase(iPos, sUserText.size());
  return Trim(sStatus);
}

TTTWSynchro::TTTWSynchro(TdmData& dm, TTrace trace) : dm_(dm), trace_(std::move(trace)) {}

bool TTTWSynchro::SynchroAllowed() const {
  return dm_.tesEmbeddedSystem == tesTomTom && TTTWCredentials(dm_).Complete();
}

// Does nothing with incomplete credentials. The answer is not examined, so a failed creation
// raises no message here.
void TTTWSynchro::CreateTTWQueue() {
  const TTTWCredentials c = TTTWCredentials(dm_).Trimmed();
  if (c.Complete()) TTWCreateQueue(c.sAccount, c.sLogin, c.sPassword, "", kTTWQueueClass);
}

// Returns how many messages changed a step's status in the database, not how many were read. It is
// 0 when synchronisation is not allowed.
int TTTWSynchro::SynchroIE() {
  if (!SynchroAllowed()) return 0;
  const TTTWCredentials c = TTTWCredentials(dm_).Trimmed();
  THourglass hourglass;
  std::unique_ptr<TWaitWindow> wait = CreateWaitWindow();
  if (wait) {
    wait->SetMessage(kSynchroWaitMessage);
    wait->SetProgress(0);
  }
  int iChanged = 0;
  // Declared outside the loop because the test after it compares it with iMaxPasses: both breaks
  // leave it below the limit, so equality means the passes ran out.
  int iPass = 0;
  for (; iPass < iMaxPasses; ++iPass) {
    try {
      auto list = TTWPopMessageQueue(c.sAccount, c.sLogin, c.sPassword, "", kTTWQueueClass);
      // The pass continues after the creation. If the answer holds no messages it is traced as an
      // error and the loop ends, leaving the new queue to be read by the next call.
      if (list->ErrorId == kQueueMissing) CreateTTWQueue();
      const int iCount = list->Count();
      for (int i = 0; i < iCount; ++i) {
        // The bar and the pending events are served on one message in ten. For 25 messages that is
        // i = 0, 10 and 20, shown as 4, 44 and 84 percent.
        if (i % 10 == 0) {
          if (wait) wait->SetProgress(static_cast<int>(std::nearbyint((i + 1) * 100.0 / iCount)));
          ProcessMessages();
        }
        const TTTWQueueMessage* msg = list->GetItem(i);
        if (msg && IsAppliedQueueMessage(*msg) && UpdateStepFromQueueMessage(*msg)) ++iChanged;
      }
      // Acknowledged after the whole batch has been handled. An exception in between goes to the
      // catch and ends the loop, so that batch is not acknowledged. A refused acknowledgement is
      // traced and the next pass still runs.
      if (iCount > 0) {
        auto ack = TTWAckQueueMessages(c.sAccount, c.sLogin, c.sPassword, "", kTTWQueueClass);
        if (ack->ErrorId != "0")
          trace_(kSynchroModule, "error TTWAckMessageQueue [" + ack->ErrorId + "] " + ack->ErrorString);
      } else if (list->ErrorId != "0" && list->ErrorId != kQueueEmpty) {
        trace_(kSynchroModule, "error TTWPopMessageQueue [" + list->ErrorId + "] " + list->ErrorString);
      }
      if (iCount == 0) break;
    } catch (const std::exception& e) {
      trace_(kSynchroModule, std::string("error ") + e.what());
      break;
    }
  }
  if (iPass == iMaxPasses) trace_(kSynchroModule, "queue still answering after " + IntToStr(iMaxPasses) + " passes");
  return iChanged;
}

// The result is null or the address of the caller's own object, so it must not outlive that
// object. Depending on the identification mode, the order number is used as text or as a number;
// -1 from the conversion means no usable number.
TPlanifDetail* TTTWSynchro::FindStep(const std::string& sOrderNo, TPlanifDetail& step) const {
  if (dm_.timmIdentifyMissionMode == timmCode) return step.LoadFromDB(1, sOrderNo, dm_.MainDb()) ? &step : nullptr;
  const int iId = TTWStrToInt(sOrderNo);
  return iId != -1 && step.LoadFromDB(1, iId, dm_.MainDb()) ? &step : nullptr;
}

// A resource code that is not a number, a resource that cannot be loaded or a blank vehicle number
// all refuse the message. The blank test matters: without it, two empty numbers would match.
bool TTTWSynchro::FromStepVehicle(const TPlanifDetail& step, const TTTWQueueMessage& msg) const {
  int iResId = 0;
  TResourceDetail resource;
  if (!TryStrToInt(step.sResCode.str(), iResId) || !resource.LoadFromDB(step.iTicketId, iResId, dm_.MainDb()))
    return false;
  const std::string sCode = Trim(resource.sCode);
  return !sCode.empty() && sCode == Trim(msg.sObjectNo);
}

bool TTTWSynchro::UpdateStepFromQueueMessage(const TTTWQueueMessage& msg) {
  if (msg.sOrderNo.empty()) return false;
  // The time of the position is preferred and the message's own time replaces it when it is 0. The
  // result is converted to local time before being stored.
  const TDateTime dtEvent = UtcToLocalTime(msg.dtPosTime != 0 ? msg.dtPosTime : msg.dtMsgTime);
  TQueueStatus status = QueueMessageStatus(msg.iMsgTypeShort, msg.iOrderState);
  int iUserStatusId = 0;
  std::string sUserStatus;
  const TMissionMessage* configured = nullptr;
  // The user status fields and the configured message are filled for driver texts alone; for other
  // types they stay 0, empty and null.
  if (msg.iMsgTypeShort == kTTWDriverTextType) {
    status.sText = DriverStatusText(msg.sMsgText, msg.sUserText);
    iUserStatusId = TTWStrToInt(msg.sUserStatus);
    sUserStatus = msg.sUserText;
    const std::string sWord = AfterColon(msg.sMsgText);
    // The word after the colon is compared without regard to case, and the first configured
    // message that matches wins. An empty word is not looked up, so it cannot match an entry with
    // an empty text.
    if (!sWord.empty())
      for (const auto& m : dm_.RefMissionMessage)
        if (m && SameText(m->sMessage, sWord)) {
          configured = m.get();
          break;
        }
  }

  // Holds the step that the pointer below refers to, so it has to live until DoRegeocode has
  // finished.
  TPlanifDetail loaded;
  TPlanifDetail* step = FindStep(msg.sOrderNo, loaded);
  if (step && !FromStepVehicle(*step, msg)) {
    // Any vehicle of the account could otherwise set any step's status or move it.
    trace_(kSynchroModule, "message of vehicle " + msg.sObjectNo + " ignored for step " + IntToStr(step->iId));
    return false;
  }

  bool bChanged = false;
  if (step && status.iCode != -1) {
    // The remembered code replaces the one just loaded. If 730 arrives twice for a step, the
    // second finds 730 already there and leaves the step's status and date alone.
    const auto known = lastStatusIds_.find(step->iId);
    if (known != lastStatusIds_.end()) step->iLastStatusID = known->second;
    if (status.iCode != kTTWDriverTextType && status.iCode != step->iLastStatusID) {
      step->iLastStatusID = status.iCode;
      step->sLastStatus = status.sText;
      step->dtLastStatusChange = dtEvent;
      bChanged = step->UpdateToDB(dm_.MainDb());
      lastStatusIds_[step->iId] = status.iCode;
    }
    // The history row is added for any message with a status code, including repeats and driver
    // texts, even when the step itself is not changed.
    TPlanifAction action;
    action.iStepId = step->iId;
    action.iStatusId = status.iCode;
    action.sStatus = status.sText;
    action.iUserStatusId = iUserStatusId;
    action.sUserStatus = sUserStatus;
    action.dtDate = dtEvent;
    action.dLati = msg.dLatitude;
    action.dLongi = msg.dLongitude;
    action.sAddressId = msg.sAddrNo;
    TTWQueueMessageTexts(msg, action.sAddress, action.sZipCode, action.sCity, action.sCountry);
    (void)action.InsertToDB(dm_.MainDb());  // the action's history row; a failure is logged by the action
  }
  // Kept outside the block above so that it also runs without a step: DoRegeocode then tells the
  // driver that none was found. A moved position does not alter the returned value.
  if (configured && configured->Action == mmaRegeocode) DoRegeocode(step, msg);
  return bChanged;
}

void TTTWSynchro::SendText(const TTTWQueueMessage& msg, const std::string& sText) const {
  const TTTWCredentials c = TTTWCredentials(dm_).Trimmed();
  TTWSendTextMessage(c.sAccount, c.sLogin, c.sPassword, "", msg.sObjectNo, sText);
}

// Moves the step to the position the vehicle reported, then gives its client the same position. A
// missing step or a position rejected by HasNonZeroPosition ends the work before any write, and
// the driver is told why.
void TTTWSynchro::DoRegeocode(TPlanifDetail* step, const TTTWQueueMessage& msg) {
  if (!step) {
    SendText(msg, "La mission n'a pas ete regeocodee (Etape non trouve)");
    return;
  }
  if (!HasNonZeroPosition(msg.dLatitude, msg.dLongitude)) {
    SendText(msg, "La mission n'a pas ete regeocodee (position invalide)");
    return;
  }
  step->dLati = msg.dLatitude;
  step->dLongi = msg.dLongitude;
  if (!step->UpdateOnlyLatLonToDB(dm_.MainDb())) {
    SendText(msg, "La mission n'a pas ete regeocodee (echec mise en base)");
    trace_(kRegeocodeModule, "Update step position error (step=" + IntToStr(step->iId) + ")");
  }
  // Steps without a client stop here; their own position has already been handled.
  if (step->iClientId <= 0) return;
  TClientDetail client;
  if (!client.LoadFromDB(step->iClientId, dm_.MainDb()) || client.iId <= 0) return;
  client.dLati = msg.dLatitude;
  client.dLongi = msg.dLongitude;
  if (!client.UpdateToDB(dm_.MainDb()))
    trace_(kRegeocodeModule,
           "Update step position error (step=" + IntToStr(step->iId) + ", client=" + IntToStr(step->iClientId) + ")");
}

}  // namespace tarnivo
