#include "platform/core/block_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace platform::block_pool {

namespace {

// Block sizes are powers of two from 32 B to 64 KiB (the libraries' arrays grow by doubling); each list is
// carved from slabs of 256 KiB that are kept for the process. Bigger blocks, and any once the slab
// table is full, are plain malloc: they are rare and freeing tells them apart by address.
constexpr int kClasses = 12;
constexpr size_t kMinBlock = 32;
constexpr size_t kMaxBlock = kMinBlock << (kClasses - 1);
constexpr size_t kSlabBytes = 256 * 1024;
constexpr int kMaxSlabs = 2048;  // 512 MiB
// Under AddressSanitizer every block stays the library's own malloc, so misuse of one is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

struct Slab {
    uintptr_t begin, end;
    int sizeClass;
};
struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex;
Slab g_slabs[kMaxSlabs];  // by address
int g_slabCount = 0;
FreeBlock* g_free[kClasses] = {};
char* g_carve[kClasses] = {};
char* g_carveEnd[kClasses] = {};

int classOf(size_t bytes) {
    int c = 0;
    for (size_t b = kMinBlock; b < bytes; b <<= 1) ++c;
    return c;
}

bool before(uintptr_t a, const Slab& s) { return a < s.begin; }

const Slab* owner(const void* p) {
    const auto at = reinterpret_cast<uintptr_t>(p);
    const Slab* s = std::upper_bound(&g_slabs[0], &g_slabs[0] + g_slabCount, at, before);
    if (s == g_slabs) return nullptr;
    --s;
    return at < s->end ? s : nullptr;
}

bool addSlab(int sizeClass) {
    if (g_slabCount == kMaxSlabs) return false;
    char* mem = static_cast<char*>(std::malloc(kSlabBytes));
    if (!mem) return false;
    const auto begin = reinterpret_cast<uintptr_t>(mem);
    Slab* end = &g_slabs[0] + g_slabCount;
    Slab* at = std::upper_bound(&g_slabs[0], end, begin, before);
    std::move_backward(at, end, end + 1);
    *at = {begin, begin + kSlabBytes, sizeClass};
    ++g_slabCount;
    g_carve[sizeClass] = mem;
    g_carveEnd[sizeClass] = mem + kSlabBytes;
    return true;
}

}  // namespace

void* Allocate(size_t bytes) {
    if (!kPooled || bytes > kMaxBlock) return std::malloc(bytes);
    const int c = classOf(std::max<size_t>(bytes, 1));
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (FreeBlock* b = g_free[c]) {
            g_free[c] = b->next;
            return b;
        }
        if (g_carve[c] != g_carveEnd[c] || addSlab(c)) {
            char* p = g_carve[c];
            g_carve[c] += kMinBlock << c;
            return p;
        }
    }
    return std::malloc(bytes);
}

void Release(void* block) {
    if (!block) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (const Slab* s = owner(block)) {
            auto* b = static_cast<FreeBlock*>(block);
            b->next = g_free[s->sizeClass];
            g_free[s->sizeClass] = b;
            return;
        }
    }
    std::free(block);
}

size_t ReservedBytes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<size_t>(g_slabCount) * kSlabBytes;
}

}  // namespace platform::block_pool
