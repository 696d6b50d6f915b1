#pragma once
// The overlord's permanent buffs: the sum of the buff rows of every applied project level.
// The overlord levels and projects themselves fill _buff_list; until then it stays empty.
#include <cstdint>

#include "engine/component.h"
#include "progression/BuffChain.h"

class OverlordDataManage : public eng::Component {
public:
    static OverlordDataManage* _instance;

    BuffMap _buff_list;

    float ComputeBuff(DataStruct::Buff_Type kind, float x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int ComputeBuff(DataStruct::Buff_Type kind, int x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }
    int64_t ComputeBuff(DataStruct::Buff_Type kind, int64_t x) const { return BuffChain::ComputeBuff(&_buff_list, kind, x); }

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
