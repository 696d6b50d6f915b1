/*
 * Runs the collection book: a window with three tabs, the first of which lists constellations and
 * how many fragments of each the player holds. The book clones one row per table entry, then hands
 * each row its table record; the row reads its own count from GalaxyMapManage, picks the
 * unfinished or finished look and creates a star map lit up to that count. The rows must exist
 * before they can be filled, so both start and Open go through build, which runs its body once.
 * Opening and closing also keep the main window's is_OpenOtherWindow flag and the mask's pressable
 * state in step with the window.
 */
#include "ui/HandBook.h"

#include <string>

#include "core/GuideStep.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/window_stack.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "services/sound.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/MainWindow_UI.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

// Set in awake and null until then, so callers must test it before use.
HandBook* HandBook::_instence = nullptr;

namespace {

using ui_elements::set_active;
using ui_elements::set_sprite;
using ui_elements::set_text;
using ui_elements::set_text_color;

// Channels are given as 0 to 255 and scaled to 0 to 1, with alpha fixed at opaque: 80 becomes
// about 0.31.
eng::vec4 rgb(int r, int g, int b) { return eng::vec4(float(r), float(g), float(b), 255.0f) / 255.0f; }
const eng::vec4 kTabGrey = rgb(80, 80, 80);

// The text key is the prefix followed directly by the ID, so ID 7 looks up the prefix with "7"
// appended. Names and descriptions share one table and differ only in prefix.
std::string zodiac(const char* prefix, int id) { return ReadTextConfig::Text(text_ids::kTableZodiac, prefix + std::to_string(id)); }

} // namespace

// ---------------------------------------------------------------- star map

void Constellation::SetData() {
    // With a count of zero the map stays as the prefab has it, with nothing lit.
    if (number == 0) return;
    const std::string stop = std::to_string(number);
    // The list order is the lighting order. Entries with children are stars, which get the lit
    // sprite; entries without children are simply switched on. The walk ends after the star whose
    // first child is named like the count: for 3, it lights what comes before star "3" and that
    // star, and leaves the rest alone. If no child bears that name, the walk runs to the end and
    // lights the whole list.
    for (const auto& r : ConstellationList) {
        eng::Node* n = r.get();
        if (!n) continue;
        if (n->child_count() > 0) {
            set_sprite(r, star);
            if (n->child(0)->name == stop) return;
        } else {
            n->set_active(true);
        }
    }
}

// ---------------------------------------------------------------- constellation row

int ConstellationView::fragments() const {
    // No manager, no map and no entry for this ID all count as zero fragments, so a row can be
    // drawn before anything has been collected.
    const GalaxyMapManage* g = GalaxyMapManage::_instance;
    const auto* map = g ? g->GetGalaxyMapData() : nullptr;
    if (!map) return 0;
    auto it = map->find(_data.ID);
    return it == map->end() ? 0 : it->second;
}

// Needs _data filled in first; HandBook::SetData does that. It can be called again at any time,
// since the sprites, texts and star map are all set anew from the current count.
void ConstellationView::SetData() {
    // Odd and even numbers take different backgrounds, so rows numbered consecutively alternate.
    set_sprite(sp_backGround, _data.colorNumber % 2 ? backGround_2 : backGround_1);
    const int f = fragments();
    const std::string picture = "TreasureBox_UI/DebrisBox/" + std::to_string(_data.ID);
    const std::string ui = text_ids::kTableUI;
    // With 5 fragments required, 0 hides the sidebar, 1 to 4 show it in the unfinished style, and
    // 5 or more take the finished branch below.
    if (f < _data.number) {
        set_active(sp_sidebar, f > 0);
        if (f > 0) {
            set_sprite(sp_sidebar, sidebar_2);
            set_text(tx_sidebar, ReadTextConfig::Text(ui, text_ids::ui::atlas_galaxy_left1));
            set_text_color(tx_sidebar, rgb(237, 71, 97));
        }
        set_active(sp_gogo, false);
        set_sprite(sp_constellation, picture + "2");
        set_text_color(tx_name, eng::vec4(1.0f));
        set_text_color(tx_describe, rgb(190, 200, 230));
    } else {
        // The sidebar must be switched on again here, because an earlier draw with no fragments
        // may have hidden it.
        set_active(sp_sidebar, true);
        set_sprite(sp_sidebar, sidebar_1);
        set_text(tx_sidebar, ReadTextConfig::Text(ui, text_ids::ui::atlas_galaxy_left));
        set_text_color(tx_sidebar, rgb(8, 86, 98));
        set_text_color(tx_name, rgb(255, 202, 70));
        set_text_color(tx_describe, rgb(113, 253, 4));
        set_active(sp_gogo, true);
        set_sprite(sp_constellation, picture + "1");
    }
    set_text(tx_name, zodiac(text_ids::kNamePrefix, _data.ID));
    set_text(tx_describe, zodiac(text_ids::kTextPrefix, _data.ID));

    // a redraw replaces the star map: the old one is lit up to an older count
    if (eng::Node* old = StarMap.get()) eng::world().destroy(old);
    // Cleared before the new map is created, so that the early return below leaves no reference to
    // the destroyed one.
    StarMap = {};
    // The prefab is chosen by constellation ID and parented to this row. If there is none, the row
    // keeps its texts and sprites and just has no star map.
    eng::Node* map = eng::world().instantiate("TreasureBox_UI/UIPrefab/" + std::to_string(_data.ID), &node());
    if (!map) return;
    map->set_local_scale(eng::vec3(1.0f));
    map->set_local_position(eng::vec3(-90.0f, 0.0f, 0.0f));
    if (auto* r = map->get_component<eng::ui::RectTransform>()) r->set_anchored_position(eng::vec2(-90.0f, 0.0f));
    StarMap = map->ref();
    if (auto* c = map->get_component<Constellation>()) {
        // The count has to be stored before SetData, which reads it to know where to stop
        // lighting.
        c->number = f;
        c->SetData();
    }
}

// ---------------------------------------------------------------- the book

void HandBook::awake() { _instence = this; }

void HandBook::on_destroy() {
    // Cleared only if it still points here, so destroying an old book does not drop a newer one
    // that has already registered itself.
    if (_instence == this) _instence = nullptr;
}

void HandBook::start() { build(); }

// Called from both start and Open, whichever comes first. The guard matters because a second pass
// would attach the click handlers twice and clone the rows again.
void HandBook::build() {
    if (built_) return;
    built_ = true;
    ui_elements::on_click(bt_galaxy, *this, [this] { OnGalaxy(); });
    ui_elements::on_click(bt_planets, *this, [this] { OnPlanets(); });
    ui_elements::on_click(bt_spacecragt, *this, [this] { OnSpacecragt(); });
    ui_elements::on_click(bt_close, *this, [this] { OnClose(); });
    ui_elements::on_click(_mask, *this, [this] { OnClose(); });
    // the escape key or the stack's mask close the book the same way
    ui_elements::on_window_closing(window, *this, [this] {
        // OnClose sets these same values itself, so it does no harm if both run for one closing.
        if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_OpenOtherWindow = false;
        ui_elements::set_pressable(_mask, false);
    });
    const std::string ui = text_ids::kTableUI;
    set_text(tx_atlas, ReadTextConfig::Text(ui, text_ids::ui::atlas));
    set_text(tx_galaxy, ReadTextConfig::Text(ui, text_ids::ui::atlas_galaxy));
    set_text(tx_planets, ReadTextConfig::Text(ui, text_ids::ui::atlas_planets));
    set_text(tx_spacecraft, ReadTextConfig::Text(ui, text_ids::ui::atlas_spacecraft));

    constellationList.clear();
    if (eng::Node* unit = constellationUnit.get()) {
        // The template node serves as the first row, which is why cloning starts at 1: five table
        // entries give the template plus four clones. With an empty or absent table the template
        // alone remains in the list.
        constellationList.push_back(unit->ref());
        const auto* table = ReadGalaxyMapData::_instance;
        const size_t rows = table ? table->GetAllData().size() : 0;
        for (size_t i = 1; i < rows; ++i) {
            eng::Node* c = eng::world().clone(*unit, unit->parent(), false);
            c->set_local_scale(eng::vec3(1.0f));
            c->set_local_position(eng::vec3(0.0f));
            constellationList.push_back(c->ref());
        }
    }
    // Looks for a node by the last part of the path and creates the prefab only if none is found.
    // "A/B/C" searches for "C"; a path without a slash is used whole, because rfind then returns
    // npos and adding 1 wraps to 0.
    if (!viewers.empty() && !eng::world().find_path(viewers.substr(viewers.rfind('/') + 1)))
        eng::world().instantiate(viewers);
    SetData();
}

void HandBook::SetData() {
    const auto* table = ReadGalaxyMapData::_instance;
    if (!table) return;
    const auto& rows = table->GetAllData();
    // Both sizes bound the loop, as the list was sized when build ran and may not match the table.
    for (size_t i = 0; i < rows.size() && i < constellationList.size(); ++i) {
        // Rows are filled from the back: with five nodes, table entry 0 goes to node 4 and entry 4
        // to node 0, the template.
        eng::Node* n = constellationList[constellationList.size() - 1 - i].get();
        auto* v = n ? n->get_component<ConstellationView>() : nullptr;
        if (!v) continue;
        v->_data = {rows[i].ID, rows[i].Number, int(i) + 1};
        v->SetData();
    }
}

// Expects 0, 1 or 2, the index into the table below; any other value would switch all three pages
// off.
void HandBook::switch_tab(int t) {
    tab = t;
    struct Tab {
        eng::Ref<eng::Node>*button, *icon, *caption, *page;
        const std::string *on, *off;
    };
    // Holds pointers to the book's own members, so the loop works on the real references and
    // sprite names without copying them. The order here defines the tab numbers that the click
    // handlers pass.
    const Tab tabs[3] = {{&bt_galaxy, &ic_galaxy, &tx_galaxy, &constellationLayer, &sp_galaxy, &sp_galaxy_1},
                         {&bt_planets, &ic_planets, &tx_planets, &plantsLayer, &sp_planets, &sp_planets_1},
                         {&bt_spacecragt, &ic_spacecragt, &tx_spacecraft, &spacecragtLayer, &sp_spacecragt, &sp_spacecragt_1}};
    for (int i = 0; i < 3; ++i) {
        const bool on = i == t;
        set_sprite(*tabs[i].button, on ? sp_button : sp_button_1);
        set_sprite(*tabs[i].icon, on ? *tabs[i].on : *tabs[i].off);
        set_text_color(*tabs[i].caption, on ? eng::vec4(1.0f) : kTabGrey);
        set_active(*tabs[i].page, on);
    }
    // Redraws the constellation rows on a switch to any tab, which also recreates their star maps.
    SetData();
}

void HandBook::OnGalaxy() {
    UIManagerData::ButtonAnimation(bt_galaxy.get());
    services::sound().play("EFFECTBUTTONGLAXY");
    switch_tab(0);
}

void HandBook::OnPlanets() {
    UIManagerData::ButtonAnimation(bt_planets.get());
    services::sound().play("EFFECTBUTTONGLAXY");
    switch_tab(1);
    guide::report(52); // a collection tab hides the galaxy hint
    is_click_01 = true;
    // The list is reset after switch_tab, when its page is already active.
    if (eng::Node* n = planetList.get())
        if (auto* l = n->get_component<ScrollLoopController>()) l->reset(0);
}

void HandBook::OnSpacecragt() {
    UIManagerData::ButtonAnimation(bt_spacecragt.get());
    services::sound().play("EFFECTBUTTONGLAXY");
    switch_tab(2);
    // The same event as for the planets tab, so either tab satisfies the tutorial.
    guide::report(52);
    is_click_02 = true;
    if (eng::Node* n = spacecraftList.get())
        if (auto* l = n->get_component<ScrollLoopController>()) l->reset(1);
}

void HandBook::Open() {
    build();
    ui_elements::open_window(window);
    // The book always opens on the galaxy tab, whatever tab was showing when it closed. Going
    // through the click handler also plays the tab's sound and button animation.
    OnGalaxy();
    SetData();
    ui_elements::set_pressable(_mask, true);
    if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_OpenOtherWindow = true;
}

// Prefers the window component's own state and falls back to the node's active flag when there is
// no such component. A missing node counts as closed.
bool HandBook::IsOpen() const {
    if (auto* w = ui_elements::window_of(window)) return w->is_open();
    return window.get() && window.get()->active_self();
}

void HandBook::OnClose() {
    // Both the close button and the mask lead here; the check keeps a press on a closed book from
    // replaying the animation and sound.
    if (!IsOpen()) return;
    UIManagerData::ButtonAnimation(bt_close.get());
    ui_elements::close_window(window); // the window plays "CloseBookUI" on the main canvas
    if (auto* m = MainWindow_UI::_MainWindow_UI) m->is_OpenOtherWindow = false;
    ui_elements::set_pressable(_mask, false);
    services::sound().play("EFFECTBUTTONTWO");
}

// ---------------------------------------------------------------- scene data

static eng::TypeBuilder<Constellation> reg_constellation("Constellation", [](auto& t) {
    t.field("ConstellationList", &Constellation::ConstellationList).field("star", &Constellation::star).field("number", &Constellation::number);
});

// _data and StarMap are left out because they are filled while the game runs.
static eng::TypeBuilder<ConstellationView> reg_row("ConstellationView", [](auto& t) {
    t.field("sp_backGround", &ConstellationView::sp_backGround)
        .field("sp_sidebar", &ConstellationView::sp_sidebar)
        .field("sp_constellation", &ConstellationView::sp_constellation)
        .field("sp_gogo", &ConstellationView::sp_gogo)
        .field("tx_sidebar", &ConstellationView::tx_sidebar)
        .field("tx_name", &ConstellationView::tx_name)
        .field("tx_describe", &ConstellationView::tx_describe)
        .field("backGround_1", &ConstellationView::backGround_1)
        .field("backGround_2", &ConstellationView::backGround_2)
        .field("sidebar_1", &ConstellationView::sidebar_1)
        .field("sidebar_2", &ConstellationView::sidebar_2);
});

// The strings are the names scene data uses, so their spelling, "spacecragt" included, has to stay
// even if a member is renamed.
static eng::TypeBuilder<HandBook> reg_book("HandBook", [](auto& t) {
    t.field("window", &HandBook::window)
        .field("_mask", &HandBook::_mask)
        .field("constellationLayer", &HandBook::constellationLayer)
        .field("plantsLayer", &HandBook::plantsLayer)
        .field("spacecragtLayer", &HandBook::spacecragtLayer)
        .field("constellationUnit", &HandBook::constellationUnit)
        .field("bt_galaxy", &HandBook::bt_galaxy)
        .field("bt_planets", &HandBook::bt_planets)
        .field("bt_spacecragt", &HandBook::bt_spacecragt)
        .field("bt_close", &HandBook::bt_close)
        .field("tx_atlas", &HandBook::tx_atlas)
        .field("tx_galaxy", &HandBook::tx_galaxy)
        .field("tx_planets", &HandBook::tx_planets)
        .field("tx_spacecraft", &HandBook::tx_spacecraft)
        .field("ic_galaxy", &HandBook::ic_galaxy)
        .field("ic_planets", &HandBook::ic_planets)
        .field("ic_spacecragt", &HandBook::ic_spacecragt)
        .field("planetList", &HandBook::planetList)
        .field("spacecraftList", &HandBook::spacecraftList)
        .field("sp_button", &HandBook::sp_button)
        .field("sp_button_1", &HandBook::sp_button_1)
        .field("sp_galaxy", &HandBook::sp_galaxy)
        .field("sp_galaxy_1", &HandBook::sp_galaxy_1)
        .field("sp_planets", &HandBook::sp_planets)
        .field("sp_planets_1", &HandBook::sp_planets_1)
        .field("sp_spacecragt", &HandBook::sp_spacecragt)
        .field("sp_spacecragt_1", &HandBook::sp_spacecragt_1)
        .field("viewers", &HandBook::viewers)
        .method("OnGalaxy", &HandBook::OnGalaxy)
        .method("OnPlanets", &HandBook::OnPlanets)
        .method("OnSpacecragt", &HandBook::OnSpacecragt)
        .method("OnClose", &HandBook::OnClose)
        .method("Open", &HandBook::Open);
});
