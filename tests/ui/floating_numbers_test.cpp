// The floating numbers of hits: pooled, beside each other rather than in a column, adding up
// when they land on each other, bigger and yellow for criticals, clear of the top bar in every
// window, and never over a pop-up.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "combat/BattleSignals.h"
#include "engine/node.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "ui/HudCounters.h"
#include "ui/OfflineOffer.h"

namespace {

class FloatingNumbers : public orbit_test::GameFixture {
protected:
    void boot(int w = 540, int h = 960) {
        eng::reset_world();
        eng::world().set_screen_size(w, h);
        boot_main_scene();
        hud = HudCounters::_instance;
        ASSERT_NE(hud, nullptr);
    }
    static void gold(eng::vec3 at, int64_t g, bool crit = false, int count = 1) {
        BattleSignals::GoldWon.emit(at, g, crit, count);
    }
    // The ink of a shown number in window pixels (x, y, w, h).
    static eng::vec4 ink(eng::Node& label) {
        auto* t = label.get_component<eng::ui::Text>();
        eng::ui::Canvas* cv = eng::ui::canvas_of(&label);
        eng::vec2 size = t->preferred_size() * cv->scale_factor() * label.local_scale().x;
        eng::vec3 c = label.position();
        return eng::vec4(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y);
    }
    static bool apart(eng::vec4 a, eng::vec4 b) {
        return a.x + a.z <= b.x || b.x + b.z <= a.x || a.y + a.w <= b.y || b.y + b.w <= a.y;
    }
    size_t gold_nodes() { return eng::world().find_path("HUD/RewardParent")->child_count(); }
    int64_t shown_gold() {
        auto v = hud->gold_numbers().values();
        return std::accumulate(v.begin(), v.end(), int64_t(0));
    }
    HudCounters* hud = nullptr;
    const eng::vec3 planet{0, 0, -4.5f};
};

TEST_F(FloatingNumbers, HitsOnOneSpotAddUpOrStandBesideEachOther) {
    boot();
    for (int i = 0; i < 10; ++i) gold(planet, 40); // a volley landing in one frame
    EXPECT_EQ(hud->gold_numbers().shown(), 1u);
    EXPECT_EQ(shown_gold(), 400) << "one number with the volley's total";
    // hits a little apart in time are not merged: they stand beside each other, never in a column
    for (int i = 0; i < 4; ++i) {
        run_seconds(0.45);
        gold(planet, 30);
    }
    run_seconds(0.05);
    auto labels = hud->gold_numbers().labels();
    ASSERT_GE(labels.size(), 2u);
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_TRUE(apart(ink(*labels[i]), ink(*labels[j]))) << i << " and " << j << " overlap";
    run_seconds(1.1);
    EXPECT_EQ(hud->gold_numbers().shown(), 0u);
}

TEST_F(FloatingNumbers, TheNuclearBombsPartsMergeAndThePoolStaysSmall) {
    boot();
    size_t before = gold_nodes();
    gold(planet, 75, false, 200); // the bomb's gold in 200 parts
    EXPECT_LE(hud->gold_numbers().shown(), 3u) << "a few numbers, not 200 texts";
    EXPECT_EQ(shown_gold(), 200 * 75) << "nothing of the total is lost";
    for (int i = 0; i < 60; ++i) {
        gold(eng::vec3(float(i % 7) - 3.0f, float(i % 5) - 2.0f, -4.5f), 10 + i);
        run_seconds(0.05);
    }
    EXPECT_LE(gold_nodes(), before + ::FloatingNumbers::kPool) << "the nodes are kept and reused";
}

TEST_F(FloatingNumbers, CriticalsShowBiggerAndInAnotherColour) {
    boot();
    gold(eng::vec3(-2, 0, -4.5f), 40, false);
    gold(eng::vec3(2, 0, -4.5f), 40, true);
    run_seconds(0.4);
    auto labels = hud->gold_numbers().labels();
    ASSERT_EQ(labels.size(), 2u);
    auto* plain = labels[0]->get_component<eng::ui::Text>();
    auto* crit = labels[1]->get_component<eng::ui::Text>();
    EXPECT_NE(eng::vec3(plain->color), eng::vec3(crit->color));
    EXPECT_GT(labels[1]->local_scale().x, labels[0]->local_scale().x * 1.3f);
}

TEST_F(FloatingNumbers, NoneOverAnOpenPopUp) {
    boot();
    gold(planet, 40);
    BattleSignals::PeopleLost.emit(12, false);
    ASSERT_EQ(hud->gold_numbers().shown(), 1u);
    ASSERT_EQ(hud->people_numbers().shown(), 1u);
    OfflineOffer::_instance->OfflineRevenue(500);
    run_seconds(0.1);
    EXPECT_EQ(hud->gold_numbers().shown(), 0u) << "the pop-up takes them off";
    EXPECT_EQ(hud->people_numbers().shown(), 0u);
    gold(planet, 40);
    BattleSignals::PeopleLost.emit(12, false);
    EXPECT_EQ(hud->gold_numbers().shown(), 0u) << "and none come while it is up";
    EXPECT_EQ(hud->people_numbers().shown(), 0u);
}

// A ship high on the screen pays: its number, and the people lost, rise below the top bar in
// every window, upright or on its side.
TEST_F(FloatingNumbers, NumbersStayClearOfTheTopBarInEveryWindow) {
    struct Size {
        int w, h;
    } sizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {360, 640}, {960, 540}};
    for (Size s : sizes) {
        boot(s.w, s.h);
        eng::Camera* cam = eng::world().main_camera();
        ASSERT_NE(cam, nullptr);
        eng::vec3 top = cam->screen_to_world(eng::vec2(float(s.w) * 0.5f, 4.0f), 20.0f); // under the top edge
        gold(top, 123456, true);
        BattleSignals::PeopleLost.emit(98765, true);
        eng::vec4 bar = eng::world().find_path("HUD/TopBar/People")->get_component<eng::ui::RectTransform>()->pixel_rect();
        float bar_bottom = bar.y + bar.w;
        for (double t : {0.0, 0.5, 0.95}) {
            run_seconds(t == 0.0 ? 0.02 : 0.45);
            for (const auto* numbers : {&hud->gold_numbers(), &hud->people_numbers()})
                for (eng::Node* label : numbers->labels()) {
                    eng::vec4 r = ink(*label);
                    EXPECT_GE(r.y, bar_bottom) << s.w << "x" << s.h << " at " << t << " s: "
                                              << label->get_component<eng::ui::Text>()->text;
                    EXPECT_GE(r.x, 0.0f) << s.w << "x" << s.h;
                    EXPECT_LE(r.x + r.z, float(s.w)) << s.w << "x" << s.h;
                }
        }
    }
}

} // namespace
