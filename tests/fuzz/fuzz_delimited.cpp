// Delimited text: the tab- or semicolon-separated files read field by field, and the WEBFLEET
// answers read as tables.
#include "Commun/u_zyl_access_csv.h"
#include "Commun/u_zyl_tomtomwork_type.h"
#include "fuzz_support.h"
#include "platform/sysutils.h"
#include "platform/text_file.h"
#include "services/ttw_transport.h"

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
  TTTWResponse response;
  const std::string text = TTWDecodeAnswer(bytes);
  std::string sId, sMessage;
  TTWParseStatusLine(text, sId, sMessage);
  TTWReadTable(text, response);
  if (response.ColCount > 0 &&
      static_cast<std::size_t>(response.DataCount) * static_cast<std::size_t>(response.ColCount) > response.Data.size())
    __builtin_trap();  // row r starts at r * ColCount
  return 0;
}
