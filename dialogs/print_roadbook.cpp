/*
 * Prints roadbooks in two stages. ReportPrepare turns the checked tours into header and event rows
 * of the report tables, under one report id per tour; PrintOne then reads each report back, lays
 * it out, renders it to a PDF and opens it. ReportPrint drives both, and pumps window messages
 * between tours so that a cancel can get through. A failing tour doesn't stop the others: failures
 * gather in a TPrintRunReport, which ReportFailures shows as a single box. DisplayTours must have
 * filled aTours first, because the checked rows are indexes into it.
 */
#include "dialogs/print_roadbook.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_MultiLangue.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_step.h"
#include "platform/db.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/sysutils.h"
#include "platform/unicode_text.h"
#include "platform/ui.h"

namespace tarnivo {

namespace {

constexpr int kMinutesPerDay = 1440;

// Takes minutes after midnight: 485 gives "08:05".
std::string Clock(int iMinutes) { return fmt::format("{:02d}:{:02d}", iMinutes / 60, iMinutes % 60); }

// The main tour list without its load ratio.
const TTourView& PrintTourView() {
  using C = TTourColumn;
  static const TTourView view = {
      C::tcMark,     C::tcResource,          C::tcTour,         C::tcNbStep,      C::tcBegin,
      C::tcEnd,      C::tcCapacity,          C::tcQuantity,     C::tcTotalKM,     C::tcFirstKM,
      C::tcLastKM,   C::tcTotalDuration,     C::tcTotalDriving, C::tcTotalRetard, C::tcTotalAvance,
      C::tcNbRetard, C::tcNbRetardImportant, C::tcGeoQuality,   C::tcKMPerStep,   C::tcDrivingRatio,
  };
  return view;
}

}  // namespace

// Words a time window given in minutes, where an earliest time of 0 means none and a latest of
// 1440 or more means no limit. 480 and 1440 give "après 08:00", 480 and 720 give "[08:00-12:00]",
// 0 and 720 give "avant 12:00", and 0 with 1440 gives an empty text.
std::string EventState(int iBeginSooner, int iBeginLater) {
  if (iBeginSooner != 0)
    return iBeginLater > kMinutesPerDay - 1 ? TranslateText(fmt::format("après {}", Clock(iBeginSooner)))
                                            : "[" + Clock(iBeginSooner) + "-" + Clock(iBeginLater) + "]";
  return iBeginLater > 0 && iBeginLater < kMinutesPerDay ? TranslateText(fmt::format("avant {}", Clock(iBeginLater)))
                                                         : std::string();
}

std::array<std::string, 4> DescriptionSlices(const std::string& sDescr) {
  std::array<std::string, 4> slices;
  // Utf8Copy counts from 1, so the slices start at characters 1, 51, 101 and 151. Each is trimmed
  // after the cut, so a space at a boundary is dropped without shifting the later slices.
  for (std::size_t i = 0; i < slices.size(); ++i) slices[i] = Trim(Utf8Copy(sDescr, 1 + i * 50, 50));
  // What the last slice leaves out is shown to be missing.
  if (Utf8Length(sDescr) > slices.size() * 50) slices.back() = Trim(Utf8LeftMarked(Utf8Copy(sDescr, 151, 51), 50));
  return slices;
}

// The resource may be null, when the tour's code matches none; the title then names only the tour.
TReportHeader MakeReportHeader(const TPlanifTour& tour, const TResourceDetail* resource, int iReportId) {
  TReportHeader h;
  h.iReportId = iReportId;
  // The printed texts are composed in the user's language; the codes and labels stay as stored.
  h.sObjectName = resource
                      ? TranslateText(fmt::format("Tournée {} de {}", tour.sTourCode.str(), Trim(resource->sLabel)))
                      : TranslateText(fmt::format("Tournée {}", tour.sTourCode.str()));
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
  // Minutes become a fraction of a day, the unit of TDateTime, so it can be added to the start and
  // formatted as a clock time: 90 gives 0.0625, printed as 01:30.
  const TDateTime dtDuration = s.dDuration / kMinutesPerDay;
  e.sDateDebut = FormatDateTimeOrDash("DD/MM HH:nn", s.dtStart);
  e.sDateFin = FormatDateTime("DD/MM HH:nn", s.dtStart + dtDuration);
  e.sDuree = FormatDateTimeOrDash("HH:nn", dtDuration);
  e.sState = EventState(s.iBeginSooner, s.iBeginLater);
  e.sState2 = IntToStr(s.iQuantity);
  e.sUrgent = s.iPriority != 0 ? TranslateText("PRIORITAIRE") : "";
  // The compact form leaves out the step's id and keeps only its label.
  e.sDescr0 = bCompact ? Trim(s.sLabel) : TranslateText(fmt::format("ID : {}", s.iId)) + "  -  " + Trim(s.sLabel);
  e.sDescr1 = s.sContactName + " " + s.sContactTel;
  e.sDescr2 = s.sCodePays + "-" + s.sCodePostal + " " + s.sCity + "  " + Trim(s.sNumAddress.str() + " " + s.sAddress);
  // The sign of the flow picks the word: negative is a pickup, zero or positive a delivery.
  e.sDescr3 = TranslateText(fmt::format("{} - Quantité : {} - Durée : {}", s.iFlux < 0 ? "Enlèvement" : "Livraison",
                                        s.iQuantity, FormatDateTime("HH:nn", dtDuration)));
  const auto slices = DescriptionSlices(s.sDataUser);
  e.sPrest1 = slices[0];
  e.sPrest2 = slices[1];
  e.sPrest3 = slices[2];
  e.sPrest4 = slices[3];
  return e;
}

// The first id is the time of day in hundredths of a second: 06:00:00.250 is 21600250 ms, which
// gives 2160025. The modulo brings a time that rounds up to midnight, 8640000, back to 0.
TReportIdSource::TReportIdSource(TDateTime dtNow)
    // Through whole milliseconds, so that a time read back from its days fraction keeps its
    // hundredths.
    : iNext_(static_cast<int>(Round((dtNow - Trunc(dtNow)) * 86400000.0) / 10 % 8640000)) {}

// The result turns false as soon as one failure is handed to the callback, after its box was
// shown; the error doesn't leave this function as an exception.
bool ReportClearTables(TReportTables& tables) {
  bool bOK = true;
  tables.Clear([&](const std::exception& e) {
    DisplayErrorBox("Echec dans le vidage de la table rapport.", e.what());
    bOK = false;
  });
  return bOK;
}

namespace {

// Binds, then runs one insert; each failure shows its box, named after the part and the step.
bool RunReportInsert(const char* sPart, const char* sExecName, const std::function<void()>& bind,
                     const std::function<void()>& exec) {
  // The prefix leaves a parenthesis open, which both messages below close. The insert isn't
  // attempted after a failed binding, as it would run with incomplete parameters.
  const std::string sPrefix = std::string("Erreur lors de l'impression (") + sPart + ": ";
  try {
    bind();
  } catch (const std::exception& e) {
    DisplayErrorBox(sPrefix + "affectation des paramètres): " + e.what());
    return false;
  }
  try {
    exec();
  } catch (const std::exception& e) {
    DisplayErrorBox(sPrefix + sExecName + "): " + e.what());
    return false;
  }
  return true;
}

}  // namespace

bool ReportInsertHeader(TReportTables& tables, const TReportHeader& h) {
  return RunReportInsert(
      "ENTETE", "ExecSql", [&] { tables.BindHeader(h); }, [&] { tables.InsertHeader(); });
}

bool ReportInsertEvent(TReportTables& tables, const TReportEvent& e) {
  return RunReportInsert(
      "Events", "ExecSQL", [&] { tables.BindEvent(e); }, [&] { tables.InsertEvent(); });
}

// Builds up to two paragraphs, one for roadbooks not printed and one for files not opened, each
// with its count and first cause. The result is empty when neither happened, and ReportFailures
// then shows no box.
std::string PrintFailureText(const TPrintRunReport& r, const TTourViews* views) {
  // A count's sentence, translated by its label ("%d" the count).
  const auto sentence = [views](const char* sId, const char* sDefault, int n) {
    // Without views the French default is used. The singular sentences already contain their 1, so
    // the replacement finds nothing to change in the default ones.
    return ReplaceAll(views ? views->GetLangLabel(sId, sDefault) : sDefault, "%d", IntToStr(n));
  };
  std::string sText;
  const auto paragraph = [&](const std::string& s) { sText += (sText.empty() ? "" : "\n\n") + s; };
  if (r.iNotPrinted > 0)
    paragraph("Erreur pendant l'impression\n" +
              (r.iNotPrinted == 1
                   ? sentence("STR_ROADBOOK_NOT_PRINTED_ONE", "1 feuille de route n'a pas pu être imprimée.", 1)
                   : sentence("STR_ROADBOOK_NOT_PRINTED", "%d feuilles de route n'ont pas pu être imprimées.",
                              r.iNotPrinted)) +
              "\n" + r.sPrintError);
  if (!r.aNotOpened.empty()) {
    // One folder is enough for all the files, because PdfFileName puts every PDF of a run in the
    // same one.
    const int n = static_cast<int>(r.aNotOpened.size());
    paragraph("Erreur lors de l'ouverture du fichier\n" +
              (n == 1 ? sentence("STR_ROADBOOK_NOT_OPENED_ONE",
                                 "1 fichier n'a pas pu être ouvert ; il se trouve dans le dossier", 1)
                      : sentence("STR_ROADBOOK_NOT_OPENED",
                                 "%d fichiers n'ont pas pu être ouverts ; ils se trouvent dans le dossier", n)) +
              "\n" + ExtractFilePath(r.aNotOpened.front()) + "\n" + r.sOpenError);
  }
  return sText;
}

const TListColumns& PrintTourColumns() {
  static const TListColumns columns = TourTable().Columns(PrintTourView());
  return columns;
}

std::string RoadBookFolder() { return ProgramFolder() + "ROADBOOK/"; }

TPrintRoadBook::TPrintRoadBook(const TTourViews& views, TPrintPlaces places, TReportRenderer renderer,
                               TFileOpener opener, TTextMeasure measure)
    : views_(views), places_(std::move(places)), renderer_(std::move(renderer)), opener_(std::move(opener)),
      measure_(std::move(measure)) {}

TListRows TPrintRoadBook::DisplayTours() {
  aTours.clear();
  TListRows rows;
  const TResourceIndex resources = IndexResources(views_.WorkingSet.ResourcesSelected());
  for (const auto& t : views_.aGetTours()) {
    // Skipped tours take no place in aTours either. The row's id is the size of aTours before the
    // push, so row n of the list stays aTours[n], which ReportPrepare relies on.
    if (t->sResCode.str() == kUnplannedCode || t->iNbStep < 1) continue;
    TListRow row = TourRow(*t, FindResource(resources, t->sResCode.str()), static_cast<int>(aTours.size()),
                           views_.getIndexTour(t->sResCode.str(), t->sTourCode.str()), PrintTourView());
    row.iCheck = 0;
    rows.push_back(std::move(row));
    aTours.push_back(*t);
  }
  return rows;
}

void TPrintRoadBook::ReportInit() {
  // The report tables are in the database of the tours they print, so both come from one place.
  tables_.emplace(places_.db.sConnection);
  sLayoutFile_ = ResolveFileName(ProgramFolder(), kReportLayoutFile);
  const std::string sLogo = ResolveFileName(ProgramFolder(), kReportLogoFile);
  // A missing logo file leaves the path empty instead of failing the print.
  sLogoFile_ = FileExists(sLogo) ? sLogo : std::string();
}

TZYLArrayOfID TPrintRoadBook::ReportPrepare(const std::vector<int>& aChecked) {
  THourglass hourglass;
  TZYLArrayOfID ids;
  // The first run opens the tables and finds the layout and logo paths; later runs of the same
  // object reuse them.
  if (!tables_) ReportInit();
  // One transaction for the rows of every tour: a row that fails shows its box and the others
  // are still written, but a preparation that ends half way leaves none of its rows.
  // Without it each statement below fails, or succeeds, on its own and shows its box.
  std::string sNoTransaction;
  std::optional<TDbTransaction> transaction = TryBeginTransaction(tables_->Connection(), sNoTransaction);
  // The rows of the previous run are emptied inside the transaction as well, so the emptying and
  // the new rows are committed together.
  ReportClearTables(*tables_);
  stepCounts_.clear();
  TReportIdSource source(Now());
  const TTourStepIndex steps(views_.WorkingSet.PDLSelected());
  const TResourceIndex resources = IndexResources(views_.WorkingSet.ResourcesSelected());
  for (int iRow : aChecked) {
    // bCancel_ can change during ProcessMessages at the end of each turn. The tours already
    // prepared stay in the result and are committed.
    if (bCancel_) break;
    if (iRow < 0 || iRow >= static_cast<int>(aTours.size())) continue;
    const TPlanifTour& tour = aTours[static_cast<std::size_t>(iRow)];
    const TReportHeader h = MakeReportHeader(tour, FindResource(resources, tour.sResCode.str()), source.NewReportId());
    ReportInsertHeader(*tables_, h);
    ids.push_back(h.iReportId);
    const auto& tourSteps = steps.Steps(tour.sResCode, tour.sTourCode);
    // The expected count comes from the working set, not from the inserts that succeeded. PrintOne
    // needs it to notice a step whose row could not be written.
    stepCounts_[h.iReportId] = tourSteps.size();
    for (const TPlanifDetail* s : tourSteps) ReportInsertEvent(*tables_, MakeReportEvent(*s, h.iReportId, bCompact));
    ProcessMessages();
  }
  if (transaction) transaction->Commit();
  return ids;
}

std::string TPrintRoadBook::PdfFileName(int iReportId, TDateTime dtNow) {
  const std::string sName = FormatDateTime("_yymmdd_HHmmss_", dtNow) + IntToStr(iReportId) + ".pdf";
  // The first PDF of a run creates the folder and the following ones reuse it. ReportPrint clears
  // sRunFolder_ at its start, so each run asks for a folder again.
  if (!sRunFolder_.empty()) return sRunFolder_ + sName;
  // In a folder of the user's own: the viewer opens the file by its name.
  ForceDirectories(places_.sPdfDir);
  std::string sFile = PrivateFilePath(places_.sPdfDir, sName);
  if (sFile.empty()) throw EInOutError("Cannot create a folder in \"" + places_.sPdfDir + "\"");
  sRunFolder_ = ExtractFilePath(sFile);
  return sFile;
}

void TPrintRoadBook::PrintOne(const TReportLayout& layout, int iReportId, TPrintRunReport& report) {
  const TReportData data = tables_->Read(iReportId);
  const TReportDocument doc = LayoutReport(layout, data, sLogoFile_, measure_);
  // A driver takes the roadbook for the whole tour: a step without its row, or off its page, is
  // a roadbook not printed.
  const auto steps = stepCounts_.find(iReportId);
  // Without a recorded count, the rows read back are taken as the whole tour.
  const std::size_t nSteps = steps == stepCounts_.end() ? data.events.RowCount() : steps->second;
  const std::size_t nRows = std::min(data.events.RowCount(), nSteps);
  // With 10 steps, 9 rows read back and 2 of them cut by the layout, 7 are printed and the error
  // below reports 3 of 10. Both min calls keep these unsigned subtractions from wrapping below
  // zero.
  const std::size_t nPrinted = nRows - std::min(doc.aCutEvents.size(), nRows);
  if (nPrinted < nSteps) {
    const int iName = data.header.ColumnIndex("HDRUNITNAME");
    throw Exception(TranslateText(
        fmt::format("Feuille de route incomplète ({}) : {} des {} étapes de la tournée n'ont pas pu y être imprimées",
                    std::string(data.header.Cell(0, iName)), nSteps - nPrinted, nSteps)));
  }
  // The file is named and rendered only after the completeness check, so an incomplete roadbook
  // leaves no PDF behind.
  const std::string sFile = PdfFileName(iReportId, Now());
  renderer_(doc, sFile);
  // The roadbook counts as printed once its file is rendered. A viewer that fails to open it only
  // adds the file to aNotOpened, and the first such error is the one kept.
  ++report.iPrinted;
  std::string sError;
  if (!opener_(sFile, sError)) {
    if (report.aNotOpened.empty()) report.sOpenError = sError;
    report.aNotOpened.push_back(sFile);
  }
}

TPrintRunReport TPrintRoadBook::ReportPrint(const std::vector<int>& aChecked,
                                            const std::function<void(int, int)>& progress) {
  TPrintRunReport report;
  // ProcessMessages can deliver another print click while a run is going on; that call returns an
  // empty report and leaves the current run alone.
  if (bRunning_) return report;
  bRunning_ = true;
  bCancel_ = false;
  sRunFolder_.clear();
  // The destructor resets both flags on every way out, including an exception from ReportPrepare.
  // Otherwise bRunning_ would stay set and block all later runs.
  struct TRunEnd {
    TPrintRoadBook& p;
    ~TRunEnd() { p.bRunning_ = p.bCancel_ = false; }
  } end{*this};
  // The total isn't known until the rows are prepared, so 0 of 0 is announced first.
  if (progress) progress(0, 0);
  const TZYLArrayOfID ids = ReportPrepare(aChecked);
  THourglass hourglass;
  const int n = static_cast<int>(ids.size());
  if (progress) progress(0, n);
  // The layout is the same for every tour of the run: read once, and when it cannot be read,
  // no tour is printed and the box says why once.
  std::optional<TReportLayout> layout;
  if (n > 0 && !bCancel_) {
    try {
      layout = ReadReportLayout(sLayoutFile_, bCompact ? "RoadBook3" : "RoadBook");
    } catch (const std::exception& e) {
      report.iNotPrinted = n;
      report.sPrintError = e.what();
    }
  }
  int iDone = 0;
  for (int id : ids) {
    // The cancel is looked at between tours, so a roadbook being rendered is finished first.
    if (bCancel_ || !layout) break;
    try {
      PrintOne(*layout, id, report);
    } catch (const std::exception& e) {
      // An exception costs only this tour. The count is tested before it is raised, so the message
      // kept is that of the first failure.
      if (report.iNotPrinted++ == 0) report.sPrintError = e.what();
    }
    if (progress) progress(++iDone, n);
    ProcessMessages();
  }
  // settle_ is optional and names files that turned out not to open after opener_ had accepted
  // them, with the reason for each. It gets a way to ask for a cancel, so bCancel_ must keep its
  // value until this loop is over.
  if (settle_ && report.iPrinted > 0) {
    for (const auto& [sFile, sWhy] : settle_([this] { return bCancel_; })) {
      if (report.aNotOpened.empty()) report.sOpenError = sWhy;
      report.aNotOpened.push_back(sFile);
    }
  }
  report.bCancelled = layout && iDone < n;
  return report;
}

void TPrintRoadBook::ReportFailures(const TPrintRunReport& report) const {
  const std::string sFailures = PrintFailureText(report, &views_);
  if (!sFailures.empty()) DisplayErrorBox(sFailures);
}

}  // namespace tarnivo
