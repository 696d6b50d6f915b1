#pragma once
// Values handed between threads: any thread pushes, the receiving thread takes them in order.
// The lock is held only to move values in or out, never while one is handled.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class ThreadQueue {
public:
    void push(T value) {
        {
            std::lock_guard lock(mu_);
            items_.push_back(std::move(value));
        }
        cv_.notify_all();
    }

    // Everything queued so far, oldest first; never waits.
    std::vector<T> take_all() {
        std::lock_guard lock(mu_);
        std::vector<T> out(std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        items_.clear();
        return out;
    }

    // The oldest value, waiting for one; empty once `stop` is requested.
    std::optional<T> wait_pop(std::stop_token stop) {
        std::unique_lock lock(mu_);
        if (!cv_.wait(lock, stop, [this] { return !items_.empty(); })) return std::nullopt;
        T v = std::move(items_.front());
        items_.pop_front();
        return v;
    }

private:
    std::mutex mu_;
    std::condition_variable_any cv_;
    std::deque<T> items_;
};

} // namespace eng
