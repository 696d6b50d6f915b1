/*
 * Keeps on/off buttons, exclusive groups and tab rows in step. A click reaches a toggle through a
 * Button listener; the toggle asks its group whether it may go off, or has the group switch the
 * others off, and then signals the change. A tab row builds a group over its tab nodes, listens to
 * their signals and activates the matching page. The on state lives in the toggles, so a group
 * searches its members for it.
 */
#include "engine/ui/toggles.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/graphics.h"

namespace eng::ui {

// ---------------------------------------------------------------- toggle

Toggle::Toggle(const Toggle& o)
    : Component(o), is_on(o.is_on), group(o.group), on_show(o.on_show), off_show(o.off_show), on_sprite(o.on_sprite),
      off_sprite(o.off_sprite), on_value_changed(o.on_value_changed) {}

void Toggle::awake() {
    hook_button();
    // The group may switch this toggle off as it joins, so the visuals come last and show the
    // settled state.
    if (ToggleGroup* g = toggle_group()) g->add(*this);
    apply_visuals();
}

void Toggle::on_destroy() {
    if (ToggleGroup* g = toggle_group()) g->remove(*this);
}

void Toggle::hook_button() {
    if (hooked_) return;
    hooked_ = true;
    Button* b = node().get_component<Button>();
    if (!b) b = node().add_component<Button>();
    Ref<Toggle> self = ref_as<Toggle>();
    b->add_listener([self] {
        if (Toggle* t = self.get()) t->pressed();
    });
}

ToggleGroup* Toggle::toggle_group() const {
    Node* g = group.get();
    return g ? g->get_component<ToggleGroup>() : nullptr;
}

void Toggle::set_group(ToggleGroup* g) {
    if (ToggleGroup* old = toggle_group(); old && old != g) old->remove(*this);
    group = g ? g->node().ref() : Ref<Node>();
    if (g) g->add(*this);
}

void Toggle::pressed() {
    if (!enabled()) return;
    set_on(!is_on);
}

void Toggle::set_on_without_notify(bool on) {
    ToggleGroup* g = toggle_group();
    if (!on && is_on && g && !g->may_turn_off(*this)) return; // the group keeps one on
    bool was = is_on;
    is_on = on;
    apply_visuals();
    if (on && !was && g) g->turned_on(*this, false);
}

void Toggle::set_on(bool on) {
    ToggleGroup* g = toggle_group();
    if (on == is_on) return;
    if (!on && g && !g->may_turn_off(*this)) return;
    // The flag is set before the group hears of it, because a toggle in a strict group can go off
    // only while another is on. With A on and B pressed, B is on first, so may_turn_off(A) finds B
    // and agrees; the reverse order would leave both on.
    is_on = on;
    apply_visuals();
    // Listeners of the toggles going off may destroy this one, so a Ref taken beforehand tells
    // whether to go on.
    Ref<Toggle> self = ref_as<Toggle>();
    if (on && g) g->turned_on(*this, true); // the others go off first
    if (!self) return;
    changed.emit(on);
    Ref<Node> me = node().ref();
    for (auto& c : on_value_changed)
        if (Node* n = me.get()) c.fire(*n, std::any(on));
}

void Toggle::apply_visuals() {
    if (Node* n = on_show.get(); n && n->active_self() != is_on) n->set_active(is_on);
    if (Node* n = off_show.get(); n && n->active_self() == is_on) n->set_active(!is_on);
    const std::string& sprite = is_on ? on_sprite : off_sprite;
    if (!sprite.empty())
        if (auto* im = node().get_component<Image>(); im && im->sprite != sprite) im->set_sprite(sprite);
}

// ---------------------------------------------------------------- group

void ToggleGroup::start() { ensure_one_on(); }

// Joining twice has no effect, so awake and set_group can both add the same toggle. The on check
// runs before the push, so any_on sees the other members alone. If A is on and B joins on, B goes
// off without a signal.
void ToggleGroup::add(Toggle& t) {
    for (auto& m : members_)
        if (m.get() == &t) return;
    if (t.is_on && any_on()) { // the first one on keeps it
        t.is_on = false;
        t.apply_visuals();
    }
    members_.push_back(t.ref_as<Toggle>());
}

// Also drops dead references. Nothing is switched on in place of a departing toggle, so the group
// can be left with none on.
void ToggleGroup::remove(Toggle& t) {
    std::erase_if(members_, [&](const Ref<Toggle>& m) { return !m.alive() || m.get() == &t; });
}

bool ToggleGroup::any_on() const { return first_on() != nullptr; }

Toggle* ToggleGroup::first_on() const {
    for (auto& m : members_)
        if (Toggle* t = m.get(); t && t->is_on) return t;
    return nullptr;
}

bool ToggleGroup::may_turn_off(const Toggle& t) const {
    if (allow_switch_off) return true;
    for (auto& m : members_)
        if (Toggle* o = m.get(); o && o != &t && o->is_on) return true;
    return false;
}

void ToggleGroup::turned_on(Toggle& t, bool notify) {
    auto members = members_; // a listener may join or leave
    for (auto& m : members)
        if (Toggle* o = m.get(); o && o != &t && o->is_on) {
            if (notify) o->set_on(false);
            else o->set_on_without_notify(false);
        }
}

void ToggleGroup::set_all_off() {
    if (!allow_switch_off) return;
    auto members = members_;
    for (auto& m : members)
        if (Toggle* t = m.get()) t->set_on(false);
}

void ToggleGroup::ensure_one_on() {
    if (allow_switch_off || any_on()) return;
    // The first living member in joining order goes on, with signals. The loop ends right there,
    // since a listener may have changed members_.
    for (auto& m : members_)
        if (Toggle* t = m.get()) {
            t->set_on(true);
            return;
        }
}

// ---------------------------------------------------------------- tabs

namespace {
Toggle* tab_toggle(const std::vector<Ref<Node>>& tabs, int i) {
    if (i < 0 || size_t(i) >= tabs.size()) return nullptr;
    Node* n = tabs[size_t(i)].get();
    return n ? n->get_component<Toggle>() : nullptr;
}
} // namespace

TabGroup::TabGroup(const TabGroup& o) : Component(o), tabs(o.tabs), pages(o.pages), selected(o.selected), on_changed(o.on_changed) {}

void TabGroup::awake() { ensure_built(); }

void TabGroup::ensure_built() {
    if (built_) return;
    built_ = true;
    ToggleGroup* g = node().get_component<ToggleGroup>();
    if (!g) g = node().add_component<ToggleGroup>();
    g->allow_switch_off = false; // a tab row always shows one page
    if (!pages.empty() && pages.size() != tabs.size())
        log_error("tab group " + node().path() + ": " + std::to_string(tabs.size()) + " tabs but " +
                  std::to_string(pages.size()) + " pages");
    for (size_t i = 0; i < tabs.size(); ++i) {
        Node* n = tabs[i].get();
        if (!n) continue;
        Toggle* t = n->get_component<Toggle>();
        if (!t) t = n->add_component<Toggle>();
        // Cleared before joining, so the starting tab comes from selected and not from the
        // toggles' own authored state.
        t->is_on = false;
        t->set_group(g);
        const int index = int(i);
        t->changed.connect(*this, [this, index](bool on) {
            if (on) select(index);
        });
    }
    // With 3 tabs, a selected of 7 becomes 2. With no tabs the upper bound is held at 0, since
    // clamp needs low <= high, and index 0 is then rejected as out of range.
    select_without_notify(std::clamp(selected, 0, std::max(int(tabs.size()) - 1, 0)));
}

void TabGroup::select(int index) {
    ensure_built();
    if (index < 0 || size_t(index) >= tabs.size()) return;
    Toggle* t = tab_toggle(tabs, index);
    // This ends the loop between tab and row: select(2) stores 2 and turns toggle 2 on, whose
    // signal calls select(2) again, and that inner call returns here. After a click the toggle is
    // already on but selected is still the old index, so the call goes through and set_on does
    // nothing.
    if (index == selected && (!t || t->is_on)) return;
    selected = index;
    Ref<Component> self = ref();
    if (t) t->set_on(true); // its own listeners and the tab that goes off hear of it
    if (!self) return;
    show(index);
    changed.emit(index);
    Ref<Node> me = node().ref();
    for (auto& c : on_changed)
        if (Node* n = me.get()) c.fire(*n, std::any(index));
}

// Doesn't build the row: called before awake, it still records selected, which ensure_built later
// starts from.
void TabGroup::select_without_notify(int index) {
    if (index < 0 || size_t(index) >= tabs.size()) return;
    selected = index;
    if (Toggle* t = tab_toggle(tabs, index)) t->set_on_without_notify(true);
    show(index);
}

// With 3 tabs and 2 pages, index 2 matches no page and both go inactive.
void TabGroup::show(int index) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (Node* p = pages[i].get(); p && p->active_self() != (int(i) == index)) p->set_active(int(i) == index);
}

// ---------------------------------------------------------------- registration

static TypeBuilder<Toggle> reg_toggle("Toggle", [](auto& t) {
    // Scene attributes use these names, as on_show="./Selected" does, so renaming one breaks the
    // scenes that set it.
    t.field("is_on", &Toggle::is_on)
        .field("group", &Toggle::group)
        .field("on_show", &Toggle::on_show)
        .field("off_show", &Toggle::off_show)
        .field("on_sprite", &Toggle::on_sprite)
        .field("off_sprite", &Toggle::off_sprite)
        .field("on_value_changed", &Toggle::on_value_changed)
        .method("toggle", &Toggle::toggle)
        .method("set_on", &Toggle::set_on);
});

static TypeBuilder<ToggleGroup> reg_toggle_group("ToggleGroup", [](auto& t) {
    t.field("allow_switch_off", &ToggleGroup::allow_switch_off).method("set_all_off", &ToggleGroup::set_all_off);
});

static TypeBuilder<TabGroup> reg_tabs("TabGroup", [](auto& t) {
    t.field("tabs", &TabGroup::tabs)
        .field("pages", &TabGroup::pages)
        .field("selected", &TabGroup::selected)
        .field("on_changed", &TabGroup::on_changed)
        .method("select", &TabGroup::select);
});

} // namespace eng::ui
