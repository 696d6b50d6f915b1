// The short number form and the time texts every screen shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/log.h"
#include "ui/UIManagerData.h"

namespace {

TEST(HudUnitConversion, ShortFormAroundEveryUnitBoundary) {
    struct Case {
        float x;
        const char* want;
    } cases[] = {
        {0.0f, "0"},         {999.0f, "999"},       {1000.0f, "1000"},   // up to 1000 the plain number
        {1000.5f, "1.000K"}, {1001.0f, "1.001K"},   {1500.0f, "1.5K"},
        {999999.0f, "999.9K"},                                          // cut, never rounded up
        {1e6f, "1M"},        {1234567.0f, "1.234M"}, {1e9f, "1B"},
        {1e12f, "1T"},       {2.5e13f, "25T"},      {1e15f, "1000T"},   // T is the last unit
        {-5000.0f, "-5000"},                                            // negatives stay plain
        {12.5f, "12.5"},
    };
    // The expected texts match a quotient cut to five characters before the unit is added: 1000.5
    // becomes 1.0005 and then "1.000K", 999999 becomes 999.999 and then "999.9K", while 1.5 is
    // short enough to stay whole.
    for (const Case& c : cases) EXPECT_EQ(UIManagerData::UnitConversion(c.x), c.want) << c.x;
}

TEST(HudToDate, FormsAndClamping) {
    // There is no fixture here, so the test switches the capture on itself and off again at the
    // end.
    eng::log_capture(true);
    eng::log_clear_captured();
    struct Case {
        float s;
        int form;
        const char* want;
    } cases[] = {
        {3725.0f, 0, "01:02:05"}, {3725.0f, 1, "01:02"}, {3725.0f, 2, "02:05"},
        {-3.0f, 1, "00:00"},      {59.9f, 2, "00:59"},   // fractions are dropped
        {90061.0f, 0, "01:01:01"},                       // a time of day: past 24 h it wraps
    };
    // 3725 s is 1 h, 2 min and 5 s. 90061 s is one day of 86400 s plus 3661 s, which leaves
    // 01:01:01. Negative times count as zero.
    for (const Case& c : cases) EXPECT_EQ(UIManagerData::ToDate(c.s, c.form), c.want) << c.s << " form " << c.form;
    // Must come before the call with form 7, which logs the message.
    EXPECT_FALSE(eng::log_contains("类型错误"));
    EXPECT_EQ(UIManagerData::ToDate(3725.0f, 7), "01:02:05") << "an unknown form falls back to HH:mm:ss";
    EXPECT_TRUE(eng::log_contains("类型错误"));
    eng::log_capture(false);
}

TEST(HudToSeconds, RoundsHalvesToEven) {
    using D = std::chrono::duration<double>;
    EXPECT_EQ(UIManagerData::ToSeconds(D(2.5)), 2.0f);
    EXPECT_EQ(UIManagerData::ToSeconds(D(3.5)), 4.0f);
    EXPECT_EQ(UIManagerData::ToSeconds(D(1.4)), 1.0f);
    // Negative values go to the nearest whole number too: -1.6 s gives -2 and not -1.
    EXPECT_EQ(UIManagerData::ToSeconds(std::chrono::milliseconds(-1600)), -2.0f);
}

TEST(HudStrLineFeed, OnlyBackslashNBecomesALineBreak) {
    EXPECT_EQ(UIManagerData::StrLineFeed("a\\nb"), "a\nb");
    // Of two backslashes before an n, the first stays and the second forms the break. A single one
    // at the end is kept.
    EXPECT_EQ(UIManagerData::StrLineFeed("a\\\\nb\\"), "a\\\nb\\");
    EXPECT_EQ(UIManagerData::StrLineFeed("no breaks"), "no breaks");
}

} // namespace
