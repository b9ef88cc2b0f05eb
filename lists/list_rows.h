#pragma once
// The rows of the main window's lists, built from the working set by plain functions: each row
// holds the id of its object and copies of its texts, never a pointer into a list that a reload
// frees. The Qt models show these rows as they are.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Commun/color.h"
#include "lists/list_columns.h"
#include "lists/list_formats.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_steplist.h"

namespace tarnivo {

// What a row shows, the same across reloads: its key when it has one, else its object's id. The
// views keep their selection and check marks by it.
std::string RowIdentity(const TListRow& row);
// The rows of a refill take the check marks that rows of the same identity had before.
void KeepChecks(const TListRows& before, TListRows& rows);

// The items of an owning list by number, built once per fill; none without a list. The first of
// a number wins, as a search from the start would find it.
template <class Item, class List>
std::unordered_map<int, const Item*> IndexById(const List* list) {
  std::unordered_map<int, const Item*> index;
  if (!list) return index;
  index.reserve(static_cast<std::size_t>(list->Count()));
  for (const auto& item : *list) index.emplace(item->iId, item.get());
  return index;
}

// The loaded resources by number, built once per fill.
using TResourceIndex = std::unordered_map<int, const TResourceDetail*>;
TResourceIndex IndexResources(const TResourceList* resources);
// The resource of a resource code read as an integer; null when not loaded or not a number.
const TResourceDetail* FindResource(const TResourceIndex& index, const std::string& sResCode);

// What every step row reads besides its step.
struct TStepRowContext {
  int iThreshold = 10;             // the delay threshold, minutes
  bool bVirtualResources = false;  // the planification's iVirtualResources = 1
  const TResourceIndex* resources = nullptr;
};

// The step list (lvTickets); the other lists of steps show part of it.
enum class TStepColumn {
  scMark,
  scPriority,
  scClientId,
  scId,
  scCode,
  scLabel,
  scCountry,
  scPostCode,
  scCity,
  scAddress,
  scQuantity,
  scFrom,
  scTo,
  scWindow,
  scResource,
  scTour,
  scOrder,
  scStart,
  scTimeBefore,
  scDuration,
  scTimeAfter,
  scPause,
  scWaiting,
  scDelay,
  scKMBefore,
  scKMAfter,
  scLati,
  scLongi,
  scGeocoded,
  scStatus,
  scStatusChange,
  scDataUser,
};
struct TStepSource {
  TStepSource(const TPlanifDetail& step, const TStepRowContext& context);
  const TPlanifDetail& s;
  const TStepRowContext& ctx;
  TStepFigures f;
};
using TStepTable = TColumnTable<TStepColumn, TStepSource>;
using TStepView = TStepTable::TView;
const TStepTable& StepTable();

// The tour list (lvTour).
enum class TTourColumn {
  tcMark,
  tcResource,
  tcTour,
  tcNbStep,
  tcBegin,
  tcEnd,
  tcCapacity,
  tcQuantity,
  tcLoadRatio,
  tcTotalKM,
  tcFirstKM,
  tcLastKM,
  tcTotalDuration,
  tcTotalDriving,
  tcTotalRetard,
  tcTotalAvance,
  tcNbRetard,
  tcNbRetardImportant,
  tcGeoQuality,
  tcKMPerStep,
  tcDrivingRatio,
};
// A tour and its resource, null when the resource is not loaded.
struct TTourSource {
  const TPlanifTour& t;
  const TResourceDetail* res;
};
using TTourTable = TColumnTable<TTourColumn, TTourSource>;
using TTourView = TTourTable::TView;
const TTourTable& TourTable();

// The explorer's tour list (lvTourDisplay).
enum class TTourDisplayColumn { tdcMark, tdcResource, tdcNbStep, tdcTour, tdcQuantity, tdcLoadRatio };
const TColumnTable<TTourDisplayColumn, TTourSource>& TourDisplayTable();

// The resource list (lvRes).
enum class TResourceColumn {
  rcMark,
  rcId,
  rcCode,
  rcLabel,
  rcProfile,
  rcCapacity,
  rcBegin,
  rcEnd,
  rcCountry,
  rcPostCode,
  rcInsee,
  rcCity,
  rcAddress,
  rcLati,
  rcLongi,
  rcGeocoded,
};
const TColumnTable<TResourceColumn, TResourceDetail>& ResourceTable();

// The client list (lvClients).
enum class TClientColumn {
  ccMark,
  ccName,
  ccCountry,
  ccPostCode,
  ccLocality,
  ccAddress,
  ccLati,
  ccLongi,
  ccGeocoded,
  ccDescr,
  ccDuration,
  ccMonday,
  ccTuesday,
  ccWednesday,
  ccThursday,
  ccFriday,
  ccSaturday,
  ccSunday,
};
using TClientTable = TColumnTable<TClientColumn, TClientDetail>;
const TClientTable& ClientTable();

// The explorer's client list (lvClientDisplay).
enum class TClientDisplayColumn { cdcMark, cdcName, cdcLocality, cdcPostCode, cdcAddress };
const TColumnTable<TClientDisplayColumn, TClientDetail>& ClientDisplayTable();

// A point and the labels of the point types, read once per fill.
struct TPOISource {
  const TPOIDetail& p;
  const TPOITypeLabels& labels;
};
// The point list (lvPOI).
enum class TPOIColumn {
  pcType,
  pcId,
  pcLabel,
  pcTypeLabel,
  pcDescr,
  pcCountry,
  pcPostCode,
  pcCity,
  pcAddress,
  pcLati,
  pcLongi,
  pcGeocoded,
};
using TPOITable = TColumnTable<TPOIColumn, TPOISource>;
const TPOITable& POITable();

// The explorer's point list (lvPoiDisplay).
enum class TPOIDisplayColumn { pdcMark, pdcLabel, pdcTypeLabel, pdcCity, pdcPostCode, pdcAddress };
const TColumnTable<TPOIDisplayColumn, TPOISource>& POIDisplayTable();

// The columns of the lists.
const TListColumns& StepColumns();           // lvTickets
const TListColumns& TourColumns();           // lvTour
const TListColumns& TourDisplayColumns();    // lvTourDisplay
const TListColumns& UnplannedStepColumns();  // lvTourStepUnplanned
const TListColumns& TourStepColumns();       // lvTourStep
const TListColumns& MergeStepColumns();      // the merge dialog's lvSteps
const TListColumns& ResourceColumns();       // lvRes
const TListColumns& ClientColumns();         // lvClients
const TListColumns& ClientDisplayColumns();  // lvClientDisplay
const TListColumns& POIColumns();            // lvPOI
const TListColumns& POIDisplayColumns();     // lvPoiDisplay

// A step list row: check box = active flag, image = iImage. Step rows hold a copy of their step
// and format their cells when they are first read (TListRow::Cells); view is one of the lists'
// views, which outlive the rows.
TListRow StepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage);
// A row of a list that shows part of the step list: no check box.
TListRow StepViewRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage, const TStepView& view);
TListRow UnplannedStepRow(const TPlanifDetail& s, const TStepRowContext& ctx);
TListRow TourStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage);
TListRow MergeStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage);

// Tour rows; a resource that is not loaded leaves its cells empty.
TListRow TourRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage);
TListRow TourRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage, const TTourView& view);
TListRow TourDisplayRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage);

TListRows ResourceRows(const TResourceList* resources);
TListRows ClientRows(const TClientList* clients);
TListRows ClientDisplayRows(const TClientList* clients);
// labels: the point types' labels, read once.
TListRows POIRows(const TPOIList* pois, const TPOITypeLabels& labels);
TListRows POIDisplayRows(const TPOIList* pois, const TPOITypeLabels& labels);

// The totals of the tours and steps fill.
struct TToursTotals {
  double dDrivingMinutes = 0;
  double dServiceMinutes = 0;
  int iWaitingMinutes = 0;
  int iDelayMinutes = 0;
  int iImportantDelays = 0;
  TDateTime dtTotalDuration = 0;
  double dTotalKM = 0;
};
// Adds a step of the step list to the totals; only planned steps count. The waiting and delay are
// the step's stored figures (StepFigures), which its row shows too.
void AddStepToTotals(TToursTotals& totals, const TPlanifDetail& s, int iThreshold);

// One pie slice: label, minutes and colour ($00BBGGRR).
struct TPieSlice {
  std::string sLabel;
  double dValue = 0;
  TColor cColor = 0;
};
// "Conduite", "Intervention", "Attente", "Retard", in that order.
std::vector<TPieSlice> PieSlices(const TToursTotals& totals);
// The slice's label with its minutes: "Retard 25:36".
std::string PieSliceLabel(const TPieSlice& slice);
// Whether the slice's label shows beside it: only a slice of a tenth of the pie or more has room
// for one, so that no two callouts overlap (every label, with its minutes, is in the legend).
bool HasPieCallout(const TPieSlice& slice, const std::vector<TPieSlice>& slices);

// The labels under the planification's figures.
struct TToursLabels {
  std::string sKM, sDuration, sRetard, sAttente, sNbRetard, sNbTour;
};
TToursLabels ToursLabels(const TToursTotals& totals, int iTourRows);
// "-" in every label, as before a fill.
TToursLabels EmptyToursLabels();

// Everything the tours and steps fill shows, from one pass over the working set.
struct TToursAndSteps {
  std::vector<TPlanifTour> aTours;  // one per row of lvTour (iId of the row), copies
  TListRows lvTour, lvTourDisplay, lvTickets, lvTourStepUnplanned;
  TToursTotals totals;
};
// tours: the summaries of the list in their order (TdmData::aGetTours). Each step is reached
// through a hash of its tour's codes, never by a search per row. With only, the rows of those
// steps alone and of the tours holding one of them (aTours and the totals stay whole): what a
// change of those steps shows again.
TToursAndSteps BuildToursAndSteps(const TPlanifDetailList* steps, const TArrayOfPlanifTour& tours,
                                  const TResourceList* resources, bool bVirtualResources, int iThreshold,
                                  const std::unordered_set<int>* only = nullptr);

// "<caption> (<n>)", the panels' captions.
std::string PanelCaption(const std::string& sCaption, int iRows);

}  // namespace tarnivo
