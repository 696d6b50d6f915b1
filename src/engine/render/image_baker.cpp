#include "engine/render/image_baker.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace eng {

ImageBaker& ImageBaker::get() {
    static ImageBaker baker;
    return baker;
}

ImageBaker::~ImageBaker() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        stop_ = true;
        queue_.clear();
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void ImageBaker::request(uint64_t id, std::function<ImageData()> make) {
    std::lock_guard<std::mutex> lock(mu_);
    if (stop_ || busy_.count(id) || done_.count(id)) return;
    busy_.insert(id);
    queue_.emplace_back(id, std::move(make));
    // one worker: the main thread stays free, and a game rarely waits on more than a look or two
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    cv_.notify_one();
}

std::optional<ImageData> ImageBaker::take(uint64_t id) {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = done_.find(id);
    if (it == done_.end()) return std::nullopt;
    std::optional<ImageData> out(std::move(it->second));
    done_.erase(it);
    return out;
}

size_t ImageBaker::made_count() const {
    std::lock_guard<std::mutex> lock(mu_);
    return made_;
}

void ImageBaker::work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        ImageData img = job.second();
#if defined(__GLIBC__)
        malloc_trim(0); // the maker's scratch buffers go back to the system, not to this thread's arena
#endif
        lock.lock();
        busy_.erase(job.first);
        done_[job.first] = std::move(img);
        ++made_;
    }
}

} // namespace eng
