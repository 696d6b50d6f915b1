/*
 * Keeps the carrier template that AirShipController clones for each group, and picks random nodes
 * from a configured list.
 */
#include "airships/AirShipGroupConfig.h"

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

AirShipGroupConfig* AirShipGroupConfig::_instance = nullptr;

static eng::TypeBuilder<AirShipGroupConfig> reg("AirShipGroupConfig", [](auto& t) {
    t.field("_config_list", &AirShipGroupConfig::_config_list).field("_move_obj", &AirShipGroupConfig::_move_obj);
});

void AirShipGroupConfig::awake() { _instance = this; }

void AirShipGroupConfig::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

eng::Node* AirShipGroupConfig::GetGroupNodes() {
    if (_config_list.empty()) return nullptr;
    // The upper bound has to be exclusive, or the index could run past the end.
    int i = world().random.range_int(0, int(_config_list.size()));
    return _config_list[size_t(i)].get();
}
