// The planet's population: the device caps, the spawn points, where a figure walks, and blasts
// that throw figures and replace them at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "combat/AILogic.h"
#include "combat/PlanetView.h"
#include "combat/SphereRandomSurfacePostion.h"
#include "core/PlayerDataManager.h"
#include "engine/device.h"
#include "engine/node.h"
#include "engine/world.h"
#include "game_fixture.h"
#include "tables/PlanentDataMaganer.h"

namespace {

// Drives the real main scene to check how many figures a planet gets, where they walk and what a
// blast does to them. A test that needs a chosen density calls boot first, which fixes the
// platform and density and then fills home and figures; both are null until then. Game time moves
// only when a test steps frames, so counts are read either after enough seconds for the filling to
// reach its cap or deliberately in the middle of it.
class Population : public orbit_test::GameFixture {
protected:
    // The main scene on a device of that platform, the first planet with that density.
    void boot(eng::DevicePlatform platform, int density) {
        // Set before the scene loads, so that start-up already sees this platform when it picks
        // the cap and the frame rate.
        eng::world().device().platform = platform;
        boot_loading_scene();
        auto* planets = PlanentDataMaganer::_instance;
        // Each table row and the copy in use get the same density, so the result does not depend
        // on which planet is current or which of the two is read.
        for (auto& row : planets->_data_list) row.PeopleNumber = density;
        planets->used_planet_data.PeopleNumber = density;
        run_seconds(7.6);
        frame();
        home = SphereRandomSurfacePostion::_instance;
        ASSERT_NE(home, nullptr);
        figures = eng::world().find("AIParent");
        ASSERT_NE(figures, nullptr);
    }
    void frame() { eng::world().step_frame(1.0f / 55.0f); }
    std::vector<AILogic*> walking() const {
        std::vector<AILogic*> out;
        figures->get_components_in_children(out);
        // A node marked for destruction can still be found under its parent until it is removed,
        // so it is filtered out here along with thrown figures.
        std::erase_if(out, [](AILogic* a) { return a->thrown() || a->node().destroying(); });
        return out;
    }
    SphereRandomSurfacePostion* home = nullptr;
    eng::Node* figures = nullptr;
};

TEST_F(Population, TheDeviceSetsTheCapAndTheFrameRate) {
    using P = eng::DevicePlatform;
    // An empty fps means the rule leaves the frame rate unset, as for the iPhone cases. An iPhone
    // with no device class gets 200, the same as classes 6 and 7.
    struct Case {
        P platform;
        std::optional<int> device_class;
        int people;
        std::optional<int> fps;
    } cases[] = {{P::Android, std::nullopt, 105, 48}, {P::Other, std::nullopt, 200, 55},
                 {P::IPhone, 1, 50, std::nullopt},    {P::IPhone, 4, 160, std::nullopt},
                 {P::IPhone, 6, 200, std::nullopt},   {P::IPhone, 7, 200, std::nullopt},
                 {P::IPhone, std::nullopt, 200, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.platform) * 10 + c.device_class.value_or(0));
        auto rule = SphereRandomSurfacePostion::RuleFor(int(c.platform), c.device_class);
        EXPECT_EQ(rule.people, c.people);
        EXPECT_EQ(rule.frame_rate, c.fps);
    }
}

TEST_F(Population, ADensityOf500OnAndroidShowsAtMost105Figures) {
    boot(eng::DevicePlatform::Android, 500);
    EXPECT_EQ(eng::world().clock.target_frame_rate, 48);
    // The wanted number stays at the full density; only the figures actually created stop at 105.
    EXPECT_GE(home->InitPeopleNum, 500);
    run_seconds(4.0);
    EXPECT_EQ(home->PeopleOnPlanet(), 105);
    EXPECT_EQ(home->CreateIndex, 105);
}

TEST_F(Population, ABlastThrowsTheFiguresInItAndReplacesEachAtOnceBeyondTheInitialCount) {
    boot(eng::DevicePlatform::Other, 300);
    run_seconds(4.0);
    const int on_planet = home->PeopleOnPlanet();
    ASSERT_EQ(on_planet, 200);
    const int filled = home->CreateIndex;
    // a blast round the first figure, taking in the ten nearest
    auto people = walking();
    const eng::vec3 at = people.front()->node().position();
    std::vector<float> d;
    for (AILogic* a : people) d.push_back(glm::distance(a->node().position(), at));
    std::sort(d.begin(), d.end());
    // d[0] is the first figure's zero distance to itself, so d[9] is the tenth nearest. Halfway to
    // d[10] takes in ten centres and leaves out the eleventh: 1.2 and 1.4 give 1.3.
    const float radius = (d[9] + d[10]) * 0.5f;
    eng::Node* blast = eng::world().create_node("Blast");
    blast->set_position(at);
    eng::Node* body = eng::world().find("当前星球对象")->find_child("星球");
    const int thrown = AILogic::BlastPeople(at, radius, *body, *blast);
    EXPECT_GE(thrown, 10) << "the ten nearest stand in it, and the figures have some girth";
    EXPECT_EQ(home->PeopleOnPlanet(), on_planet) << "replaced in the same call";
    EXPECT_EQ(home->CreateIndex, filled) << "replacements are not the filling's";
    int flying = 0;
    // The list was taken before the blast, so replacements are not in it, and no frame has passed
    // since that could remove a thrown figure.
    for (AILogic* a : people)
        if (a->thrown()) {
            ++flying;
            EXPECT_EQ(a->node().parent(), nullptr) << "off the planet";
        }
    EXPECT_EQ(flying, thrown);
}

TEST_F(Population, AFigureWithNoPointWithinOneToThreeUnitsWalksToItsNearest) {
    boot(eng::DevicePlatform::Other, 100);
    AILogic* a = walking().front();
    const auto& points = home->SpawnPoints();
    // lifted far above the surface: every point is more than 3 units away
    const eng::vec3 c = home->Centre();
    const eng::vec3 up = glm::normalize(a->node().local_position() - c);
    // With the points at a radius of 10 the figure ends up at 16, so even the point straight below
    // is 6 units away.
    a->node().set_local_position(c + up * (glm::length(points.front() - c) + 6.0f));
    a->UpdateMoveTarget();
    size_t nearest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i)
        if (float dd = glm::distance(points[i], a->node().local_position()); dd < best) best = dd, nearest = i;
    ASSERT_NE(a->targetObj.get(), nullptr);
    EXPECT_EQ(a->targetObj.get(), home->AllSpawnPos[nearest].get());
    EXPECT_EQ(a->NearestObject.get(), home->AllSpawnPos[nearest].get());
}

TEST_F(Population, ALookThatNoLookHoldsPutsEveryPointAtTheBodysCentre) {
    boot(eng::DevicePlatform::Other, 100);
    PlanetView::_Instance->CurrentPlanetSkinID = "no-such-look";
    const size_t before = home->SpawnPoints().size();
    home->DetectionExtraterrestrialSpawn();
    ASSERT_EQ(home->SpawnPoints().size(), before + SphereRandomSurfacePostion::kSpawnPoints);
    // The call appends to the list, so the points from the first filling are skipped.
    for (size_t i = before; i < home->SpawnPoints().size(); ++i)
        EXPECT_LT(glm::distance(home->SpawnPoints()[i], home->Centre()), 1e-4f) << i;
}

TEST_F(Population, AFallenPlanetGetsNoNewFigures) {
    eng::world().device().platform = eng::DevicePlatform::Other;
    boot_loading_scene();
    // into the main scene, the filling under way
    for (int i = 0; i < 20 * 55; ++i, frame())
        if ((home = SphereRandomSurfacePostion::_instance) && home->CreateIndex >= 5) break;
    ASSERT_NE(home, nullptr);
    PlayerDataManager::_instance->CurrentPlanetHP = 0;
    const int filled = home->CreateIndex;
    // If the filling had already finished, an unchanged index would prove nothing about the fallen
    // planet.
    ASSERT_LT(filled, home->InitPeopleNum);
    run_seconds(2.0);
    EXPECT_EQ(home->CreateIndex, filled);
}

} // namespace
