#pragma once
// Shared helpers of the test binaries: temporary folders and the source tree's resources.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "main_planif_db.h"

namespace tarnivo::test {

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Path of a file inside the folder, as a string with the folder's separator.
  std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

// Root of the source tree (resources/, tests/fixtures/).
std::filesystem::path SourceDir();
std::filesystem::path SchemaFile(const std::string& name);
std::filesystem::path FixtureFile(const std::string& name);

// Writes a file byte for byte.
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
std::string ReadFileBytes(const std::filesystem::path& file);
// The permission bits of a file (07777), following a link; 0 when it is missing.
unsigned FileMode(const std::filesystem::path& file);

// Puts the process under another time zone (a TZ value) for a scope, then restores the old one.
class ScopedTimeZone {
public:
  explicit ScopedTimeZone(const char* sTz);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
  std::string sOld_;
  bool bHad_ = false;
};
// The Paris rules as a POSIX zone, so that no time zone database is needed.
inline constexpr const char* kParisTimeZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// ---- Databases ----

// A new database file <dir>/<dbName> made from resources/schema/<schemaFile> and the numbered
// steps of its schema (CreateSchemaDatabase), at its last version; returns its path.
std::string MakeTempDatabase(const TempDir& dir, const std::string& schemaFile, const std::string& dbName);
// Replaces the database file by one of the first version of its schema (resources/schema/<stem>.sql
// alone, no step), as a database kept from before the numbered steps is; every connection closed.
void MakeFirstVersionDatabase(const std::string& file, const std::string& sStem);
// The connection string of a database file in its Jet form, as the settings file holds it.
std::string JetConnectionString(const std::string& file);

// Points the process's connection strings (and the event log and the settings cache, which work on
// the main database) at the given ones for a scope, then puts the previous
// ones back and closes every kept connection (the test's files can then be deleted).
class ScopedConnectionStrings {
public:
  explicit ScopedConnectionStrings(const std::string& main, const std::string& insee = {},
                                   const std::string& matrix = {});
  ~ScopedConnectionStrings();
  ScopedConnectionStrings(const ScopedConnectionStrings&) = delete;
  ScopedConnectionStrings& operator=(const ScopedConnectionStrings&) = delete;

private:
  std::string main_, insee_, matrix_, comm_, addresses_, log_, config_;
};

// Fixture of database tests: a temporary program folder (the executable "tarnivo" in it, the
// registry stand-in below it) holding TARNIVO.MDB made from main.sql, with MainConnectionString
// pointed at it. MakeInsee/MakeMatrix add the other two databases on demand.
class DatabaseTest : public ::testing::Test {
protected:
  DatabaseTest();
  ~DatabaseTest() override;

  const std::string& MakeInsee();   // INSEE.MDB from commune.sql -> InseeConnectionString
  const std::string& MakeMatrix();  // ORVANE_MATRIX.MDB from matrix.sql -> MatrixConnectionString

  TempDir dir;
  std::string sMainFile, sInseeFile, sMatrixFile;

private:
  struct Scopes;
  std::unique_ptr<Scopes> scopes_;
};

}  // namespace tarnivo::test
