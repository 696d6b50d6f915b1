// The HUD's chest row: one icon per held chest, in order, following grants and removals, with
// the countdown of the chests that have one.
#include <gtest/gtest.h>

#include "core/Kinds.h"
#include "engine/clock.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progression/ReadChestManage.h"
#include "ui/ChestRow.h"
#include "ui/elements.h"

namespace {

// Adds and deletes chests through ReadChestManage and looks at the icons ChestRow builds from
// them. The row follows over frames, so each change is followed by run_seconds() before the icons
// are read. The countdown text is also checked on its own, with chests that are never put in the
// row.
class ChestRowTest : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        row = ChestRow::_instance;
        m = ReadChestManage::_instance;
        ASSERT_TRUE(row && m);
        while (!m->GetALlChestData().empty()) m->DeleteChest(m->GetALlChestData().front().OnceID);
        // Gives the icons of the chests just deleted time to go, so each test starts with an empty
        // row.
        run_seconds(0.5);
    }
    // Ids of the icons that stay, in row order; one still shrinking out is left out.
    std::vector<int64_t> shown() const {
        std::vector<int64_t> ids;
        for (const auto& i : row->icons())
            if (!i.leaving) ids.push_back(i.once_id);
        return ids;
    }
    ChestRow* row = nullptr;
    ReadChestManage* m = nullptr;
};

TEST_F(ChestRowTest, IconsFollowTheHeldChests) {
    // Keeps the id and not the returned pointer, so later adds and deletes cannot leave it
    // dangling.
    int64_t gold = m->AddCommonChest(1001)->OnceID;
    int64_t frag = m->AddCommonChest(3001)->OnceID;
    int64_t dbl = m->AddGoldChest(4001)->OnceID;
    run_seconds(0.5);
    EXPECT_EQ(shown(), (std::vector<int64_t>{gold, frag, dbl}));
    eng::Node* icon = row->icons()[1].node.get();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->find_child("Box")->get_component<eng::ui::Image>()->sprite, "UI/Hud/Chest/chest_3");
    EXPECT_EQ(ui_elements::text_of(icon->find_child("Time"))->text, "30:00");
    EXPECT_FALSE(row->icons()[0].node->find_child("Time")->active_self()) << "a gold chest has no countdown";

    m->AddGoldChest(5001); // replaces the double
    m->DeleteChest(gold);
    run_seconds(0.5);
    // Three were held; 5001 took the place of 4001 and the gold chest was deleted, which leaves
    // two.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0], frag);
    // Reads icons() itself, because shown() would hide an icon that never finished leaving.
    EXPECT_EQ(row->icons().size(), 2u) << "removed icons are gone once they shrank out";

    // the fragment chest's time passes: it glows, ready to open
    eng::world().wall.set_now(eng::world().wall.now() + 1801);
    // 1801 s is one second past the 30 minutes the chest showed at first.
    run_seconds(0.5);
    // The fragment chest moved from index 1 to 0 when the gold one left.
    EXPECT_TRUE(row->icons()[0].node->find_child("Ready")->active_self());
}

TEST_F(ChestRowTest, CountdownTexts) {
    const int64_t now = eng::world().wall.now();
    struct Case {
        int kind;
        int64_t seconds; // to the end; 0 means no end time
        const char* text;
    } cases[] = {
        {ChestKind::Fragment, 1800, "30:00"},  {ChestKind::Fragment, 7200, "02:00:00"},
        {ChestKind::DoubleTime, 59, "00:59"}, {ChestKind::Fragment, -1, ""},
        {ChestKind::Gold, 0, ""},             {ChestKind::Illustrated, 0, ""},
    };
    // Hours appear only when needed: 1800 s gives 30:00 and 7200 s gives 02:00:00. At -1 the end
    // has passed and the text is empty, the same as for a chest without an end time.
    for (const auto& c : cases) {
        ChestData chest;
        chest.chest_type = c.kind;
        if (c.seconds != 0) chest.target_time = eng::WallClock::format_local(now + c.seconds);
        EXPECT_EQ(ChestRow::CountdownText(chest), c.text) << c.kind << " " << c.seconds;
    }
}

} // namespace
