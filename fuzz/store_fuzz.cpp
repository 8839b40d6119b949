// Opens arbitrary bytes as a store file: the store must keep them aside or load them, never crash.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace {

// Made once per process, on the first call, then reused for every input; mkdtemp writes the unique
// name over the X's in place, hence the mutable string.
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrak-store-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        platform::Log::SetEcho(false);
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = Folder();
    std::error_code ec;
    // Leftovers of the previous input go first, so they cannot affect this one.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(entry, ec);
    {
        // The inner block closes the stream, flushing the bytes before the store opens the folder.
        std::ofstream out(folder / platform::Store::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::Store store(folder);
    const int before = store.GetInt("EarnCoins");
    // A loaded 7 becomes 8, but INT_MAX becomes 0 because adding one would overflow; either way
    // the value changes.
    const int after = before == INT_MAX ? 0 : before + 1;
    store.SetInt("EarnCoins", after);
    store.DeleteKey("first");
    // The new value must read back even after another key is deleted, whatever the file held.
    if (store.GetInt("EarnCoins") != after) std::abort();
    return 0;
}
