#pragma once
// Behaviour attached to a node. The engine calls the hooks; see World::step_frame for the order.
#include <any>
#include <functional>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/routine.h"

namespace eng {

class Node;
class World;
class Collider;
struct ComponentType;
struct GuiEvent;

class Component {
public:
    Component() = default;
    virtual ~Component();
    // Copies carry the authored fields only, never identity (used when cloning templates).
    Component(const Component&) : life_(make_life_token()) {}
    Component& operator=(const Component&) = delete;

    Node& node() const { return *node_; }
    World& world() const;
    Ref<Component> ref() { return Ref<Component>(this, life_); }
    template <class T>
    Ref<T> ref_as() { return Ref<T>::from(static_cast<T*>(this), life_); }
    const ComponentType* type() const { return type_; }
    std::string_view type_name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool active_and_enabled() const;
    bool removed() const { return removed_; }

    // ---- hooks
    virtual void awake() {}          // creation: inside the clone/add call
    virtual void start() {}          // first frame: after the batch's creation hooks
    virtual void update(float /*dt*/) {}
    virtual void fixed_update(float /*dt*/) {}
    virtual void on_gui(const GuiEvent&) {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_app_pause(bool /*paused*/) {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    // Which hooks this class really overrides; the world skips the rest in its frame lists.
    virtual bool wants_update() const { return true; }
    virtual bool wants_fixed_update() const { return false; }
    virtual bool wants_gui() const { return false; }

    // ---- routines and delayed calls (die with the owner; stop while the app is in the background)
    RoutineId start_routine(Routine r, std::string name = {});
    void stop_routine(RoutineId id);
    void stop_routine(std::string_view name); // every running routine of that name
    void stop_all_routines();
    bool routine_running(std::string_view name) const;

    // Named operations come from the registry (ComponentType::methods).
    void invoke(std::string_view method, double delay);
    void invoke_repeating(std::string_view method, double delay, double period);
    void cancel_invoke(std::string_view method);
    void cancel_invoke(); // all
    bool is_invoking(std::string_view method) const;
    // Engine-side timed callback bound to this component's life.
    void after(double delay, std::function<void()> fn);

    bool call(std::string_view method, const std::any& arg = {}); // false when the class has no such operation

private:
    friend class Node;
    friend class World;
    friend class SceneBuilder;
    Node* node_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool removed_ = false;
    bool enabled_notified_ = false; // on_enable delivered and not yet undone
    bool destroy_notified_ = false; // on_destroy delivered (a node and its removed component may both ask)
    LifeToken life_ = make_life_token();
};

} // namespace eng
