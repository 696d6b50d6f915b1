/*
 * Loads the caption table in a single language and hands out display-ready text by table name and
 * ID. The creation hook settles the language, with a stored choice winning over the device's, and
 * the first-frame hook then parses the XML into TextTableDic, keeping just the attribute of that
 * language. Since the other languages are dropped at load time, SetLanguage has to read the table
 * again before it tells its listeners. Lookups go through GetText, or through the static Text when
 * the caller holds no instance, and a failed lookup yields a visible fallback string.
 */
#include "tables/ReadTextConfig.h"

#include <pugixml.hpp>

#include "core/StartOrder.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"

ReadTextConfig* ReadTextConfig::_instance = nullptr;
eng::Signal<const std::map<std::string, std::map<std::string, std::string>>&> ReadTextConfig::LanguageChanged;

// Captions are filled in first-frame hooks all over the main scene: load ahead of them.
static eng::TypeBuilder<ReadTextConfig> reg("ReadTextConfig", [](auto& t) { t.order(StartOrder::Records); });

namespace {

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through untouched.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// substr clamps the length, so a string shorter than the prefix compares unequal instead of
// reading past its end.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

} // namespace

void ReadTextConfig::awake() {
    _instance = this;
    SystemLanguage = eng::world().device().language;
    std::string chosen = eng::world().prefs().get_string(kLanguageKey);
    // An empty or unknown stored value leaves the device language in force. A valid code can go
    // straight into SystemLanguage because LanguageAttribute accepts codes as well as platform
    // names.
    if (IsLanguageCode(chosen)) SystemLanguage = chosen;
    TextTableDic.clear();
}

bool ReadTextConfig::IsLanguageCode(std::string_view code) {
    for (const char* c : kLanguages)
        if (code == c) return true;
    return false;
}

// Goes through the attribute name, so "zh-hant" and "ChineseSimplified" both give "zh", and a
// language without a column, such as "fr", gives "en".
std::string ReadTextConfig::LanguageCode() const {
    std::string_view a = LanguageAttribute(SystemLanguage);
    return a == "Chinese" ? "zh" : a == "Japanese" ? "ja" : a == "Korean" ? "ko" : "en";
}

bool ReadTextConfig::SetLanguage(const std::string& code) {
    if (!IsLanguageCode(code)) {
        eng::log_warning("language \"" + code + "\" is none of zh, en, ja, ko; kept " + LanguageCode());
        return false;
    }
    eng::world().prefs().set_string(kLanguageKey, code);
    // The same language needs no reload and no signal, but an empty dictionary does: choosing the
    // current language again retries a load that failed.
    if (code == LanguageCode() && !TextTableDic.empty()) return true;
    SystemLanguage = code;
    // The old tables are moved out first because the reload clears the dictionary. Listeners get a
    // reference to this local, so they must copy whatever they want to keep after the signal.
    auto before = std::move(TextTableDic);
    TextTableDic.clear();
    ReadTextConfigFile(path.empty() ? "Xml/文本表" : path);
    eng::log("caption language: " + code);
    LanguageChanged.emit(before);
    return true;
}

void ReadTextConfig::start() { ReadTextConfigFile("Xml/文本表"); }

void ReadTextConfig::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

std::string_view ReadTextConfig::LanguageAttribute(std::string_view system_language) {
    // Codes ("zh-hant", "ja_JP") and platform names ("ChineseSimplified") both arrive here.
    std::string lang = lower(system_language);
    // "ja_JP" is cut to "ja"; without a separator find_first_of gives npos and the whole string
    // stays.
    std::string primary = lang.substr(0, lang.find_first_of("-_"));
    if (primary == "zh" || starts_with(primary, "chinese")) return "Chinese";
    if (primary == "ja" || primary == "japanese") return "Japanese";
    if (primary == "ko" || primary == "korean") return "Korean";
    return "English";
}

// Works in one pass over the stored characters: a[1]\nb becomes a<1>, a line break, then b. A
// backslash at the very end, or before anything but n, is copied as it stands.
std::string ReadTextConfig::PrepareText(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        char c = stored[i];
        if (c == '[') {
            out += '<';
        } else if (c == ']') {
            out += '>';
        } else if (c == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool ReadTextConfig::ReadTextConfigFile(const std::string& resource_path) {
    // Remembered even when the load fails, so that SetLanguage reads the same resource again.
    path = resource_path;
    auto text = eng::load_text_resource(path);
    if (!text) {
        TextTableDic.clear();
        eng::log_error("text table \"" + path + "\" not found");
        return false;
    }
    return ReadTextConfigText(*text, path);
}

bool ReadTextConfig::ReadTextConfigText(std::string_view xml, std::string_view label) {
    TextTableDic.clear();
    const std::string where(label);
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        eng::log_error("text table \"" + where + "\" is not XML: " + parsed.description() + " at byte " +
                       std::to_string(parsed.offset));
        return false;
    }
    pugi::xml_node root = doc.child("Root");
    if (!root) {
        eng::log_error("text table \"" + where + "\" has no element \"Root\"");
        return false;
    }
    const std::string language(LanguageAttribute(SystemLanguage));
    for (pugi::xml_node table : root.children()) {
        if (table.type() != pugi::node_element) continue;
        std::string name = table.name();
        if (TextTableDic.count(name)) {
            eng::log_error("text table \"" + where + "\": table \"" + name + "\" appears twice, loading stopped");
            return false;
        }
        std::map<std::string, std::string> rows;
        for (pugi::xml_node row : table.children()) {
            if (row.type() != pugi::node_element) continue;
            std::string id = row.attribute("ID").value();
            // A row without the language's attribute is stored with an empty text and shows up as
            // missing only in GetText.
            if (!rows.emplace(id, row.attribute(language.c_str()).value()).second) {
                // The table with the duplicate is left out whole: half a table hides which rows are wrong.
                eng::log_error("text table \"" + where + "\": ID \"" + id + "\" appears twice in table \"" + name +
                               "\", loading stopped");
                return false;
            }
        }
        TextTableDic.emplace(std::move(name), std::move(rows));
    }
    eng::log("ReadTextConfigFile " + where + ": " + std::to_string(TextTableDic.size()) + " tables, " + language);
    return true;
}

std::string ReadTextConfig::GetText(const std::string& TableName, const std::string& ID) const {
    if (auto table = TextTableDic.find(TableName); table != TextTableDic.end()) {
        // An empty text counts as missing, so a gap in the table shows on screen as, say,
        // "Skillname_1001" and not as a blank.
        if (auto row = table->second.find(ID); row != table->second.end() && !row->second.empty())
            return PrepareText(row->second);
    }
    eng::log_error("TableName：" + TableName + "---ID：" + ID + "文本数据为空");
    return TableName + ID;
}

std::string ReadTextConfig::Text(const std::string& TableName, const std::string& ID) {
    if (_instance) return _instance->GetText(TableName, ID);
    eng::log_error("TableName：" + TableName + "---ID：" + ID + "文本数据为空");
    return TableName + ID;
}
