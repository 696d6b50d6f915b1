// The strike skills in the main scene: what the carriers release, when, and with which strength;
// the nuclear bomb's multiplier on the planet; the button and upgrade paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "combat/BattleSignals.h"
#include "combat/PlanetView.h"
#include "combat/RocketView.h"
#include "core/PlayerDataManager.h"
#include "core/RSAEncryption.h"
#include "core/diag/report.h"
#include "engine/fx/fx.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/render_components.h"
#include "engine/tween.h"
#include "game_fixture.h"
#include "skills/ReadSkillManage.h"
#include "skills/SkillCarriers.h"
#include "skills/SkillUse.h"
#include "skills/carrier_mesh.h"
#include "tables/ReadSkillData.h"
#include "ui/HudCounters.h"

namespace {

namespace fs = std::filesystem;
using DataStruct::Skill_Type;

// Sends the missile-carrying strikes through the main scene and checks how many missiles leave,
// when, and with what strength. A press goes through UseSkill, which puts a carrier in the scene;
// what it releases flies under DF_28Parent as RocketView nodes, told apart by _type: 5 for the
// heavy bomb, 4 for the rain, 3 for the nuclear bomb and 1 for the gunship's shot. SkillStats
// counts the releases, so a test can follow them even after the missiles have landed. The data
// folder and the key are shared by the whole process, so SetUp replaces them before the scene
// boots and TearDown puts them back.
class Strike : public orbit_test::GameFixture {
protected:
    // The fixed step of about 0.018 s sets how fine the timings can be: a tolerance of 0.06 s is
    // roughly three frames.
    static constexpr float kDt = 1.0f / 55.0f;

    void SetUp() override {
        GameFixture::SetUp();
        // Remembered before anything below can fail, since TearDown restores them in either case.
        old_data_ = eng::data_dir();
        old_key_ = RSAEncryption::key;
        std::string tmpl = (fs::temp_directory_path() / "strike-test-XXXXXX").string();
        // mkdtemp fills in the X's in place, so dir_ may take the name only after this call.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Has to come before boot_main_scene, because the manager loads its save during the boot
        // and must find the scratch folder.
        eng::set_data_dir(dir_.string());
        RSAEncryption::key = "strike-test-key-0123456789abcdef"; // test data only
        boot_main_scene();
        manager = ReadSkillManage::_instance;
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->loaded());
        missiles = eng::world().find("DF_28Parent");
        ASSERT_NE(missiles, nullptr);
        // no airships or taps get in the way unless a test asks
        eng::world().destroy_children(eng::world().find("AirShip_Parent"));
        if (eng::Node* ships = eng::world().find("AirShip_Parent")) ships->send("StopAll");
    }
    void TearDown() override {
        // The base goes first, while the scratch folder and key are still in force, so that
        // anything written on the way out stays in the scratch folder.
        GameFixture::TearDown();
        eng::set_data_dir(old_data_);
        RSAEncryption::key = old_key_;
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }

    // Climbs one level at a time and never lowers, so a level at or below the present one changes
    // nothing. The target must be a level the skill can reach, or the loop does not end.
    void level_to(Skill_Type t, int level) {
        while (manager->PlayerRecord(t)->_level < level) manager->UpSkillLevel(t);
    }
    // The level must have a row: the result is dereferenced unchecked, and level 0, a locked
    // skill, has none.
    const DataStruct::SkillDataStruct& row(Skill_Type t, int level) { return *ReadSkillData::_instance->GetData(t, level); }
    void frame() { eng::world().step_frame(kDt); }
    // Live missiles of a kind under DF_28Parent.
    std::vector<RocketView*> flying(int kind) {
        std::vector<RocketView*> out;
        // A missile marked for destruction can still be in the child list, so it is passed over
        // here.
        for (auto& c : missiles->children())
            if (auto* rv = c->get_component<RocketView>(); rv && !c->destroying() && rv->_type == kind) out.push_back(rv);
        return out;
    }
    // Counts releases, not live missiles. The tests compare it with plain totals such as 2 or 20,
    // so it has to start from zero in each test.
    int64_t released(int kind) { return skills::SkillStats::get().launched[kind]; }
    eng::Node* use(Skill_Type t) {
        std::string why;
        EXPECT_TRUE(skills::UseSkill(t, &why)) << why;
        // The node carries the last part of the template's path as its name, so "Prefab/Skill/X"
        // is looked up as "X".
        std::string name = skills::StrikeTemplate(t);
        return eng::world().find(name.substr(name.rfind('/') + 1));
    }

    ReadSkillManage* manager = nullptr;
    eng::Node* missiles = nullptr;
    fs::path dir_;

private:
    std::string old_data_, old_key_;
};

TEST_F(Strike, HeavyBombDropsItsTwoBombsOnceAbout2_4SecondsAfterThePress) {
    level_to(Skill_Type::HIGH_EXPLOSIVE_BOMB, 3);
    eng::Node* carrier = use(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    ASSERT_NE(carrier, nullptr);
    frame();
    EXPECT_LT(glm::distance(carrier->position(), eng::world().paths().get("Path_Boom")->front()), 0.5f)
        << "it starts on the path's first point";
    // One frame has already run, so the clock starts at kDt.
    double t = kDt, released_at = -1;
    std::set<RocketView*> bombs;
    for (; t < 9.0; t += kDt) {
        frame();
        // Gathered over the whole flight, because both bombs are gone by the time they are
        // counted. The pointers serve only as identities and are not followed afterwards.
        for (RocketView* rv : flying(5)) bombs.insert(rv);
        if (released_at < 0 && released(5) > 0) released_at = t;
        // Brackets the carrier's departure: it must still be there until 8.4 s and be gone when
        // the loop ends at 9 s.
        if (t < 8.4) ASSERT_FALSE(!eng::world().find("SKillBoom")) << "gone early, at " << t;
    }
    EXPECT_NEAR(released_at, 2.4, 0.06);
    EXPECT_EQ(released(5), 2) << "released once";
    ASSERT_EQ(bombs.size(), 2u);
    EXPECT_EQ(eng::world().find("SKillBoom"), nullptr) << "the carrier leaves at the end of its path";
    EXPECT_EQ(flying(5).size(), 0u) << "both bombs have landed";
    EXPECT_GT(diag::report_counter("planet_hits"), 0);
}

TEST_F(Strike, EachBombCarriesTheStrengthOfTheLevelAtThePressEvenIfTheSkillRisesMeanwhile) {
    level_to(Skill_Type::HIGH_EXPLOSIVE_BOMB, 2);
    use(Skill_Type::HIGH_EXPLOSIVE_BOMB);
    frame();
    // The rise comes after the press and before the release. Bombs that looked up their strength
    // on release would carry level 6 and fail below.
    level_to(Skill_Type::HIGH_EXPLOSIVE_BOMB, 6);
    while (released(5) == 0) frame();
    auto bombs = flying(5);
    ASSERT_EQ(bombs.size(), 2u);
    for (RocketView* rv : bombs) {
        EXPECT_EQ(rv->_attack, float(row(Skill_Type::HIGH_EXPLOSIVE_BOMB, 2).Attack));
        EXPECT_EQ(rv->_range, float(row(Skill_Type::HIGH_EXPLOSIVE_BOMB, 2).Range));
        EXPECT_TRUE(rv->node().get_component<eng::fx::FxTrail>()->enabled()) << "the trail lights up on release";
    }
}

TEST_F(Strike, MissileRainSendsItsNumberOfKindFourMissilesWithinAboutTwoSeconds) {
    level_to(Skill_Type::MISSILE_RAIN, 1);
    const auto& r = row(Skill_Type::MISSILE_RAIN, 1);
    ASSERT_EQ(r.Number, 20);
    use(Skill_Type::MISSILE_RAIN);
    double t = 0, first = -1, last = -1;
    // Sets, so that one differing missile shows: twenty equal strengths leave a single element,
    // which is then compared with the row.
    std::set<float> attacks, ranges;
    std::set<RocketView*> seen;
    for (; t < 6.0; t += kDt) {
        // Read before the frame, so a rise marks this frame as one with a release; the first and
        // the last such frame bound the salvo.
        int64_t before = released(4);
        for (RocketView* rv : flying(4)) seen.insert(rv); // created before this frame: started since
        frame();
        if (released(4) > before) {
            if (first < 0) first = t;
            last = t;
        }
        for (RocketView* rv : flying(4)) {
            attacks.insert(rv->_attack);
            ranges.insert(rv->_range);
            if (seen.count(rv)) EXPECT_GE(rv->_segmentNum, 96) << "rain missiles take 1.2 times the steps";
        }
    }
    EXPECT_EQ(released(4), 20);
    EXPECT_NEAR(first, 2.4, 0.15);
    EXPECT_LE(last - first, 2.3);
    EXPECT_EQ(attacks, std::set<float>{float(r.Attack)});
    EXPECT_EQ(ranges, std::set<float>{float(r.Range)});
}

TEST_F(Strike, TheRainEndsWithItsCarrier) {
    level_to(Skill_Type::MISSILE_RAIN, 1);
    eng::Node* carrier = use(Skill_Type::MISSILE_RAIN);
    while (released(4) < 3) frame();
    eng::world().destroy(carrier);
    // 200 frames are about 3.6 s, longer than the whole salvo takes, so a rain that went on
    // without its carrier would reach 20.
    for (int i = 0; i < 200; ++i) frame();
    EXPECT_LT(released(4), 20);
    // Three were out when the carrier was destroyed; two more are allowed for releases around that
    // frame.
    EXPECT_LE(released(4), 5);
}

TEST_F(Strike, TheNuclearBombFliesAtThePlanetEvenWithAirshipsAbout) {
    eng::Node* parent = eng::world().find("AirShip_Parent");
    // Six decoys with the AirShip tag, in a row from x = -6 to x = 4, give the bomb something else
    // to aim at.
    for (int i = 0; i < 6; ++i) {
        eng::Node* ship = eng::world().create_node("Ship", parent);
        ship->tag = "AirShip";
        ship->set_position(eng::vec3(-6.0f + 2.0f * float(i), 6.0f, -8.0f));
    }
    level_to(Skill_Type::NUCLEAR_BOMB, 1);
    use(Skill_Type::NUCLEAR_BOMB);
    while (released(3) == 0) frame();
    frame(); // its first-frame hook turns it to the planet
    auto nukes = flying(3);
    ASSERT_EQ(nukes.size(), 1u);
    EXPECT_TRUE(nukes[0]->is_target_planet);
    // The target lies 4.5 from the world's centre, the same distance at which the next test places
    // its hit.
    EXPECT_NEAR(glm::length(nukes[0]->TargetPosition), 4.5f, 1e-3f);
    EXPECT_EQ(nukes[0]->_range, float(row(Skill_Type::NUCLEAR_BOMB, 1).Range));
}

// A kind-3 hit: the people killed times the row's Number, its gold shown in Number parts.
TEST_F(Strike, ANuclearHitMultipliesThePeopleByItsNumber) {
    PlanetView* planet = PlanetView::_Instance;
    auto* player = PlayerDataManager::_instance;
    auto* scene = HudCounters::_instance;
    ASSERT_TRUE(planet && player && scene);
    struct Case {
        int level;        // 0: locked, no row
        int multiplier;   // expected
        int gold_texts;
    } cases[] = {{0, 1, 0}, {1, row(Skill_Type::NUCLEAR_BOMB, 1).Number, row(Skill_Type::NUCLEAR_BOMB, 1).Number},
                 {4, row(Skill_Type::NUCLEAR_BOMB, 4).Number, row(Skill_Type::NUCLEAR_BOMB, 4).Number}};
    // the parts the planet asks the HUD to show (the HUD folds them into a few numbers)
    int parts = 0;
    // Adds up the count argument of each signal, the number of parts a win is to be shown in; the
    // amount itself is ignored.
    BattleSignals::GoldWon.connect([&](const eng::vec3&, int64_t, bool, int count) { parts += count; });
    // The cases run from locked upwards, because level_to cannot bring a level down again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        level_to(Skill_Type::NUCLEAR_BOMB, c.level);
        // Repeated because the rounding is random: a single blast may take 13 or 14.
        for (int i = 0; i < 5; ++i) {
            frame();
            // Cleared after the frame, so that only the gold of the hit below is counted.
            parts = 0;
            int64_t before = player->CurrentPlanetHP;
            // A locked skill has no row of its own, so the range of level 1 stands in: max(1, 0)
            // is 1.
            float range = float(row(Skill_Type::NUCLEAR_BOMB, std::max(1, c.level)).Range);
            planet->UpdateBloodNum(range, 3, eng::vec3(0, 0, -4.5f), false);
            int64_t fell = before - player->CurrentPlanetHP;
            // The multiplier applies to the people after rounding, so the fall divides evenly. If
            // Number were 10, a blast of 13 would take 130 and never 135.
            ASSERT_EQ(fell % c.multiplier, 0) << fell;
            int64_t single = fell / c.multiplier;
            EXPECT_GE(single, 13);
            EXPECT_LE(single, 14) << "one blast of that range on planet 1001";
            EXPECT_EQ(parts, c.gold_texts);
            player->UpdatePlanetHP(fell); // the planet back to where it was
        }
    }
}

TEST_F(Strike, TheGunshipFiresWithTheLasersStrengthOrItsTemplatesWhenTheLaserIsLocked) {
    // Locked first, then level 3: the level can only go up, so the other order would leave the
    // laser unlocked for both rounds.
    for (int laser : {0, 3}) {
        SCOPED_TRACE(laser);
        level_to(Skill_Type::LASER, laser);
        level_to(Skill_Type::MISSILE_RAIN, 1);
        manager->PlayerRecord(Skill_Type::MISSILE_RAIN)->_start_time = "0"; // ready again
        eng::Node* carrier = use(Skill_Type::MISSILE_RAIN);
        ASSERT_NE(carrier, nullptr);
        frame();
        auto* gunship = carrier->get_component_in_children<SkillMissileRain>();
        ASSERT_NE(gunship, nullptr);
        size_t before = missiles->child_count();
        // Fired directly instead of waiting for the gunship's own moment. No frame runs between
        // the count and the shot, so the new missile is the child at index before.
        gunship->ShootDF();
        ASSERT_EQ(missiles->child_count(), before + 1);
        auto* shot = missiles->child(before)->get_component<RocketView>();
        if (laser == 0) {
            EXPECT_EQ(shot->_attack, 1.0f) << "the plain missile's own";
        } else {
            EXPECT_EQ(shot->_attack, float(row(Skill_Type::LASER, laser).Attack));
            EXPECT_EQ(shot->_range, float(row(Skill_Type::LASER, laser).Range));
        }
        EXPECT_EQ(shot->_type, 1);
        // The carrier goes, and a frame runs, before the next round; otherwise the lookup by name
        // in use() could return the old one.
        eng::world().destroy(carrier);
        frame();
    }
}

TEST_F(Strike, TheButtonIsRefusedWhileTheSkillCannotBeUsed) {
    std::string why;
    EXPECT_FALSE(skills::UseSkill(Skill_Type::NUCLEAR_BOMB, &why));
    EXPECT_EQ(why, "NUCLEAR_BOMB is locked");
    level_to(Skill_Type::NUCLEAR_BOMB, 1);
    EXPECT_TRUE(skills::UseSkill(Skill_Type::NUCLEAR_BOMB, &why)) << why;
    // No time has passed since the accepted press, so the cooldown alone refuses this one.
    EXPECT_FALSE(skills::UseSkill(Skill_Type::NUCLEAR_BOMB, &why));
    EXPECT_EQ(why, "NUCLEAR_BOMB is not ready");
    // A press stamps the start time; "0" is the value other tests write to make a skill ready
    // again.
    EXPECT_NE(manager->PlayerRecord(Skill_Type::NUCLEAR_BOMB)->_start_time, "0");
    level_to(Skill_Type::LASER, 1);
    EXPECT_FALSE(skills::UseSkill(Skill_Type::LASER, &why));
    EXPECT_EQ(why, "LASER has no effect in the game yet");
    // show-time starts show-time, and the nuclear bomb is ready about a second after its use
    EXPECT_TRUE(skills::UseSkill(Skill_Type::SHOWTIME, &why)) << why;
    EXPECT_TRUE(manager->is_show_time);
    // One second is enough for the nuclear bomb during show-time.
    eng::world().wall.shift(1);
    EXPECT_TRUE(skills::UseSkill(Skill_Type::NUCLEAR_BOMB, &why)) << why;
    EXPECT_FALSE(skills::UseSkill(Skill_Type::SHOWTIME, &why)) << "show-time itself keeps its own cooldown";
}

TEST_F(Strike, UpgradesPayTheirDiamondsAndNeverGoBelowZero) {
    auto* player = PlayerDataManager::_instance;
    std::string why;
    const auto& unlock = row(Skill_Type::NUCLEAR_BOMB, 1);
    const auto& second = row(Skill_Type::NUCLEAR_BOMB, 2);
    // ChangeDiamond takes a difference, so subtracting the present balance sets an exact one. With
    // costs of 10 and 20 it would be 29: the unlock leaves 19, one short of the second level.
    player->ChangeDiamond(unlock.Diamonds + second.Diamonds - 1 - player->Diamond);
    EXPECT_TRUE(skills::BuySkillLevel(Skill_Type::NUCLEAR_BOMB, &why)) << why;
    EXPECT_EQ(player->Diamond, second.Diamonds - 1);
    EXPECT_FALSE(skills::BuySkillLevel(Skill_Type::NUCLEAR_BOMB, &why));
    // The refusal names the price; the balance and the level must both stay as they were.
    EXPECT_NE(why.find("costs " + std::to_string(second.Diamonds)), std::string::npos) << why;
    EXPECT_EQ(player->Diamond, second.Diamonds - 1);
    EXPECT_EQ(manager->PlayerRecord(Skill_Type::NUCLEAR_BOMB)->_level, 1);
    // at the top nothing is paid
    level_to(Skill_Type::NUCLEAR_BOMB, ReadSkillData::_instance->TopLevel(Skill_Type::NUCLEAR_BOMB));
    player->ChangeDiamond(1000000);
    // Taken after the gift, so the check below shows that a refusal at the top level costs
    // nothing.
    int32_t rich = player->Diamond;
    EXPECT_FALSE(skills::BuySkillLevel(Skill_Type::NUCLEAR_BOMB, &why));
    EXPECT_EQ(why, "NUCLEAR_BOMB is at its top level");
    EXPECT_EQ(player->Diamond, rich);
}

TEST_F(Strike, TemplatesCarryTheirCarriersBombsAndPaths) {
    struct Case {
        Skill_Type type;
        std::vector<std::string> bombs;
    } cases[] = {{Skill_Type::HIGH_EXPLOSIVE_BOMB, {"DF_0", "DF_1"}},
                 {Skill_Type::MISSILE_RAIN, {}},
                 {Skill_Type::NUCLEAR_BOMB, {"DF_0"}}};
    for (const auto& c : cases) {
        // Instantiated straight from the template, without a press and without a frame, so the
        // parts are seen as they were authored.
        eng::Node* n = eng::world().instantiate(skills::StrikeTemplate(c.type), eng::vec3(0.0f), eng::quat(1, 0, 0, 0));
        ASSERT_NE(n, nullptr);
        auto* df = n->get_component<Skill_DF>();
        ASSERT_NE(df, nullptr);
        EXPECT_EQ(df->_skill_type, int(c.type));
        EXPECT_TRUE(eng::world().paths().has(df->_move_path)) << df->_move_path;
        for (const auto& b : c.bombs) {
            eng::Node* bomb = n->find_child(b);
            ASSERT_NE(bomb, nullptr) << b;
            // The flying component is absent while the bomb hangs on the carrier, though its
            // collider is already there.
            EXPECT_EQ(bomb->get_component<RocketView>(), nullptr) << "a carried bomb does not fly yet";
            EXPECT_NE(bomb->get_component<eng::SphereCollider>(), nullptr);
        }
        std::vector<Skill_boom*> escorts;
        n->get_components_in_children(escorts);
        for (auto* e : escorts) EXPECT_TRUE(eng::world().paths().has(e->_move_path)) << e->_move_path;
        // The rain carries no bombs of its own; it names a missile template instead, and that name
        // has to resolve.
        if (c.type == Skill_Type::MISSILE_RAIN) {
            EXPECT_TRUE(eng::world().has_template("Prefab/Skill/" + df->_df_name)) << df->_df_name;
        }
        eng::world().destroy_now(n);
    }
    for (const char* p : {"Path_NuclearBoom", "Path_MissileRain_in", "Path_MissileRain_Out"})
        EXPECT_TRUE(eng::world().paths().has(p)) << p;
}

TEST_F(Strike, TheThreeCarriersAreDifferentModelsWithGlowingEngines) {
    std::set<size_t> sizes;
    for (auto kind : {skills::CarrierKind::Bomber, skills::CarrierKind::Rain, skills::CarrierKind::Nuclear}) {
        eng::MeshData hull = skills::make_carrier_mesh(kind), glow = skills::make_carrier_glow(kind);
        EXPECT_GT(hull.indices.size(), 300u);
        EXPECT_GT(glow.indices.size(), 30u);
        // The number of vertices stands for the shape: three different counts leave three elements
        // in the set, while two carriers sharing a mesh would leave fewer.
        sizes.insert(hull.vertices.size());
        for (const auto& v : hull.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
    }
    EXPECT_EQ(sizes.size(), 3u);
    skills::register_carrier_meshes();
    EXPECT_NE(eng::AssetLibrary::get().mesh("carrier:nuclear glow"), nullptr);
    // An unknown name yields null, which shows that the lookup above found a registered mesh and
    // not a fallback.
    EXPECT_EQ(eng::AssetLibrary::get().mesh("carrier:submarine"), nullptr);
}

// The nuclear blast outshines every other effect of the game.
TEST_F(Strike, TheNuclearBlastIsTheBiggestEffect) {
    // Returns the largest flash and the largest ring among an effect's bursts; the two may come
    // from different bursts. An effect without bursts gives 0 for both.
    auto biggest = [](const std::string& resource) {
        eng::Node* n = eng::world().instantiate(resource);
        std::vector<eng::fx::FxBurst*> bursts;
        n->get_components_in_children(bursts);
        float flash = 0, ring = 0;
        for (auto* b : bursts) {
            flash = std::max(flash, b->flash_size);
            ring = std::max(ring, b->ring_size);
        }
        eng::world().destroy_now(n);
        return std::pair{flash, ring};
    };
    auto nuke = biggest("Prefab/Effect/Skill_boom_0");
    // Walks the asset folder itself instead of a list, so an effect added later is compared as
    // well.
    for (const auto& e : fs::directory_iterator(fs::path(ORBIT_SOURCE_ASSETS) / "Prefab" / "Effect")) {
        std::string name = e.path().stem().string();
        // The nuclear blast is not compared with itself; Skill_boom_1 and the LuckEffect family
        // are exempt from the rule.
        if (name == "Skill_boom_0" || name == "Skill_boom_1" || name.find("LuckEffect") != std::string::npos) continue;
        auto other = biggest("Prefab/Effect/" + name);
        // Flash and ring must each be strictly larger, so an effect that merely equals the nuclear
        // blast fails.
        EXPECT_GT(nuke.first, other.first) << name;
        EXPECT_GT(nuke.second, other.second) << name;
    }
}

} // namespace
