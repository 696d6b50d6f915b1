// Every table is parsed at startup, before the first frame of the loading scene, so all of
// them together must stay far below a frame: the goal is 10 ms for the whole set.
//
// Walks every XML file under assets/Xml and parses those that have a registered text loader,
// so a new table is counted here as soon as its loader exists.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "engine/paths.h"
#include "tables/table_reader.h"

namespace {

namespace fs = std::filesystem;

struct Table {
    std::string resource; // "Xml/星球表"
    std::string text;
    const tables::TextLoader* load;
};

// The shipped tables that some loader reads, read from disk once.
const std::vector<Table>& shipped_tables() {
    static std::vector<Table> list = [] {
        std::vector<Table> out;
        fs::path dir = fs::path(ORBIT_SOURCE_ASSETS) / "Xml";
        std::error_code ec;
        std::map<std::string, fs::path> files; // sorted, so runs list tables alike
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".xml") files["Xml/" + e.path().stem().string()] = e.path();
        for (const auto& [resource, path] : files) {
            auto it = tables::text_loaders().find(resource);
            if (it == tables::text_loaders().end()) continue;
            if (auto text = eng::read_file(path.string())) out.push_back({resource, *text, &it->second});
        }
        return out;
    }();
    return list;
}

void BM_LoadAllTables(benchmark::State& state) {
    eng::log_set_quiet(true);
    const auto& list = shipped_tables();
    if (list.empty()) {
        state.SkipWithError("no shipped table with a loader under assets/Xml");
        return;
    }
    size_t bytes = 0;
    for (const auto& t : list) bytes += t.text.size();
    // Per-table share, to see which one grows.
    std::vector<double> seconds(list.size(), 0.0);
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i) {
            auto t0 = std::chrono::steady_clock::now();
            bool ok = (*list[i].load)(list[i].text, list[i].resource);
            seconds[i] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!ok) state.SkipWithError(("table failed: " + list[i].resource).c_str());
        }
    }
    state.counters["tables"] = double(list.size());
    for (size_t i = 0; i < list.size(); ++i)
        state.counters[list[i].resource + " ms"] =
            benchmark::Counter(seconds[i] * 1e3, benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    eng::log_set_quiet(false);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

} // namespace
