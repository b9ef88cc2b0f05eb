#pragma once
// A clustering problem, customers and sectors (stocks), read and written as a TAB-separated
// plan file, solved by the sectorisation with one of its thirteen methods, measured by one of
// three criteria and drawn on a canvas.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Commun/color.h"
#include "planning/u_cluster.h"
#include "platform/canvas.h"

namespace tarnivo {

enum TZYLOptimCriteria { ocItinerary = 0, ocPerimeter = 1, ocCost = 2 };

struct TZYLPlanOption {
  TZYLOptimCriteria OptimCriteria = ocItinerary;
  int iMaxRadius = 0;
  bool bAdjustSuspects = false;
  int iTauxAdjustMax = 0;  // largest share of suspects in per cent, reached by the tenth trial
  bool bCalcItinerary = false;
  float dOverBook = 0;
};

// The customer under a screen point, its sector's identifier split as unit x 100 + dispo.
struct TZYLAffectation {
  int custId = -1;
  int iUnit = -1;
  int iDispo = -1;
};

inline constexpr TColor kSectorImportColor = 0xFF0000;        // blue
inline constexpr TColor kUnassignedCustomerColor = 0xF0CAA6;  // sky blue

class TPlanifCluster {
public:
  TPlanifCluster() = default;
  TPlanifCluster(const TPlanifCluster&) = delete;
  TPlanifCluster& operator=(const TPlanifCluster&) = delete;

  TCustList Custs() const;
  int CustsCount() const { return static_cast<int>(FListCust.size()); }
  TSectorList Stocks() const;
  int StocksCount() const { return static_cast<int>(FListStock.size()); }

  // Extends the extent to (iX, iY), appends a sector and answers its index.
  int AddStock(int iId, int iX, int iY, double dCapacity, int iData, TColor color, int dtBegin, int dtEnd);
  // Appends a customer of the sector whose Id is iStockId (the last of them; none when no
  // sector has it), extends the extent and answers its index.
  int AddCustomer(int iId, int iX, int iY, double dQuantity, int iStockId, int iData, int dtBegin, int dtEnd);
  // The outlines go with the sectors, and customers lose their sector.
  void ClearStocks();
  void ClearCustomers();

  // Reads a plan file in place of the plan, every position moved so that the smallest X and Y
  // are 0. With bAffect a customer joins the sector whose Id its sixth field holds (none when
  // empty or unknown). False, the plan unchanged, when the file is missing; a field that is not
  // a number raises EConvertError, the plan unchanged.
  bool ImportData(const std::string& sFileName, bool bAffect);
  // Customer lines, then sector lines. Raises EInOutError when the file can't be written.
  bool ExportData(const std::string& sFileName) const;

  // Plane to w x h canvas pixels with a 20-pixel margin, Y upward, and back.
  TPoint PointToScreen(TCanvas* cnv, int w, int h, TPoint pt) const;
  TPoint ScreenToPoint(TCanvas* cnv, int w, int h, TPoint pt) const;
  // The first customer within 3 pixels of (X, Y); (-1, -1, -1) when none.
  TZYLAffectation GetXYCust(TCanvas* cnv, int W, int h, int X, int Y) const;
  void PaintPlanif(TCanvas* cnv, int w, int h) const;

  // Sectorises with the method, marks and moves suspects when the option says so, and answers
  // the cost by the option's criterion.
  double CalcSolution(int iMethod, double dInspectRatio, bool bCapacityCheck, int iMaxRadius,
                      const TZYLPlanOption& Option);
  // The first method of smallest cost (dCost); -1 when none costs less than the largest
  // double. The plan holds method 13's solution afterwards.
  int GetBestMethod(double dInspectRatio, bool bCapacityCheck, int iMaxRadius, const TZYLPlanOption& Option,
                    double& dCost);
  // Itinerary criterion: every sector's tour from itself through its customers and back.
  int Link();
  // Perimeter criterion: every sector's outline, plus round(max(quantity, 1) x 100000) for
  // each customer without a sector.
  int Peri();

  // The last computed outline of a sector, or none.
  const std::vector<TPoint>* Outline(const TSector* sector) const;

  int iMinX = 2147483647;
  int iMaxX = -2147483647;
  int iMinY = 2147483647;
  int iMaxY = -2147483647;
  // The extent's width and height, which the drawing maps.
  int iWidth = 400;
  int iHeight = 400;

private:
  void FreeSectorShapes() { shapes_.clear(); }
  void RunSectorisation(int iMethod, int iMaxRadius);
  void ExtendBounds(int x, int y);
  TSector* StockById(int iId) const;
  void DrawLine(TCanvas* cnv, int w, int h, const std::vector<TPoint>& points, TColor color) const;
  void DrawText(TCanvas* cnv, int w, int h, TPoint pt, const std::string& sText, TColor color) const;
  void DrawCross(TCanvas* cnv, int w, int h, TPoint pt, int iHalf, int iPenWidth, TColor color) const;
  void DrawDot(TCanvas* cnv, int w, int h, TPoint pt, int iRadius, TColor pen, TColor brush) const;

  std::vector<std::unique_ptr<TCust>> FListCust;
  std::vector<std::unique_ptr<TSector>> FListStock;
  std::map<const TSector*, std::vector<TPoint>> shapes_;
};

}  // namespace tarnivo
