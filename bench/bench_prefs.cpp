// The preferences store is written on every hit (gold, then the planet's hit points), so a set
// must stay far below a frame. Each set here is a real write: the value changes every time.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {

namespace fs = std::filesystem;

struct TempStore {
    TempStore() {
        std::string tmpl = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempStore() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    std::string path() const { return dir + "/prefs.sqlite3"; }
    std::string dir;
};

// Arg 0: Sync::Normal (survives a process kill), 1: Sync::Full (also survives a power cut).
// Besides the mean, reports the median and 99th percentile of single sets, since a checkpoint
// every thousand or so sets makes the occasional one slower.
void BM_PrefsSetGoldString(benchmark::State& state) {
    const auto sync = state.range(0) ? eng::Prefs::Sync::Full : eng::Prefs::Sync::Normal;
    eng::log_set_quiet(true);
    TempStore tmp;
    eng::Prefs prefs;
    if (tmp.dir.empty() || !prefs.open(tmp.path(), sync)) {
        state.SkipWithError("cannot open a store in the temp folder");
        return;
    }
    prefs.set_string("DiamondNumber", "120"); // a few neighbours, as in a real store
    prefs.set_string("CurrentPlanetID", "1001");
    prefs.set_string("CurrentPlanetHP", "4000000");

    int64_t gold = 1000000000000000000; // 19 digits
    std::vector<double> each;
    each.reserve(1 << 16);
    for (auto _ : state) {
        const std::string text = std::to_string(gold++);
        auto t0 = std::chrono::steady_clock::now();
        prefs.set_string("GoldNumber", text);
        auto t1 = std::chrono::steady_clock::now();
        if (each.size() < each.capacity()) each.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (prefs.get_string("GoldNumber") != std::to_string(gold - 1)) state.SkipWithError("last set not kept");
    std::sort(each.begin(), each.end());
    if (!each.empty()) {
        state.counters["median_us"] = each[each.size() / 2];
        state.counters["p99_us"] = each[each.size() * 99 / 100];
    }
    state.SetLabel(sync == eng::Prefs::Sync::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}
BENCHMARK(BM_PrefsSetGoldString)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The game's way: the sets of a frame (a volley landing: gold and hit points for each hit) go
// to disk in one commit at the frame's end with synchronous FULL, one fsync a frame. Reports a
// set's median and 99th percentile and the commit's median.
void BM_PrefsFrameOfSetsFull(benchmark::State& state) {
    const int sets = static_cast<int>(state.range(0));
    eng::log_set_quiet(true);
    TempStore tmp;
    eng::Prefs prefs;
    if (tmp.dir.empty() || !prefs.open(tmp.path(), eng::Prefs::Sync::Full)) {
        state.SkipWithError("cannot open a store in the temp folder");
        return;
    }
    int64_t gold = 1000000000000000000;
    std::vector<double> each, commits;
    each.reserve(1 << 16);
    commits.reserve(1 << 14);
    for (auto _ : state) {
        prefs.begin_frame();
        for (int i = 0; i < sets; ++i) {
            const std::string text = std::to_string(gold++);
            auto t0 = std::chrono::steady_clock::now();
            prefs.set_string(i % 2 ? "CurrentPlanetHP" : "GoldNumber", text);
            auto t1 = std::chrono::steady_clock::now();
            if (each.size() < each.capacity()) each.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
        auto t0 = std::chrono::steady_clock::now();
        if (!prefs.end_frame()) state.SkipWithError("commit failed");
        auto t1 = std::chrono::steady_clock::now();
        if (commits.size() < commits.capacity()) commits.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(each.begin(), each.end());
    std::sort(commits.begin(), commits.end());
    if (!each.empty()) {
        state.counters["set_median_us"] = each[each.size() / 2];
        state.counters["set_p99_us"] = each[each.size() * 99 / 100];
    }
    if (!commits.empty()) state.counters["commit_median_us"] = commits[commits.size() / 2];
    state.SetLabel("one commit a frame, synchronous=FULL");
}
BENCHMARK(BM_PrefsFrameOfSetsFull)->Arg(2)->Arg(40)->Unit(benchmark::kMicrosecond);

// Reads come from memory; the game reads "guide" and friends in many places.
void BM_PrefsGetString(benchmark::State& state) {
    eng::log_set_quiet(true);
    TempStore tmp;
    eng::Prefs prefs;
    if (tmp.dir.empty() || !prefs.open(tmp.path())) {
        state.SkipWithError("cannot open a store in the temp folder");
        return;
    }
    for (const char* k : {"GoldNumber", "DiamondNumber", "CurrentPlanetID", "guide", "music", "effect"})
        prefs.set_string(k, "1234567890123456789");
    for (auto _ : state) benchmark::DoNotOptimize(prefs.get_string("guide"));
}
BENCHMARK(BM_PrefsGetString);

} // namespace
