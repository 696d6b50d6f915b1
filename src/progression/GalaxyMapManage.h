#pragma once
// The galaxy-map collection's permanent buffs: one value per kind, summed over the completed
// constellations (a row of Function_type 3 gives its Chance, any other its Number). The
// collection itself fills _galaxyMapBuff; until then it stays empty.
#include <cstdint>

#include "engine/component.h"
#include "progression/BuffChain.h"

class GalaxyMapManage : public eng::Component {
public:
    static GalaxyMapManage* _instance;

    BuffMap _galaxyMapBuff;

    float ComputeBuff(DataStruct::Buff_Type kind, float x) const { return BuffChain::ComputeBuff(&_galaxyMapBuff, kind, x); }
    int ComputeBuff(DataStruct::Buff_Type kind, int x) const { return BuffChain::ComputeBuff(&_galaxyMapBuff, kind, x); }
    int64_t ComputeBuff(DataStruct::Buff_Type kind, int64_t x) const { return BuffChain::ComputeBuff(&_galaxyMapBuff, kind, x); }

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
