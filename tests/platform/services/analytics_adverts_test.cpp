#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/adverts.h"
#include "platform/services/analytics.h"
#include "platform/store/data_folder.h"
#include "platform/store/temp_folder.h"

namespace fs = std::filesystem;
using platform::AdvertEvent;
using platform::Adverts;
using platform::Analytics;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// A file that cannot be opened gives an empty list, which the caller's size check then reports.
std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Analytics, events_are_appended_with_a_time_and_the_exact_name) {
    ostrak_test::TempFolder folder("ostrak-analytics");
    const fs::path dir = folder / "nested";  // created on first use
    platform::SetDataFolder(dir);

    Analytics::LogEvent("level_started_Play _3");
    Analytics::LogEvent("two\nlines");
    // The same event again: repeats are logged each time and not merged, hence three lines.
    Analytics::LogEvent("level_started_Play _3");

    EXPECT_EQ(Analytics::LogPath(), dir / "analytics.log");
    const auto lines = Lines(dir / "analytics.log");
    ASSERT_EQ(lines.size(), 3u);
    const std::regex stamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z\t.*)");
    for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, stamp)) << line;
    EXPECT_EQ(lines[0].substr(lines[0].find('\t') + 1), "level_started_Play _3");
    // The line break is written as the four characters \x0a, so one event stays on one line of the
    // log.
    EXPECT_EQ(lines[1].substr(lines[1].find('\t') + 1), "two\\x0alines");

    // Cleared while the temporary folder still exists, so the setting does not outlive the folder
    // it names.
    platform::SetDataFolder({});
}

TEST(Adverts, a_rewarded_video_completes_at_the_next_update_not_inside_the_call) {
    Adverts::Reset();
    std::vector<std::pair<AdvertEvent, std::string>> events;
    // The listener captures a local vector by reference, so the Reset at the end of the test must
    // drop it before the vector goes.
    Adverts::SetListener([&](AdvertEvent e, std::string_view placement) { events.emplace_back(e, placement); });
    LogCapture log;

    int rewards = 0;
    Adverts::ShowRewardedVideo("Freecash", [&] { ++rewards; });
    EXPECT_EQ(rewards, 0);
    EXPECT_TRUE(Adverts::RewardedPending());
    Adverts::Update();
    EXPECT_EQ(rewards, 1);
    EXPECT_FALSE(Adverts::RewardedPending());
    // A second update must not pay the same reward again.
    Adverts::Update();
    EXPECT_EQ(rewards, 1);

    EXPECT_TRUE(log.ContainsFragment(LogLevel::Line, "'Freecash'"));
    const std::vector<std::pair<AdvertEvent, std::string>> expected = {
        {AdvertEvent::RewardedShown, "Freecash"}, {AdvertEvent::RewardedCompleted, "Freecash"}};
    EXPECT_EQ(events, expected);
    Adverts::Reset();
}

TEST(Adverts, banner_and_interstitial_report_their_placements) {
    Adverts::Reset();
    std::vector<std::pair<AdvertEvent, std::string>> events;
    Adverts::SetListener([&](AdvertEvent e, std::string_view placement) { events.emplace_back(e, placement); });

    Adverts::ShowBanner("menu");
    EXPECT_TRUE(Adverts::BannerShown());
    Adverts::ShowInterstitial("level_end");
    Adverts::HideBanner();
    Adverts::HideBanner();  // nothing shown: no event
    Adverts::Update();
    EXPECT_FALSE(Adverts::BannerShown());

    // Hiding the banner reports at once, while the interstitial's closing waits for Update. So
    // BannerHidden comes before InterstitialClosed although the interstitial was shown before the
    // hiding.
    const std::vector<std::pair<AdvertEvent, std::string>> expected = {
        {AdvertEvent::BannerShown, "menu"},
        {AdvertEvent::InterstitialShown, "level_end"},
        {AdvertEvent::BannerHidden, "menu"},
        {AdvertEvent::InterstitialClosed, "level_end"}};
    EXPECT_EQ(events, expected);
    Adverts::Reset();
}

}  // namespace
