/*
 * Turns the sign-in JSON resource into a map from day to reward and hands out copies of single
 * days. The first-frame hook passes the text from LoadLocalData to ReadLogInRewardText, which
 * fills LogInRewardDataDic, and lookups read only that map. A lookup made before that hook, or
 * after a failed load, therefore finds no day.
 */
#include "tables/LoadLogInRewardData.h"

#include "core/StartOrder.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/registry.h"

LoadLogInRewardData* LoadLogInRewardData::_instance = nullptr;

// Ahead of the sign-in screen's first-frame hook.
static eng::TypeBuilder<LoadLogInRewardData> reg("LoadLogInRewardData", [](auto& t) { t.order(StartOrder::Records); });

void LoadLogInRewardData::awake() {
    _instance = this;
    LogInRewardDataDic.clear();
}

void LoadLogInRewardData::start() {
    LogInRewardDataDic.clear();
    if (auto text = LoadLocalData()) ReadLogInRewardText(*text);
}

void LoadLogInRewardData::on_destroy() {
    // Cleared only while it still names this object, so destroying an older instance does not
    // unset a newer one.
    if (_instance == this) _instance = nullptr;
}

std::optional<std::string> LoadLogInRewardData::LoadLocalData() {
    auto text = eng::load_text_resource("Json/LogInReward");
    if (!text) {
        eng::log("LogInReward.json文件不存在");
        return std::nullopt;
    }
    if (text->empty()) {
        eng::log("LogInReward.json文件内容为空");
        return std::nullopt;
    }
    return text;
}

bool LoadLogInRewardData::ReadLogInRewardText(std::string_view json) {
    LogInRewardDataDic.clear();
    // Parsed into a local map first, so a text that fails to parse leaves the member map empty,
    // never partly filled.
    std::map<int, DataStruct::LogInRewardStruct> days;
    std::string why;
    if (!from_json_text(json, days, &why)) {
        eng::log_error("LogInReward.json is not a map of sign-in days: " + why);
        return false;
    }
    // One bad day does not stop the others: a day with Type [1, 2] and Num [500] is dropped, the
    // rest load, and the result is false.
    bool all_fit = true;
    for (auto& [day, reward] : days) {
        // The sign-in screen walks Type and reads Num at the same index: unequal lists would
        // read past the end, so such a day pays nothing rather than something made up.
        if (reward.Type.size() != reward.Num.size()) {
            eng::log_error("LogInReward.json day " + std::to_string(day) + " lists " +
                           std::to_string(reward.Type.size()) + " Type and " + std::to_string(reward.Num.size()) +
                           " Num entries, day left out");
            all_fit = false;
            continue;
        }
        LogInRewardDataDic.emplace(day, std::move(reward));
    }
    return all_fit;
}

std::optional<DataStruct::LogInRewardStruct> LoadLogInRewardData::SelectLogInRewardDataByID(int ID) const {
    if (auto it = LogInRewardDataDic.find(ID); it != LogInRewardDataDic.end()) return it->second;
    eng::log_error("查询的七日奖励字典中。不含有该ID——ErroID：" + std::to_string(ID));
    return std::nullopt;
}
