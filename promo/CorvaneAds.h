#pragma once
// The promotion configuration of this run: which games the icons advertise. Fetched once per
// run by the first CorvaneAds of a menu scene; the lists are shared by every icon.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "promo/NetworkHandler.h"

namespace Varnak::Ostrak::ZarvoAdSdk {

class CorvaneAds : public platform::Component, public NetworkDelegate {
public:
    /// Where the configuration of this run stands.
    enum class Fetch { Not_Started, Waiting, Ready, Failed };

    static inline std::vector<std::string> arlist;       ///< image addresses of games not installed (mobile builds)
    static inline std::vector<std::string> arrpackages;  ///< image addresses of the advertised games
    static inline int NativePopupCount = 0;              ///< entries of arrpackages in use
    static inline Fetch fetch = Fetch::Not_Started;

    static constexpr int kMaxPackages = 64;          ///< most games a configuration may list
    static constexpr std::size_t kMaxIdLength = 128;  ///< longest package id accepted

    /// A uniformly random entry of arrpackages; empty when there is none.
    static std::string getaddsurlpackage();
    /// The package id an image address names: the text after the last "/" up to the last "."
    /// (to the end when that "." lies before the "/"); the address itself without either.
    static std::string GetProductName(std::string_view address);
    /// Letters, digits and "_" in dot-separated parts, at most kMaxIdLength characters.
    static bool Is_Valid_Package_Id(std::string_view id);
    /// The store page of a valid id through the build's template; empty for anything else.
    static std::string Store_Page_Of(std::string_view id);
    /// Fills the lists from a configuration document; the error, or empty when it was read.
    static std::string Read_Configuration(std::string_view xml);
    /// Forgets the configuration (tests, a new fetch).
    static void Clear();

    /// Shows `icon` again after `seconds` of real time, even while it is hidden or the game paused.
    static void Show_Later(platform::GameObject& icon, double seconds);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void NetworkCallFailure(const std::string& message) override;
    void NetworkCallSuccess(const std::string& text) override;

private:
    struct Pending_Show {
        platform::Ref<platform::GameObject> icon;
        double at = 0;  ///< real time, s
    };
    static inline std::vector<Pending_Show> pendingShows;

    std::unique_ptr<NetworkHandler> handler;
};

}  // namespace Varnak::Ostrak::ZarvoAdSdk
