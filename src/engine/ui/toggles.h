#pragma once
// On/off buttons, groups of them where one is on at a time, and tab groups that switch pages.
//
//   <node name="Tabs"><c type="RectTransform" .../>
//     <c type="TabGroup" tabs="./Overlord;./Skills;./Missile" pages="@Upgrade/Pages/Overlord;..."/>
//     <node name="Overlord"> <c type="Image" .../> <c type="Toggle" on_show="./Selected"/> ... </node>
//
// A toggle is pressed through the Button on its node (added when missing), so press bounce,
// disabled looks and the click hook work as for any button.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/signal.h"
#include "engine/ui/controls.h"

namespace eng::ui {

class ToggleGroup;

class Toggle : public Component {
public:
    Toggle() = default;
    Toggle(const Toggle& o); // authored fields only

    bool is_on = false;
    Ref<Node> group;              // node with the ToggleGroup it belongs to
    Ref<Node> on_show;            // shown while on (a check mark, the selected tab's face)
    Ref<Node> off_show;           // shown while off
    std::string on_sprite;        // the node's Image shows these when set
    std::string off_sprite;
    std::vector<UiCall> on_value_changed; // scene-data calls, sent with the bool

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

    void set_on(bool on);                 // notifies when it changes; the group keeps its rule
    void set_on_without_notify(bool on);
    void toggle() { set_on(!is_on); }
    bool on() const { return is_on; }
    void set_group(ToggleGroup* g);
    ToggleGroup* toggle_group() const;

    Signal<bool> changed;

private:
    friend class ToggleGroup;
    void pressed();
    void apply_visuals();
    void hook_button();
    bool hooked_ = false;
};

class ToggleGroup : public Component {
public:
    bool allow_switch_off = false; // true: every toggle may be off; false: one is always on

    void start() override;
    bool wants_update() const override { return false; }

    bool any_on() const;
    Toggle* first_on() const;
    void set_all_off();            // only when the group allows it
    const std::vector<Ref<Toggle>>& toggles() const { return members_; }

    // Toggle use.
    void add(Toggle& t);
    void remove(Toggle& t);
    void turned_on(Toggle& t, bool notify); // the others go off
    bool may_turn_off(const Toggle& t) const;
    void ensure_one_on();

private:
    std::vector<Ref<Toggle>> members_;
};

// Tab buttons and the pages they show: the tabs are toggles of one group (added when missing),
// the page of the tab that is on is active and the others are not.
class TabGroup : public Component {
public:
    TabGroup() = default;
    TabGroup(const TabGroup& o);

    std::vector<Ref<Node>> tabs;
    std::vector<Ref<Node>> pages;
    int selected = 0;                   // the tab on at the start
    std::vector<UiCall> on_changed;     // scene-data calls, sent with the index

    void awake() override;
    bool wants_update() const override { return false; }

    void select(int index);             // notifies when it changes
    void select_without_notify(int index);
    int selected_index() const { return selected; }
    size_t count() const { return tabs.size(); }

    Signal<int> changed;

private:
    void ensure_built();
    void show(int index);
    bool built_ = false;
};

} // namespace eng::ui
