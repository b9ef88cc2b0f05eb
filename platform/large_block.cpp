#include "platform/large_block.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

namespace tarnivo {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// The mapping of a block: whole huge pages, so that none of it shares a page with another block.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

constexpr std::string_view kHeapHugePages = "glibc.malloc.hugetlb";
constexpr const char* kTunables = "GLIBC_TUNABLES";

// Whether the kernel gives huge pages to the mappings that ask for them.
bool HugePagesOnRequest() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  const std::string modes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

}  // namespace

std::optional<std::string> TunablesWithHugePageHeap(const char* current) {
  const std::string s = current ? current : "";
  if (s.find(kHeapHugePages) != std::string::npos) return std::nullopt;
  const std::string setting = std::string(kHeapHugePages) + "=1";
  return s.empty() ? setting : s + ":" + setting;
}

void RunWithHugePageHeap(char** argv) {
  const char* current = std::getenv(kTunables);
  const std::optional<std::string> tunables = TunablesWithHugePageHeap(current);
  if (!tunables || !argv || !argv[0] || !HugePagesOnRequest()) return;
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
