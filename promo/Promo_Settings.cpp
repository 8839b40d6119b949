/*
 * Builds the promotion settings on first use and keeps them for the rest of the run. Load starts
 * from the defaults in the struct, lays the JSON fields over them, then lets environment variables
 * win. A bad field is logged and costs only itself; the others still count. When Set comes before
 * the first Get, the file is not read at all.
 */
#include "promo/Promo_Settings.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/data/loader.h"

namespace Varnak::Ostrak {

namespace {

constexpr const char* kAsset = "settings/promo";

std::string StringField(const nlohmann::json& j, const char* key, const std::string& file) {
    if (!j.contains(key)) return {};
    if (!j[key].is_string()) {
        platform::Log::Error(file + ": /" + key + ": expected a string");
        return {};
    }
    return j[key].get<std::string>();
}

double SecondsField(const nlohmann::json& j, const char* key, double fallback, const std::string& file) {
    if (!j.contains(key)) return fallback;
    const double v = j[key].is_number() ? j[key].get<double>() : NAN;
    // Written as a negated test because every ordered comparison with NAN is false: a value that
    // is not a number becomes NAN and lands here, as do 0 and 121, while 120 passes.
    if (!(v > 0 && v <= 120)) {
        platform::Log::Error(file + ": /" + key + ": expected seconds in (0, 120]");
        return fallback;
    }
    return v;
}

Promo_Settings Load() {
    Promo_Settings s;
    const std::string file = platform::AssetFile(kAsset);
    std::ifstream in(file);
    if (in) {
        // With exceptions off, broken JSON gives a discarded value, which is not an object and so
        // takes the error branch.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object()) {
            platform::Log::Error(file + ": not a JSON object; cross-promotion stays off");
        } else {
            s.Config_URL = StringField(j, "config_url", file);
            s.Config_URL_Alt = StringField(j, "config_url_alt", file);
            s.Store_URL_Template = StringField(j, "store_url_template", file);
            s.CA_File = StringField(j, "ca_file", file);
            s.Connect_Timeout = SecondsField(j, "connect_timeout_s", s.Connect_Timeout, file);
            s.Timeout = SecondsField(j, "timeout_s", s.Timeout, file);
        }
    }
    // One variable sets both addresses, so either document comes from it; a variable set to
    // nothing still counts and empties them.
    if (const char* v = std::getenv("OSTRAK_PROMO_CONFIG_URL")) s.Config_URL = s.Config_URL_Alt = v;
    if (const char* v = std::getenv("OSTRAK_PROMO_STORE_URL")) s.Store_URL_Template = v;
    if (const char* v = std::getenv("OSTRAK_PROMO_CA_FILE")) s.CA_File = v;
    return s;
}

std::optional<Promo_Settings>& Current() {
    static std::optional<Promo_Settings> settings;
    return settings;
}

}  // namespace

const Promo_Settings& Promo_Settings::Get() {
    if (!Current()) Current() = Load();
    return *Current();
}

void Promo_Settings::Set(Promo_Settings settings) { Current() = std::move(settings); }

}  // namespace Varnak::Ostrak
