#pragma once
// The engine's one place: scenes and their nodes, the frame loop, routines, delayed calls,
// deferred destruction, and the subsystems (clock, random, input, physics, tweens, paths, audio).
// Reached through eng::world(); tests call eng::reset_world() for a clean engine.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.h"
#include "engine/handle.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/signal.h"

namespace pugi {
class xml_node;
}

namespace eng {

class Input;
class Physics;
class Tweens;
class PathLibrary;
class Prefs;
struct Device;
class Renderer;
struct FrameDraw;
class Camera;
class Audio;

struct GuiEvent {
    enum class Type : uint8_t { Press, Drag, Release, Repaint } type = Type::Repaint;
    vec2 pos{0.0f}; // window pixels, origin top-left
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- subsystems
    GameClock clock;
    WallClock wall;
    Random random;
    Input& input() { return *input_; }
    Physics& physics() { return *physics_; }
    Tweens& tweens() { return *tweens_; }
    PathLibrary& paths() { return *paths_; }
    Prefs& prefs() { return *prefs_; }
    Device& device() { return *device_; }
    Audio& audio() { return *audio_; }
    void set_prefs(std::unique_ptr<Prefs> p);

    // ---- nodes
    Node* create_node(std::string name, Node* parent = nullptr);
    Node* find(std::string_view name) const;            // active node with that name, anywhere
    Node* find_path(std::string_view path) const;       // "Root/Child/Leaf" from a root
    Node* find_any(std::string_view name) const;        // also inactive ones
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    void destroy(Node* n, double delay = 0.0);          // end of frame, or after delay seconds
    void destroy_now(Node* n);                          // at once (never while iterating that node)
    void destroy_children(Node* n);
    size_t node_count() const;

    // ---- scene data and templates
    // Loads assets/Scenes/<name>.xml at the end of the frame; nodes marked to survive stay.
    void load_scene(const std::string& name);
    bool load_scene_now(const std::string& name); // start-up and tests
    const std::string& scene_name() const { return scene_name_; }
    // Builds a scene from XML text, adds it to the current one (tests and tools).
    bool add_scene_text(const std::string& xml, const std::string& label = "inline");
    // Clones a template by resource path ("Prefab/Rocket/1001"); null with a log line when missing.
    Node* instantiate(const std::string& resource, const vec3& pos, const quat& rot, Node* parent = nullptr);
    Node* instantiate(const std::string& resource, Node* parent = nullptr);
    // Clones a live node with its subtree; references inside the subtree point into the copy.
    Node* clone(const Node& source, Node* parent = nullptr, bool keep_world = true);
    Node* clone(const Node& source, const vec3& pos, const quat& rot, Node* parent = nullptr);
    bool has_template(const std::string& resource);

    // ---- frame loop
    // One frame of dt real seconds (scaled by clock.time_scale). The order lives in world.cpp.
    void step_frame(float dt);
    // Background: nothing of the game runs, routines and delayed calls stand still.
    void set_background(bool background);
    bool in_background() const { return background_; }
    void queue_gui_event(const GuiEvent& e) { gui_events_.push_back(e); }
    void set_screen_size(int w, int h) { screen_w_ = w; screen_h_ = h; }
    // Work other threads queued for the main thread (services with a thread of their own)
    // is handed over here, at the frame's first step, with the frame's unscaled seconds.
    // Listeners connect with ScopedConnection; their queues are theirs to lock.
    Signal<float> drain_threads;
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }
    Camera* main_camera() const;

    // Builds the draw list of this frame (meshes, overlay). Called after step_frame.
    void build_frame(FrameDraw& out);
    // Hooks that add overlay draws (UI, text) in order; the UI layer registers itself here.
    using OverlayBuilder = std::function<void(FrameDraw&)>;
    void add_overlay_builder(int order, OverlayBuilder fn);
    // An inset camera's picture wanted in this window-pixel rectangle (x, y, w, h) this frame;
    // called while the overlay is built (ui::SceneView).
    void request_inset(Camera* camera, vec4 rect_px) { inset_requests_.emplace_back(camera, rect_px); }

    // Draw-side components register themselves here.
    std::vector<Camera*> cameras;
    std::vector<class Light*> lights;
    std::vector<class MeshRenderer*> mesh_renderers;

    // ---- ending the run: a start that must not go on asks the app to stop after this frame
    void request_stop(int exit_code) { stop_code_ = exit_code; }
    std::optional<int> stop_requested() const { return stop_code_; }

    // ---- timers used by components (see Component)
    RoutineId start_routine(Component& owner, Routine r, std::string name);
    void stop_routine(const Component& owner, RoutineId id);
    void stop_routine(const Component& owner, std::string_view name);
    void stop_routines_of(const Component& owner);
    bool routine_running(const Component& owner, std::string_view name) const;
    void invoke(Component& owner, std::string method, double delay, double period, bool repeating);
    void cancel_invoke(const Component& owner, std::string_view method); // empty: all
    bool is_invoking(const Component& owner, std::string_view method) const;
    void after(Component* owner, double delay, std::function<void()> fn);

    // Number of routines and delayed calls held, including ones started since the last pass
    // (stopped ones are let go at the next pass). Tests, diagnostics.
    size_t routine_count() const { return routines_.size() + new_routines_.size(); }
    size_t timer_count() const { return timers_.size() + new_timers_.size(); }

private:
    friend class Node;
    friend class Component;
    friend class SceneBuilder;

    // Waits are kept as a game-time deadline plus the frame they began in, so a wait counts
    // from the moment it was asked for, whichever stage of the frame (or none) asked.
    struct RoutineEntry {
        RoutineId id;
        Ref<Component> owner;
        std::string name;
        Routine routine;
        uint64_t since_frame = 0; // frame of the last suspension: never resumed in that frame
        double due = 0.0;         // game time of the end of a seconds wait
    };
    struct Timer {
        Ref<Component> owner; // empty: engine-owned (delayed destroy)
        bool has_owner = false;
        std::string method;
        std::function<void()> fn;
        double due = 0.0;         // game time it fires at
        uint64_t since_frame = 0; // frame it was set (or last fired) in
        double period = 0.0;
        bool repeating = false;
        bool dead = false;
    };
    void arm(RoutineEntry& e);
    bool routine_ready(RoutineEntry& e) const;
    Timer make_timer(double delay);
    void notify_destroy(Component& c);

    void attach_root(std::unique_ptr<Node> n);
    void register_component(Component& c);
    void on_hierarchy_activated(Node& n);
    void on_hierarchy_deactivated(Node& n);
    void queue_start(Component& c);
    void run_starts();
    void run_updates(float dt);
    void run_gui();
    void run_timers();
    bool resume(RoutineEntry& e);
    void run_fixed_steps(float dt);
    void flush_destroys();
    void finish_node(Node& n); // on_destroy hooks, timers, physics
    void do_scene_switch();
    Node* instantiate_xml(const pugi::xml_node& root, const std::string& label, const vec3* pos, const quat* rot,
                          Node* parent);
    const pugi::xml_node* template_root(const std::string& resource);
    void awake_batch(Node& root);

    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Component*> updaters_, fixed_updaters_, gui_receivers_;
    std::vector<Ref<Component>> pending_starts_;
    uint64_t start_seq_ = 0;
    std::vector<RoutineEntry> routines_;
    std::vector<RoutineEntry> new_routines_;
    bool running_timers_ = false;
    uint64_t next_routine_ = 1;
    std::vector<Timer> timers_;
    std::vector<Timer> new_timers_;
    std::vector<Ref<Node>> destroy_queue_;
    std::vector<Ref<Component>> component_removals_;
    std::deque<GuiEvent> gui_events_;
    std::string scene_name_;
    std::string pending_scene_;
    float fixed_accum_ = 0.0f;
    bool background_ = false;
    std::optional<int> stop_code_;
    bool lists_dirty_ = false;
    int screen_w_ = 540, screen_h_ = 960;
    std::vector<std::pair<int, OverlayBuilder>> overlay_builders_;
    std::vector<std::pair<Camera*, vec4>> inset_requests_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<PathLibrary> paths_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<Audio> audio_;
    struct TemplateCache;
    std::unique_ptr<TemplateCache> templates_;
};

World& world();
// Throws the engine away and builds a new one (tests; the start of a run).
World& reset_world();

} // namespace eng
