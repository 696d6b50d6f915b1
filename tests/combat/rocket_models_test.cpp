// The shipped missile, explosion and marker templates, the missile models they describe, and
// how trails and blasts turn into draw geometry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/content.h"
#include "combat/LuckEffect.h"
#include "combat/RocketView.h"
#include "engine/fx/fx.h"
#include "engine/fx/missile_mesh.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/render/render_types.h"
#include "engine/render_components.h"
#include "engine/world.h"
#include "game_fixture.h"

namespace fs = std::filesystem;

namespace {

// Each test instantiates shipped templates by resource name, so the content generators are
// registered right after the base set-up. The trail and blast tests judge visibility by a single
// number, the additive vertices of a newly built frame.
class RocketModels : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        orbit::register_content_generators();
    }
    // Sums over the whole world, not one effect. A caller therefore needs a baseline to compare
    // with, or a scene in which nothing else glows.
    size_t glow_vertices() {
        eng::FrameDraw fd;
        eng::world().build_frame(fd);
        size_t n = 0;
        for (auto& m : fd.meshes)
            if (m.blend == eng::Blend::Additive && m.mesh) n += m.mesh->vertices.size();
        return n;
    }
};

TEST_F(RocketModels, EveryMissileKindFliesAndLooksItsOwn) {
    std::set<std::string> styles;
    std::set<std::vector<float>> paints;
    for (int key = 1001; key <= 1021; ++key) {
        std::string res = "Prefab/Rocket/" + std::to_string(key);
        eng::Node* n = eng::world().instantiate(res, eng::vec3(0, -13, -6), eng::quat(1, 0, 0, 0));
        ASSERT_NE(n, nullptr) << res;
        EXPECT_NE(n->get_component<RocketView>(), nullptr) << res;
        auto* col = n->get_component<eng::SphereCollider>();
        ASSERT_NE(col, nullptr) << res;
        EXPECT_TRUE(col->is_trigger) << res;
        EXPECT_TRUE(col->has_body()) << res << ": contacts need a body";
        EXPECT_NE(n->get_component<eng::fx::FxTrail>(), nullptr) << res;
        auto* mr = n->get_component_in_children<eng::MeshRenderer>();
        ASSERT_NE(mr, nullptr) << res;
        // rfind with start position 0 can only match at the very beginning, so 0 means the prefix
        // is there and anything else gives npos.
        ASSERT_EQ(mr->mesh_name.rfind("missile:", 0), 0u) << res;
        std::string why;
        // Dropping the 8 characters of "missile:" leaves the bare style text. An empty `why` means
        // the parser could use every entry.
        eng::fx::MissileStyle s = eng::fx::parse_missile_style(mr->mesh_name.substr(8), &why);
        EXPECT_EQ(why, "") << res;
        ASSERT_NE(mr->mesh, nullptr) << res;
        EXPECT_GT(mr->mesh->indices.size(), 300u) << res;
        styles.insert(mr->mesh_name);
        // The six floats are compared exactly, so a difference in a single channel of the body or
        // accent colour makes a separate paint.
        paints.insert({s.body.r, s.body.g, s.body.b, s.accent.r, s.accent.g, s.accent.b});
        eng::world().destroy_now(n);
    }
    // The sets swallow duplicates: if two of the keys 1001 to 1021 shared a model, this would be
    // 20.
    EXPECT_EQ(styles.size(), 21u) << "21 different models";
    EXPECT_EQ(paints.size(), 21u) << "21 different paints";
}

TEST_F(RocketModels, ExplosionAndMarkerTemplatesExist) {
    for (const char* name : {"DF_boom", "AS_boom_0", "AS_boom_1", "AS_boom_2", "Skill_boom_0", "Skill_boom_1", "Skill_boom_2"}) {
        eng::Node* n = eng::world().instantiate(std::string("Prefab/Effect/") + name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_NE(n->get_component<eng::fx::FxBurst>(), nullptr) << name;
    }
    for (const char* name : {"ClickLuckEffect", "SkillLuckEffect"}) {
        eng::Node* n = eng::world().instantiate(std::string("Prefab/Effect/") + name);
        ASSERT_NE(n, nullptr) << name;
        EXPECT_NE(n->get_component<LuckEffect>(), nullptr) << name << " removes itself";
    }
}

TEST_F(RocketModels, StyleTextReportsWhatItCannotUse) {
    std::string why;
    // Good and bad entries are mixed on purpose: `nose` comes after two unusable ones and must
    // still be read, which shows that parsing goes on past an error.
    auto s = eng::fx::parse_missile_style("len=2 fins=40 colour=red nose=ogive rad=x body=1,0", &why);
    EXPECT_EQ(s.len, 2.0f);
    EXPECT_EQ(s.nose, "ogive");
    EXPECT_NE(why.find("fins"), std::string::npos);
    EXPECT_NE(why.find("unknown key colour"), std::string::npos);
    EXPECT_NE(why.find("rad"), std::string::npos);
    EXPECT_NE(why.find("body"), std::string::npos);
    // every shape word makes a closed, outward-facing model
    for (const char* nose : {"cone", "ogive", "blunt", "needle", "dome"})
        for (const char* fin : {"delta", "swept", "square", "ring"}) {
            // Boosters and canards are switched on for all 20 nose and fin pairs, so their
            // triangles go through the checks below as well.
            eng::fx::MissileStyle st;
            st.nose = nose;
            st.fin = fin;
            st.boosters = 2;
            st.canards = 3;
            eng::MeshData m = eng::fx::make_missile_mesh(st);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& c = m.vertices[m.indices[i + 2]];
                // The cross product of two edges gives the direction the triangle faces by its
                // winding order.
                eng::vec3 n = glm::cross(b.pos - a.pos, c.pos - a.pos);
                // A triangle with no area has no facing to judge, so it is skipped.
                if (glm::length(n) < 1e-9f) continue;
                // The winding must agree with the stored vertex normals. A flipped triangle gives
                // a negative dot product, and -1e-6 only allows for rounding.
                ASSERT_GE(glm::dot(n, a.normal + b.normal + c.normal), -1e-6f) << nose << " " << fin << " face " << i / 3;
            }
        }
}

TEST_F(RocketModels, TrailOutlivesItsMissileThenFades) {
    ASSERT_TRUE(eng::world().load_scene_now("MainScene"));
    eng::Node* n = eng::world().instantiate("Prefab/Rocket/1001", eng::vec3(0, -10, -6), eng::quat(1, 0, 0, 0));
    auto* trail = n->get_component<eng::fx::FxTrail>();
    for (int i = 0; i < 10; ++i) {
        n->set_position(eng::vec3(0, -10 + 0.3f * float(i), -6));
        eng::world().step_frame(1.0f / 55.0f);
        // The count is dropped here; the call means that a frame is built after every step and not
        // just at the end.
        glow_vertices();
    }
    EXPECT_GE(trail->point_count(), 8u);
    size_t flying = glow_vertices();
    EXPECT_GT(flying, 0u);
    // The node goes away with the next step, so `n` and `trail` must not be used from here on.
    // What glows afterwards is counted from the frame alone.
    eng::world().destroy(n);
    eng::world().step_frame(1.0f / 55.0f);
    EXPECT_GT(glow_vertices(), 0u) << "the trail stays a moment after the missile";
    // 40 frames of 1/55 s are about 0.73 s, which the fade has to fit into together with the frame
    // above.
    for (int i = 0; i < 40; ++i) eng::world().step_frame(1.0f / 55.0f);
    EXPECT_EQ(glow_vertices(), 0u) << "and is gone after its fade time";
}

TEST_F(RocketModels, BlastDrawsForItsDurationOnly) {
    ASSERT_TRUE(eng::world().load_scene_now("MainScene"));
    // The scene may have additive meshes of its own, so the blast is measured against this count
    // and not against zero.
    size_t before = glow_vertices();
    eng::Node* n = eng::world().instantiate("Prefab/Effect/DF_boom", eng::vec3(0, 0, -4.6f), eng::quat(1, 0, 0, 0));
    float duration = n->get_component<eng::fx::FxBurst>()->duration;
    eng::world().step_frame(0.05f);
    EXPECT_GT(glow_vertices(), before);
    // The cast rounds down, and the 2 extra frames cover the lost remainder with some margin: a
    // duration of 0.62 s gives 12 + 2 = 14 frames, or 0.7 s.
    int frames = int(duration / 0.05f) + 2;
    for (int i = 0; i < frames; ++i) eng::world().step_frame(0.05f);
    EXPECT_EQ(glow_vertices(), before) << "nothing left once the blast is over";
}

TEST_F(RocketModels, ShippedTemplatesMatchTheirGenerator) {
    // The process id keeps test runs going on side by side out of each other's folder; leftovers
    // under the same name are cleared first.
    fs::path out = fs::temp_directory_path() / ("orbit-gen-rockets-" + std::to_string(::getpid()));
    fs::remove_all(out);
    // The single quotes keep paths with spaces in one piece for the shell. Only standard output is
    // silenced, so a script error still shows.
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_rockets.py' --out '" + out.string() +
                      "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        ++files;
        // The generator's output mirrors the layout below "Prefab", so the relative path leads to
        // the shipped counterpart. If that file is absent, its stream reads as empty and the
        // comparison fails for generated files with content.
        fs::path shipped = fs::path(ORBIT_SOURCE_ASSETS) / "Prefab" / fs::relative(e.path(), out);
        std::ifstream a(e.path()), b(shipped);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        EXPECT_EQ(sa.str(), sb.str()) << shipped << ": run tools/gen_rockets.py and commit its output";
    }
    // The loop passes trivially over an empty folder, so the count makes sure that the generator
    // really wrote its files.
    EXPECT_EQ(files, 27);
    fs::remove_all(out);
}

} // namespace
