#pragma once
// Runs the program itself as a user would, for the command-line tests.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace ostrak_test {

struct Result {
    int code = -1;
    std::string output;  // standard output and error together
};

/// `build/ostrak ARGS`, its exit code and everything it printed.
inline Result run(const std::string& args) {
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

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace ostrak_test
