// The tutorial step every system reads: a stored number, or finished when there is none to read.
#include <gtest/gtest.h>

#include "core/GuideStep.h"
#include "core/PrefKeys.h"
#include "engine/prefs.h"
#include "engine/world.h"

namespace {

TEST(GuideStep, StoredNumberOrFinished) {
    eng::reset_world();
    auto& prefs = eng::world().prefs();
    EXPECT_EQ(guide::step(), guide::kFinished) << "absent";
    struct Case {
        const char* stored;
        int step;
    } cases[] = {{"0", 0}, {"3", 3}, {"30", 30}, {"-5", -5}, {"", guide::kFinished}, {"abc", guide::kFinished},
                 {"12abc", guide::kFinished}, {"99999999999", 2147483647}};
    for (const Case& c : cases) {
        prefs.set_string(PrefKeys::guide, c.stored);
        EXPECT_EQ(guide::step(), c.step) << '"' << c.stored << '"';
    }
    eng::reset_world();
}

} // namespace
