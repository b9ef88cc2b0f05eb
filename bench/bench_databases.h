#pragma once
// The program's main and distance-cache databases, made from the schema in a temporary folder
// of their own and named by the process-wide connection strings while they live.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Commun/connection_strings.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "data/schema_steps.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"

namespace tarnivo::bench {

class TBenchDatabases {
public:
  explicit TBenchDatabases(const std::string& sName)
      : dir_(std::filesystem::temp_directory_path() / (sName + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    sMain = (dir_ / "TARNIVO.MDB").string();
    sMatrix = (dir_ / "ORVANE_MATRIX.MDB").string();
    CreateSchemaDatabase(sMain, SchemaFolder(), "main");
    CreateSchemaDatabase(sMatrix, SchemaFolder(), "matrix");
    MainConnectionString = sMain;
    SetEventLogDatabase(sMain);
    SetConfigDatabase(sMain);
    MatrixConnectionString = sMatrix;
    SetDistTimeDatabases({sMain, sMatrix});
  }
  ~TBenchDatabases() {
    CloseAllDatabases();
    std::filesystem::remove_all(dir_);
  }
  TBenchDatabases(const TBenchDatabases&) = delete;
  TBenchDatabases& operator=(const TBenchDatabases&) = delete;

  std::string sMain, sMatrix;

private:
  static std::string SchemaFolder() {
    return (std::filesystem::path(TARNIVO_SOURCE_DIR) / "resources" / "schema").string();
  }
  std::filesystem::path dir_;
};

}  // namespace tarnivo::bench
