/*
 * Keeps an owned list of steps and moves it between memory and TBPLANIFDETAIL: loads fill it,
 * sorts and merges rearrange it, and bulk writes store it. A load clears the list first, appends
 * the rows of its query and, for a date range over all tours, trims them to the tours of those
 * days. TakeSteps merges a freshly loaded list into the current one and counts on the same
 * comparison as the loads' ORDER BY, so the two must change together. Tour summaries and the step
 * index are derived from the list; the index holds bare pointers into it, so it must not outlive
 * the steps. Database exceptions are caught here or in the logged-write helper and come back as a
 * result.
 */
#include "planning/u_planif_basis_steplist.h"
#include "planning/steps_store.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "Commun/log_type.h"
#include "Commun/u_geoalgo.h"
#include "planning/u_planif_basis_fields.h"
#include "planning/u_planif_basis_log.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

template <typename T>
int Sign(const T& a, const T& b) {
  // Only "<" is used, so one template serves numbers, dates and codes; a NaN is neither below nor
  // above anything and gives 0.
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// Equal earliest times fall back on the latest ones: 480/540 comes before 480/600, since the first
// comparison gives 0 and the second -1.
int CompareBySooner(const TPlanifDetail& a, const TPlanifDetail& b) {
  if (int r = Sign(a.iBeginSooner, b.iBeginSooner)) return r;
  return Sign(a.iBeginLater, b.iBeginLater);
}

int CompareByLater(const TPlanifDetail& a, const TPlanifDetail& b) {
  if (int r = Sign(a.iBeginLater, b.iBeginLater)) return r;
  return Sign(a.iBeginSooner, b.iBeginSooner);
}

int CompareByStartDate(const TPlanifDetail& a, const TPlanifDetail& b, const TPlanifDetail* pReference) {
  if (int r = Sign(a.dtStart, b.dtStart)) return r;
  // The distance only decides between steps of exactly equal start: the one nearer to the
  // reference comes first. Without a reference they stay equal, and the stable sort leaves them in
  // place.
  if (const TPlanifDetail* ref = pReference) {
    return Sign(GetFlatDistance(ref->dLati, ref->dLongi, a.dLati, a.dLongi),
                GetFlatDistance(ref->dLati, ref->dLongi, b.dLati, b.dLongi));
  }
  return 0;
}

// The codes come before the order so that the steps of one tour end up side by side; orders only
// have a meaning within a tour.
int CompareByTourOrder(const TPlanifDetail& a, const TPlanifDetail& b) {
  if (int r = Sign(a.sResCode, b.sResCode)) return r;
  if (int r = Sign(a.sTourCode, b.sTourCode)) return r;
  return Sign(a.iStepOrder, b.iStepOrder);
}

namespace {

// The ORDER BY of the loads.
int CompareAsLoaded(const TPlanifDetail& a, const TPlanifDetail& b) {
  // The number settles equal orders within a tour, which gives every stored step one definite
  // place, as PLNDID does in the queries.
  if (const int r = CompareByTourOrder(a, b)) return r;
  return Sign(a.iId, b.iId);
}

}  // namespace

TPlanifDetail* TPlanifDetailList::GetItemById(int id) const {
  return FindFirst([id](const TPlanifDetail& s) { return s.iId == id; });
}

TPlanifDetail* TPlanifDetailList::GetItemByNameFromTo(const std::string& _sName, TDateTime _dtFrom,
                                                      TDateTime _dtTo) const {
  return FindFirst([&](const TPlanifDetail& s) { return s.sCode == _sName && s.dtFrom == _dtFrom && s.dtTo == _dtTo; });
}

// Reaching the return is the success: an exception raised while reading the rows passes through to
// the catch of the calling load, which turns it into false.
bool TPlanifDetailList::LoadRows(TDbQuery& q) {
  AppendRows(q);
  return true;
}

bool TPlanifDetailList::LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin,
                                   const TPlanifDb& db) {
  // Cleared before anything can fail, so a failed load does not leave the steps of the previous
  // one in the list.
  ClearList();
  try {
    TDbQuery q(db.sConnection);
    if (dtFrom != 0) {
      // The range selects the tours that start a step in it and never cuts them: every step of
      // such a tour comes, whatever its validity and wherever the timing carried its start.
      // KeepToursOf then leaves out the tours of the same codes on other days.
      q.SetSQL(
          "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDISGEOCODED>=:iqmin) AND "
          "(((PLNDDTFROM<:dt12) AND (PLNDDTTO>=:dt11) AND (PLNDRESOURCECODE=:res1)) OR "
          "((PLNDRESOURCECODE<>:res2) AND ((PLNDRESOURCECODE, PLNDTOURCODE) IN ("
          "SELECT PLNDRESOURCECODE, PLNDTOURCODE FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid2) AND "
          "(PLNDISGEOCODED>=:iqmin2) AND (PLNDDTSTART<=:dt22) AND (PLNDDTSTART>=:dt21) AND "
          "(PLNDRESOURCECODE<>:res3))))) "
          "ORDER BY PLNDRESOURCECODE, PLNDTOURCODE, PLNDSTEPORDER, PLNDID");
      // The run is the working one here and iTicket is not read. Values used both in the outer
      // query and in the subquery are bound under separate names (tid and tid2, iqmin and iqmin2).
      q.SetParam("tid", kWorkingTicketId)
          .SetParam("tid2", kWorkingTicketId)
          .SetParam("iqmin2", iQualityMin)
          .SetParam("dt11", dtFrom)
          .SetParam("dt21", dtFrom)
          .SetParam("dt12", dtTo)
          .SetParam("dt22", dtTo)
          .SetParam("res1", kUnplannedCode)
          .SetParam("res2", kUnplannedCode)
          .SetParam("res3", kUnplannedCode);
    } else {
      q.SetSQL(
          "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDISGEOCODED>=:iqmin) "
          "ORDER BY PLNDRESOURCECODE, PLNDTOURCODE, PLNDSTEPORDER, PLNDID");
      q.SetParam("tid", iTicket);
    }
    // Bound after the branches because both statements carry this parameter.
    q.SetParam("iqmin", iQualityMin);
    const bool bLoaded = LoadRows(q);
    if (dtFrom != 0) KeepToursOf(dtFrom, dtTo);
    return bLoaded;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 0, std::string("TPlanifDetailList.LoadFromDB/ERROR: ") + e.what());
    return false;
  }
}

void TPlanifDetailList::KeepToursOf(TDateTime dtFrom, TDateTime dtTo) {
  const auto starts = [&](const TPlanifDetail& s) { return s.dtStart >= dtFrom && s.dtStart <= dtTo; };
  // A step never timed has its validity for a day.
  const auto valid = [&](const TPlanifDetail& s) {
    // A dtTo of 0 means no end. The bounds differ: a validity that begins exactly at the end of
    // the range is out, one that ends exactly at its beginning is in.
    return s.dtStart == 0 && s.dtFrom < dtTo && (s.dtTo >= dtFrom || s.dtTo == 0);
  };
  // A step of order 1 outside the range heads a tour of its own day.
  const auto heads = [](const TPlanifDetail& s) { return s.iStepOrder <= 1; };
  // Unplanned steps are not grouped, so they can never be dropped below. The pointers refer to
  // steps that items_ still owns.
  std::map<std::pair<std::string, std::string>, std::vector<const TPlanifDetail*>> tours;
  for (const auto& s : items_)
    if (!s->IsUnPlanned()) tours[{s->sResCode.str(), s->sTourCode.str()}].push_back(s.get());
  std::unordered_set<const TPlanifDetail*> dropped;
  for (const auto& [codes, steps] : tours) {
    // One step in the range is enough to select the whole group; without one, every step of these
    // codes is dropped.
    const bool bSelected =
        std::any_of(steps.begin(), steps.end(), [&](const auto* s) { return starts(*s) || valid(*s); });
    bool bHeadInRange = false;
    TDateTime dtNextHead = 0, dtLastHead = 0;  // days, 0 for none
    for (const TPlanifDetail* s : steps) {
      if (starts(*s) || valid(*s)) {
        // When the range holds the tour's own first step, steps before the range must belong to an
        // earlier tour of the same codes, and the second pass drops them.
        bHeadInRange = bHeadInRange || heads(*s);
      } else if (heads(*s) && s->dtStart != 0) {
        // Cut to the day, so that a step earlier in the day than its tour's head still counts with
        // that head.
        const TDateTime day = DateOf(s->dtStart);
        // The nearest head after the range and the latest one before it are the limits between
        // this tour and its namesakes.
        if (s->dtStart > dtTo && (dtNextHead == 0 || day < dtNextHead)) dtNextHead = day;
        if (s->dtStart < dtFrom && day > dtLastHead) dtLastHead = day;
      }
    }
    // Example for a range of day 10 that holds an order 2, with heads on days 9 and 12: dtLastHead
    // is 9 and dtNextHead is 12. Steps of days 9 and 11 stay (9 >= 9, 11 < 12), those of days 8
    // and 12 go. Had the range held an order 1, day 9 would go too.
    for (const TPlanifDetail* s : steps) {
      bool bKeep = bSelected && (starts(*s) || valid(*s));
      // One never timed belongs to the days of its validity only.
      if (bSelected && !bKeep && s->dtStart != 0) {
        const TDateTime day = DateOf(s->dtStart);
        if (s->dtStart > dtTo)
          bKeep = dtNextHead == 0 || day < dtNextHead;
        else
          bKeep = !bHeadInRange && day >= dtLastHead;
      }
      if (!bKeep) dropped.insert(s);
    }
  }
  // Nothing removed leaves the list as it was, so its version is not renewed.
  if (dropped.empty()) return;
  // The set is only compared by address; its pointers must not be followed once this call has
  // freed the steps.
  std::erase_if(items_, [&](const auto& s) { return dropped.count(s.get()) > 0; });
  Touch();
}

bool TPlanifDetailList::LoadFromDB(int iTicket, TDateTime dtFrom, TDateTime dtTo, int iQualityMin,
                                   const std::string& sResCode, const std::string& sTourCode, const TPlanifDb& db) {
  ClearList();
  try {
    TDbQuery q(db.sConnection);
    if (dtFrom != 0) {
      q.SetSQL(
          "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDISGEOCODED>=:iqmin) AND "
          "(PLNDTOURCODE=:sCode) AND (PLNDRESOURCECODE=:sRes) AND (PLNDDTFROM<=:dt2) AND (PLNDDTTO>=:dt1) "
          "ORDER BY PLNDSTEPORDER, PLNDID");
      // This load filters by validity and not by start, with both bounds included. The codes are
      // fixed by the query, so order and number are enough to sort by.
      q.SetParam("tid", kWorkingTicketId).SetParam("dt1", dtFrom).SetParam("dt2", dtTo);
    } else {
      q.SetSQL(
          "SELECT * FROM TBPLANIFDETAIL WHERE (PLNDTICKETID=:tid) AND (PLNDISGEOCODED>=:iqmin) AND "
          "(PLNDTOURCODE=:sCode) AND (PLNDRESOURCECODE=:sRes) ORDER BY PLNDSTEPORDER, PLNDID");
      q.SetParam("tid", iTicket);
    }
    q.SetParam("iqmin", iQualityMin).SetParam("sCode", sTourCode).SetParam("sRes", sResCode);
    return LoadRows(q);
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, std::string("TPlanifDetailList.LoadFromDB/ERROR: ") + e.what());
    return false;
  }
}

bool TPlanifDetailList::LoadByIds(int iTicket, const TZYLArrayOfId& ids, const TPlanifDb& db) {
  ClearList();
  // No numbers is a success with an empty list, and no query runs.
  if (ids.empty()) return true;
  try {
    // The numbers lead: "+" keeps the run's index, which would read every row of the run, out.
    TDbQuery q(
        db.sConnection,
        "SELECT * FROM TBPLANIFDETAIL WHERE PLNDID IN (SELECT value FROM json_each(:ids)) AND (+PLNDTICKETID=:tid) "
        "ORDER BY PLNDID");
    q.SetParam("tid", iTicket).SetParamIntList("ids", ids);
    return LoadRows(q);
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 0, std::string("TPlanifDetailList.LoadByIds/ERROR: ") + e.what());
    return false;
  }
}

void TPlanifDetailList::TakeSteps(TPlanifDetailList& fresh) {
  // The list may hold a long run of files' steps and takes a few at a time: it is walked once,
  // and the steps added are merged in without comparing the whole list again.
  std::unordered_map<int, std::unique_ptr<TPlanifDetail>> byId;
  byId.reserve(fresh.items_.size());
  // The span of the new numbers spares most lookups when few steps are taken. With fresh empty it
  // stays inverted, so no step passes the test below.
  int iMinId = INT_MAX, iMaxId = INT_MIN;
  for (auto& step : fresh.items_) {
    iMinId = std::min(iMinId, step->iId);
    iMaxId = std::max(iMaxId, step->iId);
    // If fresh holds a number twice, the first step counts, because emplace does not replace an
    // existing entry.
    byId.emplace(step->iId, std::move(step));
  }
  fresh.ClearList();
  const auto loadOrder = [](const auto& a, const auto& b) { return CompareAsLoaded(*a, *b) < 0; };
  // The steps out of the load order (an optimisation renumbers a tour where it stands): those
  // that come before the last step kept, which leaves the others in order.
  std::vector<bool> aMisplaced(items_.size(), false);
  std::size_t iMisplaced = 0;
  const TPlanifDetail* lastKept = nullptr;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& step = items_[i];
    if (step->iId >= iMinId && step->iId <= iMaxId) {
      if (const auto it = byId.find(step->iId); it != byId.end()) {
        *step = std::move(*it->second);
        // Taken out once used, so what remains in byId after the walk is exactly the steps to add.
        byId.erase(it);
      }
    }
    // Compared after the replacement, hence with the new codes and order. For orders 1, 5, 2, 3 in
    // one tour, 1 and 5 are kept while 2 and 3 are misplaced; adding an order 4 then merges 2, 3,
    // 4 between them.
    if (lastKept && loadOrder(step.get(), lastKept)) {
      aMisplaced[i] = true;
      ++iMisplaced;
    } else {
      lastKept = step.get();
    }
  }
  // With replacements only, each step stays at its position, even one out of load order; the
  // version is still renewed because the contents changed.
  if (byId.empty()) {
    Touch();
    return;
  }
  // With steps added the whole list is in load order: the misplaced and the added, sorted, go
  // where a load puts them among the others.
  std::vector<std::unique_ptr<TPlanifDetail>> kept, placed;
  placed.reserve(iMisplaced + byId.size());
  if (iMisplaced == 0) {
    kept = std::move(items_);
  } else {
    kept.reserve(items_.size() - iMisplaced);
    for (std::size_t i = 0; i < items_.size(); ++i) (aMisplaced[i] ? placed : kept).push_back(std::move(items_[i]));
  }
  for (auto& [iId, step] : byId) placed.push_back(std::move(step));
  // The hash map yields the added steps in no particular order, and the merge below needs them
  // sorted because it never goes back in kept.
  std::stable_sort(placed.begin(), placed.end(), loadOrder);
  items_.clear();
  items_.reserve(kept.size() + placed.size());
  auto from = kept.begin();
  for (auto& step : placed) {
    // Galloping from where the previous one went: the steps of a file go side by side.
    auto lo = from;
    // The stride doubles until it passes the place sought. For a step that belongs at index 5 of
    // 10, the probes are 0, 2 and 6; the search then runs in [3, 7) and finds 5.
    std::ptrdiff_t n = 1;
    while (n <= kept.end() - lo && !loadOrder(step, *(lo + (n - 1)))) {
      lo += n;
      n *= 2;
    }
    // The window is cut at the end of kept, where the last stride may reach beyond. A step equal
    // to a kept one goes after it.
    const auto to = std::upper_bound(lo, lo + std::min(n, kept.end() - lo), step, loadOrder);
    std::move(from, to, std::back_inserter(items_));
    items_.push_back(std::move(step));
    from = to;
  }
  std::move(from, kept.end(), std::back_inserter(items_));
  Touch();
}

bool TPlanifDetailList::UpdateOnlyResAndTourToDB2(const TPlanifDb& db) {
  if (items_.empty()) return true;
  try {
    TDbTransaction transaction(db.sConnection);
    TDbQuery q(db.sConnection,
               "UPDATE TBPLANIFDETAIL SET PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so, "
               "PLNDRESLATI=:rlat, PLNDRESLONGI=:rlon, PLNDKMBEFORE=:kmb, PLNDTIMEBEFORE=:timeb, "
               "PLNDKMAFTER=:kma, PLNDTIMEAFTER=:timea WHERE PLNDTICKETID=:tid AND PLNDID=:id");
    q.Prepare();
    bool bOK = true;
    for (const auto& step : items_) {
      q.SetParam("tid", step->iTicketId)
          .SetParam("id", step->iId)
          .SetParam("rc", step->sResCode.str())
          .SetParam("tc", step->sTourCode.str())
          .SetParam("so", step->iStepOrder)
          .SetParam("rlat", step->dResLati)
          .SetParam("rlon", step->dResLongi)
          .SetParam("kmb", step->dKMBefore)
          .SetParam("timeb", step->dTimeBefore)
          .SetParam("kma", step->dKMAfter)
          .SetParam("timea", step->dTimeAfter);
      // Caught inside the loop so that control still reaches the commit below; an exception that
      // left the function's try block would skip it.
      try {
        q.ExecSQL();
      } catch (const std::exception& e) {
        // The steps stored before the failure are kept.
        WriteLogToDB(db.sConnection, tlError, 0, 1, e.what());
        bOK = false;
        break;
      }
    }
    transaction.Commit();
    return bOK;
  } catch (const std::exception& e) {
    WriteLogToDB(db.sConnection, tlError, 0, 1, e.what());
    return false;
  }
}

bool TPlanifDetailList::ForEachStep(const TPlanifDb& db, bool (TPlanifDetail::*store)(const TPlanifDb&)) {
  // Each step logs its own failure.
  for (const auto& step : items_) ((*step).*store)(db);
  return true;
}

bool TPlanifDetailList::UpdateToDB(const TPlanifDb& db) { return ForEachStep(db, &TPlanifDetail::UpdateToDB); }

bool TPlanifDetailList::UpdateOnlyResAndTourToDB(const TPlanifDb& db) {
  return ForEachStep(db, &TPlanifDetail::UpdateOnlyResAndTourToDB);
}

TWriteResult TPlanifDetailList::MultipleDelete(const TZYLArrayOfId& aid, const TPlanifDb& db) {
  if (aid.empty()) return {};
  return planif_fields::RunLoggedWrite(db, 1, "TPlanifDetailList.MultipleDelete/ERROR: ", [&] {
    // The numbers travel as one list parameter, so a single statement deletes them whatever their
    // count.
    TDbQuery q(db.sConnection, "DELETE FROM TBPLANIFDETAIL WHERE PLNDID IN (SELECT value FROM json_each(:ids))");
    q.SetParamIntList("ids", aid);
    q.ExecSQL();
  });
}

template <class Compare>
void TPlanifDetailList::SortBy(Compare compare) {
  // The comparers answer negative, zero or positive; testing for below zero gives the strict order
  // the sort requires, and steps that compare equal keep their relative places.
  std::stable_sort(items_.begin(), items_.end(), [&](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
  Touch();
}

void TPlanifDetailList::OrderByStartDate(const TPlanifDetail* pReference) {
  SortBy([pReference](const TPlanifDetail& a, const TPlanifDetail& b) { return CompareByStartDate(a, b, pReference); });
}
void TPlanifDetailList::OrderBySooner() { SortBy(CompareBySooner); }
void TPlanifDetailList::OrderByLater() { SortBy(CompareByLater); }
// Equal orders within a tour stay as they stand in the list here, whereas OrderAsLoaded settles
// them by number.
void TPlanifDetailList::OrderByTourOrder() { SortBy(CompareByTourOrder); }
void TPlanifDetailList::OrderAsLoaded() { SortBy(CompareAsLoaded); }

double TPlanifDetailList::GetDistanceFromLastStep(const TPlanifDetail* Step) const {
  if (!Step || items_.empty()) return 0;
  const TPlanifDetail& last = *items_.back();
  const double d = GetFlatDistance(last.dLati, last.dLongi, Step->dLati, Step->dLongi);
  // Coordinates that give no finite distance count as 0, so that a NaN or an infinity does not
  // spread into a total.
  return std::isfinite(d) ? d : 0;
}

std::vector<TPlanifTour> TourCopies(const TArrayOfPlanifTour& tours) {
  std::vector<TPlanifTour> copies;
  copies.reserve(tours.size());
  for (const auto& t : tours) copies.push_back(*t);
  return copies;
}

void BuildPlanifTours(const TPlanifDetailList& list, TArrayOfPlanifTour& tours) {
  tours.clear();
  std::unordered_set<std::string> seen;
  for (int i = 0; i < list.Count(); ++i) {
    const TPlanifDetail& step = *list.GetItem(i);
    // The separator keeps pairs such as "A" + "BC" and "AB" + "C" apart. A key already seen is
    // skipped, so the first step's spelling of the codes is the one the summary carries.
    if (!seen.insert(LowerCase(step.sResCode + "|" + step.sTourCode)).second) continue;
    auto tour = std::make_unique<TPlanifTour>();
    tour->iTicketId = step.iTicketId;
    tour->sResCode = step.sResCode;
    tour->sTourCode = step.sTourCode;
    tours.push_back(std::move(tour));
  }
}

TTourStepIndex::TTourStepIndex(const TPlanifDetailList* list) {
  if (!list) return;
  for (const auto& s : *list) tours_[{s->sResCode.str(), s->sTourCode.str()}].push_back(s.get());
}

const TArrayOfPlanifDetail& TTourStepIndex::Steps(const std::string& sResCode, const std::string& sTourCode) const {
  // Static, so that a reference can be returned for an unknown tour. References to found tours
  // last only as long as the index.
  static const TArrayOfPlanifDetail kNone;
  const auto it = tours_.find({sResCode, sTourCode});
  return it == tours_.end() ? kNone : it->second;
}

std::size_t TTourStepIndex::THash::operator()(const std::pair<std::string, std::string>& k) const {
  const std::size_t a = std::hash<std::string>{}(k.first), b = std::hash<std::string>{}(k.second);
  // The shifts make the mix depend on which code comes first, so swapped codes do not collide as
  // they would with a plain xor. A collision only costs time, since the map still compares the
  // pairs.
  return a ^ (b + 0x9E3779B97F4A7C15ull + (a << 6) + (a >> 2));
}

TWriteResult UpdateStepsToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db) {
  // An empty callback means that no one is told of the rows and nothing can stop the pass.
  return UpdateStepsToDB(steps, db, TRowsWritten{});
}

TWriteResult UpdateStepsToDB(const TArrayOfPlanifDetail& steps, const TPlanifDb& db, const TRowsWritten& onRow,
                             TStepColumns columns) {
  if (steps.empty()) return {};
  // Kept outside the lambda: a stop leaves it by a normal return, which the helper cannot tell
  // from success.
  bool bStopped = false;
  // The transaction has ended, rolled back, when the failure is logged.
  const TWriteResult written = planif_fields::RunLoggedWrite(db, 1, "UpdateStepsToDB/ERROR: ", [&] {
    TDbTransaction transaction(db.sConnection);
    TDbQuery q(db.sConnection, PlanifDetailUpdateSQL(columns));
    q.Prepare();
    std::size_t iRows = 0;
    for (const TPlanifDetail* step : steps) {
      step->SetUpdateParams(q, columns);
      q.ExecSQL();
      // Left without its commit, the transaction rolls back.
      if (onRow && !onRow(++iRows)) {
        // The callback gets the number of rows written so far, 1 after the first. If it answers
        // false at 2 of 3 steps, the third is not written and the first two are undone.
        bStopped = true;
        return;
      }
    }
    transaction.Commit();
  });
  // A stop is reported as a failure because none of the rows remain stored.
  return bStopped ? TWriteResult::Failed() : written;
}

}  // namespace tarnivo
