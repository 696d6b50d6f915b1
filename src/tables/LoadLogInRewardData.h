#pragma once
// The seven-day sign-in rewards, read-only, from the JSON text resource "Json/LogInReward":
// one object whose members are the day numbers ("1" to "7") and whose values hold the
// parallel lists Type and Num. Loaded in the first-frame hook.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_map.h"
#include "engine/component.h"

namespace DataStruct {

// One sign-in day. Type[i]: 1 gold, 2 diamonds, 3 chest; Num[i] at the same position: the
// gold amount, the diamond count or the chest ID (chest table).
class LogInRewardStruct {
public:
    std::vector<int> Type;
    std::vector<int> Num;
};
ORBIT_JSON_RECORD(LogInRewardStruct, Type, Num)

} // namespace DataStruct

class LoadLogInRewardData : public eng::Component {
public:
    static LoadLogInRewardData* _instance;

    // sign-in day (1 to 7) -> that day's reward
    std::map<int, DataStruct::LogInRewardStruct> LogInRewardDataDic;

    // The text of "Json/LogInReward"; nothing (with a log line) when it is missing or empty.
    std::optional<std::string> LoadLocalData();
    // Replaces the map with the rewards in that JSON text. False when the text is not a map of
    // days, or some day lists Type and Num of different lengths (that day is left out).
    bool ReadLogInRewardText(std::string_view json);

    // The day's reward; nothing, with an error line, for a day the map lacks.
    std::optional<DataStruct::LogInRewardStruct> SelectLogInRewardDataByID(int ID) const;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};
