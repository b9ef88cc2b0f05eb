/*
 * Moves clients and points of interest between text files and the database. An import reads the
 * file, joins lines that share a quoted cell, turns the header into column kinds, then builds and
 * stores a record from each remaining line inside one transaction; geocoding starts after the
 * commit. Messages gather in the caller's sErrorOut, which the stray quote notes, the value reader
 * and the exception handlers write to in turn. An export builds its text lines first, leaving out
 * items that fail, and then writes them through one shared template.
 */
#include "data/import_clients.h"

#include <exception>

#include <fmt/format.h>

#include "Commun/position.h"
#include "Commun/u_gestion_chaine.h"
#include "data/d_data.h"
#include "data/import_files.h"
#include "data/u_planif_geocode.h"
#include "planning/u_planif_basis_client.h"
#include "planning/u_planif_basis_poi.h"
#include "platform/db.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

namespace tarnivo {

namespace {

// The records of a client or point-of-interest file and its separator; false with the reason in
// sError when there is nothing to read. The report tells where each record stands in the file.
bool LoadListFile(const std::string& sFileName, std::vector<std::string>& lines, char& cSep, std::string& sError,
                  TImportLineReport& report) {
  // Set before any number of the file is converted, and left so on return.
  SetDecimalSeparator('.');
  try {
    lines = ReadImportLines(sFileName);
  } catch (const std::exception& e) {
    sError = e.what();
    return false;
  }
  // Has to come before the separator is chosen, which reads lines[0].
  if (lines.empty()) {
    sError = fmt::format("Le fichier \"{}\" est vide", sFileName);
    return false;
  }
  // The separator must be known before the lines are joined, since it decides where a quoted cell
  // ends.
  cSep = ClientFileSeparator(lines[0]);
  // From here an index in lines is a record number and no longer a file line; report.aFirstLine
  // leads back to the file.
  lines = JoinQuotedLines(std::move(lines), cSep, &report);
  return true;
}

// A text exported behind the quote that keeps a spreadsheet from taking it for a formula reads
// back without it.
std::string ImportCell(std::string_view s) {
  if (s.size() >= 2 && s[0] == '\'' && (s[1] == '=' || s[1] == '+' || s[1] == '-' || s[1] == '@')) s.remove_prefix(1);
  return CleanImportValue(s);
}

// The ';' is the one that the export lines below put between their cells: a value holding it gets
// quoted.
std::string TextCell(std::string_view s) { return ExportTextCell(s, ';'); }

// A log row of the client import: a text starting with "!!!" is an error.
void LogClient(const std::string& sText, const TPlanifDb& db) {
  // The prefix of the text alone chooses the type of the row, 1 for an error and 0 otherwise.
  WriteImportLog(db.sConnection, sText.starts_with("!!!") ? 1 : 0, 0, 1, sText);
}
// sKo has to start with "!!!", or the failure is logged as an ordinary row.
void LogOutcome(bool bOk, const std::string& sOk, const std::string& sKo, const TPlanifDb& db) {
  LogClient(bOk ? sOk : sKo, db);
}

// Fills in defaults, overwrites them column by column, then completes what depends on several
// columns. When the header names a kind twice, the later column wins. A refused value leaves its
// fallback in the client, so the caller must ask read.Refused() before storing the result.
TClientDetail ReadClientLine(const std::string& sLine, char cSep, const std::vector<TClientFileColumn>& aKinds,
                             std::string& sAlias, TImportValueReader& read) {
  TClientDetail c;
  c.iId = -1;
  // Holds only for a file without a PAYS column: an empty cell in that column replaces it with an
  // empty text.
  c.sCodePays = "F";
  c.iType = 0;
  c.dDuration = 10;
  c.iBeginSooner = 0;
  c.iBeginLater = 1440;
  // -1 marks a day that the file says nothing about; the loop at the end replaces it.
  for (int d = 1; d <= 7; ++d) ClientOpenMinute(c, d) = ClientCloseMinute(c, d) = -1;
  sAlias.clear();
  TLambertPairs lambert;
  // Gives exactly one value per header column, so values[i] exists for each kind. Quotes and
  // apostrophes become blanks and the ends are trimmed: "L'Orme" is read as "L Orme", and an
  // exported "'=A1" comes back as "=A1".
  const std::vector<std::string> values = SplitImportLine(sLine, cSep, static_cast<int>(aKinds.size()), true);
  for (std::size_t i = 0; i < aKinds.size(); ++i) {
    const std::string sValue = ImportCell(values[i]);
    const TClientFileColumn k = aKinds[i];
    // Relies on ccOpen1 to ccOpen7 being consecutive in the enumeration: ccOpen3 - ccOpen1 + 1
    // gives day 3, the column MERCREDI_DEBUT. The closing times below need the same.
    if (k >= ccOpen1 && k <= ccOpen7) {
      ClientOpenMinute(c, k - ccOpen1 + 1) = read.MinuteOfDay(i, sValue, 0);
      continue;
    }
    if (k >= ccClose1 && k <= ccClose7) {
      ClientCloseMinute(c, k - ccClose1 + 1) = read.MinuteOfDay(i, sValue, 0);
      continue;
    }
    switch (k) {
      case ccName: c.sName = sValue; break;
      case ccCode: c.sCode = sValue; break;
      case ccCodePays: c.sCodePays = sValue; break;
      case ccCodePostal: c.sCodePostal = sValue; break;
      case ccLocality: c.sLocality = sValue; break;
      case ccAddress: c.sAddress = sValue; break;
      case ccLati: c.dLati = read.Latitude(i, sValue); break;
      case ccLongi: c.dLongi = read.Longitude(i, sValue); break;
      case ccType: c.iType = read.Type(i, sValue); break;
      case ccTourCode: c.sTourCode = sValue; break;
      case ccDescr: c.sDescr = sValue; break;
      // An empty cell gives 0 here; the default of 10 stays only when the file has no DUREE
      // column.
      case ccDuration: c.dDuration = read.Minutes(i, sValue, 0, static_cast<int>(kImportMaxDurationMinutes), 0); break;
      case ccAlias: sAlias = Trim(sValue); break;
      case ccBeginSooner: c.iBeginSooner = read.MinuteOfDay(i, sValue, 0); break;
      case ccBeginLater: c.iBeginLater = read.MinuteOfDay(i, sValue, 0); break;
      // X and Y stand in separate columns in any order, so they are only collected here and
      // converted after the loop.
      case ccXLambert93:
        lambert.dX93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case ccYLambert93:
        lambert.dY93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case ccXLambert2E:
        lambert.dX2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case ccYLambert2E:
        lambert.dY2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      default: break;
    }
  }
  // Done after the loop, so a complete Lambert pair replaces LATITUDE and LONGITUDE wherever the
  // columns stand.
  ApplyLambertPairs(lambert, c.dLati, c.dLongi);
  // Tested after the conversion, so that a position given only in Lambert metres is marked too.
  if (HasPosition(c.dLati, c.dLongi)) c.iGeocoded = 100;
  for (int d = 1; d <= 7; ++d) {
    // Waits for the end of the loop because AU_PLUS_TOT may stand after the day columns. With
    // AU_PLUS_TOT 480, AU_PLUS_TARD 1080 and MARDI_DEBUT 600 alone, Tuesday runs from 600 to 1080
    // and the other days from 480 to 1080.
    if (ClientOpenMinute(c, d) == -1) ClientOpenMinute(c, d) = c.iBeginSooner;
    if (ClientCloseMinute(c, d) == -1) ClientCloseMinute(c, d) = c.iBeginLater;
  }
  return c;
}

// A line whose alias names the client: the line's NOM becomes one of its aliases.
void StoreAliasedClient(TClientDetail& c, const std::string& sAlias, bool bUpdate, const TPlanifDb& db) {
  // Kept apart because c.sName takes the alias before the client is written.
  const std::string sLineName = c.sName;
  const int iFound = GetClientIdByName(sAlias, db);
  if (iFound < 0) {
    c.sName = sAlias;
    const int iNew = c.InsertToDB(db);
    LogOutcome(iNew > 0, "CREATION CLIENT OK", "!!! CREATION Client KO", db);
    // Without a new id there is no client to attach the alias to, so the line ends here.
    if (iNew <= 0) {
      DisplayErrorBox("Création de client " + sAlias + "/" + sLineName + " : échec");
      return;
    }
    LogClient("           Id client récupéré " + IntToStr(iNew), db);
    LogOutcome(AddClientAlias(iNew, sLineName, db), "xx Alias PRESENT non trouvé en base. INSERTION OK",
               "!!! xx Alias PRESENT non trouvé en base. INSERTION KO", db);
    return;
  }
  // The update further down needs the id of the existing row.
  c.iId = iFound;
  // A client is not given its own name as an alias.
  if (sLineName != sAlias) {
    if (ClientAliasExists(iFound, sLineName, db)) {
      LogClient("Alias PRESENT DEJA EN BASE", db);
    } else {
      LogOutcome(AddClientAlias(iFound, sLineName, db), "Alias PRESENT non trouvé en base. INSERTION OK",
                 "!!! Alias PRESENT non trouvé en base. INSERTION KO", db);
    }
  }
  // bUpdate governs the client's own row only; the alias above is added either way. The name is
  // set back to the alias so that the update does not rename the client to the line's NOM.
  if (bUpdate) {
    c.sName = sAlias;
    LogOutcome(c.UpdateToDB(db), "MISE A JOUR du client OK", "!!! MISE A JOUR du client KO", db);
  }
}

// Without an alias NOM itself is the key: an unknown name creates a client, a known one is updated
// only with bUpdate and is otherwise left as it is, without a log row.
void StoreNamedClient(TClientDetail& c, bool bUpdate, const TPlanifDb& db) {
  const int iFound = GetClientIdByName(c.sName, db);
  if (iFound < 0) {
    LogOutcome(c.InsertToDB(db) > 0, "Alias VIDE - Client inexistant - CREATION CLIENT OK",
               "!!! Alias VIDE - Client inexistant - CREATION CLIENT KO", db);
    return;
  }
  c.iId = iFound;
  if (bUpdate) {
    const std::string sRow = "Alias VIDE - Client existant " + IntToStr(iFound) + "- MISE A JOUR CLIENT ";
    LogOutcome(c.UpdateToDB(db), sRow + "OK", "!!! " + sRow + "KO", db);
  }
}

// Works as ReadClientLine does, with the same rule for the caller: the point is to be stored only
// when read has refused nothing.
TPOIDetail ReadPOILine(const std::string& sLine, char cSep, const std::vector<TPOIFileColumn>& aKinds,
                       TImportValueReader& read) {
  TPOIDetail p;
  p.iPOIId = -1;
  p.sCodePays = "F";
  // Starts from the values for "no position", so that HasPosition can tell a point whose file gave
  // none.
  p.dLati = kNoLatitude;
  p.dLongi = kNoLongitude;
  p.iGeocoded = 0;
  p.iType = 0;
  p.iActive = 0;
  TLambertPairs lambert;
  const std::vector<std::string> values = SplitImportLine(sLine, cSep, static_cast<int>(aKinds.size()), true);
  for (std::size_t i = 0; i < aKinds.size(); ++i) {
    const std::string sValue = ImportCell(values[i]);
    switch (aKinds[i]) {
      case pcLabel: p.sLabel = sValue; break;
      case pcCodePays: p.sCodePays = sValue; break;
      case pcCodePostal: p.sCodePostal = sValue; break;
      case pcCity: p.sCity = sValue; break;
      case pcAddress: p.sAddress = sValue; break;
      case pcLati: p.dLati = read.Latitude(i, sValue); break;
      case pcLongi: p.dLongi = read.Longitude(i, sValue); break;
      case pcType: p.iType = read.Type(i, sValue); break;
      case pcDescr: p.sDescr = sValue; break;
      case pcXLambert93:
        lambert.dX93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case pcYLambert93:
        lambert.dY93 = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case pcXLambert2E:
        lambert.dX2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      case pcYLambert2E:
        lambert.dY2E = read.Decimal(i, sValue, -kImportMaxLambertMetres, kImportMaxLambertMetres, 0);
        break;
      // The street number is recognised in the header but its value is not stored.
      case pcIgnored:
      case pcNumAddress: break;
    }
  }
  // Replaces a latitude and longitude read above when a Lambert pair is complete, and must come
  // before the test of the position.
  ApplyLambertPairs(lambert, p.dLati, p.dLongi);
  if (HasPosition(p.dLati, p.dLongi)) p.iGeocoded = 100;
  return p;
}

// Five decimals with a point, whatever the regional settings: 48.85 is written as 48.85000.
std::string Coordinate(double d) { return FormatFloat("0.00000", d, '.', ','); }

// The export lines of a list, header first.
template <class L, class F>
std::vector<std::string> ExportLines(const L& list, const char* sHeader, F line, int& iErrors,
                                     std::string& sLastError) {
  // The header is there even for an empty list, which gives a single line.
  std::vector<std::string> lines{sHeader};
  iErrors = 0;
  sLastError.clear();
  for (const auto& item : list) {
    // Caught item by item, so that one failure costs only its own line; a later failure replaces
    // the message kept.
    try {
      lines.push_back(line(*item));
    } catch (const std::exception& e) {
      ++iErrors;
      sLastError = e.what();
    }
  }
  return lines;
}

// The clients and the points differ only in makeLines. A null list is handled as an empty one and
// gives a file holding the header alone.
template <class L>
bool WriteExport(const L* list, const std::string& sFileName, std::string& sReport,
                 std::vector<std::string> (*makeLines)(const L&, int&, std::string&)) {
  SetDecimalSeparator('.');
  sReport.clear();
  int iErrors = 0;
  std::string sLastError;
  const std::vector<std::string> lines =
      list ? makeLines(*list, iErrors, sLastError) : makeLines(L(), iErrors, sLastError);
  // Two failed items whose last message is "x" give "x nb erreurs=2".
  if (iErrors > 0) sReport = sLastError + " nb erreurs=" + IntToStr(iErrors);
  // The file is written even when items failed: the lines that could be made are kept, and the
  // result is still false.
  try {
    WriteLinesToFile(sFileName, lines);
  } catch (const std::exception& e) {
    sReport = sReport.empty() ? std::string(e.what()) : sReport + " " + e.what();
    return false;
  }
  return iErrors == 0;
}

}  // namespace

// Returns false only before the transaction opens; once the header is accepted, failures of single
// lines end up in sErrorOut and the result is true.
bool ImportClientFile(TdmData& dm, const std::string& sFileName, bool bUpdate, std::string& sErrorOut) {
  sErrorOut.clear();
  std::vector<std::string> lines;
  char cSep = ';';
  TImportLineReport lineReport;
  if (!LoadListFile(sFileName, lines, cSep, sErrorOut, lineReport)) return false;
  std::vector<TClientFileColumn> aKinds;
  std::vector<std::string> names;
  if (!ReadClientHeader(lines[0], cSep, aKinds, sErrorOut, &names)) return false;
  // Set after the header is read, because ReadClientHeader clears the text it is given. What
  // follows only appends to it.
  sErrorOut = StrayQuotesText(lineReport);
  {
    // The block ends the transaction before the geocoding starts.
    TDbTransaction transaction(dm.MainDb().sConnection);
    // Record 0 is the header. The log row shows k, the record number, while the messages for the
    // user take the file line from aFirstLine[k].
    for (std::size_t k = 1; k < lines.size(); ++k) {
      // An exception costs its own line only; the loop goes on and the lines already stored are
      // still committed.
      try {
        const std::string sTrimmed = PrepareImportLine(lines[k], cSep, false);
        LogClient(">>>           Import CLIENT " + IntToStr(static_cast<std::int64_t>(k)) + "  " + sTrimmed,
                  dm.MainDb());
        if (IsBlankImportRecord(sTrimmed, cSep)) continue;
        std::string sAlias;
        // A new reader for each record, so that a refusal on one line does not carry over to the
        // next.
        TImportValueReader read(lineReport.aFirstLine[k], names, sErrorOut);
        TClientDetail c = ReadClientLine(sTrimmed, cSep, aKinds, sAlias, read);
        // A line with a value refused creates nothing: the reader noted why.
        if (read.Refused()) continue;
        if (sAlias.empty()) {
          StoreNamedClient(c, bUpdate, dm.MainDb());
        } else {
          StoreAliasedClient(c, sAlias, bUpdate, dm.MainDb());
        }
      } catch (const std::exception& e) {
        sErrorOut += " ";
        sErrorOut += e.what();
      }
    }
    transaction.Commit();
  }
  GeocodeClients(dm, false, dm.MainDb());
  return true;
}

// Follows the same steps as the client import, except that nothing here looks for a point already
// stored and no log rows are written.
bool ImportPOIFile(TdmData& dm, const std::string& sFileName, std::string& sErrorOut) {
  sErrorOut.clear();
  std::vector<std::string> lines;
  char cSep = ';';
  TImportLineReport lineReport;
  if (!LoadListFile(sFileName, lines, cSep, sErrorOut, lineReport)) return false;
  std::vector<TPOIFileColumn> aKinds;
  std::vector<std::string> names;
  if (!ReadPOIHeader(lines[0], cSep, aKinds, sErrorOut, &names)) return false;
  sErrorOut = StrayQuotesText(lineReport);
  {
    TDbTransaction transaction(dm.MainDb().sConnection);
    // One statement serves all the lines. Declared after the transaction, it is destroyed before
    // it.
    TDbQuery insert(dm.MainDb().sConnection, POIInsertSQL());
    for (std::size_t k = 1; k < lines.size(); ++k) {
      try {
        const std::string sLine = PrepareImportLine(lines[k], cSep, false);
        if (IsBlankImportRecord(sLine, cSep)) continue;
        TImportValueReader read(lineReport.aFirstLine[k], names, sErrorOut);
        TPOIDetail p = ReadPOILine(sLine, cSep, aKinds, read);
        if (read.Refused()) continue;
        if (!p.InsertToDB2(&insert))
          sErrorOut += " Ligne " + IntToStr(static_cast<std::int64_t>(FileLineNumber(lineReport.aFirstLine[k]))) +
                       " : point d'intérêt non enregistré.";
      } catch (const std::exception& e) {
        sErrorOut += " ";
        sErrorOut += e.what();
      }
    }
    transaction.Commit();
  }
  GeocodePOIs(dm, dm.MainDb());
  return true;
}

std::vector<std::string> ClientExportLines(const TClientList& list, int& iErrors, std::string& sLastError) {
  return ExportLines(
      list, kClientExportHeader,
      [](const TClientDetail& c) {
        // The cells must follow the order of kClientExportHeader. TYPE is stored from 0 and
        // written from 1, so 0 becomes "1", with the sum made in 64 bits so that the largest int
        // does not overflow. Duration, alias and opening hours are not written; ReadClientLine
        // gives them its defaults when the file is read back.
        return TextCell(CleanImportValue(c.sName)) + ";" + TextCell(CleanImportValue(c.sCode)) + ";" +
               TextCell(c.sCodePays) + ";" + TextCell(c.sCodePostal) + ";" + TextCell(c.sLocality) + ";" +
               TextCell(CleanImportValue(c.sAddress)) + ";" + Coordinate(c.dLati) + ";" + Coordinate(c.dLongi) + ";" +
               IntToStr(std::int64_t{c.iType} + 1) + ";" + TextCell(CleanImportValue(c.sTourCode)) + ";" +
               TextCell(CleanImportValue(c.sDescr));
      },
      iErrors, sLastError);
}

std::vector<std::string> POIExportLines(const TPOIList& list, int& iErrors, std::string& sLastError) {
  return ExportLines(
      list, kPOIExportHeader,
      [](const TPOIDetail& p) {
        // Same order as kPOIExportHeader, and the same shift of TYPE as for the clients.
        return TextCell(CleanImportValue(p.sLabel)) + ";" + TextCell(p.sCodePays) + ";" + TextCell(p.sCodePostal) +
               ";" + TextCell(p.sCity) + ";" + TextCell(CleanImportValue(p.sAddress)) + ";" + Coordinate(p.dLati) +
               ";" + Coordinate(p.dLongi) + ";" + IntToStr(std::int64_t{p.iType} + 1) + ";" +
               TextCell(CleanImportValue(p.sDescr));
      },
      iErrors, sLastError);
}

bool ExportClientFile(const TClientList* list, const std::string& sFileName, std::string& sReport) {
  return WriteExport(list, sFileName, sReport, &ClientExportLines);
}

bool ExportPOIFile(const TPOIList* list, const std::string& sFileName, std::string& sReport) {
  return WriteExport(list, sFileName, sReport, &POIExportLines);
}

}  // namespace tarnivo
