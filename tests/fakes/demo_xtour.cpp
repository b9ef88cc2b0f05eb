/*
 * Builds a complete tour plan in memory from an optimisation request, by simple rules and
 * straight-line distances. Orders fixed to a unit go to its vehicle first; the others then join,
 * in request order, the nearest vehicle that still has room, and those that fit nowhere are
 * reported as unscheduled. Each vehicle with orders then has them sequenced and is driven from
 * start depot to end depot, one planned line per leg, while the clock, position and distance carry
 * over from leg to leg. The plans only point into the request, which must stay alive and unchanged
 * during the call.
 */
#include "fakes/demo_xtour.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <vector>

#include "Commun/u_geoalgo.h"
#include "Commun/u_zyl_conv.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "planning/u_planif_basis_tourplan.h"
#include "platform/sysutils.h"

namespace tarnivo::test {

namespace {

constexpr int kTabuIterations = 500, kTabuIterationsWithoutGain = 100;

struct TVehiclePlan {
  const XT_Depot* pDepot = nullptr;
  double dLat = 0, dLon = 0;  // where its orders lie: their centre, or its depot
  std::vector<const XT_Order*> orders;
  std::int64_t iLoad = 0;
  // The first category carries the vehicle's capacity; 0 or none: no capacity set, no limit.
  std::int64_t Capacity() const { return pDepot->categories.Count() > 0 ? pDepot->categories.Values()[0] : 0; }
  // Filling up exactly is allowed: with a capacity of 80 and a load of 75, a quantity of 5 fits
  // and 6 does not.
  bool Takes(std::int64_t iQuantity) const { return Capacity() <= 0 || iLoad + iQuantity <= Capacity(); }
};

// What an order loads: its first quantity, a pick-up as much as a delivery.
std::int64_t Load(const XT_Order& o) {
  return o.quantities.Count() > 0 ? std::abs(static_cast<std::int64_t>(o.quantities.Values()[0])) : 0;
}

// Dividing km/h by 3.6 gives metres per second: at 36 km/h, 1000 m would take 100 s.
std::int32_t Seconds(double dMetres) { return static_cast<std::int32_t>(Round(dMetres / (kDemoXTourSpeedKmh / 3.6))); }

// The project's local ordering between the vehicle's two depots; one or two orders keep the
// order in which they lie from the start depot.
void Order(TVehiclePlan& plan) {
  const XT_Depot& d = *plan.pDepot;
  if (plan.orders.size() < 3) {
    std::sort(plan.orders.begin(), plan.orders.end(), [&d](const XT_Order* a, const XT_Order* b) {
      return GetFlatDistance(d.dLatitudeFrom, d.dLongitudeFrom, a->dLatitude, a->dLongitude) <
             GetFlatDistance(d.dLatitudeFrom, d.dLongitudeFrom, b->dLatitude, b->dLongitude);
    });
    return;
  }
  TPlanifDetailList steps;
  for (std::size_t i = 0; i < plan.orders.size(); ++i) {
    auto s = std::make_unique<TPlanifDetail>();
    // The id is the order's index in the plan, which leads back from the sequenced steps to the
    // orders below.
    s->iId = static_cast<int>(i);
    s->dLati = plan.orders[i]->dLatitude;
    s->dLongi = plan.orders[i]->dLongitude;
    steps.Add(std::move(s));
  }
  TResourceDetail res;
  res.dLati = d.dLatitudeFrom;
  res.dLongi = d.dLongitudeFrom;
  res.dDestLati = d.dLatitudeTo;
  res.dDestLongi = d.dLongitudeTo;
  OrderTourSteps(steps, res, false, 0, kTabuIterations, kTabuIterationsWithoutGain);
  std::vector<const XT_Order*> ordered(plan.orders.size());
  for (const auto& s : steps)
    ordered[static_cast<std::size_t>(s->iStepOrder - 1)] = plan.orders[static_cast<std::size_t>(s->iId)];
  plan.orders = std::move(ordered);
}

// Both branches must give seconds on the same absolute scale, since arrivals are counted on from
// here. The first operating interval is taken as it stands, while the depot's own start is an
// offset added to the optimisation date.
std::int32_t DayStart(const XT_PlanningOptimize_Request& request, const XT_Depot& d) {
  if (d.operatingIntervals.Count() > 0) return d.operatingIntervals[0]->iFrom;
  return static_cast<std::int32_t>(DateTimeToUnixTime(request.iDateOptimization)) + d.iFrom;
}

}  // namespace

std::unique_ptr<XT_PlanningOptimize_Response> DemoXTourPlan(const XT_PlanningOptimize_Request& request) {
  auto answer = std::make_unique<XT_PlanningOptimize_Response>();
  answer->ordersPlanned.MarkSpecified();
  answer->chainsPlanned.MarkSpecified();
  answer->unscheduledOrdersId.MarkSpecified();

  std::vector<TVehiclePlan> plans;
  for (std::size_t i = 0; i < request.vehicules.Count(); ++i)
    if (const XT_Depot* d = request.vehicules[i]) plans.push_back({d, d->dLatitudeFrom, d->dLongitudeFrom, {}});
  // The pointer returned stays valid because no plan is added after this point. With a repeated id
  // the first vehicle wins.
  auto planOf = [&plans](int id) -> TVehiclePlan* {
    for (TVehiclePlan& p : plans)
      if (p.pDepot->id == id) return &p;
    return nullptr;
  };

  std::vector<const XT_Order*> free;
  for (std::size_t i = 0; i < request.orders.Count(); ++i) {
    const XT_Order* o = request.orders[i];
    if (!o) continue;
    // A fixed order skips the capacity check but still counts in the load, so it can leave no room
    // for free ones. If its unit is not in the request, it is treated as free.
    TVehiclePlan* fixed = o->bIsUnitFixed ? planOf(o->idUnit) : nullptr;
    if (fixed) {
      fixed->orders.push_back(o);
      fixed->iLoad += Load(*o);
    } else {
      free.push_back(o);
    }
  }
  // The centre is computed once, from the fixed orders only: latitudes 48.80 and 48.90 give 48.85.
  // Free orders added later do not move it.
  for (TVehiclePlan& p : plans) {
    if (p.orders.empty()) continue;
    double lat = 0, lon = 0;
    for (const XT_Order* o : p.orders) {
      lat += o->dLatitude;
      lon += o->dLongitude;
    }
    p.dLat = lat / static_cast<double>(p.orders.size());
    p.dLon = lon / static_cast<double>(p.orders.size());
  }
  for (const XT_Order* o : free) {
    TVehiclePlan* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    for (TVehiclePlan& p : plans) {
      if (!p.Takes(Load(*o))) continue;
      const double m = GetFlatDistance(p.dLat, p.dLon, o->dLatitude, o->dLongitude);
      // The strict comparison gives a tie to the vehicle listed first.
      if (m < best) {
        best = m;
        nearest = &p;
      }
    }
    if (nearest) {
      nearest->orders.push_back(o);
      nearest->iLoad += Load(*o);
    } else {
      answer->unscheduledOrdersId.Add(o->idPln);
    }
  }

  int iTour = 0;
  for (TVehiclePlan& p : plans) {
    // Skipped before the counter moves, so tour numbers run from 1 without gaps.
    if (p.orders.empty()) continue;
    Order(p);
    const XT_Depot& d = *p.pDepot;
    ++iTour;
    std::int32_t t = DayStart(request, d), iMetres = 0, iDriving = 0;
    double lat = d.dLatitudeFrom, lon = d.dLongitudeFrom;
    auto add = [&](const XT_Order* o, double toLat, double toLon) {
      const double m = GetFlatDistance(lat, lon, toLat, toLon);
      const std::int32_t drive = Seconds(m);
      XT_Order_Planned& e = answer->ordersPlanned.AddNew();
      e.idPln = o ? o->idPln : 0;  // the way back to the depot is no order
      e.idTour = iTour;
      e.iType = o ? 1 : 0;
      e.idUnit = d.id;
      e.iDatePlanned = request.iDateOptimization;
      e.iArrivalTime = t + drive;
      const std::int32_t opens = o && o->openingIntervals.Count() > 0 ? o->openingIntervals[0]->iFrom : 0;
      // An arrival at 29000 for an opening at 29400 waits 400 s; with 600 s of service it departs
      // at 30000. Without an opening interval the wait is 0.
      e.iWaitingPeriod = std::max(0, opens - e.iArrivalTime);
      e.iStartServiceTime = e.iArrivalTime + e.iWaitingPeriod;
      e.iServicePeriod = o ? o->iDuration : 0;
      e.iEndServiceTime = e.iDepartureTime = e.iStartServiceTime + e.iServicePeriod;
      e.iDrivingPeriod = drive;
      e.iDrivingDistance = static_cast<std::int32_t>(Round(m));
      // Read before this leg is added, so it is the distance driven up to the leg's start.
      e.iStartDistance = iMetres;
      iMetres += e.iDrivingDistance;
      iDriving += drive;
      t = e.iDepartureTime;
      lat = toLat;
      lon = toLon;
    };
    const std::int32_t iBegin = DayStart(request, d);
    for (const XT_Order* o : p.orders) add(o, o->dLatitude, o->dLongitude);
    add(nullptr, d.dLatitudeTo, d.dLongitudeTo);
    XT_Chain& c = answer->chainsPlanned.AddNew();
    c.idUnit = d.id;
    c.iDrivingPeriod = iDriving;
    c.dCosts = iMetres;
    answer->totalTourDistance += iMetres;
    answer->totalTourDrivingPeriod += iDriving;
    // The clock now stands at the arrival at the end depot, so the period covers driving, waiting
    // and service.
    answer->totalTourPeriod += t - iBegin;
    ++answer->totalVehicleUsed;
  }
  answer->sResult = "OK";
  return answer;
}

}  // namespace tarnivo::test
