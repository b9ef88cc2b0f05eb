#pragma once
// Sectorisation of customers: sectors (depots or vehicles with a capacity) rank the customers
// by one of thirteen distance keys and then take them one at a time in turn, the next
// compatible one that still fits. Around it: the gift-wrapping outline of a sector's customers
// and its perimeter, the customers lying far from their sector's centre (suspects) and their
// transfer to a nearer sector, and a tour built by cheapest insertion into the outline.
// Positions are integer points of one plane.
#include <cstdint>
#include <vector>

#include "Commun/color.h"
#include "Commun/u_conv.h"
#include "platform/date_time.h"
#include "platform/sysutils.h"

namespace tarnivo {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

using TIntegerDynArray = std::vector<int>;

// The constraint codes that a customer needs or a sector offers. A deleted code becomes -1 and
// keeps its place.
class TConstraintCodes {
public:
  int AddConstraint(int value);
  void DeleteConstraint(int value);
  int IndexOfConstraint(int value) const;
  // 0 outside 0..NbConstraint-1; SetConstraint does nothing there.
  int GetConstraint(int i) const;
  void SetConstraint(int i, int value);
  int NbConstraint() const { return static_cast<int>(FaConstraint.size()); }
  const TIntegerDynArray& Constraints() const { return FaConstraint; }

  int Importance = 0;

private:
  TIntegerDynArray FaConstraint;
};

class TSector;

class TCust : public TConstraintCodes {
public:
  // The validity days are whole day numbers; both 0: no validity period.
  TCust(int iId, TPoint aPos, double rQuantity, int iData, int dtBegin, int dtEnd);

  int Id;
  TDateTime dtBeginValidity;
  TDateTime dtEndValidity;
  TPoint Pos;
  double Quantity;
  int Data;
  TSector* Sector = nullptr;  // not owned
  bool Suspect = false;
  int Group = 1;  // customers grouped in this one
  // Work index: the position in the customer list during the heuristic, among the sector's
  // customers during the suspect search.
  int FIndex = 0;
};

class TSector : public TConstraintCodes {
public:
  TSector(int iId, TPoint aPos, double rCapacity, int iData, TColor color, int dtBegin, int dtEnd);

  // True when every code of value is offered (deleted codes, -1, ask for nothing).
  bool bExistsCompatibility(const TIntegerDynArray& value) const;
  const TPoint& Centre() const { return FCentre; }
  void SetCentre(int X, int Y) { FCentre = {X, Y}; }
  double Cost() const { return FCost; }

  int Id;
  TPoint Pos;
  TDateTime dtBeginValidity;
  TDateTime dtEndValidity;
  double Capacity;
  double QuantityDelivery = 0;
  TColor Color;
  int Data;

private:
  friend double SectorsCost(const std::vector<TCust*>& Custs, const std::vector<TSector*>& Sectors);
  TPoint FCentre;
  double FCost = 0;
};

using TCustList = std::vector<TCust*>;
using TSectorList = std::vector<TSector*>;

// The work record of one sector during a run.
class TCluster {
public:
  TCluster(const TSectorList& sectors, int iSector, std::size_t iCustomers);

  // Perimeter of the outline of the cluster's customers and cust.
  double GetCost(TCust* cust) const;
  // Area of the convex hull of the cluster's customers and cust; 0 below three points.
  double GetCostSurface(TCust* cust) const;
  void UpdateCost(double rCost) { FCost = rCost; }

  TCustList FList;  // the customers within reach, not owned
  std::size_t FNext = 0;
  const TSectorList& FListSector;
  int FSector;
  double FCapacity;
  std::vector<int> FDistance;      // by customer FIndex: distance to the sector
  std::vector<int> FNearDistance;  // by customer FIndex: distance to the sector nearest to it
  double FCost = 0;
};

// The customers of each sector of the list, in list order.
std::vector<TCustList> CustomersBySector(const TCustList& Custs, const TSectorList& Sectors);
// √((Δx/1000)² + (Δy/1000)²) × 1000.
double PointDistance(const TPoint& a, const TPoint& b);
// Direction from a to b in degrees, [0, 360) counter-clockwise from +X, the vertical component
// being a.Y - b.Y; -1 when a = b.
double PointAngle(const TPoint& a, const TPoint& b);
// The outline of the customers by gift wrapping from the one of largest Y, which closes it;
// answers its size.
int GiftWrapHull(const TCustList& list, TCustList& hull);
// Closed: the last customer back to the first.
double Perimeter(const TCustList& list);
// Answers the number of customers left without a sector. Raises EAssertionFailed without
// customers, with fewer than two sectors or for a method outside 1..13.
int Sectorize(const TCustList& Custs, const TSectorList& Sectors, int iMethod, int iMaxRadius);
void ComputeCentres(const TCustList& Custs, const TSectorList& Sectors);
void MarkSuspects(const TCustList& Custs, const TSectorList& Sectors, double dInspectRatio);
void AdjustSuspects(const TCustList& Custs, const TSectorList& Sectors, bool bCapacityCheck);
// Sum of the sectors' outline perimeters (each kept as the sector's Cost) plus 1000 for every
// customer without a sector.
double SectorsCost(const TCustList& Custs, const TSectorList& Sectors);
// The outline of the items with the others inserted where they lengthen it least. Raises
// EAssertionFailed below two items. Items all at one position keep their order.
void BuildTour(const TCustList& list, TCustList& tour);
bool IsCompatible(const TCust& cust, const TSector& sector);

}  // namespace tarnivo
