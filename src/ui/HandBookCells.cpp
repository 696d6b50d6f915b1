// The planet and airship cells of the collection book's grids.
#include <string>

#include "combat/PlanetView.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "progression/GalaxyMapManage.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/HandBook.h"
#include "ui/HandBook3D.h"
#include "ui/elements.h"
#include "ui/format.h"

namespace {

using ui_elements::set_active;
using ui_elements::set_sprite;
using ui_elements::set_text;

// Text tint for the entry in play, scaled from 0-255 to 0-1: about 0.31, 0.53, 0.54, with full
// alpha.
const eng::vec4 kInPlay = eng::vec4(79, 134, 138, 255) / 255.0f;

std::string n(int v) { return std::to_string(v); }
std::string unit(int64_t v) { return ui_format::UnitConversion(float(v)); }

} // namespace

// ---------------------------------------------------------------- shared

void BookCell::take(int id, int key, int colorNumber) {
    // Everything else in the cell is derived from these three numbers, so take() has to run before
    // SetData().
    _data = {id, key, colorNumber};
    // Odd rows get backGround_2 and even rows backGround_1, so row 1 and row 2 differ and the
    // stripes follow the item, not the recycled cell.
    set_sprite(sp_backGround, colorNumber % 2 ? backGround_2 : backGround_1);
    set_text(sidebar, n(colorNumber));
}

// Works from the state member, which SetData must have refreshed first. The lock cover and the
// contents are opposites: one is shown exactly when the other is hidden.
void BookCell::paint_state(const std::vector<eng::Ref<eng::Node>>& texts, const std::vector<eng::Ref<eng::Node>>& extras) {
    const bool locked = state == StateLook::LOOCK;
    set_active(mark, locked);
    for (const auto& t : texts) {
        set_active(t, !locked);
        // White is written back explicitly, because a recycled cell may still carry the tint of
        // the entry in play.
        ui_elements::set_text_color(t, state == StateLook::UNLOOCKING ? kInPlay : eng::vec4(1.0f));
    }
    for (const auto& e : extras) set_active(e, !locked);
}

// ---------------------------------------------------------------- planets

StateLook PlanetsView::StateOf(int planet_id) {
    // Starts locked and lets later tests override earlier ones, so a planet that is both collected
    // and in play counts as in play. With neither manager present it stays locked.
    StateLook s = StateLook::LOOCK;
    if (const GalaxyMapManage* g = GalaxyMapManage::_instance; g && g->IsAddIllustrated(2, planet_id)) s = StateLook::UNLOOCKED;
    // The current skin is held as text, hence the number is converted before comparing.
    if (const PlanetView* p = PlanetView::_Instance; p && p->CurrentPlanetSkinID == n(planet_id)) s = StateLook::UNLOOCKING;
    return s;
}

void PlanetsView::start() {
    // Attached once per cell. The handler reads _data and state at the moment of the click, so it
    // follows whichever item the cell then holds.
    ui_elements::on_click(sp_planetsPicture, *this, [this] { OnPlanets(); });
}

void PlanetsView::configureCellData() {
    // the grid has placed the cell in its column and row already
    take(dataObject.Star_ID, dataObject.Star_key, dataObject.Star_colorNumber);
    // Runs for each item the cell is given, so SetData has to rewrite whatever the previous item
    // left behind.
    SetData();
}

void PlanetsView::SetData() {
    state = StateOf(_data.ID);
    const std::string key = n(_data.key);
    // The suffix picks the picture: key 7 loads "Ice/72" when locked, "Ice/71" when in play and
    // "Ice/7" when collected.
    const char* variant = state == StateLook::LOOCK ? "2" : state == StateLook::UNLOOCKING ? "1" : "";
    set_sprite(sp_planetsPicture, "TreasureBox_UI/Ice/" + key + variant);
    paint_state({tx_name, tx_galxcy_name, tx_population_number}, {sp_alien, sp_constellation});

    set_sprite(sp_alien, "TreasureBox_UI/Alien/" + key);
    const std::string name_id = text_ids::kNamePrefix + key;
    const ReadTextConfig* texts = ReadTextConfig::_instance;
    // The table is tested before at(), which would throw if it were absent. A missing name just
    // logs the key; the text is set below either way.
    if (!texts || !texts->TextTableDic.count(text_ids::kTablePlanent) || !texts->TextTableDic.at(text_ids::kTablePlanent).count(name_id))
        eng::log(key);
    set_text(tx_name, ReadTextConfig::Text(text_ids::kTablePlanent, name_id));
    set_text(tx_galxcy_name, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::atlas_owning));
    const PlanentDataMaganer* planets = PlanentDataMaganer::_instance;
    // Population rows are numbered from 1001, so colorNumber 1 reads row 1001 and 12 reads 1012.
    const auto* row = planets ? planets->GetPlanetData(1000 + _data.colorNumber) : nullptr;
    if (row) set_text(tx_population_number, unit(row->HP));
    else eng::log("HPData 数据为空");
    // The constellation follows from the row number, not from the planet's ID or key; galaxy 3
    // gives "DebrisBox/31".
    set_sprite(sp_constellation, "TreasureBox_UI/DebrisBox/" + n(ReadGalaxyMapData::GetGalaxyID(_data.colorNumber)) + "1");
}

void PlanetsView::OnPlanets() {
    // Uses the state from the last SetData, so a click agrees with what the cell displays. Locked
    // entries and the one in play do not open.
    if (state != StateLook::UNLOOCKED) return;
    if (auto* v = Planets3D::_instence) v->ShowThisLayer(_data.ID, _data.key, _data.colorNumber);
}

// ---------------------------------------------------------------- airships

StateLook SpacecagtView::StateOf(int key) {
    const GalaxyMapManage* g = GalaxyMapManage::_instance;
    // The manager's answer runs opposite to the enum: 0 becomes LOOCK, 1 UNLOOCKING and 2
    // UNLOOCKED. It must stay within 0 to 2 for the cast to name a state; without a manager the
    // ship is locked.
    return StateLook(2 - (g ? g->IsFindOrUnlockAriShip(key) : 0));
}

void SpacecagtView::start() {
    ui_elements::on_click(sp_spacecraftPicture, *this, [this] { OnSpacecagt(); });
}

void SpacecagtView::configureCellData() {
    take(dataObject.Ship_ID, dataObject.Ship_key, dataObject.Ship_colorNumber);
    SetData();
}

void SpacecagtView::SetData() {
    // Airships are looked up by key, where planets use their ID.
    state = StateOf(_data.key);
    const std::string key = n(_data.key);
    const char* variant = state == StateLook::LOOCK ? "2" : state == StateLook::UNLOOCKING ? "1" : "";
    set_sprite(sp_spacecraftPicture, "TreasureBox_UI/Airship/" + key + variant);
    paint_state({tx_name, tx_durability, tx_durabilityNnumber, tx_gold}, {sp_gold});
    set_text(tx_name, ReadTextConfig::Text(text_ids::kTableAirship, text_ids::kNamePrefix + key));
    set_text(tx_durability, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::atlas_spacecraft_durability));
    const ReadAirshipData* ships = ReadAirshipData::_instance;
    // The table row is found by ID, although texts and pictures go by key.
    if (const auto* row = ships ? ships->SelectAirshipDataWithID(_data.ID) : nullptr) {
        set_text(tx_durabilityNnumber, unit(row->HP));
        set_text(tx_gold, unit(row->Profit));
    }
}

void SpacecagtView::OnSpacecagt() {
    // As with planets, a ship has to be collected before its viewer opens.
    if (state != StateLook::UNLOOCKED) return;
    if (auto* v = Spacecaht3D::_instence) v->OnShow(_data.ID, _data.key);
}

// ---------------------------------------------------------------- scene data

template <class T>
static void cell_fields(eng::TypeBuilder<T>& t) {
    // Fields common to both cell types, registered once for each concrete class. BookCell itself
    // is not registered.
    t.field("sp_backGround", &T::sp_backGround)
        .field("mark", &T::mark)
        .field("sidebar", &T::sidebar)
        .field("backGround_1", &T::backGround_1)
        .field("backGround_2", &T::backGround_2);
}

static eng::TypeBuilder<PlanetsView> reg_planet("PlanetsView", [](auto& t) {
    cell_fields(t);
    t.field("sp_planetsPicture", &PlanetsView::sp_planetsPicture)
        .field("tx_name", &PlanetsView::tx_name)
        .field("tx_galxcy_name", &PlanetsView::tx_galxcy_name)
        .field("sp_constellation", &PlanetsView::sp_constellation)
        .field("sp_alien", &PlanetsView::sp_alien)
        .field("tx_population_number", &PlanetsView::tx_population_number)
        .method("OnPlanets", &PlanetsView::OnPlanets);
});

// The click handler is registered by name as well as attached in start(), so scene data can refer
// to it.
static eng::TypeBuilder<SpacecagtView> reg_ship("SpacecagtView", [](auto& t) {
    cell_fields(t);
    t.field("sp_spacecraftPicture", &SpacecagtView::sp_spacecraftPicture)
        .field("tx_name", &SpacecagtView::tx_name)
        .field("tx_durability", &SpacecagtView::tx_durability)
        .field("tx_durabilityNnumber", &SpacecagtView::tx_durabilityNnumber)
        .field("sp_gold", &SpacecagtView::sp_gold)
        .field("tx_gold", &SpacecagtView::tx_gold)
        .method("OnSpacecagt", &SpacecagtView::OnSpacecagt);
});
