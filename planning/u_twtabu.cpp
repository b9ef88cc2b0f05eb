/*
 * Reorders a tour by converting its stops to graph nodes, running the tabu search on them and
 * mapping the found order back. TWTabuOrderTourSteps drives the chain: TWTabuTourItems builds the
 * items, TWTabuPlanningItems turns them into nodes, and TWTabuSolve fills the cost matrix and
 * searches. Node names carry the item ranks through the search, and item identifiers lead back to
 * the steps. Results point into the item list, which must outlive them.
 */
#include "planning/u_twtabu.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "Commun/position.h"
#include "Commun/u_geoalgo.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "planning/U_GRAPHES.h"
#include "planning/u_planif_basis_disttime.h"
#include "planning/u_planif_basis_progress.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr TDateTime kOneMinute = 1.0 / 1440;
constexpr std::int32_t kEndItemId = 2147483647;

// A whole-number setting, whenMissing when it is not set.
int SettingOr(const char* sKey, int whenMissing) {
  // A setting of blanks only counts as not set.
  return Trim(GetZYLConfigValue(sKey)).empty() ? whenMissing : GetZYLConfigValueAsInteger(sKey);
}

bool IsNightBreak(TZYLPlanningItemType t) {
  return t == pitNightBreak || t == pitOutSideNightBreak || t == pitBackHome;
}

// Items of these types keep their planned start in the search instead of a window.
bool IsAbsence(TZYLPlanningItemType t) {
  return t == pitNightBreak || t == pitOnHolidays || t == pitIll || t == pitClosed || t == pitFerie ||
         t == pitOutSideNightBreak || t == pitBackHome;
}

// The position goes to both the item and its address, because the node conversion takes
// coordinates from the item but tests the address for a usable position.
std::unique_ptr<TZYLFullPlanningItem> DepotItem(std::int32_t iId, double lat, double lon) {
  auto item = std::make_unique<TZYLFullPlanningItem>();
  item->iId = iId;
  item->PlnType = pitStep;
  item->dtLength = kOneMinute;
  item->iUnitBreakLength = 0;
  item->dLati = lat;
  item->dLongi = lon;
  item->Address = std::make_unique<TZYLAddressData>();
  item->Address->dLati = lat;
  item->Address->dLongi = lon;
  return item;
}

}  // namespace

void ReadTWTabuSettings(T_GRAPHE_MATRICIEL& g) {
  g.iPENALITERETARD = SettingOr(kPenaliteRetardSetting, kDefaultPenaliteRetard);
  g.iRETARDADMISSIBLE = SettingOr(kRetardAdmissibleSetting, kDefaultRetardAdmissible);
  // A setting of 15 gives a coefficient of 1.5.
  g.iCOEFLEGERRETARD = static_cast<float>(SettingOr(kCoefLegerRetardSetting, kDefaultCoefLegerRetard) / 10.0);
}

void TWTabuSolve(const std::vector<TXNode>& nodes, int iBreakBegin, int iBreakLength, Tabnoeuds& result,
                 bool bRouteOption, const std::string& sProfile, double dSpeedFactor) {
  const int n = static_cast<int>(nodes.size());
  if (n > kMaxNode) T_GRAPHE::Error("TWTabuSolve: trop de sommets");
  T_GRAPHE_MATRICIEL g;
  // The graph counts nodes from 1, hence the extra slot; slot 0 repeats the first node.
  g.Noeuds.assign(static_cast<std::size_t>(n) + 1, TXNode{});
  std::copy(nodes.begin(), nodes.end(), g.Noeuds.begin() + 1);
  if (n > 0) g.Noeuds[0] = nodes[0];
  g.NX = static_cast<Node>(n);
  g.NY = 0;
  g.NoArc = 0;
  g.Simple = true;
  g.A.SetLength(static_cast<std::size_t>(n) + 1, static_cast<std::size_t>(n) + 1);
  ReadTWTabuSettings(g);
  const bool bUseMatrix = GetZYLConfigValueAsInteger(kUseMatrixForTabuSetting) == 1;
  const bool bRoute = GetZYLConfigValueAsInteger(kRouteForTabuSetting) > 0;

  {
    // Both objects stay alive while the costs are filled and are released before the search, the
    // window first. They exist only for route costs, and the window also needs the matrix setting.
    std::optional<TDistTimeBatch> batch;
    std::optional<TDistTimeCacheWindow> window;
    if (bRoute) {
      batch.emplace();
      if (bUseMatrix) window.emplace(g.NodePositions(n));
    }
    g.FillCosts(
        n, kOptimPhase2Matrix,
        [](const TXNode& a, const TXNode& b) {
          // Coordinates are degrees x 100000, so 1000 units are 0.01 degree on each axis.
          return a.Groupe == b.Groupe && std::abs(a.X - b.X) <= 1000 && std::abs(a.Y - b.Y) <= 1000;
        },
        [&](const TXNode& a, const TXNode& b) -> TCost {
          if (!bRoute) return Round(GetFlatDistance(a.Y / 100000.0, a.X / 100000.0, b.Y / 100000.0, b.X / 100000.0));
          double km = 0, days = 0;
          GetDistTime(sProfile, bRouteOption, km, a.Y / 100000.0, a.X / 100000.0, b.Y / 100000.0, b.X / 100000.0,
                      dSpeedFactor, days, false, bUseMatrix);
          // GetDistTime gives the duration in days: 0.01 day becomes 864 seconds.
          return Round(days * 86400);
        });
  }

  NotifyOptimProgress(kOptimPhase2Optimise, 0);
  g.iBeginPause = iBreakBegin;
  g.iDurationPause = iBreakLength;
  TNodeInfo cycle{};
  TCost c = 0;
  int iter = 0;
  // Only the order in result is used; the cycle, cost and iteration count are dropped.
  g.Tabu(20, 100, 100, cycle, c, iter, result);
  NotifyOptimProgress(kOptimPhase2Optimise, 100);
}

void TWTabuPlanningItems(const TZYLFullPlanning& items, std::vector<TZYLFullPlanningItem*>& result) {
  result.clear();
  // Filled before the size test, so that a short list comes back in its own order.
  for (const auto& item : items) result.push_back(item.get());
  if (items.size() < 4) return;

  // Midnight of the day the first item ends; every window below is counted in minutes from it.
  const TDateTime ref = DateOf(items[0]->dtEnd);
  const TZYLFullPlanningItem* night = nullptr;
  // Walks backwards to find the last night break, whose start caps the latest times. Without one
  // the search still runs, uncapped.
  for (auto it = items.rbegin(); it != items.rend() && !night; ++it)
    if (IsNightBreak((*it)->PlnType)) night = it->get();
  if (!night) WriteEventLog(nullptr, tlWarning, 0, "NUITEE NON TROUVEE!");

  std::vector<TXNode> nodes;
  int iBreakBegin = 0, iBreakLength = 0;
  // The second item's status decides for the whole list whether windows may be used.
  const bool bTheoric = items[1]->IsTheoricStatus();
  const double firstEnd = items[0]->dtEnd - ref;
  for (std::size_t k = 0; k < items.size(); ++k) {
    const TZYLFullPlanningItem& item = *items[k];
    TXNode x;
    x.Noeud = IntToStr(static_cast<std::int64_t>(k) + 1);
    const std::string sClient = Trim(item.sClientID.str());
    // An item without a client gets a group of its own, made from its rank, so it does not share
    // the zero cost of a common group.
    x.Groupe = sClient.empty() ? "$!>" + x.Noeud : sClient;
    x.X = static_cast<int>(Round(item.dLongi * 100000));
    x.Y = static_cast<int>(Round(item.dLati * 100000));
    const double lat = item.Address ? item.Address->dLati : item.dLati;
    const double lon = item.Address ? item.Address->dLongi : item.dLongi;
    // The test reads as (no position or day break) ? 0 : 1.
    x.TypeNode = !HasPosition(lat, lon) || item.PlnType == pitDayBreak ? 0 : 1;
    x.NoTransport = item.OperationRefId != 0 ? item.OperationRefId : item.Operationid;
    // OperationStepBefore 1 gives 0, 2 gives 2 and any other value gives 1.
    x.NoOrder = item.OperationStepBefore == 1 ? 0 : item.OperationStepBefore == 2 ? 2 : 1;
    x.TypeLink = item.OperationDirectLink;

    // Times before the reference midnight are raised to 0, so no window starts at a negative
    // minute.
    double b = std::max(0.0, item.dtBegin - ref), e = std::max(0.0, item.dtEnd - ref);
    double s = std::max(0.0, item.dtSooner - ref), l = std::max(0.0, item.dtLater - ref);
    if (night) l = std::min(l, night->dtBegin - ref);
    if (k == 0) {
      x.Debut = x.Fin = 0;
      // The first node starts at minute 0 and lasts until its item ends: an end at 08:01 gives a
      // duration of 481 minutes.
      x.Duree = static_cast<int>(Round(e * 1440));
    } else {
      // The order matters: the earliest start is raised to the end of the first item, then the
      // latest start and the planned start are raised to that. The window therefore can't be
      // reversed, even when the night break cut the latest time below the earliest.
      s = std::max(s, firstEnd);
      l = std::max(l, s);
      b = std::max(b, s);
      // Whole days are dropped from the length: 1.25 days gives 360 minutes.
      x.Duree = static_cast<int>(Round((item.dtLength - Trunc(item.dtLength)) * 1440));
      // Only a movable item of a theoretic plan gets a real window; the others are pinned to their
      // planned start by equal bounds.
      if (!item.bFix && item.sCode != "$INDISPO" && !IsAbsence(item.PlnType) && bTheoric) {
        x.Debut = static_cast<int>(Round(s * 1440));
        x.Fin = static_cast<int>(Round(l * 1440));
      } else {
        x.Debut = x.Fin = static_cast<int>(Round(b * 1440));
      }
    }
    x.DebutChemin = x.Debut;
    if (item.PlnType == pitStep) {
      // Each step overwrites the break, so the last step in the list sets the one passed to the
      // search.
      iBreakBegin = item.iUnitBreakBegin;
      iBreakLength = item.iUnitBreakLength;
    }
    nodes.push_back(std::move(x));
  }

  Tabnoeuds ordered;
  TWTabuSolve(nodes, iBreakBegin, iBreakLength, ordered, true, "", items[0]->dSpeedFactor);
  result.clear();
  // The node name is the rank counted from 1, so "3" leads to items[2]; ordered[0] is not part of
  // the result.
  for (std::size_t j = 1; j < ordered.size(); ++j)
    result.push_back(items[static_cast<std::size_t>(StrToInt(ordered[j].Noeud)) - 1].get());
}

TZYLFullPlanning TWTabuTourItems(const TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart,
                                 int iAmplitude) {
  TZYLFullPlanning items;
  const TDateTime day = DateOf(dtStart);
  const int iWeekday = DayOfTheWeek(dtStart);
  auto start = DepotItem(0, res.dLati, res.dLongi);
  // Day limits are minutes after midnight: 480 gives 08:00.
  start->dtSooner = day + res.GetDayBegin(iWeekday) / 1440.0;
  start->dtLater = DateOf(start->dtSooner) + res.GetDayEnd(iWeekday) / 1440.0;
  start->dtBegin = start->dtSooner;
  start->dtEnd = start->dtBegin + kOneMinute;
  const TDateTime dtDayBegin = start->dtSooner;
  items.push_back(std::move(start));

  std::vector<const TPlanifDetail*> ordered;
  ordered.reserve(steps.Count());
  for (int i = 0; i < steps.Count(); ++i) ordered.push_back(steps.GetItem(i));
  // Stable, so steps of equal order keep their place in the list.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TPlanifDetail* a, const TPlanifDetail* b) { return a->iStepOrder < b->iStepOrder; });
  for (const TPlanifDetail* step : ordered) {
    auto item = std::make_unique<TZYLFullPlanningItem>();
    item->iId = step->iId;
    item->PlnType = pitStep;
    item->iUnitBreakLength = 0;
    item->dtLength = step->dDuration / 1440;
    // A step planned before the resource's day begins is moved to that beginning, and its end is
    // kept at least one minute later.
    item->dtBegin = std::max(step->dtStart, dtDayBegin);
    item->dtEnd = std::max(item->dtBegin + item->dtLength, item->dtBegin + kOneMinute);
    // The window joins the day of one field with the minutes of another; the time of day in dtFrom
    // and dtTo is ignored.
    item->dtSooner = DateOf(step->dtFrom) + step->iBeginSooner / 1440.0;
    item->dtLater = DateOf(step->dtTo) + step->iBeginLater / 1440.0;
    item->dLati = step->dLati;
    item->dLongi = step->dLongi;
    item->Address = std::make_unique<TZYLAddressData>();
    item->Address->dLati = step->dLati;
    item->Address->dLongi = step->dLongi;
    items.push_back(std::move(item));
  }

  const bool bSame = res.iIsSameDepDest == 1;
  auto end = DepotItem(kEndItemId, bSame ? res.dLati : res.dDestLati, bSame ? res.dLongi : res.dDestLongi);
  // With iAmplitude 1 the tour may end the next day, at that weekday's closing time.
  const TDateTime last = day + iAmplitude;
  end->dtSooner = day + res.GetDayBegin(iWeekday) / 1440.0;
  end->dtLater = last + res.GetDayEnd(DayOfTheWeek(last)) / 1440.0;
  end->dtBegin = end->dtLater - kOneMinute;
  end->dtEnd = end->dtLater;
  items.push_back(std::move(end));
  return items;
}

void TWTabuOrderTourSteps(TPlanifDetailList& steps, const TResourceDetail& res, TDateTime dtStart, int iAmplitude) {
  const TZYLFullPlanning items = TWTabuTourItems(steps, res, dtStart, iAmplitude);
  std::vector<TZYLFullPlanningItem*> ordered;
  TWTabuPlanningItems(items, ordered);
  int iOrder = 0;
  // The first and last places are taken as the depots and skipped. The number advances only when a
  // step is found, so the orders have no gaps.
  for (std::size_t k = 1; k + 1 < ordered.size(); ++k)
    if (TPlanifDetail* step = steps.GetItemById(ordered[k]->iId)) step->iStepOrder = ++iOrder;
}

}  // namespace tarnivo
