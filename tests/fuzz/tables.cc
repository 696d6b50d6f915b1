// Table text comes from files a modder or a broken download can fill with anything: every
// table loader must read it, or stop with a log line, without crashing or overflowing.
//
// The bytes go to every registered text loader as that table's text; the planet and missile
// loaders then also answer their lookups over whatever rows they kept.
// Seed corpus: the shipped tables, e.g. fuzz_tables -max_len=200000 assets/Xml
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/world.h"
#include "core/PlayerDataManager.h"
#include "engine/signal.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadDFData.h"
#include "tables/table_reader.h"

namespace {

struct CountingPlayer {
    int64_t hp = 0;
    std::string id, next;
};

void size_by_id(int id, std::optional<int>& size) {
    if (id >= 2001 && id <= 2024) size = (id - 2001) / 8;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::log_set_quiet(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    for (const auto& [resource, load] : tables::text_loaders()) (void)load(text, resource);

    // The planet table with an airship table behind it, so group ships get sorted.
    eng::ScopedConnection sizes = PlanentDataMaganer::airship_size.connect(size_by_id);
    CountingPlayer player;
    eng::ScopedConnection rows = PlayerDataManager::planet_row_current.connect(
        [&player](int64_t hp, const std::string& id, const std::string& next) {
            player.hp = hp;
            player.id = id;
            player.next = next;
        });
    {
        PlanentDataMaganer planets;
        (void)planets.ReadPlanetDataText(text, "Xml/星球表");
        for (const auto& row : planets.GetAllData()) {
            planets.SetUsedPlanetData(row.ID);
            (void)planets.GetPlanetData(row.NextID);
            for (int s = 0; s <= 4; ++s) (void)row.GetSingleAirship_Type(s);
            for (const auto* list : {&row.AirShip_Type, &row.WarShip_Type, &row.TransportShip_Type})
                (void)DataStruct::DynamicPlanentDataStruct::getWeightID(*list);
        }
        planets.SetUsedPlanetData(-1);
    }
    rows.disconnect();
    sizes.disconnect();

    ReadDFData missiles;
    (void)missiles.ReadDFDataText(text, "Xml/导弹表");
    for (const auto& row : missiles.GetAllData()) {
        (void)missiles.GetData(row.Key, row.Level + 1);
        (void)missiles.GetData(row.ID);
    }
    (void)missiles.GetInitDFData();

    eng::log_clear_captured();
    return 0;
}
