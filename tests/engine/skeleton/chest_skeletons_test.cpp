// The shipped chest skeletons: what the chest screens ask of them, every picture there, and
// the generator's output in step with the files.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/paths.h"
#include "engine/skeleton/animation_state.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace {

using namespace eng::skel;

// Points the assets folder at the source tree, so the tests read the shipped files, and starts a
// new world after the switch. TearDown resets the world before it gives back the saved folder, so
// nothing made in the test meets the old path.
class EngineChestSkeletons : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = eng::assets_dir();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        eng::reset_world();
    }
    void TearDown() override {
        eng::reset_world();
        eng::set_assets_dir(old_);
    }
    std::string old_;
};

TEST_F(EngineChestSkeletons, EachSizeOpensAndTakesTapsWithItsPrizeSlot) {
    for (const char* name : {"Skeleton/ChestSmall", "Skeleton/ChestMiddle", "Skeleton/ChestMax"}) {
        SCOPED_TRACE(name);
        SkeletonDataPtr d = load_skeleton(name);
        ASSERT_TRUE(d);
        const int prize = d->find_slot("wupin");
        ASSERT_GE(prize, 0);
        ASSERT_TRUE(d->find_animation("dakai"));
        ASSERT_TRUE(d->find_animation("dianji"));
        ASSERT_TRUE(d->find_skin("default"));
        Skeleton s(d);
        ASSERT_TRUE(s.slot_attachment(prize));
        // every picture a slot can show is there
        for (size_t slot = 0; slot < d->slots.size(); ++slot)
            for (const char* att : {"body", "lid", "lid_open", "inside", "lock", "shadow", "rays", "star", "wupin"})
                if (AttachmentPtr a = s.find_attachment(int(slot), att))
                    EXPECT_TRUE(eng::ui::system().sprite(a->sprite)) << a->sprite;

        AnimationState st(d);
        int opened = 0, cards = 0;
        // A bool adds as 0 or 1, so each counter grows by one per event of its name.
        st.event.connect([&](int, const Event& e) { opened += e.name == "open"; cards += e.name == "card"; });
        st.set_animation(1, "dakai", false);
        // Read before the first apply, so this is the prize's height in the setup pose.
        const float bottom = s.bone_world(d->find_bone("wupin")).t.y;
        // 80 steps of 0.02 s play 1.6 s of the opening.
        for (int i = 0; i < 80; ++i) {
            st.update(0.02f);
            st.apply(s);
        }
        EXPECT_EQ(opened, 1);
        // open: the prize has come up out of the chest and shows whole
        EXPECT_GT(s.bone_world(d->find_bone("wupin")).t.y, bottom + 50.0f);
        EXPECT_FLOAT_EQ(s.pose().slots[size_t(prize)].color.a, 1.0f);
        EXPECT_EQ(s.slot_attachment(d->find_slot("lid"))->name, "lid_open");
        // Each tap restarts the track and gets 30 * 0.02 = 0.6 s, in which its card event must
        // fire.
        for (int tap = 0; tap < 3; ++tap) {
            st.set_animation(1, "dianji", false);
            for (int i = 0; i < 30; ++i) {
                st.update(0.02f);
                st.apply(s);
            }
            EXPECT_EQ(s.slot_attachment(d->find_slot("lid"))->name, "lid_open"); // stays open between cards
        }
        // The count runs from the opening on, so three also proves that the opening itself sends
        // no card.
        EXPECT_EQ(cards, 3);
    }
}

TEST(EngineChestSkeletonFiles, MatchTheirGenerator) {
    // The single quotes keep a path with spaces as one shell argument. A missing python3 fails
    // this test too, since the shell then returns non-zero.
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_chest_skeletons.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

} // namespace
