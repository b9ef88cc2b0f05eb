#pragma once
// The program folder of the main window's benchmarks: the main and matrix databases made from the
// schema, the language file, the settings pointing at the loopback ZYL server (no news page, no
// map tiles), the map page, the per-user store beside them, and the server's demonstration
// account.
#include <filesystem>
#include <string>

#include "fakes/demo_zyl.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "services/registrations.h"
#include "test_support.h"

namespace tarnivo::bench {

inline const std::string kSignInPassword = "pass-4711";

class TBenchProgramFolder {
public:
  TBenchProgramFolder()
      : sMainFile_(test::MakeTempDatabase(dir_, "main.sql", "TARNIVO.MDB")),
        sMatrixFile_(test::MakeTempDatabase(dir_, "matrix.sql", "ORVANE_MATRIX.MDB")), folder_(dir_.str()),
        registry_(dir_.file("registry")),
        strings_(test::JetConnectionString(sMainFile_), {}, test::JetConnectionString(sMatrixFile_)),
        zyl_(test::TDemoAccount{.sPassword = kSignInPassword}) {
    RegisterServiceTypes();
    test::WriteFileBytes(dir_.file("tarnivo.ini"),
                         "[WebServices]\r\nZYL=" + zyl_.BaseUrl() + "\r\nNews=\r\n[Display]\r\nMapTileUrl=\r\n");
    test::WriteFileBytes(dir_.file("tarnivo.lng"),
                         test::ReadFileBytes(test::SourceDir() / "resources" / "tarnivo.lng"));
    // The page as the build lays it out beside the benchmark: without it the map never loads.
    const auto page = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "resources" / "map";
    std::filesystem::create_directories(dir_.path() / "resources");
    std::filesystem::copy(page, dir_.path() / "resources" / "map", std::filesystem::copy_options::recursive);
  }

private:
  test::TempDir dir_;
  std::string sMainFile_, sMatrixFile_;
  ScopedProgramFolder folder_;
  ScopedRegistryFolder registry_;
  test::ScopedConnectionStrings strings_;
  test::TDemoZylServer zyl_;
};

}  // namespace tarnivo::bench
