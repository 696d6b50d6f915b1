// What the galaxy-map collection adds to a planet's fall, with the save file on a real disk: a
// fragment (the constellations and their buffs derived again) and a new look, each rewriting
// "GalaxyMapJsonData.json" (encrypt, write, fsync, rename). The folder is a scratch one under
// the system's temporary directory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "core/RSAEncryption.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "tables/ProgressionTables.h"

namespace {

void BM_CollectionOfAFall(benchmark::State& state) {
    eng::log_set_quiet(true);
    std::string folder = (std::filesystem::temp_directory_path() / "bench-collection-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    std::string old_data = eng::data_dir(), old_key = RSAEncryption::key;
    eng::set_data_dir(folder);
    RSAEncryption::key = "bench-key-0123456789abcdefghijkl"; // bench data only
    eng::World& w = eng::reset_world();
    eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    eng::Node* n = w.create_node("Tables");
    n->add_component<ReadBuffData>();
    n->add_component<ReadGalaxyMapData>();
    auto* galaxy = w.create_node("BuffManagers")->add_component<GalaxyMapManage>();
    int look = 1001;
    for (auto _ : state) {
        galaxy->AddGalaxyMapFragment();
        benchmark::DoNotOptimize(galaxy->AddPlanetIllustrated(look++));
        // stay inside the table, where a fall really is
        if (galaxy->_save_data.GalaxyMapNumber >= GalaxyMapManage::kPlanetSequenceEnd) {
            galaxy->_save_data.GalaxyMapNumber = 0;
            galaxy->_save_data._planet_list.clear();
            look = 1001;
        }
    }
    eng::reset_world();
    eng::set_data_dir(old_data);
    RSAEncryption::key = old_key;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    eng::log_set_quiet(false);
}
BENCHMARK(BM_CollectionOfAFall)->Unit(benchmark::kMillisecond);

} // namespace
