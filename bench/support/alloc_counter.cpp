#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Every heap block of the process goes through malloc, calloc, realloc or an aligned allocation
// (operator new included, and C libraries such as Bullet, SDL and SQLite), so the counter sits there:
// these definitions in the executable take the place of the C library's and forward to glibc's own.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {
std::atomic<uint64_t> g_allocations{0};

// OSTRAK_ALLOC_TRACE: stacks of the first allocations made while a scope is alive. Fixed storage, so
// recording allocates nothing; a thread already inside the recorder (the unwinder may allocate) is
// counted but not recorded again.
constexpr int kMaxTraces = 20000;
constexpr int kDepth = 40;
struct Trace {
    int depth;
    void* frames[kDepth];
};
Trace g_traces[kMaxTraces];
std::atomic<int> g_traced{0};
std::atomic<bool> g_armed{false};
int g_trace_limit = -1;  // -1: not read yet
thread_local bool t_recording = false;

void record() {
    if (t_recording) return;
    int slot = g_traced.fetch_add(1, std::memory_order_relaxed);
    if (slot >= g_trace_limit) return;
    t_recording = true;
    g_traces[slot].depth = backtrace(g_traces[slot].frames, kDepth);
    t_recording = false;
}

void count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_armed.load(std::memory_order_relaxed)) record();
}

int traceLimit() {
    if (g_trace_limit < 0) {
        const char* text = std::getenv("OSTRAK_ALLOC_TRACE");
        g_trace_limit = text ? std::clamp(std::atoi(text), 0, kMaxTraces) : 0;
    }
    return g_trace_limit;
}

// One addr2line run per library for every address of the report: "function at file:line", inlined
// callers on the following lines. Stripped libraries fall back to the dynamic symbol dladdr finds.
using Where = std::pair<std::string, uintptr_t>;
std::map<Where, std::string> resolve(const std::vector<void*>& addresses) {
    std::map<std::string, std::vector<uintptr_t>> byModule;
    std::map<void*, Where> where;
    std::map<Where, std::string> names;
    for (void* a : addresses) {
        Dl_info info{};
        if (!dladdr(a, &info) || !info.dli_fname) continue;
        // A return address points past the call: step back into it.
        Where w{info.dli_fname, reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1};
        byModule[w.first].push_back(w.second);
        // Stripped libraries (the GL driver) name the nearest exported symbol at best: say which library.
        const char* base = std::strrchr(info.dli_fname, '/');
        names[w] = std::string(info.dli_sname ? info.dli_sname : "??") + " in " + (base ? base + 1 : info.dli_fname);
    }
    for (auto& [module, offsets] : byModule) {
        std::string command = "addr2line -C -f -i -p -e '" + module + "'";
        for (uintptr_t o : offsets) {
            char hex[32];
            std::snprintf(hex, sizeof hex, " 0x%zx", static_cast<size_t>(o));
            command += hex;
        }
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) continue;
        char line[4096];
        size_t i = 0;
        std::string text;
        auto flush = [&] {
            if (i < offsets.size() && !text.empty() && text.rfind("??", 0) != 0) names[{module, offsets[i]}] = text;
        };
        // Library templates inlined into a frame say little: keep the project's own places of the chain.
        auto own = [](const std::string& s) { return s.find(" at /usr/") == std::string::npos; };
        while (std::fgets(line, sizeof line, pipe)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            if (s.size() > 220) s = s.substr(0, 200) + "..." + s.substr(s.size() - 17);
            if (s.rfind(" (inlined by) ", 0) == 0) {
                s = s.substr(14);
                if (!own(text) && own(s)) text = s;
                else if (own(s)) text += "\n        inlined in " + s;
                continue;
            }
            if (!text.empty()) {
                flush();
                ++i;
            }
            text = s;
        }
        flush();
        pclose(pipe);
    }
    return names;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string moduleOf(void* address) {
    Dl_info info{};
    return dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

void report(int first, int last) {
    if (last <= first) return;
    // Distinct stacks, most frequent first; the first two frames are the recorder and the hook.
    std::map<std::vector<void*>, int> stacks;
    for (int i = first; i < last; ++i)
        ++stacks[std::vector<void*>(g_traces[i].frames + std::min(2, g_traces[i].depth), g_traces[i].frames + g_traces[i].depth)];
    std::vector<std::pair<int, const std::vector<void*>*>> order;
    std::vector<void*> all;
    for (auto& [stack, n] : stacks) {
        order.push_back({n, &stack});
        all.insert(all.end(), stack.begin(), stack.end());
    }
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    auto names = resolve(all);
    auto nameOf = [&](void* a) -> std::string {
        Dl_info info{};
        if (!dladdr(a, &info) || !info.dli_fname) return "??";
        auto it = names.find({info.dli_fname, reinterpret_cast<uintptr_t>(a) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1});
        return it != names.end() ? it->second : "??";
    };
    const std::string program = moduleOf(reinterpret_cast<void*>(&report));
    auto runtime = [](const std::string& m) {
        const std::string b = baseName(m);
        return b.rfind("libc.so", 0) == 0 || b.rfind("libstdc++", 0) == 0 || b.rfind("libgcc_s", 0) == 0;
    };
    // Blocks a library (the GL driver, say) takes for itself are summed by the library and the
    // program's frame that called into it; the program's own get their whole stack.
    std::map<std::string, int> inLibraries;
    std::fprintf(stderr, "OSTRAK_ALLOC_TRACE: %d allocations recorded in this scope, %zu distinct stacks\n", last - first, order.size());
    for (auto& [n, stack] : order) {
        auto site = std::find_if(stack->begin(), stack->end(), [&](void* a) { return !runtime(moduleOf(a)); });
        if (site != stack->end() && moduleOf(*site) != program) {
            auto caller = std::find_if(site, stack->end(), [&](void* a) { return moduleOf(a) == program; });
            std::string from = caller != stack->end() ? nameOf(*caller) : std::string("(no frame of the program)");
            inLibraries[baseName(moduleOf(*site)) + " from " + from.substr(0, from.find('\n'))] += n;
            continue;
        }
        std::fprintf(stderr, "--- %d x\n", n);
        std::string previous;
        int repeats = 0;
        for (void* a : *stack) {
            std::string name = nameOf(a);
            if (name == previous) {  // frames of a stripped library all resolve to one name
                ++repeats;
                continue;
            }
            if (repeats > 0) std::fprintf(stderr, "      (%d more frames there)\n", repeats);
            repeats = 0;
            previous = name;
            std::fprintf(stderr, "    %s\n", name.c_str());
            if (name.find("platform::Engine::Frame") != std::string::npos) break;  // the rest is the harness
        }
        if (repeats > 0) std::fprintf(stderr, "      (%d more frames there)\n", repeats);
    }
    if (inLibraries.empty()) return;
    std::vector<std::pair<int, std::string>> byCount;
    for (auto& [where, n] : inLibraries) byCount.push_back({n, where});
    std::stable_sort(byCount.begin(), byCount.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "--- inside libraries, by library and the program's frame that called in:\n");
    for (auto& [n, where] : byCount) std::fprintf(stderr, "%6d x %s\n", n, where.c_str());
}
}  // namespace

namespace bench {
uint64_t allocations() { return g_allocations.load(std::memory_order_relaxed); }

AllocationScope::AllocationScope() {
    if (traceLimit() > 0 && g_traced.load() < g_trace_limit) {
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside the measured frames
        g_armed = true;
    }
    start_ = allocations();
}

AllocationScope::~AllocationScope() {
    if (!g_armed.exchange(false)) return;
    static int reported = 0;
    int last = std::min(g_traced.load(), g_trace_limit);
    report(reported, last);
    reported = last;
}
}  // namespace bench

extern "C" {
void* malloc(size_t size) {
    count();
    return __libc_malloc(size);
}
void* calloc(size_t count_, size_t size) {
    count();
    return __libc_calloc(count_, size);
}
void* realloc(void* block, size_t size) {
    count();
    return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
void* memalign(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
    count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
}
