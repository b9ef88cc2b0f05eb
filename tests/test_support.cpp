#include "test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarnivo::test {

TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "tarnivo-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path SourceDir() {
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

}  // namespace tarnivo::test
