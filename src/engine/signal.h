#pragma once
// Early systems announce, later systems listen: one signal type for every hook between them.
//
//   static eng::Signal<int64_t> gold_changed;              // owner side
//   gold_changed.connect(*this, [this](int64_t g) { ... }); // listener, in its awake()
//   gold_changed.emit(gold);
//
// - Listeners are called in the order they connected.
// - A connection tied to a component or node is dropped when that object is destroyed: a
//   destroyed listener is never called.
// - Connecting or disconnecting while the signal emits is safe: the emit calls the listeners
//   that were connected when it began and are still connected when their turn comes.
// - Every connection belongs to the engine that was current when it was made; after
//   eng::reset_world() old connections are dead, so signals that live in static members start
//   clean in every test.
// Queries are signals too: pass an answer by reference and let each listener add to it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/handle.h"

namespace eng {

class Component;
class Node;

// Which engine is current: bumped by reset_world(), so connections of a thrown-away engine die.
uint64_t world_generation();
// The life token of an object the connection should not outlive (engine internals).
std::weak_ptr<const char> life_of(Component& c);
std::weak_ptr<const char> life_of(Node& n);

namespace detail {
struct SlotState {
    bool connected = true;
    uint64_t generation = 0;
    bool tied = false;              // has an owner whose death ends it
    std::weak_ptr<const char> owner;
    bool alive() const {
        return connected && generation == world_generation() && (!tied || !owner.expired());
    }
};
} // namespace detail

// A handle to one listener. Copies share the link; dropping the handle keeps the connection.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> s) : state_(std::move(s)) {}
    void disconnect() {
        if (auto s = state_.lock()) s->connected = false;
    }
    bool connected() const {
        auto s = state_.lock();
        return s && s->alive();
    }

private:
    std::weak_ptr<detail::SlotState> state_;
};

// Breaks its link when it goes away (a member of a listener that is not a component).
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : c_(std::move(c)) {}
    ScopedConnection(ScopedConnection&& o) noexcept : c_(std::exchange(o.c_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& o) noexcept {
        if (this != &o) {
            c_.disconnect();
            c_ = std::exchange(o.c_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { c_.disconnect(); }
    void disconnect() { c_.disconnect(); }
    bool connected() const { return c_.connected(); }

private:
    Connection c_;
};

template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Lives until disconnected or the engine is reset.
    Connection connect(Slot fn) { return add(std::move(fn), false, {}); }
    // Also ends when the owner is destroyed.
    Connection connect(Component& owner, Slot fn) { return add(std::move(fn), true, life_of(owner)); }
    Connection connect(Node& owner, Slot fn) { return add(std::move(fn), true, life_of(owner)); }

    void emit(Args... args) {
        ++depth_;
        const size_t n = slots_.size(); // listeners connected during the emit wait for the next one
        for (size_t i = 0; i < n; ++i) {
            // Copy: a listener may connect to this signal and move the list under us.
            std::shared_ptr<detail::SlotState> state = slots_[i].state;
            if (!state->alive()) continue;
            Slot fn = slots_[i].fn;
            fn(args...);
        }
        if (--depth_ == 0) prune();
    }

    // Live listeners (tests, diagnostics).
    size_t size() const {
        size_t n = 0;
        for (const auto& s : slots_) n += s.state->alive() ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }
    void disconnect_all() {
        for (auto& s : slots_) s.state->connected = false;
        if (depth_ == 0) slots_.clear();
    }

private:
    struct Entry {
        Slot fn;
        std::shared_ptr<detail::SlotState> state;
    };
    Connection add(Slot fn, bool tied, std::weak_ptr<const char> owner) {
        if (depth_ == 0) prune();
        auto state = std::make_shared<detail::SlotState>();
        state->generation = world_generation();
        state->tied = tied;
        state->owner = std::move(owner);
        slots_.push_back(Entry{std::move(fn), state});
        return Connection(state);
    }
    void prune() {
        std::erase_if(slots_, [](const Entry& e) { return !e.state->alive(); });
    }

    std::vector<Entry> slots_;
    int depth_ = 0;
};

} // namespace eng
