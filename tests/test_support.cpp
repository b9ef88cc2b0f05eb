/*
 * Sets up and undoes the surroundings a test runs in: temporary folders, file size limit, time
 * zone, language, and databases with their connection strings. The scoped classes change state of
 * the whole process in their constructor and put it back in their destructor, so two of them must
 * not overlap across threads. DatabaseTest combines them, and relies on member order to close the
 * databases before their folder is deleted.
 */
#include "test_support.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Commun/connection_strings.h"
#include "Commun/u_MultiLangue.h"
#include "Commun/u_wszyl_general_services.h"
#include "Commun/u_zyl_const_log.h"
#include "data/schema_steps.h"
#include "event_log_texts.h"
#include "full_disk.h"
#include "planning/u_planif_basis_disttime.h"
#include "platform/db.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "scoped_language.h"

namespace tarnivo::test {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tarnivo-test-XXXXXX").string();
  // mkdtemp replaces the X letters in the string itself, so templ holds the real path afterwards.
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code is used so that a failed removal does not throw from the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
  // The environment variable wins over the path compiled in, unless it is empty.
  if (const char* env = std::getenv("TARNIVO_SOURCE_DIR"); env && *env) return env;
  return TARNIVO_SOURCE_DIR;
}

std::filesystem::path SchemaFile(const std::string& name) { return SourceDir() / "resources" / "schema" / name; }
std::filesystem::path FixtureFile(const std::string& name) { return SourceDir() / "tests" / "fixtures" / name; }

void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), {});
}

unsigned FileMode(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return 0;
  // Drops the file type bits and keeps the permissions with the setuid, setgid and sticky bits.
  return st.st_mode & 07777;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t iBytes) {
  // Without this, a write past the limit would kill the process by signal. With the signal
  // ignored, the write fails with an error the tested code can handle.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  iOldSoft_ = lim.rlim_cur;
  // Just the soft limit is lowered. The hard one stays, which is what lets the destructor raise it
  // again.
  lim.rlim_cur = iBytes;
  if (setrlimit(RLIMIT_FSIZE, &lim) != 0) throw std::runtime_error("setrlimit(RLIMIT_FSIZE) failed");
}

// The limit goes back up before the signal handler is restored, the reverse of the constructor's
// order.
ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = iOldSoft_;
  setrlimit(RLIMIT_FSIZE, &lim);
  std::signal(SIGXFSZ, oldHandler_);
}

ScopedTimeZone::ScopedTimeZone(const char* sTz) {
  if (const char* old = std::getenv("TZ")) {
    // Copied at once, because the setenv below may invalidate the pointer.
    sOld_ = old;
    bHad_ = true;
  }
  setenv("TZ", sTz, 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // A variable that was not set is removed again, since an empty TZ is not the same as none.
  if (bHad_)
    setenv("TZ", sOld_.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

ScopedLanguage::ScopedLanguage(const std::string& sLanguage) {
  bool bValid = false;
  table_ = std::make_unique<TLangItemList>((SourceDir() / "resources" / "tarnivo.lng").string(), bValid);
  if (!bValid || !table_->SetLang(sLanguage)) throw std::runtime_error("no language " + sLanguage + " in tarnivo.lng");
  // The language code gets a plain pointer, so table_ has to live as long as it is active.
  SetActiveLanguage(table_.get());
}

// Runs before table_ is destroyed, so no dangling pointer stays behind. It leaves no active
// language, whatever was active earlier.
ScopedLanguage::~ScopedLanguage() { SetActiveLanguage(nullptr); }

std::string MakeTempDatabase(const TempDir& dir, const std::string& schemaFile, const std::string& dbName) {
  std::string file = dir.file(dbName);
  const std::string sStem = std::filesystem::path(schemaFile).stem().string();
  // The schema is named by its stem, so "main.sql" becomes "main" in the schema folder.
  CreateSchemaDatabase(file, SchemaFile("").string(), sStem);
  return file;
}

void MakeFirstVersionDatabase(const std::string& file, const std::string& sStem) {
  CloseAllDatabases();
  // The journal files go too, or those of the old database would lie beside the new one. A missing
  // file is no error for remove.
  for (const char* sSuffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + sSuffix);
  CreateDatabase(file, ReadFileBytes(SchemaFile(sStem + ".sql")));
}

std::string JetConnectionString(const std::string& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";Persist Security Info=False";
}

// The old values are saved in the initialiser list, before the body overwrites them. The two Set
// functions used there switch to the new database and hand back the previous one in the same step.
ScopedConnectionStrings::ScopedConnectionStrings(const std::string& main, const std::string& insee,
                                                 const std::string& matrix)
    : main_(MainConnectionString), insee_(InseeConnectionString), matrix_(MatrixConnectionString),
      comm_(CommConnectionString), addresses_(AddressesConnectionString), log_(SetEventLogDatabase(main)),
      config_(SetConfigDatabase(main)) {
  MainConnectionString = main;
  CommConnectionString = main;
  AddressesConnectionString = main;
  InseeConnectionString = insee;
  MatrixConnectionString = matrix;
  SetDistTimeDatabases({main, matrix});
}

// Connections are closed last, once nothing points at the test's files any more.
ScopedConnectionStrings::~ScopedConnectionStrings() {
  MainConnectionString = main_;
  InseeConnectionString = insee_;
  MatrixConnectionString = matrix_;
  CommConnectionString = comm_;
  AddressesConnectionString = addresses_;
  SetDistTimeDatabases({main_, matrix_});
  SetEventLogDatabase(log_);
  SetConfigDatabase(config_);
  CloseAllDatabases();
}

// Members are destroyed in reverse order, so the connection strings are restored and the
// connections closed before the registry and program folders are put back.
struct DatabaseTest::Scopes {
  explicit Scopes(const TempDir& dir, const std::string& mainFile)
      : folder(dir.str()), registry(dir.file("registry")), strings(JetConnectionString(mainFile)) {}
  ScopedProgramFolder folder;
  ScopedRegistryFolder registry;
  ScopedConnectionStrings strings;
};

// dir is declared before sMainFile, so the folder exists when the database is made. scopes_ is
// declared last and goes first, before the folder is deleted.
DatabaseTest::DatabaseTest() : sMainFile(MakeTempDatabase(dir, "main.sql", "TARNIVO.MDB")) {
  scopes_ = std::make_unique<Scopes>(dir, sMainFile);
}

// Defined here because the unique_ptr needs the full Scopes type to delete it.
DatabaseTest::~DatabaseTest() = default;

std::vector<std::string> LoggedTexts() {
  TDbQuery q(MainConnectionString, "SELECT LOGERRORDETAIL FROM TBS_LOG ORDER BY LOGID");
  q.Open();
  std::vector<std::string> texts;
  for (; !q.Eof(); q.Next()) {
    std::string s = q.FieldByName("LOGERRORDETAIL").AsString();
    // Cuts a leading bracketed prefix and the space after it: "[x] text" becomes "text".
    if (s.starts_with("[")) s.erase(0, s.find("] ") + 2);
    texts.push_back(s);
  }
  return texts;
}

const std::string& DatabaseTest::MakeInsee() {
  // The file is made on the first call. Later calls keep it and just set the connection string
  // again.
  if (sInseeFile.empty()) sInseeFile = MakeTempDatabase(dir, "commune.sql", "INSEE.MDB");
  InseeConnectionString = JetConnectionString(sInseeFile);
  return sInseeFile;
}

const std::string& DatabaseTest::MakeMatrix() {
  if (sMatrixFile.empty()) sMatrixFile = MakeTempDatabase(dir, "matrix.sql", "ORVANE_MATRIX.MDB");
  MatrixConnectionString = JetConnectionString(sMatrixFile);
  // The distance and time code holds its own pair of connection strings, so it has to be told
  // about the new matrix as well.
  SetDistTimeDatabases({MainConnectionString, MatrixConnectionString});
  return sMatrixFile;
}

}  // namespace tarnivo::test
