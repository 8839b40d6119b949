#pragma once
// Adverts: a local stand-in that shows nothing, logs each placement and reports the usual events.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

/// What happened to an advert.
enum class AdvertEvent { BannerShown, BannerHidden, InterstitialShown, InterstitialClosed, RewardedShown, RewardedCompleted };

class Adverts {
public:
    /// Receives every advert event with its placement name.
    using Listener = std::function<void(AdvertEvent event, std::string_view placement)>;

    /// Shows the banner for placement (replacing a shown one).
    static void ShowBanner(std::string_view placement);
    /// Hides the banner, if one is shown.
    static void HideBanner();
    /// True while a banner is shown.
    static bool BannerShown();
    /// Shows a full-screen advert; it closes at the next Update.
    static void ShowInterstitial(std::string_view placement);
    /// Shows a rewarded video; on_completed runs at the next Update, on the main thread.
    static void ShowRewardedVideo(std::string_view placement, std::function<void()> on_completed);
    /// True between ShowRewardedVideo and its completion.
    static bool RewardedPending();
    /// Delivers pending closes and completions; the app loop calls it once per frame.
    static void Update();
    /// Replaces the listener (an empty function removes it).
    static void SetListener(Listener listener);
    /// Drops the banner, pending adverts and the listener (tests).
    static void Reset();
};

}  // namespace platform
