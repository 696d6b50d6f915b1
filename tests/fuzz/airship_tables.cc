// The airship and chest tables from arbitrary bytes: the loaders keep the rows before a bad one
// or stop with a log line, and every pick and draw over whatever they kept stays in bounds.
// Seed corpus: the shipped tables, e.g. fuzz_airship_tables -max_len=100000 assets/Xml
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/world.h"
#include "tables/ReadAirshipData.h"
#include "tables/ReadChestData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::world().random.reseed(size);

    ReadAirshipData ships;
    (void)ships.ReadPlanetDataText(text, "Xml/飞船表");
    for (const auto& row : ships.GetAllData()) {
        int id = row.GetRewardChestID();
        bool listed = id == 0;
        for (const auto& e : row.ChestID) listed |= e[0] == id;
        if (!listed) __builtin_trap();
        (void)ships.SelectAirshipDataWithID(row.ID);
    }

    ReadChestData chests;
    (void)chests.ReadChestDataText(text, "Xml/宝箱表");
    for (const auto& row : chests.GetAllData()) {
        int n = row.GetNumber();
        if (row.Number[1] > row.Number[0] && (n < row.Number[0] || n > row.Number[1])) __builtin_trap();
        (void)row.GetUpLevelID();
        (void)row.getChestReward();
        // no missile table here: no fragments, whatever the amount
        if (!row.GetRewards([](const std::string&) { return false; }).empty()) __builtin_trap();
        (void)chests.GetDataByID(row.ID);
    }
    return 0;
}
