#include "progression/OverlordDataManage.h"

#include "engine/registry.h"

OverlordDataManage* OverlordDataManage::_instance = nullptr;

static eng::TypeBuilder<OverlordDataManage> reg("OverlordDataManage", nullptr);

void OverlordDataManage::awake() {
    _instance = this;
    _buff_list.clear();
}

void OverlordDataManage::on_destroy() {
    if (_instance == this) _instance = nullptr;
}
