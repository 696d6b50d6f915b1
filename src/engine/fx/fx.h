#pragma once
// Glowing effects drawn by code every frame: trails behind moving nodes and short bursts
// (flash, shock ring, sparks, tumbling chunks). All glow geometry of a frame goes into one
// additive mesh with one soft texture, so forty trails cost one draw call.
// Nothing here runs in the frame step: positions are sampled when the frame is built, so a
// headless run pays nothing for looks.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/render_types.h"

namespace eng {
class World;
}

namespace eng::fx {

// Geometry of one frame. Sprites use the glow half of the atlas, rings the ring half.
class FxBatch {
public:
    vec3 cam_pos{0.0f};
    double time = 0.0;
    // Camera-facing strip through pts; widths and colours per point (colour alpha fades).
    void ribbon(const vec3* pts, const float* widths, const vec4* colors, size_t n);
    void sprite(const vec3& center, float size, const vec4& color);
    void ring(const vec3& center, const vec3& normal, float radius, const vec4& color);
    // A glowing line from a to b (a spark).
    void streak(const vec3& a, const vec3& b, float width, const vec4& color);
    // An extra lit mesh (debris chunks).
    void mesh(const MeshPtr& m, const glm::mat4& model, const vec4& color, const vec3& emissive);

    MeshData* glow = nullptr;
    std::vector<MeshDraw>* solid = nullptr;

private:
    void quad(const vec3& a, const vec3& b, const vec3& c, const vec3& d, const vec4& color, const vec4& uv);
};

class FxDrawable {
public:
    virtual ~FxDrawable() = default;
    virtual void draw_fx(FxBatch& batch) = 0;
    // How fast it moves on screen, world units a second (how often it must be drawn).
    virtual float motion_speed() const { return 1e9f; }
};

struct TrailPoint {
    vec3 pos;
    double time;
};

struct TrailStyle {
    vec4 color{1.0f, 0.6f, 0.2f, 1.0f};
    vec4 tail_color{1.0f, 0.2f, 0.05f, 0.0f};
    float width = 0.25f;
    float seconds = 0.35f; // how long a point of the trail stays visible
};

// The per-world list of effects and the trails left behind by destroyed nodes.
class FxList {
public:
    // Fading trails of destroyed nodes kept at most; the oldest goes first.
    static constexpr size_t kMaxGhosts = 64;
    void add(FxDrawable* d) { items_.push_back(d); }
    void remove(FxDrawable* d);
    void adopt_trail(std::deque<TrailPoint> pts, const TrailStyle& style);
    void build(FrameDraw& out, double time);
    size_t size() const { return items_.size(); }
    size_t ghost_count() const { return ghosts_.size(); }
    // The fastest effect's speed (0 with none; fading trails count as fast).
    float fastest() const;

private:
    struct Ghost {
        std::deque<TrailPoint> pts;
        TrailStyle style;
    };
    std::vector<FxDrawable*> items_;
    std::vector<Ghost> ghosts_;
    std::shared_ptr<MeshData> glow_;
    std::vector<MeshDraw> solid_;
};

// The list of this world; registers its draw step with the world the first time.
std::shared_ptr<FxList> fx_list(World& w);

// Draws a trail through recent points with per-point fade.
void draw_trail(FxBatch& b, const std::deque<TrailPoint>& pts, const TrailStyle& s, const vec3& head, bool has_head);

// A trail behind its node, with a glow at the node's exhaust (offset in the node's space).
class FxTrail : public Component, public FxDrawable {
public:
    vec4 color{1.0f, 0.6f, 0.2f, 1.0f};
    vec4 tail_color{1.0f, 0.2f, 0.05f, 0.0f};
    float width = 0.25f;
    float seconds = 0.35f;
    vec4 glow_color{1.0f, 0.8f, 0.4f, 1.0f};
    float glow_size = 0.6f;
    vec3 offset{0.0f, 0.0f, -0.5f};
    float min_step = 0.05f; // world units between recorded points

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    void draw_fx(FxBatch& batch) override;
    size_t point_count() const { return pts_.size(); }
    float motion_speed() const override; // from the last two recorded points
    TrailStyle style() const { return TrailStyle{color, tail_color, width, seconds}; }

private:
    std::deque<TrailPoint> pts_;
    std::weak_ptr<FxList> list_;
};

// A one-shot explosion: flash, shock ring, sparks and chunks, over `duration` seconds from its
// creation. Sparks and chunks fly into the hemisphere of the node's +y ("up"), -y ("down") or
// every way ("all").
class FxBurst : public Component, public FxDrawable {
public:
    float duration = 0.9f;
    vec4 flash_color{1.0f, 0.75f, 0.35f, 1.0f};
    float flash_size = 2.0f;
    vec4 ring_color{1.0f, 0.5f, 0.2f, 0.8f};
    float ring_size = 1.6f;
    int sparks = 14;
    vec4 spark_color{1.0f, 0.7f, 0.3f, 1.0f};
    float spark_speed = 4.0f;
    int chunks = 6;
    vec4 chunk_color{0.35f, 0.3f, 0.28f, 1.0f};
    float chunk_size = 0.12f;
    float chunk_speed = 2.5f;
    std::string hemisphere = "up";

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    void draw_fx(FxBatch& batch) override;
    double started() const { return t0_; }

private:
    double t0_ = 0.0;
    uint32_t seed_ = 1;
    std::weak_ptr<FxList> list_;
};

} // namespace eng::fx
