/*
 * Runs the tutorial as a state machine: the main state is a step number kept in the preferences,
 * and small counters in memory mark the stages inside a step. Game events arrive through
 * guide::event, StartGuide maps the event number to a handler, and the handler tests step and
 * counter first, so an event that comes early, late or twice falls through. Handlers present a
 * stage with shared helpers: hand, bubble, cut-out mask, dialog, and a blocker that leaves one
 * hole for the press. On start InitGuide hides all of it and calls the resumable handlers again,
 * so play goes on from the stored step. Event numbers and step numbers are separate series.
 */
#include "ui/Guide.h"

#include <algorithm>
#include <string>

#include "airships/AirShipController.h"
#include "combat/PlanetView.h"
#include "combat/UnlockDFManager.h"
#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "progression/ReadChestManage.h"
#include "skills/ReadSkillManage.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/ReadDFData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/AutomaticMissile.h"
#include "ui/BoxList.h"
#include "ui/BoxPlaneList.h"
#include "ui/MainWindow_UI.h"
#include "ui/NPCLayer.h"
#include "ui/OpenBox.h"
#include "ui/PopUp.h"
#include "ui/SkillsLayer.h"
#include "ui/SuccessScreen.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

// Set in awake and cleared in on_destroy, so it is null before and after the scene that holds the
// guide.
Guide* Guide::_instence = nullptr;

static eng::TypeBuilder<CompulsoryGuidance> reg_blocker("CompulsoryGuidance", [](auto& t) {
    t.field("allowClick", &CompulsoryGuidance::allowClick)
        .field("top", &CompulsoryGuidance::top)
        .field("bottom", &CompulsoryGuidance::bottom)
        .field("left", &CompulsoryGuidance::left)
        .field("right", &CompulsoryGuidance::right);
});

// InitStep16 and OnUseSkill are registered as methods because invoke() asks for them by these
// strings; a rename has to change the string here and at the invoke() call together. The blocker's
// registered name drops the member's trailing underscore.
static eng::TypeBuilder<Guide> reg("Guide", [](auto& t) {
    t.field("tipsLayer", &Guide::tipsLayer)
        .field("guideHand_1", &Guide::guideHand_1)
        .field("guideHand", &Guide::guideHand)
        .field("describe_1", &Guide::describe_1)
        .field("sp_descirb", &Guide::sp_descirb)
        .field("describe_2", &Guide::describe_2)
        .field("sp_describe_3", &Guide::sp_describe_3)
        .field("describe_3", &Guide::describe_3)
        .field("CompulsoryGuidance", &Guide::CompulsoryGuidance_)
        .field("fondMask", &Guide::fondMask)
        .field("quereMask", &Guide::quereMask)
        .field("TwoTipPop", &Guide::TwoTipPop)
        .field("ThreeHead", &Guide::ThreeHead)
        .field("GlaxGuide", &Guide::GlaxGuide)
        .field("MenuGuide", &Guide::MenuGuide)
        .field("sp_guideHand_1", &Guide::sp_guideHand_1)
        .field("sp_guideHand_2", &Guide::sp_guideHand_2)
        .field("mainCanvas", &Guide::mainCanvas)
        .field("skillLayer", &Guide::skillLayer)
        .field("menu", &Guide::menu)
        .field("galax", &Guide::galax)
        .field("buff", &Guide::buff)
        .field("bt_event", &Guide::bt_event)
        .field("setting", &Guide::setting)
        .field("StartsNumberText", &Guide::StartsNumberText)
        .field("One_upGradeList", &Guide::One_upGradeList)
        .field("One_close", &Guide::One_close)
        .field("Three_upGradeList", &Guide::Three_upGradeList)
        .field("missileList", &Guide::missileList)
        .field("bt_missile", &Guide::bt_missile)
        .field("bt_skills", &Guide::bt_skills)
        .field("Three_skillButton", &Guide::Three_skillButton)
        .field("guideMissile", &Guide::guideMissile)
        .method("InitStep16", &Guide::InitStep16)
        .method("OnUseSkill", &Guide::OnUseSkill)
        .order(StartOrder::HudElements);
});

namespace {
// The full screen in canvas units, by which GuideMask divides a target's size: a target 180 units
// wide takes 180 / 720 = 0.25 of the width.
constexpr float kRefW = 720.0f, kRefH = 1280.0f;

std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
int step_now() { return guide::step(); }
eng::Node* chest_icon(int64_t once_id) {
    return MainWindow_UI::_MainWindow_UI ? MainWindow_UI::_MainWindow_UI->BoxIcon(once_id) : nullptr;
}
// Takes null, as rect_of does, so a lookup that may fail can be passed straight in and tested once
// at the end.
eng::ui::Button* button_of(eng::Node* n) { return n ? n->get_component<eng::ui::Button>() : nullptr; }
eng::ui::RectTransform* rect_of(eng::Node* n) { return n ? n->get_component<eng::ui::RectTransform>() : nullptr; }

// Window pixels: x and y are a corner, z and w the width and height, so the centre is x + z / 2, y
// + w / 2. A null node or one without a RectTransform gives all zeros, which callers see as an
// empty rect at pixel (0, 0).
eng::vec4 pixel_rect(eng::Node* n) {
    if (auto* rt = rect_of(n)) return rt->pixel_rect();
    return eng::vec4(0.0f);
}

// Both parameters are taken by value: a coroutine keeps its own copy of them across the wait,
// while a reference to the caller's lambda would dangle by the time fn runs.
eng::Routine delayed(double s, std::function<void()> fn) {
    co_await eng::wait_seconds(s);
    fn();
}
} // namespace

// ================================================================ the blocker

void CompulsoryGuidance::start() { SetHoleButton(false); }

// Worked out from the rect as it stands now, so it includes the moves Guide::update makes while a
// window opens or a list scrolls.
eng::vec2 CompulsoryGuidance::HoleCentre() {
    eng::vec4 r = pixel_rect(allowClick.get());
    return eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
}

// The units differ: the centre is in window pixels and is converted here, the size is already in
// canvas units. The four covers are not touched; they close up round the new hole in the next
// update.
void CompulsoryGuidance::SetHole(eng::vec2 centre_px, eng::vec2 size_units) {
    eng::Node* hole = allowClick.get();
    auto* rt = rect_of(hole);
    auto* canvas = eng::ui::canvas_of(&node());
    if (!rt || !canvas) return;
    rt->set_anchored_position(canvas->from_pixels(centre_px));
    rt->size_delta = size_units;
}

// With `on` the hole itself takes the press and runs on_hole; without it the hole's image ignores
// the pointer and the press reaches whatever lies below. The old listener is removed before a new
// one is added, so one press runs on_hole once however often this is called. on_hole is looked up
// at the press, so it may be set or cleared later without calling this again.
void CompulsoryGuidance::SetHoleButton(bool on) {
    eng::Node* hole = allowClick.get();
    if (!hole) return;
    if (auto* img = hole->get_component<eng::ui::Image>()) img->raycast_target = on;
    auto* b = hole->get_component<eng::ui::Button>();
    if (!b) b = hole->add_component<eng::ui::Button>();
    if (hole_listener_ >= 0) b->remove_listener(hole_listener_);
    hole_listener_ = b->add_listener([this] {
        if (on_hole) on_hole();
    });
    b->set_interactable(on);
}

// The four pieces cover everything but the hole: canvas units, centre origin.
void CompulsoryGuidance::update(float) {
    auto* canvas = eng::ui::canvas_of(&node());
    auto* hole = rect_of(allowClick.get());
    if (!canvas || !hole) return;
    eng::vec2 full = canvas->size();
    eng::vec2 c = hole->get_anchored_position(), h = hole->size_delta * 0.5f;
    // On a canvas of 720 x 1280, a hole of 150 x 50 at (100, -200) gives l = 25, r = 175, b =
    // -225, t = -175. The top piece then runs from y = -175 to 640, the bottom one from -640 to
    // -225, and the left one covers x from -360 to 25.
    float l = c.x - h.x, r = c.x + h.x, b = c.y - h.y, t = c.y + h.y;
    float L = -full.x * 0.5f, R = full.x * 0.5f, B = -full.y * 0.5f, T = full.y * 0.5f;
    auto place = [](eng::Node* n, float x0, float y0, float x1, float y1) {
        auto* rt = rect_of(n);
        if (!rt) return;
        rt->set_anchored_position(eng::vec2((x0 + x1) * 0.5f, (y0 + y1) * 0.5f));
        // A hole that reaches past the canvas would give a negative size: with r = 400 and R = 360
        // the right piece comes to -40, which is held at 0.
        rt->size_delta = eng::vec2(std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
    };
    // Top and bottom take the full width and the side pieces just the height of the hole, so the
    // four meet at its edges without overlapping.
    place(top.get(), L, t, R, T);
    place(bottom.get(), L, B, R, b);
    place(left.get(), L, b, l, t);
    place(right.get(), r, b, R, t);
}

// ================================================================ the guide

int Guide::GalaxyCount() {
    // A missing map manager counts as no galaxy finished, so tests for exactly 1 or 2 galaxies
    // fail until the manager exists.
    auto* g = GalaxyMapManage::_instance;
    return g ? g->_save_data.GalaxyMapNumber : 0;
}

// The step is stored as decimal text and the class keeps no copy. Handlers test the stored step,
// so a caller has to set it before it raises an event that expects the new one.
void Guide::SetStep(int step) {
    eng::log("guide: step " + std::to_string(step) + " at " + std::to_string(int(eng::world().clock.run_time)) + " s");
    eng::world().prefs().set_string(PrefKeys::guide, std::to_string(step));
}

void Guide::awake() {
    _instence = this;
    // a first start begins the tutorial; planets and windows read the step from their first frames
    auto& prefs = eng::world().prefs();
    if (prefs.get_string(PrefKeys::guide).empty()) prefs.set_string(PrefKeys::guide, "0");
    // The object's position is read at the moment of the event; without an object it is the
    // origin. HandInBoxList, which takes it, falls back on it when the chest has no icon.
    guide::event.connect(*this, [this](int n, eng::Node* obj) {
        eng::vec3 v(0.0f);
        if (obj) v = obj->position();
        StartGuide(n, obj, v);
    });
    // A fragment chest counts as the lesson's one just while step 10 has its airship out; other
    // kinds and other times are ignored. guide_chest is set before event 15 so that GetMissileBox
    // need not search for it, and that handler clears guide_ship_out, which makes this listener
    // idle again.
    ReadChestManage::chest_added.connect(*this, [this](const ChestData& c) {
        if (c.chest_type == ChestKind::Fragment && step_now() == 10 && guide_ship_out) {
            guide_chest = c.OnceID;
            StartGuide(15);
        }
    });
}

// The test matters when a newer Guide has already put itself in _instence before this one is
// destroyed; clearing without it would wipe the newer pointer.
void Guide::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

void Guide::start() { InitGuide(); }

// The state can change during the wait. The handlers behind events 17, 20, 23, 26 and 35 therefore
// test the step when they run, not when they are scheduled.
void Guide::after(double seconds, std::function<void()> fn) { start_routine(delayed(seconds, std::move(fn)), "GuideAfter"); }

// Canvas units per window pixel, the same on both axes. At a scale factor of 2 it is 0.5: 300
// pixels times 0.5 are 150 units, and 15 units divided by 0.5 are 30 pixels. The fallback of 1
// covers a missing canvas and a factor of zero, so callers may divide by the result.
eng::vec2 Guide::units_per_px() const {
    auto* c = eng::ui::canvas_of(&node());
    float f = c ? c->scale_factor() : 1.0f;
    return eng::vec2(f > 0.0f ? 1.0f / f : 1.0f);
}

// The entry for outside events and for the guide's own calls alike. `step` is the event's number,
// not the stored step; numbers without a case, and 39, do nothing. The cases that go through
// after() return at once, so a caller cannot count on their effect yet.
void Guide::StartGuide(int step, eng::Node* obj, eng::vec3 vec3) {
    if (step != 3 && step != 1001) eng::log("guide: event " + std::to_string(step) + " at step " + std::to_string(step_now()));
    switch (step) {
    case 0: MovePlantOut(); break;
    case 1: GuideShowTripsOne(); break;
    case 2: GuideTabScene(); break;
    case 3: GuideUpGradeOverlord(); break;
    case 4: UpGradeOverlord(); break;
    case 5: ShowBeatBlood(); break;
    case 6: OnLoneTips(); break;
    case 7: PassTheFirstPass(obj); break;
    case 8: OnNextPlanOne(); break;
    case 11: TwoPlanBegan(); break;
    case 12: OnNextInPop(); break;
    case 13: ClosePopAndTips(); break;
    case 14: AirshipCome(obj); break;
    case 15: GetMissileBox(); break;
    case 16: HandInBoxList(vec3); break;
    case 17: after(0.5, [this] { OnBoxList(); }); break;
    case 18: OnOpenBox(); break;
    case 19: QuiteOpenBox(); break;
    case 20: after(1.0, [this] { TwoPlanetOnUpGradeLayer(); }); break;
    case 21: UpGradeMissile(); break;
    case 22: OnUpGradeMissile(obj); break;
    case 23: after(0.3, [this] { OnMissileButton(); }); break;
    case 24: OnUpGradeMissile2(); break;
    case 25: HandInClose(); break;
    case 26: after(0.5, [this] { Two_OnCloseUpGradeLayer(); }); break;
    case 27: OnTwoCloseInTree(); break;
    case 30: ShowTripLayerInThree(); break;
    case 31: OnThreeCloseInOne(); break;
    case 32: OnThreeOpenUpGradeLayer(); break;
    case 33: OnSkillButton(); break;
    case 34: OnUpGradeSkills(); break;
    case 35: after(0.5, [this] { InThreeOnCloseUpGradeLayer(); }); break;
    case 36:
        // The pointers go away at once, but the step stays 22 for six seconds until OnUseSkill
        // moves it to 23. If the event comes again meanwhile, the later OnUseSkill finds the step
        // changed and returns.
        if (step_now() == 22) {
            SetAllButtonFalse();
            GuideMask(3, nullptr, 0.0f);
            CompulsoryGuidanceLayer(false, nullptr);
            SetStartActive(2);
            invoke("OnUseSkill", 6.0);
        }
        break;
    case 37: FireThisWell(); break;
    case 38: ThreePassPop(); break;
    case 39: break;
    case 40: OpenNextPop(); break;
    case 41: InForePass(); break;
    case 401: OpenUpGradeLayer(); break;
    case 402: OnUpGradeButton(); break;
    case 403: OnOneClose(); break;
    case 1001: NewGuideOneLast(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- support

void Guide::SetAllButtonFalse() {
    // Changes whether the buttons react, not whether they show. Visibility is switched apart from
    // this, so a button hidden now appears later in the state set here. A missing node or one
    // without a Button is skipped.
    buttons_interactable = false;
    for (auto* r : {&menu, &galax, &skillLayer, &setting})
        if (auto* b = button_of(r->get())) b->set_interactable(false);
}

void Guide::SetAllButtonTrue() {
    buttons_interactable = true;
    for (auto* r : {&menu, &galax, &skillLayer, &setting})
        if (auto* b = button_of(r->get())) b->set_interactable(true);
}

// Mode 2 takes down both hands and both texts and also forgets the target: without hand_node_
// update stops moving the hand, and without hand_target_set TapPoint turns to its next choice. The
// blocker, the mask and sp_describe_3 are left alone, so callers clear those themselves. Modes 1,
// 3 and 4 just show parts and do not place them.
void Guide::SetStartActive(int mode) {
    switch (mode) {
    case 1:
        ui_elements::set_active(guideHand_1, true);
        ui_elements::set_active(sp_descirb, true);
        break;
    case 2:
        hand_node_ = {};
        ui_elements::set_active(guideHand_1, false);
        ui_elements::set_active(sp_descirb, false);
        ui_elements::set_active(guideHand, false);
        ui_elements::set_active(describe_1, false);
        hand_target_set = false;
        break;
    case 3: ui_elements::set_active(guideHand_1, true); break;
    case 4: ui_elements::set_active(sp_descirb, true); break;
    default: break;
    }
}

// Directions count from 1, so direction 2 reads turns[1], a quarter turn about z, and 3 is the
// unturned hand. A value outside 1 to 4 keeps the present rotation.
void Guide::RatateHand(int direction) {
    static const eng::vec3 turns[] = {{0, 180, -90}, {0, 0, 90}, {0, 0, 0}, {180, 0, 180}};
    if (direction < 1 || direction > 4) return;
    if (eng::Node* h = guideHand_1.get()) h->set_local_euler(turns[direction - 1]);
}

// `px` is in window pixels, `offset` in canvas units, added after the conversion. The hand stands
// beside the target while hand_target_px keeps the target itself, so TapPoint gives the place to
// press, not the place of the hand. hand_node_ is left as it was: a caller that points at a fixed
// place must clear it, or update pulls the hand back to the earlier node.
void Guide::PointHandAt(eng::vec2 px, eng::vec2 offset, int direction) {
    eng::Node* h = guideHand_1.get();
    auto* canvas = eng::ui::canvas_of(&node());
    if (!h || !canvas) return;
    h->set_active(true);
    if (auto* rt = rect_of(h)) rt->set_anchored_position(canvas->from_pixels(px) + offset);
    RatateHand(direction);
    hand_target_px = px;
    hand_target_set = true;
}

// Keeps the node and the offset so that update can follow the target. With a null target nothing
// changes and the hand stays where it was, which happens when FirstButtonIn finds no button.
void Guide::PointHand(eng::Node* target, eng::vec2 offset, int direction) {
    if (!target) return;
    eng::vec4 r = pixel_rect(target);
    PointHandAt(eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f), offset, direction);
    hand_node_ = target->ref();
    hand_offset_ = offset;
}

// The bubble is placed once and does not follow its target. Without a target it still shows the
// new text, at the place it had before.
void Guide::Bubble(eng::Node* target, eng::vec2 offset, const char* text_id) {
    auto* canvas = eng::ui::canvas_of(&node());
    if (eng::Node* b = sp_descirb.get(); b && canvas && target) {
        eng::vec4 r = pixel_rect(target);
        if (auto* rt = rect_of(b)) rt->set_anchored_position(canvas->from_pixels(eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f)) + offset);
    }
    ui_elements::set_active(sp_descirb, true);
    ui_elements::set_text(describe_2, ui_text(text_id));
}

// True also means that CompulsoryGuidance_ holds a node, which TapPoint and update rely on when
// they use it without a test of their own.
bool Guide::BlockerShown() const {
    eng::Node* b = CompulsoryGuidance_.get();
    return b && b->active_self();
}

// Measures the target, applies the corrections of the present stage, and keeps them as hole_shift_
// and hole_grow_ for update. The corrections depend on step and counters, so callers have to bring
// those up to date first. Shown without a target, the hole has no size and the pieces close over
// the whole canvas.
void Guide::CompulsoryGuidanceLayer(bool show, eng::Node* target) {
    eng::Node* b = CompulsoryGuidance_.get();
    if (!b) return;
    auto* blocker = b->get_component<CompulsoryGuidance>();
    b->set_active(show);
    target_node_ = show && target ? target->ref() : eng::Ref<eng::Node>{};
    hole_shift_ = hole_grow_ = eng::vec2(0.0f);
    if (!show || !blocker) return;
    eng::vec4 r = target ? pixel_rect(target) : eng::vec4(0.0f);
    eng::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    eng::vec2 size = eng::vec2(r.z, r.w) * units_per_px();
    int s = step_now();
    eng::vec2 k = units_per_px();
    // Corrections are written in canvas units; the centre is in pixels, hence the division. At a
    // scale factor of 2, k is 0.5 and 15 units become 30 pixels. The size is in units already and
    // takes 150 and 50 as they are.
    if (s == 2 && stepOverLoard == 0) {
        centre.y -= 15.0f / k.y;
        size += eng::vec2(150.0f, 50.0f);
    }
    if (s == 10 && stepAirshpComming == 1) centre.x -= 100.0f / k.x;
    // Applies to one call: HandInBoxList sets step13 to 0 just before it, and the 1 set here keeps
    // the next hole of step 13, the free button's, in its true place.
    if (s == 13 && step13 == 0) {
        centre.x += 100.0f / k.x;
        step13 = 1;
    }
    blocker->SetHole(centre, size);
    // The correction is kept as a difference, so update can add it to a newly measured rect. For
    // the step 2 case at a scale factor of 2 the shift is (0, -30) pixels and the growth (150, 50)
    // units.
    hole_shift_ = centre - eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    hole_grow_ = size - eng::vec2(r.z, r.w) * units_per_px();
    // a target without a button of its own (the chest row's icon) is pressed through the hole
    bool own_button = button_of(target) != nullptr;
    // A target with a button gets the press itself. This is the default of the call, so a handler
    // that wants it otherwise has to call SetHoleButton after this method. on_hole is not changed
    // here; an old callback stays until a handler replaces or clears it.
    blocker->SetHoleButton(!own_button && target);
}

// Type 1 cuts out a rectangle, type 2 a circle of the given radius; type 3 or a missing target
// hides both masks. Showing one hides the other. Unlike the blocker's hole, the mask is not
// refreshed in update and stays where the target was at the call.
void Guide::GuideMask(int type, eng::Node* target, float radius) {
    auto* rect = fondMask.get() ? fondMask.get()->get_component<eng::ui::CutoutImage>() : nullptr;
    auto* circle = quereMask.get() ? quereMask.get()->get_component<eng::ui::CutoutImage>() : nullptr;
    if (type == 3 || !target) {
        ui_elements::set_active(fondMask, false);
        ui_elements::set_active(quereMask, false);
        return;
    }
    // The lower limit of 1 keeps the divisions below valid if the window reports no size.
    float sw = float(std::max(1, eng::world().screen_width())), sh = float(std::max(1, eng::world().screen_height()));
    eng::vec4 r = pixel_rect(target);
    eng::vec2 k = units_per_px();
    float x = r.x + r.z * 0.5f, y = r.y + r.w * 0.5f;
    int s = step_now();
    if (type == 1 && rect) {
        float w = r.z * k.x, h = r.w * k.y;
        if (s == 13) {
            x += 120.0f / k.x;
            y -= 10.0f / k.y;
        }
        float us = 1.0f - w / kRefW, vs = 1.0f - h / kRefH;
        // The scales hold one minus the share of the screen left open, so a smaller opening gives
        // a value nearer to 1. Here the target's size is replaced by 75 x 150 units: 1 - 75 / 720
        // is about 0.896 and 1 - 150 / 1280 about 0.883.
        if (s == 17) {
            y -= 37.0f / k.y;
            us = 1.0f - 75.0f / kRefW;
            vs = 1.0f - 150.0f / kRefH;
        }
        rect->set_float("_U", x / sw);
        // _V runs against pixel y: on a screen 1280 high, y = 320 gives 1 - 0.25 = 0.75.
        rect->set_float("_V", 1.0f - y / sh);
        rect->set_float("_Uscale", us);
        rect->set_float("_Vscale", vs);
        ui_elements::set_active(fondMask, true);
        ui_elements::set_active(quereMask, false);
    } else if (type == 2 && circle) {
        // AirshipCome passes the hand as target, and the hand stands 100 units to the side of the
        // ship. Taking 100 units off puts the circle on the ship, so this number and the hand's
        // offset there belong together.
        if (s == 10 && stepAirshpComming == 1) x -= 100.0f / k.x;
        circle->set_float("_U", x / sw);
        circle->set_float("_V", 1.0f - y / sh);
        circle->set_float("_scale", radius);
        ui_elements::set_active(quereMask, true);
        ui_elements::set_active(fondMask, false);
    }
}

// The early return comes before the blocker on purpose: a blocker raised without a dialog would
// leave the player nothing to press. The page goes to AddListenerButton, and OnNextInPop later
// tests it.
void Guide::ShowTipsLayer(int page) {
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (!npc) return;
    npc->Show();
    npc->AddListenerButton(page);
    // the dialog's button is the only way on while it shows
    CompulsoryGuidanceLayer(true, npc->npcButton.get());
}

// Closes the dialog alone. The blocker that ShowTipsLayer raised is not lowered here; that takes a
// call of CompulsoryGuidanceLayer(false, nullptr).
void Guide::HideTipsLayer() {
    if (auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr) npc->Close();
}

// The first button of a list's cells a press would work on; the first one at all else.
eng::Node* Guide::FirstButtonIn(const eng::Ref<eng::Node>& list) const {
    // Looks two levels deep, at a cell and then at its direct children, and skips a hidden cell
    // with all it holds. With a disabled button in the first cell and a working one in the second
    // it returns the second; if all are disabled it returns the first, and with no button it
    // returns null.
    eng::Node* n = list.get();
    if (!n) return nullptr;
    eng::Node* first = nullptr;
    auto consider = [&first](eng::Node* c) {
        auto* b = button_of(c);
        if (!b || !c->active_self()) return false;
        if (!first) first = c;
        return b->is_interactable();
    };
    for (const auto& cp : n->children()) {
        eng::Node* c = cp.get();
        if (!c->active_self()) continue;
        if (consider(c)) return c;
        for (const auto& gp : c->children())
            if (consider(gp.get())) return gp.get();
    }
    return first;
}

// The pixel where the tutorial wants the next tap, by falling priority: the blocker's hole, since
// other places are covered; then the hand's target; then the success screen's next button; then
// the middle of the screen.
eng::vec2 Guide::TapPoint() {
    if (BlockerShown())
        if (auto* b = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>()) return b->HoleCentre();
    if (hand_target_set) return hand_target_px;
    if (auto* ss = SuccessScreen::_instance; ss && ss->next_button_shown()) {
        eng::vec4 r = pixel_rect(ss->NextButton.get());
        return eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    }
    return eng::vec2(float(eng::world().screen_width()) * 0.5f, float(eng::world().screen_height()) * 0.5f);
}

// Windows open with a scale and lists scroll: the hole and the hand follow their targets.
void Guide::update(float) {
    // hole_shift_ is in pixels and goes on before the conversion in SetHole; hole_grow_ is in
    // canvas units, like the size it is added to. A target that is hidden or gone leaves the hole
    // at its last place. Handlers that place the hole themselves clear target_node_, or this would
    // move it back.
    if (eng::Node* t = target_node_.get(); t && BlockerShown() && t->active_in_hierarchy())
        if (auto* b = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>()) {
            eng::vec4 r = pixel_rect(t);
            b->SetHole(eng::vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f) + hole_shift_, eng::vec2(r.z, r.w) * units_per_px() + hole_grow_);
        }
    if (eng::Node* h = hand_node_.get(); h && hand_target_set && h->active_in_hierarchy()) {
        eng::vec4 r = pixel_rect(h);
        eng::vec2 px(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
        if (auto* rt = rect_of(guideHand_1.get()); rt && eng::ui::canvas_of(&node()))
            rt->set_anchored_position(eng::ui::canvas_of(&node())->from_pixels(px) + hand_offset_);
        hand_target_px = px;
    }
}

// ---------------------------------------------------------------- start

void Guide::InitGuide() {
    // g is the step at load and is not read again, though the calls below may move the stored
    // step. They stand in step order and pass over steps that are not theirs, so one can lead into
    // the next: at step 3 ShowBeatBlood writes 4, and OnLoneTips then starts in the same pass.
    int g = step_now();
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    SetStartActive(2);
    GuideMask(3, nullptr, 0.0f);
    CompulsoryGuidanceLayer(false, nullptr);
    ui_elements::set_active(TwoTipPop, false);
    ui_elements::set_active(ThreeHead, false);
    ui_elements::set_active(GlaxGuide, false);
    ui_elements::set_active(MenuGuide, false);
    if (npc) npc->Close();
    if (g == 0) ShowTipsLayer(0);
    for (auto* r : {&menu, &galax, &buff, &bt_event}) ui_elements::set_active(*r, false);
    SetAllButtonFalse();
    int m = GalaxyCount();
    // Has to come before the handlers, since some of them lock the buttons again. With one galaxy
    // and step 15 the buttons stay locked here, and TwoPlanetOnUpGradeLayer frees them when its
    // lesson resumes.
    if ((m == 0 && g > 4) || (m == 1 && g > 17) || m >= 2) SetAllButtonTrue();
    GuideTabScene();
    GuideUpGradeOverlord();
    ShowBeatBlood();
    OnLoneTips();
    // Comes after OnLoneTips because that hides the bubble. At step 4 both hints are then up.
    if (g == 4 || g == 5) Bubble(StartsNumberText.get(), eng::vec2(0.0f, -80.0f), text_ids::ui::guide_describe3);
    TwoPlanBegan();
    invoke("InitStep16", 0.5);
    // Events 20, 26 and 35 go through StartGuide for their delays: they run after this method has
    // ended and test the step at that time.
    StartGuide(20);
    StartGuide(26);
    ShowTripLayerInThree();
    StartGuide(35);
    FireThisWell();
    OpenNextPop();
    if (m > 0) ui_elements::set_active(galax, true);
    // Three galaxies end the tutorial whatever the stored step is. This stands last so that it
    // takes down a dialog or blocker raised above, and with the step at kFinished the delayed
    // handlers no longer match.
    if (m >= 3) {
        for (auto* r : {&buff, &bt_event, &menu}) ui_elements::set_active(*r, true);
        SetStep(guide::kFinished);
        if (npc) npc->Close();
        CompulsoryGuidanceLayer(false, nullptr);
        SetAllButtonTrue();
    }
}

void Guide::InitStep16() {
    auto& prefs = eng::world().prefs();
    // Takes up step 13 after a restart. TwoPosX is written by HandInBoxList, so a filled one tells
    // that the hand had already reached the chest. guide_chest is held in memory, hence the search
    // for the fragment chest.
    if (prefs.get_string("TwoPosX").empty() || step_now() != 13) return;
    auto* m = ReadChestManage::_instance;
    if (!m) return;
    for (const auto& c : m->GetALlChestData())
        if (c.chest_type == ChestKind::Fragment) {
            guide_chest = c.OnceID;
            start_routine(WaitForChestIcon(c.OnceID), "GuideChestIcon");
            return;
        }
}

// ---------------------------------------------------------------- first planet

void Guide::MovePlantOut() {
    if (step_now() != 0) return;
    if (auto* p = PlanetView::_Instance) p->MovePlanetOut();
}

// The step moves to 1 before the wait, so a second event 1 within the two seconds returns at the
// top, and GuideTabScene finds the step it needs.
void Guide::GuideShowTripsOne() {
    if (step_now() != 0) return;
    if (auto* p = PlanetView::_Instance) p->MovePlanetIn();
    if (auto* mw = MainWindow_UI::_MainWindow_UI) {
        mw->play_canvas("None", 2);
        mw->StarAnimtor();
    }
    SetStep(1);
    CompulsoryGuidanceLayer(false, nullptr);
    after(2.0, [this] { GuideTabScene(); });
}

void Guide::GuideTabScene() {
    // InitGuide, event 2 and the delayed call from GuideShowTripsOne can all arrive here.
    // tap_counting lets one of them start the loop; two loops would count each tap twice.
    if (step_now() != 1 || tap_counting) return;
    tap_counting = true;
    tap_count = 0;
    ui_elements::set_active(guideHand, true);
    ui_elements::set_active(describe_1, true);
    ui_elements::set_text(describe_1, ui_text(text_ids::ui::guide_describe1));
    hand_target_px = eng::vec2(float(eng::world().screen_width()) * 0.5f, float(eng::world().screen_height()) * 0.5f);
    hand_target_set = true;
    start_routine(TapHandLoop(), "GuideTapHand");
}

// Polls for taps about every 0.016 s and swaps the hand's sprite in a cycle of 1.5 s: at shown =
// 0.3 the first sprite is up, at 1.0 the second, at 1.6 the first again. `shown` adds up the waits
// asked for, not the time that passed, so a low frame rate slows the blinking.
eng::Routine Guide::TapHandLoop() {
    double shown = 0.0;
    while (step_now() == 1) {
        if (auto* img = guideHand.get() ? guideHand.get()->get_component<eng::ui::Image>() : nullptr)
            img->set_sprite(std::fmod(shown, 1.5) < 0.5 ? sp_guideHand_1 : sp_guideHand_2);
        // The count rises just when a press is seen, as && skips ++tap_count otherwise; the fifth
        // press moves the step to 2.
        if (eng::world().input().pointer_down() && ++tap_count >= 5) {
            SetStep(2);
            // the main window tells of an affordable upgrade once; it may have done so already
            if (auto* mw = MainWindow_UI::_MainWindow_UI; mw && mw->is_upgrad) GuideUpGradeOverlord();
            break;
        }
        co_await eng::wait_seconds(0.016);
        shown += 0.016;
    }
    tap_counting = false;
    if (step_now() != 1) {
        ui_elements::set_active(guideHand, false);
        ui_elements::set_active(describe_1, false);
        hand_target_set = false;
    }
}

// Returns without changing anything while the main window or its button is missing, so a later
// event 3 can try again. stepOverLoard must still be 0 at the blocker call, because that value
// selects the wider hole.
void Guide::GuideUpGradeOverlord() {
    if (step_now() != 2 || stepOverLoard != 0) return;
    auto* mw = MainWindow_UI::_MainWindow_UI;
    eng::Node* up = mw ? mw->bt_upGradeLayer.get() : nullptr;
    if (!up) return;
    SetAllButtonTrue();
    Bubble(up, eng::vec2(0.0f, 130.0f), text_ids::ui::guide_describe2);
    PointHand(up, eng::vec2(180.0f, 0.0f), 2);
    CompulsoryGuidanceLayer(true, up);
}

// The counter moves before the wait, not inside it, so a second event 401 cannot schedule the same
// pointing twice.
void Guide::OpenUpGradeLayer() {
    if (step_now() != 2 || stepOverLoard != 0) return;
    stepOverLoard = 1;
    // the cells are filled as the screen opens: point at the first one a frame later
    after(0.05, [this] {
        eng::Node* b = FirstButtonIn(One_upGradeList);
        ui_elements::set_active(sp_descirb, false);
        PointHand(b, eng::vec2(-120.0f, 0.0f), 4);
        CompulsoryGuidanceLayer(true, b);
    });
}

// Step 3 is stored at the purchase, not at the close. After a restart in between, ShowBeatBlood
// picks up step 3 from InitGuide; without one, stepOverLoard = 2 makes OnOneClose wait for the
// window's close.
void Guide::OnUpGradeButton() {
    if (step_now() != 2 || stepOverLoard != 1) return;
    SetStep(3);
    stepOverLoard = 2;
    PointHand(One_close.get(), eng::vec2(-100.0f, -10.0f), 4);
    CompulsoryGuidanceLayer(true, One_close.get());
}

void Guide::OnOneClose() {
    if (step_now() != 3 || stepOverLoard != 2) return;
    stepOverLoard = 0;
    SetStartActive(2);
    ShowTipsLayer(2);
}

// Works in step 2 while stepOverLoard is 0, that is, for an upgrade made before event 401. Once
// 401 has set the counter to 1, events 402 and 403 lead on and this one returns.
void Guide::UpGradeOverlord() {
    if (step_now() > 2 || step_now() < 0) return;
    if (step_now() < 2) return;
    if (stepOverLoard != 0) return;
    SetStep(3);
    SetStartActive(2);
    ShowTipsLayer(2);
}

// Step 4 is written before the dialog's button is set up again, since the handler that follows,
// OnLoneTips, tests for 4. A dialog still open gets its next page here and is not opened anew.
void Guide::ShowBeatBlood() {
    if (step_now() != 3) return;
    Bubble(StartsNumberText.get(), eng::vec2(0.0f, -80.0f), text_ids::ui::guide_describe3);
    SetStep(4);
    if (auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr)
        if (npc->shown) npc->AddListenerButton(3);
}

// The long press is meant for the middle of the screen, so the blocker has to go. The four buttons
// are locked in its place until LongPressWait frees them.
void Guide::OnLoneTips() {
    if (step_now() != 4) return;
    CompulsoryGuidanceLayer(false, nullptr);
    ui_elements::set_active(sp_descirb, false);
    ui_elements::set_active(guideHand, true);
    ui_elements::set_active(describe_1, true);
    ui_elements::set_text(describe_1, ui_text(text_ids::ui::guide_describe4));
    if (auto* img = guideHand.get() ? guideHand.get()->get_component<eng::ui::Image>() : nullptr) img->set_sprite(sp_guideHand_2);
    hand_target_px = eng::vec2(float(eng::world().screen_width()) * 0.5f, float(eng::world().screen_height()) * 0.5f);
    hand_target_set = true;
    SetAllButtonFalse();
    start_routine(LongPressWait(), "GuideLongPress");
}

eng::Routine Guide::LongPressWait() {
    while (step_now() == 4 && !is_onLong) co_await eng::wait_seconds(0.1);
    // The step can leave 4 by another way, as when OnNextPlanOne writes 10. Ending here keeps the
    // routine from putting 5 over the newer step.
    if (step_now() != 4) co_return;
    ui_elements::set_active(guideHand, false);
    ui_elements::set_active(describe_1, false);
    SetStep(5);
    SetAllButtonTrue();
}

// Setting is_onLong also ends the wait in LongPressWait, which then moves step 4 to 5 at its next
// look, within about 0.1 s. That happens without an object too; just the hand and bubble need one.
void Guide::PassTheFirstPass(eng::Node* obj) {
    if (step_now() != 4 && step_now() != 5) return;
    is_onLong = true;
    if (obj) {
        PointHand(obj, eng::vec2(280.0f, 0.0f), 3);
        Bubble(obj, eng::vec2(0.0f, 130.0f), text_ids::ui::guide_describe6);
    }
}

void Guide::NewGuideOneLast() {
    int s = step_now();
    if (s >= 5 && s <= 9) ui_elements::set_text(describe_2, ui_text(text_ids::ui::guide_describe6));
}

// Takes 4 as well as 5 to 9, because the planet can be passed before LongPressWait has written 5.
void Guide::OnNextPlanOne() {
    int s = step_now();
    if (s < 4 || s > 9) return;
    tap_counting = false;
    SetStartActive(2);
    SetStep(10);
    ui_elements::set_active(galax, true);
}

// ---------------------------------------------------------------- second planet: the airship

void Guide::TwoPlanBegan() {
    // stepAirshpComming is not stored, so a restart in step 10 begins this lesson from its first
    // dialog, whatever stage it had reached.
    if (step_now() != 10 || stepAirshpComming != 0) return;
    ShowTipsLayer(4);
}

void Guide::OnNextInPop() {
    if (step_now() != 10 || stepAirshpComming != 0) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (!npc || npc->page != 4) return;
    ui_elements::set_active(TwoTipPop, true);
    if (auto* a = tipsLayer.get()->get_component<eng::ui::Animator>()) a->play("Tip", 0);
    npc->AddListenerButton(5);
}

// guide_ship_out is what lets the chest listener and GetMissileBox accept the ship's chest;
// without it the lesson would stay in step 10.
void Guide::ClosePopAndTips() {
    if (step_now() != 10 || stepAirshpComming != 0) return;
    CompulsoryGuidanceLayer(false, nullptr);
    ui_elements::set_active(TwoTipPop, false);
    if (auto* c = AirShipController::_instance) c->CreateGuideTransportShip();
    guide_ship_out = true;
    SetAllButtonFalse();
}

void Guide::AirshipCome(eng::Node* obj) {
    if (step_now() != 10 || stepAirshpComming != 0 || !obj) return;
    auto* cam = eng::world().main_camera();
    if (!cam) return;
    eng::vec3 sp = cam->world_to_screen(obj->position());
    eng::vec2 k = units_per_px();
    eng::vec2 px(sp.x, sp.y);
    PointHandAt(px, eng::vec2(100.0f, 0.0f), 2);
    hand_target_px = px;
    ui_elements::set_active(describe_1, true);
    ui_elements::set_text(describe_1, ui_text(text_ids::ui::guide_tapit));
    // Must be 1 before the calls below: GuideMask tests it to move the circle from the hand back
    // onto the ship.
    stepAirshpComming = 1;
    CompulsoryGuidanceLayer(true, guideHand_1.get());
    // the hole sits on the ship itself, where the player taps
    target_node_ = {};
    // With both nodes cleared update leaves hand and hole alone; otherwise it would drag the hole
    // from the ship to the hand on the next frame.
    hand_node_ = {};
    if (auto* b = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>()) {
        b->SetHole(px, eng::vec2(160.0f, 160.0f));
        // CompulsoryGuidanceLayer judged by the hand and may have made the hole take the press.
        // Here the press has to pass through to the ship.
        b->SetHoleButton(false);
    }
    (void)k;
    GuideMask(2, guideHand_1.get(), 0.05f);
}

// The chest listener and the chest bar can both raise event 15. Clearing guide_ship_out first
// makes the second one return.
void Guide::GetMissileBox() {
    if (step_now() != 10 || !guide_ship_out) return;
    guide_ship_out = false;
    // the chest bar may tell of the chest before the chest manager's own notice reaches here
    if (!guide_chest)
        if (auto* m = ReadChestManage::_instance)
            for (const auto& c : m->GetALlChestData())
                if (c.chest_type == ChestKind::Fragment) guide_chest = c.OnceID;
    // Step 13 has to stand before the routine starts, since HandInBoxList tests for it when the
    // icon has arrived.
    SetStep(13);
    stepAirshpComming = 0;
    SetStartActive(2);
    CompulsoryGuidanceLayer(false, nullptr);
    GuideMask(3, nullptr, 0.0f);
    if (guide_chest) start_routine(WaitForChestIcon(guide_chest), "GuideChestIcon");
}

// The chest bar has no fly-in signal of its own: the icon has arrived once it stands full size.
eng::Routine Guide::WaitForChestIcon(int64_t once_id) {
    // Gives up after 600 frames, ten seconds at 60 frames per second, without raising event 16.
    // The narrow range about 1 allows for rounding in the scale animation, while an icon at 0.95
    // or 1.05 is still taken as moving.
    for (int tries = 0; tries < 600; ++tries) {
        eng::Node* icon = chest_icon(once_id);
        if (icon && icon->active_in_hierarchy() && icon->local_scale().x >= 0.999f && icon->local_scale().x <= 1.001f) {
            eng::vec4 r = pixel_rect(icon);
            StartGuide(16, nullptr, eng::vec3(r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0.0f));
            co_return;
        }
        co_await eng::wait_frame();
    }
}

void Guide::HandInBoxList(eng::vec3 pos) {
    if (step_now() != 13) return;
    eng::Node* icon = guide_chest ? chest_icon(guide_chest) : nullptr;
    // the icon's own place wins over the one the notice brought (the bar names its parent);
    // an icon still on its way is pointed at once it stands (WaitForChestIcon)
    if (icon && !icon->active_in_hierarchy()) return;
    if (icon) {
        eng::vec4 r = pixel_rect(icon);
        pos = eng::vec3(r.x + r.z * 0.5f, r.y + r.w * 0.5f, 0.0f);
    }
    auto& prefs = eng::world().prefs();
    // Stored each time the hand is set on the chest. InitStep16 reads a filled TwoPosX as the sign
    // that this stage was reached.
    prefs.set_string("TwoPosX", std::to_string(pos.x));
    prefs.set_string("TwoPosY", std::to_string(pos.y));
    PointHandAt(eng::vec2(pos.x, pos.y), eng::vec2(120.0f, 0.0f), 4);
    step13 = 0;
    CompulsoryGuidanceLayer(true, icon);
    // Hand and hole are placed from `pos` here, so update must not follow the icon: it would put
    // back the icon's own size and the shift made in CompulsoryGuidanceLayer.
    target_node_ = {};
    hand_node_ = {};
    if (auto* b = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>()) {
        // the hole takes the press and hands it to the icon, which opens the chest's pop-up
        // and tells of it (17)
        b->SetHole(eng::vec2(pos.x, pos.y), eng::vec2(100.0f, 100.0f));
        // The icon is looked up again at the press, as the one seen now may be gone by then.
        // Without a BoxList to open, event 17 is raised directly so that the lesson goes on. The
        // step test makes a late press harmless, since the callback outlives this method.
        b->on_hole = [this] {
            if (step_now() != 13) return;
            eng::Node* at = guide_chest ? chest_icon(guide_chest) : nullptr;
            if (auto* box = at ? at->get_component<BoxList>() : nullptr) box->OpenBox();
            else StartGuide(17);
        };
        // Has to follow CompulsoryGuidanceLayer, which switches the hole's button off for an icon
        // with a button of its own.
        b->SetHoleButton(true);
    }
    GuideMask(1, icon, 0.0f);
    SetAllButtonTrue();
}

void Guide::OnBoxList() {
    if (step_now() != 13) return;
    GuideMask(3, nullptr, 0.0f);
    auto* m = ReadChestManage::_instance;
    ChestData* c = m && guide_chest ? m->GetChestData(guide_chest) : nullptr;
    BoxPlaneList* popup = c ? BoxPlaneList::PanelFor(*c) : nullptr;
    if (popup && popup->showing()) {
        // the lesson's chest opens free: its pop-up shows the free button, and the hand
        // points at it; its press goes on to the cards (events 18, then 19 when they close)
        c->target_time.clear();
        m->SaveData();
        // The pop-up was filled before the time was cleared, so it is shown again with the new
        // data. The free button is looked up a moment later, once the pop-up has been laid out.
        popup->Show(c->OnceID);
        after(0.05, [this, popup] {
            eng::Node* free = popup->CarFree.get();
            PointHand(free, eng::vec2(120.0f, 0.0f), 2);
            CompulsoryGuidanceLayer(true, free);
            // Drops the callback from HandInBoxList, which would open the chest's pop-up again if
            // the hole took this press.
            if (auto* b = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>()) b->on_hole = nullptr;
        });
        return;
    }
    // no pop-up for it: the step's free opening is done here, as its button would
    if (c) {
        // `c` points into the manager's data, so the awards are taken before DeleteChest removes
        // the chest.
        c->ReceiveAwards(1.0f);
        m->DeleteChest(guide_chest);
    }
    // The order counts: event 18 moves the step from 13 to 15, and event 19 works in step 15. The
    // delayed part of OnOpenBox then finds no open screen and returns.
    StartGuide(18);
    StartGuide(19);
}

void Guide::OnOpenBox() {
    if (step_now() != 13) return;
    SetStep(15);
    SetStartActive(2);
    CompulsoryGuidanceLayer(false, nullptr);
    if (auto* b = CompulsoryGuidance_.get() ? CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>() : nullptr)
        b->on_hole = nullptr;
    // the cards come one tap at a time on the opening screen's button, and the last tap closes it
    after(0.1, [this] {
        // Tested again after the wait because the screen may not have opened, or may have closed
        // already; pointing at its button then would take the blocker away from the dialog
        // QuiteOpenBox shows.
        auto* screen = OpenBox::_instance;
        if (step_now() != 15 || !screen || !screen->is_open()) return;
        PointHand(screen->bt_open.get(), eng::vec2(120.0f, 0.0f), 2);
        CompulsoryGuidanceLayer(true, screen->bt_open.get());
    });
}

// The step stays 15 during this dialog. The missile lesson shares that step and begins with event
// 20, which does nothing while the dialog is still up.
void Guide::QuiteOpenBox() {
    if (step_now() != 15) return;
    CompulsoryGuidanceLayer(false, nullptr);
    ui_elements::set_active(guideHand_1, false);
    hand_node_ = {};
    SetAllButtonFalse();
    ShowTipsLayer(6);
}

// ---------------------------------------------------------------- the missile lesson

void Guide::TwoPlanetOnUpGradeLayer() {
    // setpMissile stays 0 here; opening the upgrade window raises it through event 21. If the
    // dialog is still showing when the delay ends, nothing happens and another event 20 is needed.
    if (step_now() != 15 || setpMissile != 0) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (npc && npc->shown) return;
    auto* mw = MainWindow_UI::_MainWindow_UI;
    eng::Node* up = mw ? mw->bt_upGradeLayer.get() : nullptr;
    SetAllButtonTrue();
    CompulsoryGuidanceLayer(true, up);
    GuideMask(2, up, 0.05f);
    PointHand(up, eng::vec2(120.0f, 0.0f), 2);
}

void Guide::UpGradeMissile() {
    if (step_now() != 15 || setpMissile != 0 || GalaxyCount() != 1) return;
    setpMissile = 1;
    after(0.05, [this] {
        PointHand(bt_missile.get(), eng::vec2(-150.0f, 0.0f), 4);
        CompulsoryGuidanceLayer(true, bt_missile.get());
        GuideMask(1, bt_missile.get(), 0.0f);
    });
    // The list reports its first missile only when one can be unlocked; the fragments of one
    // chest may not reach, and the lesson must not stop there: it takes the first cell then.
    if (auto* b = button_of(bt_missile.get()); b && missile_tab_listener_ < 0)
        missile_tab_listener_ = b->add_listener([this] {
            // In these 0.2 s the list may report a missile itself through event 22, which sets
            // setpMissile to 2. The test then leaves that choice in place.
            after(0.2, [this] {
                if (step_now() == 15 && setpMissile == 1) OnUpGradeMissile(FirstButtonIn(missileList));
            });
        });
}

// A null cell returns before the counter moves, so event 22 can come again with a real one.
void Guide::OnUpGradeMissile(eng::Node* obj) {
    if (step_now() != 15 || setpMissile != 1 || !obj) return;
    setpMissile = 2;
    if (auto* cell = obj->get_component<Missise>()) missile_key = cell->data.key;
    // Holds a Ref, not the raw pointer, because the list may drop the cell during the wait;
    // ref.get() then gives null and not a dangling pointer.
    after(0.05, [this, ref = obj->ref()] {
        eng::Node* b = ref.get();
        GuideMask(3, nullptr, 0.0f);
        PointHand(b, eng::vec2(100.0f, 0.0f), 2);
        CompulsoryGuidanceLayer(true, b);
    });
}

void Guide::OnMissileButton() {
    if (step_now() != 15 || setpMissile != 2) return;
    setpMissile = 3;
    auto* u = UnlockDFManager::_instance;
    auto* table = ReadDFData::_instance;
    auto* cell_owned = u && !missile_key.empty() ? u->GetDFData(missile_key) : nullptr;
    int held = 0;
    if (u && !missile_key.empty())
        for (const auto& cell : u->dFJsonDataStructs)
            if (cell.Key == missile_key) held = cell.Piece;
    const auto* row = table && !missile_key.empty() ? table->GetData(missile_key, 1) : nullptr;
    // An unlock needs a missile that is not owned yet and enough fragments for its level 1 row:
    // with a row asking 10, 12 held will do and 8 will not. A missing manager, table or key counts
    // as no. True also guarantees that `u` and `row` are not null, which the code below uses.
    const bool can_unlock = u && row && !cell_owned && held >= row->Piece;
    if (auto* detail = PopUp::_instance; detail && detail->is_open()) {
        // the cell opened the missile's pop-up: the hand shows its unlock (24), then its
        // close (25); fragments that do not reach skip straight to the close
        if (!can_unlock) StartGuide(24);
        after(0.05, [this, detail, can_unlock] {
            eng::Node* b = can_unlock ? detail->button_1.get() : detail->close.get();
            PointHand(b, eng::vec2(100.0f, 0.0f), 2);
            CompulsoryGuidanceLayer(true, b);
        });
        return;
    }
    // no pop-up for it: its action, unlocking the missile with the fragments just won, is
    // done here, and the pop-up counts as closed
    if (can_unlock) {
        // The price is paid by adding a negative amount, then the level is raised; SetData follows
        // both so that the list shows the result.
        u->AddDFFragment(missile_key, -row->Piece);
        u->UpDFLevel(missile_key);
        if (auto* s = SkillsLayer::_instence) s->SetData();
    }
    // Event 24 takes the step from 15 to 17 and the counter from 3 to 4, and event 25 tests for
    // just those values, so they cannot change places.
    StartGuide(24);
    StartGuide(25);
}

void Guide::OnUpGradeMissile2() {
    if (step_now() != 15 || setpMissile != 3) return;
    setpMissile = 4;
    SetStep(17);
    // bought in the missile's pop-up: the hand moves to its close
    if (auto* detail = PopUp::_instance; detail && detail->is_open())
        after(0.05, [this, detail] {
            PointHand(detail->close.get(), eng::vec2(-100.0f, -10.0f), 4);
            CompulsoryGuidanceLayer(true, detail->close.get());
        });
}

void Guide::HandInClose() {
    if (step_now() != 17 || setpMissile != 4) return;
    setpMissile = 5;
    PointHand(One_close.get(), eng::vec2(-100.0f, -10.0f), 4);
    CompulsoryGuidanceLayer(true, One_close.get());
}

// Tests the step but not setpMissile, because after a restart in step 17 InitGuide comes here with
// the counter at its start. The test for an open dialog keeps the panel from being moved by 200
// twice, as OnTwoCloseInTree moves it back once.
void Guide::Two_OnCloseUpGradeLayer() {
    if (step_now() != 17) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (npc && npc->shown) return;
    setpMissile = 0;
    SetStartActive(2);
    if (npc) {
        npc->MovePanel(200.0f);
        npc->SetMaskAlpha(0.01f);
    }
    ShowTipsLayer(7);
    GuideMask(1, guideMissile.get(), 0.0f);
    if (eng::Node* b = sp_describe_3.get(); b && guideMissile.get()) {
        b->set_active(true);
        ui_elements::set_text(describe_3, ui_text(text_ids::ui::guide_describe5));
    }
}

// Undoes what Two_OnCloseUpGradeLayer set up: the dialog's mask, the panel's move of 200, the
// cut-out and the third text. A change there needs its counterpart here.
void Guide::OnTwoCloseInTree() {
    if (step_now() != 17) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (npc) {
        npc->SetMaskAlpha(0.5f);
        npc->MovePanel(-200.0f);
    }
    GuideMask(3, nullptr, 0.0f);
    ui_elements::set_active(sp_describe_3, false);
    SetStep(18);
    CompulsoryGuidanceLayer(false, nullptr);
    SetAllButtonTrue();
}

// ---------------------------------------------------------------- the skill lesson

void Guide::ShowTripLayerInThree() {
    // In step 20 the dialog is just opened again, as after a restart. From 18 or 19 the lesson
    // begins when exactly three planets are on the passed list; any other count leaves the step as
    // it is.
    int s = step_now();
    if (s == 20) {
        auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
        if (!npc || !npc->shown) ShowTipsLayer(8);
        return;
    }
    if (s > 20 || s < 18) return;
    auto* passed = LoadPassedPlanetRecord::_instance;
    if (!passed || passed->passedPlanetList.size() != 3) return;
    SetStep(20);
    ShowTipsLayer(8);
}

void Guide::OnThreeCloseInOne() {
    if (step_now() != 20 || setpSkill != 0) return;
    auto* mw = MainWindow_UI::_MainWindow_UI;
    eng::Node* up = mw ? mw->bt_upGradeLayer.get() : nullptr;
    CompulsoryGuidanceLayer(true, up);
    GuideMask(2, up, 0.05f);
    PointHand(up, eng::vec2(120.0f, 0.0f), 2);
    SetAllButtonTrue();
}

void Guide::OnThreeOpenUpGradeLayer() {
    // setpSkill guards the stages as setpMissile does in the missile lesson: 0 waits for the
    // window, 1 for the skills tab, 2 for the first level, 3 for the close.
    if (step_now() != 20 || setpSkill != 0 || GalaxyCount() != 2) return;
    setpSkill = 1;
    after(0.05, [this] {
        PointHand(bt_skills.get(), eng::vec2(150.0f, 0.0f), 2);
        CompulsoryGuidanceLayer(true, bt_skills.get());
        GuideMask(1, bt_skills.get(), 0.0f);
    });
}

void Guide::OnSkillButton() {
    if (step_now() != 20 || setpSkill != 1) return;
    setpSkill = 2;
    after(0.05, [this] {
        eng::Node* b = FirstButtonIn(Three_upGradeList);
        GuideMask(3, nullptr, 0.0f);
        PointHand(b, eng::vec2(-120.0f, 0.0f), 4);
        CompulsoryGuidanceLayer(true, b);
        // A first level the player cannot pay yet would hold the lesson behind the blocker for
        // good: the lesson gives that level, through the hole, as a chest's skill level does.
        auto* button = button_of(b);
        // FirstButtonIn may return the cell itself or a button one level inside it, so the Skills
        // component is looked for on the node and then on its parent.
        Skills* cell = b ? b->get_component<Skills>() : nullptr;
        if (!cell && b && b->parent()) cell = b->parent()->get_component<Skills>();
        auto* blocker = CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>();
        if (button && !button->is_interactable() && cell && blocker) {
            DataStruct::Skill_Type type = cell->data._type;
            // Copies the skill's type because the cell may be rebuilt before the press. Event 34
            // sets setpSkill to 3, so a second press fails the test and gives no further level.
            blocker->on_hole = [this, type] {
                if (step_now() != 20 || setpSkill != 2) return;
                if (auto* m = ReadSkillManage::_instance) m->UpSkillLevel(type);
                if (auto* sl = SkillsLayer::_instence) sl->SetDataSkill();
                StartGuide(34);
            };
            // Switched on after CompulsoryGuidanceLayer, which turned it off because the target
            // has a button, though one that does not react at present.
            blocker->SetHoleButton(true);
        }
    });
}

void Guide::OnUpGradeSkills() {
    if (step_now() != 20 || setpSkill != 2) return;
    setpSkill = 3;
    // Step 22 is stored before the window closes, so after a restart event 35 from InitGuide
    // carries on at the skill button.
    SetStep(22);
    if (auto* b = CompulsoryGuidance_.get() ? CompulsoryGuidance_.get()->get_component<CompulsoryGuidance>() : nullptr)
        b->on_hole = nullptr;
    PointHand(One_close.get(), eng::vec2(-100.0f, -10.0f), 4);
    CompulsoryGuidanceLayer(true, One_close.get());
}

// Tests just the step, since setpSkill is 3 when the window was closed in play but back at its
// start after a restart.
void Guide::InThreeOnCloseUpGradeLayer() {
    if (step_now() != 22) return;
    setpSkill = 0;
    eng::Node* b = Three_skillButton.get();
    CompulsoryGuidanceLayer(true, b);
    GuideMask(2, b, 0.05f);
    PointHand(b, eng::vec2(100.0f, 0.0f), 2);
    ui_elements::set_active(describe_1, true);
    ui_elements::set_text(describe_1, ui_text(text_ids::ui::guide_usingskills));
}

// Called by name, six seconds after event 36. The buttons stay locked through the dialog until
// FireThisWell frees them.
void Guide::OnUseSkill() {
    if (step_now() != 22) return;
    SetStep(23);
    ShowTipsLayer(9);
    if (auto* a = AutomaticMissile::_instence) a->HideAllMissile();
    SetAllButtonFalse();
}

// The step stays 23 for the whole fight, so a restart begins it again from InitGuide. While the
// dialog is up it does nothing. ShowGuideSkill and ShowGuideDF have their counterparts in
// ThreePassPop, OutGuideSkill and OutGuideDF; the pairs must be kept together.
void Guide::FireThisWell() {
    if (step_now() != 23) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    if (npc && npc->shown) return;
    if (auto* s = ReadSkillManage::_instance) s->ShowGuideSkill();
    if (auto* u = UnlockDFManager::_instance) u->ShowGuideDF();
    if (auto* a = AutomaticMissile::_instence) a->OnButton();
    CompulsoryGuidanceLayer(false, nullptr);
    ui_elements::set_active(ThreeHead, true);
    if (eng::Node* h = ThreeHead.get())
        if (auto* a = h->get_component<eng::ui::Animator>()) a->play("Icon_Open", 0);
    SetAllButtonTrue();
}

void Guide::ThreePassPop() {
    if (step_now() != 23) return;
    // Written first, so a second event 38 returns above and GetGuideCharge is not called twice.
    SetStep(24);
    if (auto* c = ReadChestManage::_instance) c->GetGuideCharge();
    ShowTipsLayer(10);
    if (auto* a = AutomaticMissile::_instence) {
        a->HideAllMissile();
        a->GuideDesTrotyAllMissile();
    }
    if (auto* s = SkillsLayer::_instence; s && s->IsOpen()) s->OnClose();
    if (auto* s = ReadSkillManage::_instance) s->OutGuideSkill();
    if (auto* u = UnlockDFManager::_instance) u->OutGuideDF();
    if (auto* ui = UIManagerData::Instence) ui->GuideInterEnd();
    if (eng::Node* h = ThreeHead.get())
        if (auto* a = h->get_component<eng::ui::Animator>()) a->play("Icon_Close", 0);
    // The wait leaves Icon_Close time to play; hiding the node at once would cut the animation
    // off.
    after(0.5, [this] { ui_elements::set_active(ThreeHead, false); });
}

// Ends the tutorial after the last dialog. InitGuide calls it too, so a game left in step 24 is
// finished at the next start without showing the dialog again.
void Guide::OpenNextPop() {
    if (step_now() != 24) return;
    auto* npc = tipsLayer.get() ? tipsLayer.get()->get_component<NPCLayer>() : nullptr;
    SetStep(guide::kFinished);
    if (npc) npc->Close();
    CompulsoryGuidanceLayer(false, nullptr);
    SetStartActive(2);
    SetAllButtonTrue();
    if (auto* ui = UIManagerData::Instence) ui->GuideInterEnter();
}

// Ends an unfinished tutorial when a third galaxy is reached during play, as InitGuide does at
// load: at step 18 with three galaxies it jumps to kFinished. firstIn is written just on this
// path; if the tutorial is already finished the method returns before it.
void Guide::InForePass() {
    auto& prefs = eng::world().prefs();
    if (!prefs.get_string("firstIn").empty() || GalaxyCount() <= 2) return;
    // the sign-in screen is not in this build: the hand-over runs without opening it
    if (step_now() >= guide::kFinished) return;
    SetStep(guide::kFinished);
    for (auto* r : {&menu, &buff, &bt_event}) ui_elements::set_active(*r, true);
    prefs.set_string("firstIn", "1");
    SetAllButtonTrue();
    if (auto* a = AutomaticMissile::_instence) a->OnButton();
}
