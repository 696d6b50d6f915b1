// The text table comes from a resource that a mod or a broken build could fill with anything:
// loading must never crash, and every lookup must come back prepared for display or as the
// table-name-plus-ID fallback.
//
// First byte picks the device language, the rest is the XML text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "tables/ReadTextConfig.h"

namespace {

constexpr const char* kLanguages[] = {"zh-hans", "zh-hant", "en", "ja", "ko", "fr", "", "ChineseTraditional"};

void check(bool ok) {
    if (!ok) std::abort();
}

// A key the map does not hold: the input may use any name, the one a fixed sentinel would take too.
template <class Map>
std::string absent_key(const Map& map, std::string key) {
    while (map.count(key)) key += '\x01';
    return key;
}

bool prepared(const std::string& shown) {
    return shown.find('[') == std::string::npos && shown.find(']') == std::string::npos &&
           shown.find("\\n") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::log_set_quiet(true), true);
    (void)quiet;
    if (size == 0) return 0;
    ReadTextConfig text;
    text.SystemLanguage = kLanguages[data[0] % (sizeof(kLanguages) / sizeof(kLanguages[0]))];
    std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
    text.ReadTextConfigText(xml, "fuzz");

    for (const auto& [table, rows] : text.TextTableDic) {
        for (const auto& [id, stored] : rows) {
            std::string shown = text.GetText(table, id);
            if (stored.empty()) check(shown == table + id);
            else check(shown == ReadTextConfig::PrepareText(stored) && prepared(shown));
        }
        std::string missing = absent_key(rows, "\x01missing");
        check(text.GetText(table, missing) == table + missing);
    }
    std::string no_table = absent_key(text.TextTableDic, "\x01none");
    check(text.GetText(no_table, "id") == no_table + "id");
    ReadTextConfig::LanguageAttribute(xml.substr(0, 16));
    return 0;
}
