#pragma once
// Work that splits into independent pieces (the tiles of a navmesh) spread over the cores this process
// may run on.
#include <functional>

namespace platform {

/// The cores the process may run on (its affinity, not the machine's count), 1 to `atMost`.
int UsableCores(int atMost = 4);

/// Calls body(i) once for every i in [0, count), on up to `threads` threads (the caller's among them),
/// each taking the next index as it finishes one. Returns when every call has; the order is not fixed,
/// so `body` must only write what belongs to its index.
void ParallelFor(int count, const std::function<void(int)>& body, int threads = UsableCores());

}  // namespace platform
