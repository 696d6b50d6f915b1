// The wall clock: local date-time text, local day numbers, moving the clock for tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/clock.h"

namespace {

using eng::WallClock;

// Runs the test body in a given time zone and puts the old one back.
class EngineClock : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        had_tz_ = tz != nullptr;
        if (tz) old_tz_ = tz;
    }
    void TearDown() override {
        if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    static void zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    bool had_tz_ = false;
    std::string old_tz_;
};

TEST_F(EngineClock, LocalTextRoundTripsInEveryZone) {
    // UTC, east of it, and a zone with daylight saving (Central Europe)
    for (const char* tz : {"UTC0", "CST-8", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
        zone(tz);
        for (int64_t t : {int64_t(0) + 86400, int64_t(1767225600), int64_t(1751328000) /* July */, int64_t(1700000123),
                          int64_t(4102444799)}) {
            std::string text = WallClock::format_local(t);
            ASSERT_EQ(text.size(), 19u) << text;
            auto back = WallClock::parse_local(text);
            ASSERT_TRUE(back.has_value()) << tz << " " << text;
            EXPECT_EQ(*back, t) << tz << " " << text;
        }
    }
    zone("CST-8");
    EXPECT_EQ(WallClock::format_local(1767225600), "2026-01-01 08:00:00");
    EXPECT_EQ(WallClock::parse_local("2026-01-01 08:00:00"), std::optional<int64_t>(1767225600));
}

TEST_F(EngineClock, MalformedOrImpossibleTextIsRefused) {
    zone("UTC0");
    for (const char* bad : {"", "yesterday", "2026-01-01", "2026-01-01 10:00", "2026-13-01 00:00:00",
                            "2026-01-01 24:00:00", "2026-01-01 10:00:00 extra", "2026-02-31 00:00:00",
                            "2025-02-29 12:00:00", "2026-04-31 00:00:00"}) {
        EXPECT_FALSE(WallClock::parse_local(bad).has_value()) << '"' << bad << '"';
    }
    EXPECT_TRUE(WallClock::parse_local("2024-02-29 12:00:00").has_value()) << "a leap day";
}

TEST_F(EngineClock, DaysSince1970CountLocalMidnights) {
    zone("UTC0");
    EXPECT_EQ(WallClock::local_days(0), 0);
    EXPECT_EQ(WallClock::local_days(86399), 0);
    EXPECT_EQ(WallClock::local_days(86400), 1);
    EXPECT_EQ(WallClock::local_days(1767225600), 20454); // 2026-01-01
    zone("CST-8"); // eight hours ahead: the local day turns at 16:00 UTC
    EXPECT_EQ(WallClock::local_days(16 * 3600 - 1), 0);
    EXPECT_EQ(WallClock::local_days(16 * 3600), 1);
    zone("EST5EDT,M3.2.0,M11.1.0"); // behind: still the last day of 1969 at UTC midnight
    EXPECT_EQ(WallClock::local_days(86400), 0);
    EXPECT_EQ(WallClock::local_days(86400 + 5 * 3600), 1);
}

TEST_F(EngineClock, TheClockMovesForwardAndBackOnRequest) {
    zone("UTC0");
    WallClock c;
    c.set_now(1767225600);
    EXPECT_EQ(c.now(), 1767225600);
    EXPECT_EQ(c.now_text(), "2026-01-01 00:00:00");
    c.shift(3600 * 25);
    EXPECT_EQ(c.now_text(), "2026-01-02 01:00:00");
    EXPECT_EQ(c.days_since_1970_local(), 20455);
    c.shift(-3600 * 50);
    EXPECT_EQ(c.now_text(), "2025-12-30 23:00:00");
    c.advance(1.5);
    c.advance(1.5); // fractions add up before they count
    EXPECT_EQ(c.now(), 1767225600 - 3600 * 25 + 3);
    EXPECT_EQ(c.now_millis(), c.now() * 1000);
    c.advance(0.25); // the part of a second shows in milliseconds only
    EXPECT_EQ(c.now(), 1767225600 - 3600 * 25 + 3);
    EXPECT_EQ(c.now_millis(), c.now() * 1000 + 250);
    c.set_now(100); // setting forgets earlier shifts
    EXPECT_EQ(c.now(), 100);
}

TEST_F(EngineClock, SpansKeepTheFractionWhileDatesStayWholeSeconds) {
    zone("UTC0");
    const int64_t t0 = 1767225600; // 2026-01-01 00:00:00
    struct Case {
        double shift, advance;
        double span;        // seconds_since(t0)
        int64_t whole;      // now(), rounded down
        const char* text;
    } cases[] = {
        {3600.7, 0, 3600.7, t0 + 3600, "2026-01-01 01:00:00"},
        {0.4, 0.4, 0.8, t0, "2026-01-01 00:00:00"},
        {0.4, 0.7, 1.1, t0 + 1, "2026-01-01 00:00:01"},
        {-0.5, 0, -0.5, t0 - 1, "2025-12-31 23:59:59"},
        {-3600.25, 0.25, -3600.0, t0 - 3600, "2025-12-31 23:00:00"},
    };
    for (const auto& c : cases) {
        WallClock w;
        w.set_now(t0);
        w.shift(c.shift);
        w.advance(c.advance);
        EXPECT_NEAR(w.seconds_since(t0), c.span, 1e-9) << c.shift << " " << c.advance;
        EXPECT_EQ(w.now(), c.whole) << c.shift << " " << c.advance;
        EXPECT_EQ(w.now_text(), c.text);
    }
    WallClock w;
    w.set_now(t0);
    w.shift(31536000.7); // a year on, the tenths still count
    w.advance(8 * 3600 * 55 * (1.0 / 55.0));
    EXPECT_NEAR(w.seconds_since(t0), 31536000.7 + 28800.0, 1e-6);
    EXPECT_EQ(w.now_millis(), (t0 + 31536000 + 28800) * 1000 + 700);
}

} // namespace
