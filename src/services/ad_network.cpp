#include "services/ad_network.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include "engine/log.h"
#include "engine/thread_queue.h"
#include "engine/world.h"
#include "services/installed.h"

namespace services {

AdManagerSettings& AdManagerSettings::Instance() {
    static AdManagerSettings s;
    return s;
}

const char* notice_name(AdNotice::Kind k) {
    switch (k) {
    case AdNotice::Kind::Initialised: return "initialised";
    case AdNotice::Kind::Loaded: return "loaded";
    case AdNotice::Kind::LoadFailed: return "load failed";
    case AdNotice::Kind::Opened: return "opened";
    case AdNotice::Kind::Reward: return "reward received";
    case AdNotice::Kind::Closed: return "closed";
    }
    return "?";
}

namespace {

class NoNetwork final : public AdNetwork {
public:
    void Initialise(const std::string&) override {}
    void RequestVideo(const std::string&) override {}
    bool HasVideo(const std::string&) const override { return false; }
    void ShowVideo(const std::string&) override {}
    void ReachedRewardPoint(const std::string&) override {}
    void CloseVideo(const std::string&) override {}
    void SetFillRate(const std::string&, double) override {}
};
using Slot = Installed<AdNetwork, NoNetwork>;

// The network runs on its own clock: the unscaled seconds of the frames it has seen, so a
// paused game (a video showing) does not hold its loads, and a headless run repeats exactly.
// Each command carries the time it was sent; each answer the time it is due.
struct Command {
    enum class Kind { Initialise, Request, Show, RewardPoint, Close, Fill } kind;
    std::string unit;
    double at = 0;
    double rate = 0;
    uint64_t seq = 0;
};

struct Answer {
    double due = 0;
    AdNotice notice;
};
// Sent after a command's answers: the main thread knows the command has been handled.
struct Done {
    uint64_t seq = 0;
};
using FromNetwork = std::variant<Answer, Done>;

class HouseNetwork final : public AdNetwork {
public:
    HouseNetwork(const AdManagerSettings& s, uint64_t seed)
        : load_time_(std::max(0.0, s.LoadTime)), length_(std::max(0.0, s.VideoLength)),
          reward_point_(std::clamp(s.RewardPoint, 0.0, std::max(0.0, s.VideoLength))), fill_(s.FillRate),
          rng_(seed) {
        thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    ~HouseNetwork() override {
        thread_.request_stop();
        thread_.join();
    }

    void Initialise(const std::string& first_unit) override { send(Command::Kind::Initialise, first_unit); }
    void RequestVideo(const std::string& unit) override { send(Command::Kind::Request, unit); }
    bool HasVideo(const std::string& unit) const override { return available_.count(unit) > 0; }
    void ShowVideo(const std::string& unit) override {
        available_.erase(unit);
        send(Command::Kind::Show, unit);
    }
    void ReachedRewardPoint(const std::string& unit) override { send(Command::Kind::RewardPoint, unit); }
    void CloseVideo(const std::string& unit) override { send(Command::Kind::Close, unit); }
    void SetFillRate(const std::string& unit, double rate) override {
        send(Command::Kind::Fill, unit, std::clamp(rate, 0.0, 1.0));
    }

private:
    // ---- main thread

    void attach() {
        if (drain_.connected()) return;
        drain_ = eng::world().drain_threads.connect([this](float dt) { drain(dt); });
    }

    void send(Command::Kind kind, const std::string& unit, double rate = 0) {
        attach();
        commands_.push(Command{kind, unit, now_, rate, ++sent_});
    }

    void drain(float dt) {
        now_ += double(dt);
        // Lockstep with the thread: what was asked before this frame has been answered, so
        // when an answer arrives depends on the clock only, never on the scheduler.
        while (done_ < sent_) {
            auto item = from_network_.wait_pop({});
            if (!item) break;
            if (auto* d = std::get_if<Done>(&*item)) done_ = d->seq;
            else due_.push_back(std::get<Answer>(std::move(*item)));
        }
        std::vector<AdNotice> ready;
        std::stable_sort(due_.begin(), due_.end(), [](const Answer& a, const Answer& b) { return a.due < b.due; });
        size_t n = 0;
        while (n < due_.size() && due_[n].due <= now_ + 1e-9) ready.push_back(std::move(due_[n++].notice));
        due_.erase(due_.begin(), due_.begin() + long(n));
        for (const AdNotice& a : ready) deliver(a);
    }

    void deliver(const AdNotice& a) {
        if (a.kind == AdNotice::Kind::Loaded) available_.insert(a.unit);
        if (a.kind == AdNotice::Kind::Opened) {
            bool shown = false;
            present.emit(a, shown);
            if (!shown) {
                eng::log_warning("ad video " + a.unit + ": nothing can play it here; closed");
                CloseVideo(a.unit);
            }
            return;
        }
        notice.emit(a);
    }

    // ---- the network's thread

    void run(std::stop_token stop) {
        while (auto c = commands_.wait_pop(stop)) {
            handle(*c);
            from_network_.push(Done{c->seq});
        }
    }

    void answer(double due, AdNotice n) { from_network_.push(Answer{due, std::move(n)}); }

    void handle(const Command& c) {
        using K = AdNotice::Kind;
        switch (c.kind) {
        case Command::Kind::Initialise: answer(c.at, {K::Initialised, c.unit}); break;
        case Command::Kind::Request: {
            if (auto ready = ready_at_.find(c.unit); ready != ready_at_.end()) {
                // cached or on its way: the answer comes when the video is there
                answer(std::max(c.at, ready->second), {K::Loaded, c.unit});
                break;
            }
            auto f = fill_.find(c.unit);
            double rate = f == fill_.end() ? 1.0 : f->second;
            bool filled = rate >= 1.0 || (rate > 0.0 && std::uniform_real_distribution<double>(0, 1)(rng_) < rate);
            if (filled) {
                ready_at_[c.unit] = c.at + load_time_;
                answer(c.at + load_time_, {K::Loaded, c.unit});
            } else {
                AdNotice n{K::LoadFailed, c.unit};
                n.error = "no fill";
                answer(c.at + load_time_, std::move(n));
            }
            break;
        }
        case Command::Kind::Show: {
            auto ready = ready_at_.find(c.unit);
            if (ready == ready_at_.end() || ready->second > c.at + 1e-9 || !showing_.empty()) {
                // nothing to play: the show ends where it began, without a reward
                answer(c.at, {K::Closed, c.unit});
                break;
            }
            ready_at_.erase(ready);
            showing_ = c.unit;
            rewarded_ = false;
            AdNotice n{K::Opened, c.unit};
            n.length = length_;
            n.reward_point = reward_point_;
            answer(c.at, std::move(n));
            break;
        }
        case Command::Kind::RewardPoint:
            if (c.unit == showing_ && !rewarded_) {
                rewarded_ = true;
                AdNotice n{K::Reward, c.unit};
                n.label = "coins";
                n.amount = 1;
                answer(c.at, std::move(n));
            }
            break;
        case Command::Kind::Close:
            if (c.unit == showing_) {
                showing_.clear();
                answer(c.at, {K::Closed, c.unit});
            }
            break;
        case Command::Kind::Fill: fill_[c.unit] = c.rate; break;
        }
    }

    const double load_time_, length_, reward_point_;

    // main thread only
    double now_ = 0;
    uint64_t sent_ = 0, done_ = 0;
    std::vector<Answer> due_;
    std::set<std::string> available_;
    eng::ScopedConnection drain_;

    // the thread only
    std::map<std::string, double> fill_;
    std::mt19937_64 rng_;
    std::map<std::string, double> ready_at_; // units with a video cached or coming, and when it is there
    std::string showing_;
    bool rewarded_ = false;

    // the only things both sides touch
    eng::ThreadQueue<Command> commands_;
    eng::ThreadQueue<FromNetwork> from_network_;
    std::jthread thread_; // last: it starts after everything it uses and stops first
};

} // namespace

AdNetwork& ad_network() { return Slot::get(); }
void install_ad_network(std::unique_ptr<AdNetwork> n) { Slot::install(std::move(n)); }

std::unique_ptr<AdNetwork> make_house_ad_network(const AdManagerSettings& settings, uint64_t seed) {
    return std::make_unique<HouseNetwork>(settings, seed);
}

} // namespace services
