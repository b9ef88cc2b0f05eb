#pragma once
// Whether a database is whole, scripts run whole or not at all, and a failure of a database file
// in the user's words: what the maintenance of the close, the schema upgrades and the error boxes
// rely on, beside the database layer (platform/db).
#include <exception>
#include <string>

namespace tarnivo {

// What SQLite finds wrong with the database (PRAGMA quick_check): empty when it is whole. A file
// that is no database, that SQLite reads as damaged, or that holds no table (an empty file left by
// a failed copy) is damaged. Any other failure (the file missing, locked) raises EDatabaseError.
std::string DatabaseDamage(const std::string& connectionString);
// The same of a database file that nothing writes (a backup), read as it stands, without a
// connection kept and without creating anything beside it.
std::string DatabaseFileDamage(const std::string& file);

// True when the database cannot be written: a connection string asking for reading only, a
// file or folder that may not be written (or a read-only disk).
bool IsDatabaseReadOnly(const std::string& connectionString);

// Runs a script of several statements in one transaction of its own: committed whole, or at its
// first error rolled back whole and raised. A statement of the script that would begin, end or
// mark a transaction (BEGIN, COMMIT, ROLLBACK, SAVEPOINT, RELEASE) is such an error, so that the
// connection is in autocommit afterwards whatever the script holds.
void ExecScriptInTransaction(const std::string& connectionString, const std::string& script);
// True for the failure ExecScriptInTransaction raises for such a statement.
bool IsRefusedTransactionStatement(const std::exception& e);

// What a failure of the database file itself means to the user, naming the file: another program
// holds it (locked), it is read-only, its disk is full or does not answer, it is damaged. Empty
// for any other failure (the SQL's own: a syntax error, a constraint), and for a code not from
// SQLite.
std::string DatabaseFailureText(const std::string& file, int sqliteCode);
// The same of a failure as it was raised: the file and code an EDatabaseError carries; empty for
// any other exception and for a failure that met no file.
std::string DatabaseFailureText(const std::exception& e);

}  // namespace tarnivo
