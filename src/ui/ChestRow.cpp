/*
 * Mirrors the chest manager's held chests as a column of icons and animates them in and out.
 * Chests kept from the last run are added in start, later ones through the manager's signals.
 * Remove only marks an icon as leaving; update shrinks it, destroys its node and drops the entry.
 * Icons remember a chest by its OnceID and look it up again each frame, so no chest pointer is
 * kept between frames.
 */
#include "ui/ChestRow.h"

#include <algorithm>

#include "core/Kinds.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "ui/BoxPlaneList.h"
#include "ui/elements.h"
#include "ui/format.h"

ChestRow* ChestRow::_instance = nullptr;

static eng::TypeBuilder<ChestRow> reg("ChestRow", [](auto& t) {
    t.field("icon_template", &ChestRow::icon_template)
        .field("slot_spacing", &ChestRow::slot_spacing)
        .field("slots", &ChestRow::slots)
        .order(StartOrder::HudElements);
});

namespace {
// At this speed the scale goes from 0 to 1, or back, in a sixth of a second.
constexpr float kPopSpeed = 6.0f; // scale units per second
}

void ChestRow::awake() {
    _instance = this;
    ReadChestManage::chest_added.connect(*this, [this](const ChestData& c) { Add(c); });
    ReadChestManage::chest_removed.connect(*this, [this](int64_t id) { Remove(id); });
}

void ChestRow::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void ChestRow::start() {
    // the chests of the last run, already in place
    if (auto* m = ReadChestManage::_instance)
        for (const auto& c : m->GetALlChestData()) {
            Add(c);
            // Full scale at once keeps old chests from popping in as if they were new. The list
            // can still be empty here when the icon template could not be instantiated.
            if (!icons_.empty()) icons_.back().scale = 1.0f;
        }
}

std::string ChestRow::CountdownText(const ChestData& chest) {
    int kind = chest.chest_type;
    bool timed = kind == ChestKind::Fragment || kind == ChestKind::Upgrade || ChestKind::is_income_multiplier(kind);
    // Empty text also makes Refresh hide the time label. An upgrade chest that is currently free
    // shows no countdown even with time left.
    if (!timed || chest.IsOverdue()) return {};
    if (kind == ChestKind::Upgrade && ReadChestManage::_instance && ReadChestManage::_instance->IsFreeUpgrade(chest)) return {};
    int64_t left = chest.RemainingTime();
    // The format changes at exactly one hour: 3599 seconds left uses format 2, 3600 uses format 0.
    return ui_format::ToDate(float(left), left < 3600 ? 2 : 0);
}

void ChestRow::Add(const ChestData& chest) {
    for (const auto& i : icons_)
        if (i.once_id == chest.OnceID && !i.leaving) return;
    eng::Node* n = eng::world().instantiate(icon_template, &node());
    if (!n) return;
    n->name = "Chest_" + std::to_string(chest.OnceID);
    if (eng::Node* box = n->find_child("Box"))
        if (auto* img = box->get_component<eng::ui::Image>()) img->set_sprite("UI/Hud/Chest/chest_" + std::to_string(chest.chest_type));
    n->set_local_scale(eng::vec3(0.0f));
    int64_t id = chest.OnceID;
    // The click captures the id, not the chest reference, which may no longer be valid when the
    // player taps.
    ui_elements::on_click(n->ref(), *this, [id] { BoxPlaneList::ShowChest(id); });
    icons_.push_back(Icon{chest.OnceID, n->ref(), 0.0f, false});
    Refresh(icons_.back(), chest);
}

void ChestRow::Remove(int64_t once_id) {
    for (auto& i : icons_)
        if (i.once_id == once_id) i.leaving = true;
}

void ChestRow::Refresh(Icon& icon, const ChestData& chest) {
    eng::Node* n = icon.node.get();
    if (!n) return;
    std::string text = CountdownText(chest);
    if (eng::Node* t = n->find_child("Time")) {
        t->set_active(!text.empty());
        if (auto* label = ui_elements::text_of(t)) label->set_text(text);
    }
    if (eng::Node* glow = n->find_child("Ready"))
        glow->set_active(chest.chest_type == ChestKind::Fragment && chest.IsOverdue());
}

void ChestRow::update(float dt) {
    auto* m = ReadChestManage::_instance;
    int slot = 0;
    for (auto& icon : icons_) {
        eng::Node* n = icon.node.get();
        if (!n) continue;
        icon.scale = icon.leaving ? std::max(0.0f, icon.scale - kPopSpeed * dt) : std::min(1.0f, icon.scale + kPopSpeed * dt);
        // a little overshoot on the way in
        float shown = icon.leaving ? icon.scale : icon.scale + 0.25f * std::sin(icon.scale * 3.14159f);
        n->set_local_scale(eng::vec3(shown, shown, 1.0f));
        // Offsets grow downwards from the top: with the default spacing of 112 and 9 slots, slot 0
        // sits at 0, slot 3 at -336, and slot 8 and later at -896.
        if (auto* rt = n->get_component<eng::ui::RectTransform>())
            rt->set_anchored_position(eng::vec2(0.0f, -slot_spacing * float(std::min(slot, slots - 1))));
        // A leaving icon takes no slot, so the icons below it move up at once while it shrinks.
        if (icon.leaving) continue;
        ++slot;
        if (const ChestData* c = m ? m->GetChestData(icon.once_id) : nullptr) Refresh(icon, *c);
    }
    // Nodes are destroyed before the erase, because the entry holds the handle needed to reach
    // them. The erase also drops entries whose node has gone by other means.
    for (auto& icon : icons_)
        if (icon.leaving && icon.scale <= 0.0f && icon.node) eng::world().destroy(icon.node.get());
    std::erase_if(icons_, [](const Icon& i) { return !i.node || (i.leaving && i.scale <= 0.0f); });
}
