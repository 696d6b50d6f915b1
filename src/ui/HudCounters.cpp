/*
 * Keeps the HUD's numbers in step with the player data and the battle by listening to their
 * signals. awake connects the signals; after that, startNumberInit sets the people total and the
 * count left, and LowerNumber reduces that count. fixed_update reads the two numbers and eases the
 * bar towards their ratio, so the text changes at once while the bar follows. Floating texts are
 * short-lived clones made by clone_floating.
 */
#include "ui/HudCounters.h"

#include <algorithm>

#include "combat/BattleSignals.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"
#include "ui/format.h"

HudCounters* HudCounters::_instance = nullptr;

static eng::TypeBuilder<HudCounters> reg("HudCounters", [](auto& t) {
    t.field("CoinText", &HudCounters::CoinText)
        .field("DiamondText", &HudCounters::DiamondText)
        .field("PlanetNameText", &HudCounters::PlanetNameText)
        .field("StartsNumberText", &HudCounters::StartsNumberText)
        .field("NumberProgressBar", &HudCounters::NumberProgressBar)
        .field("tx_people", &HudCounters::tx_people)
        .field("LowerNumberParent", &HudCounters::LowerNumberParent)
        .field("LowerNumberText", &HudCounters::LowerNumberText)
        .field("RewardParent", &HudCounters::RewardParent)
        .field("RewardText", &HudCounters::RewardText)
        .order(StartOrder::HudElements);
});

using ui_elements::set_text;
using ui_format::UnitConversion;

namespace {
const eng::vec4 kYellow(1.0f, 0.86f, 0.2f, 1.0f);
}

void HudCounters::awake() {
    _instance = this;
    PlayerDataManager::gold_changed.connect(*this, [this] { CoinDisplay(); });
    PlayerDataManager::diamond_changed.connect(*this, [this] { DiamondDisplay(); });
    BattleSignals::PeopleShown.connect(*this, [this](int64_t all, int64_t now) { startNumberInit(all, now); });
    BattleSignals::PeopleLost.connect(*this, [this](int64_t lost, bool skill) { LowerNumber(lost, skill); });
    BattleSignals::GoldWon.connect(*this, [this](const eng::vec3& at, int64_t gold, bool crit, int count) {
        GetRewards(at, gold, crit, count);
    });
}

void HudCounters::on_destroy() {
    // The check keeps the pointer intact when another instance has already taken it over in its
    // awake.
    if (_instance == this) _instance = nullptr;
}

// The lookup waits for start because the text table is itself loaded in a first-frame hook; in
// awake it could yield only the fallback text.
void HudCounters::start() { set_text(tx_people, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::hud_people)); }

void HudCounters::CoinDisplay() {
    if (auto* p = PlayerDataManager::_instance) set_text(CoinText, UnitConversion(float(p->GoldCoin)));
}

void HudCounters::DiamondDisplay() {
    if (auto* p = PlayerDataManager::_instance) set_text(DiamondText, UnitConversion(float(p->Diamond)));
}

// bar_fill_ is left alone, so the bar glides to the new ratio unless ResetBar is called
// afterwards.
void HudCounters::startNumberInit(int64_t all, int64_t now) {
    startAllNumber = all;
    startNowNumber = std::max<int64_t>(now, 0);
    set_text(StartsNumberText, UnitConversion(float(startNowNumber)));
    if (auto* p = PlayerDataManager::_instance)
        set_text(PlanetNameText, ReadTextConfig::Text(text_ids::kTablePlanent, text_ids::kNamePrefix + p->CurrentPlanetID));
}

void HudCounters::ResetBar() {
    bar_fill_ = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
}

// Returns null when the template or the parent is missing. The clone is already scheduled for
// destruction, so callers may set it up but must not keep the pointer.
eng::Node* HudCounters::clone_floating(const eng::Ref<eng::Node>& tmpl, const eng::Ref<eng::Node>& parent) {
    eng::Node* t = tmpl.get();
    eng::Node* under = parent.get();
    if (!t || !under) return nullptr;
    eng::Node* c = world().clone(*t, under, false);
    c->set_active(true);
    c->set_local_scale(eng::vec3(1.0f));
    world().destroy(c, 1.0);
    return c;
}

void HudCounters::LowerNumber(int64_t lost, bool skill) {
    // The count stops at zero, but the floating text shows the full hit: with 30 people left and
    // 50 lost, the counter shows 0 and the text "-50". The count is updated before cloning, so a
    // missing template costs only the effect.
    startNowNumber = std::max<int64_t>(startNowNumber - lost, 0);
    set_text(StartsNumberText, UnitConversion(float(startNowNumber)));
    eng::Node* c = clone_floating(LowerNumberText, LowerNumberParent);
    if (!c) return;
    c->set_local_position(eng::vec3(5.0f, 4.2f, 0.0f));
    eng::Node* label = c->child_count() ? c->child(0) : c;
    if (auto* t = ui_elements::text_of(c)) {
        t->set_text("-" + UnitConversion(float(lost)));
        if (skill) t->set_color(kYellow);
    }
    if (auto* a = label->get_component<eng::ui::Animator>()) a->play(skill ? "PeopleNumberBigger" : "PeopleNumber");
}

// Only displays gold; the balance is not touched here. Each of the `count` texts shows the full
// `gold` value, so gold 10 with count 3 gives three "G10" texts.
void HudCounters::GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count) {
    if (count <= 0) return;
    eng::Camera* cam = world().main_camera();
    for (int i = 0; i < count; ++i) {
        eng::Node* c = clone_floating(RewardText, RewardParent);
        if (!c) return;
        eng::Node* label = c->child_count() ? c->child(0) : c;
        if (crit)
            if (auto* t = label->get_component<eng::ui::Text>()) t->set_color(kYellow);
        if (auto* a = label->get_component<eng::ui::Animator>()) a->play(crit ? "GoldNumberBig" : "GoldNumber");
        eng::vec3 p = point;
        // Several texts at one point would cover each other, so they are scattered by up to 1.5 on
        // each axis, before the projection to the screen. A single text stays exactly on the
        // point.
        if (count > 1) {
            p.x += world().random.range_float(-1.5f, 1.5f);
            p.y += world().random.range_float(-1.5f, 1.5f);
        }
        if (cam) {
            eng::vec3 s = cam->world_to_screen(p);
            c->set_position(eng::vec3(s.x, s.y, 0.0f));
        }
        if (auto* t = label->get_component<eng::ui::Text>()) t->set_text("G" + UnitConversion(float(gold)));
    }
}

void HudCounters::fixed_update(float dt) {
    // critically damped follow of the people left, 0.05 s
    float target = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
    const float smooth = 0.05f;
    float omega = 2.0f / smooth, x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = bar_fill_ - target;
    float temp = (bar_speed_ + omega * change) * dt;
    bar_speed_ = (bar_speed_ - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target from either side, or when the bar already rests on it.
    // Snapping and clearing the speed stops it from swinging around the target.
    if ((target - bar_fill_ > 0.0f) == (out > target)) {
        out = target;
        bar_speed_ = 0.0f;
    }
    bar_fill_ = out;
    if (eng::Node* bar = NumberProgressBar.get())
        if (auto* img = bar->get_component<eng::ui::Image>()) img->set_fill(bar_fill_);
    // Uses the real ratio, not the eased bar, so 250 of 1000 people left reports at once. The
    // report repeats on every fixed step while the ratio stays that low.
    if (target <= 0.25f) guide::report(1001);
}
