#pragma once
// Shared pieces of the fuzz programs: the input as text, split in two, and a scratch file for the
// readers that take a file name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace tarnivo::fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text before the first line break and the rest after it (a header line and a body).
inline std::pair<std::string_view, std::string_view> FirstLine(std::string_view s) {
  const auto nl = s.find('\n');
  if (nl == std::string_view::npos) return {s, {}};
  return {s.substr(0, nl), s.substr(nl + 1)};
}

// One file per process in memory where the system has it, written byte for byte on each run.
inline const std::string& ScratchFile(std::string_view bytes, const char* sSuffix) {
  static const std::string path = [sSuffix] {
    const char* folder =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm" : (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp");
    return std::string(folder) + "/tarnivo-fuzz-" + std::to_string(getpid()) + sSuffix;
  }();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

}  // namespace tarnivo::fuzz
