/*
 * Deals customers out among sectors, then measures and reworks the result. Sectorize ranks the
 * customers in reach of each sector by MethodKey and hands them out in rounds, leaving the outcome
 * in the customers' Sector and the sectors' QuantityDelivery. MarkSuspects sets the flags that
 * AdjustSuspects consumes, so they run in that order, after Sectorize, which clears the flags and
 * resets the centres. SectorsCost and BuildTour both start from the outline of GiftWrapHull.
 * FIndex is shared scratch space, rewritten by Sectorize and by MarkSuspects.
 */
#include "planning/u_cluster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Commun/u_zyl_zone.h"
#include "planning/ConvexHullUnit.h"

namespace tarnivo {

namespace {

// Upper bound of the method check in Sectorize. MethodKey serves the last method in its default
// branch, so a new one needs a case there and a higher count here.
constexpr int kMethodCount = 13;

int RoundedDistance(const TPoint& a, const TPoint& b) { return static_cast<int>(Round(PointDistance(a, b))); }

void Require(bool bCondition, const char* sMessage) {
  if (!bCondition) throw EAssertionFailed(sMessage);
}

// The sort key of a customer for a sector. Methods dividing by S or N rank a customer whose
// divisor is 0 before every other one (bFirst).
struct TKey {
  bool bFirst = false;
  double dValue = 0;
  // Two keys with bFirst set are equal whatever their values; std::stable_sort needs such a strict
  // ordering and then keeps their list order.
  friend bool operator<(const TKey& a, const TKey& b) {
    if (a.bFirst != b.bFirst) return a.bFirst;
    return !a.bFirst && a.dValue < b.dValue;
  }
};

// D is the distance to the ranked sector, S the sum of the distances to the other sectors in
// reach, N the distance to the sector closest to the ranked one. Smaller keys are served first:
// with method 2, D = 300 and S = 500 give -200, ahead of D = 100 and S = 200 with -100.
TKey MethodKey(int iMethod, double D, double S, double N) {
  switch (iMethod) {
    case 1: return {false, D};
    case 2: return {false, D - S};
    case 3: return {false, D - S * S};
    case 4: return {false, D - std::sqrt(S)};
    case 5: return S == 0 ? TKey{true, 0} : TKey{false, D / S};
    case 6: return S == 0 ? TKey{true, 0} : TKey{false, D / (S * S)};
    case 7: return S == 0 ? TKey{true, 0} : TKey{false, D / std::sqrt(S)};
    case 8: return {false, D - N};
    case 9: return {false, D - N * N};
    case 10: return {false, D - std::sqrt(N)};
    case 11: return N == 0 ? TKey{true, 0} : TKey{false, D / N};
    case 12: return N == 0 ? TKey{true, 0} : TKey{false, D / (N * N)};
    default: return N == 0 ? TKey{true, 0} : TKey{false, D / std::sqrt(N)};
  }
}

}  // namespace

// ---- Constraint codes ----

int TConstraintCodes::AddConstraint(int value) {
  FaConstraint.push_back(value);
  return NbConstraint() - 1;
}

void TConstraintCodes::DeleteConstraint(int value) {
  std::replace(FaConstraint.begin(), FaConstraint.end(), value, -1);
}

int TConstraintCodes::IndexOfConstraint(int value) const {
  const auto it = std::find(FaConstraint.begin(), FaConstraint.end(), value);
  return it == FaConstraint.end() ? -1 : static_cast<int>(it - FaConstraint.begin());
}

int TConstraintCodes::GetConstraint(int i) const { return i >= 0 && i < NbConstraint() ? FaConstraint[i] : 0; }

void TConstraintCodes::SetConstraint(int i, int value) {
  if (i >= 0 && i < NbConstraint()) FaConstraint[i] = value;
}

// ---- Customers, sectors, clusters ----

TCust::TCust(int iId, TPoint aPos, double rQuantity, int iData, int dtBegin, int dtEnd)
    : Id(iId), dtBeginValidity(dtBegin), dtEndValidity(dtEnd), Pos(aPos), Quantity(rQuantity), Data(iData) {}

TSector::TSector(int iId, TPoint aPos, double rCapacity, int iData, TColor color, int dtBegin, int dtEnd)
    : Id(iId), Pos(aPos), dtBeginValidity(dtBegin), dtEndValidity(dtEnd), Capacity(rCapacity), Color(color),
      Data(iData) {}

bool TSector::bExistsCompatibility(const TIntegerDynArray& value) const {
  return std::all_of(value.begin(), value.end(), [&](int code) { return code == -1 || IndexOfConstraint(code) >= 0; });
}

// Keeps a reference to the sector list, which must outlive the cluster. FCapacity starts at the
// sector's capacity and is what remains of it as customers are taken.
TCluster::TCluster(const TSectorList& sectors, int iSector, std::size_t iCustomers)
    : FListSector(sectors), FSector(iSector), FCapacity(sectors[iSector]->Capacity), FDistance(iCustomers, 0),
      FNearDistance(iCustomers, 0) {}

double TCluster::GetCost(TCust* cust) const {
  TCustList list = FList;
  list.push_back(cust);
  TCustList hull;
  GiftWrapHull(list, hull);
  return Perimeter(hull);
}

double TCluster::GetCostSurface(TCust* cust) const {
  std::vector<TPoint2D> points;
  for (const TCust* c : FList) points.push_back({double(c->Pos.X), double(c->Pos.Y)});
  points.push_back({double(cust->Pos.X), double(cust->Pos.Y)});
  if (points.size() < 3) return 0;
  TConvexHull2D hull;
  points.resize(hull.ConvexHull(points));
  return PolygonArea(points);
}

// ---- Geometry ----

double PointDistance(const TPoint& a, const TPoint& b) {
  // The subtraction is done in double, so distant int positions cannot overflow. From (0, 0) to
  // (3000, 4000) the scaled legs are 3 and 4, giving 5 and then 5000.
  const double dx = (b.X - double(a.X)) / 1000;
  const double dy = (b.Y - double(a.Y)) / 1000;
  return std::sqrt(dx * dx + dy * dy) * 1000;
}

double PointAngle(const TPoint& a, const TPoint& b) {
  const double dx = double(b.X) - a.X;
  // Y is subtracted the other way round from X, so a smaller Y counts as up: from (0, 0), (10,
  // -10) lies at 45 degrees, (-10, -10) at 135 and (10, 10) at 315.
  const double dy = double(a.Y) - b.Y;
  if (dx == 0 && dy == 0) return -1;
  if (dx == 0) return dy > 0 ? 90 : 270;
  if (dy == 0) return dx > 0 ? 0 : 180;
  const double t = std::atan(std::fabs(dy) / std::fabs(dx)) * 180 / std::numbers::pi;
  if (dx > 0) return dy > 0 ? t : 360 - t;
  return dy > 0 ? 180 - t : 180 + t;
}

// Clears hull before reading list, so the two must be different vectors. Each step picks the
// customer needing the smallest counter-clockwise turn from the last direction. The start is left
// unmarked so that the walk can close on it, and it is pushed last: A (start) and B give B, A.
// Customers all at one position give an empty hull.
int GiftWrapHull(const TCustList& list, TCustList& hull) {
  hull.clear();
  if (list.empty()) return 0;
  TCust* start = list[0];
  for (TCust* c : list)
    if (c->Pos.Y > start->Pos.Y) start = c;
  std::vector<bool> inHull(list.size(), false);
  TCust* current = start;
  double dPrevious = 0;
  for (;;) {
    std::size_t best = list.size();
    double dBestTurn = 360;
    for (std::size_t i = 0; i < list.size(); ++i) {
      TCust* c = list[i];
      if (inHull[i] || c->Pos == current->Pos) continue;
      if (c == start && current == start) continue;
      const double dAngle = PointAngle(current->Pos, c->Pos);
      double dTurn = dAngle - dPrevious;
      // Brings the turn back above 0: from direction 350 to direction 20 is -330, hence 30.
      if (dTurn < 0) dTurn += 360;
      // On equal turns the earlier customer in the list wins, so a twin at the start's position
      // cannot close the outline in its place.
      if (dTurn < dBestTurn) {
        best = i;
        dBestTurn = dTurn;
        if (dTurn == 0) break;
      }
    }
    if (best == list.size()) break;
    inHull[best] = true;
    dPrevious = PointAngle(current->Pos, list[best]->Pos);
    current = list[best];
    hull.push_back(current);
    if (current == start) break;
  }
  return static_cast<int>(hull.size());
}

double Perimeter(const TCustList& list) {
  double d = 0;
  // The modulo links the last item to the first. One item gives 0; two items count their distance
  // twice, there and back.
  for (std::size_t i = 0; i < list.size(); ++i) d += PointDistance(list[i]->Pos, list[(i + 1) % list.size()]->Pos);
  return d;
}

bool IsCompatible(const TCust& cust, const TSector& sector) {
  if (cust.Sector != nullptr || !sector.bExistsCompatibility(cust.Constraints())) return false;
  if (cust.dtBeginValidity == 0 && cust.dtEndValidity == 0) return true;
  // Both ends count: a customer valid on days 10 to 12 fits a sector valid from 12 to 20, as 10 <=
  // 20 and 12 >= 12.
  return cust.dtBeginValidity <= sector.dtEndValidity && cust.dtEndValidity >= sector.dtBeginValidity;
}

// ---- The heuristic ----

int Sectorize(const TCustList& Custs, const TSectorList& Sectors, int iMethod, int iMaxRadius) {
  Require(!Custs.empty(), "Il n'y pas de clients");
  Require(Sectors.size() >= 2, "Il faut plus d'un secteur");
  Require(iMethod >= 1 && iMethod <= kMethodCount, "La méthode doit être entre 1 et 13");
  for (std::size_t i = 0; i < Custs.size(); ++i) {
    TCust* c = Custs[i];
    c->Sector = nullptr;
    // FIndex is the customer's slot in FDistance, FNearDistance, dSumAll and keys, so it must stay
    // unchanged until the lists are sorted.
    c->FIndex = static_cast<int>(i);
    c->Suspect = false;
    c->Group = 1;
  }
  std::vector<TCluster> clusters;
  clusters.reserve(Sectors.size());
  for (std::size_t s = 0; s < Sectors.size(); ++s) {
    TSector* sector = Sectors[s];
    TCluster& cluster = clusters.emplace_back(Sectors, static_cast<int>(s), Custs.size());
    sector->SetCentre(-1, -1);
    sector->QuantityDelivery = 0;
    const TSector* nearest = nullptr;
    int iNearest = 0;
    for (const TSector* other : Sectors) {
      if (other == sector) continue;
      const int d = RoundedDistance(sector->Pos, other->Pos);
      if (!nearest || d < iNearest) {
        nearest = other;
        iNearest = d;
      }
    }
    for (TCust* c : Custs) {
      const int d = RoundedDistance(c->Pos, sector->Pos);
      if (iMaxRadius != 0 && d > iMaxRadius) continue;
      cluster.FList.push_back(c);
      cluster.FDistance[c->FIndex] = d;
      cluster.FNearDistance[c->FIndex] = RoundedDistance(c->Pos, nearest->Pos);
    }
  }
  // S of a customer: its distances to the sectors that took it, this one set apart.
  std::vector<double> dSumAll(Custs.size(), 0);
  for (const TCluster& cluster : clusters)
    for (const TCust* c : cluster.FList) dSumAll[c->FIndex] += cluster.FDistance[c->FIndex];
  for (TCluster& cluster : clusters) {
    std::vector<TKey> keys(Custs.size());
    for (const TCust* c : cluster.FList) {
      const double D = cluster.FDistance[c->FIndex];
      // With method 5, distances of 300 to this sector and of 200 and 400 to the others in reach
      // give S = 900 - 300 = 600 and the key 0.5.
      keys[c->FIndex] = MethodKey(iMethod, D, dSumAll[c->FIndex] - D, cluster.FNearDistance[c->FIndex]);
    }
    // Equal keys keep the customers' list order.
    std::stable_sort(cluster.FList.begin(), cluster.FList.end(),
                     [&](const TCust* a, const TCust* b) { return keys[a->FIndex] < keys[b->FIndex]; });
  }
  bool bAssigned = true;
  // Each round gives a sector at most one customer, so the first sector cannot fill up before the
  // others choose. A round that assigns nobody ends the loop; any other uses up at least one
  // customer.
  while (bAssigned) {
    bAssigned = false;
    for (TCluster& cluster : clusters) {
      TSector* sector = Sectors[cluster.FSector];
      // FNext does not go back: a customer taken elsewhere stays taken and, with quantities of 0
      // or more, the free capacity does not grow, so a customer skipped once would fail again.
      while (cluster.FNext < cluster.FList.size() && (cluster.FList[cluster.FNext]->Quantity > cluster.FCapacity ||
                                                      !IsCompatible(*cluster.FList[cluster.FNext], *sector)))
        ++cluster.FNext;
      if (cluster.FNext == cluster.FList.size()) continue;
      TCust* c = cluster.FList[cluster.FNext];
      // FNext stays on the customer just taken; the next turn skips it because its Sector is then
      // set.
      cluster.FCapacity -= c->Quantity;
      c->Sector = sector;
      sector->QuantityDelivery += c->Quantity;
      bAssigned = true;
    }
  }
  return static_cast<int>(std::count_if(Custs.begin(), Custs.end(), [](const TCust* c) { return !c->Sector; }));
}

// ---- Suspects ----

std::vector<TCustList> CustomersBySector(const TCustList& Custs, const TSectorList& Sectors) {
  std::vector<TCustList> result(Sectors.size());
  for (TCust* c : Custs)
    for (std::size_t s = 0; s < Sectors.size(); ++s)
      if (c->Sector == Sectors[s]) {
        result[s].push_back(c);
        break;
      }
  return result;
}

namespace {

// The centre of each sector: the rounded mean position of its customers, (0, 0) without any.
void SetCentres(const std::vector<TCustList>& bySector, const TSectorList& Sectors) {
  for (std::size_t s = 0; s < Sectors.size(); ++s) {
    const TCustList& mine = bySector[s];
    if (mine.empty()) {
      Sectors[s]->SetCentre(0, 0);
      continue;
    }
    double dX = 0, dY = 0;
    for (const TCust* c : mine) {
      dX += c->Pos.X;
      dY += c->Pos.Y;
    }
    Sectors[s]->SetCentre(static_cast<int>(Round(dX / mine.size())), static_cast<int>(Round(dY / mine.size())));
  }
}

}  // namespace

void ComputeCentres(const TCustList& Custs, const TSectorList& Sectors) {
  SetCentres(CustomersBySector(Custs, Sectors), Sectors);
}

void MarkSuspects(const TCustList& Custs, const TSectorList& Sectors, double dInspectRatio) {
  std::vector<TCustList> bySector = CustomersBySector(Custs, Sectors);
  SetCentres(bySector, Sectors);
  for (std::size_t s = 0; s < Sectors.size(); ++s) {
    TCustList& mine = bySector[s];
    if (mine.empty()) continue;
    const TPoint centre = Sectors[s]->Centre();
    for (std::size_t i = 0; i < mine.size(); ++i) mine[i]->FIndex = static_cast<int>(i);
    std::stable_sort(mine.begin(), mine.end(), [&](const TCust* a, const TCust* b) {
      return RoundedDistance(a->Pos, centre) > RoundedDistance(b->Pos, centre);
    });
    // dInspectRatio is the share left unflagged: 0.8 with 10 customers flags the 2 farthest. A
    // negative ratio gives a count above the size, hence the second bound in the loop.
    const std::int64_t iCount = Round((1 - dInspectRatio) * static_cast<double>(mine.size()));
    for (std::int64_t i = 0; i < iCount && i < static_cast<std::int64_t>(mine.size()); ++i) mine[i]->Suspect = true;
  }
}

void AdjustSuspects(const TCustList& Custs, const TSectorList& Sectors, bool bCapacityCheck) {
  ComputeCentres(Custs, Sectors);
  bool bMoved = true;
  while (bMoved) {
    bMoved = false;
    for (TCust* c : Custs) {
      if (!c->Suspect) continue;
      TSector* nearest = nullptr;
      int iNearest = 0;
      for (TSector* s : Sectors) {
        if (bCapacityCheck && s->QuantityDelivery + c->Quantity > s->Capacity) continue;
        const int d = RoundedDistance(c->Pos, s->Centre());
        if (!nearest || d < iNearest) {
          nearest = s;
          iNearest = d;
        }
      }
      if (!nearest || nearest == c->Sector) continue;
      if (c->Sector) c->Sector->QuantityDelivery -= c->Quantity;
      nearest->QuantityDelivery += c->Quantity;
      c->Sector = nearest;
      // A moved customer is no longer a suspect and so moves at most once, which makes the
      // repeated passes end.
      c->Suspect = false;
      bMoved = true;
    }
    // With the check, a move frees capacity in the old sector that a suspect passed over earlier
    // may use, hence another pass. Without it, the choice rests on fixed centres and one pass
    // settles it.
    if (!bCapacityCheck) break;
  }
}

double SectorsCost(const TCustList& Custs, const TSectorList& Sectors) {
  const std::vector<TCustList> bySector = CustomersBySector(Custs, Sectors);
  double dCost = 0;
  for (std::size_t s = 0; s < Sectors.size(); ++s) {
    TCustList hull;
    GiftWrapHull(bySector[s], hull);
    Sectors[s]->FCost = Perimeter(hull);
    dCost += Sectors[s]->FCost;
  }
  return dCost + 1000.0 * static_cast<double>(
                              std::count_if(Custs.begin(), Custs.end(), [](const TCust* c) { return !c->Sector; }));
}

// ---- Tour by insertion ----

void BuildTour(const TCustList& list, TCustList& tour) {
  Require(list.size() >= 2, "Il faut au moins 2 clients");
  GiftWrapHull(list, tour);
  if (tour.size() < 2) {  // every item at one position: any order is the same tour
    tour = list;
    return;
  }
  TCustList out;
  for (TCust* c : list)
    if (std::find(tour.begin(), tour.end(), c) == tour.end()) out.push_back(c);
  // Each pass inserts the single cheapest item; ties keep the earliest pair of neighbours, then
  // the earliest item. Insertions go between neighbours, so the first and last outline items stay
  // at the ends.
  while (!out.empty()) {
    std::size_t bestPos = 0, bestItem = 0;
    std::int64_t iBest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t a = 1; a < tour.size(); ++a)
      for (std::size_t i = 0; i < out.size(); ++i) {
        // The detour an item causes: between (0, 0) and (6000, 0), an item at (3000, 4000) costs
        // 5000 + 5000 - 6000 = 4000.
        const std::int64_t iCost =
            Round(PointDistance(tour[a - 1]->Pos, out[i]->Pos) + PointDistance(out[i]->Pos, tour[a]->Pos) -
                  PointDistance(tour[a - 1]->Pos, tour[a]->Pos));
        if (iCost < iBest) {
          iBest = iCost;
          bestPos = a;
          bestItem = i;
        }
      }
    tour.insert(tour.begin() + static_cast<std::ptrdiff_t>(bestPos), out[bestItem]);
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(bestItem));
  }
}

}  // namespace tarnivo
