#pragma once
// The three message boxes through which commands talk to the user, and the small text routines
// shared by the importers, the editors and the settings readers.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/date_time.h"

namespace tarnivo {

// Captioned "<application title> - Erreur" / "- Information" / "- Confirmation". The text is
// text1, a blank line and text2 when both are given, else the one that is not empty.
void DisplayErrorBox(const std::string& sText1, const std::string& sText2 = {});
void DisplayInformationBox(const std::string& sText1, const std::string& sText2 = {});
// True when the user chose Yes.
bool AskConfirmation(const std::string& sText1, const std::string& sText2 = {});
// The text shown by the three boxes.
std::string MessageBoxText(const std::string& sText1, const std::string& sText2);

// The text before the first cSep, trimmed; S keeps what follows that separator, untrimmed.
// Without cSep: S trimmed, and S becomes empty.
std::string ExtractField(std::string& S, char cSep);
// The same field walk over a position instead of a shrinking text: the field of S that starts at
// iPos, trimmed, and iPos past its separator (S.size() when it has none). A whole line so walked
// costs its length once, where cutting the text field by field costs it once per field.
std::string NextField(std::string_view S, std::size_t& iPos, char cSep);
// Every field of S cut at each sSep, empty ones included ("" gives one empty item). An empty
// separator gives the whole text as one item.
void SplitToList(std::vector<std::string>& List, std::string_view S, std::string_view sSep);
// Every occurrence of sOld replaced, left to right; replaced text is not searched again. An empty
// sOld leaves S unchanged.
std::string ReplaceAll(std::string_view S, std::string_view sOld, std::string_view sNew);
// A text of the language file with its placeholders filled in one pass: each "%<c>" whose letter
// has a value takes it; other text, the values included, is never taken for a placeholder.
std::string FillPlaceholders(std::string_view sLabel, std::initializer_list<std::pair<char, std::string_view>> values);
// CR and LF each become one blank.
std::string ReplaceLineBreaks(std::string_view S);
// Accented Latin letters become plain ones: small letters only, or capitals too with bAllCases.
std::string RemoveAccents(std::string_view S, bool bAllCases);
// "-" for the zero date, else the value formatted.
std::string FormatDateTimeOrDash(std::string_view sFormat, TDateTime dtValue);
// S trimmed without blanks and . , ; : ( ) [ ] +
std::string RemovePunctuation(std::string_view S);
// Ten digits as five pairs ("01 02 03 04 05"), padded with leading zeros; a text shorter than 5
// characters or beginning with "+" is only trimmed.
std::string FormatPhoneNumber(std::string_view S);

}  // namespace tarnivo
