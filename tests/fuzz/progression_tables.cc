// The progression tables come from files anyone can edit: every loader must read any bytes, or
// stop with a log line, and every lookup and the timed-buff store must then work over whatever
// rows were kept (negative durations, huge values, unknown kinds).
// Seed corpus: the shipped tables, e.g. fuzz_progression_tables -max_len=200000 assets/Xml
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventDataManage.h"
#include "tables/ProgressionTables.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    fuzzing::use_scratch_data_dir("fuzz-buffs");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    ReadOverlordData levels;
    (void)levels.ReadOverlordDataText(text, "Xml/霸主表");
    for (const auto& r : levels.GetAllOverlord()) (void)levels.GetDataByLevel(r.Level + 1);

    ReadOverlordProjectData projects;
    (void)projects.ReadOverlordProjectDataText(text, "Xml/霸主选项表");
    for (const auto& r : projects._data_list) (void)projects.GetDataByID(r.ID);

    ReadGalaxyMapData galaxy;
    (void)galaxy.ReadGalaxyMapDataText(text, "Xml/图鉴表");
    for (const auto& r : galaxy.GetAllData()) (void)ReadGalaxyMapData::GetGalaxyID(r.Number);

    ReadEventData events;
    (void)events.ReadEventDataText(text, "Xml/事件触发表");
    ReadEventActionData actions;
    (void)actions.ReadEventActionDataText(text, "Xml/事件行为表");
    for (const auto& r : events._data_list) (void)actions.GetData(r.Action);

    // The buff rows drive the timed-buff store and the chain functions.
    eng::World& w = eng::reset_world();
    eng::Node* n = w.create_node("GameRoot");
    auto* buffs = n->add_component<ReadBuffData>();
    (void)buffs->ReadBuffDataText(text, "Xml/Buff表");
    BuffMap map;
    for (const auto& r : buffs->_data_list) {
        map[r.Function] += r.Number;
        (void)BuffChain::ComputeBuff(&map, r.Function, int64_t{r.Duration});
        (void)BuffChain::ComputeBuff(&map, r.Function, r.Duration);
        (void)BuffChain::ComputeBuff(&map, r.Function, r.Chance);
    }
    auto* timed = n->add_component<EventDataManage>();
    for (size_t i = 0; i < buffs->_data_list.size() && i < 4; ++i) {
        int id = buffs->_data_list[i].ID;
        timed->AddEventBuff(id);
        timed->AddEventBuff(id);
        (void)timed->GetBuffData(id);
    }
    (void)BuffChain::MissileDamageFactor();
    (void)BuffChain::MissileFrequencyFactor();
    (void)BuffChain::SkillCdSpeed();
    timed->LoadData();
    for (const auto& e : timed->_save_list) (void)e.RemainingTime();
    if (!buffs->_data_list.empty()) timed->DeleBuffData(buffs->_data_list[0].ID);
    (void)BuffChain::RoundHalfEvenI32(static_cast<float>(size) * 1e30f);

    eng::log_clear_captured();
    return 0;
}
