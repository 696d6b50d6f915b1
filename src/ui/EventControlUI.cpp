/*
 * Turns the pending offers held by EventActionDataManage into a sliding list, a detail panel and
 * short-lived tips. A new offer arrives through the OfferMade signal and becomes a row while the
 * list is open or a tip while it is closed; a tap on a row copies its offer into the panel and
 * slides the panel in. Accepting, discarding and running out of time end in RemoveEventObj, which
 * drops row and offer together, and the panel's endings also start CloseStep to leave the panel.
 * The components find each other through the static instances set in awake, so those pointers are
 * tested before use.
 */
#include "ui/EventControlUI.h"

#include <algorithm>
#include <cmath>

#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/elements.h"
#include "ui/format.h"

using DataStruct::Event_Action_Type;
using DataStruct::Event_Button_Type;
using DataStruct::EventStrut;
using ui_elements::set_active;
using ui_elements::set_text;

EventControlUI* EventControlUI::_instance = nullptr;
EventPlanet* EventPlanet::_instance = nullptr;

// F registers a field under its own C++ name, so renaming a member also changes the string it is
// looked up by. The method name "RefreshCount" is bound straight to RefreshEventNumber.
static eng::TypeBuilder<EventControlUI> reg_control("EventControlUI", [](auto& t) {
#define F(name) t.field(#name, &EventControlUI::name);
    F(CloneEvent_Parent) F(CloneEvent_obj) F(eventListButton) F(GraySprite) F(YellowSprite) F(eventNumber)
    F(EventList) F(News) F(eventList) F(eventList_S) F(eventList_E) F(eventPlane) F(eventPlane_S) F(eventPlane_E)
    F(eventTipsParent) F(eventTips_obj) F(tx_title) F(tx_empty)
#undef F
    t.method("OpenEventList", &EventControlUI::OpenEventList)
        .method("CloseEventList", &EventControlUI::CloseEventList)
        .method("RefreshCount", &EventControlUI::RefreshEventNumber)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<EventList> reg_row("EventList", [](auto& t) {
    t.field("fillamount", &EventList::fillamount)
        .field("Icon", &EventList::Icon)
        .field("name", &EventList::name)
        .field("describe", &EventList::describe)
        .method("OpenEventPlane", &EventList::OpenEventPlane)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<EventPlanet> reg_panel("EventPlanet", [](auto& t) {
#define F(name) t.field(#name, &EventPlanet::name);
    F(EventIcon) F(Remainingtime) F(fillamount) F(Name) F(Explain) F(ReceiveButton_1) F(ReceiveButton_2)
    F(ReceiveButton_AD) F(SureButton) F(DiscardButton) F(BackButton) F(RewardImage) F(UpImage) F(BaseImage_type1)
    F(BaseImage_type2) F(Unenough) F(Enough) F(GoldSprite) F(DiamondSprite) F(UpSprite) F(UnLockSprite)
    F(skillSprite_1) F(skillSprite_2) F(skillSprite_3) F(skillSprite_4) F(skillSprite_5) F(skillSprite_6)
    F(skillSprite_7) F(RewardTips_SHOW_WAR_SHIP) F(RewardTips_SHOW_GROUP_SHIP) F(RewardTips_SHOW_TRANSPORT)
    F(RewardTips_SHOW_RESCUE_MODULE) F(RewardTips_ADD_BUFF_1) F(RewardTips_ADD_BUFF_2) F(RewardTips_ADD_BUFF_3)
#undef F
    t.method("Getreward", &EventPlanet::Getreward)
        .method("BackEventPlane", &EventPlanet::BackEventPlane)
        .method("DiscardEvent", &EventPlanet::DiscardEvent)
        .method("CheckGoldOrDiamond", &EventPlanet::CheckGoldOrDiamond)
        .order(StartOrder::Hud);
});

static eng::TypeBuilder<EventTips> reg_tip("EventTips", [](auto& t) {
    t.method("OpenEvent", &EventTips::OpenEvent).order(StartOrder::Hud);
});

namespace {
// Null while no manager exists; callers test it, and the list treats null like the locked state.
EventActionDataManage* offers() { return EventActionDataManage::_instance; }

// The text id is the prefix with the offer's number appended: "name_" and 12 ask the event table
// for "name_12".
std::string event_text(const char* prefix, int id) {
    return ReadTextConfig::Text(text_ids::kTableEvent, prefix + std::to_string(id));
}
std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
std::string icon_of(const EventActionData& offer) { return "TreasureBox_UI/EventIcon/" + offer.planet_id; }

// An unassigned node, or one without an Image, is passed over silently, so scene fields may be
// left empty. set_fill and place follow the same rule.
void set_sprite(const eng::Ref<eng::Node>& n, const std::string& sprite) {
    if (auto* img = n ? n->get_component<eng::ui::Image>() : nullptr) img->set_sprite(sprite);
}
void set_fill(const eng::Ref<eng::Node>& n, float f) {
    if (auto* img = n ? n->get_component<eng::ui::Image>() : nullptr) img->set_fill(f);
}
// Alpha is forced to 1, so any transparency the text had is lost.
void set_color(eng::Node* n, eng::vec3 c) {
    if (auto* t = ui_elements::text_of(n)) t->color = eng::vec4(c, 1.0f);
}
eng::ui::Button* button_of(const eng::Ref<eng::Node>& n) { return n ? n->get_component<eng::ui::Button>() : nullptr; }

// The share of an offer's lifetime gone: full for one without a lifetime or at its end.
float spent(const EventActionData& offer) {
    // Also keeps the division below away from a zero duration.
    if (offer.duration <= 0) return 1.0f;
    // With a duration of 200 and 50 remaining this gives 1 - 50/200 = 0.75. The casts keep the
    // fraction.
    return 1.0f - float(offer.GetRemainingTime()) / float(offer.duration);
}
// A node without a RectTransform reads as the origin, so a missing anchor sends whatever is placed
// by it to (0, 0).
eng::vec2 anchored(const eng::Ref<eng::Node>& n) {
    auto* rt = n ? n->get_component<eng::ui::RectTransform>() : nullptr;
    return rt ? rt->get_anchored_position() : eng::vec2(0.0f);
}
void place(const eng::Ref<eng::Node>& n, eng::vec2 p) {
    if (auto* rt = n ? n->get_component<eng::ui::RectTransform>() : nullptr) rt->set_anchored_position(p);
}
} // namespace

// ======================================================================== EventControlUI

void EventControlUI::awake() {
    _instance = this;
    // An offer from the signal is news, hence initial = false: with the list closed it earns a
    // tip.
    EventActionDataManage::OfferMade.connect(*this, [this](const EventActionData& offer) { CloneEvent(offer, false); });
    // the detail panel's paying button follows the purse
    auto recheck = [] {
        // The panel is looked up at each signal rather than captured, because it can come and go
        // independently of this component.
        if (EventPlanet::_instance) EventPlanet::_instance->CheckGoldOrDiamond();
    };
    PlayerDataManager::gold_changed.connect(*this, recheck);
    PlayerDataManager::diamond_changed.connect(*this, recheck);
}

void EventControlUI::on_destroy() {
    // Clears the pointer only if it is still this one; a successor that has already run awake
    // keeps its place.
    if (_instance == this) _instance = nullptr;
}

void EventControlUI::start() {
    // Settles from the lock state whether the event button shows at all, before anything is wired
    // to it.
    CloseEventsystem();
    ui_elements::on_click(eventListButton, *this, [this] { OpenEventList(); });
    // The tidying hangs on the window, not on CloseEventList, so a close that starts elsewhere,
    // such as from the window stack, resets the state as well.
    ui_elements::on_window_closing(EventList, *this, [this] { AfterClose(); });
    set_text(tx_title, ui_text(text_ids::ui::event_title));
    set_text(tx_empty, ui_text(text_ids::ui::event_none));
    start_routine(RefreshEvery(), "RefreshCount");
}

// Counts at once and then every 5 seconds, so a change in the manager's list that no signal here
// reports still reaches the badge.
eng::Routine EventControlUI::RefreshEvery() {
    for (;;) {
        RefreshCount();
        co_await eng::wait_seconds(5.0);
    }
}

void EventControlUI::RefreshCount() { RefreshEventNumber(); }

void EventControlUI::RefreshEventNumber() {
    auto* m = offers();
    // While events are locked the last count, badge and sprite stay as they were.
    if (!m || m->Is_Lock_Event) return;
    _eventActionDataList = m->GetEventActionCount();
    shown_count_ = int(_eventActionDataList.size());
    set_sprite(eventListButton, shown_count_ > 0 ? YellowSprite : GraySprite);
    eng::Node* badge = eventListButton ? eventListButton->find_child("Badge") : nullptr;
    if (auto* b = badge ? badge->get_component<eng::ui::Badge>() : nullptr) b->set_count(shown_count_);
    set_text(eventNumber, std::to_string(shown_count_));
    ShowEmpty();
}

void EventControlUI::ShowEmpty() {
    // Goes by the rows that have a node, not by shown_count_. The empty text therefore appears
    // only in an open list with nothing in it, and never over a closed one.
    bool rows = std::any_of(eventsystemObj.begin(), eventsystemObj.end(), [](const EventStrut& s) { return bool(s.Clone_EventObj); });
    set_active(tx_empty, Openin && !rows);
}

// Applies the lock in both directions: unlocked, it shows the button and leaves the windows alone;
// locked or without a manager, it hides the button, the list and the detail panel.
void EventControlUI::CloseEventsystem() {
    auto* m = offers();
    const bool locked = !m || m->Is_Lock_Event;
    set_active(eventListButton, !locked);
    if (!locked) return;
    set_active(EventList, false);
    set_active(News, false);
}

// Open list: a row, whether the offer is new or part of the initial fill. Closed list: a tip for a
// new offer, nothing for an initial one. An open list that lacks its template or parent makes
// neither. The count is refreshed in all cases.
void EventControlUI::CloneEvent(const EventActionData& offer, bool initial) {
    if (Openin && CloneEvent_obj && CloneEvent_Parent) {
        eng::Node* n = eng::world().clone(*CloneEvent_obj, CloneEvent_Parent.get(), false);
        if (n) {
            n->name = "Event_" + std::to_string(offer.ID);
            n->set_local_scale(eng::vec3(1.0f));
            n->set_active(true);
            // The entry keeps its own copy of the offer beside the row's node. The row gets a
            // further copy, so neither depends on the manager's storage afterwards.
            EventStrut s{offer, n->ref()};
            // The leading :: is needed, because inside this class EventList names the window's
            // node field and hides the row component.
            if (auto* row = n->get_component<::EventList>()) row->SetData(s);
            eventsystemObj.push_back(s);
        }
    } else if (!Openin && !initial) {
        EventTip(offer);
    }
    RefreshEventNumber();
}

// Shared ending of an offer, reached from a folded row, an accept and a discard. An id without a
// row is fine: the loops find nothing, and the manager is still told.
void EventControlUI::RemoveEventObj(int action_id) {
    for (auto& s : eventsystemObj)
        if (s._EventData.ID == action_id && s.Clone_EventObj) eng::world().destroy(s.Clone_EventObj.get());
    // The nodes are destroyed first, since erasing the entries throws away the handles needed to
    // reach them.
    std::erase_if(eventsystemObj, [action_id](const EventStrut& s) { return s._EventData.ID == action_id; });
    // Must come before the refresh, which takes its count from the manager's list.
    if (auto* m = offers()) m->RemoveEventActionData(action_id);
    RefreshEventNumber();
}

void EventControlUI::OpenEventList() {
    // is_opening is true only during this call, so the test stops re-entry. A call on a list that
    // is already open passes it and rebuilds the rows.
    if (is_opening && Openin) return;
    // Set before the loop below: CloneEvent makes no row while Openin is false, and with initial =
    // true it would make no tip either.
    Openin = true;
    is_opening = true;
    is_closing = false;
    // Rows of an earlier opening go first, or the refill would show those offers twice.
    ClearRows();
    if (auto* m = offers())
        for (const auto& offer : m->GetEventActionCount()) CloneEvent(offer, true);
    services::sound().play("EFFECTBUTTONTWO");
    // Both parts return to their start anchors, so the window opens on the list even if it was
    // last left on the detail panel.
    place(eventList, anchored(eventList_S));
    place(eventPlane, anchored(eventPlane_S));
    set_active(News, false);
    ui_elements::open_window(EventList);
    is_opening = false; // the window stack plays the opening
    // With no offers the loop never reached RefreshEventNumber, so this call is what brings up the
    // empty text.
    ShowEmpty();
}

void EventControlUI::ClearRows() {
    for (auto& s : eventsystemObj)
        if (s.Clone_EventObj) eng::world().destroy(s.Clone_EventObj.get());
    eventsystemObj.clear();
}

void EventControlUI::CloseEventList() {
    // Refused during a slide, during a close already under way and when nothing is open. The rows
    // are left in place here; AfterClose removes them.
    if (is_moveing || is_closing || !Openin) return;
    Openin = false;
    is_opening = false;
    is_closing = true;
    services::sound().play("EFFECTBUTTONTWO");
    ui_elements::close_window(EventList);
}

void EventControlUI::AfterClose() {
    Openin = false;
    is_closing = false;
    // A stopped routine never reaches its own last lines, so is_moveing has to be cleared by hand
    // here. Left true, it would make CloseEventList and the rows' taps refuse.
    stop_routine("Slide");
    is_moveing = false;
    place(eventList, anchored(eventList_S));
    place(eventPlane, anchored(eventPlane_S));
    set_active(News, false);
    ClearRows();
    ShowEmpty();
}

void EventControlUI::MoveEffect(bool back) {
    // Two slides at once would pull the parts towards opposite anchors. The new one starts from
    // wherever the old one left them, because Slide reads the current positions at each step.
    stop_routine("Slide");
    start_routine(Slide(back), "Slide");
}

// Each step covers 15% of the distance left, so the motion slows as it arrives: from 100 units
// away the gaps run 100, 85, 72.25 and so on, falling below 5 after 19 steps. is_moveing stays
// true throughout, which blocks closing the list and opening another row.
eng::Routine EventControlUI::Slide(bool back) {
    is_moveing = true;
    const eng::vec2 list_to = anchored(back ? eventList_S : eventList_E);
    const eng::vec2 plane_to = anchored(back ? eventPlane_S : eventPlane_E);
    for (;;) {
        eng::vec2 l = anchored(eventList), p = anchored(eventPlane);
        // Steps that shrink like this never land exactly, so within 5 units counts as arrived and
        // the part is put on its anchor. Arrival is judged by x alone, and each part is judged
        // separately, so one may wait for the other.
        bool list_there = std::abs(l.x - list_to.x) <= 5.0f, plane_there = std::abs(p.x - plane_to.x) <= 5.0f;
        if (list_there && plane_there) break;
        place(eventList, list_there ? list_to : l + (list_to - l) * 0.15f);
        place(eventPlane, plane_there ? plane_to : p + (plane_to - p) * 0.15f);
        co_await eng::wait_seconds(0.01);
    }
    place(eventList, list_to);
    place(eventPlane, plane_to);
    // The panel is hidden only once it has slid out, so it stays visible on the way.
    if (back) set_active(News, false);
    is_moveing = false;
}

void EventControlUI::CloseStep() {
    // The component is passed as a parameter, not captured: a coroutine copies its parameters into
    // its frame, while captures live in the lambda object, which is gone once this statement ends.
    start_routine([](EventControlUI* self) -> eng::Routine {
        co_await eng::wait_seconds(1.0);
        // Looked up after the wait, so the choice rests on the offers left at that moment,
        // including any made during the second.
        auto* m = offers();
        if (!m || m->GetEventActionCount().empty()) self->CloseEventList();
        else self->MoveEffect(true);
    }(this), "CloseStep");
}

void EventControlUI::EventTip(const EventActionData& offer) {
    if (!eventTips_obj || !eventTipsParent) return;
    eng::Node* n = eng::world().clone(*eventTips_obj, eventTipsParent.get(), false);
    if (!n) return;
    n->name = "Tip_" + std::to_string(offer.ID);
    n->set_local_scale(eng::vec3(1.0f));
    // The icon goes on the first child, and front() on an empty list would be undefined, hence the
    // test.
    if (!n->children().empty()) {
        if (auto* img = n->children().front()->get_component<eng::ui::Image>()) img->set_sprite(icon_of(offer));
    }
    set_text(n->find_child("Text") ? n->find_child("Text")->ref() : eng::Ref<eng::Node>(), ui_text(text_ids::ui::event_tip));
    n->set_active(true);
    // Appending keeps the list oldest first. The tip takes itself out again in EventTips::update.
    eventTips.push_back(n->ref());
    services::sound().play("EVENTTIPS");
}

// ======================================================================== EventList

void EventList::start() {
    // The full height is kept before any folding, because update scales this value and not the
    // current size.
    if (auto* rt = node().get_component<eng::ui::RectTransform>()) height_ = rt->size_delta.y;
    ui_elements::on_click(node().ref(), *this, [this] { OpenEventPlane(); });
}

void EventList::SetData(const EventStrut& d) {
    // A copy, so the row can still draw and fold away whatever happens to the manager's entry.
    data = d;
    set_sprite(Icon, icon_of(d._EventData));
    set_text(name, event_text("name_", d._EventData.ID));
    set_text(describe, event_text("text_", d._EventData.ID));
    set_fill(fillamount, spent(d._EventData));
}

void EventList::OpenEventPlane() {
    auto* ui = EventControlUI::_instance;
    // A row that has run out no longer opens, and a tap during a slide is dropped, so the panel's
    // contents cannot change while it moves.
    if (!ui || is_over || ui->is_moveing) return;
    set_active(ui->News, true);
    // Filled before the slide starts, so the panel comes into view already showing this offer.
    if (auto* panel = ui->News ? ui->News->get_component<EventPlanet>() : nullptr) panel->SetData(data);
    ui->MoveEffect(false);
}

// Runs through three stages: the expiry bar while the offer lives, the tip backwards, then the
// fold that ends in the row's removal. Each of the first two returns early, so the stages never
// overlap.
void EventList::update(float dt) {
    const EventActionData& offer = data._EventData;
    if (!is_over) {
        set_fill(fillamount, spent(offer));
        // An offer without a lifetime never runs out here, whatever its remaining time reads.
        if (offer.duration > 0 && offer.GetRemainingTime() == 0) is_over = true;
        return;
    }
    // an over row tips back about its x axis, then folds its height away
    if (tip_angle_ < 85.0f) {
        // Two degrees per update: the 43rd reaches the 85 limit and jumps to 90, where the row is
        // edge-on and invisible. That value also fails the test above, which lets the next update
        // begin the fold.
        tip_angle_ = std::min(85.0f, tip_angle_ + 2.0f);
        if (tip_angle_ >= 85.0f) tip_angle_ = 90.0f;
        node().set_local_euler(eng::vec3(tip_angle_, 0.0f, 0.0f));
        return;
    }
    is_PlayAnimtion = true;
    shrink_clock_ += dt;
    // Fixed steps of 0.02 s keep the fold's speed independent of the frame rate; a long frame
    // takes several. Each step keeps three quarters of the height, so a row 100 high stands at
    // 10.01 after 8 steps and passes the limit of 10 at the ninth, at about 7.5.
    while (shrink_clock_ >= 0.02f) {
        shrink_clock_ -= 0.02f;
        scale_now += (0.0f - scale_now) * 0.25f;
    }
    if (auto* rt = node().get_component<eng::ui::RectTransform>()) rt->set_size(eng::vec2(rt->size_delta.x, height_ * scale_now));
    if (height_ * scale_now < 10.0f) {
        node().set_active(false);
        // This destroys the row's own node, so it comes last and nothing of the row is used after
        // it.
        if (auto* ui = EventControlUI::_instance) ui->RemoveEventObj(offer.ID);
    }
}

// ======================================================================== EventPlanet

void EventPlanet::awake() { _instance = this; }

void EventPlanet::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void EventPlanet::start() {
    // The three accept buttons share one handler, which reads the kind of offer from its table row
    // instead of from the button pressed.
    ui_elements::on_click(ReceiveButton_1, *this, [this] { Getreward(); });
    ui_elements::on_click(ReceiveButton_2, *this, [this] { Getreward(); });
    ui_elements::on_click(ReceiveButton_AD, *this, [this] { Getreward(); });
    ui_elements::on_click(BackButton, *this, [this] { BackEventPlane(); });
    ui_elements::on_click(SureButton, *this, [this] { BackEventPlane(); });
    ui_elements::on_click(DiscardButton, *this, [this] { DiscardEvent(); });
    // These labels do not depend on the offer, so they are set once here; the amount on the paying
    // button is written in InitEventPlane.
    auto label = [](const eng::Ref<eng::Node>& b, const char* id) {
        if (eng::Node* l = b ? b->find_child("Label") : nullptr) set_text(l->ref(), ui_text(id));
    };
    label(ReceiveButton_1, text_ids::ui::event_button1);
    label(ReceiveButton_2, text_ids::ui::event_button1);
    label(ReceiveButton_AD, text_ids::ui::event_buttonAd);
    label(SureButton, text_ids::ui::event_button2);
    label(DiscardButton, text_ids::ui::event_button3);
}

void EventPlanet::SetData(const EventStrut& d) {
    data = d;
    InitEventPlane();
}

void EventPlanet::InitEventPlane() {
    // The panel is reused from offer to offer, so all the choices are hidden first and the switch
    // below turns on the one that fits.
    for (auto* b : {&ReceiveButton_1, &ReceiveButton_2, &ReceiveButton_AD, &SureButton, &DiscardButton}) set_active(*b, false);
    set_active(BackButton, true);
    const EventActionData& offer = data._EventData;
    set_sprite(EventIcon, icon_of(offer));
    set_text(Name, event_text("name_", offer.ID));
    set_text(Explain, event_text("text_", offer.ID));
    const auto* row = offer.Row();
    // An offer without a table row gets no accept button; Back remains as the way out.
    if (!row) return;
    eng::Node* amount = ReceiveButton_1 ? ReceiveButton_1->find_child("Amount") : nullptr;
    eng::Node* coin = ReceiveButton_1 ? ReceiveButton_1->find_child("Coin") : nullptr;
    // One button serves both gains and costs; the sign before the amount and the coin picture tell
    // them apart.
    auto pay_button = [&](bool gold, const char* sign) {
        set_active(ReceiveButton_1, true);
        if (coin) set_sprite(coin->ref(), gold ? GoldSprite : DiamondSprite);
        if (amount) set_text(amount->ref(), sign + ui_format::UnitConversion(float(row->button_number)));
    };
    switch (row->button_type) {
    case Event_Button_Type::ADD_GOLD: pay_button(true, "+"); break;
    case Event_Button_Type::ADD_DIAMOND: pay_button(false, "+"); break;
    case Event_Button_Type::CONSUME_GOLD: pay_button(true, "-"); break;
    case Event_Button_Type::CONSUME_DIAMOND: pay_button(false, "-"); break;
    case Event_Button_Type::LOOK_AD: set_active(ReceiveButton_AD, true); break;
    case Event_Button_Type::FREE: set_active(ReceiveButton_2, true); break;
    default: break;
    }
    RewardMark();
    // CheckGoldOrDiamond returns early for offers that cost nothing, so without this reset an
    // ADD_GOLD offer could inherit the greyed look of an unaffordable one shown before it.
    if (auto* b = button_of(ReceiveButton_1)) b->set_interactable(true);
    set_sprite(ReceiveButton_1, Enough);
    CheckGoldOrDiamond();
    is_over = false;
}

void EventPlanet::RewardMark() {
    const auto* row = data._EventData.Row();
    // Everything is hidden up front, so an offer without a picture does not keep the previous
    // one's.
    set_active(RewardImage, false);
    set_active(UpImage, false);
    set_active(BaseImage_type1, false);
    set_active(BaseImage_type2, false);
    if (!row) return;
    const int n = row->Action_number;
    std::string picture;
    eng::Ref<eng::Node> base = BaseImage_type2;
    bool mark = false;
    switch (row->Action_type) {
    case Event_Action_Type::UP_MISSILE_LEVEL:
        picture = "TreasureBox_UI/Missile/" + std::to_string(n);
        base = BaseImage_type1;
        mark = true;
        break;
    case Event_Action_Type::UP_SKILL_LEVEL: {
        // the sprite fields follow the skill bar's order, not the skill type's
        const std::string* by_type[] = {&skillSprite_1, &skillSprite_2, &skillSprite_5, &skillSprite_4,
                                        &skillSprite_6, &skillSprite_3, &skillSprite_7};
        // The range test guards the table. Type 3 reads index 2 and so gets skillSprite_5; a
        // number outside 1 to 7 leaves the picture empty and nothing is shown.
        if (n >= 1 && n <= 7) picture = *by_type[n - 1];
        mark = true;
        break;
    }
    case Event_Action_Type::SHOW_WAR_SHIP: picture = RewardTips_SHOW_WAR_SHIP; break;
    case Event_Action_Type::SHOW_GROUP_SHIP: picture = RewardTips_SHOW_GROUP_SHIP; break;
    case Event_Action_Type::SHOW_TRANSPORT: picture = RewardTips_SHOW_TRANSPORT; break;
    case Event_Action_Type::SHOW_RESCUE_MODULE: picture = RewardTips_SHOW_RESCUE_MODULE; break;
    case Event_Action_Type::ADD_BUFF:
        picture = n == 3001 ? RewardTips_ADD_BUFF_1 : n == 3002 ? RewardTips_ADD_BUFF_2 : n == 3003 ? RewardTips_ADD_BUFF_3 : "";
        break;
    default: break;
    }
    // Covers action types without a case, unknown buff numbers and sprite fields left empty. The
    // upgrade mark is then skipped too, even if mark was set.
    if (picture.empty()) return;
    set_active(base, true);
    set_active(RewardImage, true);
    set_sprite(RewardImage, picture);
    if (mark) {
        set_active(UpImage, true);
        set_sprite(UpImage, UpSprite);
    }
}

void EventPlanet::CheckGoldOrDiamond() {
    const auto* row = data._EventData.Row();
    // Offers that cost nothing leave here with their button untouched, so purse changes do not
    // affect them.
    if (!row || (row->button_type != Event_Button_Type::CONSUME_GOLD && row->button_type != Event_Button_Type::CONSUME_DIAMOND)) return;
    const bool enough = data._EventData.CanPay();
    // Money arriving after the offer is over does not make the button pressable again; the sprite
    // and colours still follow the purse.
    if (auto* b = button_of(ReceiveButton_1)) b->set_interactable(enough && !is_over);
    set_sprite(ReceiveButton_1, enough ? Enough : Unenough);
    eng::Node* label = ReceiveButton_1 ? ReceiveButton_1->find_child("Label") : nullptr;
    eng::Node* amount = ReceiveButton_1 ? ReceiveButton_1->find_child("Amount") : nullptr;
    set_color(label, enough ? eng::vec3(0.99f, 0.96f, 0.9f) : eng::vec3(0.75f, 0.72f, 0.58f));
    set_color(amount, enough ? eng::vec3(0.99f, 0.96f, 0.9f) : eng::vec3(0.91f, 0.27f, 0.38f));
}

bool EventPlanet::can_accept() const {
    for (const auto* b : {&ReceiveButton_1, &ReceiveButton_2, &ReceiveButton_AD})
        if (*b && (*b)->active_in_hierarchy())
            if (auto* btn = button_of(*b); btn && btn->is_interactable()) return true;
    return false;
}

void EventPlanet::update(float) {
    // is_over also makes the ending below run once, since later updates leave here.
    if (is_over || !node().active_in_hierarchy()) return;
    const EventActionData& offer = data._EventData;
    if (offer.duration <= 0) {
        set_fill(fillamount, 1.0f);
        set_text(Remainingtime, " ");
        return;
    }
    const int left = offer.GetRemainingTime();
    set_fill(fillamount, spent(offer));
    set_text(Remainingtime, ui_format::ToDate(float(left), 2));
    if (left > 0) return;
    // Time has run out with the panel open: Discard is the one button left, and CloseStep leaves
    // the panel a second later even without a press. The offer is not removed here; that falls to
    // the row's fold or to Discard.
    is_over = true;
    set_text(Remainingtime, "00:00");
    for (auto* b : {&ReceiveButton_1, &ReceiveButton_2, &ReceiveButton_AD, &BackButton, &SureButton}) set_active(*b, false);
    set_active(DiscardButton, true);
    if (auto* ui = EventControlUI::_instance) ui->CloseStep();
}

void EventPlanet::Getreward() {
    auto* m = offers();
    // is_over makes a second press after an accept do nothing.
    if (!m || is_over) return;
    services::sound().play("EFFECTBUTTONTWO");
    const int id = data._EventData.ID;
    const auto* row = data._EventData.Row();
    if (row && row->button_type == Event_Button_Type::LOOK_AD) {
        if (auto* w = MainWindow_UI::_MainWindow_UI) w->ADLoad();
        // The answer may come much later, so the callback keeps the offer's id and a life token.
        // The token is tested before any member is read, and the id guards against marking a
        // different offer that the panel has moved on to. Code 2 reports a failed ad; other codes
        // just take the mask down, and 1 alone counts as accepted.
        m->AcceptEventAction(id, nullptr, [this, id, life = eng::life_of(*this)](int code) {
            auto* w = MainWindow_UI::_MainWindow_UI;
            if (code == 2) {
                if (w) w->ADFailed();
                return;
            }
            if (w) w->HideAdMask();
            // granted by the manager; the panel may have gone with its scene meanwhile
            if (code == 1 && !life.expired() && data._EventData.ID == id) Accepted();
        });
        return;
    }
    std::string why;
    // A refusal leaves the panel as it is, with the offer and its button still there.
    if (!m->AcceptEventAction(id, &why)) return;
    Accepted();
}

// Common end of the direct and the ad path, called once the manager has agreed. Setting is_over
// stops the countdown, so it cannot replace the Sure button with Discard.
void EventPlanet::Accepted() {
    for (auto* b : {&ReceiveButton_1, &ReceiveButton_2, &ReceiveButton_AD, &BackButton}) set_active(*b, false);
    set_active(SureButton, true);
    is_over = true;
    if (auto* ui = EventControlUI::_instance) {
        // The offer goes before CloseStep looks for remaining ones; otherwise accepting the last
        // offer would slide back to an empty list instead of closing it.
        ui->RemoveEventObj(data._EventData.ID);
        if (auto* bounce = ui->eventListButton ? ui->eventListButton->get_component<eng::ui::ButtonBounce>() : nullptr) bounce->play();
        ui->CloseStep();
    }
}

void EventPlanet::BackEventPlane() {
    // Only slides back: the offer and its row stay, and the panel is hidden when the slide ends.
    if (auto* ui = EventControlUI::_instance) ui->MoveEffect(true);
}

// Discarding gives the offer up: it leaves the list as an accepted one would, for nothing.
void EventPlanet::DiscardEvent() {
    for (auto* b : {&ReceiveButton_1, &ReceiveButton_2, &ReceiveButton_AD, &DiscardButton}) set_active(*b, false);
    is_over = true;
    if (auto* ui = EventControlUI::_instance) {
        ui->RemoveEventObj(data._EventData.ID);
        ui->CloseStep();
    }
}

// ======================================================================== EventTips

void EventTips::start() {
    ui_elements::on_click(node().ref(), *this, [this] { OpenEvent(); });
    // Starts at nothing, so the tip does not flash at full size before its first update.
    node().set_local_scale(eng::vec3(0.0f));
}

void EventTips::OpenEvent() {
    // The list is opened before the tip destroys its own node, and a tip without a controller
    // simply vanishes.
    if (auto* ui = EventControlUI::_instance) ui->OpenEventList();
    eng::world().destroy(&node());
}

void EventTips::update(float dt) {
    age_ += dt;
    auto* ui = EventControlUI::_instance;
    // Runs once, when this tip has finished growing, so the tips it replaces stay visible until
    // then.
    if (!opened_ && age_ >= kOpen) {
        opened_ = true;
        // the newest tip replaces every older one
        if (ui) {
            for (auto& t : ui->eventTips)
                if (t && t.get() != &node()) eng::world().destroy(t.get());
            std::erase_if(ui->eventTips, [this](const eng::Ref<eng::Node>& t) { return !t || t.get() != &node(); });
        }
    }
    float s = 1.0f;
    // The sine passes its peak at about 83% of the opening, where the scale is 1/sin(1.9), roughly
    // 1.06, and then settles to exactly 1. Closing is linear: at age 2.35 the scale is 1 - 0.1/0.2
    // = 0.5.
    if (age_ < kOpen) s = std::sin(age_ / kOpen * 1.9f) / std::sin(1.9f); // a little overshoot
    else if (age_ > kOpen + kShown) s = std::max(0.0f, 1.0f - (age_ - kOpen - kShown) / kClose);
    node().set_local_scale(eng::vec3(s, s, 1.0f));
    // Opening, showing and closing add up to 2.45 s, so with these constants that sum ends the tip
    // and kLife is an upper bound.
    if (age_ >= kLife || age_ > kOpen + kShown + kClose) {
        // The handle leaves the list while the node still exists, because it is found by comparing
        // addresses.
        if (ui) std::erase_if(ui->eventTips, [this](const eng::Ref<eng::Node>& t) { return t.get() == &node(); });
        eng::world().destroy(&node());
    }
}
