// The planet looks: how many, how different, and the draw that never shows one twice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>

#include "combat/ChangePlanet.h"
#include "combat/PlanetMaterialConfig.h"
#include "combat/PlanetView.h"
#include "combat/planet_looks.h"
#include "core/RSAEncryption.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/procgen/planet_gen.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "tables/LoadPassedPlanetRecord.h"

namespace {

// Checks the planet looks in two ways: as plain data, and as handed out during play. The first
// test builds the full list and compares the looks with each other and with single rebuilt ones.
// The LookDraw tests build a small world in which ChangePlanet draws a look, puts it on the body's
// renderer and view, and adds its id to passedPlanetList, which later draws must avoid.
// ChangePlanet::IsInit decides whether a body's first frame picks or restores a look. It is static
// and outlives a world, so the fixture saves it and puts it back.
TEST(PlanetLooks, SeventyTwoLooksAllDifferentAndTheSameEveryRun) {
    auto looks = planet_looks::make_looks(planet_looks::kDefaultLookCount);
    ASSERT_GE(looks.size(), 70u);
    std::set<std::string> ids, maps, styles;
    std::set<std::tuple<int, int, int>> kinds;
    for (size_t i = 0; i < looks.size(); ++i) {
        const auto& l = looks[i];
        ids.insert(l.PlanetID);
        ASSERT_FALSE(l.Materials.empty());
        maps.insert(l.Materials[0]);
        styles.insert(l.style);
        // The number after the colon in the first material is what planet_look() takes. A material
        // without a colon would be parsed from its start, because npos + 1 wraps round to 0.
        auto g = eng::procgen::planet_look(std::stoi(l.Materials[0].substr(l.Materials[0].find(':') + 1)));
        // The three values count as one key: two looks may share a style or a palette, but not the
        // whole triple.
        kinds.insert({int(g.style), g.palette, g.generation});
        EXPECT_GE(l.MoveAreaRadius, 1.0f);
        EXPECT_LE(l.MoveAreaRadius, 1.06f);
        // A look must depend on its index alone. Saved lists hold only ids, so the same id has to
        // give the same look in a later run.
        auto again = planet_looks::make_look(int(i));
        EXPECT_EQ(again.PlanetID, l.PlanetID);
        EXPECT_EQ(again.Materials, l.Materials);
        EXPECT_EQ(again.rim, l.rim);
    }
    // A set drops duplicates, so a size equal to the list's means that no two looks share the
    // value.
    EXPECT_EQ(ids.size(), looks.size());
    EXPECT_EQ(maps.size(), looks.size());
    EXPECT_EQ(kinds.size(), looks.size()) << "every look a style, palette and colour shift of its own";
    EXPECT_EQ(styles.size(), size_t(eng::procgen::kPlanetStyleCount));
    EXPECT_EQ(looks.front().PlanetID, "1001");
    EXPECT_GT(ChangePlanet::kMaxPassed, 0);
    EXPECT_GT(int(looks.size()), ChangePlanet::kMaxPassed) << "more looks than can ever be used";
}

// A planet body with its look changer, the look list and the passed-planet list.
class LookDraw : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        // Lines captured by an earlier test would otherwise be included in what count() finds.
        eng::log_clear_captured();
        // A fixed seed makes the draws in these tests repeat from run to run.
        eng::reset_world().random.reseed(77);
        saved_init_ = ChangePlanet::IsInit;
    }
    void TearDown() override {
        ChangePlanet::IsInit = saved_init_;
        eng::reset_world();
        eng::log_capture(false);
    }
    // passed: the list as loaded; the first frame then runs the body's first-frame hook.
    ChangePlanet* build(int look_count, std::vector<std::string> passed, bool is_init) {
        // Has to be set before step_frame() below, because the body's first-frame hook reads it.
        ChangePlanet::IsInit = is_init;
        auto& w = eng::world();
        eng::Node* data = w.create_node("Data");
        list = data->add_component<LoadPassedPlanetRecord>();
        auto* factory = w.create_node("PlanetFactory")->add_component<PlanetMaterialConfig>();
        factory->PlanetConfig = planet_looks::make_looks(look_count);
        eng::Node* body = w.create_node("星球");
        body->add_component<eng::MeshRenderer>();
        view = body->add_component<PlanetView>();
        auto* change = body->add_component<ChangePlanet>();
        w.step_frame(1.0f / 55.0f); // the list loads (empty, no save folder), then the body looks
        // Filled after the frame in which the list loads, so these ids are what the test's first
        // Change() finds as already used.
        list->passedPlanetList = std::move(passed);
        return change;
    }
    // Counts captured lines that contain the text anywhere. A line that holds it twice still
    // counts once.
    static int count(const std::string& line) {
        int n = 0;
        for (const auto& l : eng::log_captured())
            if (l.find(line) != std::string::npos) ++n;
        return n;
    }
    LoadPassedPlanetRecord* list = nullptr;
    PlanetView* view = nullptr;
    bool saved_init_ = true;
};

TEST_F(LookDraw, SixtyChangesNeverRepeatThenTheCapStopsThem) {
    ChangePlanet* change = build(72, {}, false);
    std::set<std::string> seen;
    auto* mr = change->node().get_component<eng::MeshRenderer>();
    for (int i = 0; i < ChangePlanet::kMaxPassed; ++i) {
        ASSERT_TRUE(change->Change());
        // The reference is good for this pass only: the next Change() appends to the vector and
        // may move its strings.
        const std::string& id = list->passedPlanetList.back();
        // insert() reports false in second when the id is already in the set, which is how a
        // repeat shows up.
        EXPECT_TRUE(seen.insert(id).second) << "look " << id << " came twice";
        EXPECT_EQ(view->CurrentPlanetSkinID, id);
        EXPECT_EQ(mr->texture_name, change->current_look()->Materials[0]);
    }
    std::string last = view->CurrentPlanetSkinID;
    // The list now holds kMaxPassed ids while some of the 72 looks are still unused, so it is the
    // cap that refuses this change and not a lack of looks.
    EXPECT_FALSE(change->Change());
    EXPECT_EQ(count(ChangePlanet::kAllPassedLine), 1);
    EXPECT_EQ(list->passedPlanetList.size(), size_t(ChangePlanet::kMaxPassed));
    EXPECT_EQ(view->CurrentPlanetSkinID, last) << "the body keeps its look";
}

TEST_F(LookDraw, FewUnusedLooksAreStillFoundAndNoneLeftEndsTheDraw) {
    // five looks of which four are used: the draw has to find the last one
    ChangePlanet* change = build(5, {"1001", "1002", "1004", "1005"}, false);
    // Ids run from 1001 to 1005 here, so 1003 is the only one left to draw.
    ASSERT_TRUE(change->Change());
    EXPECT_EQ(view->CurrentPlanetSkinID, "1003");
    // all five used, fewer than the cap: no endless draw, the same line
    EXPECT_FALSE(change->Change());
    EXPECT_EQ(count(ChangePlanet::kAllPassedLine), 1);
    // Four ids given plus the one drawn make five. The refused change must not append anything.
    EXPECT_EQ(list->passedPlanetList.size(), 5u);
}

TEST_F(LookDraw, FirstPlayPicksAndRecordsALookARestartShowsItAgain) {
    // a real save folder, so the list survives the restart
    std::string tmpl = (std::filesystem::temp_directory_path() / "looks-test-XXXXXX").string();
    // mkdtemp() writes the final name over the X characters in place, so it needs the string's own
    // writable buffer. From here on tmpl holds the real folder name.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::string old_data = eng::data_dir(), old_key = RSAEncryption::key;
    eng::set_data_dir(tmpl);
    RSAEncryption::key = "looks-test-key-0123456789abcdef0"; // test data only
    // One call is one program run: a new world over the same save folder. The list and view
    // pointers are set again each time because the reset discards the nodes they pointed into.
    auto run = [&](bool program_start) {
        eng::reset_world().random.reseed(5);
        ChangePlanet::IsInit = program_start;
        auto& w = eng::world();
        list = w.create_node("Data")->add_component<LoadPassedPlanetRecord>();
        w.create_node("PlanetFactory")->add_component<PlanetMaterialConfig>();
        eng::Node* body = w.create_node("星球");
        body->add_component<eng::MeshRenderer>();
        view = body->add_component<PlanetView>();
        auto* change = body->add_component<ChangePlanet>();
        w.step_frame(1.0f / 55.0f);
        return change;
    };

    ChangePlanet* change = run(true);
    ASSERT_EQ(list->passedPlanetList.size(), 1u) << "a first play draws a look and records it";
    EXPECT_EQ(view->CurrentPlanetSkinID, list->passedPlanetList[0]);
    EXPECT_TRUE(ChangePlanet::IsInit) << "nothing was restored yet";
    ASSERT_TRUE(change->Change()); // the next planet of that run
    // Copied by value, since the next run() resets the world and the list goes with it.
    std::string last = list->passedPlanetList.back();

    change = run(true);
    EXPECT_EQ(list->passedPlanetList.size(), 2u) << "a restart records nothing";
    // The look shown must be the last one recorded, here the second of two, and not the first
    // entry or a new draw.
    EXPECT_EQ(view->CurrentPlanetSkinID, last);
    ASSERT_NE(change->current_look(), nullptr);
    EXPECT_EQ(change->current_look()->PlanetID, last);
    EXPECT_EQ(change->node().get_component<eng::MeshRenderer>()->texture_name, change->current_look()->Materials[0]);
    // Restoring a look clears the flag, which is what makes the bodies created below wait instead
    // of restoring the same look again.
    EXPECT_FALSE(ChangePlanet::IsInit);

    // later bodies of the same run wait for the factory to give them a look
    eng::Node* other = eng::world().create_node("星球");
    auto* other_view = other->add_component<PlanetView>();
    other->add_component<ChangePlanet>();
    eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(other_view->CurrentPlanetSkinID, "");
    EXPECT_EQ(list->passedPlanetList.size(), 2u);

    // The world goes first, so its components are gone before the folder and key they worked with
    // are changed.
    eng::reset_world();
    eng::set_data_dir(old_data);
    RSAEncryption::key = old_key;
    std::error_code ec;
    // With an error_code argument a failed removal is not thrown, so cleaning up cannot fail the
    // test.
    std::filesystem::remove_all(tmpl, ec);
}

} // namespace
