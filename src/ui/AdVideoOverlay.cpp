/*
 * Answers the ad network's present signal with a full-screen advert and reports back to the
 * network how far it got. Play stores the notice, stops game time and music and shows the screen;
 * update then advances t_ and hands it to Pose, which places everything from that one number.
 * Close restores clock and music before it tells the network. playing_ gates it all: while it is
 * false, update and Close do nothing.
 */
#include "ui/AdVideoOverlay.h"

#include <algorithm>
#include <cmath>

#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/ad_network.h"
#include "services/sound.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"

AdVideoOverlay* AdVideoOverlay::_instance = nullptr;

static eng::TypeBuilder<AdVideoOverlay> reg("AdVideoOverlay", [](auto& t) {
    t.field("Screen", &AdVideoOverlay::Screen)
        .field("PlanetA", &AdVideoOverlay::PlanetA)
        .field("PlanetB", &AdVideoOverlay::PlanetB)
        .field("CloseButton", &AdVideoOverlay::CloseButton)
        .field("CloseHint", &AdVideoOverlay::CloseHint)
        .field("Countdown", &AdVideoOverlay::Countdown)
        .field("CountdownRing", &AdVideoOverlay::CountdownRing)
        .field("tx_label", &AdVideoOverlay::tx_label)
        .field("tx_title", &AdVideoOverlay::tx_title)
        .field("tx_tagline", &AdVideoOverlay::tx_tagline)
        .field("Missiles", &AdVideoOverlay::Missiles)
        .field("Blasts", &AdVideoOverlay::Blasts)
        .field("Ships", &AdVideoOverlay::Ships)
        .field("close_after", &AdVideoOverlay::close_after)
        .order(StartOrder::HudElements);
});

using ui_elements::set_active;
using ui_elements::set_text;

namespace {

std::string T(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }

// The same "random" spread every time a missile number comes round.
float spread(int n, int salt) {
    // Unsigned arithmetic wraps, so large missile numbers are fine. The result is one of 10000
    // steps from 0 to 0.9999, and a different salt gives the same missile another value for its
    // start, target or bend.
    uint32_t h = uint32_t(n) * 2654435761u ^ uint32_t(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h % 10000u) / 10000.0f;
}

// Cubic: at half the time it is already at 0.875. The clamp lets callers pass times before or
// after the move and get exactly 0 or 1.
float ease_out(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
}

// sx multiplies the x scale alone, so -1 mirrors the node at the same size, as the ships flying
// left need.
void place(const eng::Ref<eng::Node>& r, eng::vec2 p, float scale = 1.0f, float angle_deg = 0.0f, float sx = 1.0f) {
    if (eng::Node* n = r.get()) {
        n->set_local_position(eng::vec3(p, 0.0f));
        n->set_local_scale(eng::vec3(scale * sx, scale, 1.0f));
        n->set_local_euler(eng::vec3(0.0f, 0.0f, angle_deg));
    }
}

// Overwrites the whole colour, so a tint has to be passed on every call or the graphic goes back
// to white.
void fade(const eng::Ref<eng::Node>& r, float alpha, eng::vec3 rgb = eng::vec3(1.0f)) {
    if (eng::Node* n = r.get())
        if (auto* g = n->get_component<eng::ui::Graphic>()) g->set_color(eng::vec4(rgb, alpha));
}

} // namespace

void AdVideoOverlay::awake() {
    _instance = this;
    set_active(Screen, false);
    // shown is the reply to the sender. It turns true only after Play, so a request refused
    // because another video is up leaves it false.
    services::ad_network().present.connect(*this, [this](const services::AdNotice& n, bool& shown) {
        if (shown) return;
        if (playing_) {
            eng::log_warning("ad video " + n.unit + " asked for while " + unit_ + " shows");
            return;
        }
        Play(n);
        shown = true;
    });
}

void AdVideoOverlay::on_destroy() {
    // never leave the game frozen behind a video that is gone; the services may be gone
    // already (the engine's own teardown at exit), so only the clock, which is the engine's
    if (playing_) world().clock.time_scale = saved_time_scale_;
    // A newer overlay may have taken the pointer in its awake, and then it must stay.
    if (_instance == this) _instance = nullptr;
}

void AdVideoOverlay::start() {
    ui_elements::on_click(CloseButton, *this, [this] { Close(); });
    set_text(tx_label, T(text_ids::ui::ad_label));
    set_text(tx_title, T(text_ids::ui::ad_title));
    set_text(tx_tagline, T(text_ids::ui::ad_tagline));
    set_text(CloseHint, T(text_ids::ui::ad_close_early));
    reward_in_text_ = T(text_ids::ui::ad_reward_in);
    earned_text_ = T(text_ids::ui::ad_reward_earned);
}

void AdVideoOverlay::Play(const services::AdNotice& n) {
    unit_ = n.unit;
    length_ = n.length;
    reward_point_ = n.reward_point;
    t_ = 0;
    rewarded_ = false;
    playing_ = true;
    auto& clock = world().clock;
    // Saved before it is zeroed, so a game at double speed returns to double speed. Play must not
    // run while a video shows: it would save the 0, and Close would then leave the game frozen.
    saved_time_scale_ = clock.time_scale;
    clock.time_scale = 0.0f;
    services::sound().pause_music(true);
    // The count is never negative, so -1 makes the first Pose write the text even if the last
    // video ended on the same number.
    shown_count_ = -1;
    set_active(Screen, true);
    eng::log("ad video of " + unit_ + " playing (" + std::to_string(int(length_)) + " s)");
    Pose(0);
}

void AdVideoOverlay::Restore() {
    world().clock.time_scale = saved_time_scale_;
    services::sound().pause_music(false);
}

bool AdVideoOverlay::Close() {
    if (!playing_) return false;
    // Cleared first, so a second Close, even one set off by CloseVideo below, returns false. unit_
    // and t_ stay as they were for the log and the network call.
    playing_ = false;
    set_active(Screen, false);
    Restore();
    eng::log("ad video of " + unit_ + " closed at " + std::to_string(t_).substr(0, 5) + " s");
    services::ad_network().CloseVideo(unit_);
    return true;
}

void AdVideoOverlay::update(float) {
    if (!playing_) return;
    // game time stands still while the video plays: it runs on the frame's own seconds
    t_ += double(eng::world().clock.unscaled_delta);
    // Tested with >=, so a long frame that jumps past the point still counts. The flag is set
    // before the call to keep the report to one per showing, and before Pose so that the close
    // hint goes in the same frame.
    if (!rewarded_ && t_ >= reward_point_) {
        rewarded_ = true;
        services::ad_network().ReachedRewardPoint(unit_);
    }
    // t_ keeps growing past length_, since the showing ends through Close, so Pose has to give a
    // sensible picture for any later time.
    Pose(t_);
}

// Everything on screen from the video's time alone: a planet is bombarded until it bursts,
// the next one sweeps in, ships cross, the count runs down to the reward.
void AdVideoOverlay::Pose(double td) {
    const float t = float(td);
    // At least one second, so no span below is zero when it divides. With 30 s the planet bursts
    // at 18 s and the next one moves in from 20.4 to 24.6 s.
    const float L = std::max(1.0f, float(length_));
    const float burst = 0.6f * L, arrive0 = 0.68f * L, arrive1 = 0.82f * L;
    const eng::vec2 centre(0.0f, 60.0f);

    // missiles: one every `period`, `flight` seconds to the planet, a blast where it lands
    const float period = 0.42f, flight = 0.75f, blast_time = 0.4f;
    // No launch that would land after the burst, and none before the next planet is in place: for
    // 30 s, launches stop at 17.25 s and resume after 24.6 s.
    auto firing = [&](float at) { return at < burst - flight || at > arrive1; };
    float shake = 0.0f;
    const size_t slots = std::min(Missiles.size(), Blasts.size());
    for (size_t i = 0; i < slots; ++i) {
        set_active(Missiles[i], false);
        set_active(Blasts[i], false);
    }
    if (slots > 0) {
        // Missiles are numbered by launch, and number m uses slot m % slots. At t = 5 s the last
        // is 11, so four slots hold 8 to 11. A missile and its blast last 1.15 s, nearly three
        // periods, so with fewer than three slots a blast is cut short.
        int last = int(std::floor(t / period));
        for (int m = std::max(0, last - int(slots) + 1); m <= last; ++m) {
            float at = float(m) * period;
            if (!firing(at)) continue;
            size_t s = size_t(m) % slots;
            float k = (t - at) / flight;
            eng::vec2 from(-260.0f + 520.0f * spread(m, 1), -640.0f);
            eng::vec2 to = centre + eng::vec2(-110.0f + 220.0f * spread(m, 2), -90.0f + 180.0f * spread(m, 3));
            if (k < 1.0f) {
                // A quadratic Bezier curve bent up to 210 units to either side. d is its
                // derivative, which turns the missile along its path; flying straight along +y
                // gives angle 0.
                eng::vec2 bend((spread(m, 4) - 0.5f) * 420.0f, 0.0f);
                eng::vec2 mid = (from + to) * 0.5f + bend;
                eng::vec2 p = (1 - k) * (1 - k) * from + 2 * (1 - k) * k * mid + k * k * to;
                eng::vec2 d = 2 * (1 - k) * (mid - from) + 2 * k * (to - mid);
                float ang = std::atan2(d.y, d.x) * 57.29578f - 90.0f;
                set_active(Missiles[s], true);
                place(Missiles[s], p, 1.0f, ang);
            } else if (float b = (t - at - flight) / blast_time; b < 1.0f) {
                set_active(Blasts[s], true);
                place(Blasts[s], to, 0.35f + 0.9f * ease_out(b), 40.0f * float(m));
                fade(Blasts[s], 1.0f - b);
                // The strongest blast sets the shake, 1 at the hit and 0 once faded, which scales
                // the planet's jitter below.
                shake = std::max(shake, 1.0f - b);
            }
        }
    }

    // the planet under fire reddens, swells and bursts; the next one sweeps in from above
    float hurt = std::clamp(t / burst, 0.0f, 1.0f);
    if (t < burst + 0.5f) {
        float pop = std::clamp((t - burst) / 0.5f, 0.0f, 1.0f);
        eng::vec2 jitter(std::sin(t * 91.0f) * 9.0f * shake, std::cos(t * 77.0f) * 7.0f * shake);
        set_active(PlanetA, true);
        place(PlanetA, centre + jitter, 1.0f + 0.02f * std::sin(t * 2.0f) + 0.25f * pop);
        fade(PlanetA, 1.0f - pop, eng::vec3(1.0f, 1.0f - 0.45f * hurt, 1.0f - 0.55f * hurt));
    } else {
        set_active(PlanetA, false);
    }
    // Borrows slot 0 for the big burst. It has to follow the missile loop, which clears the slot
    // and may still show a late blast in it.
    if (t >= burst && t < burst + 0.6f && !Blasts.empty()) {
        float b = (t - burst) / 0.6f;
        set_active(Blasts[0], true);
        place(Blasts[0], centre, 1.2f + 3.0f * ease_out(b));
        fade(Blasts[0], 1.0f - b);
    }
    if (t >= arrive0) {
        float k = ease_out((t - arrive0) / (arrive1 - arrive0));
        set_active(PlanetB, true);
        place(PlanetB, centre + eng::vec2(0.0f, 900.0f * (1.0f - k)), 0.6f + 0.4f * k, -25.0f * (1.0f - k));
        fade(PlanetB, 1.0f);
    } else {
        set_active(PlanetB, false);
    }

    // ships cross both ways, the lower one facing left
    for (size_t i = 0; i < Ships.size(); ++i) {
        // Laps of 5.5, 7.5, 9.5 s and so on, each ship 1.3 s further ahead, keep them out of step.
        // fmod takes a ship back to its starting edge after each lap.
        float lap = 5.5f + 2.0f * float(i);
        float k = std::fmod(t + 1.3f * float(i), lap) / lap;
        bool leftwards = i % 2 == 1;
        float x = -520.0f + 1040.0f * (leftwards ? 1.0f - k : k);
        float y = (i % 2 == 0 ? 400.0f : -300.0f) + 18.0f * std::sin(t * 1.7f + float(i));
        place(Ships[i], eng::vec2(x, y), 1.0f, 0.0f, leftwards ? -1.0f : 1.0f);
    }

    // the count to the reward, then the end card's promise kept
    int left = std::max(0, int(std::ceil(reward_point_ - td)));
    if (left != shown_count_) {
        shown_count_ = left;
        std::string text = left > 0 ? reward_in_text_ : earned_text_;
        if (size_t at = text.find("{0}"); left > 0 && at != std::string::npos) text.replace(at, 3, std::to_string(left));
        set_text(Countdown, text);
    }
    if (eng::Node* ring = CountdownRing.get())
        if (auto* img = ring->get_component<eng::ui::Image>())
            img->set_fill(reward_point_ > 0 ? std::min(1.0f, t / float(reward_point_)) : 1.0f);
    bool can_close = t >= close_after;
    set_active(CloseButton, can_close);
    set_active(CloseHint, can_close && !rewarded_);
}
