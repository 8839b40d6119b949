/*
 * Checks which addresses App::OpenURL accepts and how it starts the desktop opener, and that App
 * keeps its last valid screen size. A small shell script takes the opener's place and leaves a
 * file behind, so a test can see whether it ran and with which arguments. Opener, desktop flag and
 * screen size are settings of App itself and not of a test object.
 */
#include "platform/services/app.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/core/log.h"
#include "platform/store/temp_folder.h"

namespace fs = std::filesystem;
using platform::App;
using platform::LogCapture;
using platform::LogLevel;

namespace {

// Stands in for the desktop opener: records how many arguments it got and the first one.
class OpenerProbe {
public:
    OpenerProbe() {
        script_ = dir_ / "opener";
        // The script writes to out.tmp and then renames it. Ran() looks for the final name, so it
        // cannot see a half-written result.
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > \"" << (dir_ / "out").string()
                               << ".tmp\"\nmv \"" << (dir_ / "out").string() << ".tmp\" \""
                               << (dir_ / "out").string() << "\"\n";
        chmod(script_.c_str(), 0755);
        App::SetURLOpener(script_.string());
    }
    // Runs before folder_ is destroyed, so App stops naming the script before its folder goes.
    ~OpenerProbe() { App::SetURLOpener(""); }
    bool Ran() const { return fs::exists(dir_ / "out"); }
    // Waits for the probe to finish; the long limit only guards against a hang.
    std::string Output() const {
        for (int i = 0; i < 2000 && !Ran(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(dir_ / "out");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    // Must stay declared before dir_, which is initialised from it.
    ostrak_test::TempFolder folder_{"ostrak-opener"};
    const fs::path dir_ = folder_.path();
    fs::path script_;
};

TEST(OpenURL, refuses_everything_but_plain_web_addresses_without_starting_anything) {
    OpenerProbe probe;
    // The cases cover other schemes, missing hosts, a user name before the host, a host that reads
    // as a command-line option, shell characters, white space, quotes and non-ASCII letters.
    const char* refused[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "JavaScript://%0aalert(1)",
        "market://details?id=com.example",
        "ftp://example.com/",
        "http://",
        "https:///path-only",
        "http://user@evil.example/",
        "http://-oProxyCommand=x/",
        "https://example.com/$(touch /tmp/x)",
        "https://example.com/`id`",
        "https://example.com/a;reboot",
        "https://example.com/a|cat",
        "https://example.com/a b",
        "https://example.com/\nrm -rf ~",
        "https://example.com/'quoted'",
        "https://example.com/\"quoted\"",
        "https://example.com/>out",
        "https://example.com/\\back",
        " https://example.com/",
        "https://exämple.com/",
        "",
    };
    for (const char* url : refused) {
        LogCapture log;
        EXPECT_FALSE(App::IsOpenableURL(url)) << url;
        EXPECT_FALSE(App::OpenURL(url)) << url;
        // Counts both calls above together: one warning per address, not two.
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << url;
    }
    // An opener started by mistake would run as its own process, so it gets a moment to leave its
    // file before the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(probe.Ran());
}

TEST(OpenURL, hands_a_web_address_to_the_opener_as_one_untouched_argument) {
    OpenerProbe probe;
    // The capital scheme, the port, and the & and # that a shell would treat specially must all
    // arrive unchanged. The leading 1 in the output is the argument count.
    const std::string url = "HTTPS://play.example.com:8443/store/apps/details?id=com.a.b&hl=en#top";
    EXPECT_TRUE(App::OpenURL(url));
    EXPECT_EQ(probe.Output(), "1\n" + url + "\n");
}

TEST(OpenURL, a_missing_opener_is_an_error_not_a_crash) {
    App::SetURLOpener("/nonexistent/ostrak-opener");
    LogCapture log;
    EXPECT_FALSE(App::OpenURL("https://example.com/"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Error, "/nonexistent/ostrak-opener"));
    App::SetURLOpener("");
}

TEST(OpenURL, without_a_desktop_the_address_is_logged_and_nothing_starts) {
    App::SetDesktopAvailable(false);
    LogCapture log;
    // Logging the address counts as success here, although no program is started.
    EXPECT_TRUE(App::OpenURL("https://ostrak.example.com/rate"));
    EXPECT_TRUE(log.ContainsFragment(LogLevel::Line, "https://ostrak.example.com/rate"));
    EXPECT_FALSE(App::OpenURL("file:///etc/passwd")) << "refused before the desktop question";
}

TEST(App, screen_size_keeps_the_last_valid_size) {
    App::SetScreenSize(800, 600);
    LogCapture log;
    App::SetScreenSize(0, 600);
    App::SetScreenSize(800, -1);
    // A refused call changes neither dimension, even when only one of its two values is bad.
    EXPECT_EQ(App::ScreenWidth(), 800);
    EXPECT_EQ(App::ScreenHeight(), 600);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

}  // namespace
