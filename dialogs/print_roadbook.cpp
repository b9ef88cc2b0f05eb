#include "dialogs/print_roadbook.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kMinutesPerDay = 1440;

std::string Clock(int iMinutes) { return fmt::format("{:02d}:{:02d}", iMinutes / 60, iMinutes % 60); }

std::string HeaderText(const std::string& s, std::size_t iChars) { return ReplaceLineBreaks(Utf8Left(s, iChars)); }

// The main tour list without its load ratio.
const TTourView& PrintTourView() {
  using C = TTourColumn;
  static const TTourView view = {
      C::tcMark,       C::tcResource,      C::tcTour,          C::tcNbStep,        C::tcBegin,
      C::tcEnd,        C::tcCapacity,      C::tcQuantity,      C::tcTotalKM,       C::tcFirstKM,
      C::tcLastKM,     C::tcTotalDuration, C::tcTotalDriving,  C::tcTotalRetard,   C::tcTotalAvance,
      C::tcNbRetard,   C::tcNbRetardImportant, C::tcGeoQuality, C::tcKMPerStep,    C::tcDrivingRatio,
  };
  return view;
}

const TResourceDetail* ResourceOfTour(const TdmData& dm, const TPlanifTour& tour) {
  return FindResource(IndexResources(dm.WorkingSet.ResourcesSelected()), tour.sResCode.str());
}

}  // namespace

std::string EventState(int iBeginSooner, int iBeginLater) {
  if (iBeginSooner != 0)
    return iBeginLater > kMinutesPerDay - 1 ? "après " + Clock(iBeginSooner)
                                            : "[" + Clock(iBeginSooner) + "-" + Clock(iBeginLater) + "]";
  return iBeginLater > 0 && iBeginLater < kMinutesPerDay ? "avant " + Clock(iBeginLater) : std::string();
}

std::array<std::string, 4> DescriptionSlices(const std::string& sDescr) {
  std::array<std::string, 4> slices;
  for (std::size_t i = 0; i < slices.size(); ++i) slices[i] = Trim(Utf8Copy(sDescr, 1 + i * 50, 50));
  return slices;
}

TReportHeader MakeReportHeader(const TPlanifTour& tour, const TResourceDetail* resource, int iReportId) {
  TReportHeader h;
  h.iReportId = iReportId;
  h.sObjectName = "Tournée " + tour.sTourCode.str();
  if (resource) h.sObjectName += " de " + Trim(resource->sLabel);
  h.sDateDebut = FormatDateTimeOrDash("DD/MM/YYYY HH:nn", tour.dtBegin);
  h.sDateFin = FormatDateTimeOrDash("DD/MM/YYYY HH:nn", tour.dtEnd);
  h.sDureeConduite = FormatDateTime("HH:nn", tour.dtTotalDriving);
  h.sDistanceKM = IntToStr(Round(tour.dTotalKM)) + " km";
  h.iNbArret = tour.iNbStep;
  return h;
}

TReportEvent MakeReportEvent(const TPlanifDetail& s, int iReportId, bool bCompact) {
  TReportEvent e;
  e.iReportId = iReportId;
  e.iEventId = e.iObjectId = s.iId;
  e.sJobId = IntToStr(s.iId);
  e.dtStart = s.dtStart;
  const TDateTime dtDuration = s.dDuration / kMinutesPerDay;
  e.sDateDebut = FormatDateTimeOrDash("DD/MM HH:nn", s.dtStart);
  e.sDateFin = FormatDateTime("DD/MM HH:nn", s.dtStart + dtDuration);
  e.sDuree = FormatDateTimeOrDash("HH:nn", dtDuration);
  e.sState = EventState(s.iBeginSooner, s.iBeginLater);
  e.sState2 = IntToStr(s.iQuantity);
  e.sUrgent = s.iPriority != 0 ? "PRIORITAIRE" : "";
  e.sDescr0 = bCompact ? Trim(s.sLabel) : "ID : " + IntToStr(s.iId) + "  -  " + Trim(s.sLabel);
  e.sDescr1 = s.sContactName + " " + s.sContactTel;
  e.sDescr2 = s.sCodePays + "-" + s.sCodePostal + " " + s.sCity + "  " + Trim(s.sNumAddress.str() + " " + s.sAddress);
  e.sDescr3 = fmt::format("{} - Quantité : {} - Durée : {}", s.iFlux < 0 ? "Enlèvement" : "Livraison", s.iQuantity,
                          FormatDateTime("HH:nn", dtDuration));
  const auto slices = DescriptionSlices(s.sDataUser);
  e.sPrest1 = slices[0];
  e.sPrest2 = slices[1];
  e.sPrest3 = slices[2];
  e.sPrest4 = slices[3];
  return e;
}

TReportIdSource::TReportIdSource(TDateTime dtNow)
    // Through whole milliseconds, so that a time read back from its days fraction keeps its
    // hundredths.
    : iNext_(static_cast<int>(Round((dtNow - Trunc(dtNow)) * 86400000.0) / 10 % 8640000)) {}

bool ReportClearTables(const std::string& sConnection) {
  bool bOK = true;
  for (const char* sSQL : {"DELETE FROM TBREPORTEVENTS", "DELETE FROM TBREPORTHEADER"}) {
    try {
      TDbQuery(sConnection, sSQL).ExecSQL();
    } catch (const std::exception& e) {
      DisplayErrorBox("Echec dans le vidage de la table rapport.", e.what());
      bOK = false;
    }
  }
  return bOK;
}

namespace {

// Binds, then runs one insert; each failure shows its box, named after the part and the step.
bool RunReportInsert(TDbQuery& q, const char* sPart, const char* sExecName, const std::function<void()>& bind) {
  const std::string sPrefix = std::string("Erreur lors de l'impression (") + sPart + ": ";
  try {
    q.ClearParams();
    bind();
  } catch (const std::exception& e) {
    DisplayErrorBox(sPrefix + "affectation des paramètres): " + e.what());
    return false;
  }
  try {
    q.ExecSQL();
  } catch (const std::exception& e) {
    DisplayErrorBox(sPrefix + sExecName + "): " + e.what());
    return false;
  }
  return true;
}

}  // namespace

bool ReportInsertHeader(TDbQuery& q, const TReportHeader& h) {
  return RunReportInsert(q, "ENTETE", "ExecSql", [&] {
    q.SetParam("rid", h.iReportId)
        .SetParam("name", HeaderText(h.sObjectName, 50))
        .SetParam("start", HeaderText(h.sDateDebut, 20))
        .SetParam("end", HeaderText(h.sDateFin, 20))
        .SetParam("driving", HeaderText(h.sDureeConduite, 10))
        .SetParam("distance", HeaderText(h.sDistanceKM, 20))
        .SetParam("stops", h.iNbArret);
  });
}

bool ReportInsertEvent(TDbQuery& q, const TReportEvent& e) {
  return RunReportInsert(q, "Events", "ExecSQL", [&] {
    q.SetParam("rid", e.iReportId)
        .SetParam("jobid", e.sJobId)
        .SetParamDateTime("dt", e.dtStart)
        .SetParam("start", e.sDateDebut)
        .SetParam("end", e.sDateFin)
        .SetParam("lg", e.sDuree)
        .SetParam("st", e.sState)
        .SetParam("st2", e.sState2)
        .SetParam("ur", e.sUrgent)
        .SetParam("d0", e.sDescr0)
        .SetParam("d1", e.sDescr1)
        .SetParam("d2", e.sDescr2)
        .SetParam("d3", e.sDescr3)
        .SetParam("d4", e.sDescr4)
        .SetParam("p1", e.sPrest1)
        .SetParam("p2", e.sPrest2)
        .SetParam("p3", e.sPrest3)
        .SetParam("p4", e.sPrest4);
  });
}

TReportData ReadReport(const std::string& sConnection, int iReportId) {
  const auto rows = [&](const char* sSQL) {
    TDbQuery q(sConnection, sSQL);
    q.SetParam("rid", iReportId);
    q.Open();
    std::vector<TReportRecord> records;
    for (; !q.Eof(); q.Next()) {
      TReportRecord& r = records.emplace_back();
      for (int i = 0; i < q.FieldCount(); ++i) r[UpperCase(q.FieldName(i))] = q.Field(i).AsString();
    }
    return records;
  };
  TReportData data;
  auto headers = rows("SELECT * FROM TBREPORTHEADER WHERE HDRREPORTID=:rid");
  if (!headers.empty()) data.header = std::move(headers.front());
  data.events = rows("SELECT * FROM TBREPORTEVENTS WHERE EVTREPORTID=:rid ORDER BY EVTDTSTART, EVTID");
  return data;
}

const TListColumns& PrintTourColumns() {
  static const TListColumns columns = TourTable().Columns(PrintTourView());
  return columns;
}

TPrintRoadBook::TPrintRoadBook(TdmData& dm, TReportRenderer renderer, TFileOpener opener, TTextMeasure measure)
    : dm_(dm), renderer_(std::move(renderer)), opener_(std::move(opener)), measure_(std::move(measure)) {}

TListRows TPrintRoadBook::DisplayTours() {
  aTours.clear();
  TListRows rows;
  const TResourceIndex resources = IndexResources(dm_.WorkingSet.ResourcesSelected());
  for (const auto& t : dm_.aGetTours()) {
    if (t->sResCode.str() == kUnplannedCode || t->iNbStep < 1) continue;
    TListRow row = TourRow(*t, FindResource(resources, t->sResCode.str()), static_cast<int>(aTours.size()),
                           dm_.getIndexTour(t->sResCode.str(), t->sTourCode.str()), PrintTourView());
    row.iCheck = 0;
    rows.push_back(std::move(row));
    aTours.push_back(*t);
  }
  return rows;
}

void TPrintRoadBook::ReportInit() {
  // The report tables are in the main database, as configured, so the rows and the tours they
  // print come from one place.
  sConnection_ = MainConnectionString;
  sLayoutFile_ = ResolveFileName(ProgramFolder(), kReportLayoutFile);
}

TZYLArrayOfID TPrintRoadBook::ReportPrepare(const std::vector<int>& aChecked) {
  THourglass hourglass;
  TZYLArrayOfID ids;
  TDbQuery header(sConnection_,
                  "INSERT INTO TBREPORTHEADER(HDRREPORTID,HDRUNITNAME,HDRSTART,HDREND,HDRDRIVINGDURATION,HDRDISTANCE,"
                  "HDRNBSTOPS) VALUES(:rid, :name, :start, :end, :driving, :distance, :stops)");
  TDbQuery event(sConnection_,
                 "INSERT INTO TBREPORTEVENTS(EVTREPORTID,EVTJOBID,EVTDTSTART,EVTDATESTART,EVTDATEEND,EVTLENGTH,"
                 "EVTSTATE,EVTSTATE2,EVTURGENT,EVTDESCR0,EVTDESCR1,EVTDESCR2,EVTDESCR3,EVTDESCR4,EVTPRESTAT1,"
                 "EVTPRESTAT2,EVTPRESTAT3,EVTPRESTAT4) "
                 "VALUES(:rid,:jobid,:dt,:start,:end,:lg,:st,:st2,:ur,:d0,:d1,:d2,:d3,:d4,:p1,:p2,:p3,:p4)");
  // One transaction for the rows of every tour: a row that fails shows its box and the others
  // are still written, but a preparation that ends half way leaves none of its rows.
  // Without it each statement below fails, or succeeds, on its own and shows its box.
  std::string sNoTransaction;
  std::optional<TDbTransaction> transaction = TryBeginTransaction(sConnection_, sNoTransaction);
  ReportClearTables(sConnection_);
  TReportIdSource source(Now());
  const TTourStepIndex steps(dm_.WorkingSet.PDLSelected());
  for (int iRow : aChecked) {
    if (iRow < 0 || iRow >= static_cast<int>(aTours.size())) continue;
    const TPlanifTour& tour = aTours[static_cast<std::size_t>(iRow)];
    const TReportHeader h = MakeReportHeader(tour, ResourceOfTour(dm_, tour), source.NewReportId());
    ReportInsertHeader(header, h);
    ids.push_back(h.iReportId);
    for (const TPlanifDetail* s : steps.Steps(tour.sResCode, tour.sTourCode))
      ReportInsertEvent(event, MakeReportEvent(*s, h.iReportId, bCompact));
  }
  if (transaction) transaction->Commit();
  return ids;
}

std::string TPrintRoadBook::PdfFileName(int iReportId, TDateTime dtNow) const {
  // In a folder of the user's own: the viewer opens the file by its name.
  ForceDirectories(dm_.FsTempDir);
  std::string sFile =
      PrivateFilePath(dm_.FsTempDir, FormatDateTime("_yymmdd_HHmmss_", dtNow) + IntToStr(iReportId) + ".pdf");
  if (sFile.empty()) throw EInOutError("Cannot create a folder in \"" + dm_.FsTempDir + "\"");
  return sFile;
}

void TPrintRoadBook::PrintOne(int iReportId) {
  const TReportData data = ReadReport(sConnection_, iReportId);
  const std::string sFile = PdfFileName(iReportId, Now());
  const TReportLayout layout = ReadReportLayout(sLayoutFile_, bCompact ? "RoadBook3" : "RoadBook");
  const std::string sLogo = ResolveFileName(ProgramFolder(), kReportLogoFile);
  ForceDirectories(ExtractFilePath(sFile));
  renderer_(LayoutReport(layout, data, FileExists(sLogo) ? sLogo : std::string(), measure_), sFile);
  std::string sError;
  if (!opener_(sFile, sError)) DisplayErrorBox("Erreur lors de l'ouverture du fichier", sError);
}

void TPrintRoadBook::ReportPrint(const std::vector<int>& aChecked, const std::function<void(int, int)>& progress) {
  const TZYLArrayOfID ids = ReportPrepare(aChecked);
  THourglass hourglass;
  int iDone = 0;
  if (progress) progress(0, static_cast<int>(ids.size()));
  for (int id : ids) {
    try {
      PrintOne(id);
    } catch (const std::exception& e) {
      DisplayErrorBox("Erreur pendant l'impression", e.what());
    }
    if (progress) progress(++iDone, static_cast<int>(ids.size()));
  }
}

}  // namespace tarnivo
