// Settings files as found on disk: every section and key read back, one value written into the
// file, which must keep how every other section and key reads.
#include "fuzz_support.h"
#include "platform/ini_file.h"
#include "platform/sysutils.h"

using namespace tarnivo;

namespace {

// Every section and "section/key=value" the file reads as, but the written key and its section.
std::vector<std::string> OtherReads(const TIniFile& ini) {
  std::vector<std::string> reads;
  for (const std::string& section : ini.ReadSections()) {
    if (SameText(section, "TBCONFIG")) continue;
    reads.push_back("[" + section + "]");
    for (const std::string& key : ini.ReadSection(section))
      reads.push_back(section + "/" + key + "=" + ini.ReadString(section, key));
  }
  for (const std::string& key : ini.ReadSection("TBCONFIG"))
    if (!SameText(key, "PROXY")) reads.push_back("TBCONFIG/" + key + "=" + ini.ReadString("TBCONFIG", key));
  return reads;
}

}  // namespace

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
    const std::vector<std::string> before = OtherReads(ini);
    ini.WriteString("TBCONFIG", "PROXY", "127.0.0.1:3128");
    if (ini.ReadString("TBCONFIG", "PROXY") != "127.0.0.1:3128") __builtin_trap();
    if (OtherReads(ini) != before) __builtin_trap();
    // A value outside every code page reads back too.
    ini.WriteString("TBCONFIG", "PROXY", "\xC4\x80\xE2\x82\xAC");
    if (ini.ReadString("TBCONFIG", "PROXY") != "\xC4\x80\xE2\x82\xAC") __builtin_trap();
    if (OtherReads(ini) != before) __builtin_trap();
  } catch (const Exception&) {
  }
  return 0;
}
