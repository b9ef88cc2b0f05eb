#include "platform/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace tarnivo {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The mapping of a block: whole huge pages, so that none of it shares a page with another block.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

constexpr const char* kTunables = "GLIBC_TUNABLES";

struct THeapSetting {
  std::string_view sName, sValue;
};
constexpr THeapSetting kHeapSettings[] = {
    {"glibc.malloc.hugetlb", "1"},
    {"glibc.malloc.mmap_threshold", "268435456"},
    {"glibc.malloc.trim_threshold", "268435456"},
};

}  // namespace

std::optional<std::string> WithHeapSettings(const char* current) {
  std::string s = current ? current : "";
  bool bAdded = false;
  for (const THeapSetting& setting : kHeapSettings) {
    if (s.find(setting.sName) != std::string::npos) continue;
    if (!s.empty()) s += ':';
    s.append(setting.sName).append("=").append(setting.sValue);
    bAdded = true;
  }
  if (!bAdded) return std::nullopt;
  return s;
}

void RunWithHeapSettings(char** argv) {
  const char* current = std::getenv(kTunables);
  const std::optional<std::string> tunables = WithHeapSettings(current);
  if (!tunables || !argv || !argv[0]) return;
  const std::string previous = current ? current : "";
  ::setenv(kTunables, tunables->c_str(), 1);
  // The file itself, not /proc/self/exe: the process keeps its name ("tarnivo", not "exe").
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) ::execv(self.c_str(), argv);
  // Still here: the program goes on with the allocator as it is, and its children too.
  if (current)
    ::setenv(kTunables, previous.c_str(), 1);
  else
    ::unsetenv(kTunables);
}

void* MapLargeBlock(std::size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t mapped = MappedBytes(bytes);
  // One huge page more than the block, so that its start can move to a huge-page boundary; the
  // edges are given back at once.
  const std::size_t reserved = mapped + kHugePage;
  void* p = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > start) ::munmap(p, aligned - start);
  const std::uintptr_t end = start + reserved, blockEnd = aligned + mapped;
  // The block's address is moved within the mapping, so that it stays a pointer into it.
  char* const block = static_cast<char*>(p) + (aligned - start);
  if (end > blockEnd) ::munmap(block + mapped, end - blockEnd);
  // Advice only: without huge pages the block is an ordinary mapping.
  ::madvise(block, mapped, MADV_HUGEPAGE);
  return block;
}

void UnmapLargeBlock(void* block, std::size_t bytes) noexcept {
  if (block) ::munmap(block, MappedBytes(bytes));
}

}  // namespace tarnivo
