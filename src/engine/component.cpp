/*
 * Delivers the enable and disable hooks of a component and passes its routines and timed calls on
 * to the World with itself as owner. Those forwarding calls need a component already attached to a
 * node in a world, while set_enabled also works before that and then just stores the flag.
 */
#include "engine/component.h"

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

Component::~Component() = default;

World& Component::world() const { return *node_->world(); }

std::string_view Component::type_name() const { return type_ ? std::string_view(type_->name) : "Component"; }

bool Component::active_and_enabled() const { return enabled_ && !removed_ && node_ && node_->active_in_hierarchy(); }

void Component::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (!node_ || !node_->world() || removed_ || !node_->active_in_hierarchy()) return;
    if (on) {
        // A component first enabled here gets awake before on_enable. Each flag is set before its
        // hook runs, so a hook that toggles the component again does not receive the same call
        // twice.
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        if (!enabled_notified_) {
            enabled_notified_ = true;
            on_enable();
        }
        // start is queued rather than called, so it does not run inside this call.
        if (!started_) world().queue_start(*this);
    } else if (enabled_notified_) {
        // on_disable goes out only to a component that has had on_enable, which keeps the two
        // paired.
        enabled_notified_ = false;
        on_disable();
    }
}

RoutineId Component::start_routine(Routine r, std::string name) { return world().start_routine(*this, std::move(r), std::move(name)); }
void Component::stop_routine(RoutineId id) { world().stop_routine(*this, id); }
void Component::stop_routine(std::string_view name) { world().stop_routine(*this, name); }
void Component::stop_all_routines() { world().stop_routines_of(*this); }
bool Component::routine_running(std::string_view name) const { return node_->world()->routine_running(*this, name); }

void Component::invoke(std::string_view method, double delay) { world().invoke(*this, std::string(method), delay, 0, false); }
void Component::invoke_repeating(std::string_view method, double delay, double period) {
    world().invoke(*this, std::string(method), delay, period, true);
}
void Component::cancel_invoke(std::string_view method) { world().cancel_invoke(*this, method); }
void Component::cancel_invoke() { world().cancel_invoke(*this, ""); }
bool Component::is_invoking(std::string_view method) const { return node_->world()->is_invoking(*this, method); }
void Component::after(double delay, std::function<void()> fn) { world().after(this, delay, std::move(fn)); }

// True means that the operation was found and run; arg is handed over unchecked. A removed
// component refuses every name.
bool Component::call(std::string_view method, const std::any& arg) {
    if (!type_ || removed_) return false;
    auto it = type_->methods.find(method);
    if (it == type_->methods.end()) return false;
    it->second(*this, arg);
    return true;
}

} // namespace eng
