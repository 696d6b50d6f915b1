#include "ui/BuffPopUp.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/StartOrder.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/EventActionDataManage.h"
#include "progression/EventDataManage.h"
#include "services/ads.h"
#include "ui/format.h"

BuffPopUp* BuffPopUp::_instance = nullptr;

static eng::TypeBuilder<BuffPopUp> reg("BuffPopUp", [](auto& t) {
    t.method("onBuffButton_1", &BuffPopUp::onBuffButton_1)
        .method("onBuffButton_2", &BuffPopUp::onBuffButton_2)
        .method("onBuffButton_3", &BuffPopUp::onBuffButton_3)
        .method("SetData", &BuffPopUp::SetData)
        // after the timed buffs are loaded, or a restart would show every slot idle
        .order(StartOrder::Hud);
});

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// The buff's stored end, when it runs.
std::optional<int64_t> running_end(int buff_id) {
    auto* buffs = EventDataManage::_instance;
    const EventSaveData* e = buffs ? buffs->GetBuffData(buff_id) : nullptr;
    return e ? eng::WallClock::parse_local(e->target_time) : std::nullopt;
}
} // namespace

void BuffPopUp::awake() {
    _instance = this;
    // A planet event's buff is granted exactly as the slot's video would.
    EventActionDataManage::GrantBuff.connect(*this, [this](const std::string& type, bool& granted) {
        if (granted || _instance != this) return;
        VedioCallBack(1, type);
        granted = true;
    });
}

void BuffPopUp::start() {
    is_havaBuff = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].targetTime = running_end(slots[i].buff_id);
        StartCountdown(i);
    }
}

void BuffPopUp::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void BuffPopUp::update(float dt) {
    if (is_havaBuff) ring_angle = std::fmod(ring_angle - 30.0f * dt, 360.0f);
}

void BuffPopUp::SetData() { active_look_ = is_havaBuff; }

void BuffPopUp::RequestVideo(size_t slot) {
    services::ads().ClickVideoAds(slots[slot].request_type, [this, life = eng::life_of(*this)](int code, const std::string& type) {
        // the pop-up may have gone with its scene while the video ran
        if (!life.expired()) VedioCallBack(code, type);
    }, 0);
}

void BuffPopUp::VedioCallBack(int code, const std::string& type) {
    if (code != 1) return; // no video, or closed early: nothing is granted
    auto it = std::find_if(slots.begin(), slots.end(), [&type](const Slot& s) { return same_ignoring_case(s.request_type, type); });
    if (it == slots.end()) return;
    size_t i = size_t(it - slots.begin());
    stop_routine(it->routine);
    if (auto* buffs = EventDataManage::_instance) buffs->AddEventBuff(it->buff_id);
    it->targetTime = running_end(it->buff_id);
    StartCountdown(i);
}

void BuffPopUp::StartCountdown(size_t slot) {
    Tick(slots[slot]); // the remaining time shows at once, not a second later
    SetData();
    start_routine(DownTime(slot), slots[slot].routine);
}

bool BuffPopUp::Tick(Slot& s) {
    int64_t left = s.targetTime ? *s.targetTime - eng::world().wall.now() : 0;
    s.time_text = ui_format::ToDate(float(std::max<int64_t>(left, 0)), 0);
    // Ends on the whole time, not the shown parts: a buff of a day or more would otherwise
    // end at a whole day with time still left.
    is_havaBuff = std::any_of(slots.begin(), slots.end(), [&](const Slot& o) {
        return o.targetTime && *o.targetTime - eng::world().wall.now() > 0;
    });
    return left > 0;
}

eng::Routine BuffPopUp::DownTime(size_t slot) {
    Slot& s = slots[slot];
    while (Tick(s)) {
        SetData();
        co_await eng::wait_seconds(1.0);
    }
    s.targetTime.reset();
    if (auto* buffs = EventDataManage::_instance) buffs->DeleBuffData(s.buff_id);
    Tick(s);
    SetData();
}
