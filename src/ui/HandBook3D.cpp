/*
 * Shows one collected planet or airship as a live 3D model and turns it while the pointer drags. A
 * ShowThisLayer call empties the stage, fills in the texts, places the models, points model_ at
 * the one the drag turns, and calls show() last to bring up camera and layer, hide the main canvas
 * and start the Drag routine. OnClose takes all of that back. The rig is instantiated at the first
 * placing and kept for later openings, while the models are cloned anew each time. Each viewer
 * publishes itself in a static pointer from awake to on_destroy.
 */
#include "ui/HandBook3D.h"

#include <string>

#include "combat/ChangePlanet.h"
#include "combat/PlanetMaterialConfig.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/world.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ProgressionTables.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"
#include "ui/format.h"

Planets3D* Planets3D::_instence = nullptr;
Spacecaht3D* Spacecaht3D::_instence = nullptr;

namespace {

using ui_elements::set_text;

std::string n(int v) { return std::to_string(v); }
std::string unit(int64_t v) { return ui_format::UnitConversion(float(v)); }

// The layer is set node by node, so the whole subtree is walked. Nodes added later need another
// call, as the clouds do in Planets3D::ShowThisLayer.
void set_layer(eng::Node& node, int layer) {
    node.layer = layer;
    for (size_t i = 0; i < node.child_count(); ++i) set_layer(*node.child(i), layer);
}

// Switches the Canvas component and leaves the node itself active. An empty ref or a node without
// a canvas is passed over.
void set_canvas_shown(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get())
        if (auto* c = p->get_component<eng::ui::Canvas>()) c->set_enabled(on);
}

} // namespace

// ---------------------------------------------------------------- shared

eng::vec2 BookViewer::DragTurn(eng::vec2 from, eng::vec2 to, float screen_h, float dt) {
    // With y running down, screen_h - to.y is the height above the bottom edge: on a screen 1920
    // high, y 1732 gives 188 and turns nothing, y 1731 gives 189 and turns.
    if (to == from || screen_h - to.y <= 188.0f) return eng::vec2(0.0f);
    // Ten pixels to the right in 0.016 s give 10 * 0.016 * -20 = -3.2 degrees; ten pixels down
    // give +3.2 in y.
    return eng::vec2((to.x - from.x) * dt * -20.0f, (to.y - from.y) * dt * 20.0f);
}

void BookViewer::start() {
    ui_elements::on_click(bt_close, *this, [this] { OnClose(); });
}

eng::Node* BookViewer::stage() {
    if (!stage_.get()) {
        // the rig is a 3D root of its own: the camera and the stage the models stand on
        eng::Node* r = eng::world().instantiate(rig);
        // stage_ stays empty here, so the next call tries the rig again.
        if (!r) return nullptr;
        set_layer(*r, kModelLayer);
        // A camera set in the scene data wins; otherwise the rig's root has to carry the camera.
        if (!camara.get()) camara = r->ref();
        eng::Node* s = r->find_child("Stage");
        stage_ = (s ? s : r)->ref();
        // The camera stays off until show(), so building the rig does not start it drawing.
        if (eng::Node* cam = camara.get()) cam->set_active(false);
        if (eng::Node* v = view.get())
            if (auto* sv = v->get_component<eng::ui::SceneView>()) sv->camera = camara;
    }
    return stage_.get();
}

eng::Node* BookViewer::place(const std::string& resource, eng::vec3 pos, eng::vec3 euler, float scale) {
    eng::Node* at = stage();
    eng::Node* m = at ? eng::world().instantiate(resource, at) : nullptr;
    if (!m) {
        eng::log_error("collection viewer: no model " + resource);
        return nullptr;
    }
    // Position, angles and scale are relative to the stage, the clone's parent.
    m->set_local_position(pos);
    m->set_local_euler(euler);
    m->set_local_scale(eng::vec3(scale));
    set_layer(*m, kModelLayer);
    return m;
}

void BookViewer::show() {
    if (eng::Node* c = camara.get()) c->set_active(true);
    ui_elements::set_active(thisLayer, true);
    set_canvas_shown(MainCavanse, false);
    // Showing again without closing first must not leave two loops turning the same model.
    stop_routine("Drag");
    start_routine(Drag(), "Drag");
}

eng::Routine BookViewer::Drag() {
    for (;;) {
        co_await eng::wait_seconds(0.016);
        const eng::Input& in = eng::world().input();
        const eng::vec2 p = in.pointer_position();
        // A press resets the origin, so a new drag's first step measures zero and the model does
        // not jump by the distance from where the last drag ended.
        if (in.pointer_down()) startPos = p;
        if (!in.pointer_held()) continue;
        nowPos = p;
        const float dt = eng::world().clock.delta;
        const eng::vec2 turn = DragTurn(startPos, nowPos, float(eng::world().screen_height()), dt);
        axisX = turn.x;
        axisY = turn.y;
        // Multiplied on the right, the step turns the model about its own axes as they stand now.
        // The two values swap places: sideways movement turns about y, vertical movement about x.
        if (eng::Node* m = model()) m->set_local_rotation(m->local_rotation() * eng::euler_deg(eng::vec3(axisY, axisX, 0.0f)));
        // Moving the origin up makes each step measure just the movement since the previous one.
        startPos = nowPos;
    }
}

void BookViewer::clear_models() {
    // Reads stage_ directly instead of calling stage(), so clearing before the first opening does
    // not build the rig.
    if (eng::Node* s = stage_.get()) eng::world().destroy_children(s);
    model_ = {};
}

bool BookViewer::IsShown() const { return thisLayer.get() && thisLayer.get()->active_self(); }

void BookViewer::OnClose() {
    // The drag stops before its model is destroyed.
    stop_routine("Drag");
    clear_models();
    if (eng::Node* c = camara.get()) c->set_active(false);
    ui_elements::set_active(thisLayer, false);
    set_canvas_shown(MainCavanse, true);
}

// ---------------------------------------------------------------- planet

void Planets3D::awake() { _instence = this; }
void Planets3D::on_destroy() {
    // If another instance has taken the pointer since, destroying this one leaves it alone.
    if (_instence == this) _instence = nullptr;
}

// The middle argument, the key, is not used: ID picks the name, the look and the alien's model,
// while number picks the galaxy and the population row, 12 becoming row 1012.
void Planets3D::ShowThisLayer(int ID, int, int number) {
    clear_models();
    set_text(name, ReadTextConfig::Text(text_ids::kTablePlanent, text_ids::kNamePrefix + n(ID)));
    const int c = ReadGalaxyMapData::GetGalaxyID(number);
    ui_elements::set_sprite(debrisBox, "TreasureBox_UI/DebrisBox/" + n(c) + "1");
    set_text(debrisBoxName, ReadTextConfig::Text(text_ids::kTableZodiac, text_ids::kNamePrefix + n(c)));
    const PlanentDataMaganer* planets = PlanentDataMaganer::_instance;
    if (const auto* row = planets ? planets->GetPlanetData(1000 + number) : nullptr) set_text(alienNumber, unit(row->HP));
    set_text(tx_caption, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::atlas_owning));

    eng::Node* planet = place(planetModel, eng::vec3(0.0f, -5.0f, 64.0f), eng::vec3(0.0f), 2.0f);
    plantObject = planet ? planet->ref() : eng::Ref<eng::Node>{};
    if (planet && planet->child_count() > 0) {
        const PlanetMaterialConfig* looks = PlanetMaterialConfig::_Instance;
        const auto* look = looks ? looks->FindLook(n(ID)) : nullptr;
        eng::Node* body = planet->child(0);
        // Starts null and is tested again after PaintLook: a cloud mesh that turns up there was
        // not yet present when place() set the layers.
        eng::MeshRenderer* clouds = nullptr;
        if (look) ChangePlanet::PaintLook(body->get_component<eng::MeshRenderer>(), clouds, *look);
        if (clouds) set_layer(clouds->node(), kModelLayer);
    }
    eng::Node* alien = place("Prefab/AlienGalxy/" + n(ID), eng::vec3(5.6f, 21.8f, 64.0f), eng::vec3(0.0f, 180.0f, 0.0f), 5.0f);
    alienObject = alien ? alien->ref() : eng::Ref<eng::Node>{};
    model_ = plantObject; // the drag turns the planet; its person stands by
    show();
}

// ---------------------------------------------------------------- airship

void Spacecaht3D::awake() { _instence = this; }
void Spacecaht3D::on_destroy() {
    if (_instence == this) _instence = nullptr;
}

// Both ends of each range count: 1201 and 1299 give 14, while 1200, 1300 and 3500 fall through to
// 25.
float Spacecaht3D::ScaleForKey(int key) {
    if (key >= 1201 && key <= 1299) return 14.0f;
    if (key >= 2001 && key <= 2999) return 11.0f;
    if (key >= 4001 && key <= 4999) return 18.0f;
    if (key >= 5001 && key <= 5999) return 6.0f;
    return 25.0f;
}

// The two numbers are not interchangeable: ID finds the table row with durability and profit, key
// names the text, the model and its scale.
void Spacecaht3D::ShowThisLayer(int ID, int key) {
    clear_models();
    set_text(name, ReadTextConfig::Text(text_ids::kTableAirship, text_ids::kNamePrefix + n(key)));
    const ReadAirshipData* ships = ReadAirshipData::_instance;
    if (const auto* row = ships ? ships->SelectAirshipDataWithID(ID) : nullptr) {
        set_text(blood, unit(row->HP));
        set_text(gold, unit(row->Profit));
    }
    set_text(tx_caption, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::atlas_spacecraft_durability));
    eng::Node* ship = place("Prefab/AirShipGalax/" + n(key), eng::vec3(0.0f, 0.0f, 64.0f), eng::vec3(10.0f, -213.0f, 0.0f), ScaleForKey(key));
    AirShipObj = ship ? ship->ref() : eng::Ref<eng::Node>{};
    // Empty when the model could not be placed; the layer still opens with its texts and Drag
    // skips the turn.
    model_ = AirShipObj;
    show();
}

// ---------------------------------------------------------------- scene data

template <class T>
static void viewer_fields(eng::TypeBuilder<T>& t) {
    // Shared by both registrations below, so a field added to BookViewer for the scene needs one
    // entry here. The quoted names belong to the scene data and must survive a renamed member.
    t.field("camara", &T::camara)
        .field("thisLayer", &T::thisLayer)
        .field("MainCavanse", &T::MainCavanse)
        .field("bt_close", &T::bt_close)
        .field("rig", &T::rig)
        .field("view", &T::view)
        .field("tx_caption", &T::tx_caption)
        .method("OnClose", &T::OnClose);
}

static eng::TypeBuilder<Planets3D> reg_planet("Planets3D", [](auto& t) {
    viewer_fields(t);
    t.field("name", &Planets3D::name)
        .field("debrisBoxName", &Planets3D::debrisBoxName)
        .field("alienNumber", &Planets3D::alienNumber)
        .field("debrisBox", &Planets3D::debrisBox)
        .field("planetModel", &Planets3D::planetModel);
});

static eng::TypeBuilder<Spacecaht3D> reg_ship("Spacecaht3D", [](auto& t) {
    viewer_fields(t);
    t.field("name", &Spacecaht3D::name).field("blood", &Spacecaht3D::blood).field("gold", &Spacecaht3D::gold);
});
