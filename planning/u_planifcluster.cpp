/*
 * Holds a plan of customers and sectors, divides the customers among the sectors by numbered
 * methods, prices the result and draws it. The plan owns both kinds of object, while a customer
 * refers to its sector by a plain pointer, so a sector must outlive the links to it. A costing run
 * sectorises first, may then adjust suspects, and prices last; Link and Peri also store an outline
 * per sector, which PaintPlanif draws later. The bounds, widened by each added point, drive the
 * mapping from plan to screen and back.
 */
#include "planning/u_planifcluster.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "Commun/u_zyl_access_csv.h"
#include "platform/files.h"

namespace tarnivo {

namespace {

// Pixels kept free on each side, so a canvas 240 wide leaves 200 for the plan.
constexpr int kMargin = 20;
constexpr TColor kBlack = 0;

// A divisor of the drawing's mapping: an extent or a canvas without size maps as size 1
// rather than dividing by zero.
double Span(double d) { return d > 0 ? d : 1; }

// A plan file: TAB-separated, no heading line, a point before decimals.
void SetPlanFile(TCSVAccess& csv, const std::string& sFileName) {
  csv.FileName = sFileName;
  csv.FieldSeparator = '\t';
  csv.UseHeader = false;
  csv.AccessDecimalSeparator = '.';
}

// Copies the positions instead of keeping the pointers, because Link's tours contain two local
// customers that are gone when it returns.
std::vector<TPoint> Positions(const TCustList& list) {
  std::vector<TPoint> points;
  points.reserve(list.size());
  for (const TCust* c : list) points.push_back(c->Pos);
  return points;
}

}  // namespace

// ---- Contents ----

TCustList TPlanifCluster::Custs() const {
  // The pointers are borrowed: they hold only while the plan keeps these customers.
  TCustList list;
  for (const auto& c : FListCust) list.push_back(c.get());
  return list;
}

TSectorList TPlanifCluster::Stocks() const {
  TSectorList list;
  for (const auto& s : FListStock) list.push_back(s.get());
  return list;
}

// Bounds only widen here. Starting from inverted extremes, as ImportData sets them, the first
// point becomes both minimum and maximum.
void TPlanifCluster::ExtendBounds(int x, int y) {
  iMinX = std::min(iMinX, x);
  iMaxX = std::max(iMaxX, x);
  iMinY = std::min(iMinY, y);
  iMaxY = std::max(iMaxY, y);
  iWidth = iMaxX - iMinX;
  iHeight = iMaxY - iMinY;
}

TSector* TPlanifCluster::StockById(int iId) const {
  TSector* found = nullptr;
  // The loop runs to the end, so among sectors sharing an id the last one added is found, as in
  // ImportData.
  for (const auto& s : FListStock)
    if (s->Id == iId) found = s.get();
  return found;
}

int TPlanifCluster::AddStock(int iId, int iX, int iY, double dCapacity, int iData, TColor color, int dtBegin,
                             int dtEnd) {
  ExtendBounds(iX, iY);
  // Sectors are held by unique_ptr, so growth of the list does not move them and the customers'
  // pointers stay valid.
  FListStock.push_back(std::make_unique<TSector>(iId, TPoint{iX, iY}, dCapacity, iData, color, dtBegin, dtEnd));
  return StocksCount() - 1;
}

int TPlanifCluster::AddCustomer(int iId, int iX, int iY, double dQuantity, int iStockId, int iData, int dtBegin,
                                int dtEnd) {
  auto cust = std::make_unique<TCust>(iId, TPoint{iX, iY}, dQuantity, iData, dtBegin, dtEnd);
  // The sector must already be in the plan; an unknown id leaves the customer unassigned.
  cust->Sector = StockById(iStockId);
  FListCust.push_back(std::move(cust));
  ExtendBounds(iX, iY);
  return CustsCount() - 1;
}

void TPlanifCluster::ClearStocks() {
  // Outlines are keyed by sector address and customers point at sectors, so both are dealt with
  // before the sectors are freed.
  FreeSectorShapes();
  for (const auto& c : FListCust) c->Sector = nullptr;
  FListStock.clear();
}

void TPlanifCluster::ClearCustomers() { FListCust.clear(); }

const std::vector<TPoint>* TPlanifCluster::Outline(const TSector* sector) const {
  const auto it = shapes_.find(sector);
  return it == shapes_.end() ? nullptr : &it->second;
}

// ---- Plan file ----

bool TPlanifCluster::ImportData(const std::string& sFileName, bool bAffect) {
  if (!FileExists(sFileName)) return false;
  TCSVAccess csv;
  SetPlanFile(csv, sFileName);
  csv.Open();
  // Everything is read before the plan changes, so a bad line leaves the plan as it was.
  std::vector<std::unique_ptr<TSector>> stocks;
  std::vector<std::unique_ptr<TCust>> custs;
  std::vector<std::string> sSectorIds;
  // Sectors are read in a pass of their own because a customer line may come before its sector's
  // line, as it does in the files ExportData writes.
  for (int i = 0; i < csv.LineCount(); ++i) {
    if (csv.GetFieldAsString(i, 0) != "S") continue;
    const TPoint pos{csv.GetFieldAsIntegerEx(i, 2, 0), csv.GetFieldAsIntegerEx(i, 3, 0)};
    stocks.push_back(std::make_unique<TSector>(csv.GetFieldAsIntegerEx(i, 1, 0), pos, csv.GetFieldAsFloatEx(i, 4, 0), 0,
                                               kSectorImportColor, 0, 0));
  }
  for (int i = 0; i < csv.LineCount(); ++i) {
    if (csv.GetFieldAsString(i, 0) != "C") continue;
    const TPoint pos{csv.GetFieldAsIntegerEx(i, 2, 0), csv.GetFieldAsIntegerEx(i, 3, 0)};
    auto cust = std::make_unique<TCust>(csv.GetFieldAsIntegerEx(i, 1, 0), pos, csv.GetFieldAsFloatEx(i, 4, 0), 0, 0, 0);
    const std::string sSector = csv.GetFieldAsString(i, 5);
    // Without bAffect the sector column is ignored and every customer starts unassigned.
    if (bAffect && !sSector.empty()) {
      const int iSectorId = StrToInt(sSector);
      for (const auto& s : stocks)
        if (s->Id == iSectorId) cust->Sector = s.get();
    }
    custs.push_back(std::move(cust));
  }
  FreeSectorShapes();
  FListCust = std::move(custs);
  FListStock = std::move(stocks);
  iMinX = iMinY = 2147483647;
  iMaxX = iMaxY = -2147483647;
  if (FListCust.empty() && FListStock.empty()) return true;
  for (const auto& s : FListStock) ExtendBounds(s->Pos.X, s->Pos.Y);
  for (const auto& c : FListCust) ExtendBounds(c->Pos.X, c->Pos.Y);
  // Shifts the plan so that its lowest corner is 0,0: x values 120 and 300 give iMinX 120 and
  // iWidth 180, and become 0 and 180. The extent does not change, so it serves as the new maximum.
  const int dx = iMinX, dy = iMinY;
  for (const auto& s : FListStock) s->Pos = {s->Pos.X - dx, s->Pos.Y - dy};
  for (const auto& c : FListCust) c->Pos = {c->Pos.X - dx, c->Pos.Y - dy};
  iMinX = 0;
  iMinY = 0;
  iMaxX = iWidth;
  iMaxY = iHeight;
  return true;
}

bool TPlanifCluster::ExportData(const std::string& sFileName) const {
  TCSVAccess csv;
  SetPlanFile(csv, sFileName);
  // The column order must match what ImportData reads: kind, id, x, y, amount, then for a customer
  // the sector id, empty when unassigned.
  auto addRecord = [&](const char* sKind, int iId, TPoint pos, double dAmount) {
    const int l = csv.AddLine(sKind);
    csv.AddField(l, iId);
    csv.AddField(l, pos.X);
    csv.AddField(l, pos.Y);
    csv.AddField(l, dAmount);
    return l;
  };
  for (const auto& c : FListCust) {
    const int l = addRecord("C", c->Id, c->Pos, c->Quantity);
    csv.AddField(l, c->Sector ? IntToStr(c->Sector->Id) : std::string());
  }
  for (const auto& s : FListStock) addRecord("S", s->Id, s->Pos, s->Capacity);
  csv.Save();
  return true;
}

// ---- Solutions ----

void TPlanifCluster::RunSectorisation(int iMethod, int iMaxRadius) {
  // Earlier outlines describe the previous assignment, so they go before customers change sector.
  FreeSectorShapes();
  Sectorize(Custs(), Stocks(), iMethod, iMaxRadius);
}

// Works on the plan itself, not on a copy: the assignment made for this method stays in place
// after the cost is returned.
double TPlanifCluster::CalcSolution(int iMethod, double dInspectRatio, bool bCapacityCheck, int iMaxRadius,
                                    const TZYLPlanOption& Option) {
  RunSectorisation(iMethod, iMaxRadius);
  if (Option.bAdjustSuspects) {
    MarkSuspects(Custs(), Stocks(), dInspectRatio);
    FreeSectorShapes();
    AdjustSuspects(Custs(), Stocks(), bCapacityCheck);
  }
  // Link and Peri store outlines as they price; the default criterion only computes a cost.
  switch (Option.OptimCriteria) {
    case ocItinerary: return Link();
    case ocPerimeter: return Peri();
    default: return SectorsCost(Custs(), Stocks());
  }
}

int TPlanifCluster::GetBestMethod(double dInspectRatio, bool bCapacityCheck, int iMaxRadius,
                                  const TZYLPlanOption& Option, double& dCost) {
  int iBest = -1;
  dCost = DBL_MAX;
  for (int m = 1; m <= 13; ++m) {
    const double d = CalcSolution(m, dInspectRatio, bCapacityCheck, iMaxRadius, Option);
    // The strict comparison keeps the lowest number on a tie: costs 900, 700, 700 for methods 1 to
    // 3 select 2. Each trial replaces the previous assignment, so on return the plan holds method
    // 13's solution, whichever number won.
    if (d < dCost) {
      dCost = d;
      iBest = m;
    }
  }
  return iBest;
}

int TPlanifCluster::Link() {
  const TCustList custs = Custs();
  // Relies on bySector following the order of Stocks(), which is that of FListStock, so one index
  // serves both.
  const std::vector<TCustList> bySector = CustomersBySector(custs, Stocks());
  std::int64_t iTotal = 0;
  for (std::size_t s = 0; s < FListStock.size(); ++s) {
    const TSector& sector = *FListStock[s];
    // Two temporary customers at the sector's position open and close the list, so the route's
    // cost includes leaving the sector and returning to it.
    TCust from(sector.Id, sector.Pos, 0, 0, 0, 0), back(sector.Id, sector.Pos, 0, 0, 0, 0);
    TCustList items{&from};
    items.insert(items.end(), bySector[s].begin(), bySector[s].end());
    items.push_back(&back);
    TCustList tour;
    BuildTour(items, tour);
    shapes_[&sector] = Positions(tour);
    iTotal += Round(Perimeter(tour));
  }
  return static_cast<int>(iTotal);
}

int TPlanifCluster::Peri() {
  const TCustList custs = Custs();
  const std::vector<TCustList> bySector = CustomersBySector(custs, Stocks());
  std::int64_t iTotal = 0;
  for (std::size_t s = 0; s < FListStock.size(); ++s) {
    TCustList hull;
    // The hull spans the customers alone; the sector's own position is not part of it.
    GiftWrapHull(bySector[s], hull);
    shapes_[FListStock[s].get()] = Positions(hull);
    iTotal += Round(Perimeter(hull));
  }
  // Unassigned customers are charged by quantity, with at least 1 counted: quantity 0 adds 100000
  // and 2.5 adds 250000. Otherwise leaving customers out would look cheap.
  for (const TCust* c : custs)
    if (!c->Sector) iTotal += Round(std::max(c->Quantity, 1.0) * 100000);
  return static_cast<int>(iTotal);
}

// ---- Drawing ----

TPoint TPlanifCluster::PointToScreen(TCanvas*, int w, int h, TPoint pt) const {
  // Plan y grows upwards and screen y downwards, hence iMaxY minus y. With a 240 by 240 canvas and
  // bounds 0 to 100, point 50,100 lands at 120,20. The conversion to double comes before the
  // subtraction, which could overflow an int.
  return {static_cast<int>(Round((double(pt.X) - iMinX) * (w - 2 * kMargin) / Span(iWidth) + kMargin)),
          static_cast<int>(Round((h - 2 * kMargin) * (double(iMaxY) - pt.Y) / Span(iHeight) + kMargin))};
}

TPoint TPlanifCluster::ScreenToPoint(TCanvas*, int w, int h, TPoint pt) const {
  // Inverse of PointToScreen, rounded to whole plan units: with the same canvas and bounds, pixel
  // 120,20 gives 50,100 again.
  return {static_cast<int>(Round((pt.X - kMargin) / Span((w - 2 * kMargin) / Span(iWidth)) + iMinX)),
          static_cast<int>(Round(Span(iHeight) * (kMargin - pt.Y) / Span(h - 2 * kMargin) + iMaxY))};
}

TZYLAffectation TPlanifCluster::GetXYCust(TCanvas* cnv, int W, int h, int X, int Y) const {
  // The low corner takes Y + 3 because the vertical axis is flipped: the larger screen y is the
  // smaller plan y.
  const TPoint low = ScreenToPoint(cnv, W, h, {X - 3, Y + 3});
  const TPoint high = ScreenToPoint(cnv, W, h, {X + 3, Y - 3});
  TZYLAffectation result;
  for (const auto& c : FListCust) {
    // The upper edges are excluded, and the first customer in list order inside the box wins.
    if (c->Pos.X < low.X || c->Pos.X >= high.X || c->Pos.Y < low.Y || c->Pos.Y >= high.Y) continue;
    result.custId = c->Id;
    if (c->Sector) {
      // The sector id packs two numbers: 1203 splits into iUnit 12 and iDispo 3.
      result.iUnit = c->Sector->Id / 100;
      result.iDispo = c->Sector->Id - 100 * result.iUnit;
    }
    break;
  }
  return result;
}

void TPlanifCluster::DrawLine(TCanvas* cnv, int w, int h, const std::vector<TPoint>& points, TColor color) const {
  if (points.empty()) return;
  cnv->SetPenWidth(2);
  cnv->SetPenColor(color);
  // Starting from the last point closes the outline without an extra segment at the end.
  const TPoint last = PointToScreen(cnv, w, h, points.back());
  cnv->MoveTo(last.X, last.Y);
  for (const TPoint& p : points) {
    const TPoint s = PointToScreen(cnv, w, h, p);
    cnv->LineTo(s.X, s.Y);
  }
  cnv->SetPenWidth(1);
}

void TPlanifCluster::DrawText(TCanvas* cnv, int w, int h, TPoint pt, const std::string& sText, TColor color) const {
  const TPoint s = PointToScreen(cnv, w, h, pt);
  cnv->SetFontColor(color);
  // A clear brush keeps the drawing behind the letters visible; DrawDot sets a solid one again for
  // itself.
  cnv->SetBrushStyle(TBrushStyle::bsClear);
  cnv->TextOut(s.X + 5, s.Y + 5, sText);
}

void TPlanifCluster::DrawCross(TCanvas* cnv, int w, int h, TPoint pt, int iHalf, int iPenWidth, TColor color) const {
  const TPoint s = PointToScreen(cnv, w, h, pt);
  cnv->SetPenWidth(iPenWidth);
  cnv->SetPenColor(color);
  cnv->MoveTo(s.X - iHalf, s.Y - iHalf);
  cnv->LineTo(s.X + iHalf, s.Y + iHalf);
  cnv->MoveTo(s.X - iHalf, s.Y + iHalf);
  cnv->LineTo(s.X + iHalf, s.Y - iHalf);
}

void TPlanifCluster::DrawDot(TCanvas* cnv, int w, int h, TPoint pt, int iRadius, TColor pen, TColor brush) const {
  const TPoint s = PointToScreen(cnv, w, h, pt);
  cnv->SetPenWidth(1);
  cnv->SetPenColor(pen);
  cnv->SetBrushStyle(TBrushStyle::bsSolid);
  cnv->SetBrushColor(brush);
  cnv->Ellipse(s.X - iRadius, s.Y - iRadius, s.X + iRadius, s.Y + iRadius);
}

void TPlanifCluster::PaintPlanif(TCanvas* cnv, int w, int h) const {
  // Drawing order decides what stays visible: outlines lie lowest, customers above them, sector
  // dots and centre crosses on top.
  for (const auto& s : FListStock)
    if (const std::vector<TPoint>* outline = Outline(s.get())) DrawLine(cnv, w, h, *outline, s->Color);
  for (const auto& c : FListCust) {
    const TColor color = c->Sector ? c->Sector->Color : kBlack;
    if (!c->Sector)
      DrawDot(cnv, w, h, c->Pos, 3, kBlack, kUnassignedCustomerColor);
    else if (c->Suspect)
      DrawCross(cnv, w, h, c->Pos, 3, 1, color);
    else
      DrawDot(cnv, w, h, c->Pos, 3, kBlack, color);
    if (c->Group > 1) DrawText(cnv, w, h, c->Pos, IntToStr(c->Group), color);
  }
  for (const auto& s : FListStock) {
    DrawDot(cnv, w, h, s->Pos, 8, s->Color, s->Color);
    // A centre at 0,0 counts as not set and gets no cross.
    if (s->Centre() == TPoint{0, 0}) continue;
    // The wider black cross goes first, so that it edges the coloured one drawn over it.
    DrawCross(cnv, w, h, s->Centre(), 9, 2, kBlack);
    DrawCross(cnv, w, h, s->Centre(), 8, 1, s->Color);
  }
}

}  // namespace tarnivo
