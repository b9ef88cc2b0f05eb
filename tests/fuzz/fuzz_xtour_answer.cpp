// The optimisation answer stored: a working set of a few steps and vehicles and an answer of any
// entries (steps named once, twice or never sent, ids that are no step, any times and legs), all
// or one tour, written through StoreXTourAnswer into a real database. What must hold: a refused
// answer (or any error) changes no step; a stored one changed only steps it named once and was
// sent, each planned one with an order from 1, a start the dates hold, its vehicle and, for one
// tour, that tour's code, as the database has them.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include "data/d_data.h"
#include "data/schema_steps.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "services/WS_OrvaneXTour.h"

using namespace tarnivo;

namespace {

constexpr int kSteps = 8;
constexpr int kTicket = 1;
const char* const kResources[] = {"3", "4"};

// The program folder and its database, made once per process in memory where the system has it.
struct TFolder {
  TFolder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    sFolder = std::string(base) + "/tarnivo-fuzz-xtour-" + std::to_string(getpid());
    std::filesystem::create_directories(sFolder);
    program = std::make_unique<ScopedProgramFolder>(sFolder);
    registry = std::make_unique<ScopedRegistryFolder>(sFolder + "/registry");
    const std::string sFile = sFolder + "/TARNIVO.MDB";
    CreateSchemaDatabase(sFile, std::string(TARNIVO_SOURCE_DIR) + "/resources/schema", "main");
    MainConnectionString = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sFile + ";Persist Security Info=False";
    for (int id = 1; id <= kSteps; ++id) {
      TPlanifDetail s;
      s.iTicketId = kTicket;
      s.iId = id;
      if (!s.InsertToDB({MainConnectionString})) __builtin_trap();
    }
  }
  std::string sFolder;
  std::unique_ptr<ScopedProgramFolder> program;
  std::unique_ptr<ScopedRegistryFolder> registry;
};

// What the answer may change of a step.
struct TShape {
  std::string sRes, sTour, sStatus;
  int iOrder;
  double dtStart, dTimeBefore, dKMBefore, dTimeAfter, dKMAfter;
  int iDelay, iEarliness, iWaiting;
  bool operator==(const TShape&) const = default;
};

TShape ShapeOf(const TPlanifDetail& s) {
  return {s.sResCode.str(), s.sTourCode.str(), s.sLastStatus, s.iStepOrder, s.dtStart,    s.dTimeBefore,
          s.dKMBefore,      s.dTimeAfter,      s.dKMAfter,    s.iDelay,     s.iEarliness, s.iWaitingPeriod};
}

std::int32_t AnyId(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(-1, kSteps + 2)
                          : in.ConsumeIntegral<std::int32_t>();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TFolder folder;
  FuzzedDataProvider in(data, size);
  TdmData dm;
  dm.iDateFrom = 45306;
  dm.iDateTo = 45307;

  auto resources = std::make_unique<TResourceList>();
  for (const char* sId : kResources) {
    auto r = std::make_unique<TResourceDetail>();
    r->iTicketId = kTicket;
    r->iId = std::stoi(sId);
    r->iActive = in.ConsumeBool() ? 1 : 0;
    r->dLati = 48.5;
    r->dLongi = 2;
    resources->Add(std::move(r));
  }
  auto steps = std::make_unique<TPlanifDetailList>();
  for (int id = 1; id <= kSteps; ++id) {
    auto s = std::make_unique<TPlanifDetail>();
    s->iTicketId = kTicket;
    s->iId = id;
    const char* const kCodes[] = {"-1", "", "3", "4", "7"};
    s->sResCode = std::string(kCodes[in.ConsumeIntegralInRange(0, 4)]);
    s->sTourCode = std::string(in.PickValueInArray({"-1", "T1", "T2"}));
    s->sLastStatus = in.PickValueInArray({kStepStatusCreated, kStepStatusPlanned, kStepStatusImported});
    s->iActive = in.ConsumeBool() ? 1 : 0;
    s->iStepOrder = in.ConsumeIntegralInRange(-1, 20);
    steps->Add(std::move(s));
  }
  dm.WorkingSet.SetResourcesSelected(std::move(resources));
  dm.WorkingSet.SetPDLSelected(std::move(steps));
  const TResourceList& res = *dm.WorkingSet.ResourcesSelected();
  TPlanifDetailList& list = *dm.WorkingSet.PDLSelected();

  const TResourceDetail* pOne = in.ConsumeBool() ? res.GetItem(in.ConsumeIntegralInRange(0, 1)) : nullptr;
  const std::string sOneTour = pOne ? std::string(in.PickValueInArray({"T1", "T2"})) : std::string();

  XT_PlanningOptimize_Response answer;
  std::map<std::int32_t, int> named;  // how often the answer names each id
  for (int i = 0, n = in.ConsumeIntegralInRange(0, 4); i < n; ++i) {
    const std::int32_t id = AnyId(in);
    answer.unscheduledOrdersId.Add(id);
    ++named[id];
  }
  answer.unscheduledOrdersId.MarkSpecified();
  for (int i = 0, n = in.ConsumeIntegralInRange(0, 12); i < n; ++i) {
    XT_Order_Planned& e = answer.ordersPlanned.AddNew();
    e.idPln = AnyId(in);
    ++named[e.idPln];
    e.idTour = in.ConsumeIntegralInRange<std::int32_t>(0, 3);
    e.idUnit = in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int32_t>(3, 5) : in.ConsumeIntegral<std::int32_t>();
    e.iStartServiceTime = in.ConsumeIntegral<std::int32_t>();
    e.iDrivingPeriod = in.ConsumeIntegral<std::int32_t>();
    e.iDrivingDistance = in.ConsumeIntegral<std::int32_t>();
    e.iDelay = in.ConsumeIntegral<std::int32_t>();
    e.iEarliness = in.ConsumeIntegral<std::int32_t>();
    e.iWaitingPeriod = in.ConsumeIntegral<std::int32_t>();
    e.iBreakPeriodOnRoad = in.ConsumeIntegral<std::int32_t>();
    e.iBreakPeriodAtTourPoint = in.ConsumeIntegral<std::int32_t>();
  }

  // Which steps a request sends: those of the one tour, else the active ones free or on an
  // active vehicle.
  const auto sent = [&](const TPlanifDetail& s) {
    if (pOne)
      return s.sLastStatus == kStepStatusPlanned && s.sResCode.str() == std::to_string(pOne->iId) &&
             s.sTourCode.str() == sOneTour;
    if (s.iActive < 1) return false;
    if (s.sResCode.str().empty() || s.sResCode.str() == "-1") return true;
    for (int i = 0; i < res.Count(); ++i)
      if (std::to_string(res.GetItem(i)->iId) == s.sResCode.str()) return res.GetItem(i)->iActive >= 1;
    return false;
  };
  std::map<int, TShape> before;
  bool bAcceptable = true;
  int iPlannedNamed = 0;
  for (int i = 0; i < list.Count(); ++i) {
    const TPlanifDetail& s = *list.GetItem(i);
    before.emplace(s.iId, ShapeOf(s));
    const int iNamed = named.count(s.iId) ? named[s.iId] : 0;
    if (iNamed > 1 || (iNamed == 1 && !sent(s))) bAcceptable = false;
  }
  for (std::size_t i = 0; i < answer.ordersPlanned.Count(); ++i)
    if (before.count(answer.ordersPlanned[i]->idPln)) ++iPlannedNamed;

  std::optional<int> stored;
  try {
    stored = dm.StoreXTourAnswer(answer, pOne, sOneTour);
  } catch (const std::exception&) {
    // Refused (or failed): nothing changed, and only an answer that had to be refused is.
    for (int i = 0; i < list.Count(); ++i)
      if (ShapeOf(*list.GetItem(i)) != before.at(list.GetItem(i)->iId)) __builtin_trap();
    if (bAcceptable) __builtin_trap();
    return 0;
  }
  if (!bAcceptable) __builtin_trap();
  if (stored && *stored != iPlannedNamed) __builtin_trap();
  for (int i = 0; i < list.Count(); ++i) {
    const TPlanifDetail& s = *list.GetItem(i);
    const bool bNamed = named.count(s.iId) != 0;
    if (!bNamed) {
      if (ShapeOf(s) != before.at(s.iId)) __builtin_trap();
      continue;
    }
    if (s.sLastStatus == kStepStatusPlanned) {
      if (s.iStepOrder < 1 || s.iStepOrder > iPlannedNamed) __builtin_trap();
      if (!IsDateTimeInRange(s.dtStart)) __builtin_trap();
      if (pOne && s.sTourCode.str() != sOneTour) __builtin_trap();
    }
    if (stored) {
      TPlanifDetail row;
      if (!row.LoadFromDB(kTicket, s.iId, {MainConnectionString})) __builtin_trap();
      if (row.sResCode.str() != s.sResCode.str() || row.sTourCode.str() != s.sTourCode.str() ||
          row.iStepOrder != s.iStepOrder)
        __builtin_trap();
    }
  }
  return 0;
}
