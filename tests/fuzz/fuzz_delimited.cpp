// Delimited text: the tab- or semicolon-separated files read field by field, and walked with the
// field splitter of the imports (fuzz_ttw_answer reads the WEBFLEET answers).
#include "Commun/u_gestion_chaine.h"
#include "Commun/u_zyl_access_csv.h"
#include "fuzz_support.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes = fuzz::Text(data + 1, size - 1);
  TCSVAccess csv;
  csv.FieldSeparator = data[0] % 2 == 0 ? '\t' : ';';
  for (const std::string& line : SplitLines(DecodeText(bytes))) csv.AddLine(line);
  for (int l = 0; l < csv.LineCount(); ++l) {
    const int n = csv.GetFieldsCount(l);
    for (int f = 0; f < n && f < 64; ++f) {
      (void)csv.GetFieldAsString(l, f);
      try {
        (void)csv.GetFieldAsInteger(l, f);
      } catch (const Exception&) {
      }
      try {
        (void)csv.GetFieldAsFloat(l, f);
      } catch (const Exception&) {
      }
      try {
        THour h;
        csv.GetFieldAsHour(l, f, h);
      } catch (const Exception&) {
      }
    }
  }
  // The walk over a position takes the fields the cutting walk takes.
  const char cSep = csv.FieldSeparator;
  std::string sRest(bytes);
  std::size_t iPos = 0;
  for (int i = 0; i < 256 && !sRest.empty(); ++i)
    if (NextField(bytes, iPos, cSep) != ExtractField(sRest, cSep)) __builtin_trap();
  if (sRest.empty() != (iPos >= bytes.size())) __builtin_trap();
  return 0;
}
