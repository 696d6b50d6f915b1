// Save-file store: every state change of a manager rewrites its whole file, so the write (with
// its fsync) sits on the frame that made the change. Goal: a 10 KB file in 2 ms or less.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "core/json_map.h"
#include "engine/log.h"

namespace {

struct BenchChest {
    int64_t OnceID = 0;
    int chest_ID = 0;
    int chest_type = 0;
    int reward_number = 0;
    std::vector<std::string> reward_list;
    std::string target_time;
};
// Lets to_json_text, SaveRecord and LoadRecord handle the struct. A field added to BenchChest has
// to be named here too.
ORBIT_JSON_RECORD(BenchChest, OnceID, chest_ID, chest_type, reward_number, reward_list, target_time)

// About 10 KB of JSON in the shape of a chest list.
std::vector<BenchChest> ten_kb_of_chests() {
    // Serialises the whole list again after each added chest and stops at the first size of 10240
    // bytes or more, so the result is slightly over the goal. That is slow, so callers build the
    // list before their timed loop.
    std::vector<BenchChest> v;
    while (to_json_text(v).size() < 10 * 1024)
        v.push_back({1700000000000 + static_cast<int64_t>(v.size()),
                     3,
                     6,
                     250,
                     {"1001", "1002"},
                     "2024-03-01 08:05:09"});
    return v;
}

// Sets up a private directory, the key and quiet logging for one benchmark, and removes the
// directory at the end. Declare it before the store, so that it is destroyed after it.
struct Scratch {
    Scratch() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the
        // string then holds the real directory name.
        std::string tmpl = (std::filesystem::temp_directory_path() / "orbit-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        RSAEncryption::key = "0123456789ABCDEFGHIJKLMNOPQRSTUV"; // bench data only
        eng::log_set_quiet(true);
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        eng::log_set_quiet(false);
    }
    std::string dir;
};

// The JSON text is made beforehand, so only encryption and the file write are timed.
void BM_SaveEncryptAndAtomicWrite10KB(benchmark::State& state) {
    Scratch s;
    WriteReadDJsonData store(s.dir, [] { return int64_t{0}; });
    const std::string json = to_json_text(ten_kb_of_chests());
    for (auto _ : state)
        if (!store.ForceSaveJson(json, "ChestJsonData.json")) state.SkipWithError("save failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_SaveEncryptAndAtomicWrite10KB)->Unit(benchmark::kMicrosecond);

// Starts from the records instead of finished text; the difference from the benchmark above is
// roughly the cost of serialising.
void BM_SaveRecordSerializeEncryptWrite10KB(benchmark::State& state) {
    Scratch s;
    WriteReadDJsonData store(s.dir, [] { return int64_t{0}; });
    const auto chests = ten_kb_of_chests();
    for (auto _ : state)
        if (!store.SaveRecord(chests, "ChestJsonData.json")) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveRecordSerializeEncryptWrite10KB)->Unit(benchmark::kMicrosecond);

void BM_SaveLoadDecryptParse10KB(benchmark::State& state) {
    Scratch s;
    WriteReadDJsonData store(s.dir, [] { return int64_t{0}; });
    const auto chests = ten_kb_of_chests();
    if (!store.SaveRecord(chests, "ChestJsonData.json")) state.SkipWithError("save failed");
    for (auto _ : state) {
        // A new vector each pass, so no load profits from memory or records left by the one
        // before.
        std::vector<BenchChest> back;
        if (store.LoadRecord("ChestJsonData.json", back) != LoadResult::Loaded)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back.data());
    }
}
BENCHMARK(BM_SaveLoadDecryptParse10KB)->Unit(benchmark::kMicrosecond);

void BM_SaveCipherOnly10KB(benchmark::State& state) {
    const std::string json = to_json_text(ten_kb_of_chests());
    const std::string key = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    for (auto _ : state) {
        auto enc = RSAEncryption::Encrypt(json, key);
        auto dec = RSAEncryption::Decipher(*enc, key);
        benchmark::DoNotOptimize(dec->data());
    }
    // Each pass encrypts and decrypts but counts the text once, so the rate is for the round trip.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_SaveCipherOnly10KB)->Unit(benchmark::kMicrosecond);

} // namespace
