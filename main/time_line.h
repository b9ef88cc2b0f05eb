#pragma once
// The time line of the tours page: the day of the selected tour with a marker where the vehicle
// leaves its depot and one where it returns, one bar per driving leg with its distance as hint
// and one bar per step with its details. Before a tour is drawn it spans the date range. The
// widget only paints this model.
#include <string>
#include <vector>

#include "Commun/color.h"
#include "platform/date_time.h"

namespace tarnivo {

class TPlanifDetail;
class TPlanifDetailList;
class TPlanifTour;
class TResourceDetail;

// Colours of the bars and markers ($00BBGGRR).
inline constexpr TColor kLegColor = 0xC0C0C0;
inline constexpr TColor kLegColorTo = 0x808080;
inline constexpr TColor kLegBorderColor = 0x808080;
inline constexpr TColor kHintColor = 0x96FAFA;
inline constexpr TColor kDepotStartAnnotation = 0x008000;
inline constexpr TColor kDepotStartColor = 0x00FF00;
inline constexpr TColor kDepotEndAnnotation = 0x0000FF;
inline constexpr TColor kDepotEndColor = 0x0000FF;

enum class TTimeLineShape { tsTriangleUp, tsTriangleDown };

struct TTimeLineSection {
  std::string sCaption;
  std::string sHint;
  TDateTime dtStart = 0;
  TDateTime dtEnd = 0;
  int iTag = 0;       // the step's number for a step bar
  bool bLeg = false;  // a driving leg (silver to grey, grey border); else a step bar
};

struct TTimeLineIndicator {
  TDateTime dtPosition = 0;
  TTimeLineShape eShape = TTimeLineShape::tsTriangleUp;
  TColor cAnnotation = 0;
  TColor cColor = 0;
  TColor cColorTo = 0;
  std::string sHint;
};

// A depot's address as the hints show it.
struct TDepotAddress {
  std::string sCountry, sPostCode, sCity, sStreet;
};
// The resource's start depot / its return depot (the start one when it returns there); empty
// for no resource.
TDepotAddress StartDepot(const TResourceDetail* res);
TDepotAddress EndDepot(const TResourceDetail* res);

class TTimeLine {
public:
  // Empties the line and spans the date range: from the start of day iDateFrom to the start of
  // day iDateTo, one division an hour.
  void InitTimeLine(int iDateFrom, int iDateTo);
  // Empties the line, spans whole hours from dtBegin's to the hour after dtEnd's, and sets the
  // two depot markers.
  void AddTimeLineDepotSections(const TDepotAddress& start, const TDepotAddress& end, TDateTime dtBegin,
                                TDateTime dtEnd);
  // One step bar; nothing for no step.
  void AddTimeLineStepSections(const TPlanifDetail* step);
  // One leg bar.
  void AddTimeLineSection(const std::string& sCaption, const std::string& sHint, TDateTime dtStart, TDateTime dtEnd);

  TDateTime dtRangeFrom = 0;
  TDateTime dtRangeTo = 0;
  int iDivisions = 0;  // hours of the range
  int iSubDivisions = 2;
  int iDivisionTicks = 15;
  int iSubDivisionTicks = 5;
  std::vector<TTimeLineSection> aSections;
  std::vector<TTimeLineIndicator> aIndicators;

private:
  void SetRange(TDateTime dtFrom, TDateTime dtTo);
};

// The hint of a depot marker: "DEPOT  [hh:nn] ", then the country, post code and city, then
// the street, on lines of their own.
std::string DepotHint(const TDepotAddress& a, TDateTime dt);
std::string StepHint(const TPlanifDetail& s);

// Draws a tour of the list: its depots and, for each of its steps in list order, the leg that
// leads to it and its bar, then the leg back to the depot. A tour of resource "-1" leaves the
// date range empty; a resource that is not loaded (null) leaves the depot addresses empty.
void DrawTour(TTimeLine& line, const TPlanifTour& tour, const TResourceDetail* res, const TPlanifDetailList* steps,
              int iDateFrom, int iDateTo);

}  // namespace tarnivo
