#pragma once
// Bullet's heap blocks come from free lists kept by size: contacts that come and go (pair caches,
// compound child algorithms, manifold arrays, solver pools) take back blocks the last ones gave up
// instead of calling malloc in a running battle. Private to platform/physics.
#include <cstddef>

namespace platform::bullet_memory {

/// Routes Bullet's allocations through the free lists; once per process, harmless to repeat. Blocks
/// Bullet took before go back to the C library as before.
void Install();

/// A block of at least `bytes` (16-byte aligned); larger ones than a list keeps come from malloc.
void* Allocate(size_t bytes);
/// Returns a block from `Allocate` to its list, or anything else to the C library.
void Release(void* block);

/// Memory the lists hold (in use or free), bytes.
size_t ReservedBytes();

}  // namespace platform::bullet_memory
