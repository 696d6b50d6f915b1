#pragma once
// The main scene up and running, with the airship scheduler paused so each test spawns exactly
// what it means to; every engine reset ends the connections tests made.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../game_fixture.h"
#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "core/PlayerDataManager.h"
#include "engine/node.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"

namespace airship_test {

class AirshipFixture : public orbit_test::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        boot_main_scene();
        ctl = AirShipController::_instance;
        ASSERT_NE(ctl, nullptr);
        ASSERT_NE(ReadAirshipData::_instance, nullptr);
        parent = eng::world().find("AirShip_Parent");
        ASSERT_NE(parent, nullptr);
        // no timed spawns unless a test turns them on
        ctl->is_AirShip = ctl->is_AirShipGroup = ctl->is_WarShip = ctl->is_TransportShip = false;
        clear_ships();
        galaxy = GalaxyMapManage::_instance;
        ASSERT_NE(galaxy, nullptr);
        galaxy->_save_data._airShip_list.clear();
    }
    void clear_ships() {
        eng::world().destroy_children(parent);
        frame();
        AirshipStats::get().reset();
    }
    void frame() { eng::world().step_frame(1.0f / 55.0f); }
    DataStruct::DynamicPlanentDataStruct& planet_row() { return PlanentDataMaganer::_instance->used_planet_data; }
    std::vector<AirShipView*> ships(int as_type) const {
        std::vector<AirShipView*> out;
        for (const auto& c : parent->children())
            if (auto* v = c->get_component<AirShipView>(); v && v->_as_type == as_type && !c->destroying()) out.push_back(v);
        return out;
    }
    // What the collection recorded: model key -> 1 sighted, 2 destroyed.
    const std::map<int, int>& met() const { return galaxy->_save_data._airShip_list; }
    AirShipController* ctl = nullptr;
    GalaxyMapManage* galaxy = nullptr;
    eng::Node* parent = nullptr;
};

} // namespace airship_test
