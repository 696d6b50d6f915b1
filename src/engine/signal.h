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
        if (slots_.empty()) return;
        ++depth_;
        const size_t n = slots_.size(); // listeners connected during the emit wait for the next one
        for (size_t i = 0; i < n; ++i) {
            // A listener may connect and move the list, but nothing is freed before the outermost
            // emit ends (prune waits for depth 0), so the listener itself stays where it is.
            Held* held = slots_[i].get();
            if (held->alive()) held->fn(args...);
            else stale_ = true;
        }
        // the list is swept only once an emit has met a dead listener
        if (--depth_ == 0 && stale_) prune();
    }

    // Live listeners (tests, diagnostics).
    size_t size() const {
        size_t n = 0;
        for (const auto& s : slots_) n += s->alive() ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }
    void disconnect_all() {
        for (auto& s : slots_) s->connected = false;
        if (depth_ == 0) slots_.clear();
    }

private:
    // One listener and its link state in one block, so an emit holds both with one count.
    struct Held : detail::SlotState {
        Slot fn;
    };
    Connection add(Slot fn, bool tied, std::weak_ptr<const char> owner) {
        if (depth_ == 0) prune();
        auto held = std::make_shared<Held>();
        held->generation = world_generation();
        held->tied = tied;
        held->owner = std::move(owner);
        held->fn = std::move(fn);
        slots_.push_back(held);
        return Connection(std::weak_ptr<detail::SlotState>(held));
    }
    void prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Held>& h) { return !h->alive(); });
        stale_ = false;
    }

    std::vector<std::shared_ptr<Held>> slots_;
    int depth_ = 0;
    bool stale_ = false;
};

} // namespace eng
