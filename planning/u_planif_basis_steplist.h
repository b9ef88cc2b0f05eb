#pragma once
// The owned list of steps, its loads, sorts and planning pass, and the tour summaries.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "planning/u_planif_basis_step.h"

namespace tarnivo {

// Shared dynamic array of integer ids.
using TZYLArrayOfId = std::vector<int>;

class TPlanifDetailList;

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
  int iQuantity = 0;
};

// References to steps owned elsewhere; summaries owned by the holder of the array.
using TArrayOfPlanifDetail = std::vector<TPlanifDetail*>;
using TArrayOfPlanifTour = std::vector<std::unique_ptr<TPlanifTour>>;

// The step whose position breaks ties of equal starts in OrderByStartDate; set by the
// date-begin planner between its sorts, nullptr otherwise.
extern const TPlanifDetail* StartDateReferenceStep;

class TPlanifDetailList {
public:
  TPlanifDetailList() { Touch(); }
  TPlanifDetailList(const TPlanifDetailList&) = delete;
  TPlanifDetailList& operator=(const TPlanifDetailList&) = delete;

  int Count() const { return static_cast<int>(lPlanifDetail.size()); }
  // nullptr outside 0 .. Count-1.
  TPlanifDetail* GetItem(int index) const;
  // The first step of that number, nullptr when none.
  TPlanifDetail* GetItemById(int id) const;
  // The first step of exactly that code and validity dates.
  TPlanifDetail* GetItemByNameFromTo(const std::string& _sName, TDateTime _dtFrom, TDateTime _dtTo) const;
  // Takes the step; a null one is ignored.
  void Add(std::unique_ptr<TPlanifDetail> Item);
  // Takes a step out of the list and hands it back (nullptr when it is not in the list).
  std::unique_ptr<TPlanifDetail> Delete(const TPlanifDetail* Item);
  std::unique_ptr<TPlanifDetail> Delete(int iIndex);
  void ClearList();

  // With dtFrom 0: every step of run iTicket. Otherwise the steps of run 1 (whatever iTicket):
  // unplanned ones whose validity meets [dtFrom, dtTo], planned ones starting in it. Only
  // steps of at least iQualityMin; ordered by resource code, tour code and order.
  bool LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin);
  // The steps of one resource and tour, by order; with dtFrom not 0, those of run 1 valid in
  // the range. Failures give false without a log row.
  bool LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin, const std::string& sResCode,
                  const std::string& sTourCode);

  // Stores the resource, tour, order, resource position and legs of every step, in one
  // transaction; the first failing step ends the pass, the ones before it stay stored.
  bool UpdateOnlyResAndTourToDB2();
  bool UpdateToDB();
  bool UpdateOnlyResAndTourToDB();
  // Deletes the rows of those step numbers, in every run; errors are ignored.
  void MultipleDelete(const TZYLArrayOfId& aid);

  void OrderByStartDate();
  void OrderBySooner();
  void OrderByLater();
  void OrderByTourOrder();

  // Straight-line metres from the last step to Step; 0 without either.
  double GetDistanceFromLastStep(const TPlanifDetail* Step) const;

  // A stamp unique in the process, renewed by every load, addition, removal and sort, so that
  // views computed from the list know when to compute again. Code that changes lPlanifDetail
  // or a step's resource or tour code directly calls Touch.
  std::uint64_t Version() const { return iVersion_; }
  void Touch();

  std::vector<std::unique_ptr<TPlanifDetail>> lPlanifDetail;

private:
  std::uint64_t iVersion_ = 0;
  void SortBy(int (*compare)(const TPlanifDetail&, const TPlanifDetail&));
  bool LoadRows(TDbQuery& q);
  // Runs a step's own store on every step; their results are not kept.
  bool ForEachStep(bool (TPlanifDetail::*store)());
};

// Comparers of the sorts: negative, zero or positive.
int CompareBySooner(const TPlanifDetail& a, const TPlanifDetail& b);
int CompareByLater(const TPlanifDetail& a, const TPlanifDetail& b);
int CompareByStartDate(const TPlanifDetail& a, const TPlanifDetail& b);
int CompareByTourOrder(const TPlanifDetail& a, const TPlanifDetail& b);

// One summary per distinct resource|tour key of the list (letter case ignored), in the order
// of their first step; codes and run taken from that step, every other field at its default.
void BuildPlanifTours(const TPlanifDetailList& list, TArrayOfPlanifTour& tours);

}  // namespace tarnivo
