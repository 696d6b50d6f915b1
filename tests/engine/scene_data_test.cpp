// Scene and template data: typed fields, references, paths, templates by resource path,
// nesting, cloning of live nodes and the scene switch with survivors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {

namespace fs = std::filesystem;
using eng::vec3;

void expect_vec_near(const vec3& a, const vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// One field of every kind scene data can set.
class AllFields : public eng::Component {
public:
    int32_t i = 0;
    int64_t big = 0;
    float f = 0;
    double d = 0;
    bool flag = false;
    std::string text;
    vec3 v{0.0f};
    // Identity rotation, w first.
    eng::quat rot{1, 0, 0, 0};
    eng::Ref<eng::Node> target, child, self_ref;
    std::vector<int32_t> numbers;
    std::vector<std::string> names;
    std::vector<eng::Ref<eng::Node>> nodes;
    // what the creation hook saw: references must already be wired
    bool target_wired_at_awake = false;
    // Stores the answer at the moment the hook runs. This catches a loader that wires references
    // only afterwards, which a check made after loading would miss.
    void awake() override { target_wired_at_awake = bool(target); }
    bool wants_update() const override { return false; }
};
// The strings here are the attribute and child element names that scene text uses; the member type
// behind each decides how its text is read. Names not listed are logged and skipped, as the bad
// data test shows with nonsense.
eng::TypeBuilder<AllFields> reg_fields("SceneAllFields", [](auto& t) {
    t.field("i", &AllFields::i)
        .field("big", &AllFields::big)
        .field("f", &AllFields::f)
        .field("d", &AllFields::d)
        .field("flag", &AllFields::flag)
        .field("text", &AllFields::text)
        .field("v", &AllFields::v)
        .field("rot", &AllFields::rot)
        .field("target", &AllFields::target)
        .field("child", &AllFields::child)
        .field("self_ref", &AllFields::self_ref)
        .field("numbers", &AllFields::numbers)
        .field("names", &AllFields::names)
        .field("nodes", &AllFields::nodes);
});

int g_awakes = 0;
// Counts creation hooks, so tests can tell how many components really woke: none under an inactive
// node, and no second time for nodes that outlive a scene switch.
class Counted : public eng::Component {
public:
    void awake() override { ++g_awakes; }
    bool wants_update() const override { return false; }
};
// There are no fields or methods to expose, so no setup function is given; the name alone lets
// scene data create it.
eng::TypeBuilder<Counted> reg_counted("SceneCounted", nullptr);

class EngineSceneData : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_quiet(true);
        eng::log_capture(true);
        eng::log_clear_captured();
        eng::reset_world();
        // Kept before the redirect below so that TearDown can put it back.
        old_assets_ = eng::assets_dir();
        // Process id plus test name keeps parallel runs of the suite, and the tests within one
        // run, out of each other's files.
        dir_ = fs::temp_directory_path() /
               ("orbit-scene-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        eng::set_assets_dir(dir_.string());
        g_awakes = 0;
    }
    void TearDown() override {
        eng::reset_world();
        eng::set_assets_dir(old_assets_);
        std::error_code ec;
        // The error code overload does not throw, so a failed clean-up cannot fail the test.
        fs::remove_all(dir_, ec);
        eng::log_capture(false);
        eng::log_clear_captured();
    }
    void write(const std::string& rel, const std::string& text) {
        fs::path p = dir_ / rel;
        fs::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the engine reads it.
        std::ofstream(p) << text;
    }
    eng::World& w() { return eng::world(); }
    fs::path dir_;
    std::string old_assets_;
};

TEST_F(EngineSceneData, FieldsOfEveryKindAndReferencesAreRead) {
    // Reference syntax: @ starts a path at the scene roots, ./ starts one at the component's own
    // node, and a lone dot is that node. List items are split at semicolons, and the blank in "2;
    // 3" is skipped. A field may be given as an attribute or as an f child element.
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
      <node name="A" pos="1 2 3" rot="0 90 0" scale="2" tag="Plant" layer="10">
        <c type="SceneAllFields" i="-7" big="9000000000" f="1.5" d="0.25" flag="true" text="星球 one"
           v="1 -2 3.5" rot="90 0 0" target="@Later/Deep" child="./B" self_ref="." numbers="1;2; 3"
           names="x;y"/>
        <node name="B" scale="0.5 1 2"/>
      </node>
      <node name="Later"><node name="Deep"><c type="SceneAllFields">
        <f name="nodes">@A;@A/B;@Later</f>
        <f name="text">from a child element</f>
      </c></node></node>
      <path name="Line" points="0 0 0; 1 0 0; 2 1 0"/>
    </scene>)"));
    // front() is evaluated only when the check fails, so it is not called on an empty log.
    EXPECT_TRUE(eng::log_captured().empty()) << eng::log_captured().front();

    eng::Node* a = w().find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag, "Plant");
    EXPECT_EQ(a->layer, 10);
    expect_vec_near(a->local_position(), vec3(1, 2, 3));
    expect_vec_near(a->local_scale(), vec3(2));
    expect_vec_near(a->forward(), vec3(1, 0, 0)); // 90 about y turns +z to +x
    expect_vec_near(a->find_child("B")->local_scale(), vec3(0.5f, 1, 2));

    auto* f = a->get_component<AllFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->i, -7);
    EXPECT_EQ(f->big, 9000000000LL);
    EXPECT_FLOAT_EQ(f->f, 1.5f);
    EXPECT_DOUBLE_EQ(f->d, 0.25);
    EXPECT_TRUE(f->flag);
    EXPECT_EQ(f->text, "星球 one");
    expect_vec_near(f->v, vec3(1, -2, 3.5f));
    expect_vec_near(f->rot * vec3(0, 1, 0), vec3(0, 0, 1)); // 90 about x turns +y to +z
    eng::Node* deep = w().find_path("Later/Deep");
    // Deep stands after A in the text, so references have to be resolved once the nodes exist; the
    // next check shows that this still comes before awake.
    EXPECT_EQ(f->target.get(), deep) << "a reference to a node declared later in the file";
    EXPECT_TRUE(f->target_wired_at_awake);
    EXPECT_EQ(f->child.get(), a->find_child("B"));
    EXPECT_EQ(f->self_ref.get(), a);
    EXPECT_EQ(f->numbers, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(f->names, (std::vector<std::string>{"x", "y"}));

    auto* g = deep->get_component<AllFields>();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->nodes.size(), 3u);
    EXPECT_EQ(g->nodes[0].get(), a);
    EXPECT_EQ(g->nodes[1].get(), a->find_child("B"));
    EXPECT_EQ(g->nodes[2].get(), w().find("Later"));
    EXPECT_EQ(g->text, "from a child element");

    const auto* line = w().paths().get("Line");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->size(), 3u);
    expect_vec_near((*line)[2], vec3(2, 1, 0));
}

TEST_F(EngineSceneData, ReferencesReachNodesOfTheSceneAlreadyLoaded) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene><node name="Keeper"><node name="Inner"/></node></scene>)"));
    // The second text is added to the world rather than replacing the first, so @Keeper/Inner can
    // be found.
    ASSERT_TRUE(w().add_scene_text(R"(<scene><node name="N"><c type="SceneAllFields" target="@Keeper/Inner" child="@Missing"/></node></scene>)"));
    auto* f = w().find("N")->get_component<AllFields>();
    EXPECT_EQ(f->target.get(), w().find_path("Keeper/Inner"));
    EXPECT_FALSE(f->child) << "an unknown reference stays empty";
}

TEST_F(EngineSceneData, BadDataIsLoggedAndTheRestStillLoads) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
      <node name="N">
        <c type="NoSuchComponent" x="1"/>
        <c type="SceneAllFields" i="12" nonsense="3" f="abc" v="1 2" flag="maybe" big="1e3"/>
      </node>
    </scene>)",
                                   "bad.xml"));
    auto* f = w().find("N")->get_component<AllFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->i, 12);
    // From here on the four unreadable values leave the defaults: letters for a float, two numbers
    // for a vector, a word for a bool and an exponent form for an integer. Nothing is half
    // applied: "1 2" does not set x and y.
    EXPECT_EQ(f->f, 0.0f);
    EXPECT_EQ(f->v, vec3(0.0f));
    EXPECT_FALSE(f->flag);
    EXPECT_EQ(f->big, 0);
    EXPECT_TRUE(eng::log_contains("NoSuchComponent"));
    EXPECT_TRUE(eng::log_contains("nonsense"));
    // The quotes are part of what is searched for, so the log must show the rejected text itself.
    for (const char* bad : {"\"abc\"", "\"1 2\"", "\"maybe\"", "\"1e3\""}) EXPECT_TRUE(eng::log_contains(bad)) << bad;
    EXPECT_TRUE(eng::log_contains("bad.xml")) << "lines name the data they came from";

    // a field given twice keeps the first value (the second could not be wired safely)
    eng::log_clear_captured();
    ASSERT_TRUE(w().add_scene_text(R"(<scene><node name="Twice">
        <c type="SceneAllFields" nodes="@Twice" i="1"><f name="nodes">@Twice;@Twice;@Twice;@Twice;@Twice</f><f name="i">2</f></c>
      </node></scene>)"));
    auto* twice = w().find("Twice")->get_component<AllFields>();
    // One entry from the attribute, not the five of the child element; likewise i stays 1.
    ASSERT_EQ(twice->nodes.size(), 1u);
    EXPECT_EQ(twice->nodes[0].get(), w().find("Twice"));
    EXPECT_EQ(twice->i, 1);
    EXPECT_TRUE(eng::log_contains("twice"));

    eng::log_clear_captured();
    // Unlike a bad field, text that is not well-formed XML, or whose root is not a scene, makes
    // the whole call return false.
    EXPECT_FALSE(w().add_scene_text("<scene><node name=", "broken.xml"));
    EXPECT_TRUE(eng::log_contains("broken.xml"));
    EXPECT_FALSE(w().add_scene_text("<notascene/>", "other.xml"));
}

TEST_F(EngineSceneData, TemplatesAreInstantiatedByPathWithPoseAndParent) {
    // The file lies under the assets directory; the path given to instantiate is the same without
    // .xml.
    write("Prefab/Test/Box.xml", R"(<template><node name="Box" scale="2">
        <c type="SceneAllFields" target="./Inner" i="5"/>
        <node name="Inner" pos="0 1 0"/>
      </node></template>)");
    eng::Node* parent = w().create_node("Parent");
    parent->set_local_position(vec3(10, 0, 0));
    // With the parent moved and turned, a world pose and a local one differ: taken as local, (1,
    // 2, 3) would end up at (13, 2, -1).
    parent->set_local_rotation(eng::angle_axis_deg(90, vec3(0, 1, 0)));

    EXPECT_TRUE(w().has_template("Prefab/Test/Box"));
    eng::Node* box = w().instantiate("Prefab/Test/Box", vec3(1, 2, 3), eng::angle_axis_deg(45, vec3(0, 0, 1)), parent);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parent(), parent);
    expect_vec_near(box->position(), vec3(1, 2, 3)); // the given pose is a world pose
    // q and -q are the same rotation, so the sign of the dot product is ignored; 1 means equal.
    EXPECT_NEAR(std::abs(glm::dot(box->rotation(), eng::angle_axis_deg(45, vec3(0, 0, 1)))), 1.0f, 1e-4f);
    auto* f = box->get_component<AllFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->target.get(), box->find_child("Inner")) << "references point into this copy";
    EXPECT_TRUE(f->target_wired_at_awake);

    // a second copy is independent; without a pose it keeps the template's local values
    eng::Node* again = w().instantiate("Prefab/Test/Box", parent);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, box);
    // Zero because the template gives no pos: the copy sits at the parent's origin, while scale 2
    // comes from the file.
    expect_vec_near(again->local_position(), vec3(0.0f));
    expect_vec_near(again->local_scale(), vec3(2));
    // Both copies have an Inner, so a lookup by name alone over the world could pick the wrong
    // one.
    EXPECT_EQ(again->get_component<AllFields>()->target.get(), again->find_child("Inner"));

    EXPECT_EQ(w().instantiate("Prefab/Test/Nothing"), nullptr);
    EXPECT_TRUE(eng::log_contains("Prefab/Test/Nothing"));
    EXPECT_EQ(w().instantiate("../outside"), nullptr);
}

TEST_F(EngineSceneData, UseElementsNestTemplatesAndOverrideTheirAttributes) {
    write("Prefab/Leaf.xml", R"(<template><node name="Leaf" tag="LeafTag"><c type="SceneCounted"/></node></template>)");
    write("Prefab/Branch.xml", R"(<template><node name="Branch">
        <use template="Prefab/Leaf" name="L1" pos="1 0 0"/>
        <use template="Prefab/Leaf" name="L2" pos="2 0 0"/>
      </node></template>)");
    // a template that is a variant of another one: its root is a use element
    write("Prefab/BranchVariant.xml", R"(<template><use template="Prefab/Branch" name="Variant" pos="0 5 0">
        <node name="Extra"/>
      </use></template>)");
    // The use element's own name and pos win over those of Branch's root, and the nodes inside it
    // are added to the instance. The unknown template of the second use costs just that element:
    // the call still succeeds.
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
        <use template="Prefab/Branch" name="Tree" pos="0 0 7"><node name="Added"/></use>
        <use template="Prefab/Nope" name="Lost"/>
    </scene>)"));
    eng::Node* tree = w().find("Tree");
    ASSERT_NE(tree, nullptr);
    expect_vec_near(tree->position(), vec3(0, 0, 7));
    ASSERT_EQ(tree->child_count(), 3u);
    EXPECT_EQ(tree->child(0)->name, "L1");
    EXPECT_EQ(tree->child(0)->tag, "LeafTag");
    // L2 sits at (2, 0, 0) under Tree at (0, 0, 7).
    expect_vec_near(tree->child(1)->position(), vec3(2, 0, 7));
    EXPECT_EQ(tree->child(2)->name, "Added");
    // One Counted per leaf: two here, and two more for each of the variant copies made below,
    // giving 4 and then 6.
    EXPECT_EQ(g_awakes, 2);
    EXPECT_TRUE(eng::log_contains("Prefab/Nope"));

    eng::Node* v = w().instantiate("Prefab/BranchVariant");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->name, "Variant");
    expect_vec_near(v->local_position(), vec3(0, 5, 0));
    std::string kids;
    for (auto& c : v->children()) kids += c->name + " ";
    // Order through two levels of nesting: Branch's own children first, then the one the variant
    // adds.
    EXPECT_EQ(kids, "L1 L2 Extra ");
    EXPECT_EQ(g_awakes, 4);

    // the same variant used from scene data
    ASSERT_TRUE(w().add_scene_text(R"(<scene><use template="Prefab/BranchVariant"/></scene>)"));
    eng::Node* sv = nullptr;
    // A copy named Variant already exists at the root, so the new one is found by leaving out v.
    for (auto& r : w().roots())
        if (r.get() != v && r->name == "Variant") sv = r.get();
    ASSERT_NE(sv, nullptr);
    // Without a name or pos of its own, the use element takes both from the variant.
    expect_vec_near(sv->local_position(), vec3(0, 5, 0));
    kids.clear();
    for (auto& c : sv->children()) kids += c->name + " ";
    EXPECT_EQ(kids, "L1 L2 Extra ");
    EXPECT_EQ(g_awakes, 6);
}

TEST_F(EngineSceneData, CloningALiveNodeMovesInnerReferencesOntoTheCopy) {
    ASSERT_TRUE(w().add_scene_text(R"(<scene>
      <node name="Outside"/>
      <node name="Holder" pos="0 3 0" scale="2">
        <node name="Src" pos="1 0 0" rot="0 0 90" scale="1.5">
          <c type="SceneAllFields" target="./Part" child="@Outside" self_ref="." nodes="./Part;@Outside" i="9"/>
          <node name="Part"/>
          <node name="Hidden" active="false"><c type="SceneCounted"/></node>
        </node>
      </node>
    </scene>)"));
    eng::Node* src = w().find("Src");
    ASSERT_NE(src, nullptr);
    EXPECT_EQ(g_awakes, 0);

    eng::Node* host = w().create_node("Host");
    host->set_local_position(vec3(-5, 0, 0));
    // The world pose is kept by default: through Holder, Src is at (2, 3, 0) with scale 3, so
    // under Host the copy's local position must become (7, 3, 0) and its local scale 3.
    eng::Node* copy = w().clone(*src, host);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), host);
    auto* f = copy->get_component<AllFields>();
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, src->get_component<AllFields>());
    EXPECT_EQ(f->i, 9);
    // References to nodes inside the copied tree are moved to their twins, and so is the reference
    // to the root itself.
    EXPECT_EQ(f->target.get(), copy->find_child("Part"));
    EXPECT_EQ(f->self_ref.get(), copy);
    EXPECT_EQ(f->child.get(), w().find("Outside")) << "references outside the copied tree stay";
    ASSERT_EQ(f->nodes.size(), 2u);
    EXPECT_EQ(f->nodes[0].get(), copy->find_child("Part"));
    EXPECT_TRUE(f->target_wired_at_awake);
    EXPECT_EQ(src->get_component<AllFields>()->target.get(), src->find_child("Part")) << "the original is untouched";

    // pose kept in the world, activity copied
    expect_vec_near(copy->position(), src->position());
    expect_vec_near(copy->lossy_scale(), src->lossy_scale());
    EXPECT_FALSE(copy->find_child("Hidden")->active_self());
    EXPECT_EQ(g_awakes, 0) << "inactive copies wait like the original";

    // to the root: still the world pose of the original
    eng::Node* loose = w().clone(*src);
    EXPECT_EQ(loose->parent(), nullptr);
    expect_vec_near(loose->position(), src->position());
    expect_vec_near(loose->lossy_scale(), src->lossy_scale());

    // without keeping the world pose: local values under the new parent
    eng::Node* local = w().clone(*src, host, false);
    // With false, the local values are copied as they are, so this node sits at (-4, 0, 0) in the
    // world.
    expect_vec_near(local->local_position(), src->local_position());
    expect_vec_near(local->local_scale(), src->local_scale());

    // explicit world pose
    eng::Node* placed = w().clone(*src, vec3(7, 8, 9), eng::quat(1, 0, 0, 0), host);
    expect_vec_near(placed->position(), vec3(7, 8, 9));
    expect_vec_near(placed->forward(), vec3(0, 0, 1));
}

TEST_F(EngineSceneData, SceneSwitchKeepsSurvivorsAndTheirChildren) {
    write("Scenes/First.xml", R"(<scene>
        <node name="Manager" keep="true"><c type="SceneCounted"/><node name="Tables"/></node>
        <node name="LoadingBar"/>
        <node name="Marked"><node name="Deep"/></node>
    </scene>)");
    write("Scenes/Second.xml", R"(<scene><node name="Planet"><c type="SceneAllFields" target="@Manager/Tables"/></node></scene>)");
    // First stands for Scenes/First.xml under the assets directory; this form loads at once.
    ASSERT_TRUE(w().load_scene_now("First"));
    EXPECT_EQ(w().scene_name(), "First");
    w().find_path("Marked/Deep")->keep_across_scenes(); // marks the whole tree
    EXPECT_TRUE(w().find("Marked")->survives_scene_change());
    // References rather than raw pointers, because LoadingBar is destroyed by the switch and a
    // reference then reads as empty.
    eng::Ref<eng::Node> bar = w().find("LoadingBar")->ref();
    eng::Ref<eng::Node> manager = w().find("Manager")->ref();

    w().load_scene("Second");
    EXPECT_TRUE(bar) << "the switch waits for the end of the frame";
    // The pending switch is carried out in this step: LoadingBar goes, the kept trees stay, and
    // Second is loaded beside them.
    w().step_frame(0.02f);
    EXPECT_EQ(w().scene_name(), "Second");
    EXPECT_FALSE(bar);
    EXPECT_EQ(manager.get(), w().find("Manager"));
    EXPECT_NE(w().find_path("Manager/Tables"), nullptr);
    EXPECT_NE(w().find_path("Marked/Deep"), nullptr);
    eng::Node* planet = w().find("Planet");
    ASSERT_NE(planet, nullptr);
    // The new scene's references can reach into survivors, so those must still be in place when
    // Second is wired.
    EXPECT_EQ(planet->get_component<AllFields>()->target.get(), w().find_path("Manager/Tables"));
    EXPECT_EQ(g_awakes, 1) << "survivors are not created again";

    EXPECT_FALSE(w().load_scene_now("Missing"));
    EXPECT_TRUE(eng::log_contains("Scenes/Missing"));
}

} // namespace
