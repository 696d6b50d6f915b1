// The overlord's and the galaxy map's save files come from disk and may hold anything (projects
// the table never had, levels at the integer's edge, negative fragment counts, odd states), and
// so may their tables: loading, re-applying the buffs, the hint, the purchases and the
// collection's operations must never crash over any of it.
// Input, split at zero bytes: level table, project table, galaxy-map table, buff table, the
// overlord save file's JSON, the galaxy map's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/PlayerDataManager.h"
#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/GalaxyMapManage.h"
#include "progression/OverlordDataManage.h"
#include "tables/ProgressionTables.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    fuzzing::use_scratch_data_dir("fuzz-collection");
    RSAEncryption::key = "fuzz-key-0123456789abcdefghijklm"; // test data only
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string_view> parts;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    for (size_t at = 0; parts.size() < 5;) {
        size_t cut = all.find('\0', at);
        if (cut == std::string_view::npos) break;
        parts.push_back(all.substr(at, cut - at));
        at = cut + 1;
        if (parts.size() == 5) parts.push_back(all.substr(at));
    }
    if (parts.size() < 6) parts.resize(6);

    eng::World& w = eng::reset_world();
    eng::Node* n = w.create_node("Tables");
    (void)n->add_component<ReadOverlordData>()->ReadOverlordDataText(parts[0], "Xml/霸主表");
    (void)n->add_component<ReadOverlordProjectData>()->ReadOverlordProjectDataText(parts[1], "Xml/霸主选项表");
    (void)n->add_component<ReadGalaxyMapData>()->ReadGalaxyMapDataText(parts[2], "Xml/图鉴表");
    (void)n->add_component<ReadBuffData>()->ReadBuffDataText(parts[3], "Xml/Buff表");
    auto* player = w.create_node("Player")->add_component<PlayerDataManager>();
    player->GoldCoin = std::numeric_limits<int64_t>::max();

    // Each manager reads its file the way it does at a start.
    (void)WriteReadDJsonData::_instance->ForceSaveJson(parts[4], OverlordDataManage::kSaveFile);
    (void)WriteReadDJsonData::_instance->ForceSaveJson(parts[5], GalaxyMapManage::kSaveFile);
    eng::Node* m = w.create_node("BuffManagers");
    auto* overlord = m->add_component<OverlordDataManage>();
    auto* galaxy = m->add_component<GalaxyMapManage>();
    overlord->start();
    galaxy->start();

    for (int64_t gold : {int64_t{0}, int64_t{500}, std::numeric_limits<int64_t>::max()}) (void)overlord->GetOverLordUpData(gold);
    (void)overlord->GetOverLordGold();
    std::vector<int> ids;
    for (const auto& [id, level] : overlord->GetAllOverLordData()) ids.push_back(id);
    for (size_t i = 0; i < ids.size() && i < 3; ++i) {
        (void)overlord->BuyProjectLevel(ids[i]);
        overlord->UpProjectLevel(ids[i]);
    }
    (void)overlord->BuyOverLordLevel();
    overlord->UpOverLordLevel();
    overlord->LoadData();

    galaxy->AddGalaxyMapFragment();
    const auto* reached = galaxy->GetGalaxyMapData();
    if (reached && !reached->empty()) (void)galaxy->IsAddIllustrated(2, reached->begin()->first);
    std::vector<int> keys;
    for (const auto& [key, state] : galaxy->_save_data._airShip_list) keys.push_back(key);
    for (size_t i = 0; i < keys.size() && i < 3; ++i) {
        (void)galaxy->IsFindAirShip(keys[i]);
        galaxy->AddAirShipIllustrated(keys[i]);
        (void)galaxy->IsFindOrUnlockAriShip(keys[i]);
    }
    (void)galaxy->AddPlanetIllustrated(static_cast<int>(size));

    (void)BuffChain::MissileDamageFactor();
    (void)BuffChain::PlanetGoldPerPerson(std::numeric_limits<int64_t>::max(), 2);
    (void)BuffChain::AirshipGroupNumber(std::numeric_limits<int>::max());
    (void)BuffChain::GalaxyChance(DataStruct::Buff_Type::MANUAL_MISSILE_DAMAGE);
    return 0;
}
