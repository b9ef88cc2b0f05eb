// Settings files as found on disk: every section and key read back, one value written into the
// file (which must keep every other line).
#include "fuzz_support.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"

using namespace tarnivo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& file = fuzz::ScratchFile(fuzz::Text(data, size), ".ini");
  TIniFile ini(file);
  try {
    for (const std::string& section : ini.ReadSections()) {
      for (const std::string& key : ini.ReadSection(section)) {
        (void)ini.ReadString(section, key);
        (void)ini.ReadInteger(section, key, -1);
        (void)ini.ReadFloat(section, key, 0);
      }
      (void)ini.ReadSectionValues(section);
    }
    const std::vector<std::string> before = ini.ReadSections();
    ini.WriteString("TBCONFIG", "PROXY", "127.0.0.1:3128");
    if (ini.ReadString("TBCONFIG", "PROXY") != "127.0.0.1:3128") __builtin_trap();
    for (const std::string& section : before)
      if (!ini.SectionExists(section)) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
