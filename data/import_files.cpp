/*
 * Holds the reading rules that the import files share, and the quoting rules of the exports. A
 * file is read into lines, lines that a quoted cell spans are joined into records, the header is
 * matched against a table of names, and each record is split into one value per column.
 * TImportValueReader then converts the values: it returns a fallback for what it cannot accept,
 * notes the reason and marks the record as refused, which the caller must check. The rest converts
 * dates, times, Lambert coordinates and INSEE codes, and writes log rows.
 */
#include "data/import_files.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_geoalgo.h"
#include "planning/u_planif_basis_log.h"
#include "data/d_data.h"
#include "planning/u_planif_basis_client.h"
#include "platform/db.h"
#include "platform/gcc_warnings.h"
#include "platform/ini_file.h"
#include "platform/log_file.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

// GCC 12 sees overlaps in libstdc++'s inlined copies of literals into texts ("x" + s, s = "x"),
// which cannot overlap: a known false positive of that compiler, met throughout this unit.
TARNIVO_GCC_WARNING_OFF("-Wrestrict");

namespace tarnivo {

namespace {

// One entry of a header table; several names may lead to the same kind, as NOM and NAME do for the
// steps.
template <typename K>
struct TNamedKind {
  std::string_view sName;
  K kind;
};

// The comparison is exact, so sName must already be cleaned and in capitals, as ReadHeader makes
// it. A name outside the table gives the ignored kind and not an error.
template <typename K, std::size_t N>
K LookUp(const TNamedKind<K> (&table)[N], std::string_view sName, K ignored) {
  for (const auto& entry : table)
    if (entry.sName == sName) return entry.kind;
  return ignored;
}

// Steps accept French and English names. LABEL has a kind of its own and does not stand in for
// NOM.
constexpr TNamedKind<TStepFileColumn> kStepNames[] = {
    {"CODE", scCode},
    {"NOM", scName},
    {"NAME", scName},
    {"LABEL", scLabel},
    {"PAYS", scCodePays},
    {"COUNTRY", scCodePays},
    {"CODE_POSTAL", scCodePostal},
    {"ZIPCODE", scCodePostal},
    {"CODE_INSEE", scCodeInsee},
    {"LOCALITE", scCity},
    {"CITY", scCity},
    {"NOM_RUE", scAddress},
    {"STREET", scAddress},
    {"NUM_RUE", scNumAddress},
    {"STREET_NUM", scNumAddress},
    {"LATITUDE", scLati},
    {"LONGITUDE", scLongi},
    {"DUREE", scDuration},
    {"DURATION", scDuration},
    {"QUANTITE", scQuantity},
    {"QUANTITY", scQuantity},
    {"DATE_DEBUT", scDateStart},
    {"DATE_START", scDateStart},
    {"DATE", scDateStart},
    {"DATE_AU_PLUS_TOT", scDateFrom},
    {"DATE_SOONER", scDateFrom},
    {"DATE_AU_PLUS_TARD", scDateTo},
    {"DATE_LATER", scDateTo},
    {"HEURE_AU_PLUS_TOT", scBeginSooner},
    {"HOUR_SOONER", scBeginSooner},
    {"AU_PLUS_TOT", scBeginSooner},
    {"HEURE_AU_PLUS_TARD", scBeginLater},
    {"HOUR_LATER", scBeginLater},
    {"AU_PLUS_TARD", scBeginLater},
    {"CODE_RESSOURCE", scResCode},
    {"RESOURCE_CODE", scResCode},
    {"CODE_TOURNEE", scTourCode},
    {"TOUR_CODE", scTourCode},
    {"ORDRE", scStepOrder},
    {"ORDER", scStepOrder},
    {"FLUX", scFlux},
    {"FLOW", scFlux},
    {"MASTER_TOUR", scMasterTour},
    {"TOURNEE_CADRE", scMasterTour},
    {"CONTACT_NOM", scContactName},
    {"CONTACT_NAME", scContactName},
    {"CONTACT_TEL", scContactTel},
    {"CONTACT_EMAIL", scContactEmail},
    {"DESCRIPTION", scDataUser},
    {"MES_DONNEES_COMPLEMENTAIRES", scDataUser},
    {"X_LAMBERT93", scXLambert93},
    {"Y_LAMBERT93", scYLambert93},
    {"X_LAMBERT2E", scXLambert2E},
    {"Y_LAMBERT2E", scYLambert2E},
};

// A name missing from this table is not lost: ReadResourceHeader returns it among the free
// columns.
constexpr TNamedKind<TResourceFileColumn> kResourceNames[] = {
    {"NOM", rcLabel},
    {"CODE", rcCode},
    {"PAYS", rcCodePays},
    {"CODE_POSTAL", rcCodePostal},
    {"CODE_INSEE", rcCodeInsee},
    {"LOCALITE", rcCity},
    {"NOM_RUE", rcAddress},
    {"NUM_RUE", rcNumAddress},
    {"LATITUDE", rcLati},
    {"LONGITUDE", rcLongi},
    {"DEBUT", rcBegin},
    {"FIN", rcEnd},
    {"CAPACITE", rcCapacity},
    {"X_LAMBERT93", rcXLambert93},
    {"Y_LAMBERT93", rcYLambert93},
    {"X_LAMBERT2E", rcXLambert2E},
    {"Y_LAMBERT2E", rcYLambert2E},
};

// The day columns run from LUNDI as day 1 to DIMANCHE as day 7, the numbering that
// ClientOpenMinute and ClientCloseMinute use.
constexpr TNamedKind<TClientFileColumn> kClientNames[] = {
    {"NOM", ccName},
    {"CODE", ccCode},
    {"PAYS", ccCodePays},
    {"CODE_POSTAL", ccCodePostal},
    {"LOCALITE", ccLocality},
    {"RUE", ccAddress},
    {"NOM_RUE", ccAddress},
    {"LATITUDE", ccLati},
    {"LONGITUDE", ccLongi},
    {"TYPE", ccType},
    {"CODE_TOURNEE", ccTourCode},
    {"TOUR_CODE", ccTourCode},
    {"DESCRIPTION", ccDescr},
    {"DESCR", ccDescr},
    {"DUREE", ccDuration},
    {"ALIAS", ccAlias},
    {"LUNDI_DEBUT", ccOpen1},
    {"MARDI_DEBUT", ccOpen2},
    {"MERCREDI_DEBUT", ccOpen3},
    {"JEUDI_DEBUT", ccOpen4},
    {"VENDREDI_DEBUT", ccOpen5},
    {"SAMEDI_DEBUT", ccOpen6},
    {"DIMANCHE_DEBUT", ccOpen7},
    {"LUNDI_FIN", ccClose1},
    {"MARDI_FIN", ccClose2},
    {"MERCREDI_FIN", ccClose3},
    {"JEUDI_FIN", ccClose4},
    {"VENDREDI_FIN", ccClose5},
    {"SAMEDI_FIN", ccClose6},
    {"DIMANCHE_FIN", ccClose7},
    {"AU_PLUS_TOT", ccBeginSooner},
    {"AU_PLUS_TARD", ccBeginLater},
    {"X_LAMBERT93", ccXLambert93},
    {"Y_LAMBERT93", ccYLambert93},
    {"X_LAMBERT2E", ccXLambert2E},
    {"Y_LAMBERT2E", ccYLambert2E},
};

// NUM_RUE is listed here although the import of the points stores nothing from it.
constexpr TNamedKind<TPOIFileColumn> kPOINames[] = {
    {"NOM", pcLabel},
    {"PAYS", pcCodePays},
    {"CODE_POSTAL", pcCodePostal},
    {"LOCALITE", pcCity},
    {"NOM_RUE", pcAddress},
    {"NUM_RUE", pcNumAddress},
    {"LATITUDE", pcLati},
    {"LONGITUDE", pcLongi},
    {"TYPE", pcType},
    {"DESCRIPTION", pcDescr},
    {"DESCR", pcDescr},
    {"X_LAMBERT93", pcXLambert93},
    {"Y_LAMBERT93", pcYLambert93},
    {"X_LAMBERT2E", pcXLambert2E},
    {"Y_LAMBERT2E", pcYLambert2E},
};

// Looks at the first iCount kinds only. The count is clamped to the list, so 10 with four kinds
// searches four, and a negative count searches none.
template <typename K>
bool ColumnPresent(const std::vector<K>& aKinds, int iCount, K kind) {
  const int iEnd = std::clamp(iCount, 0, static_cast<int>(aKinds.size()));
  return std::find(aKinds.begin(), aKinds.begin() + iEnd, kind) != aKinds.begin() + iEnd;
}

// Adds a failed requirement: each name followed by a blank.
void Missing(int& iFailed, std::string& sList, std::initializer_list<std::string_view> names) {
  // Counts requirements and not names: three names of which one would do add 1.
  ++iFailed;
  for (std::string_view sName : names) {
    sList += sName;
    sList += ' ';
  }
}

// The common header reading: every field cleaned, upper-cased and looked up.
template <typename K, typename GetKind, typename Check>
bool ReadHeader(std::string sLine, char cSep, std::vector<K>& aKinds, std::string& sError, GetKind getKind, Check check,
                std::vector<std::string>* names = nullptr) {
  // names is only appended to here; the public functions clear it before the call.
  aKinds.clear();
  sError.clear();
  std::size_t iPos = 0;
  while (iPos < sLine.size()) {
    if (aKinds.size() == static_cast<std::size_t>(kImportMaxColumns)) {
      // Refused as soon as the limit is passed: the rest is only counted, so that the error still
      // gives the whole count. A final separator opens no column.
      std::size_t iMore = static_cast<std::size_t>(std::count(sLine.begin() + iPos, sLine.end(), cSep));
      // The rest "A;B;C" has two separators and counts three columns; "A;B;C;" has three and
      // counts three as well.
      if (sLine.back() != cSep) ++iMore;
      sError = TooManyColumnsText(static_cast<int>(std::min<std::size_t>(aKinds.size() + iMore, INT_MAX)));
      return false;
    }
    // Cleaned and put in capitals because the tables are compared exactly: a field written "Nom",
    // quotes included, becomes NOM.
    const std::string sName = UpperCase(CleanImportValue(ReadImportField(sLine, iPos, cSep)));
    // Kinds and names grow together, so one index serves for both.
    aKinds.push_back(getKind(sName));
    if (names) names->push_back(sName);
  }
  int iFailed = 0;
  std::string sList;
  // The requirements are checked only once the whole header is read, so the message lists
  // everything that is missing.
  if (check(aKinds, static_cast<int>(aKinds.size()), iFailed, sList)) return true;
  sError = HeaderErrorText(iFailed, sList);
  return false;
}

// dDayFraction is written only on success.
bool TryParseTime(const std::string& sValue, double& dDayFraction) {
  TDateTime dt = 0;
  if (!TryStrToTime(sValue, dt)) return false;
  dDayFraction = dt;
  return true;
}

}  // namespace

// Double quotes disappear and apostrophes become blanks, so "L'Orme" gives "L Orme". BlankQuotes
// differs: it turns both into blanks and keeps the length.
std::string CleanImportValue(std::string_view sValue) {
  std::string sResult;
  sResult.reserve(sValue.size());
  for (char c : sValue) {
    if (c == '"') continue;
    sResult += c == '\'' ? ' ' : c;
  }
  return sResult;
}

TStepFileColumn GetStepColumn(std::string_view sName) { return LookUp(kStepNames, sName, scIgnored); }
TResourceFileColumn GetResourceColumn(std::string_view sName) { return LookUp(kResourceNames, sName, rcIgnored); }
TClientFileColumn GetClientColumn(std::string_view sName) { return LookUp(kClientNames, sName, ccIgnored); }
TPOIFileColumn GetPOIColumn(std::string_view sName) { return LookUp(kPOINames, sName, pcIgnored); }

// One of the two columns is enough, so their absence is a single failure shown as "NOM/CODE".
bool CheckStepColumns(const std::vector<TStepFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList) {
  iFailed = 0;
  sList.clear();
  if (!ColumnPresent(aKinds, iCount, scName) && !ColumnPresent(aKinds, iCount, scCode))
    Missing(iFailed, sList, {"NOM/CODE"});
  return iFailed == 0;
}

// Two separate requirements: a name, and one of three ways to find the place. A header with CODE
// alone fails both, and sList becomes "NOM CODE_POSTAL CODE_INSEE LOCALITE ".
bool CheckResourceColumns(const std::vector<TResourceFileColumn>& aKinds, int iCount, int& iFailed,
                          std::string& sList) {
  iFailed = 0;
  sList.clear();
  if (!ColumnPresent(aKinds, iCount, rcLabel)) Missing(iFailed, sList, {"NOM"});
  if (!ColumnPresent(aKinds, iCount, rcCodePostal) && !ColumnPresent(aKinds, iCount, rcCodeInsee) &&
      !ColumnPresent(aKinds, iCount, rcCity))
    Missing(iFailed, sList, {"CODE_POSTAL", "CODE_INSEE", "LOCALITE"});
  return iFailed == 0;
}

bool CheckClientColumns(const std::vector<TClientFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList) {
  iFailed = 0;
  sList.clear();
  if (!ColumnPresent(aKinds, iCount, ccName)) Missing(iFailed, sList, {"NOM"});
  return iFailed == 0;
}

bool CheckPOIColumns(const std::vector<TPOIFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList) {
  iFailed = 0;
  sList.clear();
  if (!ColumnPresent(aKinds, iCount, pcLabel)) Missing(iFailed, sList, {"NOM"});
  return iFailed == 0;
}

// Singular or plural follows the number of failed requirements, so the three names of a missing
// place still read "Champ" when NOM is present.
std::string HeaderErrorText(int iFailed, const std::string& sList) {
  if (iFailed <= 1) return "Champ " + sList + " non trouvé.";
  return "Champs " + sList + " non trouvés.";
}

std::string TooManyColumnsText(int iCount) {
  return "L'en-tête compte " + IntToStr(iCount) + " colonnes ; " + IntToStr(kImportMaxColumns) + " au plus sont lues.";
}

bool ReadStepHeader(std::string sLine, char cSep, std::vector<TStepFileColumn>& aKinds, std::string& sError,
                    std::vector<std::string>* names) {
  // ReadHeader appends, so names left from an earlier file would shift the columns named in the
  // messages.
  if (names) names->clear();
  return ReadHeader(std::move(sLine), cSep, aKinds, sError, GetStepColumn, CheckStepColumns, names);
}

bool ReadClientHeader(std::string sLine, char cSep, std::vector<TClientFileColumn>& aKinds, std::string& sError,
                      std::vector<std::string>* names) {
  if (names) names->clear();
  return ReadHeader(std::move(sLine), cSep, aKinds, sError, GetClientColumn, CheckClientColumns, names);
}

bool ReadPOIHeader(std::string sLine, char cSep, std::vector<TPOIFileColumn>& aKinds, std::string& sError,
                   std::vector<std::string>* names) {
  if (names) names->clear();
  return ReadHeader(std::move(sLine), cSep, aKinds, sError, GetPOIColumn, CheckPOIColumns, names);
}

bool ReadResourceHeader(std::string sLine, char cSep, std::vector<TResourceFileColumn>& aKinds, std::string& sFreeNames,
                        std::string& sError, std::vector<std::string>* names) {
  // The names are needed below even when the caller does not ask for them, so a local list stands
  // in.
  std::vector<std::string> own;
  std::vector<std::string>& read = names ? *names : own;
  read.clear();
  const bool bOk = ReadHeader(std::move(sLine), cSep, aKinds, sError, GetResourceColumn, CheckResourceColumns, &read);
  sFreeNames.clear();
  // Runs for a refused header too. "NOM;LOCALITE;COULEUR;TAILLE" gives "COULEUR;TAILLE", joined
  // with the file's own separator.
  for (std::size_t i = 0; i < aKinds.size(); ++i) {
    if (aKinds[i] != rcIgnored) continue;
    if (!sFreeNames.empty()) sFreeNames += cSep;
    sFreeNames += read[i];
  }
  return bOk;
}

std::string ImportFileTooLargeText(const std::string& sFile) {
  const std::string sDefault = "Le fichier \"%s\" est trop volumineux : une importation lit au plus %d Mo.";
  // Without a data module the built-in French text is used.
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_FILE_TOO_LARGE", sDefault) : sDefault;
  // The size goes in first and the file name last, so that a "%d" inside the name is not replaced.
  // Shifting by 20 bits turns bytes into units of 1048576.
  return ReplaceAll(ReplaceAll(sLabel, "%d", IntToStr(static_cast<std::int64_t>(kImportMaxFileBytes >> 20))), "%s",
                    sFile);
}

std::string ImportFileTooManyLinesText(const std::string& sFile) {
  const std::string sDefault = "Le fichier \"%s\" compte trop de lignes : une importation lit au plus %d lignes.";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_FILE_TOO_MANY_LINES", sDefault) : sDefault;
  // Filled in the same order as above, for the same reason.
  return ReplaceAll(ReplaceAll(sLabel, "%d", IntToStr(static_cast<std::int64_t>(kImportMaxLines))), "%s", sFile);
}

// Only the two limits get a message of their own; any other failure of the reading passes through
// unchanged. pEncoding is written only after a successful read.
std::vector<std::string> ReadImportLines(const std::string& sFile, bool bFollowLinks, TTextEncoding* pEncoding) {
  try {
    TTextEncoding encoding;
    std::vector<std::string> lines = ReadLinesFromFile(
        sFile, encoding,
        {.bFollowLinks = bFollowLinks, .iMaxBytes = kImportMaxFileBytes, .iMaxLines = kImportMaxLines});
    if (pEncoding) *pEncoding = encoding;
    return lines;
  } catch (const EFileTooLarge&) {
    throw EInOutError(ImportFileTooLargeText(sFile));
  } catch (const EFileTooManyLines&) {
    throw EInOutError(ImportFileTooManyLinesText(sFile));
  }
}

namespace {

// Control characters count as blanks, but the separator never does, even when it is a tab. The
// cast keeps bytes from 0x80 up, which a signed char makes negative, from passing for blanks.
bool IsBlankBefore(char c, char cSep) { return c != cSep && static_cast<unsigned char>(c) <= ' '; }

std::string BlankQuotes(std::string s) {
  std::replace_if(
      s.begin(), s.end(), [](char c) { return c == '"' || c == '\''; }, ' ');
  return s;
}

}  // namespace

// Trims the ends without touching a separator: in a tab file a leading tab is an empty first field
// and dropping it would shift the columns. Pass false for bBlankQuotes when the record is still to
// be split, since quoted cells are recognised by their quotes.
std::string PrepareImportLine(std::string_view sLine, char cSep, bool bBlankQuotes) {
  std::size_t iFirst = 0, iEnd = sLine.size();
  while (iFirst < iEnd && IsBlankBefore(sLine[iFirst], cSep)) ++iFirst;
  while (iEnd > iFirst && IsBlankBefore(sLine[iEnd - 1], cSep)) --iEnd;
  std::string sResult(sLine.substr(iFirst, iEnd - iFirst));
  return bBlankQuotes ? BlankQuotes(std::move(sResult)) : sResult;
}

namespace {

// Describes one cell for ReadQuoted and a whole line for LineEnd; JoinQuotedLines acts on the
// latter.
enum class TQuotedEnd { Closed, Open, Broken };

// The text of a quoted cell from iPos, just after its opening quote (or at the start of a line
// that continues it), appended to sValue when given. Closed: iPos is at the separator or the end
// that follows the closing quote and its blanks. Open: the text ended inside the cell, iPos at
// the end. Broken: the closing quote is followed by something else; iPos is left as it was.
TQuotedEnd ReadQuoted(std::string_view s, std::size_t& iPos, char cSep, std::string* sValue) {
  // Works on a copy of the position so that Broken can leave iPos alone. sValue may have received
  // text by then, which the caller has to drop.
  std::size_t i = iPos;
  for (;;) {
    const std::size_t iQuote = s.find('"', i);
    if (iQuote == std::string_view::npos) {
      if (sValue) sValue->append(s.substr(i));
      iPos = s.size();
      return TQuotedEnd::Open;
    }
    if (sValue) sValue->append(s.substr(i, iQuote - i));
    // A doubled quote stands for one: after the opening quote, the text 12"" pipe";x yields 12"
    // pipe and stops at the ';'.
    if (iQuote + 1 < s.size() && s[iQuote + 1] == '"') {
      if (sValue) *sValue += '"';
      i = iQuote + 2;
      continue;
    }
    std::size_t iAfter = iQuote + 1;
    while (iAfter < s.size() && IsBlankBefore(s[iAfter], cSep)) ++iAfter;
    // Blanks between the closing quote and the separator are accepted, any other character is not:
    // "abc" ; closes, "abc"d does not.
    if (iAfter < s.size() && s[iAfter] != cSep) return TQuotedEnd::Broken;
    iPos = iAfter;
    return TQuotedEnd::Closed;
  }
}

// Where a line leaves its last field: inside a quoted cell (Open), or not. A line that starts
// inside a cell continued from the line before is Broken when that cell does not close properly.
// iFields counts the fields the line starts, as ReadImportField reads them.
TQuotedEnd LineEnd(std::string_view s, char cSep, bool bInsideCell, std::size_t& iFields) {
  std::size_t i = 0;
  // The continued cell was counted on the line where it opened, so it adds nothing to iFields,
  // which the caller carries from line to line.
  if (bInsideCell) {
    const TQuotedEnd end = ReadQuoted(s, i, cSep, nullptr);
    if (end != TQuotedEnd::Closed) return end;
    if (i == s.size()) return TQuotedEnd::Closed;
    ++i;
  }
  for (;;) {
    // A separator at the very end opens no further field.
    if (i >= s.size()) return TQuotedEnd::Closed;
    ++iFields;
    while (i < s.size() && IsBlankBefore(s[i], cSep)) ++i;
    if (i < s.size() && s[i] == '"') {
      std::size_t iCell = i + 1;
      const TQuotedEnd end = ReadQuoted(s, iCell, cSep, nullptr);
      if (end == TQuotedEnd::Open) return end;
      if (end == TQuotedEnd::Closed) {
        if (iCell == s.size()) return TQuotedEnd::Closed;
        i = iCell + 1;
        continue;
      }
    }
    // Reached by plain fields and by cells that are Broken: these end at the next separator, even
    // one between the quotes, as ReadImportField has it.
    const std::size_t iSep = s.find(cSep, i);
    if (iSep == std::string_view::npos) return TQuotedEnd::Closed;
    i = iSep + 1;
  }
}

bool IsFormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@'; }

// A sign, digits and at most one decimal separator followed by digits.
bool IsPlainNumber(std::string_view s) {
  // "-12,5" and "+33" pass; "-", "1.", ".5", "1e5" and "-1+2" do not.
  std::size_t i = s.empty() || (s[0] != '+' && s[0] != '-') ? 0 : 1;
  const auto digits = [&] {
    const std::size_t iStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > iStart;
  };
  if (!digits()) return false;
  if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
    ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

}  // namespace

// A properly closed cell comes back without its outer quotes and with doubled quotes reduced;
// anything else is read as plain text. From "Paris; Nord" ;75 with its quotes, the value is Paris;
// Nord and iPos ends on the 7.
std::string ReadImportField(std::string_view sLine, std::size_t& iPos, char cSep) {
  std::size_t i = iPos;
  while (i < sLine.size() && IsBlankBefore(sLine[i], cSep)) ++i;
  if (i < sLine.size() && sLine[i] == '"') {
    std::size_t iCell = i + 1;
    std::string sValue;
    if (ReadQuoted(sLine, iCell, cSep, &sValue) == TQuotedEnd::Closed) {
      // Steps over the separator but not past the end of the line, so that loops testing iPos
      // against the size stop.
      iPos = iCell == sLine.size() ? iCell : iCell + 1;
      return sValue;
    }
  }
  // iPos still stands at the start of the field, because only copies were moved, so an unclosed
  // quote stays in the value.
  return NextField(sLine, iPos, cSep);
}

// Returns iColumns values whatever the line holds; fields beyond them are left unread. Quotes are
// blanked after the split, when they no longer mark cells.
std::vector<std::string> SplitImportLine(std::string_view sLine, char cSep, int iColumns, bool bBlankQuotes) {
  std::vector<std::string> values;
  // A negative count cast to size_t would ask for a huge reservation.
  values.reserve(static_cast<std::size_t>(std::max(iColumns, 0)));
  std::size_t iPos = 0;
  for (int i = 0; i < iColumns; ++i) {
    std::string sValue = ReadImportField(sLine, iPos, cSep);
    values.push_back(bBlankQuotes ? Trim(BlankQuotes(std::move(sValue))) : std::move(sValue));
  }
  return values;
}

// An empty record, one made of separators only, and cells holding nothing but quotes and blanks
// are blank.
bool IsBlankImportRecord(std::string_view sRecord, char cSep) {
  std::size_t iPos = 0;
  while (iPos < sRecord.size())
    if (!Trim(BlankQuotes(ReadImportField(sRecord, iPos, cSep))).empty()) return false;
  return true;
}

namespace {

// The fields of a line read alone, an open quote read as it stands.
std::size_t FieldsAsItStands(std::string_view sLine, char cSep) {
  // Unlike LineEnd, this goes on through an open quote: "a;b with no closing quote is one field
  // there and two here.
  std::size_t iFields = 0;
  for (std::size_t iPos = 0; iPos < sLine.size(); ++iFields) ReadImportField(sLine, iPos, cSep);
  return iFields;
}

}  // namespace

// Joins lines while a quoted cell stays open, unless the result would not fit the header. With
// three columns, the lines A;"rue and 12";x make one record of three fields. A cell that does not
// close in time is taken for a stray quote and its lines stay separate.
std::vector<std::string> JoinQuotedLines(std::vector<std::string> lines, char cSep, TImportLineReport* report) {
  std::vector<std::string> records;
  records.reserve(lines.size());
  // Records and aFirstLine grow together, so the entry at a record's index is the line where it
  // starts.
  const auto keep = [&](std::size_t iLine, std::string sRecord) {
    records.push_back(std::move(sRecord));
    if (report) report->aFirstLine.push_back(iLine);
  };
  if (report) *report = {};
  if (lines.empty()) return records;
  std::size_t iColumns = 0;
  // The header is taken alone, without joining, and its field count becomes the limit for joined
  // records.
  LineEnd(lines[0], cSep, false, iColumns);
  keep(0, std::move(lines[0]));
  std::size_t k = 1;
  while (k < lines.size()) {
    std::size_t iFields = 0;
    if (LineEnd(lines[k], cSep, false, iFields) != TQuotedEnd::Open) {
      keep(k, std::move(lines[k]));
      ++k;
      continue;
    }
    std::size_t j = k + 1;
    TQuotedEnd end = TQuotedEnd::Open;
    // A line that already has too many fields is not continued; only that line is then kept as it
    // stands.
    if (iFields <= iColumns) {
      for (; j < lines.size(); ++j) {
        // iFields keeps adding up, so the test below sees the count of the whole record so far.
        end = LineEnd(lines[j], cSep, true, iFields);
        if (end != TQuotedEnd::Open || iFields > iColumns) break;
      }
    }
    // Lines that each hold the header's columns are the records they look like: a stray quote
    // opened a cell that another one closed further down.
    const auto eachWhole = [&] {
      // With three columns, A;"x;1 followed by B;y";2 would close as one record of three fields,
      // yet each line read alone has three too, so both stay records.
      for (std::size_t i = k; i <= j; ++i)
        if (FieldsAsItStands(lines[i], cSep) != iColumns) return false;
      return true;
    };
    // The bound on j must be tested before eachWhole, which reads lines[j].
    if (iFields <= iColumns && j < lines.size() && end == TQuotedEnd::Closed && !eachWhole()) {
      if (report) report->aJoined.emplace_back(k, j);
      std::string sRecord = std::move(lines[k]);
      for (std::size_t i = k + 1; i <= j; ++i) {
        // Puts back the line break that belongs to the cell's text.
        sRecord += '\n';
        sRecord += lines[i];
      }
      keep(k, std::move(sRecord));
      k = j + 1;
      continue;
    }
    // Only the line that opened the cell is reported, not the lines it ran over.
    if (report) report->aStrayQuotes.push_back(k);
    // Each line is looked at twice at most: the lines the cell ran over are not tried again. The
    // line that took the record past the header's columns, or closed the cell of lines each
    // whole, may start a record of its own.
    for (; k < j; ++k) keep(k, std::move(lines[k]));
  }
  return records;
}

std::string JoinedLinesText(std::size_t iFirstLine, std::size_t iLastLine) {
  const std::string sDefault =
      "Lignes %a à %b : lues comme un seul enregistrement, une cellule entre guillemets les réunit.";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_JOINED_LINES", sDefault) : sDefault;
  return FillPlaceholders(sLabel, {{'a', IntToStr(static_cast<std::int64_t>(FileLineNumber(iFirstLine)))},
                                   {'b', IntToStr(static_cast<std::int64_t>(FileLineNumber(iLastLine)))}});
}

std::string StrayQuotesText(const TImportLineReport& report) {
  const std::string sDefault = "Ligne %d : guillemet non refermé, ligne lue telle quelle.";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_STRAY_QUOTE", sDefault) : sDefault;
  // Stays empty when there is nothing to report. Each note starts with a blank so that it can be
  // added behind another.
  std::string sText;
  for (std::size_t iLine : report.aStrayQuotes)
    sText += " " + ReplaceAll(sLabel, "%d", IntToStr(static_cast<std::int64_t>(FileLineNumber(iLine))));
  for (const auto& [iFirst, iLast] : report.aJoined) sText += " " + JoinedLinesText(iFirst, iLast);
  return sText;
}

// Writes what ReadQuoted reads back: a"b becomes "a""b", and a value with no special character
// stays bare.
std::string QuoteExportCell(std::string_view sValue, char cSep) {
  // The array has no closing zero, so its size is given to the view explicitly.
  const char aSpecial[] = {cSep, '"', '\r', '\n'};
  if (sValue.find_first_of(std::string_view(aSpecial, sizeof aSpecial)) == std::string_view::npos)
    return std::string(sValue);
  std::string s = "\"";
  for (char c : sValue) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + '"';
}

std::string WithoutControls(std::string_view sText) {
  std::string s;
  s.reserve(sText.size());
  for (char c : sText) {
    // Zero bytes are dropped, while the other control characters become a blank so that the words
    // around them stay apart. Tabs and line breaks are kept.
    if (c == '\0') continue;
    s += static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n' ? ' ' : c;
  }
  return s;
}

std::string ExportCellText(std::string_view sText) {
  std::string s = WithoutControls(sText);
  // Runs after the zero bytes are gone, so the first character tested is the one written.
  // "=SUM(A1)" gets an apostrophe in front; "-12.5" is a plain number and stays as it is.
  if (!s.empty() && IsFormulaStart(s[0]) && !IsPlainNumber(s)) s.insert(0, 1, '\'');
  return s;
}

// The apostrophe goes in before the cell is quoted, so it ends up inside the quotes: =A;B with ';'
// gives "'=A;B".
std::string ExportTextCell(std::string_view sText, char cSep) { return QuoteExportCell(ExportCellText(sText), cSep); }

// A tab is chosen only when NOM, in capitals, stands right before one; any other header is read
// with ';'.
char ClientFileSeparator(std::string_view sFirstLine) {
  return sFirstLine.find("NOM\t") != std::string_view::npos ? '\t' : ';';
}

namespace {

std::string LineText(std::size_t iLineIndex) { return IntToStr(static_cast<std::int64_t>(FileLineNumber(iLineIndex))); }

}  // namespace

// The text starts with a blank because the reader appends it to the messages already there.
std::string ImportValueRefusedText(std::size_t iLineIndex, std::string_view sColumn, std::string_view sValue,
                                   std::string_view sMin, std::string_view sMax) {
  const std::string sDefault = "Ligne %d, colonne %s : la valeur %v est hors des limites (%a à %b).";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_VALUE_OUT_OF_RANGE", sDefault) : sDefault;
  return " " + FillPlaceholders(sLabel,
                                {{'d', LineText(iLineIndex)}, {'s', sColumn}, {'v', sValue}, {'a', sMin}, {'b', sMax}});
}

namespace {

// The label key finds the translated text; sDefault is the French one to fall back on.
struct TUnreadableText {
  TImportValueKind eKind;
  const char* sLabel;
  const char* sDefault;
};

// The first entry also serves for a kind that the table does not list. Only the date text uses %f,
// the expected format.
constexpr TUnreadableText kUnreadableTexts[] = {
    {TImportValueKind::ivWhole, "STR_IMPORT_VALUE_NOT_WHOLE",
     "Ligne %d, colonne %s : la valeur %v n'est pas un nombre entier."},
    {TImportValueKind::ivNumber, "STR_IMPORT_VALUE_NOT_NUMBER",
     "Ligne %d, colonne %s : la valeur %v n'est pas un nombre."},
    {TImportValueKind::ivTime, "STR_IMPORT_VALUE_NOT_TIME",
     "Ligne %d, colonne %s : la valeur %v n'est pas une heure (hh:mm) ni un nombre de minutes."},
    {TImportValueKind::ivDuration, "STR_IMPORT_VALUE_NOT_DURATION",
     "Ligne %d, colonne %s : la valeur %v n'est pas une durée (hh:mm ou minutes)."},
    {TImportValueKind::ivDate, "STR_IMPORT_VALUE_NOT_DATE",
     "Ligne %d, colonne %s : la valeur %v n'est pas une date au format %f."},
    {TImportValueKind::ivFlux, "STR_IMPORT_VALUE_NOT_FLUX",
     "Ligne %d, colonne %s : la valeur %v n'est ni un nombre, ni DELIVERY, ni PICKUP."},
};

// A refused value as the file wrote it, cut short when it is long.
std::string ShownValue(std::string_view sValue) { return Utf8Left(Trim(sValue), 40); }

// A blank cell counts as not given: the readers below return their fallback for it without
// refusing the record.
bool Given(std::string_view sValue) { return !Trim(sValue).empty(); }

}  // namespace

std::string ImportValueUnreadableText(std::size_t iLineIndex, std::string_view sColumn, std::string_view sValue,
                                      TImportValueKind eKind, std::string_view sDateFormat) {
  const TUnreadableText* text = &kUnreadableTexts[0];
  for (const TUnreadableText& t : kUnreadableTexts)
    if (t.eKind == eKind) text = &t;
  const std::string sLabel = dmData ? dmData->GetLangLabel(text->sLabel, text->sDefault) : text->sDefault;
  return " " +
         FillPlaceholders(sLabel, {{'d', LineText(iLineIndex)}, {'s', sColumn}, {'v', sValue}, {'f', sDateFormat}});
}

std::string ImportValidityReversedText(std::size_t iLineIndex, TDateTime dtFrom, TDateTime dtTo) {
  const std::string sDefault = "Ligne %d : la date au plus tôt %a est après la date au plus tard %b.";
  const std::string sLabel = dmData ? dmData->GetLangLabel("STR_IMPORT_VALIDITY_REVERSED", sDefault) : sDefault;
  return " " +
         FillPlaceholders(sLabel, {{'d', LineText(iLineIndex)}, {'a', DateToStr(dtFrom)}, {'b', DateToStr(dtTo)}});
}

// Falls back on the position counted from 1 when the header gave no name: index 2 is shown as "3".
std::string TImportValueReader::Column(std::size_t iColumn) const {
  return iColumn < names_.size() ? names_[iColumn] : IntToStr(static_cast<std::int64_t>(iColumn) + 1);
}

// Marks the whole record but does not stop the reading, so several bad values of one line are all
// reported.
void TImportValueReader::Refuse(std::size_t iColumn, std::string_view sValue, const std::string& sMin,
                                const std::string& sMax) {
  bRefused_ = true;
  sErrors_ += ImportValueRefusedText(iLine_, Column(iColumn), ShownValue(sValue), sMin, sMax);
}

// For a fault that concerns the record and not one column; the caller brings the finished text.
void TImportValueReader::RefuseRecord(const std::string& sText) {
  bRefused_ = true;
  sErrors_ += sText;
}

void TImportValueReader::RefuseUnreadable(std::size_t iColumn, std::string_view sValue, TImportValueKind eKind,
                                          std::string_view sDateFormat) {
  bRefused_ = true;
  sErrors_ += ImportValueUnreadableText(iLine_, Column(iColumn), ShownValue(sValue), eKind, sDateFormat);
}

// The limits must lie within int, since an accepted value is cast to it. The fallback is returned
// for a blank, an unreadable and an out-of-range value alike; only the last two refuse the record.
int TImportValueReader::Whole(std::size_t iColumn, std::string_view sValue, std::int64_t iMin, std::int64_t iMax,
                              int iUnreadable) {
  std::int64_t i = 0;
  if (!Given(sValue)) return iUnreadable;
  // Read in 64 bits so that 3000000000 is reported as out of range and not as unreadable.
  if (!TryStrToInt64(Trim(sValue), i)) {
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivWhole);
    return iUnreadable;
  }
  if (i < iMin || i > iMax) {
    Refuse(iColumn, sValue, IntToStr(iMin), IntToStr(iMax));
    return iUnreadable;
  }
  return static_cast<int>(i);
}

double TImportValueReader::Decimal(std::size_t iColumn, std::string_view sValue, double dMin, double dMax,
                                   double dUnreadable) {
  double d = 0;
  if (!Given(sValue)) return dUnreadable;
  if (!TryStrToFloat(sValue, d)) {
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivNumber);
    return dUnreadable;
  }
  // Written as a negation so that a NaN, for which both comparisons are false, is refused too.
  if (!(d >= dMin && d <= dMax)) {
    Refuse(iColumn, sValue, FloatToStr(dMin, '.'), FloatToStr(dMax, '.'));
    return dUnreadable;
  }
  return d;
}

// Takes a clock time or a number of minutes: "8:30" and "510" both give 510.
int TImportValueReader::Minutes(std::size_t iColumn, std::string_view sValue, int iMin, int iMax, int iUnreadable) {
  int i = 0;
  if (!Given(sValue)) return iUnreadable;
  if (!TryParseTimeOfDay(sValue, i)) {
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivTime);
    return iUnreadable;
  }
  if (i < iMin || i > iMax) {
    Refuse(iColumn, sValue, IntToStr(iMin), IntToStr(iMax));
    return iUnreadable;
  }
  return i;
}

// Unlike Minutes it keeps fractions: "12,5" gives 12.5 and "1:30" gives 90.
double TImportValueReader::Duration(std::size_t iColumn, std::string_view sValue, double dUnreadable) {
  double d = 0;
  if (!Given(sValue)) return dUnreadable;
  if (!TryParseDuration(sValue, d)) {
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivDuration);
    return dUnreadable;
  }
  if (!(d >= 0 && d <= kImportMaxDurationMinutes)) {
    Refuse(iColumn, sValue, "0", FloatToStr(kImportMaxDurationMinutes, '.'));
    return dUnreadable;
  }
  return d;
}

// sFormat is used for the reading and again in the message, so the user sees what was expected. No
// range is checked.
TDateTime TImportValueReader::Date(std::size_t iColumn, std::string_view sValue, std::string_view sFormat,
                                   TDateTime dtUnreadable) {
  TDateTime dt = 0;
  if (!Given(sValue)) return dtUnreadable;
  if (!TryParseImportDateTime(sValue, dt, sFormat)) {
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivDate, sFormat);
    return dtUnreadable;
  }
  return dt;
}

// Refusing does not change the result: an unknown text returns -1 like PICKUP, and so does a blank
// one, which is not refused.
int TImportValueReader::Flux(std::size_t iColumn, std::string_view sValue) {
  const std::string s = Trim(sValue);
  int iFlux = 0;
  if (Given(s) && !TryStrToInt(s, iFlux) && !SameText(s, "DELIVERY") && !SameText(s, "PICKUP"))
    RefuseUnreadable(iColumn, sValue, TImportValueKind::ivFlux);
  return ParseImportFlux(s);
}

int TImportValueReader::Type(std::size_t iColumn, std::string_view sValue) {
  // Called only for the refusal it may note; the value itself comes from ParseImportType, which
  // shifts it to count from 0.
  Whole(iColumn, sValue, INT32_MIN, INT32_MAX, 0);
  return ParseImportType(sValue);
}

bool TryParseDuration(std::string_view sValue, double& dMinutes) {
  std::string s(sValue);
  // A decimal comma is accepted as well as a point.
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.find(':') == std::string::npos) return TryStrToFloat(s, dMinutes);
  double dFraction = 0;
  if (!TryParseTime(s, dFraction)) return false;
  // The time is a fraction of a day: 1:30 is 0.0625, and times 1440 that makes 90 minutes.
  dMinutes = dFraction * 1440;
  return true;
}

bool TryParseTimeOfDay(std::string_view sValue, int& iMinutes) {
  std::string s(sValue);
  std::replace(s.begin(), s.end(), ',', '.');
  // Without a colon only whole minutes are read, so "12,5" fails here although TryParseDuration
  // accepts it.
  if (s.find(':') == std::string::npos) return TryStrToInt(Trim(s), iMinutes);
  double dFraction = 0;
  if (!TryParseTime(s, dFraction)) return false;
  // Rounded because a fraction such as 500/1440 is not exact in binary, and cutting it off could
  // lose a minute.
  iMinutes = static_cast<int>(Round(dFraction * 1440));
  return true;
}

// Unreadable text gives 0, which the caller cannot tell from a real 0.
int ParseMinutes(std::string_view sValue) {
  int iMinutes = 0;
  return TryParseTimeOfDay(CleanImportValue(Trim(sValue)), iMinutes) ? iMinutes : 0;
}

int ParseImportType(std::string_view sValue) {
  int iType = 0;
  if (!TryStrToInt(Trim(sValue), iType)) return 0;
  // The files count types from 1: "3" gives 2, while "1", "0" and negative numbers give 0. The
  // subtraction is made in 64 bits so that the smallest int does not overflow.
  return static_cast<int>(std::max<std::int64_t>(std::int64_t{iType} - 1, 0));
}

int ParseImportFlux(std::string_view sValue) {
  const std::string s = Trim(sValue);
  int iFlux = 0;
  // Only the sign counts: "0" and "5" give 1, "-3" gives -1.
  if (TryStrToInt(s, iFlux)) return iFlux < 0 ? -1 : 1;
  if (SameText(s, "DELIVERY")) return 1;
  return -1;  // "PICKUP" and any other text
}

namespace {

// One pass of a short date format over a value: numeric fields of the pattern read 1 or 2
// digits (the year up to 4), other characters match themselves, "[...]" may be absent.
struct TDateFields {
  // -1 shows that a date part was not read, which TryParseDateWithFormat refuses; the time parts
  // start at 0 because a value may leave the time out.
  int iYear = -1, iMonth = -1, iDay = -1, iHour = 0, iMinute = 0, iSecond = 0;
};

// The pattern's end of the group opened at iOpen ("["), or npos when unbalanced.
std::size_t GroupEnd(std::string_view sFormat, std::size_t iOpen) {
  // The depth lets groups nest: in "[hh[:nn]]" the group opened first ends at the last bracket.
  int iDepth = 0;
  for (std::size_t i = iOpen; i < sFormat.size(); ++i) {
    if (sFormat[i] == '[') ++iDepth;
    if (sFormat[i] == ']' && --iDepth == 0) return i;
  }
  return std::string_view::npos;
}

// Stops after iMaxDigits, so fields may follow one another without a separator: "010225" under
// "ddmmyy" reads 01, 02 and 25.
bool ReadNumber(std::string_view sValue, std::size_t& iPos, std::size_t iMaxDigits, int& iNumber) {
  std::size_t iDigits = 0;
  iNumber = 0;
  while (iPos < sValue.size() && iDigits < iMaxDigits && sValue[iPos] >= '0' && sValue[iPos] <= '9') {
    iNumber = iNumber * 10 + (sValue[iPos++] - '0');
    ++iDigits;
  }
  return iDigits > 0;
}

// Walks the format and the value together and calls itself for the optional groups. It may succeed
// with text left over in the value, which the caller has to check through iPos.
bool MatchDateFormat(std::string_view sFormat, std::string_view sValue, std::size_t& iPos, TDateFields& f,
                     bool& bAfterHour) {
  std::size_t i = 0;
  while (i < sFormat.size()) {
    const char c = sFormat[i];
    if (c == '[') {
      const std::size_t iEnd = GroupEnd(sFormat, i);
      if (iEnd == std::string_view::npos) return false;
      const std::size_t iSavedPos = iPos;
      const TDateFields saved = f;
      const bool bSavedAfterHour = bAfterHour;
      if (!MatchDateFormat(sFormat.substr(i + 1, iEnd - i - 1), sValue, iPos, f, bAfterHour)) {
        // A group that matched halfway must leave no trace. With "dd/mm/yyyy[ hh:nn]" and
        // "05/03/2024 8" the hour is undone and the position returns to the blank, so the leftover
        // text makes the caller refuse the value.
        iPos = iSavedPos;
        f = saved;
        bAfterHour = bSavedAfterHour;
      }
      i = iEnd + 1;
      continue;
    }
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 'n' || lower == 's') {
      // The length of the run does not matter: "d" and "dd" both read one or two digits.
      std::size_t iRun = 0;
      while (i + iRun < sFormat.size() && (sFormat[i + iRun] | 0x20) == lower) ++iRun;
      i += iRun;
      int iNumber = 0;
      if (!ReadNumber(sValue, iPos, lower == 'y' ? 4 : 2, iNumber)) return false;
      switch (lower) {
        case 'd': f.iDay = iNumber; break;
        case 'y': f.iYear = iNumber; break;
        case 'h': f.iHour = iNumber; break;
        case 'n': f.iMinute = iNumber; break;
        case 's': f.iSecond = iNumber; break;
        // "m" is the month, except when the field before it was the hour: in "dd/mm/yyyy hh:mm"
        // the second "mm" is the minutes.
        case 'm': (bAfterHour ? f.iMinute : f.iMonth) = iNumber; break;
      }
      // Literal characters such as ':' leave the flag alone, so it lasts until the next field.
      bAfterHour = lower == 'h';
      continue;
    }
    if (iPos >= sValue.size() || sValue[iPos] != c) return false;
    ++iPos;
    ++i;
  }
  return true;
}

}  // namespace

bool TryParseDateWithFormat(std::string_view sValue, std::string_view sFormat, TDateTime& dtValue) {
  const std::string sTrimmed = Trim(sValue);
  std::size_t iPos = 0;
  TDateFields f;
  bool bAfterHour = false;
  // The whole value has to be used up, or trailing text would pass unnoticed.
  if (!MatchDateFormat(sFormat, sTrimmed, iPos, f, bAfterHour) || iPos != sTrimmed.size()) return false;
  if (f.iDay < 0 || f.iMonth < 0 || f.iYear < 0) return false;
  if (f.iYear < 100) {
    // Two digits: the year from 50 years before the current one to 49 after it.
    const int iCurrent = YearOf(Now());
    // If the current year is 2025, "24" gives 2024, while "80" gives 2080, which is past 2074 and
    // becomes 1980.
    f.iYear += iCurrent / 100 * 100;
    if (f.iYear > iCurrent + 49) f.iYear -= 100;
    // Needed late in a century: in 2060, "05" gives 2005, which is before 2010 and becomes 2105.
    if (f.iYear < iCurrent - 50) f.iYear += 100;
  }
  // The fields have been limited only by their number of digits, so a day of 45 gets this far and
  // is left to the encoding to judge.
  return TryEncodeDateTime(f.iYear, f.iMonth, f.iDay, f.iHour, f.iMinute, f.iSecond, 0, dtValue);
}

std::string ImportShortDateFormat() {
  const std::string sFormat =
      Trim(TIniFile(ProgramSettingsFile()).ReadString(kIniSectionRegional, kIniKeyShortDateFormat));
  return sFormat.empty() ? std::string(kDefaultShortDateFormat) : sFormat;
}

bool TryParseImportDateTime(std::string_view sValue, TDateTime& dtValue, std::string_view sFormat) {
  return TryParseDateWithFormat(sValue, sFormat, dtValue);
}

namespace {

// Listed in day order, because ClientOpenMinute takes the entry at iDay - 1; kCloseOf follows the
// same rule.
int TClientDetail::*const kOpenOf[7] = {&TClientDetail::iOpen1, &TClientDetail::iOpen2, &TClientDetail::iOpen3,
                                        &TClientDetail::iOpen4, &TClientDetail::iOpen5, &TClientDetail::iOpen6,
                                        &TClientDetail::iOpen7};
int TClientDetail::*const kCloseOf[7] = {&TClientDetail::iClose1, &TClientDetail::iClose2, &TClientDetail::iClose3,
                                         &TClientDetail::iClose4, &TClientDetail::iClose5, &TClientDetail::iClose6,
                                         &TClientDetail::iClose7};

}  // namespace

// iDay must be 1 to 7, as nothing checks it here. The result is a reference, so the same call
// serves to read and to set the field.
int& ClientOpenMinute(TClientDetail& c, int iDay) { return c.*kOpenOf[iDay - 1]; }
int& ClientCloseMinute(TClientDetail& c, int iDay) { return c.*kCloseOf[iDay - 1]; }

// Without a complete pair the outputs keep the latitude and longitude they came with. Coordinates
// are rounded to whole metres for the conversion.
void ApplyLambertPairs(const TLambertPairs& pairs, double& dLati, double& dLongi) {
  const auto apply = [&](double dX, double dY, void (*convert)(std::int32_t, std::int32_t, double&, double&)) {
    // 0 stands for a coordinate not given, so an X without its Y is ignored.
    if (dX == 0 || dY == 0) return;
    convert(static_cast<std::int32_t>(Round(dX)), static_cast<std::int32_t>(Round(dY)), dLati, dLongi);
  };
  // Lambert 93 comes second and therefore wins when a line gives both systems.
  apply(pairs.dX2E, pairs.dY2E, LambertIIToWGS84);
  apply(pairs.dX93, pairs.dY93, Lambert93ToWGS84);
}

TInseeLookup InseeLookupOf(const std::string& sInseeConnection, const TPlanifDb& db) {
  return
      [sInseeConnection, sLog = db.sConnection](int iCode) { return GetCityFromInsee(iCode, sInseeConnection, sLog); };
}

void ApplyInseeCode(std::string& sCodePostal, const std::string& sCodeInsee, std::string& sCity,
                    const TInseeLookup& lookup) {
  // A post code already in the file is left alone, and without an INSEE code there is nothing to
  // look up.
  if (!sCodePostal.empty() || sCodeInsee.empty()) return;
  int iCode = 0;
  // A code with a letter, such as 2A004, changes neither output.
  if (!TryStrToInt(Trim(sCodeInsee), iCode)) return;
  const TZYLCity commune = lookup(iCode);
  // The answer counts only when it carries the code asked for; otherwise the first two characters
  // stand in as the post code, so 75056 gives "75".
  if (commune.iInseeCode == iCode) {
    sCodePostal = commune.sZipCode;
    // A city written in the file is preferred to the one found.
    if (sCity.empty()) sCity = commune.sCity;
  } else {
    sCodePostal = Utf8Left(sCodeInsee, 2);
  }
}

void WriteImportLog(const std::string& sConnection, int iType, int iErrorId, int iLevel, const std::string& sText) {
  // Tested first, so that a row above the level kept does not touch the database.
  if (iLevel > kPlanifLogMaxLevel) return;
  TDbQuery q(sConnection,
             "INSERT INTO TBS_LOG(LOGDATETIME, LOGUSERID,LOGTYPE, LOGERRORID, LOGERRORDETAIL) "
             "VALUES (:dateLog, :userid, :iType, :errorid,:errordet)");
  // The values are bound and not pasted into the SQL, so quotes in an imported name cannot break
  // the statement. The text is limited to kPlanifLogMaxText.
  q.SetParamDateTime("dateLog", Now())
      .SetParam("userid", 0)
      .SetParam("iType", iType)
      .SetParam("errorid", iErrorId)
      .SetParam("errordet", LogLineText(sText, kPlanifLogMaxText));
  q.ExecSQL();
}

}  // namespace tarnivo
