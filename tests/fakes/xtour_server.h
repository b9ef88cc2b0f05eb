#pragma once
// Loopback tour-optimisation service for tests and the demonstration run: serves
// "/WS_OrvaneXTour.asmx" on 127.0.0.1, records every request and answers what the test scripted:
// a response record (encoded with the client's own codec), a planner that computes the answer
// from the decoded request, a fault, a stall, or any raw reply. A request that is no SOAP 1.2
// post of XT_PlanningOptimize with its action gets a Sender fault.
//
//   FakeXTourServer server;
//   XT_PlanningOptimize_Response answer;
//   answer.unscheduledOrdersId.Set({7});
//   server.Answer(answer);
//   ... dm.SetUpXTourService(server.Url()) ... call ...
//   auto sent = server.LastRequest();       // the decoded XT_PlanningOptimize_Request
//   server.LastRequestXml();                // the envelope as posted
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/http_server.h"
#include "services/WS_OrvaneXTour.h"

namespace tarnivo::test {

inline constexpr const char* kXTourPath = "/WS_OrvaneXTour.asmx";

// The answer envelope of XT_PlanningOptimize holding that response.
std::string XTourAnswerXml(const XT_PlanningOptimize_Response& response);
// The answer envelope with that raw content inside the result element.
std::string XTourAnswerRaw(const std::string& sResultContent);

class FakeXTourServer {
public:
  using TPlanner = std::function<std::unique_ptr<XT_PlanningOptimize_Response>(const XT_PlanningOptimize_Request&)>;

  FakeXTourServer();
  std::string Url() const { return server_.Url(kXTourPath); }

  void Answer(const XT_PlanningOptimize_Response& response);
  void Plan(TPlanner planner);
  void Fault(const std::string& sReason);
  void Stall();
  void Reply(CannedReply reply);
  // Every answer from now on waits that long before it goes, as a service thinking would.
  void Delay(int iMs);

  std::vector<RecordedRequest> Requests() const { return server_.Requests(); }
  std::string LastRequestXml() const { return server_.LastRequest().sBody; }
  // The last request decoded; null when none came or it could not be read.
  std::unique_ptr<XT_PlanningOptimize_Request> LastRequest() const;

private:
  CannedReply Handle(const RecordedRequest& request);
  CannedReply Answered(const XT_PlanningOptimize_Request& request) const;  // under mutex_

  mutable std::mutex mutex_;
  CannedReply reply_;
  TPlanner planner_;
  int iDelayMs_ = 0;
  FakeHttpServer server_;
};

// Reads the request of an XT_PlanningOptimize post; null when the body holds none.
std::unique_ptr<XT_PlanningOptimize_Request> DecodeXTourRequest(const std::string& sBody);

}  // namespace tarnivo::test
