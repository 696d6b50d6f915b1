// The skeleton runtime: reading files, posing bones, sampling keys, tracks, blends, events and
// skins, and the graphic that draws it on a canvas.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui_fixture.h"
#include "engine/skeleton/skeleton_fixture.h"

namespace {

using eng::vec2;
using namespace eng::skel;

// Parses afresh on each call, so no test sees another's data. EXPECT is used because gtest's
// ASSERT macros cannot return from a function that gives back a value; after a bad parse the
// caller gets null with the reason already logged.
SkeletonDataPtr chest() {
    std::string why;
    auto d = parse_skeleton(orbit_test::kChestJson, "test", &why);
    EXPECT_TRUE(d) << why;
    return d;
}

void expect_near(vec2 a, vec2 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

TEST(EngineSkeleton, BrokenFilesAreRefusedWithTheReason) {
    // One way to spoil the chest text: the fragment to find, what to put in its place, and a part
    // of the message the parser must then give.
    struct Case {
        const char* find;
        const char* replace;
        const char* reason;
    } cases[] = {
        {R"("parent": "body", "y": 50)", R"("parent": "nobody", "y": 50)", "parent \"nobody\""},
        {R"({"name": "gem", "parent": "root", "x": 30})", R"({"name": "gem", "parent": "gem"})", "not an earlier bone"},
        {R"("bone": "gem")", R"("bone": "tail")", "no bone \"tail\""},
        {R"("color": "ffffff80")", R"("color": "fff")", "rrggbb"},
        {R"("color": "ffffff80")", R"("color": "ffffffzz")", "hexadecimal"},
        {R"({"time": 1, "angle": 90})", R"({"time": -1, "angle": 90})", "out of time order"},
        {R"("gem": {"gem": {"width": 20, "height": 20}})", R"("gem": {"gem": {"width": 20}})", "no size"},
        {R"({"time": 0.1, "name": "pop"})", R"({"time": 0.1, "name": "boom"})", "no event \"boom\""},
        {R"("to": "tap")", R"("to": "close")", "no such animation"},
        {R"("curve": "stepped")", R"("curve": "bouncy")", "curve"},
        {R"({"name": "root"})", R"({"name": "root"}, {"name": "root"})", "two bones"},
        {R"(["body", "gem", "lid"])", R"(["body", "gem"])", "every slot once"},
        {R"(["body", "gem", "lid"])", R"(["body", "gem", "gem"])", "named once"},
        {"\"skeleton\"", "skeleton", "parse"},
    };
    for (const Case& c : cases) {
        std::string text = orbit_test::kChestJson;
        auto at = text.find(c.find);
        // A fragment that is gone from the fixture stops the test here with its text; replace at
        // npos would throw instead.
        ASSERT_NE(at, std::string::npos) << c.find;
        // Just the first match is swapped, so a fragment must first occur at the place it is meant
        // to break.
        text.replace(at, std::string(c.find).size(), c.replace);
        std::string why;
        EXPECT_EQ(parse_skeleton(text, "broken", &why), nullptr) << c.replace;
        // Checking the reason as well as the null shows that the parser refused the text for this
        // fault and not for some other one.
        EXPECT_NE(why.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\" in: " << why;
    }
}

TEST(EngineSkeleton, ChildrenFollowTheirParentsTurnAndUnevenScale) {
    auto d = chest();
    Skeleton s(d);
    const int lid = d->find_bone("lid"), body = d->find_bone("body");
    expect_near(s.bone_world(lid).t, {0, 60}, "setup");
    // The body sits at (0, 10) with the lid 50 above it. A quarter turn carries that offset from
    // (0, 50) to (-50, 0), so the lid lands on (-50, 10).
    s.base().bones[size_t(body)].rotation = 90;
    // Edits to the base pose are put on show here, before the world transforms are read.
    s.show_base();
    expect_near(s.bone_world(lid).t, {-50, 10}, "body turned");
    // body stretched along its x, lid turned a quarter on it: the lid's axes are sheared apart
    s.base().bones[size_t(body)] = {0, 10, 0, 2, 1};
    // Turned a quarter, the lid's x axis points along the body's y and keeps length 1, while its y
    // axis points along the body's negative x and is stretched by 2, giving (-2, 0).
    s.base().bones[size_t(lid)].rotation = 90;
    s.show_base();
    expect_near(s.bone_world(lid).c0, {0, 1}, "lid x axis");
    expect_near(s.bone_world(lid).c1, {-2, 0}, "lid y axis");
    // No show_base follows: this call has to undo both edits and bring the world transforms up to
    // date by itself.
    s.set_to_setup_pose();
    expect_near(s.bone_world(lid).c1, {0, 1}, "back to setup");
}

TEST(EngineSkeleton, KeysAreSampledRelativeToThePoseWithoutAnimation) {
    auto d = chest();
    Skeleton s(d);
    const Pose& base = s.base();
    const int lid = d->find_bone("lid"), body = d->find_bone("body"), gem = d->find_bone("gem");
    const int lid_slot = d->find_slot("lid"), gem_slot = d->find_slot("gem");
    // Expected values mix three rules. Translation adds to the base, so body_y at 0.25 s of "open"
    // is 10 + 20 * 0.25 = 15; scale goes from 1 to 2, giving 1.25; a colour key replaces the
    // slot's own alpha. Where an animation has no colour key, the gem keeps 0x80, which is 128 /
    // 255.
    struct Case {
        const char* anim;
        float t;
        float lid_rot, body_x, body_y, body_sx, gem_rot, gem_alpha;
        const char* lid_att;
    } cases[] = {
        {"open", 0.0f, 0, 0, 10, 1, 0, 0, "lid"},
        {"open", 0.25f, 22.5f, 2.5f, 15, 1.25f, 0, 0.25f, "lid"},
        {"open", 0.5f, 45, 5, 20, 1.5f, 0, 0.5f, "lid_open"},
        {"open", 3.0f, 90, 10, 30, 2, 0, 1, "lid_open"}, // past the end: the last key holds
        {"tap", 0.1f, 0, 0, 10, 1, 0, 128 / 255.0f, "lid"}, // stepped: no move before the key
        {"tap", 0.2f, 0, 0, 10, 1, 45, 128 / 255.0f, "lid"},
        {"bob", 0.25f, 0, 0, 15, 1, 0, 128 / 255.0f, "lid"}, // an even ease is half way at half time
    };
    for (const Case& c : cases) {
        // Each case starts from a new copy, so what one animation leaves unkeyed shows the base
        // and not the case before.
        Pose p = base;
        sample(*d->find_animation(c.anim), c.t, base, p);
        SCOPED_TRACE(std::string(c.anim) + " at " + std::to_string(c.t));
        EXPECT_NEAR(p.bones[size_t(lid)].rotation, c.lid_rot, 1e-3f);
        EXPECT_NEAR(p.bones[size_t(body)].x, c.body_x, 1e-3f);
        EXPECT_NEAR(p.bones[size_t(body)].y, c.body_y, 1e-3f);
        EXPECT_NEAR(p.bones[size_t(body)].scale_x, c.body_sx, 1e-3f);
        EXPECT_NEAR(p.bones[size_t(gem)].rotation, c.gem_rot, 1e-3f);
        EXPECT_NEAR(p.slots[size_t(gem_slot)].color.a, c.gem_alpha, 1e-3f);
        EXPECT_EQ(p.slots[size_t(lid_slot)].attachment, c.lid_att);
    }
    // the tap puts the gem behind the lid from its key on; the skeleton draws in that order
    Pose p = base;
    sample(*d->find_animation("tap"), 0.05f, base, p);
    // The first order key is at 0.1 s. Until then the list stays empty, which stands for the
    // slots' own order.
    EXPECT_TRUE(p.draw_order.empty());
    sample(*d->find_animation("tap"), 0.1f, base, p);
    // Slots are numbered as the file lists them, body 0, lid 1, gem 2, so "body, gem, lid" reads
    // 0, 2, 1.
    EXPECT_EQ(p.draw_order, (std::vector<int>{0, 2, 1}));
    s.show(p);
    EXPECT_EQ(s.draw_order(), (std::vector<int>{0, 2, 1}));
    s.show_base();
    EXPECT_EQ(s.draw_order(), (std::vector<int>{0, 1, 2}));

    Curve ease;
    ease.type = Curve::Type::Bezier;
    // Two control points, (0.42, 0) and (1, 1): the curve leaves flat and so lags behind time, but
    // must still arrive at 1.
    float in[4] = {0.42f, 0.0f, 1.0f, 1.0f};
    std::copy(in, in + 4, ease.c);
    EXPECT_LT(ease.apply(0.3f), 0.3f); // slow start
    EXPECT_NEAR(ease.apply(1.0f), 1.0f, 1e-4f);
}

// Writes each signal as one line of text, so a test can compare both the content and the order of
// what a state says. The handlers hold this object's address, so it must not move or go away while
// the state can still signal.
struct Recorder {
    std::vector<std::string> lines;
    void attach(AnimationState& st) {
        st.event.connect([this](int tr, const Event& e) { lines.push_back(std::to_string(tr) + " event " + e.name + " " + std::to_string(e.int_value) + " " + e.string_value); });
        st.started.connect([this](int tr, const std::string& a) { lines.push_back(std::to_string(tr) + " start " + a); });
        st.completed.connect([this](int tr, const std::string& a) { lines.push_back(std::to_string(tr) + " complete " + a); });
        st.ended.connect([this](int tr, const std::string& a) { lines.push_back(std::to_string(tr) + " end " + a); });
    }
    // Counts whole lines that match exactly, so an event must be spelled with its track, int and
    // string.
    size_t count(const std::string& l) const { return size_t(std::count(lines.begin(), lines.end(), l)); }
};

class EngineSkeletonState : public ::testing::Test {
protected:
    // The recorder is attached before any animation is set, so the first "start" line is caught as
    // well.
    void SetUp() override {
        eng::reset_world();
        d = chest();
        skel = std::make_unique<Skeleton>(d);
        state = std::make_unique<AnimationState>(d);
        rec.attach(*state);
    }
    void TearDown() override { eng::reset_world(); }
    void run(float seconds, float dt = 0.05f) {
        // The small slack absorbs rounding in the summed steps. Without it a sum just under the
        // target would let one extra step through, and checks at exact times would drift.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            // Update moves the clock and apply writes the pose, so the skeleton shows each step
            // only after both.
            state->update(dt);
            state->apply(*skel);
        }
    }
    // Reads the local rotation in the pose last applied. The name must exist, as the result is
    // used as an index unchecked.
    float bone_rot(const char* b) { return skel->pose().bones[size_t(d->find_bone(b))].rotation; }
    SkeletonDataPtr d;
    std::unique_ptr<Skeleton> skel;
    std::unique_ptr<AnimationState> state;
    Recorder rec;
};

TEST_F(EngineSkeletonState, AOneShotFiresItsEventsOnceAndHoldsItsEnd) {
    state->set_animation(0, "open", false);
    run(2.0f);
    // Events come by time although the file lists "pop" first. The key's own int, 3, beats the
    // declared 1, while the string "card" falls through from the declaration. No "end" appears: a
    // finished one-shot keeps its track.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"0 start open", "0 event start 0 ", "0 event pop 3 card", "0 complete open"}));
    EXPECT_NEAR(bone_rot("lid"), 90, 1e-3f);
    EXPECT_TRUE(skel->slot_attachment(d->find_slot("lid")));
    EXPECT_EQ(skel->slot_attachment(d->find_slot("lid"))->name, "lid_open");
}

TEST_F(EngineSkeletonState, ALoopFiresAgainEachRoundAndCompletesEachRound) {
    state->set_animation(0, "tap", true);
    run(1.0f, 0.02f); // five rounds of 0.2 s
    EXPECT_EQ(rec.count("0 event pop 1 card"), 5u);
    // Fifty steps of 0.02 s may sum to a hair under 1 s, so the fifth round can be still
    // unfinished; its pop at 0.9 s is well past.
    EXPECT_GE(rec.count("0 complete tap"), 4u);
    EXPECT_LE(rec.count("0 complete tap"), 5u);
    // one long step crosses several rounds and still says each
    state->set_animation(0, "tap", true);
    // Moves to 0.05 s, short of the first pop at 0.1, so the long step below starts from a known
    // place.
    state->update(0.05f);
    // Drops the lines of the earlier five rounds, so the counts below cover the long step alone.
    rec.lines.clear();
    // Goes from 0.05 to 0.66 s: pops fall at 0.1, 0.3 and 0.5, round ends at 0.2, 0.4 and 0.6,
    // three of each.
    state->update(0.61f);
    EXPECT_EQ(rec.count("0 event pop 1 card"), 3u);
    EXPECT_EQ(rec.count("0 complete tap"), 3u);
}

TEST_F(EngineSkeletonState, ANewAnimationBlendsInOverTheMixTime) {
    state->set_animation(0, "open", false);
    run(1.0f);
    EXPECT_NEAR(bone_rot("lid"), 90, 1e-3f);
    state->set_animation(0, "tap", false); // open -> tap: 0.2 s
    run(0.1f);
    EXPECT_NEAR(bone_rot("lid"), 45, 1e-2f); // half way back to the rest the tap leaves alone
    // The old animation is still fading out, so its end is not said until the mix is over.
    EXPECT_EQ(rec.count("0 end open"), 0u);
    // Brings the total to 0.25 s, past the 0.2 s mix.
    run(0.15f);
    EXPECT_NEAR(bone_rot("lid"), 0, 1e-3f);
    EXPECT_EQ(rec.count("0 end open"), 1u);
    // tap -> open has no mix: the switch is at once
    state->set_animation(0, "open", false);
    // With no mix the end is said inside set_animation, before any update.
    EXPECT_EQ(rec.count("0 end tap"), 1u);
    // A step of zero time shows the new animation's first frame. "open" does not key the gem's
    // rotation, so the 45 degrees left by "tap" must be gone at once.
    state->update(0.0f);
    state->apply(*skel);
    EXPECT_NEAR(skel->pose().bones[size_t(d->find_bone("gem"))].rotation, 0, 1e-3f);
}

TEST_F(EngineSkeletonState, AHigherTrackOverridesOnlyWhatItKeys) {
    state->set_animation(0, "tap", false);
    state->set_animation(1, "open", false);
    // At 0.25 s "open" has turned the lid 90 * 0.25 = 22.5 degrees, and "tap", 0.2 s long, already
    // holds its last key.
    run(0.25f);
    EXPECT_NEAR(bone_rot("lid"), 22.5f, 1e-2f);
    EXPECT_NEAR(bone_rot("gem"), 45, 1e-3f); // from track 0
    state->clear_track(1);
    EXPECT_EQ(rec.count("1 end open"), 1u);
    // Apply alone is enough here: the pose is built up again from the base, so the lid drops to 0
    // once no track keys it.
    state->apply(*skel);
    EXPECT_NEAR(bone_rot("lid"), 0, 1e-3f);
    EXPECT_EQ(state->set_animation(1, "close", false), nullptr); // unknown: the track keeps going
}

TEST_F(EngineSkeletonState, AQueuedAnimationStartsWhenTheOneBeforeEnds) {
    state->set_animation(0, "open", false);
    state->add_animation(0, "tap", false);
    // Waits for "open" to reach its end at 1 s, so the track still plays it at 0.95 s and has
    // moved on by 1.05 s.
    run(0.95f);
    EXPECT_EQ(state->current(0)->animation->name, "open");
    run(0.1f);
    EXPECT_EQ(state->current(0)->animation->name, "tap");
    EXPECT_EQ(rec.count("0 start tap"), 1u);
    // replacing a track drops what was queued behind it
    state->add_animation(0, "bob", true);
    state->set_animation(0, "open", false);
    // A queued animation that is dropped still reports its end, though it never started.
    EXPECT_EQ(rec.count("0 end bob"), 1u);
    // Well past the end of "open", so a "bob" left in the queue would have taken over by now.
    run(3.0f);
    EXPECT_EQ(state->current(0)->animation->name, "open");
}

TEST_F(EngineSkeletonState, SkinsAndSwitchesMadeInCodeStayUnderAnimations) {
    const int body = d->find_slot("body"), lid = d->find_slot("lid"), gem = d->find_slot("gem");
    ASSERT_TRUE(skel->set_skin("gold"));
    EXPECT_EQ(skel->slot_attachment(body)->sprite, "T/gold_body");
    EXPECT_EQ(skel->slot_attachment(lid)->sprite, "T/lid"); // not in the skin: the default one
    EXPECT_FALSE(skel->set_skin("silver"));
    // a skin made at run time with another picture in the gem's place
    auto custom = std::make_shared<Skin>("custom skin");
    // The default skin's pictures go in first, so that the gem set next is the one that counts.
    custom->add_skin(*d->find_skin("default"));
    // The remapped attachment shows another sprite but keeps the old measures, hence the width of
    // 20 checked below.
    custom->set_attachment(gem, "gem", skel->find_attachment(gem, "gem")->remapped("Missile/1001"));
    skel->set_skin(custom);
    EXPECT_EQ(skel->slot_attachment(gem)->sprite, "Missile/1001");
    EXPECT_EQ(skel->slot_attachment(gem)->width, 20.0f);
    // The new skin takes the place of "gold" and does not stack on it, so the body is back to the
    // default picture.
    EXPECT_EQ(skel->slot_attachment(body)->sprite, "T/body");
    // hidden in code: stays hidden under an animation that does not key it
    ASSERT_TRUE(skel->set_attachment("lid", ""));
    state->set_animation(0, "tap", true);
    run(0.3f);
    EXPECT_EQ(skel->slot_attachment(lid), nullptr);
    state->set_animation(0, "open", false);
    // 0.6 s passes the key at 0.5 that names "lid_open". A key wins over a switch made in code, so
    // the lid shows again.
    run(0.6f);
    EXPECT_EQ(skel->slot_attachment(lid)->name, "lid_open");
}

// ---------------------------------------------------------------- on a canvas

// The four corners the renderer makes of a quad, in its own order: tl, tr, br, bl.
void renderer_corners(const eng::QuadDraw& q, vec2 out[4]) {
    vec2 c[4] = {{0, 0}, {q.size.x, 0}, {q.size.x, q.size.y}, {0, q.size.y}};
    float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
    for (int i = 0; i < 4; ++i) {
        // Skew and turn both work about the quad's centre, so each corner is first measured from
        // there and moved back at the end.
        vec2 p = c[i] - q.size * 0.5f;
        // The skew comes before the turn, as it slides x along the quad's own axes. With height 20
        // and skew 0.5 the top corners move by -5 and the bottom ones by 5.
        p.x += q.skew * p.y;
        out[i] = vec2(p.x * cs - p.y * sn, p.x * sn + p.y * cs) + q.size * 0.5f + q.pos;
    }
}

TEST(EngineSkeleton, AQuadFromThreeCornersLandsOnThem) {
    struct Case {
        const char* what;
        // Three corners fix the whole shape; the fourth follows as tr + bl - tl. For "sheared"
        // that is (40, 0) + (15, 20) = (55, 20).
        vec2 tl, tr, bl;
    } cases[] = {
        {"upright", {10, 10}, {50, 10}, {10, 30}},
        {"turned", {0, 0}, {30, 40}, {-8, 6}},
        {"sheared", {0, 0}, {40, 0}, {15, 20}},
        {"upside down", {10, 30}, {50, 30}, {10, 10}},
        {"mirrored and turned", {50, 10}, {10, 40}, {56, 18}},
    };
    for (const Case& c : cases) {
        eng::QuadDraw q;
        ASSERT_TRUE(eng::quad_from_corners(c.tl, c.tr, c.bl, {0, 0, 1, 1}, q)) << c.what;
        vec2 got[4];
        renderer_corners(q, got);
        // where each picture corner (by its uv) ends up
        auto at_uv = [&](float u, float v) {
            vec2 uv[4] = {{q.uv.x, q.uv.y}, {q.uv.z, q.uv.y}, {q.uv.z, q.uv.w}, {q.uv.x, q.uv.w}};
            for (int i = 0; i < 4; ++i)
                if (uv[i] == vec2(u, v)) return got[i];
            // No corner has that uv: a far-off point makes the comparison fail.
            return vec2(-1e9f);
        };
        expect_near(at_uv(0, 0), c.tl, c.what);
        expect_near(at_uv(1, 0), c.tr, c.what);
        expect_near(at_uv(0, 1), c.bl, c.what);
        expect_near(at_uv(1, 1), c.tr + c.bl - c.tl, c.what);
        // The half extent must cover the turned and skewed quad on both axes, so each corner is
        // measured against it from the centre.
        vec2 half = eng::quad_half_extent(q), mid = q.pos + q.size * 0.5f;
        for (vec2 p : got) {
            EXPECT_LE(std::abs(p.x - mid.x), half.x + 1e-3f) << c.what;
            EXPECT_LE(std::abs(p.y - mid.y), half.y + 1e-3f) << c.what;
        }
    }
    eng::QuadDraw q;
    // Neither shape has an area: first two corners coincide, then all three lie on one line.
    EXPECT_FALSE(eng::quad_from_corners({0, 0}, {0, 0}, {0, 10}, {0, 0, 1, 1}, q));
    EXPECT_FALSE(eng::quad_from_corners({0, 0}, {10, 0}, {20, 0}, {0, 0, 1, 1}, q));
}

class EngineSkeletonGraphic : public orbit_test::UiFixture {
protected:
    // The files are written and the assets folder switched before the base SetUp, so whatever that
    // loads already looks in the temporary folder.
    void SetUp() override {
        old_ = eng::assets_dir();
        dir_ = std::filesystem::path(::testing::TempDir()) / "skeleton_assets";
        std::filesystem::create_directories(dir_ / "T");
        std::filesystem::create_directories(dir_ / "Skel");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // it is read.
        std::ofstream(dir_ / "Skel" / "chest.json") << orbit_test::kChestJson;
        // One picture for each sprite the chest text can ask for. They are all 8 by 8, as drawn
        // sizes come from the JSON.
        for (const char* n : {"body", "lid", "lid_open", "gem", "gold_body"})
            std::ofstream(dir_ / "T" / (std::string(n) + ".svg"))
                << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#f80"/></svg>)";
        eng::set_assets_dir(dir_.string());
        UiFixture::SetUp();
    }
    void TearDown() override {
        // The base is taken down while the temporary folder is still set, the reverse of SetUp.
        UiFixture::TearDown();
        eng::set_assets_dir(old_);
    }
    std::string old_;
    std::filesystem::path dir_;
};

TEST_F(EngineSkeletonGraphic, DrawsItsSlotsBackToFrontWhereTheBonesPutThem) {
    // canvas scale 1 with the canvas centre at window (270, 480); skeleton units are canvas units
    scene(R"(<node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
               <node name="Chest"><c type="RectTransform" size="200 200"/>
                 <c type="SkeletonGraphic" skeleton="Skel/chest" animation="open" loop="false" scale="2"/></node>
             </node>)");
    auto* g = comp<SkeletonGraphic>("C/Chest");
    ASSERT_TRUE(g->pose());
    eng::FrameDraw f = draw();
    ASSERT_EQ(f.overlay.size(), 2u); // the gem starts see-through
    const eng::QuadDraw& body = f.overlay[0];
    // 100 units wide at scale 2.
    EXPECT_NEAR(body.size.x, 200, 1e-3f);
    EXPECT_NEAR(body.pos.y + body.size.y * 0.5f, 480 - 20, 1e-3f); // y up in the skeleton
    vec2 lid[4];
    renderer_corners(f.overlay[1], lid);
    expect_near(lid[0], {270 - 100, 480 - 120 - 20 - 20}, "lid top-left"); // bone 60 up, picture 10 up, half its height
    // Ten steps of 0.05 s reach the middle of "open", where the gem's alpha is 0.5 and it is drawn
    // as a third quad.
    for (int i = 0; i < 10; ++i) eng::world().step_frame(0.05f);
    f = draw();
    ASSERT_EQ(f.overlay.size(), 3u);
    EXPECT_EQ(f.overlay[2].blend, eng::Blend::Additive);
    EXPECT_NEAR(f.overlay[2].color.a, 0.5f, 1e-3f);
    // half open on a body stretched wide and squashed: the turned lid is sheared, not squared
    EXPECT_NE(f.overlay[1].skew, 0.0f);
    for (int i = 0; i < 10; ++i) eng::world().step_frame(0.05f);
    f = draw();
    // open: the lid stands on its edge, its width running up the screen
    renderer_corners(f.overlay[1], lid);
    vec2 along = lid[1] - lid[0];
    EXPECT_NEAR(along.x, 0.0f, 1e-3f);
    // The turned lid's width lies along the body's y, squashed to 0.5, then doubled by the
    // graphic's scale: 100 pixels, negative because window y runs down.
    EXPECT_NEAR(along.y, -100 * 0.5f * 2, 1e-3f);
    // a clone plays on its own from the start
    eng::Node* copy = eng::world().clone(*node("C/Chest"), node("C"));
    // Bone 2 is the lid. The original has it at 90 degrees by now, so 0 shows that the copy does
    // not share its pose or its time.
    EXPECT_NEAR(copy->get_component<SkeletonGraphic>()->pose()->pose().bones[2].rotation, 0.0f, 1e-3f);
}

TEST_F(EngineSkeletonGraphic, AMissingFileIsSaidOnceAndDrawsNothing) {
    // Capture starts before the scene is built, so a message given during loading is caught.
    eng::log_capture(true);
    scene(R"(<node name="C"><c type="Canvas"/>
               <node name="A"><c type="RectTransform"/><c type="SkeletonGraphic" skeleton="Skel/none"/></node>
               <node name="B"><c type="RectTransform"/><c type="SkeletonGraphic" skeleton="Skel/none"/></node></node>)");
    EXPECT_EQ(draw().overlay.size(), 0u);
    size_t said = 0;
    for (const auto& l : eng::log_captured()) said += l.find("skeleton \"Skel/none\" not found") != std::string::npos;
    // Two graphics ask for the same missing file, but only one line may name it.
    EXPECT_EQ(said, 1u);
    eng::log_capture(false);
}

} // namespace
