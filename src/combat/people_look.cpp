/*
 * Draws the whole crowd of AlienLook figures as two meshes a frame, one lit and one glowing. Each
 * figure registers itself with its world's PeopleBatch on creation and leaves it when destroyed;
 * it does no work per frame itself. When a frame is drawn the batch walks its list, asks each
 * visible figure for its pose, turns that into one matrix per body group and appends the
 * transformed parts to the shared meshes. The part shapes come from a model per kind, built on
 * first use and kept, so only poses, colours and placement are worked out anew.
 */
#include "combat/people_look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/node.h"
#include "engine/procgen/mesh_gen.h"
#include "engine/procgen/rng.h"
#include "engine/registry.h"
#include "engine/render/render_types.h"
#include "engine/ui/animator.h"
#include "engine/world.h"

// Just the appearance is registered; the animator pointer, colour number, time offset and stride
// length are worked out by awake() and start().
static eng::TypeBuilder<AlienLook> reg("AlienLook", [](auto& t) {
    t.field("kind", &AlienLook::kind)
        .field("colors", &AlienLook::colors)
        .field("skin", &AlienLook::skin)
        .field("accent", &AlienLook::accent)
        .field("glow", &AlienLook::glow)
        .field("height", &AlienLook::height);
});

namespace {

using eng::vec3;
using eng::vec4;
using glm::mat4;

// Parts move in groups; each group has its own pivot and pose.
enum Group { Body, LegL, LegR, ArmL, ArmR, Head, GroupCount };
// The order is fixed: emit() uses these values as indices into its array of four colours, and
// GlowColor also sends a part to the unlit mesh.
enum Slot { BodyColor, SkinColor, AccentColor, GlowColor };

struct Part {
    Group group;
    Slot slot;
    eng::MeshData mesh; // in the group's space (pivot at the origin), figure height 1
};

struct Model {
    std::vector<Part> parts;
    // Joint positions. emit() moves each group here before rotating it, so a leg swings from the
    // hip and not about its own middle.
    vec3 pivot[GroupCount]; // in the figure's space, height 1
};

// Matrix for a unit shape centred on the origin: it is scaled first, then tilted about z, then
// moved, so the tilt does not skew the box and `centre` stays its middle.
mat4 box_at(vec3 centre, vec3 size, float tilt_z = 0.0f) {
    mat4 m = glm::translate(mat4(1.0f), centre);
    if (tilt_z != 0.0f) m = glm::rotate(m, glm::radians(tilt_z), vec3(0, 0, 1));
    return glm::scale(m, size);
}

// Bakes the placement into the vertices, which leaves emit() with one matrix per group instead of
// one per part.
eng::MeshData transformed(const eng::MeshData& src, const mat4& m) {
    return eng::procgen::merge_meshes({{&src, m, vec4(1.0f)}});
}

// A double pyramid: the crystal folk's heads and shoulder spikes.
eng::MeshData diamond() {
    eng::MeshData m;
    const vec3 tip(0, 0.5f, 0), foot(0, -0.5f, 0);
    const vec3 ring[4] = {{0.5f, 0, 0}, {0, 0, 0.5f}, {-0.5f, 0, 0}, {0, 0, -0.5f}};
    // Each triangle gets three vertices of its own with the face normal, which gives hard facets;
    // sharing corners would need one normal for several faces.
    auto tri = [&](vec3 a, vec3 b, vec3 c) {
        vec3 n = glm::normalize(glm::cross(b - a, c - a));
        auto base = uint32_t(m.vertices.size());
        for (const vec3& p : {a, b, c}) {
            eng::Vertex v;
            v.pos = p;
            v.normal = n;
            m.vertices.push_back(v);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    };
    // The two calls go round the ring in opposite directions so that both the upper and the lower
    // face have normals pointing outwards.
    for (int i = 0; i < 4; ++i) {
        tri(tip, ring[(i + 1) % 4], ring[i]);
        tri(foot, ring[i], ring[(i + 1) % 4]);
    }
    return m;
}

// Builds a figure of height 1 facing +z from boxes and gems, every part placed relative to the
// pivot of its group. A kind that matches none of the four names gets the box torso with belt and
// the gem head of the last branch.
Model build_model(const std::string& kind) {
    Model md;
    const eng::MeshData cube = eng::procgen::make_box(vec3(1.0f));
    const eng::MeshData gem = diamond();
    auto add = [&](Group g, Slot s, const eng::MeshData& shape, const mat4& m) { md.parts.push_back({g, s, transformed(shape, m)}); };
    const bool robot = kind == "robot", alien = kind == "alien", crystal = kind == "crystal", suit = kind == "suit";
    // a colonist's suit is the pale "skin" colour and the body colour is the helmet's, so figures
    // seen from above still differ
    const Slot cloth = suit ? SkinColor : BodyColor;
    // feet at 0, hips at 0.36, shoulders at 0.63, neck at 0.64; the head fills the rest
    const float hip = 0.36f, shoulder = 0.62f, neck = 0.64f;
    md.pivot[Body] = vec3(0);
    md.pivot[LegL] = vec3(0.08f, hip, 0);
    md.pivot[LegR] = vec3(-0.08f, hip, 0);
    md.pivot[ArmL] = vec3(alien ? 0.17f : 0.2f, shoulder, 0);
    md.pivot[ArmR] = vec3(alien ? -0.17f : -0.2f, shoulder, 0);
    md.pivot[Head] = vec3(0, neck, 0);

    const float leg_w = robot ? 0.15f : 0.12f;
    for (Group g : {LegL, LegR}) {
        add(g, cloth, cube, box_at(vec3(0, -0.17f, 0), vec3(leg_w, 0.34f, 0.13f)));
        // The boot sole is the figure's zero level: hip 0.36, less 0.33 to the boot's centre, less
        // half its height of 0.06, gives 0. Moving the hip or the boot lifts or sinks the feet.
        add(g, AccentColor, cube, box_at(vec3(0, -0.33f, 0.02f), vec3(leg_w + 0.02f, 0.06f, 0.17f))); // boots
    }
    const float arm_len = alien ? 0.3f : 0.27f;
    for (Group g : {ArmL, ArmR}) {
        add(g, cloth, cube, box_at(vec3(0, -arm_len * 0.5f, 0), vec3(0.09f, arm_len, 0.1f)));
        // Hands must differ from the sleeve: a suit's sleeves already use the skin colour, so its
        // gloves take the body colour.
        add(g, crystal ? GlowColor : suit ? BodyColor : SkinColor, cube, box_at(vec3(0, -arm_len - 0.02f, 0), vec3(0.08f, 0.06f, 0.09f)));
    }
    if (crystal) {
        add(Body, BodyColor, gem, box_at(vec3(0, 0.5f, 0), vec3(0.34f, 0.36f, 0.24f)));
        for (float s : {1.0f, -1.0f}) add(Body, GlowColor, gem, box_at(vec3(0.16f * s, 0.66f, 0), vec3(0.1f, 0.18f, 0.1f), -25.0f * s));
    } else {
        add(Body, cloth, cube, box_at(vec3(0, 0.5f, 0), vec3(robot ? 0.34f : 0.3f, 0.3f, 0.2f)));
        add(Body, AccentColor, cube, box_at(vec3(0, 0.38f, 0), vec3(robot ? 0.35f : 0.31f, 0.05f, 0.21f))); // belt
    }
    if (suit) {
        add(Body, BodyColor, cube, box_at(vec3(0, 0.52f, -0.14f), vec3(0.22f, 0.24f, 0.09f)));    // backpack
        add(Head, BodyColor, cube, box_at(vec3(0, 0.18f, 0), vec3(0.36f, 0.34f, 0.32f)));         // helmet
        add(Head, AccentColor, cube, box_at(vec3(0, 0.19f, 0.16f), vec3(0.27f, 0.15f, 0.02f)));   // visor
        add(Head, GlowColor, cube, box_at(vec3(0.08f, 0.23f, 0.172f), vec3(0.06f, 0.03f, 0.01f))); // glint
    } else if (alien) {
        // The skull ends near height 1 (0.64 + 0.2 + 0.19 = 1.03), but the antenna balls sit
        // around 1.19, so an alien stands taller than its `height`.
        add(Head, SkinColor, cube, box_at(vec3(0, 0.2f, 0), vec3(0.42f, 0.38f, 0.36f)));
        for (float s : {1.0f, -1.0f}) {
            // Face details are half sunk into the head: the face is at z 0.18 and the eyes run
            // from 0.176 to 0.186, so no two surfaces share a plane and flicker.
            add(Head, GlowColor, cube, box_at(vec3(0.1f * s, 0.22f, 0.181f), vec3(0.09f, 0.07f, 0.01f))); // eyes
            // The tilt takes the opposite sign of the side, which leans both stalks outwards to
            // meet their balls.
            add(Head, SkinColor, cube, box_at(vec3(0.11f * s, 0.46f, 0), vec3(0.025f, 0.16f, 0.025f), -18.0f * s));
            add(Head, GlowColor, cube, box_at(vec3(0.145f * s, 0.55f, 0), vec3(0.06f, 0.06f, 0.06f)));
        }
    } else if (robot) {
        add(Head, SkinColor, cube, box_at(vec3(0, 0.16f, 0), vec3(0.32f, 0.28f, 0.3f)));
        add(Head, GlowColor, cube, box_at(vec3(0, 0.17f, 0.151f), vec3(0.24f, 0.06f, 0.01f)));   // eye strip
        add(Head, AccentColor, cube, box_at(vec3(0, 0.36f, 0), vec3(0.03f, 0.14f, 0.03f)));      // antenna
        add(Head, GlowColor, cube, box_at(vec3(0, 0.44f, 0), vec3(0.07f, 0.07f, 0.07f)));
        add(Body, AccentColor, cube, box_at(vec3(0, 0.52f, 0.101f), vec3(0.16f, 0.12f, 0.01f))); // chest panel
    } else { // crystal
        add(Head, SkinColor, gem, box_at(vec3(0, 0.2f, 0), vec3(0.34f, 0.42f, 0.34f)));
        add(Head, GlowColor, cube, box_at(vec3(0, 0.2f, 0.12f), vec3(0.16f, 0.04f, 0.06f)));
    }
    return md;
}

// The returned reference stays good when other kinds are added later, because std::map does not
// move its elements.
const Model& model_for(const std::string& kind) {
    static std::map<std::string, Model> cache;
    auto it = cache.find(kind);
    if (it == cache.end()) it = cache.emplace(kind, build_model(kind)).first;
    return it->second;
}

} // namespace

// ------------------------------------------------------------------ the batch

struct PeopleBatch {
    std::vector<AlienLook*> items;
    std::shared_ptr<eng::MeshData> lit = std::make_shared<eng::MeshData>();
    std::shared_ptr<eng::MeshData> glow = std::make_shared<eng::MeshData>();
    size_t handed_out = 0; // body colours go round
    int drawn = 0;

    void build(eng::FrameDraw& out, double time);
    void emit(const AlienLook& look, const mat4& figure, double time);
};

namespace {

struct BatchHook {
    eng::World* world = nullptr;
    // Weak on purpose: the strong reference is held by the overlay builder, so the batch ends with
    // it. A later world at the same address then fails the lock and gets a fresh batch.
    std::weak_ptr<PeopleBatch> batch;
};

BatchHook& hook() {
    static BatchHook h;
    return h;
}

std::shared_ptr<PeopleBatch> batch_of(eng::World& w) {
    BatchHook& h = hook();
    if (h.world == &w)
        if (auto b = h.batch.lock()) return b;
    auto b = std::make_shared<PeopleBatch>();
    eng::World* wp = &w;
    w.add_overlay_builder(0, [b, wp](eng::FrameDraw& out) { b->build(out, wp->clock.time); });
    h.world = &w;
    h.batch = b;
    return b;
}

// Keeps its last value while no frame is built, and is 0 before the first one.
int g_last_drawn = 0;

} // namespace

void PeopleBatch::emit(const AlienLook& look, const mat4& figure, double time) {
    const Model& md = model_for(look.kind);
    const int pose = look.pose();
    float t = float(time) + look.phase_seed_;
    // group poses: rotations about the pivots, in degrees
    float leg = 0.0f, arm = 0.0f, bob = 0.0f, head_yaw = 0.0f, arm_out = 6.0f, leg_out = 0.0f, arm_lift = 0.0f;
    // The stride follows the animator's own state time. With a cycle of 0.62 s, at 0.155 s the
    // phase is a quarter turn: legs at their widest 34 degrees and bob 0; the body is highest,
    // 0.025, as the legs pass each other.
    if (pose == 1) {
        float cycle = look.walk_cycle_;
        float s = look.animator_ ? look.animator_->state_time(0) : t;
        float ph = 6.2831853f * s / cycle;
        leg = 34.0f * std::sin(ph);
        arm = -28.0f * std::sin(ph);
        bob = 0.025f * std::abs(std::cos(ph));
    } else if (pose == 0) {
        arm = 4.0f * std::sin(t * 1.7f);
        // The second, slower sine acts as a gate: while it is negative the head looks straight
        // ahead, so glances come in spells.
        head_yaw = 28.0f * std::sin(t * 0.6f) * std::max(0.0f, std::sin(t * 0.23f + 1.0f));
        bob = 0.008f * std::sin(t * 2.4f);
    } else {
        // Arms are thrown up overhead, waving between -180 and -130 degrees. The unequal
        // frequencies of arms and legs keep the flailing from looking like a loop.
        arm_lift = -155.0f + 25.0f * std::sin(t * 13.0f);
        arm_out = 22.0f + 10.0f * std::sin(t * 9.0f);
        leg = 24.0f * std::sin(t * 11.0f);
        leg_out = 16.0f;
    }
    const float h = look.height;
    mat4 group[GroupCount];
    // Scaling comes before the pivots are applied, so pivots, bob and part meshes can all stay in
    // height-1 units.
    const mat4 scaled = glm::scale(figure, vec3(h));
    auto at = [&](Group g, float rx, float rz, float ry = 0.0f) {
        mat4 m = glm::translate(scaled, md.pivot[g] + vec3(0, bob, 0));
        if (ry != 0.0f) m = glm::rotate(m, glm::radians(ry), vec3(0, 1, 0));
        if (rz != 0.0f) m = glm::rotate(m, glm::radians(rz), vec3(0, 0, 1));
        if (rx != 0.0f) m = glm::rotate(m, glm::radians(rx), vec3(1, 0, 0));
        return m;
    };
    group[Body] = glm::translate(scaled, vec3(0, bob, 0));
    group[LegL] = at(LegL, -leg, leg_out);
    group[LegR] = at(LegR, leg, -leg_out);
    group[ArmL] = at(ArmL, arm + arm_lift, arm_out);
    group[ArmR] = at(ArmR, -arm + arm_lift, -arm_out);
    group[Head] = at(Head, 0.0f, 0.0f, head_yaw);
    glm::mat3 normal_of[GroupCount];
    // The plain 3x3 part is enough for normals because `height` scales evenly; an uneven scale on
    // the figure's node would tilt them. The scale stays in, so the results are not unit length.
    for (int g = 0; g < GroupCount; ++g) normal_of[g] = glm::mat3(group[g]);

    const vec4 colors[4] = {look.body_color(), look.skin, look.accent, look.glow};
    for (const Part& p : md.parts) {
        eng::MeshData& dst = p.slot == GlowColor ? *glow : *lit;
        // Taken before this part's vertices are added: part indices start at 0 and must be shifted
        // past everything already in the mesh.
        auto base = uint32_t(dst.vertices.size());
        const mat4& m = group[p.group];
        const glm::mat3& nm = normal_of[p.group];
        const vec4& c = colors[p.slot];
        for (const eng::Vertex& v : p.mesh.vertices) {
            eng::Vertex o;
            o.pos = vec3(m * vec4(v.pos, 1.0f));
            o.normal = nm * v.normal;
            o.color = c;
            dst.vertices.push_back(o);
        }
        for (uint32_t i : p.mesh.indices) dst.indices.push_back(base + i);
    }
}

void PeopleBatch::build(eng::FrameDraw& out, double time) {
    lit->vertices.clear();
    lit->indices.clear();
    glow->vertices.clear();
    glow->indices.clear();
    drawn = 0;
    const vec3 cam = out.camera.position;
    for (AlienLook* look : items) {
        if (!look->active_and_enabled()) continue;
        const mat4& m = look->node().world_matrix();
        // Column 3 is the position and column 1 the figure's up axis. The cut is a cosine of -0.2,
        // about 101.5 degrees between up and the direction to the camera, so figures just over the
        // horizon are still drawn. Thrown ones are exempt, as they may be well above the ground.
        vec3 pos(m[3]);
        // a figure standing on the far side of its planet is hidden by it
        if (look->pose() != 2 && glm::dot(glm::normalize(vec3(m[1])), cam - pos) < -0.2f * glm::length(cam - pos)) continue;
        emit(*look, m, time);
        ++drawn;
    }
    g_last_drawn = drawn;
    if (!lit->indices.empty()) {
        // The draw shares this mesh and the next build refills it, so the version goes up to mark
        // new contents under the same pointer.
        ++lit->version;
        eng::MeshDraw d;
        d.mesh = lit;
        d.emissive = vec3(0.12f, 0.12f, 0.14f); // the night side still shows them
        d.rim = 0.55f;
        d.rim_color = vec3(1.0f, 0.95f, 0.85f);
        out.meshes.push_back(d);
    }
    if (!glow->indices.empty()) {
        ++glow->version;
        eng::MeshDraw d;
        d.mesh = glow;
        d.lit = false;
        out.meshes.push_back(d);
    }
}

// ------------------------------------------------------------------ the figure

const eng::vec4& AlienLook::body_color() const {
    static const eng::vec4 fallback(0.9f, 0.45f, 0.15f, 1.0f);
    // The number counts all figures of the batch and wraps on this figure's own list: with three
    // colours, number 4 gets the second. An empty list gives the static fallback, which can be
    // returned by reference.
    return colors.empty() ? fallback : colors[color_index_ % colors.size()];
}

int AlienLook::pose() const {
    // No animator counts as thrown too, so such a figure flails and is never hidden by the
    // far-side test.
    if (!animator_ || !animator_->enabled()) return 2;
    return animator_->current_state(0) == "Walk" ? 1 : 0;
}

void AlienLook::awake() {
    // the template's components are all in place before any creation hook runs
    animator_ = node().get_component<eng::ui::Animator>();
    auto b = batch_of(world());
    b->items.push_back(this);
    // Numbers are not given back when a figure goes, so later figures carry on the colour round.
    color_index_ = b->handed_out++;
    // The top 24 bits of the hash become an offset from 0 up to 20 seconds (half the range,
    // 8388608, gives 10), so idle and thrown figures do not move in step.
    phase_seed_ = float(eng::procgen::hash_u32(uint32_t(color_index_) * 2654435761U) >> 8) * (20.0f / 16777216.0f);
}

void AlienLook::start() {
    // one stride of the walk is the length of the controller's "Walk" clip
    const eng::ui::AnimController* c = animator_ ? animator_->controller_data() : nullptr;
    const eng::ui::AnimLayer* layer = c ? c->layer(0) : nullptr;
    const eng::ui::AnimState* walk = layer ? layer->find("Walk") : nullptr;
    // If any link is missing or the clip lasts 0.05 s or less, the default of 0.62 s stays; emit()
    // divides by this value, so it must not reach zero.
    if (walk && walk->clip && walk->clip->length > 0.05f) walk_cycle_ = walk->clip->length;
}

void AlienLook::on_destroy() {
    BatchHook& h = hook();
    if (h.world != &world()) return;
    // The batch holds bare pointers and would go on reading a destroyed figure at the next build.
    // A failed lock means the batch is already gone and there is no list to leave.
    if (auto b = h.batch.lock()) std::erase(b->items, this);
}

int people_look::last_drawn() { return g_last_drawn; }
