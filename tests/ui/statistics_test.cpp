// The statistics: what is counted from play, the planets read from the analytics file (never
// fewer than shown before), and the screen on the HUD's stack.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "airships/AirShipView.h"
#include "combat/DF_28Controller.h"
#include "combat/RocketView.h"
#include "core/PlayerDataManager.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "services/analytics.h"
#include "ui/Statistics.h"
#include "ui/elements.h"

namespace {

using orbit_test::GameFixture;

// Hours are not folded into days: 360005 seconds give "100:00:05". Minutes and seconds keep two
// digits, so 3661 gives "1:01:01", and a negative time reads as zero.
TEST(PlayedText, HoursRunPastADay) {
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0:00:00"}, {59, "0:00:59"}, {3600 + 61, "1:01:01"}, {100 * 3600 + 5, "100:00:05"}, {-4, "0:00:00"}};
    for (const auto& [s, text] : cases) EXPECT_EQ(played_text(s), text) << s;
}

class StatisticsRun : public GameFixture {
protected:
    // The order matters: the analytics path is built from the data directory, so that is
    // redirected first, and the scene boots last so that it starts with both in place.
    void SetUp() override {
        GameFixture::SetUp();
        old_data_ = eng::data_dir();
        // The process id keeps test processes running side by side apart; the removal below clears
        // what an earlier process with the same id may have left.
        dir_ = std::filesystem::temp_directory_path() / ("orbit-stats-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::set_data_dir(dir_.string());
        // The limit of 400 is small enough for the forty events of a later test to push the
        // finished planets out of the file.
        services::install_analytics(services::make_file_analytics(eng::data_path(services::kAnalyticsFileName), 400));
        boot_main_scene();
        ASSERT_NE(PlayStatistics::_instance, nullptr);
        ASSERT_NE(StatisticsScreen::_instance, nullptr);
    }
    // The analytics go first because they write into the directory, which is deleted last, after
    // the old data path is back.
    void TearDown() override {
        services::install_analytics(nullptr);
        GameFixture::TearDown();
        eng::set_data_dir(old_data_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
    std::string old_data_;
};

TEST_F(StatisticsRun, CountsWhatHappensAndKeepsTheBest) {
    // Running totals are checked as differences from this snapshot. The best volley is a maximum,
    // so it is checked as it stands: 12 followed by 5 stays 12.
    StatisticsFigures before = PlayStatistics::Figures();
    // Three signals carrying 2 add three missiles, so the count goes by signals and not by their
    // argument.
    for (int i = 0; i < 3; ++i) RocketView::Launched.emit(2);
    AirShipView::Downed.emit(1);
    DF_28Controller::VolleyFired.emit(12);
    DF_28Controller::VolleyFired.emit(5);
    auto* player = PlayerDataManager::_instance;
    // Only gains are added up: 500 + 50 = 550, while the balance itself changes by 350.
    player->ChangeGold(500);
    player->ChangeGold(-200); // spent: not earned back
    player->ChangeGold(50);
    run_seconds(2.0);

    StatisticsFigures f = PlayStatistics::Figures();
    EXPECT_EQ(f.missiles_fired - before.missiles_fired, 3);
    EXPECT_EQ(f.ships_downed - before.ships_downed, 1);
    EXPECT_EQ(f.best_volley, 12);
    EXPECT_EQ(f.gold_earned - before.gold_earned, 550);
    EXPECT_GE(f.seconds_played - before.seconds_played, 2);
    EXPECT_EQ(eng::world().prefs().get_string(PlayStatistics::kVolley), "12") << "kept in the preferences store";
}

TEST_F(StatisticsRun, PlanetsComeFromTheLogAndNeverDrop) {
    int64_t start = PlayStatistics::Figures().planets_destroyed;
    // The second argument is the result: 0 counts as a destroyed planet, the 2 below does not.
    for (int i = 0; i < 3; ++i) services::analytics().OutLevel(std::to_string(1001 + i), 0);
    services::analytics().OutLevel("1009", 2); // failed: not destroyed
    EXPECT_EQ(PlayStatistics::Figures().planets_destroyed, start + 3);

    // the capped file forgets old lines; what was shown stays
    for (int i = 0; i < 40; ++i) services::analytics().LogEvent("ClickMenu", {{"ClickTime", "1"}});
    // Proves that the file has really lost the three planets. The figure read before the flood,
    // start + 3, now serves as the floor.
    EXPECT_EQ(services::count_recorded(eng::data_path(services::kAnalyticsFileName), services::kLevelFinishEvent), 0);
    EXPECT_EQ(PlayStatistics::Figures().planets_destroyed, start + 3);
}

TEST_F(StatisticsRun, TheScreenShowsTheFiguresAndCloses) {
    auto* screen = StatisticsScreen::_instance;
    AirShipView::Downed.emit(1);
    DF_28Controller::VolleyFired.emit(7);
    screen->OpenStatistics();
    run_seconds(0.3);
    EXPECT_TRUE(screen->StatisticsPlane->active_in_hierarchy());
    EXPECT_EQ(ui_elements::text_of(screen->VolleyValue.get())->text, "7");
    EXPECT_EQ(ui_elements::text_of(screen->ShipsValue.get())->text,
              std::to_string(PlayStatistics::Figures().ships_downed));
    EXPECT_EQ(ui_elements::text_of(screen->tx_volley.get())->text.find("UI"), std::string::npos)
        << "the caption comes from the text table";
    screen->CloseButton->get_component<eng::ui::Button>()->click();
    run_seconds(0.4);
    // Checks the plane's own switch, so an inactive parent alone would not pass for a closed
    // screen.
    EXPECT_FALSE(screen->StatisticsPlane->active_self());
}

} // namespace
