#pragma once
// Movement tweens: along an authored path (a smooth curve through its points), along a point
// list, or to a point; eases; facing; named start/completion callbacks; position shakes.
// Tests drive Tweens::step directly.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {

class Node;
class Component;

enum class Ease { Linear, OutSine, InCirc, OutQuad, InOutSine };
float apply_ease(Ease e, float t);
bool parse_ease(const std::string& s, Ease& out);

// Named point lists from the scene data ("PlanetIn_0", "AS_Path_Near_3", ...).
class PathLibrary {
public:
    void set(const std::string& name, std::vector<vec3> points) { paths_[name] = std::move(points); }
    const std::vector<vec3>* get(const std::string& name) const;
    bool has(const std::string& name) const { return paths_.count(name) > 0; }
    size_t size() const { return paths_.size(); }
    void clear() { paths_.clear(); }

private:
    std::map<std::string, std::vector<vec3>, std::less<>> paths_;
};

// Point on the smooth curve through pts (centripetal Catmull-Rom, ends extended straight), u in
// [0, 1] by arc length.
vec3 sample_path(const std::vector<vec3>& pts, float u);

struct PathCurve {
    static constexpr int per_seg = 16;
    std::vector<vec3> pts;
    std::vector<float> acc;
    void build(std::vector<vec3> points);
    vec3 at(float u) const;
};

enum class Facing { None, AlongPath, LookAtPoint };

struct TweenSpec {
    std::vector<vec3> points;   // one point: a move to it from the current position
    bool from_current = false;  // prepend the node's position (a "move to")
    float duration = 1.0f;
    float delay = 0.0f;
    Ease ease = Ease::Linear;
    Facing facing = Facing::None;
    vec3 look_point{0.0f};
    bool local = false;         // points in the parent's space
    Ref<Component> callback_target;
    std::string on_start;
    std::string on_complete;
    std::function<void()> on_complete_fn;
};

class Tweens {
public:
    // A new move on a node replaces the running one.
    uint64_t move(Node& node, TweenSpec plan);
    // Shakes the local position by up to amount, fading out, then restores it.
    uint64_t shake(Node& node, const vec3& amount, float duration, float delay = 0.0f);
    void stop(Node& node);            // every tween of the node, no callbacks
    bool moving(const Node& node) const;
    void step(float dt);              // the frame loop calls this once per frame
    size_t count() const { return items_.size(); }
    void clear() { items_.clear(); }

private:
    struct Item {
        uint64_t id;
        Ref<Node> node;
        bool is_shake = false;
        TweenSpec plan;
        double time = 0.0;
        bool started = false;
        vec3 shake_amount{0.0f}, shake_base{0.0f};
        uint32_t seed = 1;
        PathCurve curve;
    };
    std::vector<Item> items_;
    uint64_t next_id_ = 1;
};

} // namespace eng
