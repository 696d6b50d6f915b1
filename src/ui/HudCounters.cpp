/*
 * Keeps the HUD's gold, diamond, planet and people displays in step with signals from the player
 * data and the battle. awake hooks the signals up, and the handlers rewrite their texts at once.
 * The people left live in startNowNumber, which a hit lowers and fixed_update turns into an eased
 * bar fill. Hits also raise floating numbers in two FloatingNumbers members, which start binds and
 * update advances.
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
// kYellow has to stay above the Look constants that use it: objects at namespace scope in one
// source file are initialised in order of definition.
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
    // A newer HUD may already have put itself in _instance in its awake, so only the current
    // holder clears it.
    if (_instance == this) _instance = nullptr;
}

void HudCounters::start() {
    set_text(tx_people, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::hud_people));
    // both kinds keep clear of the top bar: the gold numbers' parent is the free part of the screen
    people_.bind(LowerNumberText.get(), LowerNumberParent.get(), RewardParent.get());
    gold_.bind(RewardText.get(), RewardParent.get(), RewardParent.get());
}

void HudCounters::CoinDisplay() {
    if (auto* p = PlayerDataManager::_instance) set_text(CoinText, UnitConversion(float(p->GoldCoin)));
}

void HudCounters::DiamondDisplay() {
    if (auto* p = PlayerDataManager::_instance) set_text(DiamondText, UnitConversion(float(p->Diamond)));
}

void HudCounters::startNumberInit(int64_t all, int64_t now) {
    startAllNumber = all;
    // A negative count is kept as 0. The bar isn't moved here: fixed_update eases to the new share
    // unless ResetBar is called to jump.
    startNowNumber = std::max<int64_t>(now, 0);
    set_text(StartsNumberText, UnitConversion(float(startNowNumber)));
    if (auto* p = PlayerDataManager::_instance)
        set_text(PlanetNameText, ReadTextConfig::Text(text_ids::kTablePlanent, text_ids::kNamePrefix + p->CurrentPlanetID));
}

void HudCounters::ResetBar() {
    bar_fill_ = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
}

namespace {
// Criticals (a double missile's gold) and skill hits (people) show bigger and in yellow.
const FloatingNumbers::Look kPeople{"PeopleNumber", "Pop", false, eng::vec4(1.0f), 1.0f};
const FloatingNumbers::Look kPeopleSkill{"PeopleNumberBigger", "PopBig", true, kYellow, 1.45f};
const FloatingNumbers::Look kGold{"GoldNumber", "Pop", false, eng::vec4(1.0f), 1.0f};
const FloatingNumbers::Look kGoldCrit{"GoldNumberBig", "PopBig", true, kYellow, 1.45f};

constexpr int kSplitNumbers = 3;

// A pop-up in front takes the screen: no numbers over it.
bool popup_up() { return eng::ui::system().window_captures_input(); }
} // namespace

void HudCounters::LowerNumber(int64_t lost, bool skill) {
    startNowNumber = std::max<int64_t>(startNowNumber - lost, 0);
    set_text(StartsNumberText, UnitConversion(float(startNowNumber)));
    eng::Node* parent = LowerNumberParent.get();
    // The count and its text are already updated here, so a pop-up or a missing parent costs only
    // the floating number.
    if (!parent || popup_up()) return;
    // above the planet, just below the people counter
    eng::ui::Canvas* cv = eng::ui::canvas_of(parent);
    eng::vec3 at = parent->position();
    float s = cv ? cv->scale_factor() : 1.0f;
    // The offsets grow with the canvas scale: at scale 2 the number starts 10 to the right of the
    // parent and 8.4 lower in y. Without a canvas the scale is 1.
    people_.show(eng::vec2(at.x + 5.0f * s, at.y - 4.2f * s), lost, skill, "-", skill ? kPeopleSkill : kPeople);
}

void HudCounters::GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count) {
    if (count <= 0 || popup_up()) return;
    eng::Camera* cam = world().main_camera();
    if (!cam) return;
    // A split hit (the nuclear bomb's parts, a strafe's two) scatters round the point in a few
    // numbers that share its parts, rather than a pile of texts; numbers that land on each
    // other add up too.
    const int shown = std::min(count, kSplitNumbers);
    for (int i = 0; i < shown; ++i) {
        // gold is the amount of one part. The remainder goes to the first numbers: a count of 7
        // gives 3, 2 and 2 parts, which add up to 7 times gold.
        int parts = count / shown + (i < count % shown ? 1 : 0);
        // Dividing the limit finds an overflow before the multiplication could cause it; such a
        // value stops at INT64_MAX.
        int64_t value = gold > INT64_MAX / parts ? INT64_MAX : gold * parts;
        eng::vec3 p = point;
        if (count > 1) {
            p.x += world().random.range_float(-1.5f, 1.5f);
            p.y += world().random.range_float(-1.5f, 1.5f);
        }
        eng::vec3 sp = cam->world_to_screen(p);
        gold_.show(eng::vec2(sp.x, sp.y), value, crit, "G", crit ? kGoldCrit : kGold);
    }
}

void HudCounters::update(float dt) {
    bool blocked = popup_up();
    people_.update(dt, blocked);
    gold_.update(dt, blocked);
}

void HudCounters::fixed_update(float dt) {
    // critically damped follow of the people left, 0.05 s
    float target = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
    const float smooth = 0.05f;
    float omega = 2.0f / smooth, x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = bar_fill_ - target;
    // With dt 0.02, omega is 40, x is 0.8 and e about 0.449, so a resting bar at 1.0 with target
    // 0.5 moves to about 0.904 in one step.
    float temp = (bar_speed_ + omega * change) * dt;
    bar_speed_ = (bar_speed_ - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both sides agree when a rising bar ends above the target or a falling one ends at or below
    // it. The fill then lands exactly and the speed is cleared, so the bar doesn't swing past.
    if ((target - bar_fill_ > 0.0f) == (out > target)) {
        out = target;
        bar_speed_ = 0.0f;
    }
    bar_fill_ = out;
    if (eng::Node* bar = NumberProgressBar.get())
        if (auto* img = bar->get_component<eng::ui::Image>()) img->set_fill(bar_fill_);
    // Tested on the target, not on the eased fill, so 25 left of 100 reports before the bar gets
    // there.
    if (target <= 0.25f) guide::report(1001);
}
