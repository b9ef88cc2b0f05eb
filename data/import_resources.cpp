#include "data/import_resources.h"

#include <exception>
#include <vector>

#include "Commun/position.h"
#include "data/import_files.h"
#include "planning/u_planif_basis_resource.h"
#include "planning/u_planif_basis_simu.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "platform/ui.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// One data line into a new resource of the run; false when a value of the line was refused.
bool ReadResourceLine(const std::string& sLine, char cSep, const std::vector<TResourceFileColumn>& aKinds,
                      int iTicketId, int iId, const TInseeLookup& insee, TImportValueReader& read, TResourceDetail& r) {
  r = TResourceDetail();
  r.iTicketId = iTicketId;
  r.iId = iId;
  r.sCodePays = "F";
  r.iBegin = 0;
  r.iEnd = 1439;
  TLambertPairs lambert;
  const std::vector<std::string> values = SplitImportLine(sLine, cSep, static_cast<int>(aKinds.size()));
  for (std::size_t i = 0; i < aKinds.size(); ++i) {
    const std::string sValue = CleanImportValue(values[i]);
    switch (aKinds[i]) {
      case rcIgnored:
        if (!r.sDataUser.empty()) r.sDataUser += cSep;
        r.sDataUser += sValue;
        break;
      case rcLabel: r.sLabel = sValue; break;
      case rcCode: r.sCode = sValue; break;
      case rcCodePays: r.sCodePays = sValue; break;
      case rcCodePostal: r.sCodePostal = sValue; break;
      case rcCodeInsee: r.sCodeInsee = sValue; break;
      case rcCity: r.sCity = sValue; break;
      case rcAddress: r.sAddress = sValue; break;
      case rcNumAddress: r.sNumAddress = Utf8Left(sValue, 10); break;
      case rcLati: r.dLati = read.Latitude(i, sValue); break;
      case rcLongi: r.dLongi = read.Longitude(i, sValue); break;
      case rcBegin: r.iBegin = read.MinuteOfDay(i, sValue, 0); break;
      case rcEnd: r.iEnd = read.MinuteOfDay(i, sValue, 1439); break;
      case rcCapacity: r.iCapacity = read.Whole(i, sValue, 0, INT32_MAX, 0); break;
      case rcXLambert93:
        lambert.dX93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case rcYLambert93:
        lambert.dY93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case rcXLambert2E:
        lambert.dX2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case rcYLambert2E:
        lambert.dY2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
    }
  }
  ApplyInseeCode(r.sCodePostal, r.sCodeInsee, r.sCity, insee);
  ApplyLambertPairs(lambert, r.dLati, r.dLongi);
  if (HasPosition(r.dLati, r.dLongi)) r.iGeocoded = 100;
  // The file has no destination columns.
  SameDepotEveryDay(r);
  return !read.Refused();
}

// Whether the line gives the vehicle the origin it had: the same address, and the same position
// when the line gives one.
bool SameOrigin(const TResourceDetail& r, const TResourceDetail& stored) {
  if (r.sCodePays != stored.sCodePays || r.sCodePostal != stored.sCodePostal || r.sCity != stored.sCity ||
      r.sAddress != stored.sAddress || r.sNumAddress != stored.sNumAddress)
    return false;
  return !HasPosition(r.dLati, r.dLongi) || (r.dLati == stored.dLati && r.dLongi == stored.dLongi);
}

// A resource the run holds keeps what no resource file can say: the editor's settings, and a
// destination of its own while its origin stays; a vehicle the line moves elsewhere returns to
// its new origin, as a new vehicle of that line would.
void KeepWhatNoFileSays(TResourceDetail& r, const TResourceDetail& stored) {
  using R = TResourceDetail;
  for (int R::*f : {&R::iUserDriverRegulation,
                    &R::iReturnToDepot,
                    &R::iConsoX10,
                    &R::iCO2,
                    &R::iActive,
                    &R::iDrivingPeriodFactor,
                    &R::iServicePeriodFactor,
                    &R::iBreakBegin1,
                    &R::iBreakBegin2,
                    &R::iBreakBegin3,
                    &R::iBreakBegin4,
                    &R::iBreakBegin5,
                    &R::iBreakBegin6,
                    &R::iBreakBegin7,
                    &R::iBreakEnd1,
                    &R::iBreakEnd2,
                    &R::iBreakEnd3,
                    &R::iBreakEnd4,
                    &R::iBreakEnd5,
                    &R::iBreakEnd6,
                    &R::iBreakEnd7,
                    &R::iBreakLength1,
                    &R::iBreakLength2,
                    &R::iBreakLength3,
                    &R::iBreakLength4,
                    &R::iBreakLength5,
                    &R::iBreakLength6,
                    &R::iBreakLength7})
    r.*f = stored.*f;
  r.sProfilName = stored.sProfilName;
  if (stored.iIsSameDepDest != 0 || !SameOrigin(r, stored)) return;
  r.iIsSameDepDest = 0;
  for (std::string R::*f : {&R::sDestCodePays, &R::sDestCodePostal, &R::sDestCity, &R::sDestAddress}) r.*f = stored.*f;
  r.sDestNumAddress = stored.sDestNumAddress;
  r.dDestLati = stored.dDestLati;
  r.dDestLongi = stored.dDestLongi;
  r.iDestGeocoded = stored.iDestGeocoded;
}

// A database message without the statement the database layer names after it in brackets: the
// report speaks to the user.
std::string WithoutStatement(std::string s) {
  if (const std::size_t i = s.find(" ["); i != std::string::npos && s.back() == ']') s.resize(i);
  return s;
}

// The tours of the vehicle (run, resource code) whose load passes a capacity: "<tour> <day>
// (<load>)".
std::vector<std::string> ToursOverCapacity(int iTicketId, int iResource, int iCapacity, const TPlanifDb& db) {
  TDbQuery q(db.sConnection,
             "SELECT PLNDTOURCODE AS T, CAST(PLNDDTSTART AS INTEGER) AS D, SUM(PLNDQUANTITY) AS Q FROM TBPLANIFDETAIL "
             "WHERE PLNDTICKETID=:t AND PLNDRESOURCECODE=:r AND PLNDTOURCODE<>'-1' "
             "GROUP BY PLNDTOURCODE, CAST(PLNDDTSTART AS INTEGER) HAVING SUM(PLNDQUANTITY) > :c ORDER BY D, T");
  q.SetParam("t", iTicketId).SetParam("r", IntToStr(iResource)).SetParam("c", iCapacity).Open();
  std::vector<std::string> tours;
  for (; !q.Eof(); q.Next())
    tours.push_back(q.FieldByName("T").AsString() + " " +
                    FormatDateTime("dd/mm/yyyy", static_cast<double>(q.FieldByName("D").AsInteger())) + " (" +
                    q.FieldByName("Q").AsString() + ")");
  return tours;
}

}  // namespace

void SameDepotEveryDay(TResourceDetail& r) {
  r.iIsSameDepDest = 1;
  r.sDestCodePays = r.sCodePays;
  r.sDestCodePostal = r.sCodePostal;
  r.sDestCity = r.sCity;
  r.sDestAddress = r.sAddress;
  r.sDestNumAddress = r.sNumAddress;
  r.dDestLati = r.dLati;
  r.dDestLongi = r.dLongi;
  r.iDestGeocoded = r.iGeocoded;
  r.iBegin1 = r.iBegin2 = r.iBegin3 = r.iBegin4 = r.iBegin5 = r.iBegin6 = r.iBegin7 = r.iBegin;
  r.iEnd1 = r.iEnd2 = r.iEnd3 = r.iEnd4 = r.iEnd5 = r.iEnd6 = r.iEnd7 = r.iEnd;
}

bool ImportResourceFile(TPlanifSimu& PS, bool bCheckOnly, std::string& sErrorOut, TResourceImportCounts* counts,
                        const std::string& sInseeConnection, const TPlanifDb& db) {
  sErrorOut.clear();
  std::string sError;
  int iReaded = 0, iGeocoded = 0;
  TResourceImportCounts done;
  bool bAllPositions = true;
  SetDecimalSeparator('.');
  const char cSep = PS.sSeparator.empty() ? ';' : PS.sSeparator[0];

  std::vector<std::string> lines;
  TImportLineReport lineReport;
  try {
    lines = JoinQuotedLines(ReadImportLines(PS.sSrcResourceFileName), cSep, &lineReport);
  } catch (const std::exception& e) {
    sError = e.what();
  }
  if (lines.empty()) {
    PS.sError = sError.empty() ? "Le fichier \"" + PS.sSrcResourceFileName + "\" est vide" : sError;
    PS.iState = pssError;
    if (!bCheckOnly) (void)PS.UpdateToDB(db);  // the failure is answered; a failure is logged by the run
    sErrorOut = PS.sError;
    return false;
  }

  std::vector<TResourceFileColumn> aKinds;
  std::vector<std::string> names;
  std::string sFreeNames;
  const bool bHeaderOk = ReadResourceHeader(lines[0], cSep, aKinds, sFreeNames, sError, &names);
  PS.sDataUser = sFreeNames;
  if (bCheckOnly) {
    sErrorOut = sError;
    return bHeaderOk;
  }

  TDbTransaction transaction(db.sConnection);
  if (bHeaderOk) {
    sError += StrayQuotesText(lineReport);
    PS.iState = pssImporting;
    (void)PS.UpdateToDB(db);  // the state shown while importing; the end's write is checked
    TDbQuery q(db.sConnection, ResourceInsertSQL());
    const TInseeLookup insee = InseeLookupOf(sInseeConnection, db);
    const int iLines = static_cast<int>(lines.size());
    int iLastPercent = -1;
    for (int k = 1; k < iLines; ++k) {
      try {
        const std::string sLine = PrepareImportLine(lines[k], cSep, false);
        const std::size_t iLine = lineReport.aFirstLine[static_cast<std::size_t>(k)];
        TImportValueReader read(iLine, names, sError);
        TResourceDetail r;
        // A line with a value refused creates nothing: the reader noted why.
        if (!IsBlankImportRecord(sLine, cSep) &&
            ReadResourceLine(sLine, cSep, aKinds, PS.iTicketId, k, insee, read, r)) {
          if (r.iGeocoded == 100) {
            ++iGeocoded;
          } else {
            bAllPositions = false;
          }
          TResourceDetail stored;
          const bool bStored = stored.LoadFromDB(PS.iTicketId, k, db);
          if (bStored) KeepWhatNoFileSays(r, stored);
          std::string sWhy;
          if (bStored ? r.UpdateToDB(sWhy, db) : r.InsertToDB2(&q, sWhy)) {
            ++iReaded;
            ++(bStored ? done.iUpdated : done.iAdded);
            if (bStored) {
              done.aUpdated.push_back({k, stored.sLabel, r.sLabel, r.iCapacity, {}});
              if (r.iCapacity != stored.iCapacity)
                done.aUpdated.back().aToursOverCapacity = ToursOverCapacity(PS.iTicketId, k, r.iCapacity, db);
            }
          } else {
            sWhy = WithoutStatement(sWhy);
            sError += " Ligne " + IntToStr(static_cast<std::int64_t>(FileLineNumber(iLine))) + " : ressource " +
                      IntToStr(k) + " non enregistrée" + (sWhy.empty() ? std::string() : " (" + sWhy + ")") + ".";
          }
        }
        const int iPercent = static_cast<int>(static_cast<long long>(k) * 100 / iLines);
        if (iPercent != iLastPercent) {
          iLastPercent = iPercent;
          PS.iInProgress = iPercent;
          PS.iNbReaded = iReaded;
          (void)PS.UpdateToDB(db);  // progress only; a failure is logged by the run
          ProcessMessages();
        }
      } catch (const std::exception& e) {
        sError += " ";
        sError += e.what();
      }
    }
  }

  PS.iNbReaded = iReaded;
  PS.iNbGeocoded = iGeocoded;
  PS.iInProgress = 100;
  PS.iState = !bHeaderOk ? pssError : bAllPositions ? pssDataGeocoded : pssToGeocode;
  PS.sError = sError;
  // Not stored, the run would keep its importing state over resources it no longer names.
  if (!PS.UpdateToDB(db)) {
    sErrorOut = kRunNotStored;
    return false;
  }
  transaction.Commit();
  if (counts) *counts = done;
  return true;
}

}  // namespace tarnivo
