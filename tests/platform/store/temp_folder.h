#pragma once
// A fresh folder under the system temp folder, removed with everything in it at scope exit.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ostrak_test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "ostrak") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder (empty when it could not be made).
    const std::filesystem::path& path() const { return path_; }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace ostrak_test
