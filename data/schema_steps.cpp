#include "data/schema_steps.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "platform/db.h"
#include "platform/db_health.h"
#include "platform/files.h"
#include "platform/text_file.h"

namespace tarnivo {

std::vector<TSchemaStep> SchemaSteps(const std::string& sFolder, const std::string& sStem) {
  std::vector<TSchemaStep> steps;
  for (const TFileInfo& f : ListFolder(sFolder, sStem + ".*.sql")) {
    // <stem>.<digits>.sql only: the reference rows and the filling scripts have names of their own.
    const std::string_view sNumber =
        std::string_view(f.sName).substr(sStem.size() + 1, f.sName.size() - sStem.size() - 5);
    int iVersion = 0;
    const auto [end, ec] = std::from_chars(sNumber.data(), sNumber.data() + sNumber.size(), iVersion);
    if (ec != std::errc() || end != sNumber.data() + sNumber.size() || iVersion < 2) continue;
    steps.push_back({iVersion, f.sPath});
  }
  std::sort(steps.begin(), steps.end(),
            [](const TSchemaStep& a, const TSchemaStep& b) { return a.iVersion < b.iVersion; });
  return steps;
}

int ProgramSchemaVersion(const std::string& sStem) {
  // A new step of resources/schema raises its schema's number here.
  if (sStem == "main") return 2;
  return 1;
}

int SchemaVersion(const std::string& sConnection) {
  TDbQuery q(sConnection, "PRAGMA user_version");
  q.Open();
  return std::max(q.Field(0).AsInteger(), 1);
}

int ApplySchemaSteps(const std::string& sConnection, const std::string& sFolder, const std::string& sStem) {
  int iVersion = SchemaVersion(sConnection);
  for (const TSchemaStep& step : SchemaSteps(sFolder, sStem)) {
    if (step.iVersion <= iVersion) continue;
    if (step.iVersion != iVersion + 1)
      throw EDatabaseError(fmt::format("{}: no step brings version {} to {}", step.sFile, iVersion, iVersion + 1));
    try {
      ExecScriptInTransaction(sConnection,
                              ReadTextFile(step.sFile) + fmt::format("\n;PRAGMA user_version = {};", step.iVersion));
    } catch (const EDatabaseError& e) {
      // Its cause stays with it: a full disk is said as such, with the database's name.
      throw EDatabaseError(fmt::format("{}: {}", step.sFile, e.what()), e.Code(), e.File());
    } catch (const std::exception& e) {
      throw EDatabaseError(fmt::format("{}: {}", step.sFile, e.what()));
    }
    iVersion = step.iVersion;
  }
  return iVersion;
}

void CreateSchemaDatabase(const std::string& sFile, const std::string& sFolder, const std::string& sStem,
                          const std::string& sExtra) {
  CreateDatabase(sFile, ReadTextFile(IncludeTrailingPathDelimiter(sFolder) + sStem + ".sql"));
  ApplySchemaSteps(sFile, sFolder, sStem);
  if (!sExtra.empty()) ExecScript(sFile, sExtra);
  // Left as a new file is: no connection kept on it.
  CloseDatabase(sFile);
}

}  // namespace tarnivo
