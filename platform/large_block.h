#pragma once
// Large blocks of plain values (a tour's cost matrix, the cells of a distance window), mapped
// apart and, where the kernel allows it, backed by 2 MiB pages. A fresh block of several
// megabytes otherwise takes a page fault for every 4 KiB of its first touch, and on a virtual
// machine those faults made the first matrix fills of a session half as slow again as the later
// ones.
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>

namespace tarnivo {

// The C library's allocator backs its heap with 2 MiB pages where the kernel allows it, and
// keeps up to 256 MB of freed memory, blocks of up to 256 MB included, for the next ones: a week's
// steps, their rows and a service's request and answer take some hundreds of megabytes, and
// memory touched the first time costs a page fault every 4 KiB, or a huge page cleared, a third
// of what "Optimiser" or the sign-in cost on a virtual machine. The allocator reads its settings
// once, as the process starts: this runs the program again, once, in its place, with the settings
// added to those the environment gives. It returns where the program goes on as it is: every
// setting given already (a user's own choices are kept), or the run again failed.
void RunWithHeapSettings(char** argv);
// The allocator's settings (the environment's GLIBC_TUNABLES, null when unset) with those of
// RunWithHeapSettings that `current` does not name; nothing when it names them all.
std::optional<std::string> WithHeapSettings(const char* current);

// Blocks from this size on are mapped apart; smaller ones come from the heap.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{2} << 20;

// A zero-filled block of at least `bytes` (from kLargeBlockBytes on); throws std::bad_alloc.
void* MapLargeBlock(std::size_t bytes);
// Gives back a block of MapLargeBlock, with the size it was asked with.
void UnmapLargeBlock(void* block, std::size_t bytes) noexcept;

// The allocator of containers that can grow to large blocks.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockBytes) return std::allocator<T>().allocate(n);
    return static_cast<T*>(MapLargeBlock(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLargeBlockBytes)
      std::allocator<T>().deallocate(p, n);
    else
      UnmapLargeBlock(p, bytes);
  }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace tarnivo
