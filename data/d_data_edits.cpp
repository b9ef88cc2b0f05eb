// Tour and step edits on the selected run, planification deletion and the terminals' order ids.
#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "Commun/connection_strings.h"
#include "data/d_data.h"
#include "data/module_log.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

// Counts the prefix, the underscore and the id together, since WithPrefixCut cuts the joined text.
constexpr std::size_t kOrderIdMaxLength = 20;
// A km before of -1: the leg from the previous step is to be computed.
constexpr double kLegToCompute = -1;
// The run that every planification is written under.
constexpr int kWorkingTicket = 1;

// A tour is known by its two codes alone, without a date, so the same codes on two days give equal
// keys. The strings are copies, which lets a key taken before a step is unplanned still find the
// rest of its tour.
struct TTourKey {
  std::string sRes;
  std::string sTour;
  bool Holds(const TPlanifDetail& s) const { return s.sResCode == sRes && s.sTourCode == sTour; }
  friend bool operator==(const TTourKey&, const TTourKey&) = default;
};

TTourKey KeyOf(const TPlanifDetail& s) { return {s.sResCode.str(), s.sTourCode.str()}; }

// Without a selected run the edits fall back to run 1, the one planifications are written under.
int SelectedTicket(const TdmData& dm) {
  const TPlanifSimu* run = dm.WorkingSet.PSSelected();
  return run ? run->iTicketId : kWorkingTicket;
}

int IndexOfStep(const TPlanifDetailList& list, int idStep) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.GetItem(i)->iId == idStep) return i;
  }
  return -1;
}

// Creates an empty list when none is selected, so callers always have a list to load into.
TPlanifDetailList& Steps(TdmData& dm) {
  if (!dm.WorkingSet.PDLSelected()) dm.WorkingSet.SetPDLSelected(std::make_unique<TPlanifDetailList>());
  return *dm.WorkingSet.PDLSelected();
}

// Passes 0 where TourChangeDate passes the shown date range, then announces the steps as reloaded.
void ReloadTicket(TdmData& dm) {
  Steps(dm).LoadFromDB(SelectedTicket(dm), 0, 0, 0, dm.MainDb());
  dm.WorkingSet.Reloaded(TWorkingSetPart::wspSteps);
}

// The tour's resource; raises EConvertError when the code is not a whole number.
const TResourceDetail* FindResource(const TdmData& dm, const std::string& sRes) {
  // The conversion comes before any write in the edits below, so a code that is not a number
  // leaves the rows as they were. An unknown number gives null, as does a missing resource list.
  const int id = StrToInt(sRes);
  const TResourceList* resources = dm.WorkingSet.ResourcesSelected();
  return resources ? resources->GetItemById(id) : nullptr;
}

// Driving legs of one tour: its resource's profile, at speed factor 1.
class TTourLegs {
public:
  // Profile and toll setting are looked up once per tour. Without a resource the profile stays
  // empty and tolls stay allowed.
  TTourLegs(const TdmData& dm, const TResourceDetail* res) : res_(res) {
    if (res) {
      sProfile_ = dm.GetProfilCode(res->sProfilName);
      bToll_ = dm.GetProfilAllowToll(res->sProfilName);
    }
  }

  // From the resource's origin; 0 without a resource.
  void FromOrigin(TPlanifDetail& to) const {
    // Zeroed first, which both clears a -1 mark and leaves the 0 leg when there is no resource.
    to.dKMBefore = 0;
    to.dTimeBefore = 0;
    if (res_) Compute(res_->dLati, res_->dLongi, to.dLati, to.dLongi, to.dKMBefore, to.dTimeBefore);
  }

  // One leg is stored on both of its ends: what follows `from` is what precedes `to`. Setting only
  // one side would make the two steps disagree.
  void Between(TPlanifDetail& from, TPlanifDetail& to) const {
    Compute(from.dLati, from.dLongi, to.dLati, to.dLongi, from.dKMAfter, from.dTimeAfter);
    to.dKMBefore = from.dKMAfter;
    to.dTimeBefore = from.dTimeAfter;
  }

private:
  void Compute(double lat1, double lon1, double lat2, double lon2, double& km, double& time) const {
    GetDistTime(sProfile_, bToll_, km, lat1, lon1, lat2, lon2, 1.0, time, false, true);
  }

  // Not owned: it points into the selected resource list, which must stay in place while the legs
  // are computed.
  const TResourceDetail* res_;
  std::string sProfile_;
  bool bToll_ = true;
};

// What the tour edits change of a step, to write only the steps they changed.
struct TStepPlace {
  // The order of these fields is the order PlaceOf fills them in. A field added here also needs
  // its column and parameter in WriteChangedSteps, or its change would be detected but not stored.
  TString10 sRes, sTour;
  int iOrder;
  double dResLati, dResLongi, dKMBefore, dTimeBefore, dKMAfter, dTimeAfter;
  friend bool operator==(const TStepPlace&, const TStepPlace&) = default;
};

TStepPlace PlaceOf(const TPlanifDetail& s) {
  return {s.sResCode,  s.sTourCode,   s.iStepOrder, s.dResLati,  s.dResLongi,
          s.dKMBefore, s.dTimeBefore, s.dKMAfter,   s.dTimeAfter};
}

// A snapshot by position: it can be compared with the list only as long as no step is added, moved
// or reloaded in between.
std::vector<TStepPlace> PlacesOf(const TPlanifDetailList& list) {
  std::vector<TStepPlace> places;
  places.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i) places.push_back(PlaceOf(*list.GetItem(i)));
  return places;
}

// Writes the steps whose place differs from `before`, all in one transaction; raises on failure,
// nothing then written.
void WriteChangedSteps(const TPlanifDetailList& list, const std::vector<TStepPlace>& before) {
  TDbTransaction transaction(MainConnectionString);
  TDbQuery q(MainConnectionString,
             "UPDATE TBPLANIFDETAIL SET PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so, "
             "PLNDRESLATI=:rlat, PLNDRESLONGI=:rlon, PLNDKMBEFORE=:kmb, PLNDTIMEBEFORE=:timeb, "
             "PLNDKMAFTER=:kma, PLNDTIMEAFTER=:timea WHERE PLNDTICKETID=:tid AND PLNDID=:id");
  for (int i = 0; i < list.Count(); ++i) {
    const TPlanifDetail& s = *list.GetItem(i);
    // The comparison is exact, doubles included, because untouched values are plain copies. A step
    // beyond the end of the snapshot has nothing to compare with and is written.
    if (static_cast<std::size_t>(i) < before.size() && PlaceOf(s) == before[static_cast<std::size_t>(i)]) continue;
    q.SetParam("tid", s.iTicketId)
        .SetParam("id", s.iId)
        .SetParam("rc", s.sResCode.str())
        .SetParam("tc", s.sTourCode.str())
        .SetParam("so", s.iStepOrder)
        .SetParam("rlat", s.dResLati)
        .SetParam("rlon", s.dResLongi)
        .SetParam("kmb", s.dKMBefore)
        .SetParam("timeb", s.dTimeBefore)
        .SetParam("kma", s.dKMAfter)
        .SetParam("timea", s.dTimeAfter);
    q.ExecSQL();
  }
  // An exception in the loop skips this line, and the transaction then ends without a commit.
  transaction.Commit();
}

using TResolvedTours = std::vector<std::pair<TTourKey, const TResourceDetail*>>;

// Pairs each key with its resource, null when unknown, in which case the leg from the origin
// counts 0. Called before the steps are changed, because a resource code that is not a number
// raises here.
TResolvedTours ResolveTours(const TdmData& dm, const std::vector<TTourKey>& tours) {
  TResolvedTours resolved;
  for (const TTourKey& key : tours) resolved.emplace_back(key, FindResource(dm, key.sRes));
  return resolved;
}

// Renumbers each tour from 1 in one pass over every step of the run and computes its marked
// legs; the changed steps are written together, then the list is reloaded.
void RenumberTours(TdmData& dm, const TResolvedTours& tours) {
  // Callers may have changed rows directly in the database, and the list may hold only some days,
  // so the numbering starts from freshly loaded steps.
  ReloadTicket(dm);
  try {
    TDistTimeBatch batch;
    TPlanifDetailList& list = Steps(dm);
    const std::vector<TStepPlace> before = PlacesOf(list);
    // Parallel to `tours`: the index of the key found for a step also selects its legs.
    std::vector<TTourLegs> legs;
    for (const auto& tour : tours) legs.emplace_back(dm, tour.second);
    // One counter serves every tour, which works because it restarts at each tour head; the steps
    // of a tour have to be adjacent in the list.
    int iOrder = 0;
    for (int i = 0; i < list.Count(); ++i) {
      TPlanifDetail& s = *list.GetItem(i);
      const auto it = std::find_if(tours.begin(), tours.end(), [&](const auto& t) { return t.first.Holds(s); });
      if (it == tours.end()) continue;
      const TTourLegs& tourLegs = legs[static_cast<std::size_t>(it - tours.begin())];
      TPlanifDetail* prev = list.GetItem(i - 1);
      // For the first step of the list, GetItem(-1) has to give null. Example: orders 1, 3, 4 with
      // the second step marked become 1, 2, 3, and only the marked leg is computed. If the head
      // was removed, orders 2, 3 become 1, 2 and the new head gets its leg from the origin.
      if (!prev || !prev->SameTourAs(s)) {
        iOrder = 1;
        // A head still marked would keep its -1 km in the tour's totals.
        if (s.iStepOrder != 1 || s.dKMBefore == kLegToCompute) {
          s.iStepOrder = 1;
          tourLegs.FromOrigin(s);
        }
        continue;
      }
      s.iStepOrder = ++iOrder;
      // An unmarked leg keeps its stored distance and time, which spares a computation for each
      // step that only changes number.
      if (s.dKMBefore == kLegToCompute) tourLegs.Between(*prev, s);
    }
    WriteChangedSteps(list, before);
  } catch (const std::exception& e) {
    LogDataModuleError("StepUpdateTour", e);
  }
  // Also runs after a logged failure, so that the list drops the half-made changes and shows what
  // the database holds.
  ReloadTicket(dm);
}

// Sets every unplanned column of the rows whose PLNDID is in :ids.
constexpr const char* kUnplanRowsSQL =
    "UPDATE TBPLANIFDETAIL SET PLNDDTSTART=0, PLNDRESOURCECODE=:rc, PLNDTOURCODE=:tc, PLNDSTEPORDER=:so, "
    "PLNDLASTSTATUS=:st, PLNDLASTDATE=:dt, PLNDKMBEFORE=0, PLNDTIMEBEFORE=0, PLNDKMAFTER=0, PLNDTIMEAFTER=0 ";

// :rc and :tc carry the new codes, so a WHERE clause that looks for the old ones needs other
// names, as :res and :tour in TourUnPlan.
void SetUnplanParams(TDbQuery& q) {
  q.SetParam("rc", kUnplannedCode)
      .SetParam("tc", kUnplannedCode)
      .SetParam("so", kUnplannedOrder)
      .SetParam("st", kStepStatusCreated)
      .SetParam("dt", Now());
}

// At least four digits, as "%4.4d" writes them.
std::string FourDigits(int i) {
  // The sign is written apart so that it takes none of the four digits: 42 gives 0042, -7 gives
  // -0007 and 12345 stays whole. Widening before the negation keeps the lowest int from
  // overflowing.
  return i < 0 ? fmt::format("-{:04}", -static_cast<long long>(i)) : fmt::format("{:04}", i);
}

}  // namespace

// A resource code that is not a number raises to the caller, while failures during the renumbering
// are only logged.
void TdmData::StepUpdateTour(const std::string& sRes, const std::string& sTour) {
  RenumberTours(*this, ResolveTours(*this, {{sRes, sTour}}));
}

TWriteResult TdmData::TourChangeDate(const std::string& sRes, const std::string& sTour, TDateTime dt) {
  TPlanifDetailList& list = Steps(*this);
  const TTourKey key{sRes, sTour};
  // The tour of the day the range shows, whole; the same codes on other days are other tours.
  TArrayOfPlanifDetail tour;
  for (const auto& s : list)
    if (key.Holds(*s)) tour.push_back(s.get());
  TWriteResult stored;
  // Whole days only, measured from the tour's first step, so times of day are kept: a step at
  // 45000.35 moved to 45002.6 shifts by 2 and starts at 45002.35. An empty tour or the same day
  // gives 0 and nothing is written.
  const std::int64_t iShift = tour.empty() ? 0 : Trunc(dt) - Trunc(tour.front()->dtStart);
  if (iShift != 0) {
    // Its validities move with it, or its steps would start on days they exclude; the move and
    // the timing on the new day are stored together or not at all.
    for (TPlanifDetail* s : tour) {
      s->dtStart += static_cast<double>(iShift);
      // A validity of 0 means no limit and must stay 0; shifted, it would become a real date.
      if (s->dtFrom != 0) s->dtFrom += static_cast<double>(iShift);
      if (s->dtTo != 0) s->dtTo += static_cast<double>(iShift);
    }
    TDbTransaction transaction(MainConnectionString);
    // The steps in memory are already shifted here; if the write or the timing fails, the reload
    // below undoes that.
    stored = UpdateStepsToDB(tour, MainDb());
    if (stored) {
      TPlanifTour timed;
      timed.sResCode = sRes;
      timed.sTourCode = sTour;
      timed.dtBegin = DateOf(dt);
      stored = RecalcToursInOrder({timed});
    }
    if (stored) transaction.Commit();
  }
  // The failure's log row went with the rolled-back transaction.
  if (!stored) LogDataModuleError("TourChangeDate", Exception(stored.Message()));
  // Reloads the shown range whatever the outcome. The pointers in `tour` must not be used after
  // this.
  list.LoadFromDB(SelectedTicket(*this), iDateFrom, iDateTo, 0, MainDb());
  WorkingSet.Reloaded(TWorkingSetPart::wspSteps);
  return stored;
}

// Changes the rows only: the list in memory is neither reloaded nor announced as changed, and a
// database error goes to the caller.
void TdmData::TourUnPlan(const std::string& sResCode, const std::string& sTourCode) {
  TDbQuery q(MainConnectionString,
             std::string(kUnplanRowsSQL) + "WHERE PLNDTICKETID=:tid AND PLNDRESOURCECODE=:res AND PLNDTOURCODE=:tour");
  SetUnplanParams(q);
  q.SetParam("tid", SelectedTicket(*this)).SetParam("res", sResCode).SetParam("tour", sTourCode);
  q.ExecSQL();
}

// Counts in the database rather than in the list, so planned steps outside the loaded days are
// included.
int TdmData::ResourcePlannedSteps(const std::string& sResCode) const {
  TDbQuery q(MainConnectionString,
             "SELECT COUNT(*) FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:tid AND PLNDRESOURCECODE=:res");
  q.SetParam("tid", SelectedTicket(*this)).SetParam("res", sResCode);
  q.Open();
  return q.Eof() ? 0 : q.Field(0).AsInteger();
}

// Like TourUnPlan but without the tour code, so all the resource's tours in the run are unplanned
// at once.
void TdmData::ResourceUnPlan(const std::string& sResCode) {
  TDbQuery q(MainConnectionString, std::string(kUnplanRowsSQL) + "WHERE PLNDTICKETID=:tid AND PLNDRESOURCECODE=:res");
  SetUnplanParams(q);
  q.SetParam("tid", SelectedTicket(*this)).SetParam("res", sResCode);
  q.ExecSQL();
}

void TdmData::StepUnPlan(int idStep, bool bUpdateTour) {
  if (!WorkingSet.PDLSelected()) return;
  TPlanifDetailList& list = *WorkingSet.PDLSelected();
  const int i = IndexOfStep(list, idStep);
  if (i < 0) return;
  TPlanifDetail& s = *list.GetItem(i);
  // State, key and resource are read before UnPlan, which replaces the codes they depend on.
  const bool bWasPlanned = !s.IsUnPlanned();
  const TTourKey key = KeyOf(s);
  const TResolvedTours tours = bUpdateTour && bWasPlanned ? ResolveTours(*this, {key}) : TResolvedTours{};

  s.UnPlan();
  list.Touch();                  // its codes changed in place: the tour positions kept for colouring are stale
  (void)s.UpdateToDB(MainDb());  // a failure is logged by the step; the reload shows it planned
  // Unplanning leaves the step at its index, so the next item is still the one that followed it in
  // the tour.
  TPlanifDetail* next = list.GetItem(i + 1);
  if (bWasPlanned && next && key.Holds(*next)) {
    next->dKMBefore = kLegToCompute;
    next->dTimeBefore = 0;
    (void)next->UpdateToDB(MainDb());  // only its leg, computed again by the next timing
  }
  if (!tours.empty()) {
    RenumberTours(*this, tours);
  } else {
    WorkingSet.Changed(TWorkingSetPart::wspSteps);
  }
}

void TdmData::StepsUnPlan(const std::vector<int>& aidSteps, bool bUpdateTour) {
  TPlanifDetailList& list = Steps(*this);
  const std::set<int> listed(aidSteps.begin(), aidSteps.end());
  std::vector<TTourKey> tours;
  std::vector<int> followers;
  // A selection may hold most of the list: one look-up table, not one search per id.
  std::unordered_map<int, int> indexOf;
  // Filled from the end so that the lowest index wins if an id occurs twice, as in IndexOfStep.
  for (int i = list.Count() - 1; i >= 0; --i) indexOf[list.GetItem(i)->iId] = i;
  for (const int id : aidSteps) {
    const auto found = indexOf.find(id);
    if (found == indexOf.end()) continue;
    const int i = found->second;
    if (list.GetItem(i)->IsUnPlanned()) continue;  // unplanned steps form no tour
    const TTourKey key = KeyOf(*list.GetItem(i));
    if (std::find(tours.begin(), tours.end(), key) == tours.end()) tours.push_back(key);
    const TPlanifDetail* next = list.GetItem(i + 1);
    // Only a step that stays in the tour needs a new leg. With A, B, C, D and the selection B, C,
    // the follower of B is itself listed, so D alone is marked.
    if (next && key.Holds(*next) && !listed.contains(next->iId)) followers.push_back(next->iId);
  }
  const TResolvedTours resolved = bUpdateTour ? ResolveTours(*this, tours) : TResolvedTours{};

  {
    TDbTransaction transaction(MainConnectionString);
    TDbQuery q(MainConnectionString,
               std::string(kUnplanRowsSQL) + "WHERE PLNDID IN (SELECT value FROM json_each(:ids))");
    SetUnplanParams(q);
    q.SetParamIntList("ids", aidSteps);
    q.ExecSQL();
    // Marked in the same transaction as the removal, so a follower cannot keep a leg from a step
    // that has left its tour.
    if (!followers.empty()) {
      TDbQuery mark(MainConnectionString,
                    "UPDATE TBPLANIFDETAIL SET PLNDKMBEFORE=:km, PLNDTIMEBEFORE=0 "
                    "WHERE PLNDID IN (SELECT value FROM json_each(:ids))");
      mark.SetParam("km", kLegToCompute).SetParamIntList("ids", followers);
      mark.ExecSQL();
    }
    transaction.Commit();
  }
  if (!resolved.empty()) RenumberTours(*this, resolved);
}

void TdmData::StepInsert(int idStep, const std::string& sRes, const std::string& sTour, int iStepOrder) {
  const TPlanifDetail* pFound = WorkingSet.PDLSelected() ? WorkingSet.PDLSelected()->GetItemById(idStep) : nullptr;
  if (!pFound) return;
  // Resolved before the step is taken out of its present tour, so a bad resource code cannot leave
  // it unplanned.
  const TResourceDetail* res = FindResource(*this, sRes);
  const TPlanifDetail& found = *pFound;
  if (found.sResCode != kUnplannedCode || found.sTourCode != kUnplannedCode) StepUnPlan(idStep, true);
  TPlanifDetailList& list = Steps(*this);
  // StepUnPlan may have reloaded the list, so the step is looked up again by id and `found` is not
  // used after this.
  TPlanifDetail* b = list.GetItemById(idStep);
  if (!b) return;

  try {
    TDistTimeBatch batch;
    const std::vector<TStepPlace> before = PlacesOf(list);
    const TTourLegs legs(*this, res);
    const TTourKey key{sRes, sTour};
    TPlanifDetail* prev = nullptr;
    bool bInserted = false;
    int n = 0;
    for (int i = 0; i < list.Count(); ++i) {
      TPlanifDetail& c = *list.GetItem(i);
      // Needed when b stands further on in the list than its new place: by then it bears the
      // tour's codes and would be counted as one of the others.
      if (&c == b || !key.Holds(c)) continue;
      ++n;
      // n counts the tour's other steps, and b goes in ahead of the one numbered iStepOrder.
      // Inserting at 2 in X, Y, Z keeps X at 1, puts b at 2 with legs X to b and b to Y, and moves
      // Y to 3 and Z to 4.
      if (!bInserted && n == iStepOrder) {
        if (n == 1) {
          legs.FromOrigin(*b);
        } else {
          legs.Between(*prev, *b);
        }
        b->sResCode = sRes;
        b->sTourCode = sTour;
        b->iStepOrder = n;
        legs.Between(*b, c);
        bInserted = true;
      }
      c.iStepOrder = bInserted ? n + 1 : n;
      // The previous step of this tour, not of the list; it is set by the time n reaches 2.
      prev = &c;
    }
    WriteChangedSteps(list, before);
  } catch (const std::exception& e) {
    LogDataModuleError("StepInsert", e);
  }
  ReloadTicket(*this);
}

int TdmData::GetNextTicketId() const { return kWorkingTicket; }

// Steps and resources go before the run they refer to, all in one transaction. Returns 0 on
// success, also when no row had this id, and -1 after a logged failure.
int TdmData::DBDeletePlanifSimu(int id) {
  try {
    TDbTransaction transaction(MainConnectionString);
    for (const char* sql :
         {"DELETE FROM TBPLANIFDETAIL WHERE PLNDTICKETID=:id", "DELETE FROM TBRESOURCE WHERE RESTICKETID=:id",
          "DELETE FROM TBPLANIFSIMU WHERE PLNSTICKETID=:id"}) {
      TDbQuery q(MainConnectionString, sql);
      q.SetParam("id", id);
      q.ExecSQL();
    }
    transaction.Commit();
    return 0;
  } catch (const std::exception& e) {
    LogDataModuleError("DBDeletePlanifSimu", e);
    return -1;
  }
}

namespace {
// The underscore appears only with a prefix: AB and 0042 give AB_0042, no prefix gives 0042.
std::string WithPrefixCut(const std::string& sPrefix, const std::string& sId) {
  return Utf8Left(sPrefix.empty() ? sId : sPrefix + "_" + sId, kOrderIdMaxLength);
}
}  // namespace

std::string TdmData::GetTTWOrderUniqueID(int /*iTicketId*/, int iStepId, const std::string& sStepCode) const {
  // A step without a code falls back to its number even when missions are identified by code.
  const bool bByCode = timmIdentifyMissionMode == timmCode && !sStepCode.empty();
  return WithPrefixCut(sTTWPrefix, bByCode ? sStepCode : FourDigits(iStepId));
}

std::string TdmData::GetTTWItiOrderUniqueID(const TPlanifDetail& Step) const {
  // Month and day of the start come before the step's number: step 42 on 5 March with prefix AB
  // gives AB_0305_0042.
  return WithPrefixCut(sTTWPrefix, FormatDateTime("mmdd", Step.dtStart) + "_" + FourDigits(Step.iId));
}

}  // namespace tarnivo
