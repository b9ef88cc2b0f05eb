#pragma once
// Whether a database is whole, and scripts run whole or not at all: what the maintenance of the
// close and the schema upgrades rely on, beside the database layer (platform/db).
#include <string>

namespace tarnivo {

// What SQLite finds wrong with the database (PRAGMA quick_check): empty when it is whole. A file
// that is no database, that SQLite reads as damaged, or that holds no table (an empty file left by
// a failed copy) is damaged. Any other failure (the file missing, locked) raises EDatabaseError.
std::string DatabaseDamage(const std::string& connectionString);
// The same of a database file that nothing writes (a backup), read as it stands, without a
// connection kept and without creating anything beside it.
std::string DatabaseFileDamage(const std::string& file);

// Runs a script of several statements in one transaction of its own: committed whole, or at its
// first error rolled back whole and raised. A statement of the script that would begin, end or
// mark a transaction (BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE) is such an error, so that the
// connection is in autocommit afterwards whatever the script holds.
void ExecScriptInTransaction(const std::string& connectionString, const std::string& script);

}  // namespace tarnivo
