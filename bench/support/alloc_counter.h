#pragma once
// Counts heap allocations in a benchmark program: malloc, calloc, realloc and the aligned
// allocations of the whole process (every thread, every library, operator new through malloc).
//
// To find where they come from, run a benchmark with OSTRAK_ALLOC_TRACE=N: the first N allocations
// made inside AllocationScopes are recorded with their call stacks, and each scope prints the distinct
// stacks it saw (with how often each came) to stderr when it ends, resolved by addr2line.
#include <cstdint>

namespace bench {

/// Allocations since the program started.
uint64_t allocations();

/// Allocations between construction and `count()`; while one is alive, OSTRAK_ALLOC_TRACE records.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;
    uint64_t count() const { return allocations() - start_; }

private:
    uint64_t start_;
};

}  // namespace bench
