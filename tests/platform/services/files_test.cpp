/*
 * Checks that Files stores whole byte arrays under plain names and stays inside the data folder.
 * The fixture points the data folder at a subfolder of a temporary root, so tests can place a file
 * outside the one and still inside the other. That outside file is the bait for path names and
 * symbolic links.
 */
#include "platform/services/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/data_folder.h"
#include "platform/store/temp_folder.h"

namespace fs = std::filesystem;
using platform::Files;
using platform::LogCapture;
using platform::LogLevel;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running against a data path without its
        // root.
        ASSERT_FALSE(root_.empty());
        platform::SetDataFolder(root_ / "data");
    }
    void TearDown() override { platform::SetDataFolder({}); }

    // Declared before root_, which takes its path from it.
    ostrak_test::TempFolder folder_{"ostrak-files"};
    const fs::path root_ = folder_.path();
};

TEST_F(FilesTest, bytes_written_are_read_back_whole) {
    // The zero in the middle and the values above 127 would expose code that handles the contents
    // as text.
    const std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', 0, 1, 2, 255};
    EXPECT_FALSE(Files::Exists("com.example.game.png"));
    EXPECT_FALSE(Files::ReadAllBytes("com.example.game.png").has_value());
    ASSERT_TRUE(Files::WriteAllBytes("com.example.game.png", bytes));
    EXPECT_TRUE(Files::Exists("com.example.game.png"));
    EXPECT_EQ(Files::ReadAllBytes("com.example.game.png"), bytes);

    // One byte over eight: the old contents must be replaced, with no tail left behind.
    ASSERT_TRUE(Files::WriteAllBytes("com.example.game.png", std::vector<unsigned char>{7}));
    EXPECT_EQ(Files::ReadAllBytes("com.example.game.png"), std::vector<unsigned char>{7});
    // Exactly one entry, so the two writes left no helper file beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "data"), fs::directory_iterator()), 1);
}

TEST_F(FilesTest, names_that_could_leave_the_data_folder_are_refused) {
    std::ofstream(root_ / "outside") << "secret";
    const std::vector<std::string> names = {"", ".", "..", "../outside", "a/b", "/etc/passwd", "a\\b", "..hidden",
                                            "x\ny", std::string(256, 'n')};
    const std::vector<unsigned char> bytes = {1};
    for (const auto& name : names) {
        LogCapture log;
        EXPECT_FALSE(Files::IsValidName(name)) << name;
        EXPECT_FALSE(Files::Exists(name)) << name;
        EXPECT_FALSE(Files::ReadAllBytes(name).has_value()) << name;
        EXPECT_FALSE(Files::WriteAllBytes(name, bytes)) << name;
        // Four calls per name but two error lines in all, so two of them refuse without logging.
        EXPECT_EQ(log.Count(LogLevel::Error), 2) << name;
    }
    EXPECT_FALSE(fs::exists(root_ / "data"));  // nothing was created
}

TEST_F(FilesTest, a_link_planted_in_the_folder_is_not_followed) {
    std::ofstream(root_ / "outside") << "secret";
    fs::create_directories(root_ / "data");
    fs::create_symlink(root_ / "outside", root_ / "data" / "icon.png");
    LogCapture log;
    // The link's target exists, so a check that followed links would answer true.
    EXPECT_FALSE(Files::Exists("icon.png"));
    EXPECT_FALSE(Files::ReadAllBytes("icon.png").has_value());
}

}  // namespace
