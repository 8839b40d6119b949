/*
 * Failed expectations are non-fatal, so the remaining cases still run after one fails; an
 * exception of any other type leaves the loop at once.
 */
#include "rejections.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace authoring_test {

void expect_rejections(const std::vector<Rejection>& cases) {
    for (const auto& [fragment, call] : cases) {
        try {
            call();
            ADD_FAILURE() << "no error for " << fragment;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(fragment), std::string::npos) << e.what();
        }
    }
}

}  // namespace authoring_test
