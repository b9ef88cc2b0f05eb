#include "lists/list_rows.h"

#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "lists/list_formats.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "planning/u_planif_basis_resource.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

using K = TCompareKind;

TListColumns Columns(std::initializer_list<TListColumn> columns) { return TListColumns(columns); }

// Street number, a blank and street, trimmed.
std::string AddressCell(const std::string& sNum, const std::string& sStreet) { return Trim(sNum + " " + sStreet); }

std::string OrEmpty(bool bShown, std::string s) { return bShown ? std::move(s) : std::string(); }

// Positions of the step list's cells that the other step lists show.
const std::vector<int> kUnplannedCells = {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 19, 26, 27, 28, 29, 30};
const std::vector<int> kTourStepCells = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18,
                                         19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
// The merge dialog's list: tour, resource and order first.
const std::vector<int> kMergeStepCells = {15, 14, 16, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 17, 19, 26, 27, 28, 29};
constexpr int kStampCell = 30;

TListColumns Pick(const TListColumns& all, const std::vector<int>& cells) {
  TListColumns columns{{"", K::ckText}};
  for (int i : cells) columns.push_back(all[static_cast<std::size_t>(i)]);
  return columns;
}

std::vector<std::string> PickCells(std::vector<std::string> all, const std::vector<int>& cells) {
  std::vector<std::string> picked{""};
  picked.reserve(cells.size() + 1);
  for (int i : cells) picked.push_back(std::move(all[static_cast<std::size_t>(i)]));
  return picked;
}

std::string ResourceCell(const TPlanifDetail& s, const TStepRowContext& ctx) {
  const std::string sCode = s.sResCode.str();
  const bool bHasCode = sCode != kUnplannedCode;
  if (ctx.bVirtualResources) return bHasCode ? "Ressource" + sCode : std::string();
  const TResourceDetail* res = ctx.resources ? FindResource(*ctx.resources, sCode) : nullptr;
  if (res) return res->sLabel;
  return bHasCode ? "Ressource" + sCode : std::string();
}

std::string CountryAndPostCode(const std::string& sCountry, const std::string& sPostCode) {
  return sCountry + "-" + sPostCode;
}

std::string KMWithUnit(double d) { return FormatKM(d) + " km"; }

std::string HoursMinutes(TDateTime dt) { return FormatDateTime("HH:NN", dt); }

// One row per item of an owning list, none without a list.
template <class List, class Make>
TListRows MapRows(const List* list, Make make) {
  TListRows rows;
  if (!list) return rows;
  rows.reserve(static_cast<std::size_t>(list->Count()));
  for (const auto& item : *list) rows.push_back(make(*item));
  return rows;
}

// Codes hold no control characters.
std::string TourKey(const std::string& sRes, const std::string& sTour) { return sRes + '\x1f' + sTour; }

}  // namespace

std::string RowIdentity(const TListRow& row) { return row.sKey.empty() ? "#" + IntToStr(row.iId) : "k" + row.sKey; }

void KeepChecks(const TListRows& before, TListRows& rows) {
  std::unordered_set<std::string> checked;
  for (const TListRow& r : before)
    if (r.iCheck == 1) checked.insert(RowIdentity(r));
  if (checked.empty()) return;
  for (TListRow& r : rows)
    if (r.iCheck != kNoCheck && checked.count(RowIdentity(r))) r.iCheck = 1;
}

const TListColumns& StepColumns() {
  static const TListColumns columns = Columns({
      {"", K::ckText},           {"!"},           {"ID Client"},    {"Ident."},        {"Code"},
      {"Nom"},                   {"Pays"},        {"Code postal"},  {"Ville"},         {"Adresse"},
      {"Qté"},                   {"Au plus tôt"}, {"Au plus tard"}, {"Créneau"},       {"Ressource"},
      {"Tournée"},               {"Ordre"},       {"Début"},        {"Trajet avant"},  {"Durée"},
      {"Trajet après"},          {"Pause"},       {"Attente"},      {"Retard"},        {"KM avt"},
      {"KM apr"},                {"Latitude"},    {"Longitude"},    {"Qualité"},       {"Status"},
      {"Dernière modification"}, {"Description"},
  });
  return columns;
}

const TListColumns& TourColumns() {
  static const TListColumns columns = Columns({
      {"", K::ckText},  {"Ressource"},  {"Tournée"},      {"Nb étapes"},     {"Début"},       {"Fin"},
      {"Capacité"},     {"Chargement"}, {"%"},            {"KM total"},      {"Premier KM"},  {"Dernier KM"},
      {"Durée totale"}, {"Durée trajets"}, {"Retard(s)"}, {"Avance(s)"},     {"Nb retard"},
      {"Nb retard iportants"}, {"Qualité géo."}, {"KM/étape"}, {"TC/TT"},
  });
  return columns;
}

const TListColumns& TourDisplayColumns() {
  static const TListColumns columns = Columns(
      {{"", K::ckText}, {"Ressource"}, {"Nb"}, {"Tournée"}, {"Chargement"}, {"%", K::ckPercent}});
  return columns;
}

const TListColumns& UnplannedStepColumns() {
  static const TListColumns columns = [] {
    TListColumns c = Pick(StepColumns(), kUnplannedCells);
    c[3].sCaption = "Nom étape";
    return c;
  }();
  return columns;
}

const TListColumns& TourStepColumns() {
  static const TListColumns columns = Pick(StepColumns(), kTourStepCells);
  return columns;
}

const TListColumns& MergeStepColumns() {
  static const TListColumns columns = [] {
    TListColumns c = Pick(StepColumns(), kMergeStepCells);
    c[1].eKind = K::ckText;  // the tour code; equal codes keep the order they were listed in
    return c;
  }();
  return columns;
}

const TListColumns& ResourceColumns() {
  static const TListColumns columns = Columns({
      {"", K::ckText}, {"Ident."}, {"Code"},    {"Nom"},     {"Profil"},   {"Capacité"},  {"Début"}, {"Fin"},
      {"Pays"},        {"Code postal"}, {"Insee"}, {"Ville"}, {"Adresse"}, {"Latitude"}, {"Longitude"}, {"Qualité"},
  });
  return columns;
}

const TListColumns& ClientColumns() {
  static const TListColumns columns = Columns({
      {"", K::ckText},       {"Nom", K::ckText},         {"Pays", K::ckText},     {"Code postal", K::ckText},
      {"Localité", K::ckText}, {"Adresse", K::ckText},   {"Latitude", K::ckKey},  {"Longitude", K::ckKey},
      {"Qualité", K::ckKey}, {"Description", K::ckText}, {"Durée", K::ckText},    {"Lundi", K::ckText},
      {"Mardi", K::ckText},  {"Mercredi", K::ckText},    {"Jeudi", K::ckText},    {"Vendredi", K::ckText},
      {"Samedi", K::ckText}, {"Dimanche", K::ckText},
  });
  return columns;
}

const TListColumns& ClientDisplayColumns() {
  static const TListColumns columns = Columns(
      {{"", K::ckText}, {"Nom", K::ckText}, {"Ville", K::ckText}, {"Code postal", K::ckText}, {"Adresse", K::ckText}});
  return columns;
}

const TListColumns& POIColumns() {
  static const TListColumns columns = Columns({
      {"", K::ckKey}, {"Ident."}, {"Nom"}, {"Type"}, {"Description"}, {"Pays"}, {"Code postal"}, {"Ville"},
      {"Adresse"}, {"Latitude"}, {"Longitude"}, {"Score Géo."},
  });
  return columns;
}

const TListColumns& POIDisplayColumns() {
  static const TListColumns columns = Columns(
      {{"", K::ckText}, {"Nom", K::ckText}, {"Type", K::ckText}, {"Ville", K::ckText}, {"Code postal", K::ckText},
       {"Adresse", K::ckText}});
  return columns;
}

TResourceIndex IndexResources(const TResourceList* resources) {
  TResourceIndex index;
  if (!resources) return index;
  index.reserve(static_cast<std::size_t>(resources->Count()));
  // The first of a number wins, as a search from the start would find it.
  for (const auto& r : *resources) index.emplace(r->iId, r.get());
  return index;
}

const TResourceDetail* FindResource(const TResourceIndex& index, const std::string& sResCode) {
  int iId = 0;
  if (!TryStrToInt(sResCode, iId)) return nullptr;
  const auto it = index.find(iId);
  return it == index.end() ? nullptr : it->second;
}

std::vector<std::string> StepCells(const TPlanifDetail& s, const TStepRowContext& ctx) {
  const TStepFigures f = StepFigures(s);
  std::vector<std::string> c;
  c.reserve(32);
  c.emplace_back();
  c.push_back(s.iPriority == 1 ? "!" : "");
  c.push_back(IntToStr(s.iClientId));
  c.push_back(IntToStr(s.iId));
  c.push_back(s.sCode);
  c.push_back(s.sLabel);
  c.push_back(s.sCodePays);
  c.push_back(s.sCodePostal);
  c.push_back(s.sCity);
  c.push_back(AddressCell(s.sNumAddress.str(), s.sAddress));
  c.push_back(IntToStr(s.iQuantity));
  c.push_back(FormatDay(s.dtFrom));
  c.push_back(FormatDay(s.dtTo));
  c.push_back(FormatStepWindow(s.iBeginSooner, s.iBeginLater));
  c.push_back(ResourceCell(s, ctx));
  c.push_back(s.sTourCode == kUnplannedCode ? std::string() : s.sTourCode.str());
  c.push_back(s.iStepOrder == kUnplannedOrder ? std::string() : IntToStr(s.iStepOrder));
  c.push_back(FormatDayTime(s.dtStart));
  c.push_back(OrEmpty(s.dTimeBefore > -1, FormatHM(s.dTimeBefore * kMinsPerDay)));
  c.push_back(FormatHMS(s.dDuration));
  c.push_back(OrEmpty(s.dTimeAfter > -1, FormatHM(s.dTimeAfter * kMinsPerDay)));
  // Only a planned step has a pause, and only its own.
  c.push_back(OrEmpty(f.bPlanned && f.iPause != 0, FormatHM(f.iPause)));
  c.push_back(OrEmpty(f.WaitingShown() > 0, FormatHM(f.WaitingShown())));
  c.push_back(FormatDelay(f.DelayShown(), ctx.iThreshold));
  c.push_back(OrEmpty(s.dKMBefore > -1, FormatKM(s.dKMBefore)));
  c.push_back(OrEmpty(s.dKMAfter > -1, FormatKM(s.dKMAfter)));
  c.push_back(FormatLatitude(s.dLati));
  c.push_back(FormatLongitude(s.dLongi));
  c.push_back(IntToStr(s.iGeocoded));
  c.push_back(s.sLastStatus);
  c.push_back(FormatStamp(s.dtLastStatusChange));
  c.push_back(s.sDataUser);
  return c;
}

TListRow StepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  TListRow row;
  // The check state is part of the row before any view shows it: a fill writes nothing.
  row.iCheck = s.iActive == 1 ? 1 : 0;
  row.iId = s.iId;
  row.iImage = iImage;
  row.aCells = StepCells(s, ctx);
  return row;
}

void RewriteStepRow(TListRow& row, const TPlanifDetail& s, const TStepRowContext& ctx) {
  std::vector<std::string> cells = StepCells(s, ctx);
  if (s.dtLastStatusChange == 0 && row.aCells.size() > kStampCell) cells[kStampCell] = row.aCells[kStampCell];
  row.aCells = std::move(cells);
  row.iCheck = s.iActive == 1 ? 1 : 0;
}

TListRow UnplannedStepRow(const TPlanifDetail& s, const TStepRowContext& ctx) {
  TListRow row;
  row.iId = s.iId;
  row.aCells = PickCells(StepCells(s, ctx), kUnplannedCells);
  return row;
}

namespace {

TListRow PickedStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage, const std::vector<int>& cells) {
  TListRow row;
  row.iId = s.iId;
  row.iImage = iImage;
  row.aCells = PickCells(StepCells(s, ctx), cells);
  return row;
}

}  // namespace

TListRow TourStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  return PickedStepRow(s, ctx, iImage, kTourStepCells);
}

TListRow MergeStepRow(const TPlanifDetail& s, const TStepRowContext& ctx, int iImage) {
  return PickedStepRow(s, ctx, iImage, kMergeStepCells);
}

TListRow TourRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage) {
  TListRow row;
  row.iId = iRow;
  row.sKey = TourKey(t.sResCode.str(), t.sTourCode.str());
  row.iImage = iImage;
  auto& c = row.aCells;
  c.reserve(21);
  c.emplace_back();
  c.push_back(res ? Trim(res->sLabel) : std::string());
  c.push_back(t.sTourCode.str());
  c.push_back(IntToStr(t.iNbStep));
  c.push_back(FormatDateTimeOrDash("DD/MM/YYYY HH:NN", t.dtBegin));
  c.push_back(FormatDateTimeOrDash("DD/MM/YYYY HH:NN", t.dtEnd));
  c.push_back(res ? IntToStr(res->iCapacity) : std::string());
  c.push_back(IntToStr(t.iQuantity));
  c.push_back(res ? FormatPercent(t.iQuantity, res->iCapacity) : std::string());
  c.push_back(KMWithUnit(t.dTotalKM));
  c.push_back(KMWithUnit(t.dFirstKM));
  c.push_back(KMWithUnit(t.dLastKM));
  c.push_back(HoursMinutes(t.dtTotalDuration));
  c.push_back(HoursMinutes(t.dtTotalDriving));
  c.push_back(HoursMinutes(t.dtTotalRetard));
  c.push_back(HoursMinutes(t.dtTotalAvance));
  c.push_back(IntToStr(t.iNbRetard));
  c.push_back(IntToStr(t.iNbRetardImportant));
  c.push_back(IntToStr(t.iGeoQualityMin) + "=>" + IntToStr(t.iGeoQualityMax));
  c.push_back(t.iNbStep > 0 ? FormatFloat("0.00", t.dTotalKM / t.iNbStep) : std::string());
  c.push_back(FormatPercent(t.dtTotalDriving, t.dtTotalDuration));
  return row;
}

TListRow TourDisplayRow(const TPlanifTour& t, const TResourceDetail* res, int iRow, int iImage) {
  TListRow row;
  row.iId = iRow;
  row.sKey = TourKey(t.sResCode.str(), t.sTourCode.str());
  row.iImage = iImage;
  row.iCheck = 0;
  const bool bCapacity = res && res->iCapacity >= 1;
  row.aCells = {"",
                res ? res->sLabel : std::string(),
                IntToStr(t.iNbStep),
                t.sTourCode.str(),
                IntToStr(t.iQuantity),
                bCapacity ? FormatPercent(t.iQuantity, res->iCapacity) : std::string()};
  return row;
}

TListRows ResourceRows(const TResourceList* resources) {
  return MapRows(resources, [&](const auto& r) {
    TListRow row;
    row.iCheck = r.iActive == 1 ? 1 : 0;
    row.iId = r.iId;
    row.aCells = {"",
                  IntToStr(r.iId),
                  r.sCode,
                  r.sLabel,
                  r.sProfilName,
                  IntToStr(r.iCapacity),
                  FormatDateTimeOrDash("HH:nn", r.iBegin / kMinsPerDay),
                  FormatDateTimeOrDash("HH:nn", r.iEnd / kMinsPerDay),
                  r.sCodePays,
                  r.sCodePostal,
                  r.sCodeInsee,
                  r.sCity,
                  AddressCell(r.sNumAddress.str(), r.sAddress),
                  FormatLatitude(r.dLati),
                  FormatLongitude(r.dLongi),
                  IntToStr(r.iGeocoded)};
    return row;
  });
}

TListRows ClientRows(const TClientList* clients) {
  return MapRows(clients, [&](const auto& cl) {
    TListRow row;
    row.iId = cl.iId;
    row.aCells = {"",
                  cl.sName,
                  cl.sCodePays,
                  cl.sCodePostal,
                  cl.sLocality,
                  cl.sAddress,
                  FormatLatitude(cl.dLati),
                  FormatLongitude(cl.dLongi),
                  IntToStr(cl.iGeocoded),
                  cl.sDescr,
                  FormatHM(cl.dDuration)};
    for (int iDay = 1; iDay <= 7; ++iDay)
      row.aCells.push_back(FormatOpeningWindow(cl.GetDayOpen(iDay), cl.GetDayClose(iDay)));
    row.aKeys.assign(row.aCells.size(), 0);
    row.aKeys[6] = cl.dLati;
    row.aKeys[7] = cl.dLongi;
    row.aKeys[8] = cl.iGeocoded;
    return row;
  });
}

TListRows ClientDisplayRows(const TClientList* clients) {
  return MapRows(clients, [&](const auto& cl) {
    TListRow row;
    row.iId = cl.iId;
    row.iCheck = 0;
    row.aCells = {"", cl.sName, cl.sLocality, CountryAndPostCode(cl.sCodePays, cl.sCodePostal), cl.sAddress};
    return row;
  });
}

TListRows POIRows(const TPOIList* pois, const TPOITypeLabels& labels) {
  return MapRows(pois, [&](const auto& p) {
    TListRow row;
    row.iId = p.iPOIId;
    row.iImage = p.iType;
    row.aCells = {"",
                  IntToStr(p.iPOIId),
                  p.sLabel,
                  labels.Label(p.iType),
                  p.sDescr,
                  p.sCodePays,
                  p.sCodePostal,
                  p.sCity,
                  Trim(p.sAddress),
                  FormatLatitude(p.dLati),
                  FormatLongitude(p.dLongi),
                  IntToStr(p.iGeocoded)};
    row.aKeys.assign(row.aCells.size(), 0);
    row.aKeys[0] = p.iType;
    return row;
  });
}

TListRows POIDisplayRows(const TPOIList* pois, const TPOITypeLabels& labels) {
  return MapRows(pois, [&](const auto& p) {
    TListRow row;
    row.iId = p.iPOIId;
    row.iImage = p.iType;
    row.iCheck = 0;
    row.aCells = {"", p.sLabel, labels.Label(p.iType), p.sCity,
                  CountryAndPostCode(p.sCodePays, p.sCodePostal), p.sAddress};
    return row;
  });
}

void AddStepToTotals(TToursTotals& totals, const TPlanifDetail& s, int iThreshold) {
  const TStepFigures f = StepFigures(s);
  if (!f.bPlanned) return;
  totals.dDrivingMinutes += s.dTimeAfter * kMinsPerDay;
  totals.dServiceMinutes += s.dDuration;
  totals.iWaitingMinutes += f.WaitingShown();
  const int iDelay = f.DelayShown();
  totals.iDelayMinutes += iDelay;
  if (iDelay > iThreshold) totals.iImportantDelays += 1;
}

std::vector<TPieSlice> PieSlices(const TToursTotals& totals) {
  return {
      {"Conduite", static_cast<double>(Round(totals.dDrivingMinutes)), 0x3FFF6C},
      {"Intervention", static_cast<double>(Round(totals.dServiceMinutes)), 0xFF9A3F},
      {"Attente", static_cast<double>(totals.iWaitingMinutes), 0x3FC2FF},
      {"Retard", static_cast<double>(totals.iDelayMinutes), 0x6C3FFF},
  };
}

std::string PieSliceLabel(const TPieSlice& slice) { return slice.sLabel + " " + FormatTotalHM(slice.dValue); }

TToursLabels ToursLabels(const TToursTotals& totals, int iTourRows) {
  TToursLabels l;
  l.sKM = KMWithUnit(totals.dTotalKM);
  l.sDuration = FormatTotalDuration(totals.dtTotalDuration);
  l.sRetard = FormatTotalHM(totals.iDelayMinutes);
  l.sAttente = FormatTotalHM(totals.iWaitingMinutes);
  l.sNbRetard = IntToStr(totals.iImportantDelays);
  l.sNbTour = IntToStr(iTourRows);
  return l;
}

TToursLabels EmptyToursLabels() { return {"-", "-", "-", "-", "-", "-"}; }

TToursAndSteps BuildToursAndSteps(const TPlanifDetailList* steps, const TArrayOfPlanifTour& tours,
                                  const TResourceList* resources, bool bVirtualResources, int iThreshold) {
  TToursAndSteps out;
  if (!steps) return out;
  const TResourceIndex index = IndexResources(resources);
  const TStepRowContext ctx{iThreshold, bVirtualResources, &index};

  // The steps of each pair of codes in list order, gathered in one pass.
  std::unordered_map<std::string, std::vector<const TPlanifDetail*>> byTour;
  std::vector<const TPlanifDetail*> unplanned;
  for (const auto& s : *steps) {
    byTour[TourKey(s->sResCode.str(), s->sTourCode.str())].push_back(s.get());
    if (s->IsUnPlanned()) unplanned.push_back(s.get());
  }

  out.lvTickets.reserve(static_cast<std::size_t>(steps->Count()));
  for (std::size_t iTour = 0; iTour < tours.size(); ++iTour) {
    const TPlanifTour& t = *tours[iTour];
    const int iImage = static_cast<int>(iTour);
    const std::string sRes = t.sResCode.str();
    if (t.iNbStep > 0 && sRes != kUnplannedCode) {
      const TResourceDetail* res = FindResource(index, sRes);
      const int iRow = static_cast<int>(out.aTours.size());
      out.lvTour.push_back(TourRow(t, res, iRow, iImage));
      out.lvTourDisplay.push_back(TourDisplayRow(t, res, iRow, iImage));
      out.aTours.push_back(t);
    }
    out.totals.dtTotalDuration += t.dtTotalDuration;
    out.totals.dTotalKM += t.dTotalKM;
    const auto it = byTour.find(TourKey(sRes, t.sTourCode.str()));
    if (it == byTour.end()) continue;
    bool bFirst = true;
    for (const TPlanifDetail* s : it->second) {
      if (bFirst) out.totals.dDrivingMinutes += s->dTimeBefore * kMinsPerDay;
      bFirst = false;
      out.lvTickets.push_back(StepRow(*s, ctx, s->IsUnPlanned() ? kNoImage : iImage));
      AddStepToTotals(out.totals, *s, iThreshold);
    }
  }
  for (const TPlanifDetail* s : unplanned) {
    out.lvTickets.push_back(StepRow(*s, ctx, kNoImage));
    out.lvTourStepUnplanned.push_back(UnplannedStepRow(*s, ctx));
  }
  return out;
}

std::string PanelCaption(const std::string& sCaption, int iRows) { return sCaption + " (" + IntToStr(iRows) + ")"; }

}  // namespace tarnivo
