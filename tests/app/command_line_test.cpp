// The command line as a user meets it: the program itself, run with bad and helpful flags.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Result {
    int code = -1;
    std::string output;  // standard output and error together
};

Result run(const std::string& args) {
    const std::string command = std::string(OSTRAK_BINARY_DIR) + "/ostrak " + args + " 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) r.output.append(buffer, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(CommandLine, an_unknown_scene_is_refused_with_the_names_of_the_scenes_that_exist) {
    Result r = run("--headless --scene No_Such_Scene --seconds 1");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("no scene 'No_Such_Scene'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Range"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Sandbox"), std::string::npos) << r.output;
}

TEST(CommandLine, negative_or_wordy_seconds_are_refused_in_plain_words) {
    for (const char* bad : {"-1", "-0.5", "soon"}) {
        SCOPED_TRACE(bad);
        Result r = run(std::string("--headless --scene Sandbox --seconds ") + bad);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find("expected a number of seconds, 0 or more"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("179769"), std::string::npos) << "no range limits of a double";
    }
}

TEST(CommandLine, help_shows_the_defaults_and_the_scene_names) {
    Result r = run("--help");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.output.find("=1280x720"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Scenes: "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("DriveTest"), std::string::npos) << r.output;
}

TEST(CommandLine, not_a_number_and_infinity_are_refused_with_a_short_line) {
    const std::pair<const char*, const char*> cases[] = {
        {"--frame-dt", "nan"}, {"--frame-dt", "inf"}, {"--frame-dt", "0"}, {"--frame-dt", "2"},
        {"--seconds", "nan"}, {"--seconds", "inf"}, {"--at", "nan"}, {"--at", "-1"},
    };
    for (const auto& [flag, value] : cases) {
        SCOPED_TRACE(std::string(flag) + " " + value);
        const std::string limit = std::string(flag) == "--seconds" ? "" : "--seconds 1 ";
        Result r = run("--headless --scene Sandbox " + limit + flag + " " + value);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.output.find("expected"), std::string::npos) << r.output;
        EXPECT_LT(r.output.size(), 200u) << r.output;
    }
}

TEST(CommandLine, zero_seconds_means_until_quit_and_is_accepted) {
    Result r = run("--headless --scene No_Such_Scene --seconds 0");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("no scene"), std::string::npos) << r.output;  // got past the flag
}
