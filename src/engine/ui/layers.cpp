/*
 * Translates between layer names, indices and mask bits through one table of 32 slots held by the
 * UI system. table() writes the fixed names whenever it finds that vector empty, and the other
 * functions reach the slots through it.
 */
#include "engine/ui/layers.h"

#include <initializer_list>
#include <vector>

#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng {
namespace {

// The fixed names; names added at run time belong to the world, so a new world starts over.
std::vector<std::string>& table() {
    std::vector<std::string>& t = ui::system().layer_names;
    if (t.empty()) {
        t.resize(kLayerCount);
        t[kLayerDefault] = "Default";
        t[kLayerUi] = "UI";
        t[kLayerPeople] = "People";
        t[kLayerPlanetPick] = "PlanetPick";
    }
    return t;
}

} // namespace

int layer_from_name(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    auto& t = table();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[size_t(i)] == name) return i;
    return -1;
}

std::string layer_name(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return table()[size_t(layer)];
}

bool set_layer_name(int layer, std::string_view name) {
    if (layer < 0 || layer >= kLayerCount || name.empty()) return false;
    auto& slot = table()[size_t(layer)];
    if (!slot.empty() && slot != name) return false;
    int other = layer_from_name(name);
    // A name belongs to one index only; repeating the same pair passes both checks and succeeds.
    if (other >= 0 && other != layer) return false;
    slot = std::string(name);
    return true;
}

unsigned layer_mask(std::initializer_list<std::string_view> names) {
    unsigned m = 0;
    for (auto n : names)
        if (int l = layer_from_name(n); l >= 0) m |= 1u << unsigned(l);
    return m;
}

} // namespace eng
