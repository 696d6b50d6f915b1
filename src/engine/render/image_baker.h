#pragma once
// Makes generated images on a worker thread for the renderer: requested when a frame first
// draws one, handed over once when done, and the renderer keeps only its GPU copy. Nothing runs
// until a real renderer asks, so headless runs make no pixels at all.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "engine/render/render_types.h"

namespace eng {

class ImageBaker {
public:
    static ImageBaker& get();
    ImageBaker() = default;
    ~ImageBaker();
    ImageBaker(const ImageBaker&) = delete;
    ImageBaker& operator=(const ImageBaker&) = delete;

    // Starts making image `id` unless it is on its way or waiting to be taken.
    void request(uint64_t id, std::function<ImageData()> make);
    // The finished image, once; nothing while it is still being made.
    std::optional<ImageData> take(uint64_t id);
    size_t made_count() const; // images finished since the start (tests, diagnostics)

private:
    void work();
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::pair<uint64_t, std::function<ImageData()>>> queue_;
    std::set<uint64_t> busy_; // queued or in the making
    std::map<uint64_t, ImageData> done_;
    size_t made_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace eng
