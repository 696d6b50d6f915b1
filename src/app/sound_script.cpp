// Scripted runs: "T volume music|effect VALUE" moves a settings slider (stores the volume and
// what sounds now follows); with --debug, "T sound KIND [loop]" and "T sound-stop KIND" sound a
// kind whose screen is not built yet as its caller would. The report tells which sound kinds
// were asked for and how often, the volumes, and what still sounds at the end.
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/script.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "services/BackGroundMusic.h"
#include "services/EffectSoundManager.h"
#include "services/sound.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "volume", {2, 2, false,
                   [](const std::vector<std::string>& a, std::string* why) {
                       double v;
                       if (a[0] != "music" && a[0] != "effect") {
                           *why = "volume takes music or effect";
                           return false;
                       }
                       if (!orbit::parse_number_arg(a[1], v) || v < 0 || v > 1) {
                           *why = "the volume is a number from 0 to 1";
                           return false;
                       }
                       return true;
                   },
                   [](const diag::ScriptAction& a, diag::ScriptHost&) {
                       double v = 0;
                       orbit::parse_number_arg(a.args[1], v);
                       auto group = a.args[0] == "music" ? services::AudioGroup::Music : services::AudioGroup::Effect;
                       services::sound().set_volume(group, float(v));
                       eng::log("volume " + a.args[0] + " set to " + a.args[1]);
                   },
                   "T volume music|effect VALUE"});
    auto kind_arg = [](const std::vector<std::string>& a, std::string* why) {
        if (EffectSoundTypeByName(a[0]).value_or(EffectSoundType::None) == EffectSoundType::None) {
            *why = a[0] + " is no sound kind";
            return false;
        }
        if (a.size() > 1 && a[1] != "loop") {
            *why = "sound takes a kind and, for a looping cue, loop";
            return false;
        }
        return true;
    };
    diag::register_script_action("sound", {1, 2, true, kind_arg,
                                            [](const diag::ScriptAction& a, diag::ScriptHost&) {
                                                if (a.args.size() > 1) services::sound().play_loop(a.args[0]);
                                                else services::sound().play(a.args[0]);
                                            },
                                            "T sound KIND [loop]"});
    diag::register_script_action("sound-stop", {1, 1, true, kind_arg,
                                                 [](const diag::ScriptAction& a, diag::ScriptHost&) {
                                                     services::sound().stop(a.args[0]);
                                                 },
                                                 "T sound-stop KIND"});
    diag::add_report_field("sounds_played", [] {
        nlohmann::json by_kind = nlohmann::json::object();
        for (const auto& [name, n] : services::sound().plays()) by_kind[name] = n;
        return by_kind;
    });
    diag::add_report_field("sound_volumes", [] {
        auto v = [](services::AudioGroup g) { return std::round(services::sound().volume(g) * 1000.0) / 1000.0; };
        return nlohmann::json{{"music", v(services::AudioGroup::Music)}, {"effect", v(services::AudioGroup::Effect)}};
    });
    // what sounds as the run ends: the track ("playing", "held", "stopped") and the loops
    diag::add_report_field("background_music", [] {
        auto* b = BackGroundMusic::_instence;
        return std::string(!b ? "none" : b->Playing() ? "playing" : b->Paused() ? "held" : "stopped");
    });
    diag::add_report_field("sounds_looping", [] {
        nlohmann::json list = nlohmann::json::array();
        if (auto* m = EffectSoundManager::_EffectSoundManager)
            for (EffectSoundType t : m->Looping()) list.push_back(std::string(EffectSoundTypeName(t)));
        return list;
    });
    return true;
}();

} // namespace
