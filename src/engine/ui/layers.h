#pragma once
// Node layers by name. Scene data and game code speak of layers by name ("UI"); nodes store the
// index. The fixed part of the table is the same in every run; more names may be added at start-up.
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

constexpr int kLayerDefault = 0;
constexpr int kLayerUi = 5;          // every element under a canvas unless authored otherwise
constexpr int kLayerPeople = 9;      // population figures
constexpr int kLayerPlanetPick = 10; // the planet's pick collider
constexpr int kLayerCount = 32;

// -1 for a name nobody registered.
int layer_from_name(std::string_view name);
// Empty for an unnamed index.
std::string layer_name(int layer);
// Names a free index; false when the index is out of range or already has another name.
bool set_layer_name(int layer, std::string_view name);
// Bit mask of the named layers (unknown names are left out).
unsigned layer_mask(std::initializer_list<std::string_view> names);

} // namespace eng
