#pragma once
// Shared helpers of the test binaries: temporary folders and the source tree's resources.
#include <filesystem>
#include <string>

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

}  // namespace tarnivo::test
