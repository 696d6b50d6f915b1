// Save files come from disk and may hold anything: Base64 + decipher + JSON load of a save
// record must never crash, and what it loads must write and read back the same.
//
// First byte picks the path: 0 the whole file path (bytes as a save file), 1 the JSON text
// straight into the record (a valid cipher text is out of a fuzzer's reach), 2 cipher round trip.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "core/json_map.h"

namespace {

constexpr std::string_view kKey = "fuzz-key-0123456789abcdefghijklm";

enum class Kind { NONE = 0, A = 1, B = 2 };

struct Item {
    std::string Key = "0";
    int Level = 0;
    int Piece = 0;
    bool operator==(const Item&) const = default;
};
ORBIT_JSON_RECORD(Item, Key, Level, Piece)

struct Everything {
    Kind _type = Kind::NONE;
    int _level = 0;
    int64_t OnceID = 0;
    uint32_t count = 0;
    float _cd_time = 0;
    double _past_times = 0;
    bool is_show_time = false;
    std::string _start_time = "0";
    std::chrono::local_seconds _past_time_str{};
    std::chrono::sys_time<std::chrono::milliseconds> stamp{};
    std::vector<Item> items;
    std::vector<std::string> names;
    std::map<int, int> Project_Level_list;
    nlohmann::ordered_map<int, std::string> opened;
    std::map<Kind, float> buffs;
    std::optional<int> maybe;
    std::array<int, 3> three{};
    std::set<int> seen;
    Item nested;
};
ORBIT_JSON_RECORD(Everything, _type, _level, OnceID, count, _cd_time, _past_times, is_show_time, _start_time,
                  _past_time_str, stamp, items, names, Project_Level_list, opened, buffs, maybe, three, seen,
                  nested)

// Whatever was read must be written and read again to the same text.
template <class T> void load_and_check(std::string_view json) {
    T first{};
    from_json_text(json, first);
    std::string text = to_json_text(first);
    T second = first;
    if (!from_json_text(text, second)) std::abort();
    if (to_json_text(second) != text) std::abort();
}

void load(std::string_view json) {
    load_and_check<Everything>(json);
    load_and_check<std::vector<Item>>(json);
    load_and_check<std::vector<std::string>>(json);
    load_and_check<std::map<int, int>>(json);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0: {
        DecodedSave d = decode_save_bytes(rest, kKey);
        if (d.kind == DecodedSave::Kind::Text) load(d.text);
        break;
    }
    case 1:
        load(rest);
        break;
    case 2: {
        auto enc = RSAEncryption::Encrypt(rest, kKey);
        if (!enc) std::abort();
        auto dec = RSAEncryption::Decipher(*enc, kKey);
        if (!dec || *dec != rest) std::abort();
        if (base64_decode(base64_encode(rest)) != rest) std::abort();
        break;
    }
    }
    return 0;
}
