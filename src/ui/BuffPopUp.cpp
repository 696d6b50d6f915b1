/*
 * Runs three timed buffs that a rewarded video or a planet event can grant, and keeps the
 * main-screen button's look in step with them. Both sources end in VedioCallBack, which finds the
 * slot by its request type, stores the buff through EventDataManage and reads its end time back
 * from there. Each slot then has its own countdown routine. Tick recomputes the shared is_havaBuff
 * from all three slots, and SetData turns that flag into sprites, so Tick has to run before
 * SetData. Time left is taken from the wall clock on every tick, not counted down in a variable.
 */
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
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/ui/ui.h"
#include "services/sound.h"
#include "services/SDKFuc.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/elements.h"
#include "ui/format.h"

BuffPopUp* BuffPopUp::_instance = nullptr;

static eng::TypeBuilder<BuffPopUp> reg("BuffPopUp", [](auto& t) {
// The member's own name becomes the scene field's name, so renaming a member here also renames the
// field that scene data must use.
#define F(name) t.field(#name, &BuffPopUp::name);
    F(mask) F(bt_close) F(scene_button) F(scene_terup) F(icon) F(pop_layer) F(main_name) F(bt_buff_1) F(bt_buff_2)
    F(bt_buff_3) F(time_1) F(time_2) F(time_3) F(name_1) F(name_2) F(name_3) F(describe_1) F(describe_2)
    F(describe_3) F(sp_scene_terup) F(sp_icon) F(sp_scene_terup_1) F(sp_icon_1)
#undef F
    t.method("onOpenLayer", &BuffPopUp::onOpenLayer)
        .method("onClose", &BuffPopUp::onClose)
        .method("onBuffButton_1", &BuffPopUp::onBuffButton_1)
        .method("onBuffButton_2", &BuffPopUp::onBuffButton_2)
        .method("onBuffButton_3", &BuffPopUp::onBuffButton_3)
        .method("SetData", &BuffPopUp::SetData)
        // after the timed buffs are loaded, or a restart would show every slot idle
        .order(StartOrder::Hud);
});

namespace {
bool same_ignoring_case(std::string_view a, std::string_view b) {
    // The casts matter because tolower is undefined for negative char values. Lengths are compared
    // first, so the three-iterator equal cannot read past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// The buff's stored end, when it runs.
std::optional<int64_t> running_end(int buff_id) {
    // Gives none when there is no manager or no saved entry for the buff, and callers treat that
    // as an idle slot. An end already in the past is still returned; Tick is what decides that it
    // is over.
    auto* buffs = EventDataManage::_instance;
    const EventSaveData* e = buffs ? buffs->GetBuffData(buff_id) : nullptr;
    return e ? eng::WallClock::parse_local(e->target_time) : std::nullopt;
}
} // namespace

void BuffPopUp::awake() {
    _instance = this;
    // A planet event's buff is granted exactly as the slot's video would.
    EventActionDataManage::GrantBuff.connect(*this, [this](const std::string& type, bool& granted) {
        // Skips a grant another listener has already taken, and lets only the current instance
        // answer.
        if (granted || _instance != this) return;
        VedioCallBack(1, type);
        granted = true;
    });
}

void BuffPopUp::start() {
    ui_elements::on_click(scene_button, *this, [this] { onOpenLayer(); });
    ui_elements::on_click(bt_close, *this, [this] { onClose(); });
    ui_elements::on_click(bt_buff_1, *this, [this] { onBuffButton_1(); });
    ui_elements::on_click(bt_buff_2, *this, [this] { onBuffButton_2(); });
    ui_elements::on_click(bt_buff_3, *this, [this] { onBuffButton_3(); });
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    namespace ui = text_ids::ui;
    ui_elements::set_text(main_name, T(ui::accelerate_mainname));
    ui_elements::set_text(name_1, T(ui::accelerate_name1));
    ui_elements::set_text(name_2, T(ui::accelerate_name2));
    ui_elements::set_text(name_3, T(ui::accelerate_name3));
    ui_elements::set_text(describe_1, T(ui::accelerate_describe1));
    ui_elements::set_text(describe_2, T(ui::accelerate_describe2));
    ui_elements::set_text(describe_3, T(ui::accelerate_describe3));
    for (auto* b : {&bt_buff_1, &bt_buff_2, &bt_buff_3})
        if (eng::Node* l = *b ? (*b)->find_child("Label") : nullptr) ui_elements::set_text(l->ref(), T(ui::buff_watch));
    is_havaBuff = false;
    // A buff whose end passed while the game was closed goes through the same path: its first Tick
    // returns false and DownTime then deletes the saved entry.
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].targetTime = running_end(slots[i].buff_id);
        StartCountdown(i);
    }
}

void BuffPopUp::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void BuffPopUp::update(float dt) {
    if (!is_havaBuff) return;
    // Thirty degrees a second makes one turn in 12 seconds. The fmod keeps the angle between -360
    // and 0, so it does not lose float precision over a long session.
    ring_angle = std::fmod(ring_angle - 30.0f * dt, 360.0f);
    if (scene_terup) scene_terup->set_local_euler(eng::vec3(0.0f, 0.0f, ring_angle));
}

void BuffPopUp::SetData() {
    active_look_ = is_havaBuff;
    auto look = [](const eng::Ref<eng::Node>& n, const std::string& sprite) {
        // An empty sprite name leaves the current picture in place.
        if (auto* img = n ? n->get_component<eng::ui::Image>() : nullptr; img && !sprite.empty()) img->set_sprite(sprite);
    };
    look(scene_terup, is_havaBuff ? sp_scene_terup_1 : sp_scene_terup);
    look(icon, is_havaBuff ? sp_icon_1 : sp_icon);
    if (!is_havaBuff && scene_terup) scene_terup->set_local_euler(eng::vec3(0.0f));
}

void BuffPopUp::onOpenLayer() {
    SDKFuc::LogEvent("ClickAcceleration", {{"ClickTime", "1"}});
    eng::world().prefs().set_int("BuffAnimtion01", 1);
    if (auto* w = MainWindow_UI::_MainWindow_UI) w->BuffTipAn();
    ui_elements::open_window(pop_layer);
    services::sound().play("EFFECTBUTTONONE");
}

void BuffPopUp::onClose() {
    // A planet event can grant a buff while the pop-up is hidden. VedioCallBack still calls this,
    // and the check keeps the close sound from playing then.
    if (!ui_elements::window_of(pop_layer) || !pop_layer->active_in_hierarchy()) return;
    ui_elements::close_window(pop_layer);
    services::sound().play("EFFECTBUTTONTWO");
}

void BuffPopUp::RequestVideo(size_t slot) {
    if (auto* w = MainWindow_UI::_MainWindow_UI) w->ADLoad();
    services::ads().ClickVideoAds(slots[slot].request_type, [this, life = eng::life_of(*this)](int code, const std::string& type) {
        // the pop-up may have gone with its scene while the video ran
        if (!life.expired()) VedioCallBack(code, type);
    }, 0);
}

void BuffPopUp::VedioCallBack(int code, const std::string& type) {
    // no video, or closed early: nothing is granted
    if (auto* w = MainWindow_UI::_MainWindow_UI; w && code == 2) w->ADFailed();
    // Codes 1 and 3 both take the ad mask down, but only code 1 goes on to grant a buff.
    if (auto* w = MainWindow_UI::_MainWindow_UI; w && (code == 1 || code == 3)) w->HideAdMask();
    if (code != 1) return;
    auto it = std::find_if(slots.begin(), slots.end(), [&type](const Slot& s) { return same_ignoring_case(s.request_type, type); });
    if (it == slots.end()) return;
    size_t i = size_t(it - slots.begin());
    // The old countdown is stopped before the buff is renewed. Left running, it could reach zero
    // on the old end, clear the slot and delete the entry that has just been stored.
    stop_routine(it->routine);
    if (auto* buffs = EventDataManage::_instance) buffs->AddEventBuff(it->buff_id);
    // The end is read back from the saved entry instead of being computed here, so the countdown
    // matches what a restart would load.
    it->targetTime = running_end(it->buff_id);
    StartCountdown(i);
    onClose();
}

void BuffPopUp::StartCountdown(size_t slot) {
    Tick(slots[slot]); // the remaining time shows at once, not a second later
    SetData();
    start_routine(DownTime(slot), slots[slot].routine);
}

bool BuffPopUp::Tick(Slot& s) {
    // An idle slot counts as 0 left, and a passed end gives a negative value that is clamped for
    // the text only. With an end at 1000 and the clock at 940, left is 60 and the result is true;
    // at 1000 it is 0 and the result is false.
    int64_t left = s.targetTime ? *s.targetTime - eng::world().wall.now() : 0;
    s.time_text = ui_format::ToDate(float(std::max<int64_t>(left, 0)), 0);
    const eng::Ref<eng::Node>* texts[] = {&time_1, &time_2, &time_3};
    // The slot's index comes from its address, so s must be an element of slots itself; a copy
    // would index outside the texts array.
    ui_elements::set_text(*texts[&s - slots.data()], s.time_text);
    // Ends on the whole time, not the shown parts: a buff of a day or more would otherwise
    // end at a whole day with time still left.
    is_havaBuff = std::any_of(slots.begin(), slots.end(), [&](const Slot& o) {
        return o.targetTime && *o.targetTime - eng::world().wall.now() > 0;
    });
    return left > 0;
}

eng::Routine BuffPopUp::DownTime(size_t slot) {
    // This reference is held across the waits. It stays valid because slots is a fixed array
    // inside the component, whose elements do not move.
    Slot& s = slots[slot];
    // A late wake-up does not add up to an error, since each pass measures against the stored end
    // again. With 2 seconds left it shows 2, then 1, then leaves the loop at 0.
    while (Tick(s)) {
        SetData();
        co_await eng::wait_seconds(1.0);
    }
    s.targetTime.reset();
    if (auto* buffs = EventDataManage::_instance) buffs->DeleBuffData(s.buff_id);
    Tick(s);
    // The Tick that ended the loop skipped the SetData inside it, so this call is what applies the
    // idle look. If another slot still runs, is_havaBuff is still true and the active look stays.
    SetData();
}
