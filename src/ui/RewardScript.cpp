// Scripted runs reach the reward pop-ups and the wheel the way a player would:
//   T chest-popup KIND   the pop-up of the first held chest of that kind (its icon's tap)
//   T wheel-spin         (debug) a spin of the lucky wheel as a full video grants it; one still
//                        turning comes to rest first
// The report's "wheel" has the spins, the jackpots won, the jackpot now and the spin counter.
#include <string>

#include "core/PrefKeys.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/world.h"
#include "progression/ReadChestManage.h"
#include "tables/table_reader.h"
#include "ui/BoxPlaneList.h"
#include "ui/LuckyTurn.h"

namespace {

bool validate_kind(const std::vector<std::string>& args, std::string* why) {
    auto k = tables::parse_i32(args[0]);
    if (k && *k >= 1 && *k <= 7) return true;
    *why = "chest-popup takes a chest kind from 1 to 7";
    return false;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "chest-popup", {1, 1, false, validate_kind,
                        [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                            int kind = *tables::parse_i32(a.args[0]);
                            diag::when_ready(a, s, "chest manager", [] { return ReadChestManage::_instance != nullptr; },
                                             [kind] {
                                                 for (const auto& c : ReadChestManage::_instance->GetALlChestData())
                                                     if (c.chest_type == kind) {
                                                         BoxPlaneList::ShowChest(c.OnceID);
                                                         return;
                                                     }
                                                 eng::log_warning("chest-popup: no chest of kind " + std::to_string(kind));
                                             });
                        },
                        "T chest-popup KIND"});
    diag::register_script_action(
        "wheel-spin", {0, 0, true, nullptr,
                       [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                           diag::when_ready(a, s, "lucky wheel", [] { return LuckyTurn::Instance != nullptr; }, [] {
                               // a scripted spin lands the one still turning first
                               LuckyTurn::Instance->Finish();
                               diag::report_counter("wheel_spins") += 1;
                               LuckyTurn::Instance->TurnRandomValue();
                               if (LuckyTurn::Instance->RewardIndex == 7) diag::report_counter("wheel_jackpots") += 1;
                           });
                       },
                       "T wheel-spin"});
    diag::add_report_field("wheel", [] {
        auto* t = LuckyTurn::Instance;
        return nlohmann::json{{"jackpot", t ? t->All_Reward : 0},
                              {"counter", eng::world().prefs().get_int(PrefKeys::RangeDiamondFailedTimes, 1)}};
    });
    return true;
}();

} // namespace
