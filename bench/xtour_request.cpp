// Building the tour-optimisation request of a day: one vehicle for every 40 steps, as a fleet
// grows with its day, and every step sent. Linear in the number of steps, the steps of each
// vehicle being gathered in one pass. Then its coding into the message posted (about 700 bytes a
// step), which the window's thread does before the call, and the decoding of an answer that
// plans every step, which it does after.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench_process.h"
#include "data/d_data.h"
#include "data/xtour_request.h"
#include "platform/soap/doc_literal.h"

namespace {

constexpr int kStepsPerVehicle = 40;
constexpr int kMonday = 45306;  // 2024-01-15

void FillWorkingSet(tarnivo::TdmData& dm, int iSteps) {
  dm.iDateFrom = kMonday;
  dm.iDateTo = kMonday + 1;
  dm.WorkingSet.SetResourcesSelected(std::make_unique<tarnivo::TResourceList>());
  dm.WorkingSet.SetPDLSelected(std::make_unique<tarnivo::TPlanifDetailList>());
  const int iVehicles = iSteps / kStepsPerVehicle;
  for (int i = 1; i <= iVehicles; ++i) {
    auto r = std::make_unique<tarnivo::TResourceDetail>();
    r->iId = i;
    r->iActive = 1;
    r->sLabel = "VL " + std::to_string(i);
    dm.WorkingSet.ResourcesSelected()->Add(std::move(r));
  }
  for (int i = 0; i < iSteps; ++i) {
    auto s = std::make_unique<tarnivo::TPlanifDetail>();
    s->iId = i + 1;
    s->iActive = 1;
    s->sLabel = "Etape " + std::to_string(i + 1);
    // Every vehicle's steps spread over the day's list, as a reload orders them by time.
    s->sResCode = std::to_string(i % iVehicles + 1);
    s->sTourCode = "T1";
    s->sLastStatus = tarnivo::kStepStatusPlanned;
    s->dDuration = 10;
    s->iQuantity = 1;
    s->iFlux = 1;
    dm.WorkingSet.PDLSelected()->Add(std::move(s));
  }
}

// Times make(), a record made per iteration, over state.range(0) items: freeing the record is
// no part of its making.
template <class Make>
void TimeWithoutTheFree(benchmark::State& state, Make make) {
  for (auto _ : state) {
    auto made = make();
    benchmark::DoNotOptimize(made.get());
    state.PauseTiming();
    made.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_XTourRequestOfADay(benchmark::State& state) {
  tarnivo::TdmData dm;
  FillWorkingSet(dm, static_cast<int>(state.range(0)));
  TimeWithoutTheFree(state, [&dm] { return tarnivo::BuildXTourRequest(dm); });
}
BENCHMARK(BM_XTourRequestOfADay)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_XTourRequestCoding(benchmark::State& state) {
  tarnivo::RegisterWS_OrvaneXTour();
  tarnivo::TdmData dm;
  FillWorkingSet(dm, static_cast<int>(state.range(0)));
  const auto request = tarnivo::BuildXTourRequest(dm);
  const tarnivo::TSoapInterfaceInfo& iface = tarnivo::WS_OrvaneXTourSoapInterface();
  const tarnivo::TDocLitCodec codec(iface);
  const std::vector<tarnivo::TSoapParam> params = {tarnivo::RecordParam("request", request.get())};
  std::size_t iBytes = 0;
  for (auto _ : state) {
    std::string sMessage = codec.EncodeRequest(iface.Operation("XT_PlanningOptimize"), params);
    iBytes = sMessage.size();
    benchmark::DoNotOptimize(sMessage.data());
    // The window codes one request into memory the process has not written yet: the text's pages
    // go back to the system before the next one, which writes them afresh as the window does.
    state.PauseTiming();
    std::string().swap(sMessage);
    ::malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(iBytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * iBytes));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_XTourRequestCoding)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The answer's records out of its parsed document (the parse runs beside the window's thread):
// every step planned with each of its figures set, as the service answers.
void BM_XTourAnswerDecoding(benchmark::State& state) {
  tarnivo::RegisterWS_OrvaneXTour();
  const tarnivo::TSoapInterfaceInfo& iface = tarnivo::WS_OrvaneXTourSoapInterface();
  const tarnivo::TDocLitCodec codec(iface);
  tarnivo::XT_PlanningOptimize_Response answer;
  for (std::int32_t i = 1; i <= static_cast<std::int32_t>(state.range(0)); ++i) {
    tarnivo::XT_Order_Planned& o = answer.ordersPlanned.AddNew();
    o.idPln = i;
    o.idTour = i / kStepsPerVehicle + 1;
    o.idUnit = o.idTour;
    o.iType = 1;
    o.iDatePlanned = 1705276800;
    o.iArrivalTime = o.iDatePlanned + 28800 + 600 * (i % kStepsPerVehicle);
    o.iStartServiceTime = o.iArrivalTime + 60;
    o.iEndServiceTime = o.iStartServiceTime + 600;
    o.iDepartureTime = o.iEndServiceTime;
    o.iDrivingPeriod = 540;
    o.iWaitingPeriod = 60;
    o.iServicePeriod = 600;
    o.iBreakPeriodOnRoad = 1;
    o.iBreakPeriodAtTourPoint = 2;
    o.iRestPeriodOnRoad = 3;
    o.iRestPeriodAtTourPoint = 4;
    o.iDelay = 120;
    o.iEarliness = 30;
    o.iStartDistance = 1200 * i;
    o.iDrivingDistance = 1200;
    o.iCurrentQuantities.Add(i % 7);
  }
  pugi::xml_document doc;
  pugi::xml_node result = doc.append_child("XT_PlanningOptimizeResult");
  codec.EncodeRecord(result, answer, tarnivo::XT_PlanningOptimize_Response::TypeInfo());
  TimeWithoutTheFree(state,
                     [&] { return codec.DecodeRecord(result, tarnivo::XT_PlanningOptimize_Response::TypeInfo()); });
}
BENCHMARK(BM_XTourAnswerDecoding)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) { return tarnivo::bench::BenchmarksMain(argc, argv); }
