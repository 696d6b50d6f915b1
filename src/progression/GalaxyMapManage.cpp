#include "progression/GalaxyMapManage.h"

#include "engine/registry.h"

GalaxyMapManage* GalaxyMapManage::_instance = nullptr;

static eng::TypeBuilder<GalaxyMapManage> reg("GalaxyMapManage", nullptr);

void GalaxyMapManage::awake() {
    _instance = this;
    _galaxyMapBuff.clear();
}

void GalaxyMapManage::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
