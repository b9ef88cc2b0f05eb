#pragma once
// The owned list of steps, its loads, sorts and planning pass, and the tour summaries.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "planning/owning_list.h"
#include "planning/planif_database.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db_fwd.h"
#include "platform/write_result.h"

namespace tarnivo {

// The run that the main window works on: the loads of a date range read its steps.
inline constexpr int kWorkingTicketId = 1;

// The summary of one resource and tour pair; computed, never stored.
class TPlanifTour {
public:
  int iTicketId = -1;
  TString10 sResCode;
  TString10 sTourCode;
  bool bIsRealResource = true;
  bool bHasHourConstraint = false;
  int iNbStep = 0;
  TDateTime dtBegin = 0;
  TDateTime dtEnd = 0;
  double dTotalKM = 0;
  double dFirstKM = 0;
  double dLastKM = 0;
  TDateTime dtTotalDriving = 0;
  TDateTime dtTotalDuration = 0;
  TDateTime dtTotalAvance = 0;
  TDateTime dtTotalRetard = 0;
  int iNbAvance = 0;
  int iNbRetard = 0;
  int iNbRetardImportant = 0;
  int iGeoQualityMin = 0;
  int iGeoQualityMax = 100;
  std::int64_t iQuantity = 0;  // the steps' sum, which an int could not always hold
};

// References to steps owned elsewhere; summaries owned by the holder of the array.
using TArrayOfPlanifDetail = std::vector<TPlanifDetail*>;
using TArrayOfPlanifTour = std::vector<std::unique_ptr<TPlanifTour>>;

// The owned list of steps; every load, addition, removal and sort renews its Version.
class TPlanifDetailList : public TOwningList<TPlanifDetail> {
public:
  // The first step of that number, nullptr when none.
  TPlanifDetail* GetItemById(int id) const;
  // The first step of exactly that code and validity dates.
  TPlanifDetail* GetItemByNameFromTo(const std::string& _sName, TDateTime _dtFrom, TDateTime _dtTo) const;

  // With dtFrom 0: every step of run iTicket. Otherwise the steps of the working run (whatever iTicket):
  // unplanned ones whose validity meets [dtFrom, dtTo] and every step of each tour that starts a
  // step in it, whatever their validities (a tour is whole; KeepToursOf says which of the
  // codes' steps are that tour). Only steps of at least iQualityMin; ordered by resource code,
  // tour code and order.
  bool LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin, const TPlanifDb& db);
  // The steps of one resource and tour, by order; with dtFrom not 0, those of the working run valid in
  // the range. Failures give false and a log row.
  bool LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin, const std::string& sResCode,
                  const std::string& sTourCode, const TPlanifDb& db);

  // Keeps, of the planned steps, the tours that start a step in [dtFrom, dtTo] (or hold one never
  // timed and valid in it), each whole: those steps, and the tour's steps on other days whatever
  // their validities (carried there by a timing, or valid only there). Tour codes come back on
  // other days (a copy of the day): a step of the codes outside the range belongs to the tour of
  // its own day once a step of order 1 there, outside the range, heads one; after the range from
  // that day on, before it up to that day (or all of them when the range holds the tour's own
  // first step). Unplanned steps are kept.
  void KeepToursOf(TDateTime dtFrom, TDateTime dtTo);
  // The steps of run iTicket with those numbers, by number, in one query. Failures give false and
  // a log row.
  bool LoadByIds(int iTicket, const TZYLArrayOfId& ids, const TPlanifDb& db);
  // The steps of fresh, emptied, in place of those of the same numbers (which keep their
  // addresses) or added; with any added the list is in the order of its load again (resource
  // code, tour code, order, number).
  void TakeSteps(TPlanifDetailList& fresh);

  // Stores the resource, tour, order, resource position and legs of every step, in one
  // transaction; the first failing step ends the pass, the ones before it stay stored.
  [[nodiscard]] bool UpdateOnlyResAndTourToDB2(const TPlanifDb& db);
  [[nodiscard]] bool UpdateToDB(const TPlanifDb& db);
  [[nodiscard]] bool UpdateOnlyResAndTourToDB(const TPlanifDb& db);
  // Deletes the rows of those step numbers, in every run; an error is logged.
  TWriteResult MultipleDelete(const TZYLArrayOfId& aid, const TPlanifDb& db);

  // By start; equal starts by their straight-line distance from pReference when one is given
  // (the date-begin planner passes the step it plans from), else kept in their order.
  void OrderByStartDate(const TPlanifDetail* pReference = nullptr);
  void OrderBySooner();
  void OrderByLater();
  void OrderByTourOrder();
  // The order of a load: resource, tour and order, then number (a command that changed codes or
  // orders in memory and stored them shows them where a reload would).
  void OrderAsLoaded();

  // Straight-line metres from the last step to Step; 0 without either.
  double GetDistanceFromLastStep(const TPlanifDetail* Step) const;

private:
  template <class Compare>
  void SortBy(Compare compare);
  bool LoadRows(TDbQuery& q);
  // Runs a step's own store on every step; their results are not kept.
  bool ForEachStep(const TPlanifDb& db, bool (TPlanifDetail::*store)(const TPlanifDb&));
};

// Comparers of the sorts: negative, zero or positive.
int CompareBySooner(const TPlanifDetail& a, const TPlanifDetail& b);
int CompareByLater(const TPlanifDetail& a, const TPlanifDetail& b);
int CompareByStartDate(const TPlanifDetail& a, const TPlanifDetail& b, const TPlanifDetail* pReference = nullptr);
int CompareByTourOrder(const TPlanifDetail& a, const TPlanifDetail& b);

// One summary per distinct resource|tour key of the list (letter case ignored), in the order
// of their first step; codes and run taken from that step, every other field at its default.
void BuildPlanifTours(const TPlanifDetailList& list, TArrayOfPlanifTour& tours);
// Copies of the summaries, for a command that rewrites the steps they were made from.
std::vector<TPlanifTour> TourCopies(const TArrayOfPlanifTour& tours);

// The steps of a list by resource and tour code (the exact codes, as SameTourAs compares them),
// each tour's in list order, made in one pass over the list: a command that walks many tours
// finds each one's steps at once instead of scanning the list per tour. It points into the
// list, so it lives within one command and is made again by the next one, after any reload or
// change of codes.
class TTourStepIndex {
public:
  // No list: no tour.
  explicit TTourStepIndex(const TPlanifDetailList* list);
  // Empty for a tour without a step in the list.
  const TArrayOfPlanifDetail& Steps(const std::string& sResCode, const std::string& sTourCode) const;

private:
  struct THash {
    std::size_t operator()(const std::pair<std::string, std::string>& k) const;
  };
  std::unordered_map<std::pair<std::string, std::string>, TArrayOfPlanifDetail, THash> tours_;
};

// Writes every column of each step, as TPlanifDetail::UpdateToDB does, through one prepared
// statement inside one transaction: every row, or none when one of them fails (the failure is
// logged in db and returned with its cause). A step given twice is written twice, the last time
// counting.
TWriteResult UpdateStepsToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db);

}  // namespace tarnivo
