/*
 * Builds the time line's model of one tour: an hourly range, two depot markers and a row of bars.
 * DrawTour leads: it first resets the line through the depot call, then appends a leg and a step
 * bar for each matching step, and closes with the leg back. Times are day numbers with the hour as
 * a fraction, so hours and minutes are divided by their count per day.
 */
#include "main/time_line.h"

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr const char* kCrLf = "\r\n";

// Drops minutes and seconds but keeps the day: 08:40 becomes 08:00.
TDateTime WholeHour(TDateTime dt) { return DateOf(dt) + HourOf(dt) / kHoursPerDay; }

std::string KMHint(double dKM) { return IntToStr(Round(dKM)) + " km"; }

// The duration is in minutes: 90 of them add 0.0625 of a day.
TDateTime StepEnd(const TPlanifDetail& s) { return s.dtStart + s.dDuration / kMinsPerDay; }

}  // namespace

TDepotAddress StartDepot(const TResourceDetail* res) {
  if (!res) return {};
  return {res->sCodePays, res->sCodePostal, res->sCity, res->sAddress};
}

TDepotAddress EndDepot(const TResourceDetail* res) {
  if (!res) return {};
  if (res->iIsSameDepDest != 0) return StartDepot(res);
  return {res->sDestCodePays, res->sDestCodePostal, res->sDestCity, res->sDestAddress};
}

void TTimeLine::SetRange(TDateTime dtFrom, TDateTime dtTo) {
  dtRangeFrom = dtFrom;
  dtRangeTo = dtTo;
  // Rounded rather than cut, because hours are inexact as fractions of a day: a range from 08:00
  // to 19:00 must give 11 divisions even if the product falls just below 11.
  iDivisions = static_cast<int>(Round((dtTo - dtFrom) * kHoursPerDay));
  iSubDivisions = 2;
  iDivisionTicks = 15;
  iSubDivisionTicks = 5;
}

// Whole day numbers are midnights, so two consecutive days give 24 divisions.
void TTimeLine::InitTimeLine(int iDateFrom, int iDateTo) {
  aSections.clear();
  aIndicators.clear();
  SetRange(iDateFrom, iDateTo);
}

std::string DepotHint(const TDepotAddress& a, TDateTime dt) {
  return "DEPOT  [" + FormatDateTimeOrDash("hh:nn", dt) + "] " + kCrLf + a.sCountry + "-" + a.sPostCode + " " +
         a.sCity + kCrLf + a.sStreet;
}

// Must come before any bar is added, as it empties both lists. A tour from 08:40 to 17:10 spans
// 08:00 to 18:00, and one ending exactly at 17:00 also reaches 18:00. The markers keep the exact
// times.
void TTimeLine::AddTimeLineDepotSections(const TDepotAddress& start, const TDepotAddress& end, TDateTime dtBegin,
                                         TDateTime dtEnd) {
  aSections.clear();
  aIndicators.clear();
  SetRange(WholeHour(dtBegin), WholeHour(dtEnd) + 1 / kHoursPerDay);
  aIndicators.push_back({dtBegin, TTimeLineShape::tsTriangleUp, kDepotStartAnnotation, kDepotStartColor,
                         kDepotStartColor, DepotHint(start, dtBegin)});
  aIndicators.push_back({dtEnd, TTimeLineShape::tsTriangleDown, kDepotEndAnnotation, kDepotEndColor, kDepotEndColor,
                         DepotHint(end, dtEnd)});
}

std::string StepHint(const TPlanifDetail& s) {
  return s.sLabel + " " + IntToStr(s.iId) + " - " + s.sLabel + " [" + FormatDateTime("hh:nn", s.dtStart) + "-" +
         FormatDateTime("hh:nn", StepEnd(s)) + "] " + TranslateText(s.sLastStatus) + kCrLf + s.sCodePays + "-" +
         s.sCodePostal + " " + s.sCity + kCrLf + s.sAddress + kCrLf + s.sDataUser;
}

void TTimeLine::AddTimeLineStepSections(const TPlanifDetail* step) {
  if (!step) return;
  TTimeLineSection section;
  // Ties the bar to its step; leg bars keep the tag 0.
  section.iTag = step->iId;
  section.sCaption = step->sLabel;
  section.dtStart = step->dtStart;
  section.dtEnd = StepEnd(*step);
  section.sHint = StepHint(*step);
  aSections.push_back(std::move(section));
}

void TTimeLine::AddTimeLineSection(const std::string& sCaption, const std::string& sHint, TDateTime dtStart,
                                   TDateTime dtEnd) {
  TTimeLineSection section;
  section.sCaption = sCaption;
  section.sHint = sHint;
  section.dtStart = dtStart;
  section.dtEnd = dtEnd;
  section.bLeg = true;
  aSections.push_back(std::move(section));
}

void DrawTour(TTimeLine& line, const TPlanifTour& tour, const TResourceDetail* res, const TPlanifDetailList* steps,
              int iDateFrom, int iDateTo) {
  // An unplanned tour gets neither markers nor bars, only the empty date range.
  if (tour.sResCode == kUnplannedCode) {
    line.InitTimeLine(iDateFrom, iDateTo);
    return;
  }
  line.AddTimeLineDepotSections(StartDepot(res), EndDepot(res), tour.dtBegin, tour.dtEnd);
  if (!steps) return;
  const TPlanifDetail* previous = nullptr;
  for (const auto& s : *steps) {
    // Both codes must match. A skipped step does not become the previous one, so legs link only
    // steps of this tour.
    if (s->sResCode != tour.sResCode || s->sTourCode != tour.sTourCode) continue;
    // The first leg leaves at the tour's begin, each later one when the step before ends: after a
    // step at 09:00 lasting 30 minutes, at 09:30.
    const TDateTime dtLegStart = previous ? StepEnd(*previous) : tour.dtBegin;
    line.AddTimeLineSection("", KMHint(s->dKMBefore), dtLegStart, dtLegStart + s->dTimeBefore);
    line.AddTimeLineStepSections(s.get());
    previous = s.get();
  }
  // The way back takes its distance from the last step and runs until the tour's end; a tour
  // without matching steps has no such leg.
  if (previous) line.AddTimeLineSection("", KMHint(previous->dKMAfter), StepEnd(*previous), tour.dtEnd);
}

}  // namespace tarnivo
