/*
 * Converts between stored values and the editors' text and picker fields, and holds two shared
 * actions: writing an edited copy and deleting a listed name. Both actions take the actual work as
 * callbacks and show the failure message themselves, so the editors differ only in their callbacks
 * and wording.
 */
#include "dialogs/editor_fields.h"

#include "Commun/u_gestion_chaine.h"
#include "Commun/position.h"
#include "platform/sysutils.h"
#include "platform/ui.h"

namespace tarnivo {

// Works byte by byte: a double quote is dropped and an apostrophe becomes a space, so L'"Est"
// gives L Est.
std::string CleanTypedText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c == '"') continue;
    out.push_back(c == '\'' ? ' ' : c);
  }
  return out;
}

std::string FormatPosition(double d) { return FormatFloat("0.00000", d, '.', ','); }
void FormatPositionTexts(double dLati, double dLongi, std::string& sLati, std::string& sLongi) {
  const bool bPosition = HasPosition(dLati, dLongi);
  sLati = bPosition ? FormatPosition(dLati) : std::string();
  sLongi = bPosition ? FormatPosition(dLongi) : std::string();
}

bool ReadPositionText(const std::string& s, double& d) { return TryStrToFloat(Trim(s), d); }

TDateTime MinutesToPicker(double dMinutes) { return Date() + dMinutes / 1440.0; }

// Only the time of day counts: 1440 minutes becomes the next midnight and reads back as 0.
int PickerMinutes(TDateTime dt) { return static_cast<int>(Round(TimeOf(dt) * 1440.0)); }

int DurationField(double dMinutes) { return static_cast<int>(Round(dMinutes)); }

// A field left alone keeps the stored fraction: 12.4 is shown as 12, and 12 gives 12.4 back, while
// 13 gives 13.
double FieldDuration(int iField, double dStored) { return iField == DurationField(dStored) ? dStored : iField; }

int TextToIntDef(const std::string& s, int iDefault) { return StrToIntDef(Trim(s), iDefault); }

bool ReadTypedId(const std::string& s, int& iId) {
  int iTyped = 0;
  if (TryStrToInt(Trim(s), iTyped)) {
    iId = iTyped;
    return true;
  }
  ShowMessage("Vous devez saisir un identifiant numérique et unique.");
  return false;
}

bool WriteEditedCopy(bool bInsert, int& iId, const std::function<TWriteResult()>& insert,
                     const std::function<TWriteResult()>& update, const char* sCreateFailed,
                     const char* sUpdateFailed) {
  // A failed insert sets the number to -1.
  const int iTyped = iId;
  TWriteResult written;
  {
    // The inner block ends the hourglass before an error box can appear.
    THourglass hourglass;
    written = bInsert ? insert() : update();
  }
  if (written) return true;
  if (bInsert) {
    iId = iTyped;
    // A number already used is the likely cause unless the database file gave its own.
    const std::string& sCause = written.Cause();
    DisplayErrorBox(sCreateFailed,
                    sCause.empty() ? std::string("Vérifiez que l'identifiant saisi n'est pas déjà utilisé") : sCause);
  } else {
    DisplayErrorBox(sUpdateFailed, written.Cause());
  }
  return false;
}

void DeleteListedName(const std::vector<std::string>& names, int iSelected, bool bEnabled, const char* sNone,
                      const char* sFailed, const std::function<bool(const std::string&)>& erase,
                      const std::function<void()>& refresh) {
  if (iSelected < 0 || iSelected >= static_cast<int>(names.size())) {
    ShowMessage(sNone);
    return;
  }
  if (!bEnabled) return;
  // The callback gets the trimmed name, and the list is refreshed only after a successful
  // deletion.
  if (erase(Trim(names[static_cast<std::size_t>(iSelected)])))
    refresh();
  else
    ShowMessage(sFailed);
}

}  // namespace tarnivo
