/*
 * Owns one running engine, its node trees, hook lists, routines, timers and subsystems, and moves
 * them on by a frame in step_frame. Nodes come from XML or from clones: a tree is built and linked
 * first, then its references are fixed, then components are registered and woken, and start hooks
 * wait for run_starts. destroy only marks and queues a node; flush_destroys runs its hooks and
 * frees it near the end of the frame. Hooks may add or destroy objects while lists are being
 * walked, so loops go by index, additions wait in separate lists and Refs are looked up again.
 */
#include "engine/world.h"

#include <algorithm>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/audio/audio.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render/render_types.h"
#include "engine/render_components.h"
#include "engine/signal.h"
#include "engine/tween.h"

namespace eng {

// ---------------------------------------------------------------- the one place

namespace {
std::unique_ptr<World> g_world;
uint64_t g_generation = 0;
} // namespace

uint64_t world_generation() { return g_generation; }
std::weak_ptr<const char> life_of(Component& c) { return c.ref().token(); }
std::weak_ptr<const char> life_of(Node& n) { return n.ref().token(); }

// Made on first use, so no setup call is needed before it.
World& world() {
    if (!g_world) g_world = std::make_unique<World>();
    return *g_world;
}

World& reset_world() {
    auto old = std::move(g_world);
    // The old world runs its destroy hooks and is freed before the count goes up, so its signal
    // connections still belong to the current generation during those hooks.
    old.reset();
    ++g_generation; // every signal connection of the old engine dies with it
    g_world = std::make_unique<World>();
    return *g_world;
}

struct World::TemplateCache {
    // A null document records a template that could not be loaded, so the file is not tried again.
    std::unordered_map<std::string, std::unique_ptr<pugi::xml_document>> docs;
};

World::World()
    : input_(std::make_unique<Input>()), physics_(std::make_unique<Physics>()), tweens_(std::make_unique<Tweens>()),
      paths_(std::make_unique<PathLibrary>()), prefs_(std::make_unique<Prefs>()), device_(std::make_unique<Device>()),
      audio_(std::make_unique<Audio>()), templates_(std::make_unique<TemplateCache>()) {
    // Until set_prefs brings another store, preferences live in memory only and are gone with the
    // world.
    prefs_->open(":memory:");
}

World::~World() {
    // Hooks of dying components still see a whole engine.
    for (auto& r : roots_) finish_node(*r);
    // These lists hold plain component pointers, so they are emptied before roots_ frees the
    // components. Routines go first too, as a suspended one may still refer to its component.
    updaters_.clear();
    fixed_updaters_.clear();
    gui_receivers_.clear();
    routines_.clear();
    new_routines_.clear();
    roots_.clear();
}

void World::set_prefs(std::unique_ptr<Prefs> p) { prefs_ = std::move(p); }

// ---------------------------------------------------------------- nodes

void World::attach_root(std::unique_ptr<Node> n) {
    // Links the tree in and no more: registering components and calling their hooks is left to the
    // caller, once references are fixed.
    n->set_world_recursive(this);
    roots_.push_back(std::move(n));
}

Node* World::create_node(std::string name, Node* parent) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    n->set_world_recursive(this);
    if (parent) {
        n->parent_ = parent;
        parent->children_.push_back(std::move(n));
    } else {
        roots_.push_back(std::move(n));
    }
    // The pointer stays valid after the move, because only the ownership went into the list, not
    // the node.
    return raw;
}

namespace {
Node* find_in(const Node& n, std::string_view name, bool active_only) {
    // Cuts off the whole subtree: nothing below a node on its way out is found, nor below an
    // inactive one when active_only is set.
    if (n.destroying() || (active_only && !n.active_self())) return nullptr;
    // Parents are tested before their children, so the first match in tree order wins.
    if (n.name == name) return const_cast<Node*>(&n);
    for (auto& c : n.children())
        if (Node* f = find_in(*c, name, active_only)) return f;
    return nullptr;
}
} // namespace

Node* World::find(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* f = find_in(*r, name, true)) return f;
    return nullptr;
}

// Like find, but inactive nodes count as well.
Node* World::find_any(std::string_view name) const {
    for (auto& r : roots_)
        if (Node* f = find_in(*r, name, false)) return f;
    return nullptr;
}

// "Main/Popups/Mask" looks for a root named Main and asks it for "Popups/Mask". When several roots
// share the name, the next is tried if the first has no such child. The root need not be active.
Node* World::find_path(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots_) {
        if (r->name != first || r->destroying()) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Node* f = r->find_child(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

// Counts what is still linked in, including inactive nodes and those waiting to be freed.
size_t World::node_count() const {
    size_t n = 0;
    std::vector<const Node*> stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const Node* x = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : x->children()) stack.push_back(c.get());
    }
    return n;
}

void World::destroy(Node* n, double delay) {
    if (!n) return;
    if (delay > 0) {
        Timer t = make_timer(delay);
        // The timer keeps a Ref, so a node that is gone by then is simply passed over. When the
        // timer fires, the node is queued and leaves at the end of that frame.
        Ref<Node> r = n->ref();
        t.fn = [this, r] {
            if (Node* x = r.get()) destroy(x);
        };
        new_timers_.push_back(std::move(t));
        return;
    }
    if (n->destroying_) return;
    // Marked at once, so searches skip the node from now on and a second call does not queue it
    // again. Its hooks and memory wait for flush_destroys.
    n->destroying_ = true;
    destroy_queue_.push_back(n->ref());
}

void World::destroy_children(Node* n) {
    if (!n) return;
    // destroy only queues, so the list being walked does not change.
    for (auto& c : n->children_) destroy(c.get());
}

void World::register_component(Component& c) {
    // The wants_ answers are read at registration only; a component that answers differently later
    // stays where it is.
    if (c.wants_update()) updaters_.push_back(&c);
    if (c.wants_fixed_update()) fixed_updaters_.push_back(&c);
    if (c.wants_gui()) gui_receivers_.push_back(&c);
}

void World::queue_start(Component& c) {
    // Without the second flag, a component switched off and on again before its start would be
    // queued twice.
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    pending_starts_.push_back(c.ref());
}

void World::on_hierarchy_activated(Node& n) {
    if (!n.active_in_hierarchy()) return;
    // By index, because an awake or enable hook may add components to this node; they are reached
    // in the same loop.
    for (size_t i = 0; i < n.components_.size(); ++i) {
        Component& c = *n.components_[i];
        if (c.removed_) continue;
        // Awake comes once in a component's life, on its first activation, so an object authored
        // inactive gets it only when it is switched on.
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        // The flag pairs the hooks: on_enable is not repeated before an on_disable has come
        // between.
        if (c.enabled_ && !c.enabled_notified_) {
            c.enabled_notified_ = true;
            c.on_enable();
            queue_start(c);
        }
    }
    for (size_t i = 0; i < n.children_.size(); ++i)
        if (n.children_[i]->active_self()) on_hierarchy_activated(*n.children_[i]);
}

void World::on_hierarchy_deactivated(Node& n) {
    for (auto& cp : n.components_) {
        Component& c = *cp;
        // Only a component that was told on_enable is told on_disable.
        if (c.enabled_notified_) {
            c.enabled_notified_ = false;
            c.on_disable();
        }
        stop_routines_of(c); // routines stop with their object
    }
    for (auto& ch : n.children_)
        if (ch->active_self()) on_hierarchy_deactivated(*ch);
}

void World::notify_destroy(Component& c) {
    // A component that never awoke has nothing to undo and hears nothing. The second flag keeps
    // on_destroy to one call, however many ways lead here.
    if (!c.awoken_ || c.destroy_notified_) return;
    c.destroy_notified_ = true;
    c.on_destroy();
}

void World::finish_node(Node& n) {
    // by index: a hook may add children or components here, and they go down with the node
    for (size_t i = 0; i < n.children_.size(); ++i) finish_node(*n.children_[i]);
    for (size_t i = 0; i < n.components_.size(); ++i) {
        Component& c = *n.components_[i];
        if (c.enabled_notified_) {
            c.enabled_notified_ = false;
            c.on_disable();
        }
        notify_destroy(c);
        // From here on the frame loops skip the component, though its memory stays until the node
        // is freed.
        c.removed_ = true;
    }
    tweens_->stop(n);
    n.destroying_ = true;
}

// Runs the hooks and frees the subtree before it returns, so plain pointers into it are dead
// afterwards. Use destroy for a node whose own code is still running.
void World::destroy_now(Node* n) {
    if (!n) return;
    finish_node(*n);
    // Makes the next flush_destroys compact the lists even when nothing is queued.
    lists_dirty_ = true;
    // Holes, not erasing: a frame hook may be walking these lists, and shifting them would skip
    // the component after it. The end of the frame compacts them.
    auto gone = [](Component* c) { return c && c->removed_; };
    std::replace_if(updaters_.begin(), updaters_.end(), gone, nullptr);
    std::replace_if(fixed_updaters_.begin(), fixed_updaters_.end(), gone, nullptr);
    std::replace_if(gui_receivers_.begin(), gui_receivers_.end(), gone, nullptr);
    auto& owner = n->parent_ ? n->parent_->children_ : roots_;
    auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == n; });
    if (it != owner.end()) owner.erase(it); // frees the subtree
}

void World::flush_destroys() {
    if (destroy_queue_.empty() && component_removals_.empty() && !lists_dirty_) return;
    // Cleared before the hooks below, so holes made by a destroy_now inside one of them are
    // compacted by the next call at the latest.
    lists_dirty_ = false;
    // The queue is taken away first, so what a hook destroys goes into a fresh one and waits for
    // the next flush.
    auto queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    std::vector<Ref<Node>> doomed; // a destroy hook may free some of them at once
    for (auto& r : queue)
        if (Node* n = r.get()) {
            // All hooks run before anything queued is freed here, so they can still look at each
            // other's nodes.
            finish_node(*n);
            doomed.push_back(r);
        }
    // Clears the null holes left by destroy_now together with the components removed in this pass.
    auto gone = [](Component* c) { return !c || c->removed_; };
    updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), gone), updaters_.end());
    fixed_updaters_.erase(std::remove_if(fixed_updaters_.begin(), fixed_updaters_.end(), gone), fixed_updaters_.end());
    gui_receivers_.erase(std::remove_if(gui_receivers_.begin(), gui_receivers_.end(), gone), gui_receivers_.end());
    // components removed on their own (their node may have gone at once meanwhile)
    auto removals = std::move(component_removals_);
    component_removals_.clear();
    for (auto& r : removals) {
        Component* c = r.get();
        if (!c) continue;
        // Does nothing for a component whose node was finished above, because its flag is already
        // set.
        notify_destroy(*c);
        auto& list = c->node_->components_;
        list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
    }
    // Free only the top-most doomed nodes, all chosen before any is freed: freeing a parent
    // frees the doomed children below it.
    std::vector<Node*> alive;
    for (auto& r : doomed)
        if (Node* n = r.get()) alive.push_back(n);
    std::vector<Node*> tops;
    for (Node* n : alive) {
        bool under = false;
        // With A and its child B both queued, B finds A above it and only A is erased, which frees
        // B as well. Erasing B afterwards would touch freed memory.
        for (Node* p = n->parent_; p && !under; p = p->parent_)
            under = std::find(alive.begin(), alive.end(), p) != alive.end();
        if (!under) tops.push_back(n);
    }
    for (Node* n : tops) {
        auto& owner = n->parent_ ? n->parent_->children_ : roots_;
        auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == n; });
        if (it != owner.end()) owner.erase(it);
    }
}

// ---------------------------------------------------------------- routines and timers

namespace {
// Frame times are floats: a wait of 0.2 s at 0.02 s per frame must end on the tenth frame,
// not one later because ten float steps sum to a hair under 0.2.
constexpr double kTimeSlack = 1e-5;
} // namespace

// Called after a resume, when the promise holds the wait the routine has just asked for.
void World::arm(RoutineEntry& e) {
    auto& p = e.routine.handle().promise();
    e.since_frame = clock.frame;
    e.due = clock.time + std::max(0.0, p.wait_seconds);
}

bool World::routine_ready(RoutineEntry& e) const {
    auto& p = e.routine.handle().promise();
    if (clock.frame <= e.since_frame) return false; // a wait always spans at least one frame
    // A wait in frames ignores the seconds: asked for 3 in frame 10, it is ready in frame 13.
    if (p.wait_frames > 0) return clock.frame >= e.since_frame + uint64_t(p.wait_frames);
    return clock.time >= e.due - kTimeSlack;
}

World::Timer World::make_timer(double delay) {
    Timer t;
    t.due = clock.time + std::max(0.0, delay);
    // Keeps even a delay of 0 from firing in the frame that made the timer.
    t.since_frame = clock.frame;
    return t;
}

RoutineId World::start_routine(Component& owner, Routine r, std::string name) {
    // An owner that is inactive or on no node gets no routine; the empty id returned says so and
    // the body never runs.
    if (!r.valid() || !owner.node_ || !owner.node_->active_in_hierarchy()) return {};
    RoutineEntry e{RoutineId{next_routine_++}, owner.ref(), std::move(name), std::move(r)};
    // Runs at once up to its first wait, like a call.
    e.routine.handle().resume();
    // Finished without waiting: the id is returned but there is nothing to keep.
    if (e.routine.done()) return e.id;
    arm(e);
    RoutineId id = e.id;
    new_routines_.push_back(std::move(e));
    return id;
}

void World::stop_routine(const Component& owner, RoutineId id) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.id == id && e.owner.get() == &owner) e.owner.reset();
}

void World::stop_routine(const Component& owner, std::string_view name) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.owner.get() == &owner && e.name == name) e.owner.reset();
}

void World::stop_routines_of(const Component& owner) {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.owner.get() == &owner) e.owner.reset();
}

bool World::routine_running(const Component& owner, std::string_view name) const {
    for (auto* list : {&routines_, &new_routines_})
        for (auto& e : *list)
            if (e.owner.get() == &owner && e.name == name && !e.routine.done()) return true;
    return false;
}

void World::invoke(Component& owner, std::string method, double delay, double period, bool repeating) {
    Timer t = make_timer(delay);
    t.owner = owner.ref();
    // Tells an owner that has died from a timer that never had one: the first cancels the call,
    // the second lets it run.
    t.has_owner = true;
    t.method = std::move(method);
    t.period = period;
    t.repeating = repeating;
    new_timers_.push_back(std::move(t));
}

void World::after(Component* owner, double delay, std::function<void()> fn) {
    Timer t = make_timer(delay);
    // Without an owner the callback runs whatever becomes of the objects it was meant for, so it
    // must guard its own references.
    if (owner) {
        t.owner = owner->ref();
        t.has_owner = true;
    }
    t.fn = std::move(fn);
    new_timers_.push_back(std::move(t));
}

void World::cancel_invoke(const Component& owner, std::string_view method) {
    for (auto* list : {&timers_, &new_timers_})
        for (auto& t : *list)
            if (t.has_owner && t.owner.get() == &owner && !t.method.empty() && (method.empty() || t.method == method))
                t.dead = true;
}

bool World::is_invoking(const Component& owner, std::string_view method) const {
    for (auto* list : {&timers_, &new_timers_})
        for (auto& t : *list)
            if (!t.dead && t.has_owner && t.owner.get() == &owner && t.method == method) return true;
    return false;
}

void World::run_timers() {
    // Everything started before this pass takes part; whatever the pass starts waits for the next.
    for (auto& e : new_routines_) routines_.push_back(std::move(e));
    new_routines_.clear();
    for (auto& t : new_timers_) timers_.push_back(std::move(t));
    new_timers_.clear();
    running_timers_ = true;
    for (size_t i = 0; i < routines_.size(); ++i) {
        // The reference stays good through the resume, because routines started meanwhile go into
        // new_routines_ and cannot move this list.
        RoutineEntry& e = routines_[i];
        Component* owner = e.owner.get();
        // An inactive owner ends its routine for good; it does not pause it.
        if (!owner || owner->removed_ || !owner->node_->active_in_hierarchy() || e.routine.done()) {
            e.owner.reset();
            continue;
        }
        if (!routine_ready(e)) continue;
        auto& p = e.routine.handle().promise();
        // Cleared before the body runs on, so a frame count left from the last wait cannot
        // override the seconds of the next one.
        p.wait_seconds = 0;
        p.wait_frames = 0;
        e.routine.handle().resume();
        if (e.routine.done()) e.owner.reset();
        else arm(e);
    }
    // An empty owner marks finished, stopped and orphaned routines alike, and all of them leave
    // here, once none is running.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& e) { return !e.owner.alive(); }),
                    routines_.end());

    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead) continue;
        // Unlike a routine, a timer still fires while its owner is inactive; only a dead or
        // removed owner cancels it.
        if (timers_[i].has_owner && (!timers_[i].owner.alive() || timers_[i].owner->removed_)) {
            timers_[i].dead = true;
            continue;
        }
        if (clock.frame <= timers_[i].since_frame || clock.time < timers_[i].due - kTimeSlack) continue;
        // copy what the call needs: it may add timers
        Ref<Component> owner = timers_[i].owner;
        std::string method = timers_[i].method;
        std::function<void()> fn = timers_[i].fn;
        if (timers_[i].repeating) {
            // Counted from the last due time, so the rhythm does not drift: with a period of 0.5,
            // a call due at 1.0 that runs at 1.01 is next due at 1.5. After a long frame the
            // missed calls are made up one per frame.
            timers_[i].due += std::max(timers_[i].period, 0.0);
            timers_[i].since_frame = clock.frame; // at most once per frame
        } else {
            // Settled before the call, so is_invoking no longer counts this timer inside it, and a
            // repeating call can cancel itself.
            timers_[i].dead = true;
        }
        if (fn) fn();
        else if (Component* c = owner.get()) c->call(method);
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
    running_timers_ = false;
}

// ---------------------------------------------------------------- the frame

void World::run_starts() {
    // A start hook may clone more objects; those start next frame with their own batch.
    if (pending_starts_.empty()) return;
    auto batch = std::move(pending_starts_);
    pending_starts_.clear();
    // Lower start_order goes first, and equal ones keep the order in which they were queued. A
    // reference that has died counts as 0 and is passed over below.
    std::stable_sort(batch.begin(), batch.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        int oa = a && a->type_ ? a->type_->start_order : 0;
        int ob = b && b->type_ ? b->type_->start_order : 0;
        return oa < ob;
    });
    for (auto& r : batch) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared before the checks, so a component that is disabled at this moment can be queued
        // again when it is next enabled.
        c->start_queued_ = false;
        if (c->started_ || c->removed_ || !c->active_and_enabled()) continue;
        c->started_ = true;
        c->start();
    }
}

void World::run_updates(float dt) {
    // Components registered during the pass are appended and reached, but started_ is still false,
    // so their first update waits until their start hook has run.
    for (size_t i = 0; i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (!c || c->removed_ || !c->started_ || !c->active_and_enabled()) continue;
        c->update(dt);
    }
}

void World::run_gui() {
    while (!gui_events_.empty()) {
        // Copied and taken off before the hooks, which may add events; those are handled in this
        // same loop. One receiver cannot keep an event from the next.
        GuiEvent e = gui_events_.front();
        gui_events_.pop_front();
        for (size_t i = 0; i < gui_receivers_.size(); ++i) {
            Component* c = gui_receivers_[i];
            if (c && !c->removed_ && c->started_ && c->active_and_enabled()) c->on_gui(e);
        }
    }
}

void World::run_fixed_steps(float dt) {
    constexpr int kMaxSteps = 5; // a long hitch doesn't turn into a spiral of catch-up steps
    fixed_accum_ += dt;
    int steps = 0;
    float fd = clock.fixed_delta;
    // With steps of 0.02 s, a frame of 0.05 s runs two and carries 0.01 s over to the next frame.
    while (fixed_accum_ >= fd && steps < kMaxSteps) {
        for (size_t i = 0; i < fixed_updaters_.size(); ++i) {
            Component* c = fixed_updaters_[i];
            if (c && !c->removed_ && c->started_ && c->active_and_enabled()) c->fixed_update(fd);
        }
        fixed_accum_ -= fd;
        ++steps;
    }
    // After the cap at most one step's worth is kept and the rest is dropped. A frame of 0.5 s
    // runs five steps, and of the 0.4 s left over 0.02 s remain.
    if (steps == kMaxSteps) fixed_accum_ = std::min(fixed_accum_, fd);
}

// The per-frame order, written once:
//  1. input       - this frame's pointer and keys are settled before anyone looks at them;
//                   sounds that ended on the mixer's thread are handed over here too, and
//                   so is whatever other threads queued for the main thread (drain_threads)
//  2. first-frame - hooks of components created since the last frame, by class order, so a
//                   component's first tick always sees its own start hook done
//  3. frame hooks - game logic (launchers, missiles, spawners, the planet's turn)
//  4. GUI hooks   - pointer events for immediate-mode consumers, after logic saw the frame
//  5. routines and delayed calls - on scaled game time, after the logic that started them
//  6. tweens      - movement after logic, so a move ordered this frame starts this frame
//  7. physics     - fixed 0.02 s steps with capped catch-up, then trigger contacts once, on
//                   the positions the frame produced
//  8. deferred destroys - nothing vanishes mid-frame under someone's iteration
//  9. scene switch - a requested scene loads once the old one has finished its frame
// 10. preferences  - the frame's sets are stored in one commit
// Drawing follows outside (build_frame), so the picture shows the settled state.
void World::step_frame(float real_dt) {
    // In the background nothing moves, the clock and the frame count included, so waits do not run
    // out meanwhile.
    if (background_) return;
    // With a time scale of 0 all hooks still run, with a dt of 0: waits in seconds stand still,
    // waits in frames go on.
    float dt = real_dt * clock.time_scale;
    clock.unscaled_delta = real_dt;
    clock.delta = dt;
    clock.time += dt;
    clock.run_time += real_dt;
    // Raised before any hook, so whatever is started during this frame carries its number and
    // waits for a later one.
    ++clock.frame;

    prefs_->begin_frame();
    input_->begin_frame();
    audio_->drain();
    drain_threads.emit(real_dt);
    run_starts();
    run_updates(dt);
    run_gui();
    run_timers();
    tweens_->step(dt);
    run_fixed_steps(dt);
    physics_->dispatch_contacts();
    flush_destroys();
    if (!pending_scene_.empty()) do_scene_switch();
    prefs_->end_frame(); // the frame's sets in one commit
}

void World::set_background(bool bg) {
    if (bg == background_) return;
    background_ = bg;
    audio_->set_background(bg);
    // Collected as Refs before the first hook is called, because on_app_pause may change the tree
    // or destroy components further down the list.
    std::vector<Ref<Component>> all;
    std::vector<Node*> stack;
    for (auto& r : roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        // Nothing below an inactive node can be active, so the subtree is skipped.
        if (!n->active_in_hierarchy()) continue;
        for (auto& c : n->components_)
            if (!c->removed_ && c->awoken_) all.push_back(c->ref());
        for (auto& ch : n->children_) stack.push_back(ch.get());
    }
    for (auto& r : all)
        if (Component* c = r.get()) c->on_app_pause(bg);
}

Camera* World::main_camera() const {
    Camera* best = nullptr;
    for (Camera* c : cameras)
        if (!c->inset && c->active_and_enabled() && (!best || c->depth < best->depth)) best = c;
    return best;
}

void World::add_overlay_builder(int order, OverlayBuilder fn) {
    overlay_builders_.emplace_back(order, std::move(fn));
    // Builders run from low to high, so a higher order is appended later. The sort is stable, so
    // equal orders keep the order in which they were added.
    std::stable_sort(overlay_builders_.begin(), overlay_builders_.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
}

void World::build_frame(FrameDraw& out) {
    out.width = screen_w_;
    out.height = screen_h_;
    out.meshes.clear();
    out.overlay.clear();
    out.insets.clear();
    inset_requests_.clear();
    Camera* main = main_camera();
    // Without an active camera, the camera, clear colour and background already in out are left as
    // they were.
    if (Camera* cam = main) {
        out.camera.view = cam->view_matrix();
        out.camera.proj = cam->projection_matrix();
        out.camera.position = cam->node().position();
        out.clear_color = cam->background;
        out.background = cam->background_image.empty() ? nullptr : AssetLibrary::get().image(cam->background_image);
    }
    for (Light* l : lights)
        if (l->active_and_enabled()) {
            out.light_dir = glm::normalize(l->direction);
            out.light_color = l->color * l->intensity;
            out.ambient = l->ambient;
            break;
        }
    // layers an open inset draws are its own
    int32_t inset_layers = 0;
    for (Camera* c : cameras)
        if (c->inset && c->active_and_enabled()) inset_layers |= c->culling_mask;
    // An active inset with only bit 5 in its mask takes layer 5 away from the main picture.
    // Without a main camera the mask starts as -1, which is every layer.
    const int32_t main_layers = (main ? main->culling_mask : -1) & ~inset_layers;
    for (MeshRenderer* m : mesh_renderers)
        if (m->active_and_enabled() && (main_layers >> (m->node().layer & 31) & 1)) m->emit(out);
    // Run before the insets, because inset requests made while the overlay is built are drawn in
    // this same frame.
    for (auto& [order, fn] : overlay_builders_) fn(out);
    for (auto& [cam, rect] : inset_requests_) {
        // The size check also keeps a height of 0 out of the aspect ratio below.
        if (!cam->active_and_enabled() || rect.z < 1.0f || rect.w < 1.0f) continue;
        FrameDraw part;
        for (MeshRenderer* m : mesh_renderers)
            if (m->active_and_enabled() && cam->draws_layer(m->node().layer)) m->emit(part);
        InsetDraw& d = out.insets.emplace_back();
        d.rect = rect;
        d.camera.view = cam->view_matrix();
        d.camera.proj = cam->projection_matrix(rect.z / rect.w);
        d.camera.position = cam->node().position();
        d.meshes = std::move(part.meshes);
    }
    inset_requests_.clear();
}

// ---------------------------------------------------------------- scene data

class SceneBuilder {
public:
    // Builds detached trees from XML and lists their nodes in batch_. A field that names a node
    // may leave a fix in ctx_.deferred, so it can point to one that is built later. The resolve
    // callback captures this, so the builder must stay where it was made.
    SceneBuilder(World& w, std::string label) : world_(w), label_(std::move(label)) {
        ctx_.resolve = [this](const std::string& path, Node* self) { return resolve(path, self); };
    }

    // x by value: template_root hands out one shared handle that a nested <use> overwrites.
    std::unique_ptr<Node> build(pugi::xml_node x, int depth = 0) {
        // A template that uses itself would otherwise recurse without end.
        if (depth > 64) {
            log_error(label_ + ": nesting too deep");
            return nullptr;
        }
        std::unique_ptr<Node> n;
        if (std::string_view(x.name()) == "use") {
            const pugi::xml_node* troot = world_.template_root(x.attribute("template").as_string());
            if (!troot) {
                log_error(label_ + ": missing template " + std::string(x.attribute("template").as_string()));
                return nullptr;
            }
            // The template's root becomes this node. The attributes, components and children of
            // the use element are then applied on top, so its name or position replaces the
            // template's.
            n = build(*troot, depth + 1);
            if (!n) return nullptr;
        } else {
            n = std::make_unique<Node>(x.attribute("name").as_string("Node"));
        }
        n->world_ = &world_;
        apply_node_attributes(*n, x);
        for (auto c = x.first_child(); c; c = c.next_sibling()) {
            std::string_view tag = c.name();
            if (tag == "c") add_component(*n, c);
            else if (tag == "node" || tag == "use") {
                if (auto child = build(c, depth + 1)) {
                    child->parent_ = n.get();
                    n->children_.push_back(std::move(child));
                }
            }
        }
        batch_.push_back(n.get());
        return n;
    }

    // An absent or unreadable attribute leaves the value alone, which keeps what a template has
    // set.
    void apply_node_attributes(Node& n, const pugi::xml_node& x) {
        LoadContext tmp;
        if (auto a = x.attribute("name")) n.name = a.as_string();
        if (auto a = x.attribute("tag")) n.tag = a.as_string();
        if (auto a = x.attribute("layer")) n.layer = a.as_int();
        if (auto a = x.attribute("active")) n.active_ = a.as_bool(true);
        if (auto a = x.attribute("keep")) n.keep_ = a.as_bool(false);
        vec3 v;
        quat q;
        if (auto a = x.attribute("pos"); a && FieldCodec<vec3>::parse(a.as_string(), v, tmp)) n.local_pos_ = v;
        if (auto a = x.attribute("rot"); a && FieldCodec<quat>::parse(a.as_string(), q, tmp)) n.local_rot_ = q;
        if (auto a = x.attribute("scale")) {
            float s;
            if (FieldCodec<vec3>::parse(a.as_string(), v, tmp)) n.local_scale_ = v;
            else if (parse_float(a.as_string(), s)) n.local_scale_ = vec3(s);
        }
    }

    void add_component(Node& n, const pugi::xml_node& x) {
        std::string type = x.attribute("type").as_string();
        const ComponentType* t = Registry::get().find(type);
        // The component is left out and the rest of the node still loads.
        if (!t || !t->create) {
            log_error(label_ + ": " + n.name + ": unknown component type \"" + type + "\"");
            return;
        }
        auto c = t->create();
        c->type_ = t;
        c->node_ = &n;
        // Relative references such as "./Child" are read from this node.
        ctx_.self = &n;
        // A second value for one field is refused: reference fixes of the first still point
        // into the field's storage, which a second parse of a list would reallocate.
        std::vector<std::string> seen;
        auto set_field = [&](const std::string& fname, const std::string& value) {
            if (fname == "type") return;
            if (std::find(seen.begin(), seen.end(), fname) != seen.end()) {
                log_error(label_ + ": " + n.name + "/" + type + "." + fname + ": given twice, the first value stays");
                return;
            }
            seen.push_back(fname);
            // This one belongs to the component itself and is not a registered field. Anything
            // other than "false" and "0" switches it on.
            if (fname == "enabled") {
                c->enabled_ = value != "false" && value != "0";
                return;
            }
            const FieldInfo* f = t->field(fname);
            if (!f) {
                log_error(label_ + ": " + n.name + "/" + type + ": no field \"" + fname + "\"");
                return;
            }
            if (!f->set(*c, value, ctx_))
                log_error(label_ + ": " + n.name + "/" + type + "." + fname + ": cannot read \"" + value + "\"");
        };
        for (auto a : x.attributes()) set_field(a.name(), a.value());
        // Values may also stand in f elements; both forms go through the same check for doubles.
        for (auto f = x.child("f"); f; f = f.next_sibling("f")) set_field(f.attribute("name").as_string(), f.text().as_string());
        n.components_.push_back(std::move(c));
    }

    Node* resolve(const std::string& text, Node* self) {
        if (text == ".") return self;
        if (text.rfind("./", 0) == 0) return self ? self->find_child(text.substr(2)) : nullptr;
        // Drops the leading mark: "@Main/Popups/Mask" becomes a search for Main and, below it,
        // "Popups/Mask".
        std::string path = text.substr(1);
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (Node* b : batch_)
            if (b->name == first && (!b->parent_ || std::find(batch_.begin(), batch_.end(), b->parent_) == batch_.end())) {
                if (slash == std::string::npos) return b;
                if (Node* f = b->find_child(path.substr(slash + 1))) return f;
            }
        if (Node* f = world_.find_path(path)) return f;
        // A bare name may lie at any depth in the world, inactive nodes included.
        if (slash == std::string::npos) return world_.find_any(path);
        return nullptr;
    }

    void finish() {
        // Has to run once the trees are linked into the world and before any hook, so that an
        // awake hook finds its references filled in.
        for (auto& fn : ctx_.deferred) fn();
        ctx_.deferred.clear();
    }

    World& world_;
    std::string label_;
    LoadContext ctx_;
    std::vector<Node*> batch_;
};

void World::awake_batch(Node& root) {
    // Creation hooks of the whole batch, in tree order; first-frame hooks come later.
    for (auto& c : root.components_) {
        // Puts components into the update lists in tree order, those of inactive nodes too; the
        // calls of awake come from on_hierarchy_activated.
        if (!c->removed_) register_component(*c);
    }
    for (auto& ch : root.children_) awake_batch(*ch);
}

const pugi::xml_node* World::template_root(const std::string& resource) {
    // A failed load is found here as well, as a null document, so its error is logged once.
    auto it = templates_->docs.find(resource);
    if (it == templates_->docs.end()) {
        auto file = resource_file(resource);
        std::unique_ptr<pugi::xml_document> doc;
        if (file) {
            doc = std::make_unique<pugi::xml_document>();
            auto res = doc->load_file(file->c_str());
            if (!res) {
                log_error("template " + resource + ": " + res.description());
                doc.reset();
            }
        }
        it = templates_->docs.emplace(resource, std::move(doc)).first;
    }
    if (!it->second) return nullptr;
    // One handle per thread, overwritten by the next call: copy it before anything that may look
    // up another template. The document it points into stays in the cache.
    static thread_local pugi::xml_node node;
    node = it->second->child("template").find_child([](pugi::xml_node n) {
        return std::string_view(n.name()) == "node" || std::string_view(n.name()) == "use";
    });
    return node ? &node : nullptr;
}

bool World::has_template(const std::string& resource) { return template_root(resource) != nullptr; }

Node* World::instantiate_xml(const pugi::xml_node& root_xml, const std::string& label, const vec3* pos, const quat* rot,
                             Node* parent) {
    SceneBuilder b(*this, label);
    pugi::xml_node copy = root_xml; // the builder may re-enter template_root
    auto n = b.build(copy);
    if (!n) return nullptr;
    Node* raw = n.get();
    // Right as it stands for a root, whose local pose is its world pose; under a parent it is set
    // again below.
    if (pos) raw->local_pos_ = *pos;
    if (rot) raw->local_rot_ = *rot;
    raw->dirty_ = true;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(n));
        raw->set_world_recursive(this);
        if (pos || rot) {
            // given pose is a world pose
            vec3 p = pos ? *pos : vec3(0.0f);
            quat q = rot ? *rot : quat(1, 0, 0, 0);
            // The parent's transform has to count before a world pose can be turned into a local
            // one, so this waits until the node is linked in.
            raw->mark_dirty();
            raw->set_position(p);
            raw->set_rotation(q);
        }
    } else {
        attach_root(std::move(n));
    }
    raw->mark_dirty();
    // The order matters: references first, then the update lists, then the hooks, which may use
    // both.
    b.finish();
    awake_batch(*raw);
    on_hierarchy_activated(*raw);
    return raw;
}

Node* World::instantiate(const std::string& resource, const vec3& pos, const quat& rot, Node* parent) {
    const pugi::xml_node* r = template_root(resource);
    if (!r) {
        log_error("no template at " + resource);
        return nullptr;
    }
    return instantiate_xml(*r, resource, &pos, &rot, parent);
}

// Without a pose the node keeps the one from its template, read as local to the parent.
Node* World::instantiate(const std::string& resource, Node* parent) {
    const pugi::xml_node* r = template_root(resource);
    if (!r) {
        log_error("no template at " + resource);
        return nullptr;
    }
    return instantiate_xml(*r, resource, nullptr, nullptr, parent);
}

namespace {
std::unique_ptr<Node> copy_tree(const Node& src, NodeRemap& map, std::vector<std::pair<Component*, const ComponentType*>>& comps);
}

Node* World::clone(const Node& source, Node* parent, bool keep_world) {
    NodeRemap map;
    std::vector<std::pair<Component*, const ComponentType*>> comps;
    std::unique_ptr<Node> n = copy_tree(source, map, comps);
    Node* raw = n.get();
    // Only after the whole tree is copied does the map know each node, so references between
    // copied nodes can be moved to the copies whatever their order.
    for (auto& [c, t] : comps)
        for (auto& f : t->fields)
            if (f.remap) f.remap(*c, map);
    vec3 wp = source.position();
    quat wr = source.rotation();
    vec3 ws = source.lossy_scale();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(n));
    } else {
        roots_.push_back(std::move(n));
    }
    raw->set_world_recursive(this);
    raw->mark_dirty();
    if (keep_world) { // also at the root: the source may sit under a moved or scaled parent
        raw->set_position(wp);
        raw->set_rotation(wr);
        vec3 ps = parent ? parent->lossy_scale() : vec3(1.0f);
        // The local scale is the world scale divided by the parent's: 2 under a parent of 4 gives
        // 0.5. On an axis where the parent's scale is 0 the world scale is taken as it is, to
        // avoid dividing by zero.
        raw->set_local_scale(vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                  ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    awake_batch(*raw);
    on_hierarchy_activated(*raw);
    return raw;
}

Node* World::clone(const Node& source, const vec3& pos, const quat& rot, Node* parent) {
    Node* n = clone(source, parent, false);
    if (n) {
        // Set after the copy's awake and enable hooks have run, so those still see the source's
        // local pose; start hooks already see this one.
        n->set_position(pos);
        n->set_rotation(rot);
    }
    return n;
}

namespace {
std::unique_ptr<Node> copy_tree(const Node& src, NodeRemap& map, std::vector<std::pair<Component*, const ComponentType*>>& comps) {
    auto n = std::make_unique<Node>(src.name);
    n->tag = src.tag;
    n->layer = src.layer;
    n->set_local_position(src.local_position());
    n->set_local_rotation(src.local_rotation());
    n->set_local_scale(src.local_scale());
    n->set_active(src.active_self());
    // Entered for each copied node; clone uses the map to redirect references.
    map[&src] = n.get();
    for (auto& c : src.components()) {
        if (c->removed()) continue;
        const ComponentType* t = c->type();
        // A component that cannot be copied is logged and left out, and the rest of the tree is
        // still copied.
        if (!t || !t->clone) {
            log_error("cannot clone component " + std::string(c->type_name()) + " of " + src.name);
            continue;
        }
        auto copy = t->clone(*c);
        Component* raw = n->attach_for_clone(std::move(copy), t, c->enabled());
        comps.emplace_back(raw, t);
    }
    for (auto& ch : src.children()) {
        // A child on its way out would otherwise come back to life in the copy.
        if (ch->destroying()) continue;
        n->adopt_for_clone(copy_tree(*ch, map, comps));
    }
    return n;
}
} // namespace

bool World::add_scene_text(const std::string& xml, const std::string& label) {
    pugi::xml_document doc;
    auto res = doc.load_string(xml.c_str());
    if (!res) {
        log_error(label + ": " + res.description());
        return false;
    }
    pugi::xml_node scene = doc.child("scene");
    if (!scene) {
        log_error(label + ": no <scene> element");
        return false;
    }
    // Paths are read before any node is built, so awake hooks can already use them. An unreadable
    // one is logged and the scene loads without it.
    for (auto p = scene.child("path"); p; p = p.next_sibling("path")) {
        std::vector<vec3> pts;
        LoadContext tmp;
        bool ok = FieldCodec<std::vector<vec3>>::parse(p.attribute("points").as_string(), pts, tmp);
        if (!ok || pts.empty()) log_error(label + ": path " + std::string(p.attribute("name").as_string()) + " unreadable");
        else paths_->set(p.attribute("name").as_string(), std::move(pts));
    }
    // One batch: every creation hook of the scene runs before any first-frame hook.
    SceneBuilder b(*this, label);
    std::vector<Node*> made;
    for (auto c = scene.first_child(); c; c = c.next_sibling()) {
        std::string_view tag = c.name();
        if (tag != "node" && tag != "use") continue;
        if (auto n = b.build(c)) {
            made.push_back(n.get());
            // Hung in at once but not woken: roots may refer to each other in any order, so
            // references, registration and hooks wait for the whole scene.
            attach_root(std::move(n));
        }
    }
    b.finish();
    for (Node* n : made) awake_batch(*n);
    for (Node* n : made) on_hierarchy_activated(*n);
    return true;
}

bool World::load_scene_now(const std::string& name) {
    auto text = load_text_resource("Scenes/" + name);
    if (!text) {
        log_error("scene not found: Scenes/" + name);
        return false;
    }
    // Set before the scene is built, so its awake hooks already read the new name.
    scene_name_ = name;
    return add_scene_text(*text, "Scenes/" + name);
}

// Only notes the name; the switch comes at the end of the frame, and the last of several calls
// wins.
void World::load_scene(const std::string& name) { pending_scene_ = name; }

void World::do_scene_switch() {
    std::string name = std::move(pending_scene_);
    // Emptied before loading, so a scene asked for by a hook of the new one is kept for the end of
    // the next frame.
    pending_scene_.clear();
    std::vector<Node*> old;
    for (auto& r : roots_)
        if (!r->keep_) old.push_back(r.get());
    // Freed at once and not queued, so the new scene's references cannot land on nodes of the old
    // one.
    for (Node* n : old) destroy_now(n);
    load_scene_now(name);
}

} // namespace eng
