#pragma once
// Heap blocks for the C libraries that let us give them an allocator (Bullet, Detour): free lists kept
// by size, so what a running battle gives up and takes again (contact pairs and manifolds as tanks
// drive past each other, navigation tiles rebuilt around an obstacle) reuses blocks instead of calling
// malloc every time.
#include <cstddef>

namespace platform::block_pool {

/// A block of at least `bytes` (16-byte aligned); larger ones than a list keeps come from malloc.
void* Allocate(size_t bytes);
/// Returns a block from `Allocate` to its list, or anything else to the C library (a library's
/// blocks from before it was switched over end there).
void Release(void* block);

/// Memory the lists hold (in use or free), bytes.
size_t ReservedBytes();

/// For containers and `std::allocate_shared`.
template <class T>
struct Allocator {
    using value_type = T;
    static_assert(alignof(T) <= 16, "the lists' blocks are 16-byte aligned");
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, size_t) { Release(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace platform::block_pool
