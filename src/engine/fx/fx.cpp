/*
 * Builds the geometry of trails and explosions anew for each drawn frame. Effects enter their
 * world's FxList in awake and leave it in on_destroy; the list holds raw pointers, so leaving
 * before the component dies is a must. fx_list hooks build into the world's overlay step, where
 * each effect writes into an FxBatch pointing at the list's own buffers. A destroyed trail hands
 * its points to the list, which lets them fade without the node. Motion speeds from the same list
 * tell the frame pacer how often to draw.
 */
#include "engine/fx/fx.h"
#include "engine/procgen/rng.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/node.h"
#include "engine/procgen/mesh_gen.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng::fx {

static TypeBuilder<FxTrail> reg_trail("FxTrail", [](auto& t) {
    t.field("color", &FxTrail::color)
        .field("tail_color", &FxTrail::tail_color)
        .field("width", &FxTrail::width)
        .field("seconds", &FxTrail::seconds)
        .field("glow_color", &FxTrail::glow_color)
        .field("glow_size", &FxTrail::glow_size)
        .field("offset", &FxTrail::offset)
        .field("min_step", &FxTrail::min_step);
});

static TypeBuilder<FxBurst> reg_burst("FxBurst", [](auto& t) {
    t.field("duration", &FxBurst::duration)
        .field("flash_color", &FxBurst::flash_color)
        .field("flash_size", &FxBurst::flash_size)
        .field("ring_color", &FxBurst::ring_color)
        .field("ring_size", &FxBurst::ring_size)
        .field("sparks", &FxBurst::sparks)
        .field("spark_color", &FxBurst::spark_color)
        .field("spark_speed", &FxBurst::spark_speed)
        .field("chunks", &FxBurst::chunks)
        .field("chunk_color", &FxBurst::chunk_color)
        .field("chunk_size", &FxBurst::chunk_size)
        .field("chunk_speed", &FxBurst::chunk_speed)
        .field("hemisphere", &FxBurst::hemisphere);
});

namespace {

// Left half: a soft round glow; right half: a thin bright ring. White, the shape in alpha.
ImagePtr atlas() {
    // Computed on first use and then shared, so later frames only copy a pointer.
    static ImagePtr img = [] {
        auto im = std::make_shared<ImageData>();
        const int h = 64, w = 128;
        im->width = w;
        im->height = h;
        im->rgba.resize(size_t(w * h * 4));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Both halves use the same local square, with pixel centres mapped to -1..1:
                // column 0 and column 64 both give dx = -0.984.
                int lx = x % 64;
                float dx = (float(lx) + 0.5f) / 32.0f - 1.0f, dy = (float(y) + 0.5f) / 32.0f - 1.0f;
                float r = std::sqrt(dx * dx + dy * dy);
                float a;
                if (x < 64) {
                    float k = std::max(0.0f, 1.0f - r);
                    a = k * k * (0.35f + 0.65f * k) + 0.5f * std::exp(-r * r * 18.0f);
                } else {
                    // The ring peaks at 0.82 of the half width and falls off within about 0.1: at
                    // r = 0.92 the first term is exp(-1), about 0.37. Cutting at r = 1 keeps the
                    // corners empty.
                    float d = (r - 0.82f) / 0.1f;
                    a = std::exp(-d * d) * (r < 1.0f ? 1.0f : 0.0f) + 0.15f * std::max(0.0f, 1.0f - r) * (r < 1.0f);
                }
                // Near the centre of the glow the two terms add up to more than 1.4, which would
                // overflow the byte below.
                a = std::min(a, 1.0f);
                uint8_t* p = &im->rgba[size_t((y * w + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = uint8_t(a * 255.0f + 0.5f);
            }
        return ImagePtr(im);
    }();
    return img;
}

const vec4 kGlowUv{0.0f, 0.0f, 0.5f, 1.0f};
const vec4 kRingUv{0.5f, 0.0f, 1.0f, 1.0f};

MeshPtr chunk_mesh() {
    static MeshPtr m = std::make_shared<const MeshData>(procgen::make_box(vec3(1.0f, 0.7f, 0.85f)));
    return m;
}

using procgen::hash_u32;
// The shift leaves 24 bits and 16777216 is 2^24, so the result runs from 0 to just under 1 and
// fits a float exactly. The same seed and index give the same number in every frame.
float hashf(uint32_t seed, uint32_t i) { return float(hash_u32(seed * 747796405u + i * 2891336453u) >> 8) / 16777216.0f; }

// An even z together with an even angle spreads directions evenly over the sphere, without
// crowding at the poles. Each direction uses up two hash indices, 2i and 2i + 1.
vec3 hash_dir(uint32_t seed, uint32_t i) {
    float z = hashf(seed, i * 2) * 2.0f - 1.0f;
    float a = hashf(seed, i * 2 + 1) * 6.2831853f;
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return vec3(r * std::cos(a), r * std::sin(a), z);
}

vec3 any_perpendicular(const vec3& n) {
    // Switches axis when n is close to y, because the cross product of near-parallel vectors is
    // almost zero and can't be normalised. n is expected to have unit length.
    vec3 a = std::abs(n.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
    return glm::normalize(glm::cross(a, n));
}

struct WorldHook {
    World* world = nullptr;
    std::weak_ptr<FxList> list;
};
WorldHook& hook() {
    static WorldHook h;
    return h;
}

} // namespace

// ------------------------------------------------------------------ batch

void FxBatch::quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec4& color, const vec4& uv) {
    // The mesh already holds the quads and strips of other effects, so indices must start from the
    // current vertex count. Corners go round the edge and the two triangles share the diagonal
    // a-c.
    auto base = uint32_t(glow->vertices.size());
    vec3 n(0, 0, -1);
    glow->vertices.push_back(Vertex{a, n, {uv.x, uv.y}, color});
    glow->vertices.push_back(Vertex{b, n, {uv.z, uv.y}, color});
    glow->vertices.push_back(Vertex{c, n, {uv.z, uv.w}, color});
    glow->vertices.push_back(Vertex{d, n, {uv.x, uv.w}, color});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) glow->indices.push_back(base + i);
}

void FxBatch::sprite(const vec3& c, float size, const vec4& color) {
    if (size <= 0.0f || color.a <= 0.0f) return;
    vec3 view = glm::normalize(cam_pos - c);
    // The roll around the view axis is arbitrary, which doesn't show because the glow is round.
    vec3 right = any_perpendicular(view);
    vec3 up = glm::cross(view, right);
    float h = size * 0.5f;
    quad(c - right * h - up * h, c + right * h - up * h, c + right * h + up * h, c - right * h + up * h, color, kGlowUv);
}

void FxBatch::ring(const vec3& c, const vec3& normal, float radius, const vec4& color) {
    if (radius <= 0.0f || color.a <= 0.0f) return;
    // A near-zero normal means "face the camera"; FxBurst passes one when it has no hemisphere.
    // The quad reaches out to radius, while the bright line lies at 0.82 of it.
    vec3 n = glm::length(normal) > 1e-6f ? glm::normalize(normal) : glm::normalize(cam_pos - c);
    vec3 t = any_perpendicular(n);
    vec3 b = glm::cross(n, t);
    quad(c - t * radius - b * radius, c + t * radius - b * radius, c + t * radius + b * radius, c - t * radius + b * radius,
         color, kRingUv);
}

void FxBatch::streak(const vec3& a, const vec3& b, float width, const vec4& color) {
    vec3 pts[2] = {a, b};
    // The tail at a is narrow and transparent and the head at b is full, so a must be the older
    // position.
    float w[2] = {width * 0.3f, width};
    vec4 c[2] = {vec4(vec3(color), 0.0f), color};
    ribbon(pts, w, c, 2);
}

void FxBatch::ribbon(const vec3* pts, const float* widths, const vec4* colors, size_t n) {
    if (n < 2) return;
    auto base = uint32_t(glow->vertices.size());
    for (size_t i = 0; i < n; ++i) {
        // An inner point takes its direction from the previous to the next point, which smooths
        // bends; the first and last use their single neighbour.
        vec3 dir = pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0];
        vec3 view = cam_pos - pts[i];
        vec3 side = glm::cross(dir, view);
        float len = glm::length(side);
        // The cross product vanishes when the strip runs straight at the camera or its points
        // coincide. Any side will do then, and a division by zero is avoided.
        side = len > 1e-8f ? side / len : any_perpendicular(glm::normalize(view));
        side *= widths[i] * 0.5f;
        vec3 nrm(0, 0, -1);
        // u goes from 0 to 0.5 at v = 0.5, a line through the middle of the glow half, so the
        // strip is bright along its centre and soft at both edges.
        glow->vertices.push_back(Vertex{pts[i] - side, nrm, {0.0f, 0.5f}, colors[i]});
        glow->vertices.push_back(Vertex{pts[i] + side, nrm, {0.5f, 0.5f}, colors[i]});
    }
    // Two vertices per point and six indices per gap: 3 points make 6 vertices and 12 indices.
    for (uint32_t i = 0; i + 1 < uint32_t(n); ++i) {
        uint32_t a = base + i * 2;
        for (uint32_t k : {0u, 1u, 3u, 0u, 3u, 2u}) glow->indices.push_back(a + k);
    }
}

void FxBatch::mesh(const MeshPtr& m, const glm::mat4& model, const vec4& color, const vec3& emissive) {
    MeshDraw d;
    d.mesh = m;
    d.model = model;
    d.color = color;
    d.emissive = emissive;
    solid->push_back(std::move(d));
}

// ------------------------------------------------------------------ list

float FxList::fastest() const {
    float f = ghosts_.empty() ? 0.0f : 1e9f;
    for (const FxDrawable* d : items_) f = std::max(f, d->motion_speed());
    return f;
}

void FxList::remove(FxDrawable* d) { items_.erase(std::remove(items_.begin(), items_.end(), d), items_.end()); }

void FxList::adopt_trail(std::deque<TrailPoint> pts, const TrailStyle& style) {
    if (pts.size() < 2) return;
    // Faded ones go here too, not only when a frame is drawn: a headless run draws none.
    const double now = pts.back().time;
    // The newest point of the arriving trail serves as the clock. Reading back() needs non-empty
    // ghosts, which holds because shorter trails are refused above and build drops ghosts that
    // fall below two points.
    ghosts_.erase(std::remove_if(ghosts_.begin(), ghosts_.end(),
                                 [now](const Ghost& g) { return now - g.pts.back().time > g.style.seconds; }),
                  ghosts_.end());
    if (ghosts_.size() >= kMaxGhosts) ghosts_.erase(ghosts_.begin());
    ghosts_.push_back(Ghost{std::move(pts), style});
}

void draw_trail(FxBatch& b, const std::deque<TrailPoint>& pts, const TrailStyle& s, const vec3& head, bool has_head) {
    // Kept between calls so that their memory is reused; they must be cleared each time.
    static thread_local std::vector<vec3> p;
    static thread_local std::vector<float> w;
    static thread_local std::vector<vec4> c;
    p.clear();
    w.clear();
    c.clear();
    auto push = [&](const vec3& pos, double t) {
        // f is the life left in a point. With the default style, a point 0.14 s old of 0.35 s has
        // f = 0.6: width 0.25 * 0.66 = 0.165, and alpha 0.6 from the mix times 0.6 again = 0.36.
        float f = s.seconds > 0 ? clamp01(1.0f - float(b.time - t) / s.seconds) : 1.0f;
        p.push_back(pos);
        w.push_back(s.width * (0.15f + 0.85f * f));
        vec4 col = glm::mix(s.tail_color, s.color, f);
        col.a *= f;
        c.push_back(col);
    };
    for (const auto& tp : pts) push(tp.pos, tp.time);
    if (has_head) push(head, b.time);
    b.ribbon(p.data(), w.data(), c.data(), p.size());
    // a thin hot core down the middle
    for (size_t i = 0; i < p.size(); ++i) {
        // The arrays are changed in place, so the wide strip has to be emitted first. Squaring
        // alpha makes the core die sooner than its halo: 0.36 becomes 0.13.
        w[i] *= 0.35f;
        float a = c[i].a;
        c[i] = vec4(glm::mix(vec3(c[i]), vec3(1.0f), 0.6f), a * a);
    }
    b.ribbon(p.data(), w.data(), c.data(), p.size());
}

void FxList::build(FrameDraw& out, double time) {
    if (!glow_) glow_ = std::make_shared<MeshData>();
    glow_->vertices.clear();
    glow_->indices.clear();
    solid_.clear();
    FxBatch b;
    b.cam_pos = out.camera.position;
    b.time = time;
    b.glow = glow_.get();
    b.solid = &solid_;
    for (FxDrawable* d : items_) d->draw_fx(b);
    for (auto& g : ghosts_) {
        while (!g.pts.empty() && time - g.pts.front().time > g.style.seconds) g.pts.pop_front();
        draw_trail(b, g.pts, g.style, vec3(0.0f), false);
    }
    // Fewer than two points make no strip.
    ghosts_.erase(std::remove_if(ghosts_.begin(), ghosts_.end(), [](const Ghost& g) { return g.pts.size() < 2; }),
                  ghosts_.end());
    for (auto& d : solid_) out.meshes.push_back(d);
    if (!glow_->indices.empty()) {
        // The same mesh object is handed out each frame with new contents, and the version marks
        // that change.
        ++glow_->version;
        MeshDraw d;
        d.mesh = glow_;
        d.texture = atlas();
        // Additive glow writes no depth, so overlapping effects add up instead of hiding each
        // other. It is double-sided because strips and quads may turn either face to the camera.
        d.blend = Blend::Additive;
        d.lit = false;
        d.depth_write = false;
        d.double_sided = true;
        out.meshes.push_back(std::move(d));
    }
}

std::shared_ptr<FxList> fx_list(World& w) {
    WorldHook& h = hook();
    if (h.world == &w)
        if (auto l = h.list.lock()) return l;
    // The world keeps the list alive through its draw step; when the world goes, so does the
    // list, and the next world gets a fresh one even at the same address.
    auto list = std::make_shared<FxList>();
    World* wp = &w;
    w.add_overlay_builder(0, [list, wp](FrameDraw& out) { list->build(out, wp->clock.time); });
    h.world = &w;
    h.list = list;
    return list;
}

// ------------------------------------------------------------------ trail

void FxTrail::awake() {
    auto l = fx_list(world());
    l->add(this);
    list_ = l;
}

void FxTrail::on_destroy() {
    // The lock fails when the list has already gone with its world, and then there is nothing to
    // leave.
    if (auto l = list_.lock()) {
        l->remove(this);
        l->adopt_trail(std::move(pts_), style());
    }
}

// Points are recorded only while drawing, so a trail that has not been drawn twice while moving
// counts as standing still. The time check guards against two points from the same instant.
float FxTrail::motion_speed() const {
    if (pts_.size() < 2) return 0.0f;
    const TrailPoint& a = pts_[pts_.size() - 2];
    const TrailPoint& c = pts_.back();
    double dt = c.time - a.time;
    return dt > 1e-6 ? float(glm::length(c.pos - a.pos) / dt) : 0.0f;
}

void FxTrail::draw_fx(FxBatch& b) {
    if (!active_and_enabled()) return;
    vec3 head = node().transform_point(offset);
    // A node that hardly moves adds no points. The current head is passed separately to
    // draw_trail, so the strip still reaches the node between recordings.
    if (pts_.empty() || glm::length(head - pts_.back().pos) >= min_step) pts_.push_back({head, b.time});
    while (pts_.size() > 1 && b.time - pts_.front().time > seconds) pts_.pop_front();
    while (pts_.size() > 256) pts_.pop_front();
    draw_trail(b, pts_, style(), head, true);
    if (glow_size > 0.0f) {
        // a flickering exhaust: bright core and a wider coloured halo
        float flick = 0.85f + 0.15f * std::sin(float(b.time) * 61.0f + float(reinterpret_cast<uintptr_t>(this) % 97));
        b.sprite(head, glow_size * flick, glow_color);
        b.sprite(head, glow_size * 0.4f, vec4(1.0f, 1.0f, 1.0f, glow_color.a * 0.9f));
    }
}

// ------------------------------------------------------------------ burst

void FxBurst::awake() {
    static uint32_t counter = 0;
    // Gives each burst its own pattern. The seed must stay fixed for the burst's life, since
    // draw_fx recomputes all particles from it in each frame.
    seed_ = hash_u32(++counter);
    t0_ = world().clock.time;
    auto l = fx_list(world());
    l->add(this);
    list_ = l;
}

void FxBurst::on_destroy() {
    if (auto l = list_.lock()) l->remove(this);
}

void FxBurst::draw_fx(FxBatch& b) {
    if (!active_and_enabled() || duration <= 0.0f) return;
    // Particles are functions of t and the seed, with nothing stored between frames, so skipped
    // frames don't alter their paths. After duration the burst draws nothing but stays listed
    // until it is destroyed.
    float t = float(b.time - t0_);
    if (t < 0.0f || t > duration) return;
    float u = t / duration;
    vec3 c = node().position();
    // Sprites sit on the side towards the camera, or the planet's depth would cut them in half.
    vec3 to_cam = glm::normalize(b.cam_pos - c);
    vec3 cs = c + to_cam * (flash_size * 0.5f);
    vec3 up = node().up();
    // Text other than "up" and "down" gives 0. That makes out_axis zero, which also switches off
    // the offsets along it and the pull on the chunks.
    float side = hemisphere == "up" ? 1.0f : (hemisphere == "down" ? -1.0f : 0.0f);
    vec3 out_axis = up * side;

    // flash: a quick bloom, then a slow fade
    float grow = 1.0f - std::pow(1.0f - clamp01(u * 4.0f), 3.0f);
    // Higher powers fade sooner: halfway through, fade is 0.25 and flash_fade about 0.41, so the
    // inner flash dims before the wider one.
    float fade = std::pow(1.0f - u, 2.0f);
    float flash_fade = std::pow(1.0f - u, 1.3f);
    b.sprite(cs + out_axis * 0.15f, flash_size * (0.6f + 0.9f * grow), flash_color * vec4(1, 1, 1, flash_fade));
    b.sprite(cs + out_axis * 0.1f, flash_size * (0.4f + 0.5f * grow), flash_color * vec4(1, 1, 1, fade));
    b.sprite(cs, flash_size * 0.5f * (1.0f - u), vec4(1.0f, 1.0f, 0.95f, clamp01(1.0f - u * 2.0f)));
    // lingering glow of the fire ball
    b.sprite(cs + out_axis * (0.3f * u), flash_size * (0.8f + 0.6f * u),
             vec4(vec3(flash_color) * 0.6f, 0.35f * std::pow(1.0f - u, 1.5f)));
    // shock ring along the surface, lifted off it a little
    if (ring_size > 0.0f) {
        vec3 n = side != 0.0f ? up : vec3(0.0f);
        // The square root makes the ring shoot out and then slow: at u = 0.25 it already has 0.2 +
        // 0.8 * 0.5 = 0.6 of its size.
        b.ring(c + out_axis * 0.12f, n, ring_size * (0.2f + 0.8f * std::sqrt(u)),
               ring_color * vec4(1, 1, 1, std::pow(1.0f - u, 1.5f)));
    }

    auto dir_of = [&](uint32_t i) {
        vec3 d = hash_dir(seed_, i);
        if (side != 0.0f) {
            // Mirrors directions that point inwards, then leans them towards the axis. After the
            // mirroring the sum can't cancel out, so normalising is well defined.
            if (glm::dot(d, out_axis) < 0.0f) d = glm::reflect(d, out_axis);
            d = glm::normalize(d + out_axis * 0.5f);
        }
        return d;
    };
    // sparks: fast, slowing down, streaked along their flight
    for (int i = 0; i < sparks; ++i) {
        vec3 d = dir_of(uint32_t(i));
        // The offsets keep the random values apart: up to 50 sparks take direction indices 0 to
        // 99, speeds start at 100 and lifetimes at 200.
        float sp = spark_speed * (0.45f + 0.55f * hashf(seed_, 100u + uint32_t(i)));
        // Speed drops to a tenth of sp by the end but never turns negative, so sparks don't fly
        // back. With sp = 4 and 0.9 s, the full path is 4 * 0.9 * 0.55 = 1.98 units.
        float travel = sp * t * (1.0f - 0.45f * u);
        vec3 p = c + d * travel;
        float len = 0.2f + sp * 0.09f * (1.0f - u);
        float life = 0.6f + 0.4f * hashf(seed_, 200u + uint32_t(i));
        float a = clamp01(1.0f - u / life);
        if (a <= 0.0f) continue;
        b.streak(p - d * len, p, 0.17f, spark_color * vec4(1, 1, 1, a));
    }
    // chunks: tumbling debris that glows while hot, pulled back by the planet
    for (int i = 0; i < chunks; ++i) {
        vec3 d = dir_of(500u + uint32_t(i));
        float sp = chunk_speed * (0.5f + 0.5f * hashf(seed_, 300u + uint32_t(i)));
        // The pull grows with the square of time, reaching about 1.3 units after 0.9 s, and acts
        // against out_axis rather than world down.
        vec3 p = c + d * sp * t - out_axis * (1.6f * t * t);
        vec3 axis = hash_dir(seed_, 700u + uint32_t(i));
        float spin = (4.0f + 6.0f * hashf(seed_, 400u + uint32_t(i))) * t;
        float s = chunk_size * (0.6f + 0.8f * hashf(seed_, 450u + uint32_t(i))) * (1.0f - 0.6f * u);
        // Read from the right: scale, spin about the chunk's own centre, then move. Moving before
        // the spin would swing the chunk around the world origin.
        glm::mat4 m = glm::translate(glm::mat4(1.0f), p) * glm::rotate(glm::mat4(1.0f), spin, axis) *
                      glm::scale(glm::mat4(1.0f), vec3(s));
        // Heat falls from 1 to 0 and drives the chunk's own light as well as the size and alpha of
        // its halo, so both cool together.
        float heat = std::pow(1.0f - u, 2.0f);
        b.mesh(chunk_mesh(), m, chunk_color, vec3(spark_color) * heat * 0.9f);
        b.sprite(p, s * 3.0f * heat, spark_color * vec4(1, 1, 1, 0.5f * heat));
    }
}

} // namespace eng::fx
