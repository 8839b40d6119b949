// Reads arbitrary bytes as a promotion configuration and as a package id: the reader must refuse
// or accept them without crashing, and nothing it accepts may name a file outside the cache.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/log.h"
#include "promo/CorvaneAds.h"
#include "promo/MiniADdIcon_script.h"

using Varnak::Ostrak::MiniADdIcon_script;
using Varnak::Ostrak::ZarvoAdSdk::CorvaneAds;

namespace {

void CheckId(std::string_view id) {
    const std::string name = MiniADdIcon_script::Cache_Name_Of(id);
    if (!CorvaneAds::Is_Valid_Package_Id(id)) {
        if (!name.empty()) std::abort();
        return;
    }
    if (name != std::string(id) + ".png" || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (platform::Log::SetEcho(false), true);
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckId(text);
    CorvaneAds::Clear();
    if (CorvaneAds::Read_Configuration(text).empty()) {
        if (CorvaneAds::NativePopupCount < 0 || CorvaneAds::NativePopupCount > CorvaneAds::kMaxPackages) std::abort();
        for (const std::string& address : CorvaneAds::arrpackages) {
            const std::string id = CorvaneAds::GetProductName(address);
            if (!CorvaneAds::Is_Valid_Package_Id(id)) std::abort();
            CheckId(id);
        }
        CorvaneAds::getaddsurlpackage();
    }
    return 0;
}
