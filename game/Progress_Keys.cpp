/*
 * Changes and reads integer keys of the global store within bounds: sums stop at the ends of the
 * int range, and stored numbers are checked before they serve as list positions.
 */
#include "game/Progress_Keys.h"

#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace Varnak::Ostrak {

std::string_view Progress_Keys::Unlock_Flag(int n) {
    static constexpr const char* flags[] = {"Player1", "Player2", "Player3", "Player4", "Player5", "Player6", "Player7"};
    if (n < 0 || n >= static_cast<int>(std::size(flags))) return {};
    return flags[n];
}

int Progress_Keys::Saturating_Add(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Two ints overflow only when they share a sign, so `b` alone tells which end was passed: the
    // maximum plus 1 stays the maximum.
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

int Progress_Keys::Add(std::string_view key, int delta) {
    platform::Store& store = platform::Store::global();
    const int value = Saturating_Add(store.GetInt(key), delta);
    store.SetInt(key, value);
    return value;
}

// The stored value is not corrected: with a count of 6, a stored 9 reads as 0 on each call. A
// count of 0 also gives 0, so callers must handle an empty list themselves.
int Progress_Keys::Index(std::string_view key, int count) {
    const int value = platform::Store::global().GetInt(key);
    if (value >= 0 && value < count) return value;
    // A damaged or older store must not index past a list; one message per bad value is enough.
    static std::mutex mutex;
    static std::set<std::pair<std::string, int>> reported;
    std::lock_guard lock(mutex);
    if (reported.emplace(std::string(key), value).second)
        platform::Log::Error("store key \"" + std::string(key) + "\" holds " + std::to_string(value) +
                             ", outside 0.." + std::to_string(count - 1) + "; using 0");
    return 0;
}

}  // namespace Varnak::Ostrak
