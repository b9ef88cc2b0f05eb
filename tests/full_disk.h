#pragma once
// A full disk in a test, without a small file system of its own.
#include <cstdint>

namespace tarnivo::test {

// For a scope, no file of the process grows past iBytes (RLIMIT_FSIZE): a write past it fails
// with EFBIG, as on a full disk, instead of the signal that would end the process.
class ScopedFileSizeLimit {
public:
  explicit ScopedFileSizeLimit(std::uint64_t iBytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
  std::uint64_t iOldSoft_ = 0;
  void (*oldHandler_)(int) = nullptr;
};

}  // namespace tarnivo::test
