#pragma once
// What the step, resource, client and point-of-interest file readers share: lines and fields,
// the header dictionaries, the required columns with their error texts, value parsing and the
// import log rows.
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Commun/position.h"
#include "planning/u_planif_basis_log.h"
#include "platform/date_time.h"
#include "platform/text_file.h"

namespace tarnivo {

struct TPlanifDb;

// The kind array of a header holds this many columns; a longer header is refused.
inline constexpr int kImportMaxColumns = 101;

// The kinds of the header columns of each file: what a file's column fills, apart from the
// columns of the lists that show the records (lists/list_rows.h).
enum TStepFileColumn {
  scIgnored,
  scName,
  scCode,
  scLabel,
  scCodePays,
  scCodePostal,
  scCodeInsee,
  scCity,
  scAddress,
  scNumAddress,
  scLati,
  scLongi,
  scDuration,
  scQuantity,
  scDateStart,
  scDateFrom,
  scDateTo,
  scBeginSooner,
  scBeginLater,
  scResCode,
  scTourCode,
  scStepOrder,
  scFlux,
  scMasterTour,
  scContactName,
  scContactTel,
  scContactEmail,
  scDataUser,
  scXLambert93,
  scYLambert93,
  scXLambert2E,
  scYLambert2E,
};

// In a resource file an unknown column (rcIgnored) is kept as free data.
enum TResourceFileColumn {
  rcIgnored,
  rcLabel,
  rcCode,
  rcCodePays,
  rcCodePostal,
  rcCodeInsee,
  rcCity,
  rcAddress,
  rcNumAddress,
  rcLati,
  rcLongi,
  rcBegin,
  rcEnd,
  rcCapacity,
  rcXLambert93,
  rcYLambert93,
  rcXLambert2E,
  rcYLambert2E,
};

enum TClientFileColumn {
  ccIgnored,
  ccName,
  ccCode,
  ccCodePays,
  ccCodePostal,
  ccLocality,
  ccAddress,
  ccLati,
  ccLongi,
  ccType,
  ccTourCode,
  ccDescr,
  ccDuration,
  ccAlias,
  ccOpen1,
  ccOpen2,
  ccOpen3,
  ccOpen4,
  ccOpen5,
  ccOpen6,
  ccOpen7,
  ccClose1,
  ccClose2,
  ccClose3,
  ccClose4,
  ccClose5,
  ccClose6,
  ccClose7,
  ccBeginSooner,
  ccBeginLater,
  ccXLambert93,
  ccYLambert93,
  ccXLambert2E,
  ccYLambert2E,
};

// pcNumAddress is recognised and its value dropped.
enum TPOIFileColumn {
  pcIgnored,
  pcLabel,
  pcCodePays,
  pcCodePostal,
  pcCity,
  pcAddress,
  pcNumAddress,
  pcLati,
  pcLongi,
  pcType,
  pcDescr,
  pcXLambert93,
  pcYLambert93,
  pcXLambert2E,
  pcYLambert2E,
};

// Every double quote removed, every single quote turned into a blank.
std::string CleanImportValue(std::string_view sValue);

// Kind of an upper-cased header name; an unknown name gives the ignored kind.
TStepFileColumn GetStepColumn(std::string_view sName);
TResourceFileColumn GetResourceColumn(std::string_view sName);
TClientFileColumn GetClientColumn(std::string_view sName);
TPOIFileColumn GetPOIColumn(std::string_view sName);

// Whether the first iCount kinds hold every required column; iFailed is the number of failed
// requirements and sList their names, each followed by a blank.
bool CheckStepColumns(const std::vector<TStepFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList);
bool CheckResourceColumns(const std::vector<TResourceFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList);
bool CheckClientColumns(const std::vector<TClientFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList);
bool CheckPOIColumns(const std::vector<TPOIFileColumn>& aKinds, int iCount, int& iFailed, std::string& sList);
// "Champ <list> non trouvé." for one failed requirement, "Champs <list> non trouvés." for more.
std::string HeaderErrorText(int iFailed, const std::string& sList);
// The error text of a header with more columns than the kind array holds.
std::string TooManyColumnsText(int iCount);

// The kinds of a header line in header order, and with names their names as read (cleaned and
// upper-cased). False with sError set when a required column is missing or the header is too long.
bool ReadStepHeader(std::string sLine, char cSep, std::vector<TStepFileColumn>& aKinds, std::string& sError,
                    std::vector<std::string>* names = nullptr);
bool ReadClientHeader(std::string sLine, char cSep, std::vector<TClientFileColumn>& aKinds, std::string& sError,
                      std::vector<std::string>* names = nullptr);
bool ReadPOIHeader(std::string sLine, char cSep, std::vector<TPOIFileColumn>& aKinds, std::string& sError,
                   std::vector<std::string>* names = nullptr);
// Also gives the names of the free-data columns, joined with the separator.
bool ReadResourceHeader(std::string sLine, char cSep, std::vector<TResourceFileColumn>& aKinds, std::string& sFreeNames,
                        std::string& sError, std::vector<std::string>* names = nullptr);

// The largest file an import reads, far beyond any real planning file: a bigger one is refused
// before it is read.
inline constexpr std::uint64_t kImportMaxFileBytes = std::uint64_t{64} << 20;
// The refusal of a file past that size, translated (label "STR_IMPORT_FILE_TOO_LARGE", where "%s"
// stands for the file and "%d" for the limit in megabytes).
std::string ImportFileTooLargeText(const std::string& sFile);
// The most lines an import reads, header included: a file of more (blank lines, say) is refused
// once the reader has met one more, not split into millions of lines first.
inline constexpr std::size_t kImportMaxLines = 1'000'000;
// The refusal of a file of more lines (label "STR_IMPORT_FILE_TOO_MANY_LINES", "%s" the file and
// "%d" the limit).
std::string ImportFileTooManyLinesText(const std::string& sFile);
// The lines of an import file (ReadLinesFromFile) within that size and that many lines; a file of
// a folder that others can write is read with bFollowLinks false, so that a link standing at its
// name is refused. Raises EInOutError, with the texts above for a file past the limits. pEncoding,
// when given, receives the encoding the file was read in.
std::vector<std::string> ReadImportLines(const std::string& sFile, bool bFollowLinks = true,
                                         TTextEncoding* pEncoding = nullptr);

// A data line without the blanks at its ends, its separators kept: the empty first or last cell
// of a TAB file stays a cell. With bBlankQuotes every double and single quote becomes a blank.
std::string PrepareImportLine(std::string_view sLine, char cSep, bool bBlankQuotes);
// The next field of a line from iPos, which moves past its separator. A field that starts with a
// double quote (after blanks) is a quoted cell: its text up to the closing quote, a doubled quote
// giving one, read whole with the separators and line breaks it holds. A field that does not
// start so, or whose quote does not close where the cell ends (before blanks and the separator
// or the end), is the text up to the next separator, trimmed, as it stands.
std::string ReadImportField(std::string_view sLine, std::size_t& iPos, char cSep);
// The values of a data line, one per header column: missing fields are empty, extra ones dropped.
// With bBlankQuotes every double and single quote of a value becomes a blank and the value is
// trimmed, as the step, client and point-of-interest readers want them.
std::vector<std::string> SplitImportLine(std::string_view sLine, char cSep, int iColumns, bool bBlankQuotes = false);
// A record whose every cell is empty, blanks and quotes aside: a blank line, or the row of
// separators that a spreadsheet writes for an empty row (";;;;").
bool IsBlankImportRecord(std::string_view sRecord, char cSep);
// The number a user reads for a line of a file, the header being line 1; the readers count the
// lines from 0, the header's (TImportLineReport), and every text of theirs names a line so.
inline std::size_t FileLineNumber(std::size_t iLineIndex) { return iLineIndex + 1; }
// Where the records of a file stand among its lines, counted from 0 (the header is line 0, the
// first data line 1).
struct TImportLineReport {
  std::vector<std::size_t> aFirstLine;    // per record, the line it starts on
  std::vector<std::size_t> aStrayQuotes;  // the lines whose open quote was read as it stands
  // The first and last line of each record joined from several lines.
  std::vector<std::pair<std::size_t, std::size_t>> aJoined;
};
// The records of a file's lines, the header (line 0) first and alone: a line that ends inside a
// quoted cell is joined with the lines that follow, by "\n", up to the one that closes the cell,
// as long as the record keeps within the header's columns, and the report names the lines joined.
// A cell that never closes, closes badly or would take the record past those columns joins
// nothing, nor does one whose lines each, read as they stand, hold the header's columns (each
// reads whole as a record of its own): the lines it ran over stay lines of their own, and the
// report lists the line it opened on.
std::vector<std::string> JoinQuotedLines(std::vector<std::string> lines, char cSep,
                                         TImportLineReport* report = nullptr);
// The notes of a report, to follow an import's error text: " Ligne <n> : guillemet non refermé,
// ligne lue telle quelle." for each stray quote (label "STR_IMPORT_STRAY_QUOTE", "%d" the line),
// then " Lignes <a> à <b> : ..." for each record joined (label "STR_IMPORT_JOINED_LINES", "%a" and
// "%b" its first and last line), each line by its FileLineNumber.
std::string StrayQuotesText(const TImportLineReport& report);
// The note of one record joined from its first to its last line (counted from 0, the header's
// being 0): "Lignes <a> à <b> : ...", without a blank before it.
std::string JoinedLinesText(std::size_t iFirstLine, std::size_t iLastLine);
// A cell of an exported file that standard CSV readers and these readers read back whole: a value
// holding the separator, a double quote or a line break goes between double quotes, its quotes
// doubled; any other value stays as it is.
std::string QuoteExportCell(std::string_view sValue, char cSep);
// The text without what a text line of another program cannot hold: a NUL is left out and each
// other control but tab and the line breaks is a blank, as the KML, ITN and OV2 files have them.
std::string WithoutControls(std::string_view sText);
// A text of a delimited file that others open, the same in every one: WithoutControls, and a text
// that a spreadsheet would take for a formula (=, +, -, @ first, but not a plain number such as
// -1) behind a quote, which the spreadsheet shows as text and the readers drop again.
std::string ExportCellText(std::string_view sText);
// A text cell of an exported file: ExportCellText, then quoted as QuoteExportCell does.
std::string ExportTextCell(std::string_view sText, char cSep);
// Client and point-of-interest files: TAB when the first line holds "NOM" and a TAB, else ";".
char ClientFileSeparator(std::string_view sFirstLine);

// What the values of the files may be: what their fields hold and what their uses need.
// A quantity, also once turned by its flux.
inline constexpr std::int64_t kImportMaxQuantity = INT32_MAX;
inline constexpr std::int64_t kImportMinQuantity = -INT32_MAX;
inline constexpr int kImportMaxMinuteOfDay = 1440;
// A step's order in its tour (-1 for none): far past any tour, with room left for the steps the
// commands add after it.
inline constexpr std::int64_t kImportMaxStepOrder = 1000000;
// A duration in minutes: the optimisation request carries it in seconds on 32 bits.
inline constexpr double kImportMaxDurationMinutes = INT32_MAX / 60;
// Lambert metres are rounded to whole metres on 32 bits before they are converted.
inline constexpr double kImportMaxLambertMetres = INT32_MAX;

// " Ligne <line>, colonne <column> : la valeur <value> est hors des limites (<min> à <max>)."
// (label "STR_IMPORT_VALUE_OUT_OF_RANGE", "%d" the line, "%s" the column, "%v" the value, "%a" and
// "%b" the limits), to follow an import's error text. The texts of a record take the index of its
// line (the header's is 0) and name it by its FileLineNumber.
std::string ImportValueRefusedText(std::size_t iLineIndex, std::string_view sColumn, std::string_view sValue,
                                   std::string_view sMin, std::string_view sMax);

// What a value that cannot be read should have been.
enum class TImportValueKind { ivWhole, ivNumber, ivTime, ivDuration, ivDate, ivFlux };
// " Ligne <line>, colonne <column> : la valeur <value> n'est pas <what the kind is>." (labels
// "STR_IMPORT_VALUE_NOT_WHOLE", "_NOT_NUMBER", "_NOT_TIME", "_NOT_DURATION", "_NOT_DATE" with "%f"
// the date format, "_NOT_FLUX"), to follow an import's error text.
std::string ImportValueUnreadableText(std::size_t iLineIndex, std::string_view sColumn, std::string_view sValue,
                                      TImportValueKind eKind, std::string_view sDateFormat = {});
// " Ligne <line> : la date au plus tôt <from> est après la date au plus tard <to>." (label
// "STR_IMPORT_VALIDITY_REVERSED", "%d" the line, "%a" and "%b" the days), to follow an import's
// error text.
std::string ImportValidityReversedText(std::size_t iLineIndex, TDateTime dtFrom, TDateTime dtTo);

// Reads the values of one record. An empty value is not given and takes the column's default
// (iUnreadable...); a value that is given and cannot be read, or lies outside its limits, is
// refused: it is noted in sErrors, naming the record's line (iLineIndex: where it starts among
// the file's lines, the header's being 0), the column (names: the header's names, in header
// order), the value and why, and the record is refused whole (Refused()), so that no line is
// stored with a value the file did not give.
class TImportValueReader {
public:
  TImportValueReader(std::size_t iLineIndex, const std::vector<std::string>& names, std::string& sErrors)
      : iLine_(iLineIndex), names_(names), sErrors_(sErrors) {}
  // Whether a value of the record was refused: the record creates nothing.
  bool Refused() const { return bRefused_; }
  // A record whose values each read but do not hold together, sText saying why.
  void RefuseRecord(const std::string& sText);
  std::size_t LineIndex() const { return iLine_; }
  // A value that is no value of that kind.
  void RefuseUnreadable(std::size_t iColumn, std::string_view sValue, TImportValueKind eKind,
                        std::string_view sDateFormat = {});
  // A whole number.
  int Whole(std::size_t iColumn, std::string_view sValue, std::int64_t iMin, std::int64_t iMax, int iUnreadable);
  // A decimal number ("," accepted).
  double Decimal(std::size_t iColumn, std::string_view sValue, double dMin, double dMax, double dUnreadable);
  // Degrees of a latitude (-90..90) or a longitude (-180..180); no position when unreadable.
  double Latitude(std::size_t iColumn, std::string_view sValue) {
    return Decimal(iColumn, sValue, -90, 90, kNoLatitude);
  }
  double Longitude(std::size_t iColumn, std::string_view sValue) {
    return Decimal(iColumn, sValue, -180, 180, kNoLongitude);
  }
  // Minutes by the time-of-day rule: 0 to 1440 for a minute of the day, else within the limits.
  int MinuteOfDay(std::size_t iColumn, std::string_view sValue, int iUnreadable) {
    return Minutes(iColumn, sValue, 0, kImportMaxMinuteOfDay, iUnreadable);
  }
  int Minutes(std::size_t iColumn, std::string_view sValue, int iMin, int iMax, int iUnreadable);
  // A step's duration by the duration rule, 0 to kImportMaxDurationMinutes.
  double Duration(std::size_t iColumn, std::string_view sValue, double dUnreadable);
  // A date with an optional time in that short date format.
  TDateTime Date(std::size_t iColumn, std::string_view sValue, std::string_view sFormat, TDateTime dtUnreadable);
  // A flux as ParseImportFlux reads it; empty gives -1.
  int Flux(std::size_t iColumn, std::string_view sValue);
  // A client's or point's type: the file's whole number minus 1, at least 0; empty gives 0.
  int Type(std::size_t iColumn, std::string_view sValue);

private:
  void Refuse(std::size_t iColumn, std::string_view sValue, const std::string& sMin, const std::string& sMax);
  std::string Column(std::size_t iColumn) const;
  std::size_t iLine_;
  const std::vector<std::string>& names_;
  std::string& sErrors_;
  bool bRefused_ = false;
};

// A duration in minutes: a time of day (not rounded) when the value holds ":", else a decimal.
bool TryParseDuration(std::string_view sValue, double& dMinutes);
// A minute of day: a time of day rounded to the minute when the value holds ":", else a whole
// number of minutes.
bool TryParseTimeOfDay(std::string_view sValue, int& iMinutes);
// The client reading: trimmed, cleaned, then the time-of-day rule; unreadable gives 0.
int ParseMinutes(std::string_view sValue);
// Whole number minus 1, at least 0; unreadable gives 0.
int ParseImportType(std::string_view sValue);
// Number below 0 gives -1, else 1; "DELIVERY" 1 and "PICKUP" -1 in any case; else -1.
int ParseImportFlux(std::string_view sValue);
// The short date format of the dates of the files, a setting of the workstation ([Regional]
// ShortDateFormat of the program's settings file): "dd"/"d" day, "mm"/"m" month (minutes right
// after an hour), "yyyy"/"yy" year, "hh"/"HH" hour, "nn" minute, "ss" second, "[...]" a part
// that may be absent, any other character itself. Numbers take one or two digits.
inline constexpr const char* kDefaultShortDateFormat = "dd/mm/yyyy[ HH:nn[:ss]]";
inline constexpr const char* kIniSectionRegional = "Regional";
inline constexpr const char* kIniKeyShortDateFormat = "ShortDateFormat";
// The setting, or the default when it is not set.
std::string ImportShortDateFormat();
// The whole value (trimmed) read with the format; false when it does not fit or is no date.
bool TryParseDateWithFormat(std::string_view sValue, std::string_view sFormat, TDateTime& dtValue);
// A date with an optional time in the short date format; false when unreadable.
bool TryParseImportDateTime(std::string_view sValue, TDateTime& dtValue,
                            std::string_view sFormat = kDefaultShortDateFormat);

class TClientDetail;
// The opening and closing minute of a client's weekday (1 Monday .. 7 Sunday), to read or write.
int& ClientOpenMinute(TClientDetail& c, int iDay);
int& ClientCloseMinute(TClientDetail& c, int iDay);

// X and Y pairs in metres as the file gave them (0 when absent or unreadable).
struct TLambertPairs {
  double dX93 = 0, dY93 = 0, dX2E = 0, dY2E = 0;
};
// A pair with both values non-zero replaces the position; Lambert 93 is applied last.
void ApplyLambertPairs(const TLambertPairs& pairs, double& dLati, double& dLongi);

// The commune of an INSEE code, as GetCityFromInsee answers it.
using TInseeLookup = std::function<TZYLCity(int iCode)>;
// The look-up in the commune table of sInseeConnection, its errors logged in db.
TInseeLookup InseeLookupOf(const std::string& sInseeConnection, const TPlanifDb& db);
// With an empty postal code and an INSEE code: the commune's postal code (and its locality
// when the record has none) when the commune is found, else the department (two characters).
void ApplyInseeCode(std::string& sCodePostal, const std::string& sCodeInsee, std::string& sCity,
                    const TInseeLookup& lookup);

// One TBS_LOG row of the database of sConnection (type 0 information, 1 error); nothing above
// level 4. Errors are not caught: they reach the reader's per-line handling.
void WriteImportLog(const std::string& sConnection, int iType, int iErrorId, int iLevel, const std::string& sText);

}  // namespace tarnivo
