#pragma once
// A working set of run 1 with two vehicles (resource 1 on WEBFLEET vehicle "101", resource 2
// without a vehicle number) and a WEBFLEET account pointed at the loopback peer; boxes recorded.
#include <memory>
#include <string>
#include <vector>

#include "data/d_data.h"
#include "fakes/ui_fake.h"
#include "planning/builders.h"
#include "services/ttw_fixture.h"

namespace tarnivo::test {

// One message of the WEBFLEET queue as the peer lists it; class 11, vehicle "101" by default.
struct TQueueLine {
  std::string sOrderNo;
  int iType = 760;
  int iState = 0;
  std::string sObjectNo = "101";
  std::string sText = {};
  double dLati = 48.9, dLongi = 2.4;
  std::string sTime = "2024-07-01T08:00:00Z";
  int iClass = 11;
  std::string sUserStatus = {}, sUserText = {};
};

inline std::string QueueCsv(const std::vector<TQueueLine>& lines) {
  std::string s =
      "msgid;msg_time;msg_class;msg_type;msg_text;objectno;orderno;order_state;pos_latitude;pos_longitude;"
      "user_status;user_text\r\n";
  int iId = 1;
  for (const TQueueLine& l : lines)
    s += std::to_string(iId++) + ";" + l.sTime + ";" + std::to_string(l.iClass) + ";" +
         std::to_string(10000 + l.iType) + ";\"" + l.sText + "\";" + l.sObjectNo + ";" + l.sOrderNo + ";" +
         std::to_string(l.iState) + ";" + std::to_string(static_cast<long long>(l.dLati * 1e6)) + ";" +
         std::to_string(static_cast<long long>(l.dLongi * 1e6)) + ";" + l.sUserStatus + ";" + l.sUserText + "\r\n";
  return s;
}

// Whether run 1 still stores the step.
inline bool StepStored(int iId) {
  TPlanifDetail s;
  return s.LoadFromDB(1, iId, MainPlanifDb());
}

class TTWWorkingSet : public TTWPeers {
protected:
  TTWWorkingSet() {
    dm.tesEmbeddedSystem = tesTomTom;
    dm.sTTWAccount = " acc ";
    dm.sTTWLogin = "user";
    dm.sTTWPwd = "pwd";
    planif.iTicketId = 1;
    planif.sDescr1 = "Tournées du jour";
    dm.WorkingSet.SetPSSelected(&planif);
    auto resources = std::make_unique<TResourceList>();
    for (auto [iId, sCode] : {std::pair{1, "101"}, std::pair{2, "  "}}) {
      TResourceSpec spec;
      spec.iId = iId;
      spec.dLati = 48.75;
      spec.dLongi = 2.35;
      auto r = NewResource(spec);
      r->sCode = sCode;
      r->sLabel = "Fourgon " + std::to_string(iId);
      r->sNumAddress = "1";
      r->sAddress = "rue du Depot";
      r->sCodePostal = "94150";
      r->sCity = "Rungis";
      r->sCodePays = "FR";
      EXPECT_TRUE(r->InsertToDB(MainPlanifDb()));
      resources->Add(std::move(r));
    }
    dm.WorkingSet.SetResourcesSelected(std::move(resources));
  }
  ~TTWWorkingSet() override { dm.WorkingSet.SetPSSelected(nullptr); }

  // The steps stored and loaded as the working set's steps (by resource, tour and order).
  void LoadSteps(const std::vector<TPlanifDetail>& steps_in) {
    for (TPlanifDetail s : steps_in) ASSERT_TRUE(s.InsertToDB(MainPlanifDb()));
    auto steps = std::make_unique<TPlanifDetailList>();
    ASSERT_TRUE(steps->LoadFromDB(1, 0, 0, 0, MainPlanifDb()));
    dm.WorkingSet.SetPDLSelected(std::move(steps));
  }
  // A step of a tour of resource sRes, in Paris, dated on 1 July 2024 at 10:00 + iOrder hours.
  static TPlanifDetail TourStep(int iId, const std::string& sRes, const std::string& sTour, int iOrder,
                                int iGeocoded = 100) {
    TPlanifDetail s = MakeStep({.iId = iId,
                                .sCode = "C" + std::to_string(iId),
                                .sLabel = "Client " + std::to_string(iId),
                                .sRes = sRes,
                                .sTour = sTour,
                                .iOrder = iOrder,
                                .dLati = 48.85 + iId / 100.0,
                                .dLongi = 2.35,
                                .iGeocoded = iGeocoded,
                                .dtStart = EncodeDateTime(2024, 7, 1, 10 + iOrder, 0, 0, 0),
                                .sStatus = kStepStatusPlanned});
    s.sCodePostal = " 75001 ";
    s.sCity = "Paris";
    s.sAddress = "rue de Rivoli ";
    s.sNumAddress = "12";
    s.sCodePays = "FR";
    s.sDataUser = "Sonner deux fois";
    return s;
  }
  std::vector<WebfleetCall> CallsOf(const std::string& sAction) const {
    std::vector<WebfleetCall> calls;
    for (const WebfleetCall& c : wf.Calls())
      if (c.Action() == sAction) calls.push_back(c);
    return calls;
  }

  TFakeUserInterface ui;
  TdmData dm;
  TPlanifSimu planif;
};

}  // namespace tarnivo::test
