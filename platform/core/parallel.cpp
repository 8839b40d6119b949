/*
 * Runs indexed work on several threads that draw from one shared counter.
 */
#include "platform/core/parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include <sched.h>

namespace platform {

int UsableCores(int atMost) {
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the affinity cannot be read, one core is assumed.
    const int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(n, 1, std::max(1, atMost));
}

void ParallelFor(int count, const std::function<void(int)>& body, int threads) {
    if (count <= 0) return;
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) body(i);
    };
    std::vector<std::thread> helpers;
    // Starts at 1 because the caller works too: 4 threads and 3 items give two helpers.
    for (int k = 1; k < std::min(threads, count); ++k) helpers.emplace_back(work);
    work();
    for (std::thread& h : helpers) h.join();
}

}  // namespace platform
