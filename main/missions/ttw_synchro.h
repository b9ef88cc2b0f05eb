#pragma once
// The WEBFLEET message-queue synchronisation: the drivers' order states become the steps' new
// statuses and step events, their text messages step events, and a configured driver text moves
// the step and its client to the vehicle's position. A message is applied only when it comes from
// the vehicle of its step.
#include <functional>
#include <map>
#include <string>

#include "Commun/u_zyl_tomtomwork_type.h"

namespace tarnivo {

class TdmData;
class TPlanifDetail;

// The queue's message class, and the classes and types of the messages that are applied.
inline constexpr int kTTWQueueClass = 2;
inline constexpr int kTTWOrderMessageClass = 11;
inline constexpr int kTTWDriverTextType = 749;
// Passes of one run: a queue that keeps answering messages ends the run there.
inline constexpr int kSynchroMaxPasses = 50;

inline constexpr const char* kSynchroWaitMessage = "Mise à jour des statuts des missions en cours...";
inline constexpr const char* kSynchroOnCaption = "Désactiver synchro Info Emb.";
inline constexpr const char* kSynchroOffCaption = "Activer synchro Info Emb.";

// The stored code and status text of a message type and order state; code -1 changes nothing.
// For a driver text (749) the text is empty: the message gives it.
struct TQueueStatus {
  int iCode = -1;
  std::string sText;
};
TQueueStatus QueueMessageStatus(int iMsgTypeShort, int iOrderState);
// Class 11 with one of the types that the synchronisation reads.
bool IsAppliedQueueMessage(const TTTWQueueMessage& msg);
// The caption of the toggle button for a running / stopped timer.
const char* SynchroToggleCaption(bool bRunning);

// A driver text: the part after the first ":" trimmed (empty without one), the driver's own text
// removed from it, trimmed again.
std::string DriverStatusText(const std::string& sMsgText, const std::string& sUserText);

class TTTWSynchro {
public:
  // trace: a line of the main window's trace list (module, message).
  using TTrace = std::function<void(const std::string& sModule, const std::string& sMsg)>;
  TTTWSynchro(TdmData& dm, TTrace trace);

  // The on-board system is WEBFLEET and its account, user and password are all given.
  bool SynchroAllowed() const;
  // Creates the queue of the account (nothing without an account); the answer is not read.
  void CreateTTWQueue();
  // One run: pop, apply, acknowledge, until the queue is empty, a pass fails or the bound is
  // reached. Answers the number of steps whose status changed.
  int SynchroIE();
  // Applies one message; true when its step's status changed.
  bool UpdateStepFromQueueMessage(const TTTWQueueMessage& msg);
  // The regeocode action of a driver text; step may be null (the driver is told).
  void DoRegeocode(TPlanifDetail* step, const TTTWQueueMessage& msg);

  int iMaxPasses = kSynchroMaxPasses;

private:
  TPlanifDetail* FindStep(const std::string& sOrderNo, TPlanifDetail& step) const;
  bool FromStepVehicle(const TPlanifDetail& step, const TTTWQueueMessage& msg) const;
  void SendText(const TTTWQueueMessage& msg, const std::string& sText) const;

  TdmData& dm_;
  TTrace trace_;
  // The code last applied to each step: the step row does not store it.
  std::map<int, int> lastStatusIds_;
};

}  // namespace tarnivo
