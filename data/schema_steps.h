#pragma once
// The schema's own version in each database (PRAGMA user_version) and the numbered steps from
// each version to the next: <stem>.<n>.sql of the schema folder brings a database of version n-1
// to version n. <stem>.sql is the first version (1); a database made before the versions were
// numbered (0) holds it too. New databases and kept ones take the same steps, so that a database
// of an earlier version opens and works.
#include <string>
#include <vector>

namespace tarnivo {

struct TSchemaStep {
  int iVersion = 0;   // the version the step reaches
  std::string sFile;  // its script
};

// The steps of the schema sStem ("main", "matrix") in sFolder, in the order of their versions.
std::vector<TSchemaStep> SchemaSteps(const std::string& sFolder, const std::string& sStem);

// The last version of the schema sStem ("main", "matrix") that this program works on: the one its
// schema folder's last step reaches. A database of a later version was made by a later program.
int ProgramSchemaVersion(const std::string& sStem);

// The schema version of the database (user_version; a database made before the versions were
// numbered is of the first).
int SchemaVersion(const std::string& sConnection);

// Brings the database to the last step of sStem in sFolder: each step above its version, in
// order, in a transaction of its own that also sets the version it reaches. The first that fails
// is raised (EDatabaseError naming the step's file and the reason), the database staying whole at
// the version before it. Answers the version reached.
int ApplySchemaSteps(const std::string& sConnection, const std::string& sFolder, const std::string& sStem);

// A new database file of the schema sStem of sFolder at its last version: <stem>.sql, then each
// step (sExtra, rows of a test's or a tool's own, runs after them). Every database made from the
// schema is made so, as the build makes the program folder's; no connection is kept on it.
void CreateSchemaDatabase(const std::string& sFile, const std::string& sFolder, const std::string& sStem,
                          const std::string& sExtra = {});

}  // namespace tarnivo
