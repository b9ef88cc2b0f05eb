#pragma once
// Small conversions shared by the editors: typed texts cleaned of quotes, positions written with
// five decimals and ".", time pickers held as a time of day, durations as whole minutes.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/import_files.h"
#include "platform/date_time.h"
#include "platform/write_result.h"

namespace tarnivo {

// Every double quote removed and every single quote turned into a blank, as imported texts.
std::string CleanTypedText(std::string_view s);
// Fixed, five decimals, "." whatever the process-wide separator.
std::string FormatPosition(double d);
// The texts of a position's two fields, both empty when it is none (HasPosition): a pair shown
// half would read back as half a position.
void FormatPositionTexts(double dLati, double dLongi, std::string& sLati, std::string& sLongi);
// A new step or client starts at 0/0: a coordinate of exactly 0 has "Valider" geocode the
// address first, while no position (kNoLatitude / kNoLongitude) is saved as it is.
constexpr bool AwaitsGeocoding(double dLati, double dLongi) { return dLati == 0 || dLongi == 0; }
// A position label or edit read back ("." or ","); false when it is no number.
bool ReadPositionText(const std::string& s, double& d);
// Minutes since midnight as a picker's value (today + minutes / 1440) and back: the rounded
// minutes of the time of day (1440 shows as 00:00 and reads back as 0; 23:59:50 reads 1440).
TDateTime MinutesToPicker(double dMinutes);
int PickerMinutes(TDateTime dt);
// The longest duration a minutes field takes: the longest an import accepts.
inline constexpr int kDurationFieldMax = static_cast<int>(kImportMaxDurationMinutes);
// A stored duration as a minutes field shows it: its whole minutes, a day or more included.
int DurationField(double dMinutes);
// The duration a minutes field gives back: the stored one while the field still shows it (so a
// fraction of a minute stays), else the field's minutes.
double FieldDuration(int iField, double dStored);
// The integer of a trimmed text, or the default.
int TextToIntDef(const std::string& s, int iDefault);

// The input box the alias and master-tour buttons ask through: the answer, or nothing when the
// user gave up.
using TInputBox = std::function<std::optional<std::string>(const std::string& sCaption, const std::string& sPrompt,
                                                           const std::string& sDefault)>;

// "Supprimer" of a name list that its buttons write at once (aliases, master tours): the sNone
// message when no row is chosen; else the trimmed name erased and the list refreshed, or the
// sFailed message.
void DeleteListedName(const std::vector<std::string>& names, int iSelected, bool bEnabled, const char* sNone,
                      const char* sFailed, const std::function<bool(const std::string&)>& erase,
                      const std::function<void()>& refresh);

// The number typed for a new row: false, with its message shown, unless it is an integer.
bool ReadTypedId(const std::string& s, int& iId);

// An editor's copy written under the hourglass, created or updated. After a failure its box, with
// the cause the write returned (a creation that failed for no cause of the database file's
// reminds of the number instead), and a creation keeps the typed iId for another try.
bool WriteEditedCopy(bool bInsert, int& iId, const std::function<TWriteResult()>& insert,
                     const std::function<TWriteResult()>& update, const char* sCreateFailed, const char* sUpdateFailed);

// What an editor's "Valider" (or another action) answers the form: close the window, or stay
// with the focus on the named control (empty: where it is).
struct TDialogAnswer {
  bool bClose = false;
  std::string sFocus;
};

}  // namespace tarnivo
