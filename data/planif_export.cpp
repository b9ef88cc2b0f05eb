/*
 * Turns the planned steps of a day range into a delimited file with its navigation companion, into
 * one ITN file per tour, or into an OV2 points file. ExportPlanifByKind settles the format from
 * the typed name and calls the matching writer; KML goes to the data module instead. The three
 * writers share RunExport, which checks the state, loads the steps and hands them with the
 * optional zone filter to the writer's lambda. The lambdas build their whole content in memory and
 * touch the disk last. PS carries the outcome throughout: its state, progress and error text are
 * stored in the database as the run advances.
 */
#include "data/planif_export.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <iterator>
#include <system_error>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_zone.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "planning/u_planif_basis_action.h"
#include "planning/u_planif_basis_simu.h"
#include "planning/u_planif_basis_step.h"
#include "planning/u_planif_basis_steplist.h"
#include "platform/files.h"
#include "platform/gcc_warnings.h"
#include "platform/scope_exit.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// In this format "nn" stands for the minutes, because "mm" is already the month.
constexpr const char* kExportDateFormat = "dd/mm/yyyy hh:nn";

// The buffer holds the longest fixed form of a double, 309 digits before the point, with room for
// the few decimals used here. A text that would not fit comes back empty rather than cut.
std::string ToChars(double d, std::chars_format format, int iPrecision) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, format, iPrecision);
  return res.ec == std::errc() ? std::string(buf, res.ptr) : std::string();
}

// The cast to unsigned makes the shifts well defined for negative values. The lowest byte goes
// first: 235000 is 0x000395F8 and is stored as F8 95 03 00.
void AppendInt32LE(std::string& s, std::int32_t i) {
  const auto u = static_cast<std::uint32_t>(i);
  for (int iShift = 0; iShift < 32; iShift += 8) s.push_back(static_cast<char>((u >> iShift) & 0xFF));
}

// Saturates instead of wrapping, so an absurd coordinate stays at the limit of its sign. Real
// degrees times 100000 reach 18000000 at most and pass unchanged.
std::int32_t Clamp32(std::int64_t i) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(i, INT32_MIN, INT32_MAX));
}

// An export may be repeated, since the exporting and exported states are accepted too. pssError is
// not in the list, so after a refusal or a failure the state must be set anew before the next
// export.
bool ExportStateAllowed(int iState) {
  switch (iState) {
    case pssDataGeocoded:
    case pssDataOptimized:
    case pssToExport:
    case pssExporting:
    case pssDataExported: return true;
    default: return false;
  }
}

// The writers' common frame around the writing of the loaded steps.
template <class Write>
bool RunExport(const char* sRoutine, TPlanifSimu& PS, const std::string& sFileName, TDateTime dtFirst, TDateTime dtEnd,
               const TPlanifDb& db, Write&& write) {
  const std::string sFile = sFileName.empty() ? PS.sDstFileName : sFileName;
  if (!ExportStateAllowed(PS.iState)) {
    // The message quotes the state, so it must be built before the next line overwrites it.
    PS.sError = fmt::format("L'état de la simulation ({}) n'autorise pas l'export", PS.iState);
    PS.iState = pssError;
    (void)PS.UpdateToDB(db);  // the refusal is answered; a failure is logged by the run
    return false;
  }
  SetDecimalSeparator('.');
  try {
    // Parsed inside the try block, so that an error raised here also ends in pssError with its
    // text in sError.
    const std::unique_ptr<TZYLZoneData> zone = ExportZoneFilter(PS.sPlanifOption);
    PS.iState = pssExporting;
    (void)PS.UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    TPlanifDetailList steps;
    // Raising sends a failed load down the same path as a failed write: logged, state set to
    // pssError, false answered.
    if (!steps.LoadFromDB(PS.iTicketId, dtFirst, dtEnd, 0, db)) throw Exception("Chargement des étapes impossible");
    // The steps and the zone belong to this frame. The writer may keep pointers to them only until
    // it returns, and it must accept a null zone.
    write(sFile, steps, zone.get());
  } catch (const std::exception& e) {
    // A file that cannot be written is not an exported planification.
    LogDataModuleError(sRoutine, e);
    PS.sError = e.what();
    PS.iState = pssError;
    (void)PS.UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    return false;
  }
  PS.iInProgress = 100;
  PS.iState = pssDataExported;
  // True needs this last database write as well: a written file alone is not enough.
  return PS.UpdateToDB(db);
}

// A day number is a date at midnight. Year, month, day in fixed width lets the file names sort by
// date.
std::string DayText(int iDay) { return FormatDateTime("yyyymmdd", iDay); }

using TExportFiles = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Writes every file, or, when one cannot be written, removes those it wrote before raising.
void WriteFilesOrNone(const TExportFiles& files) {
  // Advances only after a write has returned, so when one raises it counts the completed files. If
  // the third of three fails it is 2, and files 0 and 1 are deleted.
  std::size_t iWritten = 0;
  TScopeExit removeWritten([&] {
    for (std::size_t i = 0; i < iWritten; ++i) DeleteFile(files[i].first);
  });
  for (; iWritten < files.size(); ++iWritten) WriteLinesToFile(files[iWritten].first, files[iWritten].second);
  // Must stay after the loop: until this call, leaving the function deletes what was written.
  removeWritten.Dismiss();
}

// Two tours whose safe names meet ("A/B", "A_B") keep a file each: the later one takes "_2"...
std::string UnusedItnFileName(const TExportFiles& files, const std::string& sFile, const std::string& sKey) {
  // The comparison ignores case, because names differing only in case are one file on Windows.
  // Only the names collected in this run are looked at, not the files already on disk.
  auto used = [&](const std::string& sName) {
    return std::any_of(files.begin(), files.end(), [&](const auto& f) { return SameText(f.first, sName); });
  };
  std::string sName = ItnFileName(sFile, sKey);
  for (int i = 2; used(sName); ++i) sName = ItnFileName(sFile, sKey + "_" + IntToStr(i));
  return sName;
}

}  // namespace

std::string FormatFixed(double dValue, int iPrecision, int iDecimals) {
  // Infinities and NaN have no exponent to read, so they leave before the digit arithmetic.
  if (!std::isfinite(dValue)) return FloatToStr(dValue, '.');
  // The exponent of the value rounded to iPrecision digits tells how many decimals they keep.
  const std::string sSci = ToChars(dValue, std::chars_format::scientific, iPrecision - 1);
  const std::size_t iE = sSci.find('e');
  int iExp = 0;
  // std::from_chars accepts a minus sign but not a plus sign, so the '+' of "e+03" is stepped
  // over.
  if (iE != std::string::npos)
    std::from_chars(sSci.data() + iE + 1 + (sSci[iE + 1] == '+'), sSci.data() + sSci.size(), iExp);
  if (dValue != 0 && iPrecision - 1 - iExp < iDecimals) {
    double dRounded = 0;
    std::from_chars(sSci.data(), sSci.data() + sSci.size(), dRounded);
    return ToChars(dRounded, std::chars_format::fixed, iDecimals);
  }
  return ToChars(dValue, std::chars_format::fixed, iDecimals);
}

// The order of these columns must match that of aFields in PlanifExportLine: a column added, moved
// or removed here needs the same change there. The closing CODE column repeats the step code that
// already stands under NOM.
std::string PlanifExportHeader(char cSep, const std::vector<std::string>& aStatusNames) {
  static const char* const kColumns[] = {"NOM",
                                         "LABEL",
                                         "PAYS",
                                         "CODE_POSTAL",
                                         "CODE_INSEE",
                                         "LOCALITE",
                                         "NOM_RUE",
                                         "NUM_RUE",
                                         "LATITUDE",
                                         "LONGITUDE",
                                         "QUALITE",
                                         "DUREE",
                                         "QUANTITE",
                                         "CODE_RESSOURCE",
                                         "CODE_TOURNEE",
                                         "ORDRE",
                                         "DATE_DEBUT",
                                         "DATE_AU_PLUS_TOT",
                                         "DATE_AU_PLUS_TARD"};
  std::string s;
  for (const char* sColumn : kColumns) {
    if (!s.empty()) s += cSep;
    s += sColumn;
  }
  for (const std::string& sName : aStatusNames) s += cSep + ExportTextCell(sName, cSep);
  return s + cSep + "CODE";
}

std::string PlanifExportLine(const TPlanifDetail& step, char cSep, const std::vector<std::string>& aStatusNames,
                             const TPlanifActionList& events) {
  // The texts from outside (names, addresses, codes) behind the spreadsheets' formula guard.
  const auto text = [cSep](std::string_view s) { return ExportTextCell(s, cSep); };
  const std::string aFields[] = {text(step.sCode),
                                 text(step.sLabel),
                                 text(step.sCodePays),
                                 text(step.sCodePostal),
                                 text(step.sCodeInsee),
                                 text(step.sCity),
                                 text(step.sAddress),
                                 text(step.sNumAddress.str()),
                                 FormatFixed(step.dLati, 8, 5),
                                 FormatFixed(step.dLongi, 8, 5),
                                 IntToStr(step.iGeocoded),
                                 FormatFixed(step.dDuration, 5, 2),
                                 IntToStr(step.iQuantity),
                                 text(step.sResCode.str()),
                                 text(step.sTourCode.str()),
                                 IntToStr(step.iStepOrder),
                                 FormatDateTimeOrDash(kExportDateFormat, step.dtStart),
                                 FormatDateTimeOrDash(kExportDateFormat, step.dtFrom),
                                 FormatDateTimeOrDash(kExportDateFormat, step.dtTo)};
  std::string s;
  for (const std::string& sField : aFields) {
    // Compares addresses instead of testing whether s is empty, because the first field may itself
    // be empty. Such a line must still start with its separator, or every later cell would move
    // one column to the left.
    if (&sField != aFields) s += cSep;
    s += sField;
  }
  // The separator is written whether or not the step has the event, which keeps the cells under
  // their headers. An event without a text of its own gives "1", and a missing event leaves the
  // cell empty.
  for (const std::string& sName : aStatusNames) {
    s += cSep;
    if (const TPlanifAction* a = events.GetActionFromStepIdAndStatus(step.iId, sName))
      s += a->sUserStatus.empty() ? std::string("1") : text(a->sUserStatus);
  }
  return s + cSep + text(step.sCode);
}

// The old extension is dropped, so "tours.csv" and "tours.txt" in one folder share the companion
// "tours_nav.CSV".
std::string NavFileName(const std::string& sFile) {
  return ExtractFilePath(sFile) + ChangeFileExt(ExtractFileName(sFile), "") + "_nav.CSV";
}

// Longitude comes before latitude here, the reverse of the delimited file's columns.
std::string NavLine(const TPlanifDetail& step) {
  // Always between quotes; a quote of the label itself is doubled so that it cannot end the cell.
  // Its text is the export's: behind the formula guard, without controls.
  const std::string sLabel = ReplaceAll(ExportCellText(Trim(step.sLabel)), "\"", "\"\"");
  return "\"" + sLabel + "\",\"" + sLabel + "\"," + FormatFixed(step.dLongi, 8, 5) + "," +
         FormatFixed(step.dLati, 8, 5) + ",,,,";
}

// A step labelled "Depot" at number 12, "Rue Verte", 75002 Paris is described as "Depot-12 Rue
// Verte 75002 Paris". An empty number or street is left out together with its blank.
std::string ItnLine(const TPlanifDetail& step) {
  std::string sDescr = step.sLabel + "-";
  if (!step.sNumAddress.empty()) sDescr += step.sNumAddress + " ";
  if (!step.sAddress.empty()) sDescr += step.sAddress + " ";
  sDescr += step.sCodePostal + " " + step.sCity;
  // The format has no escape: a '|' or a line break would end the field or the line, and a text
  // line holds no NUL nor other control.
  sDescr = ReplaceAll(ReplaceLineBreaks(WithoutControls(sDescr)), "|", " ");
  // Rounded here but truncated in AppendOv2Record, so the two formats can differ by one unit:
  // 2.352219 gives 235222 here and 235221 there.
  return IntToStr(Round(step.dLongi * 100000)) + "|" + IntToStr(Round(step.dLati * 100000)) + "|" + sDescr + "|2|";
}

std::string ItnFileName(const std::string& sFile, const std::string& sKey) {
  const std::string sExt = ".itn";
  // The length is tested first because the subtraction is unsigned and would wrap for a name
  // shorter than the extension.
  if (sFile.size() >= sExt.size() && SameText(std::string_view(sFile).substr(sFile.size() - sExt.size()), sExt))
    return sFile.substr(0, sFile.size() - sExt.size()) + sKey + sExt;
  return sFile + sKey + sExt;
}

// aPairs must hold the pairs of all the steps to be written, not just those met so far, or an
// early tour would get a name that ignores a later clash. With (R1, T1), (R2, T1) and (R2, T2) the
// keys are "_R1_T1", "_R2_T1" and "_T2". The tour's own pair does no harm, since its resource is
// equal.
std::string ItnTourKey(const std::string& sResCode, const std::string& sTourCode,
                       const std::vector<std::pair<std::string, std::string>>& aPairs) {
  const std::string sRes = Trim(sResCode), sTour = Trim(sTourCode);
  for (const auto& [sOtherRes, sOtherTour] : aPairs)
    if (Trim(sOtherTour) == sTour && Trim(sOtherRes) != sRes) return SafeFileNamePart("_" + sRes + "_" + sTour);
  return SafeFileNamePart("_" + sTour);
}

std::string SafeFileNamePart(std::string s) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // controls, turning the accented letters of a UTF-8 text into '_'.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
        std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
      c = '_';
  return s;
}

void AppendOv2Record(std::string& sBuffer, const TPlanifDetail& step) {
  // Converted before it is cut: Windows-1252 has one byte per character, so the limit of 255
  // cannot split one as it could in UTF-8.
  std::string sName = Utf8ToWin1252(step.sLabel);
  std::erase(sName, '\0');  // the record's name ends at its zero byte
  if (sName.size() > 255) sName.resize(255);
  sBuffer.push_back(2);
  // The length covers the whole record: 1 type byte, 4 for the length itself, 4 and 4 for the
  // coordinates and 1 closing zero make 14 beside the name. A name of 5 bytes gives 19.
  AppendInt32LE(sBuffer, static_cast<std::int32_t>(sName.size()) + 14);
  AppendInt32LE(sBuffer, Clamp32(Trunc(step.dLongi * 100000)));
  AppendInt32LE(sBuffer, Clamp32(Trunc(step.dLati * 100000)));
  sBuffer += sName;
  sBuffer.push_back('\0');
}

// Only the first field of the options is read. Null means no filter at all, whereas a field that
// carries a value always gives a zone, even if its type is unreadable.
std::unique_ptr<TZYLZoneData> ExportZoneFilter(const std::string& sPlanifOption) {
  std::string sRest = sPlanifOption;
  const std::string sField = ExtractField(sRest, ';');
  // "IDZONE=" alone is 7 characters long, so a field no longer than that carries no value and
  // means no filter.
  if (sField.find("IDZONE") == std::string::npos || sField.size() <= 7) return nullptr;
  const std::size_t iEq = sField.find('=');
  std::string sValues = iEq == std::string::npos ? std::string() : sField.substr(iEq + 1);
  auto zone = std::make_unique<TZYLZoneData>();
  const int iType = StrToIntDef(ExtractField(sValues, ','), static_cast<int>(tsNone));
  // A type that is missing, not a number or outside 0..tsNone becomes tsNone, which keeps the cast
  // within the enumeration.
  zone->iType = static_cast<TZYLTypeZone>(iType >= 0 && iType <= tsNone ? iType : tsNone);
  zone->sCode.clear();
  zone->sName.clear();
  zone->sValue1 = ExtractField(sValues, ',');
  zone->sValue2 = ExtractField(sValues, ',');
  // The last value takes all that remains, commas included: after "2,a,b,c,d" the third value is
  // "c,d".
  zone->sValue3 = Trim(sValues);
  return zone;
}

bool StepHasPosition(const TPlanifDetail& step) { return step.iGeocoded != 0 && HasPosition(step.dLati, step.dLongi); }

void LogStepsWithoutPosition(const char* sRoutine, const std::vector<const TPlanifDetail*>& steps) {
  if (steps.empty()) return;
  std::string sNames;
  for (const TPlanifDetail* step : steps) {
    if (!sNames.empty()) sNames += ", ";
    // A step without a code is named by its id, so that each step left out can still be found.
    sNames += step->sCode.empty() ? "#" + IntToStr(step->iId) : step->sCode;
  }
  LogDataModuleWarning(sRoutine,
                       fmt::format("{} étape(s) sans position laissée(s) hors du fichier : {}", steps.size(), sNames));
}

bool StepInExportZone(const TZYLZoneData* zone, const TPlanifDetail& step) {
  if (!zone) return true;
  // The zone test sees only what is copied here, with the street name but not the house number. A
  // zone type that needs another address field must have it filled in here too.
  TZYLAddressData address;
  address.dLati = step.dLati;
  address.dLongi = step.dLongi;
  address.sAddress1 = step.sAddress;
  address.sZipCode = step.sCodePostal;
  address.sLocality = step.sCity;
  address.sCountry = step.sCodePays;
  return zone->IsAddressInZone(address);
}

bool ExportPlanifFile(TPlanifSimu& PS, const std::string& sFileName, const std::vector<std::string>& aStatusNames,
                      TDateTime dtFirst, TDateTime dtEnd, const TPlanifDb& db) {
  return RunExport("ExportPlanifFile", PS, sFileName, dtFirst, dtEnd, db,
                   [&](const std::string& sFile, const TPlanifDetailList& steps, const TZYLZoneData* zone) {
                     // Only the first character of the separator counts; an empty one means ';'.
                     const char cSep = PS.sSeparator.empty() ? ';' : PS.sSeparator[0];
                     std::vector<std::string> lines{PlanifExportHeader(cSep, aStatusNames)}, navLines;
                     TZYLArrayOfId aIds;
                     // The events of all the steps are fetched in one load, before the zone
                     // filter, instead of one query per step. The load is skipped when there are
                     // no steps.
                     for (int i = 0; i < steps.Count(); ++i) aIds.push_back(steps.Item(i)->iId);
                     TPlanifActionList events;
                     if (!aIds.empty()) events.LoadFromDBFromStepIDs(aIds, db);
                     for (int i = 0; i < steps.Count(); ++i) {
                       const TPlanifDetail& step = *steps.Item(i);
                       // Both lists grow together after this test, so the navigation file has one
                       // line for each step line of the export. Steps without a position are kept
                       // here, unlike in the ITN and OV2 files.
                       if (!StepInExportZone(zone, step)) continue;
                       lines.push_back(PlanifExportLine(step, cSep, aStatusNames, events));
                       navLines.push_back(NavLine(step));
                     }
                     PS.iInProgress = 100;
                     (void)PS.UpdateToDB(db);  // progress only; the end's write is checked
                     WriteFilesOrNone({{sFile, lines}, {NavFileName(sFile), navLines}});
                   });
}

bool ExportTomTomITN(TPlanifSimu& PS, const std::string& sFileName, TDateTime dtFirst, TDateTime dtEnd,
                     const TPlanifDb& db) {
  return RunExport("ExportTomTomITN", PS, sFileName, dtFirst, dtEnd, db,
                   [&](const std::string& sFile, const TPlanifDetailList& steps, const TZYLZoneData* zone) {
                     // These hold pointers into steps, valid only while RunExport keeps the list.
                     // This first pass must end before any file is named, because ItnTourKey needs
                     // the complete aPairs.
                     std::vector<const TPlanifDetail*> written, noPosition;
                     std::vector<std::pair<std::string, std::string>> aPairs;
                     for (int i = 0; i < steps.Count(); ++i) {
                       const TPlanifDetail& step = *steps.Item(i);
                       if (!StepInExportZone(zone, step)) continue;
                       if (!StepHasPosition(step)) {
                         noPosition.push_back(&step);
                         continue;
                       }
                       written.push_back(&step);
                       aPairs.emplace_back(step.sResCode, step.sTourCode);
                     }
                     // Every file is collected first: a failed write leaves no tour half written
                     // beside the others' new files.
                     TExportFiles files;
                     const TPlanifDetail* pLast = nullptr;
                     for (const TPlanifDetail* step : written) {
                       // A new file starts when the resource or the tour differs from the step
                       // before, so a tour gets a single file only if its steps follow one another
                       // in the loaded order. Steps of the same tour met again later would open a
                       // further file, with "_2". The first step always opens one, so files.back()
                       // exists.
                       if (!pLast || step->sResCode != pLast->sResCode || step->sTourCode != pLast->sTourCode)
                         files.emplace_back(
                             UnusedItnFileName(files, sFile, ItnTourKey(step->sResCode, step->sTourCode, aPairs)),
                             std::vector<std::string>{});
                       files.back().second.push_back(ItnLine(*step));
                       pLast = step;
                     }
                     // With no step to write, an empty file is still created under the chosen
                     // name, without a tour suffix.
                     if (files.empty()) files.emplace_back(sFile, std::vector<std::string>{});
                     PS.iInProgress = 100;
                     (void)PS.UpdateToDB(db);  // progress only; the end's write is checked
                     WriteFilesOrNone(files);
                     // Comes after the writing, so a failed export logs its error and not this
                     // warning.
                     LogStepsWithoutPosition("ExportTomTomITN", noPosition);
                   });
}

bool ExportTomTomOV2(TPlanifSimu& PS, const std::string& sFileName, TDateTime dtFirst, TDateTime dtEnd,
                     const TPlanifDb& db) {
  return RunExport("ExportTomTomOV2", PS, sFileName, dtFirst, dtEnd, db,
                   [&](const std::string& sFile, const TPlanifDetailList& steps, const TZYLZoneData* zone) {
                     std::string sBuffer;
                     std::vector<const TPlanifDetail*> noPosition;
                     const int n = steps.Count();
                     for (int i = 0; i < n; ++i) {
                       const TPlanifDetail& step = *steps.Item(i);
                       if (StepInExportZone(zone, step)) {
                         if (StepHasPosition(step))
                           AppendOv2Record(sBuffer, step);
                         else
                           noPosition.push_back(&step);
                       }
                       // Runs from 0 to below 100: three steps give 0, 33 and 66, and RunExport
                       // sets the final 100. Storing it only when the whole percentage changes
                       // keeps 1000 steps to about one database write in ten.
                       const int iProgress = static_cast<int>(Trunc(static_cast<double>(i) / n * 100));
                       if (iProgress != PS.iInProgress) {
                         PS.iInProgress = iProgress;
                         (void)PS.UpdateToDB(db);  // progress only; the end's write is checked
                       }
                       // Lets the interface handle its events between two steps, so other handlers
                       // can run while PS and steps are in use here.
                       ProcessMessages();
                     }
                     // The buffer holds finished binary records, so converting it to Windows-1252
                     // like the text files would spoil their lengths and coordinates.
                     WriteTextFile(sFile, sBuffer, TTextEncoding::Utf8);
                     LogStepsWithoutPosition("ExportTomTomOV2", noPosition);
                   });
}

std::string ExportDefaultFileName(int iDayFrom, int iDayTo) {
  if (iDayFrom == iDayTo) return "Tournees_" + DayText(iDayFrom);
  return "Tournees_" + DayText(iDayFrom) + "_" + DayText(iDayTo);
}

std::string ExportFileWithExtension(const std::string& sFile, TExportKind kind) {
  // Looks at the name without its folder, so a dot in the folder does not count. Any dot in the
  // name itself does: "tours.v2" stays as it is.
  if (ExtractFileName(sFile).find('.') != std::string::npos) return sFile;
  return sFile + kExportFilters[kind].sExtension;
}

TExportKind ExportKindOfFile(const std::string& sFile, TExportKind chosen) {
  const std::string sExt = ExtractFileExt(ExtractFileName(sFile));
  // The index is cast to the kind, so kExportFilters must keep the order of TExportKind. A name
  // without a known extension falls through to the chosen kind.
  for (std::size_t i = 0; i < std::size(kExportFilters); ++i)
    if (SameText(sExt, kExportFilters[i].sExtension)) return static_cast<TExportKind>(i);
  return chosen;
}

TExportOutcome ExportPlanifByKind(TdmData& dm, TPlanifSimu& PS, TExportKind chosen, const std::string& sFileIn,
                                  int iDayFrom, int iDayTo, int iLineWidth) {
  // The kind is settled first because the added extension depends on it. "tours.kml" chosen as
  // ekCsv becomes ekKml and keeps its name, while "tours" chosen as ekCsv becomes "tours.csv".
  const TExportKind kind = ExportKindOfFile(sFileIn, chosen);
  const std::string sFile = ExportFileWithExtension(sFileIn, kind);
  std::vector<std::string> aStatusNames;
  // The order of the configured messages is the order of the status columns.
  for (const auto& m : dm.RefMissionMessage) aStatusNames.push_back(m->sMessage);
  // One range for every format: the first picker's day to the end of the last picker's day.
  const TDateTime dtFirst = iDayFrom, dtEnd = iDayTo + 1;
  bool bOk = false;
  switch (kind) {
    case ekCsv:
    case ekTxt:
      // ExportPlanifFile reads the separator from PS, so it must be set before the call.
      PS.sSeparator = kind == ekCsv ? ";" : "\t";
      bOk = ExportPlanifFile(PS, sFile, aStatusNames, dtFirst, dtEnd, dm.MainDb());
      break;
    case ekOv2: bOk = ExportTomTomOV2(PS, sFile, dtFirst, dtEnd, dm.MainDb()); break;
    case ekItn: bOk = ExportTomTomITN(PS, sFile, dtFirst, dtEnd, dm.MainDb()); break;
    case ekKml:
      // An older file is removed first, so that finding the file afterwards shows that this call
      // wrote it.
      DeleteFile(sFile);
      // Its range only names the document's folder: the days exported, not the day after them.
      bOk = FileExists(dm.sGetKMLFileFromSelectedPlanifSimu(dtFirst, iDayTo, "", iLineWidth, sFile));
      // KML does not pass through RunExport, which fills PS.sError for the other kinds, so it
      // answers with a message of its own.
      if (!bOk) return {false, "Le fichier \"" + sFile + "\" n'a pas pu être écrit."};
      break;
  }
  return {bOk, bOk ? std::string() : PS.sError};
}

}  // namespace tarnivo
