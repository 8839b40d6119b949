#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#ifdef OSTRAK_GL_DRIVER
#include <dlfcn.h>
#endif

#include "platform/core/log.h"
#include "platform/core/trace.h"

namespace {

// A NaN or an infinity in a collected trace frame fails the test that collected it, whatever the
// test itself checks: it is the mark of a value gone wrong somewhere in the simulation.
class NonFiniteTraceCheck : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { before_ = platform::Trace::NonFiniteCount(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const long seen = platform::Trace::NonFiniteCount() - before_;
        if (seen == 0) return;
        std::fprintf(stderr, "%s.%s: its trace frames held %ld NaN or infinite values\n", info.test_suite_name(),
                     info.name(), seen);
        failed_ = true;
    }
    bool failed() const { return failed_; }

private:
    long before_ = 0;
    bool failed_ = false;
};

#ifdef OSTRAK_GL_DRIVER
// Sanitizer builds: the GL driver is loaded with each context and unloaded after it, and what it
// keeps in its own globals then looks leaked once it is unmapped. Kept loaded for the whole run,
// that memory stays reachable and the leak check is left with ours.
void keepGlDriverLoaded() {
    for (const char* library : {OSTRAK_GL_DRIVER, "libEGL_mesa.so.0", "libGLX_mesa.so.0"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    // No display or sound device in tests: render offscreen, play into the null device.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
#ifdef OSTRAK_GL_DRIVER
    keepGlDriverLoaded();
#endif
    ::testing::InitGoogleTest(&argc, argv);
    platform::Log::SetEcho(false);  // tests read lines through LogCapture
    auto* check = new NonFiniteTraceCheck;
    ::testing::UnitTest::GetInstance()->listeners().Append(check);  // owned by gtest
    const int result = RUN_ALL_TESTS();
    return result != 0 || check->failed() ? 1 : result;
}
