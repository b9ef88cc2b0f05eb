/*
 * Keeps the driver regulation limits in one global object and fills it from a text stored with an
 * account. Loading starts from the built-in defaults, splits the text into entries and applies
 * each key=value pair through a table that links keys to fields. The splitter is a general one
 * that also understands quotes and treats blanks as separators. Since the limits are global, the
 * account loaded last decides them for every reader.
 */
#include "Commun/u_zyl_tomtomwork_treatment.h"

#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_account.h"
#include "platform/sysutils.h"

namespace tarnivo {

namespace {

constexpr double kMinutesPerDay = 1440;

struct TLimitKey {
  const char* sKey;
  TDateTime TDriverRegulationLimits::*pDuration;  // null for a count
  std::int32_t TDriverRegulationLimits::*pCount;
  std::int32_t iDefault;  // minutes, or the count
};

using L = TDriverRegulationLimits;
// Each entry sets exactly one of the two member pointers, and SetLimit chooses by pDuration. The
// defaults of RJ and RR agree with those of ARJ and ARR: 1440 - 780 = 660 and 1440 - 900 = 540.
// Change them in pairs, because DefaultLimits does not derive one from the other.
const std::array<TLimitKey, 22> kLimitKeys = {{
    {"P2", &L::P2, nullptr, 15},       {"P3", &L::P3, nullptr, 30},      {"P1", &L::P1, nullptr, 45},
    {"CC", &L::CC, nullptr, 270},      {"PT", &L::PT, nullptr, 30},      {"TC", &L::TC, nullptr, 360},
    {"CJ2", &L::CJ2, nullptr, 540},    {"CJ1", &L::CJ1, nullptr, 600},   {"NCJE", nullptr, &L::NCJE, 2},
    {"DHNC", &L::DHNC, nullptr, 1260}, {"FHNC", &L::FHNC, nullptr, 360}, {"DHN", &L::DHN, nullptr, 1320},
    {"FHN", &L::FHN, nullptr, 300},    {"TJN", &L::TJN, nullptr, 600},   {"TJ", &L::TJ, nullptr, 720},
    {"RJF1", &L::RJF1, nullptr, 180},  {"RJF2", &L::RJF2, nullptr, 540}, {"RJ", &L::RJ, nullptr, 660},
    {"RR", &L::RR, nullptr, 540},      {"NRR", nullptr, &L::NRR, 3},     {"ARJ", &L::ARJ, nullptr, 780},
    {"ARR", &L::ARR, nullptr, 900},
}};

// Durations are stored as fractions of a day: 270 minutes / 60.0 / 24.0 = 0.1875. The
// floating-point divisors matter, since whole-number division would turn 45 minutes into 0.
void SetLimit(TDriverRegulationLimits& limits, const TLimitKey& key, std::int32_t iValue) {
  if (key.pDuration)
    limits.*key.pDuration = iValue / 60.0 / 24.0;
  else
    limits.*key.pCount = iValue;
}

TDriverRegulationLimits DefaultLimits() {
  TDriverRegulationLimits limits{};
  for (const auto& key : kLimitKeys) SetLimit(limits, key, key.iDefault);
  return limits;
}

// An unknown key, an empty value or one that is not a whole number changes nothing, so the limit
// set before stays.
void ApplyEntry(const std::string& sEntry) {
  std::string sRest = Trim(sEntry);
  const std::string sKey = ExtractField(sRest, '=');
  if (sRest.empty()) return;
  for (const auto& key : kLimitKeys) {
    if (sKey != key.sKey) continue;
    int iValue = 0;
    if (!TryStrToInt(sRest, iValue)) return;
    SetLimit(DriverRegulation, key, iValue);
    // ARJ also sets RJ to the rest of the day: ARJ=780 gives (1440 - 780) / 1440, or 11 hours.
    // Entries apply in text order, so an RJ after ARJ overrides this value and an RJ before it is
    // lost. ARR and RR behave the same way.
    if (sKey == "ARJ") DriverRegulation.RJ = (kMinutesPerDay - iValue) / kMinutesPerDay;
    if (sKey == "ARR") DriverRegulation.RR = (kMinutesPerDay - iValue) / kMinutesPerDay;
    return;
  }
}

// The bytes of accented UTF-8 letters fall outside this range whether char is signed or not, so
// they count as text.
bool IsBlankOrControl(char c) { return c >= 1 && c <= ' '; }

}  // namespace

// Must stay below kLimitKeys: its initial value is computed from that table.
TDriverRegulationLimits DriverRegulation = DefaultLimits();

// Labels are told apart by position alone, so inserting one in the middle would shift the number
// of each label after it.
const std::array<std::string_view, 20> AlertTypeLabels = {"Conduite continue",
                                                          "Travail continu",
                                                          "Amplitude de travail",
                                                          "Temps de service journalier",
                                                          "Repos journalier minimum",
                                                          "Repos journalier réduit",
                                                          "Conduite journalière",
                                                          "Conduite hebdomadaire",
                                                          "Conduite à la quatorzaine",
                                                          "Repos hebdomadaire",
                                                          "Rapport chauffeur journalier",
                                                          "Navigation Hors Approche",
                                                          "Messages non lus",
                                                          "Rapport chauffeur mensuel",
                                                          "Durée d'immobilisation excessive",
                                                          "Rapport données sociales",
                                                          "Prise de service",
                                                          "Entrée dans secteur",
                                                          "Sortie de secteur",
                                                          ""};

// Blanks separate entries as the delimiter does: with ';', the text a b;;c gives a, b, an empty
// entry and c. A quoted part may contain both, so "a;b";c gives a;b and c. A quote that is never
// closed runs to the end of the text.
std::vector<std::string> SplitDelimitedText(std::string_view sText, char cDelimiter) {
  std::vector<std::string> entries;
  std::size_t i = 0;
  const std::size_t n = sText.size();
  auto skipBlanks = [&] {
    while (i < n && IsBlankOrControl(sText[i])) ++i;
  };
  skipBlanks();
  while (i < n) {
    std::string sEntry;
    if (sText[i] == '"') {
      // A quoted part: up to the closing quote, a doubled quote standing for one.
      ++i;
      while (i < n) {
        if (sText[i] == '"') {
          if (i + 1 < n && sText[i + 1] == '"') {
            sEntry += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        sEntry += sText[i++];
      }
    } else {
      const std::size_t iStart = i;
      while (i < n && !IsBlankOrControl(sText[i]) && sText[i] != cDelimiter) ++i;
      sEntry.assign(sText.substr(iStart, i - iStart));
    }
    entries.push_back(std::move(sEntry));
    skipBlanks();
    if (i < n && sText[i] == cDelimiter) {
      // Applies only when the delimiter is the very last character: a; gives a and an empty entry,
      // but with a blank after the delimiter only a.
      if (i + 1 == n) entries.emplace_back();  // a final delimiter gives a final empty entry
      ++i;
      skipBlanks();
    }
  }
  return entries;
}

void LoadDriverRegulation(std::int32_t iAccountId, const std::string& sDb) {
  // Resetting first means that an invalid or unknown account leaves the defaults in force, not the
  // limits of the account loaded before.
  DriverRegulation = DefaultLimits();
  if (iAccountId < 1) return;
  const auto account = GetAccountData(iAccountId, sDb);
  if (!account) return;
  // Blanks split too, so a pair has to be written as CC=300; with blanks around the equals sign it
  // falls into three pieces and sets nothing. If a key occurs twice, the later valid value wins.
  for (auto& sEntry : SplitDelimitedText(Trim(account->sInfo8), ';')) ApplyEntry(sEntry);
}

}  // namespace tarnivo
