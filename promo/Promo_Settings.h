#pragma once
// Build settings of the cross-promotion: where its configuration comes from and how a game's
// store page is addressed. Read from assets/settings/promo.json; the environment overrides
// them for tests and tools (OSTRAK_PROMO_CONFIG_URL, OSTRAK_PROMO_STORE_URL, OSTRAK_PROMO_CA_FILE).
#include <string>

namespace Varnak::Ostrak {

struct Promo_Settings {
    std::string Config_URL;          ///< the only address the configuration is fetched from (https)
    std::string Config_URL_Alt;      ///< the second document's address; empty: Config_URL
    std::string Store_URL_Template;  ///< store page address, "{id}" standing for the percent-encoded package id
    std::string CA_File;             ///< certificates trusted instead of the system's (tests); empty: the system's
    double Connect_Timeout = 5;      ///< s, connecting to a promotion server
    double Timeout = 15;             ///< s, a whole configuration or image download

    /// The settings of this run: the file once, then the environment.
    static const Promo_Settings& Get();
    /// Replaces the settings of this run (tests).
    static void Set(Promo_Settings settings);
};

}  // namespace Varnak::Ostrak
