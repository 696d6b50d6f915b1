// The sign-in reward resource is JSON text that the game trusts to index its parallel lists:
// reading it must never crash, every day kept must have as many amounts as reward kinds, and
// what was kept must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "core/json_map.h"
#include "engine/log.h"
#include "tables/LoadLogInRewardData.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::log_set_quiet(true), true);
    (void)quiet;
    LoadLogInRewardData rewards;
    rewards.ReadLogInRewardText(std::string_view(reinterpret_cast<const char*>(data), size));

    for (const auto& [day, reward] : rewards.LogInRewardDataDic) {
        check(reward.Type.size() == reward.Num.size());
        auto found = rewards.SelectLogInRewardDataByID(day);
        check(found && found->Type == reward.Type && found->Num == reward.Num);
    }
    std::string json = to_json_text(rewards.LogInRewardDataDic);
    LoadLogInRewardData again;
    check(again.ReadLogInRewardText(json));
    check(again.LogInRewardDataDic.size() == rewards.LogInRewardDataDic.size());
    for (const auto& [day, reward] : rewards.LogInRewardDataDic) {
        auto it = again.LogInRewardDataDic.find(day);
        check(it != again.LogInRewardDataDic.end() && it->second.Type == reward.Type && it->second.Num == reward.Num);
    }
    return 0;
}
