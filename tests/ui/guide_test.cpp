// The tutorial over the main scene: the start on a fresh install, the tap counter, events at
// the wrong step, restarts in the middle, the dialog's pages and the typewriter.
#include <gtest/gtest.h>

#include <string>

#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PrefKeys.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progression/ReadChestManage.h"
#include "ui/Guide.h"
#include "ui/MainWindow_UI.h"
#include "ui/NPCLayer.h"
#include "ui/Typer.h"
#include "ui/elements.h"

namespace {

// Starts the main scene at a chosen tutorial step and checks the step, the dialog, the blocker and
// the pointing hand. The step reaches the scene through the saved preference, as it would after a
// real restart, or through Guide::SetStep within a running scene. Typing is counted frame by
// frame, while waits for the hand are in seconds.
class Tutorial : public orbit_test::SaveFolderGameFixture {
protected:
    void SetUp() override {
        SaveFolderGameFixture::SetUp();
        // Set here because the scene boots later, in start_at(), which every test calls first.
        fresh_tutorial = true;
    }
    void start_at(int step) {
        // The step is written inside the callback, so it goes into the restarted world's
        // preferences. A negative step writes nothing and stands for a fresh install.
        restart_main_scene([step] {
            if (step >= 0) eng::world().prefs().set_string(PrefKeys::guide, std::to_string(step));
        });
        ASSERT_NE(Guide::_instence, nullptr);
    }
    // Reads the instance on each call, since a restart replaces it.
    Guide& g() { return *Guide::_instence; }
    NPCLayer& npc() { return *NPCLayer::_instance; }
    bool blocker() { return g().BlockerShown(); }
    void tap() {
        // Press and release each get a frame of their own, so the game sees the finger go down and
        // then up. The point is the middle of a 540 by 960 window.
        eng::world().input().press(eng::vec2(270, 480));
        eng::world().step_frame(1.0f / 55.0f);
        eng::world().input().release(eng::vec2(270, 480));
        eng::world().step_frame(1.0f / 55.0f);
    }
};

TEST_F(Tutorial, AFreshInstallStartsWithTheFirstPageTypedBehindTheBlocker) {
    start_at(-1);
    EXPECT_EQ(eng::world().prefs().get_string(PrefKeys::guide), "0");
    EXPECT_TRUE(npc().shown);
    EXPECT_EQ(npc().page, 0);
    EXPECT_TRUE(blocker()) << "only the dialog's button may be pressed";
    EXPECT_NE(npc().typer()->pending(), 0u) << "the first text is still being typed";
}

TEST_F(Tutorial, FourTapsLeaveTheTapLessonTheFifthEndsIt) {
    start_at(1);
    run_seconds(0.2);
    for (int i = 0; i < 4; ++i) tap();
    EXPECT_EQ(guide::step(), 1);
    tap();
    EXPECT_EQ(guide::step(), 2);
}

// Each handler acts only at the step it expects: reported at another, nothing moves.
TEST_F(Tutorial, EventsAtAStepTheyDoNotExpectChangeNothing) {
    struct Case {
        int step, event;
    } cases[] = {{1, 1}, {0, 8}, {3, 6}, {4, 5}, {10, 13}, {13, 19}, {15, 24}, {18, 31}, {20, 36}, {22, 37},
                 {23, 40}, {30, 1}, {30, 38}, {2, 402}, {3, 403}};
    start_at(18);
    // All cases share one scene, so each sets its own step first and relies on the one before
    // having moved nothing else.
    for (const auto& c : cases) {
        Guide::SetStep(c.step);
        // Read after SetStep, so that only the event's own effect is compared.
        bool was_blocked = blocker();
        g().StartGuide(c.event);
        run_seconds(0.1);
        EXPECT_EQ(guide::step(), c.step) << "event " << c.event << " at step " << c.step;
        EXPECT_EQ(blocker(), was_blocked) << "event " << c.event << " at step " << c.step;
    }
}

TEST_F(Tutorial, ARestartAtTheRewardPageFinishesAtOnceWithoutADialog) {
    start_at(24);
    EXPECT_EQ(guide::step(), guide::kFinished);
    EXPECT_FALSE(npc().shown);
    EXPECT_FALSE(blocker());
}

TEST_F(Tutorial, ARestartAtTheChestStepPointsAtTheFragmentChestAgain) {
    // The first run exists only to get a chest into the save; the restart at step 13 then has one
    // to point at.
    start_at(18);
    auto* chests = ReadChestManage::_instance;
    ASSERT_NE(chests, nullptr);
    ChestData* c = chests->AddCommonChest(3001);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->chest_type, ChestKind::Fragment);
    // The id is copied because the chest's pointer does not outlive the restart.
    int64_t id = c->OnceID;
    run_seconds(1.0);
    restart_main_scene([] {
        eng::world().prefs().set_string(PrefKeys::guide, "13");
        eng::world().prefs().set_string("TwoPosX", "40");
    });
    // 0.3 s lies before the half second the hand waits, and 1.3 s well after it.
    run_seconds(0.3);
    EXPECT_FALSE(g().hand_target_set) << "not before half a second";
    run_seconds(1.0);
    ASSERT_TRUE(g().hand_target_set);
    eng::Node* icon = MainWindow_UI::_MainWindow_UI->BoxIcon(id);
    ASSERT_NE(icon, nullptr);
    // The rect is x, y, width and height, so the hand has to aim at the icon's centre, within a
    // pixel.
    eng::vec4 r = icon->get_component<eng::ui::RectTransform>()->pixel_rect();
    EXPECT_NEAR(g().hand_target_px.x, r.x + r.z * 0.5f, 1.0f);
    EXPECT_NEAR(g().hand_target_px.y, r.y + r.w * 0.5f, 1.0f);
    EXPECT_TRUE(blocker());
}

TEST_F(Tutorial, PageTwelveDoesNotExist) {
    start_at(-1);
    ASSERT_EQ(npc().page, 0);
    // A refused page leaves the current one showing. Page 13 is then accepted from the same state,
    // so the refusal belongs to the number 12.
    EXPECT_FALSE(npc().AddListenerButton(12));
    EXPECT_EQ(npc().page, 0);
    EXPECT_TRUE(npc().AddListenerButton(13));
    EXPECT_EQ(npc().page, 13);
}

// Five frames a character; a tap while typing makes it one a frame for the rest.
TEST_F(Tutorial, ATapWhileTypingTypesTheRestOneCharacterAFrame) {
    start_at(-1);
    Typer& t = *npc().typer();
    // Replaces the first page's text, which is still being typed.
    t.StartTyper("abcdefghijklmnopqrstuvwxyz");
    // Ten frames at five a character type two letters.
    for (int i = 0; i < 10; ++i) eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(t.typed(), "ab");
    EXPECT_FALSE(npc().npcButton->active_self()) << "no button while typing";
    eng::world().input().press(eng::vec2(10, 10));
    eng::world().step_frame(1.0f / 55.0f);
    eng::world().input().release(eng::vec2(10, 10));
    // The frame of the press counts too: 1 + 4 = 5 frames add five letters to the two typed, which
    // gives seven.
    for (int i = 0; i < 4; ++i) eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(t.typed(), "abcdefg");
    // 26 - 7 = 19 letters are left, so 21 frames finish the text with two to spare.
    for (int i = 0; i < 21; ++i) eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(t.typed(), "abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(npc().npcButton->active_self()) << "the button shows once the text is out";
    // A new text starts at the slow speed again, so five frames type one character. That character
    // takes several bytes in UTF-8, and stepping by bytes would cut it apart.
    t.StartTyper("漢字かな");
    for (int i = 0; i < 5; ++i) eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(t.typed(), "漢") << "whole characters";
}

} // namespace
