// The main window's chest bar: one icon per held chest in a column below targe_Move, a new
// drop flying in from its kill point, a removed chest shrinking out. The icons follow the
// chest manager (chest_added, chest_removed, MoveBoxBegin); what a tap does is BoxList's.
#include <algorithm>
#include <cmath>

#include "core/GuideStep.h"
#include "core/Kinds.h"
#include "engine/node.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/ReadDFData.h"
#include "ui/BoxList.h"
#include "ui/MainWindow_UI.h"
#include "ui/SuccessScreen.h"

namespace {
constexpr float kSlotSpacing = 85.0f;
constexpr int kSlots = 9;

// The bar icon and the flying one both go through here, so they look alike. The picture goes by
// kind, for a fragment by chest_ID, and for an upgrade by its table row's Key; if the table or the
// row is missing, the kind's picture stays.
void dress(eng::Node& icon, const ChestData& chest) {
    auto sprite = [&](const char* child, const std::string& s) {
        eng::Node* n = child ? icon.find_child(child) : &icon;
        if (auto* img = n ? n->get_component<eng::ui::Image>() : nullptr) img->set_sprite(s);
    };
    sprite(nullptr, "TreasureBox_UI/100");
    std::string picture = "TreasureBox_UI/" + std::to_string(chest.chest_type);
    if (chest.chest_type == ChestKind::Fragment) picture = "TreasureBox_UI/3_" + std::to_string(chest.chest_ID);
    if (chest.chest_type == ChestKind::Upgrade)
        if (auto* df = ReadDFData::_instance)
            if (const auto* row = df->GetData(chest.reward_id)) picture = "TreasureBox_UI/Missile/" + row->Key;
    sprite("Box", picture);
}
} // namespace

void MainWindow_UI::ConnectChestBar() {
    // a grant shows its icon at once unless a flight for it follows in the same frame
    ReadChestManage::chest_added.connect(*this, [this](const ChestData& c) {
        // The icon starts hidden, unless it is an income multiplier, and ShowIcon decides a frame
        // later whether to reveal it.
        CloneBox(c, false);
        start_routine(ShowIcon(c.OnceID), "ShowIcon");
    });
    ReadChestManage::chest_removed.connect(*this, [this](int64_t id) {
        auto it = std::find_if(boxlist.begin(), boxlist.end(), [&](auto& b) { return b._chestData.OnceID == id; });
        if (it == boxlist.end()) return;
        if (it->Clone_Obj) {
            // LayOutBoxes gives this icon's Box_ name to the one that moves up, while the old node
            // lives on until ShrinkOut is done. The new name keeps the two apart.
            it->Clone_Obj->name = "Leaving";
            if (auto* img = it->Clone_Obj->get_component<eng::ui::Image>()) img->raycast_target = false; // taps go to the icon below
            start_routine(ShrinkOut(it->Clone_Obj), "ShrinkOut");
        }
        boxlist.erase(it);
        LayOutBoxes();
    });
    ReadChestManage::MoveBoxBegin.connect(*this, [this](const ChestData& c, const eng::vec3& p) { StartMoveBox(p, c); });
}

// The pointer leads into boxlist, so use it before the list gains or loses an entry.
DataStruct::BoxStrut* MainWindow_UI::FindBox(int64_t once_id) {
    for (auto& b : boxlist)
        if (b._chestData.OnceID == once_id) return &b;
    return nullptr;
}

eng::Routine MainWindow_UI::ShowIcon(int64_t once_id) {
    // The wait gives StartMoveBox time to enter the id in flying_; then the end of the flight
    // shows the icon. The entry is looked up by id afterwards, as the chest may have gone in the
    // meantime.
    co_await eng::wait_frame();
    if (std::find(flying_.begin(), flying_.end(), once_id) != flying_.end()) co_return;
    if (auto* b = FindBox(once_id); b && b->Clone_Obj) b->Clone_Obj->set_active(true);
}

void MainWindow_UI::InitBoxList() {
    auto* m = ReadChestManage::_instance;
    if (!m) return;
    auto& list = m->GetALlChestData();
    for (auto it = list.begin(); it != list.end();) {
        if (it->chest_type == ChestKind::Illustrated) {
            // Illustrated chests get no icon and are deleted here. The iterator steps on before
            // the delete takes its element away, which needs a container whose other iterators
            // survive an erase, as those of std::list do.
            int64_t id = (it++)->OnceID;
            RemoveBoxObj(id, true);
            continue;
        }
        CloneBox(*it, true);
        ++it;
    }
}

void MainWindow_UI::RemoveBox(const ChestData& chest) {
    if (!ChestKind::is_income_multiplier(chest.chest_type)) return;
    // The ids are collected first, because each removal comes back through chest_removed and
    // erases from boxlist, which must not happen while a loop walks it.
    std::vector<int64_t> others;
    for (auto& b : boxlist)
        if (ChestKind::is_income_multiplier(b._chestData.chest_type) && b._chestData.OnceID != chest.OnceID)
            others.push_back(b._chestData.OnceID);
    for (int64_t id : others) RemoveBoxObj(id, true);
}

eng::Node* MainWindow_UI::CloneBox(const ChestData& chest, bool is_Init) {
    // A dropped chest can come here twice, from chest_added and from its flight. The second call
    // gets the icon already made, so there is never a double.
    if (DataStruct::BoxStrut* held = FindBox(chest.OnceID)) return held->Clone_Obj.get();
    // a save may hold two multipliers (they multiply together); only a new one replaces
    if (!is_Init) RemoveBox(chest);
    eng::Node* parent = BoxParent ? BoxParent.get() : nullptr;
    if (!parent) return nullptr;
    eng::Node* icon = eng::world().instantiate(BoxCloneObj, parent);
    if (!icon) return nullptr;
    icon->set_local_scale(eng::vec3(1.0f));
    // Icons made while the bar is first filled show at once; new ones wait for ShowIcon or for
    // their flight to land.
    icon->set_active(is_Init);
    dress(*icon, chest);
    DataStruct::BoxStrut entry{chest, icon->ref()};
    if (chest.chest_type == ChestKind::Fragment) guide::report(15);
    if (auto* list = icon->get_component<BoxList>()) {
        list->_chestData = chest;
        list->Clone_Obj = icon->ref();
    }
    if (auto* box = icon->get_component<TreasureBox>()) box->OnceID = chest.OnceID;
    if (ChestKind::is_income_multiplier(chest.chest_type)) {
        // the running multiplier leads the column
        icon->set_active(true);
        boxlist.insert(boxlist.begin(), std::move(entry));
    } else {
        boxlist.push_back(std::move(entry));
    }
    LayOutBoxes();
    return icon;
}

void MainWindow_UI::RemoveBoxObj(int64_t OnceID, bool is_RemoveData) {
    // the icon follows the list (chest_removed), so an icon never outlives its chest
    (void)is_RemoveData;
    if (auto* m = ReadChestManage::_instance) m->DeleteChest(OnceID);
}

eng::vec2 MainWindow_UI::CalculationTarget(int count, bool is_openlimit) const {
    eng::vec2 first = targe_Move ? eng::vec2(targe_Move->local_position()) : eng::vec2(0.0f);
    // Indexes 0 to 8 each get a place, 85 units apart. From 9 on they all share the one 765 units
    // below the first, unless is_openlimit lifts the limit.
    if (is_openlimit || count < kSlots) return {first.x, first.y - kSlotSpacing * float(count)};
    return {first.x, first.y - kSlotSpacing * float(kSlots)};
}

// Place and name both come from the index, so this has to run after every insert or erase in
// boxlist.
void MainWindow_UI::LayOutBoxes() {
    for (size_t i = 0; i < boxlist.size(); ++i)
        if (eng::Node* n = boxlist[i].Clone_Obj.get()) {
            eng::vec2 p = CalculationTarget(int(i), false);
            n->set_local_position(eng::vec3(p, 0.0f));
            n->name = "Box_" + std::to_string(i); // scripts click the bar by place
        }
}

eng::vec2 MainWindow_UI::WordPointToUI(const eng::vec3& world_point) const {
    eng::Camera* cam = eng::world().main_camera();
    return cam ? eng::vec2(cam->world_to_screen(world_point)) : eng::vec2(0.0f);
}

void MainWindow_UI::StartMoveBox(const eng::vec3& world_point, const ChestData& chest) {
    // Entered before the routine starts, so ShowIcon finds the id whichever of the two routines
    // runs first.
    flying_.push_back(chest.OnceID);
    start_routine(MoveBoxBegin(world_point, chest), "MoveBoxBegin");
}

eng::Routine MainWindow_UI::MoveBoxBegin(eng::vec3 world_point, ChestData chest) {
    ++flights_;
    services::sound().play("EFFECTBOXDROP");
    bool settling = SuccessScreen::_instance && SuccessScreen::_instance->is_Settlement;
    // Hidden until the flight lands, even a multiplier, which CloneBox has just switched on.
    eng::Node* icon = CloneBox(chest, false);
    if (icon) icon->set_active(false);
    eng::Node* fly = Box_Parent ? eng::world().instantiate(Box, Box_Parent.get()) : nullptr;
    // Both ways out pass through here. An id left in flying_ would keep ShowIcon from revealing
    // that chest.
    auto done = [&] {
        --flights_;
        std::erase(flying_, chest.OnceID);
        for (auto& b : boxlist)
            if (b.Clone_Obj) b.Clone_Obj->set_active(true);
    };
    if (!fly || !BoxParent) {
        if (fly) eng::world().destroy(fly);
        done();
        co_return;
    }
    // The node can be destroyed during a wait, so the loop holds a reference and tests it after
    // each one.
    eng::Ref<eng::Node> flying = fly->ref();
    fly->set_active(!settling);
    fly->set_local_scale(eng::vec3(1.0f));
    dress(*fly, chest);
    fly->set_position(eng::vec3(WordPointToUI(world_point), 0.0f));
    int count = 0;
    for (size_t i = 0; i < boxlist.size(); ++i)
        if (boxlist[i]._chestData.OnceID == chest.OnceID) count = int(i);
    // The slot is chosen once, but its screen position is worked out anew on each pass, so the
    // flight follows a bar that moves.
    eng::vec2 target_local = CalculationTarget(count, false);
    if (chest.chest_type == ChestKind::Fragment) guide::report(16, BoxParent.get());
    float scale = 1.0f, scale_target = 1.0f;
    for (;;) {
        co_await eng::wait_seconds(0.02);
        if (!flying || !BoxParent) break;
        eng::vec2 target = eng::ui::pixel_affine_of(*BoxParent).apply(target_local);
        eng::vec2 at(flying->position());
        if (glm::length(target - at) < 5.0f) break;
        // critically damped toward the slot, from rest each pass (smooth time 0.06 s)
        float dt = 0.02f, omega = 2.0f / 0.06f, x = omega * dt;
        // Approximates exp(-x). Here x is 0.667 and k about 0.513, so each pass leaves (1 + x) *
        // k, about 0.855, of the distance: 500 pixels shrink below the limit of 5 in some 30
        // passes, or 0.6 s.
        float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
        eng::vec2 change = at - target;
        eng::vec2 temp = (omega * change) * dt;
        eng::vec2 next = target + (change + temp) * k;
        flying->set_position(eng::vec3(next, 0.0f));
        // Falls by 0.004 a pass, so a flight of 30 passes shrinks only a little. One that lasted
        // about 250 passes, 5 s, would be hidden.
        scale_target = std::max(0.0f, scale_target - 0.2f * dt);
        scale += (scale_target - scale) * 0.1f;
        flying->set_local_scale(eng::vec3(scale, scale, 1.0f));
        if (scale_target <= 0.0f) flying->set_active(false);
    }
    if (flying) eng::world().destroy(flying.get());
    done();
}

eng::Routine MainWindow_UI::ShrinkOut(eng::Ref<eng::Node> icon) {
    eng::Node* n = icon.get();
    auto* rt = n ? n->get_component<eng::ui::RectTransform>() : nullptr;
    // Without a RectTransform there is no size to shrink, so the node goes at once.
    if (!rt) {
        if (n) eng::world().destroy(n);
        co_return;
    }
    for (auto* g : {n->get_component<eng::ui::Image>(), n->child_count() ? n->child(0)->get_component<eng::ui::Image>() : nullptr})
        if (g) g->set_alpha(0.5f);
    eng::vec2 size = rt->size_delta;
    auto apply = [&](eng::Node* m) {
        if (auto* r = m ? m->get_component<eng::ui::RectTransform>() : nullptr) r->size_delta = glm::max(size, eng::vec2(0.0f));
    };
    for (;;) {
        co_await eng::wait_seconds(0.02);
        // n is a plain pointer, good only while the reference still resolves, so this test has to
        // follow each wait.
        if (!icon) co_return;
        // Takes a fifth off the gap each pass: 100, 80, 64, 51.2 and so on. That would never quite
        // arrive, so once the width is within 10 units, after 11 passes here, the size snaps to
        // its target. The height has no say in when it ends.
        size += (scale_targe - size) * 0.2f;
        bool there = std::abs(size.x - scale_targe.x) <= 10.0f;
        if (there) size = scale_targe;
        apply(n);
        apply(n->child(0));
        if (there) break;
    }
    co_await eng::wait_seconds(0.02);
    if (icon) eng::world().destroy(icon.get());
}
