// The loading screen: the bar fills over 5 s, the caption's dots run, the tip is shown.
#include <gtest/gtest.h>

#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "tables/ReadTextConfig.h"
#include "ui/Loading.h"

namespace {

using orbit_test::GameFixture;

TEST_F(GameFixture, LoadingBarFillsOverFiveSecondsAndTheDotsRun) {
    boot_loading_scene();
    auto& w = eng::world();
    auto* loading = w.find("LoadingCanvas")->get_component<Loading>();
    ASSERT_NE(loading, nullptr);
    auto* slider = loading->schedule->get_component<eng::ui::Slider>();
    auto* fill = w.find_path("LoadingCanvas/Bar/Area/Fill")->get_component<eng::ui::RectTransform>();
    auto* text = loading->loadtext->get_component<eng::ui::Text>();
    std::string word = ReadTextConfig::Text("UI", "loading");
    ASSERT_EQ(word, "Loading");
    EXPECT_EQ(loading->loadtext2->get_component<eng::ui::Text>()->text, ReadTextConfig::Text("UI", "loading2"));

    run_seconds(1.0, 50.0);
    EXPECT_NEAR(slider->get_value(), 0.2f, 0.01f);
    EXPECT_NEAR(fill->anchor_max.x, 0.2f, 0.01f) << "the fill follows the value";
    // 1.0 s into the dots: past 0.9 they started again at 0.1
    EXPECT_EQ(text->text, word + ".");
    run_seconds(0.3, 50.0);
    EXPECT_EQ(text->text, word + "..");
    run_seconds(0.3, 50.0);
    EXPECT_EQ(text->text, word + "...");
    run_seconds(4.0, 50.0);
    EXPECT_NEAR(slider->get_value(), 1.0f, 1e-4f);
}

} // namespace
