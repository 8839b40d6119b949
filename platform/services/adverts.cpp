/*
 * Simulates the life of an advert in one static state. Show and hide calls log, update that state
 * and notify the listener at once, while interstitial closes and rewarded completions wait in a
 * queue until Update delivers them. The state has no lock, so the calls belong on one thread.
 */
#include "platform/services/adverts.h"

#include <utility>
#include <vector>

#include "platform/core/log.h"

namespace platform {

namespace {

struct Pending {
    AdvertEvent event;                   ///< what Update reports
    std::string placement;               ///< where it was shown
    std::function<void()> on_completed;  ///< rewarded videos only
};

struct AdvertState {
    bool banner = false;
    std::string banner_placement;
    std::vector<Pending> pending;
    Adverts::Listener listener;
};

AdvertState& state() {
    static AdvertState s;
    return s;
}

void Notify(AdvertEvent event, std::string_view placement) {
    if (state().listener) state().listener(event, placement);
}

}  // namespace

void Adverts::ShowBanner(std::string_view placement) {
    Log::Line("Adverts: banner at '" + std::string(placement) + "'");
    state().banner = true;
    state().banner_placement = placement;
    Notify(AdvertEvent::BannerShown, placement);
}

void Adverts::HideBanner() {
    if (!state().banner) return;
    state().banner = false;
    // The listener gets a view of this local, which stays valid even if it shows another banner
    // and so overwrites banner_placement.
    const std::string placement = std::move(state().banner_placement);
    state().banner_placement.clear();
    Log::Line("Adverts: banner hidden at '" + placement + "'");
    Notify(AdvertEvent::BannerHidden, placement);
}

bool Adverts::BannerShown() { return state().banner; }

void Adverts::ShowInterstitial(std::string_view placement) {
    Log::Line("Adverts: interstitial at '" + std::string(placement) + "'");
    state().pending.push_back({AdvertEvent::InterstitialClosed, std::string(placement), {}});
    Notify(AdvertEvent::InterstitialShown, placement);
}

void Adverts::ShowRewardedVideo(std::string_view placement, std::function<void()> on_completed) {
    Log::Line("Adverts: rewarded video at '" + std::string(placement) + "'");
    // Queued before the listener is told, so RewardedPending is already true when it hears
    // RewardedShown.
    state().pending.push_back({AdvertEvent::RewardedCompleted, std::string(placement), std::move(on_completed)});
    Notify(AdvertEvent::RewardedShown, placement);
}

bool Adverts::RewardedPending() {
    for (const auto& p : state().pending) {
        if (p.event == AdvertEvent::RewardedCompleted) return true;
    }
    return false;
}

void Adverts::Update() {
    // Taken first: a callback may show the next advert, which then waits for the next frame.
    std::vector<Pending> due = std::move(state().pending);
    // A moved-from vector is valid but its content is unspecified; clearing makes it surely empty
    // before callbacks add to it.
    state().pending.clear();
    for (auto& p : due) {
        Notify(p.event, p.placement);
        // Runs after the listener has heard of the completion; interstitials carry an empty
        // function and skip this.
        if (p.on_completed) p.on_completed();
    }
}

void Adverts::SetListener(Listener listener) { state().listener = std::move(listener); }

void Adverts::Reset() {
    state() = AdvertState{};
}

}  // namespace platform
