// The planet's fall over the whole main scene fills the galaxy-map collection: a fragment, the
// planet's look, the chests the collection earns and the rating prompt; a complete collection
// ends the planet sequence after a restart.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "combat/ChangePlanet.h"
#include "combat/DF_28Controller.h"
#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "engine/prefs.h"
#include "game_fixture.h"
#include "progression/BuffChain.h"
#include "progression/GalaxyMapManage.h"
#include "ui/SuccessScreen.h"

namespace {

using DataStruct::Buff_Type;

// The main scene over a save folder of its own, so the collection's file survives a restart.
class PlanetCollection : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::string tmpl = (std::filesystem::temp_directory_path() / "collection-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder_ = tmpl;
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        // The folder and key are switched before any boot(), and both stay the same for the whole
        // test, so a file saved in one boot can be read in the next.
        eng::set_data_dir(folder_);
        RSAEncryption::key = "collection-test-key-0123456789ab"; // test data only
    }
    void TearDown() override {
        // The base class finishes first, while the save folder and its key are still in place.
        // Only then are the old settings restored and the folder removed.
        GameFixture::TearDown();
        eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // A fresh engine (the save folder stays) with `prefs` stored, then the main scene.
    void boot(const std::vector<std::pair<const char*, std::string>>& prefs = {}) {
        eng::reset_world().random.reseed(1234);
        eng::world().set_screen_size(540, 960);
        ChangePlanet::IsInit = true; // each boot is a program start: the planet gets a look
        // Has to come before boot_main_scene(), because the scene's components read stored values
        // such as the planet's hit points when they start.
        for (const auto& [k, v] : prefs) eng::world().prefs().set_string(k, v);
        boot_main_scene();
        // Each boot makes new objects, so the pointers kept by the fixture are renewed here and
        // those from an earlier boot must not be used again.
        galaxy = GalaxyMapManage::_instance;
        player = PlayerDataManager::_instance;
        ASSERT_NE(galaxy, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(PlanetView::_Instance, nullptr);
        PlanetCycle::GrantHandbookChest.connect([this](int type, int id) { chests.emplace_back(type, id); });
        // The rating test boots once per case and expects exactly 1 per prompt. It therefore
        // relies on connections made in an earlier boot being gone after the reset.
        PlanetCycle::CommentsWanted.connect([this] { ++rating; });
    }
    void fall() {
        // Leaves one person, whatever the planet's size, so that the single hit below is enough to
        // bring it down.
        player->UpdatePlanetHP(1 - player->CurrentPlanetHP);
        PlanetView::_Instance->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
        ASSERT_TRUE(PlanetView::_Instance->isMove);
    }
    void with_fragments(int n) {
        // Sets the total directly, then has UpdateGalaxyMap() bring the map data in line with it,
        // so a test can start at any count without playing through the falls.
        galaxy->_save_data.GalaxyMapNumber = n;
        galaxy->UpdateGalaxyMap();
    }
    static int lines_with(const std::string& part) {
        int n = 0;
        // The comparison adds 0 or 1, so this counts lines and not occurrences.
        for (const auto& l : eng::log_captured()) n += l.find(part) != std::string::npos;
        return n;
    }
    std::string look() const { return PlanetView::_Instance->CurrentPlanetSkinID; }

    GalaxyMapManage* galaxy = nullptr;
    PlayerDataManager* player = nullptr;
    std::vector<std::pair<int, int>> chests;
    int rating = 0;
    std::string folder_, old_data_, old_key_;
};

TEST_F(PlanetCollection, AFallAddsAFragmentAndANewLookWithItsChest) {
    boot();
    EXPECT_EQ(galaxy->GetGalaxyMapData(), nullptr) << "a first install has no collection yet";
    EXPECT_FALSE(BuffChain::GalaxyHasBuffs());
    // atoi() gives 0 for text without a leading number, so the check for more than 0 also catches
    // a planet that got no look.
    int skin = std::atoi(look().c_str());
    ASSERT_GT(skin, 0);
    // Drops what was logged during the boot, so the count of analytics lines below covers the fall
    // alone.
    eng::log_clear_captured();
    fall();
    EXPECT_EQ(galaxy->_save_data.GalaxyMapNumber, 1);
    ASSERT_NE(galaxy->GetGalaxyMapData(), nullptr);
    EXPECT_EQ(galaxy->GetGalaxyMapData()->at(1001), 1);
    EXPECT_EQ(galaxy->_save_data._planet_list, (std::vector<int>{skin}));
    EXPECT_EQ(lines_with("analytics OccupyingPlanetNumber PlanetNumber=1"), 1);
    // A chest is recorded as type and id. Type 2 comes with the look's id, while the chest for a
    // full constellation in the next test has type 1 and the constellation's id.
    EXPECT_EQ(chests, (std::vector<std::pair<int, int>>{{2, skin}}));
    // the first constellation's chance of a double shot applies from this fall on
    EXPECT_EQ(BuffChain::GalaxyChance(Buff_Type::MANUAL_MISSILE_DOUBLE), 0.045f);
    EXPECT_EQ(rating, 0);
}

TEST_F(PlanetCollection, CompletingTheFirstConstellationPaysItsChestAndAKnownLookPaysNone) {
    boot();
    // The fall adds the ninth fragment, which fills 1001 and brings 1002 into the map.
    with_fragments(8);
    // The current look is entered as already collected, so the fall must neither add it again nor
    // pay its type 2 chest.
    galaxy->_save_data._planet_list = {std::atoi(look().c_str())};
    eng::log_clear_captured();
    fall();
    EXPECT_EQ(galaxy->GetGalaxyMapData()->size(), 2u) << "1001 full, 1002 reached";
    EXPECT_EQ(chests, (std::vector<std::pair<int, int>>{{1, 1001}}));
    EXPECT_EQ(lines_with("OccupyingPlanetNumber"), 0);
    EXPECT_EQ(galaxy->_save_data._planet_list.size(), 1u);
    EXPECT_FLOAT_EQ(BuffChain::MissileDamageFactor(), 1.11f) << "1002's damage applies with no fragment in it yet";
}

TEST_F(PlanetCollection, TheRatingPromptComesAtFiveEightAndElevenPlanetsUntilRated) {
    struct Case {
        int before;
        bool rated;
        int want;
    } cases[] = {{4, false, 1}, {7, false, 1}, {10, false, 1}, {5, false, 0}, {0, false, 0}, {7, true, 0}};
    for (const auto& c : cases) {
        // A new boot for each case supplies a standing planet, since the one from the case before
        // has already fallen.
        boot(c.rated ? std::vector<std::pair<const char*, std::string>>{{PrefKeys::Comments, "1"}}
                     : std::vector<std::pair<const char*, std::string>>{});
        with_fragments(c.before);
        fall();
        EXPECT_EQ(rating, c.want) << "fall number " << c.before + 1 << (c.rated ? ", rated" : "");
        // The fixture lives through all the cases, so the counter has to go back to 0 by hand.
        rating = 0;
    }
}

TEST_F(PlanetCollection, ARestartOnAFallenPlanetReopensTheScreenUnlessTheCollectionIsComplete) {
    // 59 is one short of a complete collection and 60 completes it, so the pair tests both sides
    // of the limit.
    for (int fragments : {59, 60}) {
        // Written before boot(), so the starting scene loads this total from the save file as
        // after a real restart.
        ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(
            "{\"GalaxyMapNumber\":" + std::to_string(fragments) + "}", GalaxyMapManage::kSaveFile));
        // Stored hit points of 0 make the program start on a planet that has already fallen.
        boot({{PrefKeys::CurrentPlanetHP, "0"}});
        bool complete = fragments == 60;
        auto* planet = PlanetView::_Instance;
        EXPECT_EQ(SuccessScreen::_instance->success_open, !complete) << fragments;
        EXPECT_EQ(planet->isMove, !complete) << fragments;
        EXPECT_EQ(planet->Is_Game_Over, complete) << fragments;
        EXPECT_EQ(DF_28Controller::_instance->enabled(), complete) << "combat goes on only at the end";
        if (complete) {
            int64_t gold = player->GoldCoin;
            planet->UpdateBloodNum(50.0f, 2, eng::vec3(0, 0, -4.5f), false);
            EXPECT_GT(player->GoldCoin, gold) << "the last planet keeps paying";
            // The hit pays gold although the hit points are already 0. They must stay at 0 and the
            // total at 60, so this hit does not count as another fall.
            EXPECT_EQ(player->CurrentPlanetHP, 0);
            EXPECT_EQ(galaxy->_save_data.GalaxyMapNumber, 60) << "and falls no more";
        }
    }
}

} // namespace
