#pragma once
// Builders of the planning records that the planning and data-module tests share: a step or a
// resource from the few values a test cares about, everything else at the record's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>

#include "Commun/position.h"
#include "main_planif_db.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/date_time.h"

namespace tarnivo::test {

// Degrees of latitude that make km kilometres along a meridian of the distance formulas.
inline double KmNorth(double km) { return km * 1000 / 6378137 * 180 / std::numbers::pi; }

// Minutes of a span of days.
inline double Minutes(double days) { return days * 1440; }

struct TStepSpec {
  int iTicket = 1;
  int iId = 0;
  std::string sCode{}, sLabel{};  // {} so that a designated initializer may leave them out
  std::string sRes = kUnplannedCode, sTour = kUnplannedCode;
  int iOrder = kUnplannedOrder;
  double dLati = 0, dLongi = 0;
  int iGeocoded = 0;
  int iSooner = 0, iLater = 0;  // minutes since midnight
  double dDuration = 0;         // minutes
  int iQuantity = 0;
  TDateTime dtStart = 0, dtFrom = 0, dtTo = 0;
  std::string sStatus = kStepStatusCreated;
  double dKMBefore = 0, dTimeBefore = 0, dKMAfter = 0, dTimeAfter = 0;  // km and days
};

inline TPlanifDetail MakeStep(const TStepSpec& spec) {
  TPlanifDetail s;
  s.iTicketId = spec.iTicket;
  s.iId = spec.iId;
  s.sCode = spec.sCode;
  s.sLabel = spec.sLabel;
  s.sResCode = spec.sRes;
  s.sTourCode = spec.sTour;
  s.iStepOrder = spec.iOrder;
  s.dLati = spec.dLati;
  s.dLongi = spec.dLongi;
  s.iGeocoded = spec.iGeocoded;
  s.iBeginSooner = spec.iSooner;
  s.iBeginLater = spec.iLater;
  s.dDuration = spec.dDuration;
  s.iQuantity = spec.iQuantity;
  s.dtStart = spec.dtStart;
  s.dtFrom = spec.dtFrom;
  s.dtTo = spec.dtTo;
  s.sLastStatus = spec.sStatus;
  s.dKMBefore = spec.dKMBefore;
  s.dTimeBefore = spec.dTimeBefore;
  s.dKMAfter = spec.dKMAfter;
  s.dTimeAfter = spec.dTimeAfter;
  return s;
}

inline std::unique_ptr<TPlanifDetail> NewStep(const TStepSpec& spec) {
  return std::make_unique<TPlanifDetail>(MakeStep(spec));
}

// Inserts the step into the main database under its own number; a failure fails the test.
inline void InsertStep(const TStepSpec& spec) {
  TPlanifDetail s = MakeStep(spec);
  ASSERT_TRUE(s.InsertToDB(MainPlanifDb())) << "step " << spec.iId;
}

// The step as stored now (run and number); a missing row fails the test.
inline TPlanifDetail StoredStep(int iId, int iTicket = 1) {
  TPlanifDetail s;
  EXPECT_TRUE(s.LoadFromDB(iTicket, iId, MainPlanifDb())) << "step " << iId;
  return s;
}

struct TResourceSpec {
  int iTicket = 1;
  int iId = 0;
  double dLati = kNoLatitude, dLongi = kNoLongitude;  // origin; no position as the record starts
  double dDestLati = kNoLatitude, dDestLongi = kNoLongitude;
  int iDayBegin = 0, iDayEnd = 0;  // every weekday, and the generic day, in minutes
  std::string sProfilName{};
};

inline std::unique_ptr<TResourceDetail> NewResource(const TResourceSpec& spec) {
  auto r = std::make_unique<TResourceDetail>();
  r->iTicketId = spec.iTicket;
  r->iId = spec.iId;
  r->dLati = spec.dLati;
  r->dLongi = spec.dLongi;
  r->dDestLati = spec.dDestLati;
  r->dDestLongi = spec.dDestLongi;
  r->iBegin = spec.iDayBegin;
  r->iEnd = spec.iDayEnd;
  for (int* begin : {&r->iBegin1, &r->iBegin2, &r->iBegin3, &r->iBegin4, &r->iBegin5, &r->iBegin6, &r->iBegin7})
    *begin = spec.iDayBegin;
  for (int* end : {&r->iEnd1, &r->iEnd2, &r->iEnd3, &r->iEnd4, &r->iEnd5, &r->iEnd6, &r->iEnd7}) *end = spec.iDayEnd;
  r->sProfilName = spec.sProfilName;
  return r;
}

}  // namespace tarnivo::test
