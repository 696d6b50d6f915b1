#include "engine/ui/layers.h"

#include <array>
#include <initializer_list>

namespace eng {
namespace {

std::array<std::string, kLayerCount>& table() {
    static std::array<std::string, kLayerCount> t = [] {
        std::array<std::string, kLayerCount> a;
        a[kLayerDefault] = "Default";
        a[kLayerUi] = "UI";
        a[kLayerPeople] = "People";
        a[kLayerPlanetPick] = "PlanetPick";
        return a;
    }();
    return t;
}

} // namespace

int layer_from_name(std::string_view name) {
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
