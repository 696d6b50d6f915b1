/*
 * Keeps the player's missile kinds as saved records and runs a launcher component for each
 * unlocked kind on its own node. The records lead: start loads them and builds the launchers,
 * UpDFLevel changes the record before the launcher and then saves, and fragments touch records
 * only. awake connects the handlers through which the manual launcher, planet events, chests and
 * the offline settlement ask about kinds or change them. Guide mode swaps the player's launchers
 * for a demonstration set and rebuilds them from the records when it ends. Debug keys, scripted
 * actions and the report use the same methods.
 */
#include "combat/UnlockDFManager.h"

#include <algorithm>

#include "combat/DF_28Controller.h"
#include "combat/PlanetCycle.h"
#include "combat/UnlockDF_28Controller.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/WriteReadDJsonData.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "progression/BuffChain.h"
#include "progression/EventActionDataManage.h"
#include "progression/ReadChestManage.h"
#include "services/SDKFuc.h"
#include "tables/ReadDFData.h"
#include "tables/table_reader.h"

UnlockDFManager* UnlockDFManager::_instance = nullptr;
bool UnlockDFManager::debug_enabled = false;
eng::Signal<bool> UnlockDFManager::SetNewPriceShow;

// After the planet (the offline settlement needs it) and before the HUD, whose first-frame
// hook settles the offline revenue with these launchers.
static eng::TypeBuilder<UnlockDFManager> reg("UnlockDFManager", [](auto& t) {
    t.method("ShowGuideDF", &UnlockDFManager::ShowGuideDF)
        .method("OutGuideDF", &UnlockDFManager::OutGuideDF)
        .method("StopShootUnlockDF", &UnlockDFManager::StopShootUnlockDF)
        .method("RestartShootUnlockDF", &UnlockDFManager::RestartShootUnlockDF)
        .method("SaveData", &UnlockDFManager::SaveData)
        .order(StartOrder::Launchers);
});

namespace {

const DataStruct::DFDataStruct* df_row(const std::string& key, int level) {
    return ReadDFData::_instance ? ReadDFData::_instance->GetData(key, level) : nullptr;
}

// Used both for a new launcher and for a level change, so the Current values and the key always
// come from one table row.
void copy_row(UnlockDF_28Controller& c, const DataStruct::DFDataStruct& row) {
    c.CurrentAttack = row.ATK;
    c.CurrentAOE = row.AOE;
    c.CurrentLevel = row.Level;
    c.CurrentCD_time = row.Frequency;
    c.CurrentKey = row.Key;
}

} // namespace

// ---------------------------------------------------------------- life

void UnlockDFManager::awake() {
    _instance = this;
    dFJsonDataStructs.clear();
    unlockDF_28ControllerList.clear();
    GuideDataStructs.clear();
    is_guide = false;
    diag::report_counter("auto_missiles_launched"); // listed even when nothing fired

    // Combat resumes on a new planet (or on the destroyed one the player stays on): fire again.
    PlanetCycle::combat_resumed.connect(*this, [this] { RestartShootUnlockDF(); });
    // An accepted planet-event offer levels or unlocks a kind.
    EventActionDataManage::UpMissileLevel.connect(*this, [this](const std::string& key) { UpDFLevel(key); });
    // The manual launcher borrows the player's level of its own kind and picks extra kinds here.
    DF_28Controller::OwnedDFData.connect(*this, [this](const std::string& key, std::optional<DF_28Controller::OwnedDF>& out) {
        // An answer already given by another handler is kept, and a kind without a launcher leaves
        // the optional empty.
        if (auto* c = GetDFData(key); c && !out) out = DF_28Controller::OwnedDF{c->CurrentAttack, c->CurrentAOE};
    });
    DF_28Controller::RandomOwnedDF.connect(*this, [this](std::string& key) {
        if (key.empty()) key = GetRandomDFData();
    });
    // The offline settlement sees these launchers with the buff chain's offline factors.
    PlayerDataManager::offline_launchers.connect(*this, [this](std::vector<PlayerDataManager::OfflineLauncher>& out) {
        // Reads the player's own list, not the guide set; during guide mode that list is empty and
        // the settlement gets no launchers from here.
        for (auto* c : unlockDF_28ControllerList) out.push_back({c->CurrentAOE, c->CurrentCD_time});
    });
    PlayerDataManager::offline_range.connect(*this, [](float range, std::optional<float>& out) {
        if (!out) out = BuffChain::OfflineDFAOE(range);
    });
    PlayerDataManager::offline_rate.connect(*this, [](float rate, std::optional<float>& out) {
        if (!out) out = BuffChain::OfflineDFCDTime(rate);
    });
    // Chests draw fragments only of kinds below their top level, pay fragments and unlock or
    // level a kind.
    ReadChestManage::IsDFMax.connect(*this, [this](const std::string& key, bool& top) { top = top || IsDFMax(key); });
    // A kind without a launcher leaves the level as the caller set it.
    ReadChestManage::OwnedDFLevel.connect(*this, [this](const std::string& key, int& level) {
        if (auto* c = GetDFData(key)) level = c->CurrentLevel;
    });
    ReadChestManage::AddDFFragment.connect(*this, [this](const std::string& key, int n) { AddDFFragment(key, n); });
    // AddDFFragment does not save, so a chest asks for the save separately; UpDFLevel saves by
    // itself.
    ReadChestManage::SaveDFData.connect(*this, [this] { SaveData(); });
    ReadChestManage::UpDFLevel.connect(*this, [this](const std::string& key) { UpDFLevel(key); });
}

void UnlockDFManager::start() { LoadData(); }

void UnlockDFManager::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

// Both lists hold plain pointers, so a launcher that is going away has to leave both before its
// memory does. A launcher found in neither list changes nothing.
void UnlockDFManager::Forget(UnlockDF_28Controller* launcher) {
    auto drop = [launcher](std::vector<UnlockDF_28Controller*>& list) {
        list.erase(std::remove(list.begin(), list.end(), launcher), list.end());
    };
    drop(unlockDF_28ControllerList);
    drop(GuideDataStructs);
}

// ---------------------------------------------------------------- saving

void UnlockDFManager::SaveData() { WriteReadDJsonData::_instance->SaveRecord(dFJsonDataStructs, kSaveFile); }

void UnlockDFManager::LoadData() {
    // Set even when nothing can be loaded, because it means that loading was attempted. Scripted
    // actions wait for it, and would otherwise never run for a player without a save.
    loaded_ = true;
    std::vector<DataStruct::DFJsonDataStruct> stored;
    // Missing, empty or damaged (kept aside by the store): the player owns no missile yet.
    if (WriteReadDJsonData::_instance->LoadRecord(kSaveFile, stored) != LoadResult::Loaded) return;
    dFJsonDataStructs = std::move(stored);
    // Records at level 0 hold fragments only and have no table row, so they stay in the list
    // without getting a launcher.
    for (const auto& r : dFJsonDataStructs) AddUnlockDF_28Controller(r.Key, r.Level);
}

// ---------------------------------------------------------------- launchers

UnlockDF_28Controller* UnlockDFManager::CreateLauncher(const DataStruct::DFDataStruct& row) {
    // Launchers are components of this same node, which lets a message sent to the node reach
    // them.
    auto* c = node().add_component<UnlockDF_28Controller>();
    copy_row(*c, row);
    return c;
}

void UnlockDFManager::DestroyLauncher(UnlockDF_28Controller* launcher) {
    if (launcher && !launcher->removed()) node().remove_component(launcher);
}

void UnlockDFManager::AddUnlockDF_28Controller(const std::string& key, int level) {
    const auto* row = df_row(key, level);
    if (!row) return; // level-0 records and rows the table does not have
    for (auto* c : unlockDF_28ControllerList) {
        if (c->CurrentKey != key) continue;
        // the used values follow at the launcher's next shot
        copy_row(*c, *row);
        return;
    }
    // The guide set must not gain the player's kinds. The caller's record already holds the new
    // level, and OutGuideDF builds the launcher from it.
    if (is_guide) return;
    unlockDF_28ControllerList.push_back(CreateLauncher(*row));
}

UnlockDF_28Controller* UnlockDFManager::GetDFData(const std::string& key) const {
    for (auto* c : unlockDF_28ControllerList)
        if (c->CurrentKey == key) return c;
    return nullptr;
}

// The top level is the one with no following row: with rows 1 to 5, a launcher at level 5 is at
// the top and one at 4 is not. A kind without a launcher is never at the top, while a missing
// table puts every owned kind there and so stops upgrades.
bool UnlockDFManager::IsDFMax(const std::string& key) const {
    const auto* c = GetDFData(key);
    return c && !df_row(key, c->CurrentLevel + 1);
}

const std::vector<UnlockDF_28Controller*>& UnlockDFManager::GetDFDataStructList() const {
    return is_guide ? GuideDataStructs : unlockDF_28ControllerList;
}

std::string UnlockDFManager::GetRandomDFData() {
    if (unlockDF_28ControllerList.empty()) return {};
    int i = world().random.range_int(0, int(unlockDF_28ControllerList.size()));
    return unlockDF_28ControllerList[size_t(i)]->CurrentKey;
}

// ---------------------------------------------------------------- levels and fragments

void UnlockDFManager::UpDFLevel(const std::string& key) {
    // Covers kinds that have a launcher. During guide mode this test cannot stop anything for the
    // player's kinds, so the record is checked again below.
    if (IsDFMax(key)) return;
    auto it = std::find_if(dFJsonDataStructs.begin(), dFJsonDataStructs.end(),
                           [&key](const DataStruct::DFJsonDataStruct& r) { return r.Key == key; });
    int level = 1;
    if (it != dFJsonDataStructs.end()) {
        // Checked against the table too: in guide mode there is no launcher to ask, and a level
        // past the table's last row would leave the player without this launcher afterwards.
        if (it->Level >= 1 && !df_row(key, it->Level + 1)) return;
        // A record created by fragments stands at level 0 and becomes 1 here, which unlocks the
        // kind and keeps its pieces; a level 3 record becomes 4.
        level = ++it->Level;
    } else {
        if (dFJsonDataStructs.empty()) SDKFuc::LogEvent("UnLockMissilePeople", {{"UnLockMissile", "1"}});
        dFJsonDataStructs.push_back({key, 1, 0});
        // Sent after the new record is added, so the number includes it: the very first record
        // reports 1.
        SDKFuc::LogEvent("UnLcokAnyMissilePeople", {{"UnLockMissileNumber", std::to_string(dFJsonDataStructs.size())}});
    }
    SDKFuc::LogEvent("MLevelAndPeople", {{"MLevelAndPeople", key + "_" + std::to_string(level)}});
    AddUnlockDF_28Controller(key, level);
    SaveData();
}

// Fragments for a kind the player lacks create a level 0 record, which gives no launcher until
// UpDFLevel raises it. Nothing is saved or levelled here, so callers must save. Only a positive
// number raises the new-price signal.
void UnlockDFManager::AddDFFragment(const std::string& key, int number) {
    bool found = false;
    for (auto& r : dFJsonDataStructs) {
        if (r.Key != key) continue;
        r.Piece += number;
        found = true;
    }
    if (!found) dFJsonDataStructs.push_back({key, 0, number});
    if (number >= 1) SetNewPriceShow.emit(true);
}

// ---------------------------------------------------------------- guide mode

void UnlockDFManager::ShowGuideDF() {
    if (is_guide) return; // already showing the demonstration set
    is_guide = true;
    // The list is moved out before the launchers are removed, so a Forget arriving during a
    // removal cannot change the vector being walked. The records stay untouched, as they are what
    // the player gets back.
    auto own = std::move(unlockDF_28ControllerList);
    unlockDF_28ControllerList.clear();
    for (auto* c : own) DestroyLauncher(c);
    for (int k = kGuideFirstKey; k < kGuideFirstKey + kGuideKeyCount; ++k) {
        std::string key = std::to_string(k);
        const auto* row = df_row(key, kGuideLevel);
        if (!row) {
            eng::log_error("guide launcher: no missile row " + key + " level " + std::to_string(kGuideLevel));
            // A missing row only makes the demonstration set smaller; the other keys are still
            // tried.
            continue;
        }
        GuideDataStructs.push_back(CreateLauncher(*row));
    }
}

void UnlockDFManager::OutGuideDF() {
    // Must be cleared first, because AddUnlockDF_28Controller creates no launcher while it is set.
    // Levels gained during the guide appear now, since the records kept them. Called outside guide
    // mode, the loop below only refreshes existing launchers and adds no duplicates.
    is_guide = false;
    auto guide = std::move(GuideDataStructs);
    GuideDataStructs.clear();
    for (auto* c : guide) DestroyLauncher(c);
    for (const auto& r : dFJsonDataStructs) AddUnlockDF_28Controller(r.Key, r.Level);
}

// ---------------------------------------------------------------- firing on and off

void UnlockDFManager::StopShootUnlockDF() { node().send("stopShootDF_28"); }
// Sent by name to the node rather than to a list, so it serves the player's launchers and the
// guide set alike.
void UnlockDFManager::RestartShootUnlockDF() { node().send("startShootDF_28"); }

// ---------------------------------------------------------------- debug keys

void UnlockDFManager::update(float) {
    if (debug_enabled) DebugKeys();
}

void UnlockDFManager::DebugKeys() {
    auto& in = world().input();
    bool grant = in.key_pressed("g"), fragments = in.key_pressed("f");
    if (!grant && !fragments) return;
    auto* table = ReadDFData::_instance;
    if (!table) return;
    // kinds in table order
    std::vector<std::string> kinds;
    // The table has a row for each level, so a key turns up repeatedly; only its first appearance
    // sets the order of the kinds.
    for (const auto& r : table->GetAllData())
        if (std::find(kinds.begin(), kinds.end(), r.Key) == kinds.end()) kinds.push_back(r.Key);
    if (kinds.empty()) return;
    // Both keys may act in the same frame. Fragments go first, and the level 0 record they may
    // create still counts as not unlocked for the grant.
    if (fragments) {
        AddDFFragment(kinds.front(), 10);
        SaveData();
        eng::log("debug: 10 fragments of " + kinds.front());
    }
    if (grant) {
        // the first kind not unlocked yet, else the first one below its highest level
        auto level_of = [this](const std::string& k) {
            for (const auto& r : dFJsonDataStructs)
                if (r.Key == k) return r.Level;
            return 0;
        };
        // With kinds A, B and C at levels 2, 0 and 1, B is picked because unlocking comes first.
        // Once all are unlocked, A is raised until its top level, then B. Nothing happens when no
        // kind is left to raise.
        std::string pick;
        for (const auto& k : kinds)
            if (level_of(k) < 1 && df_row(k, 1)) {
                pick = k;
                break;
            }
        if (pick.empty())
            for (const auto& k : kinds)
                if (!IsDFMax(k)) {
                    pick = k;
                    break;
                }
        if (pick.empty()) return;
        UpDFLevel(pick);
        eng::log("debug: missile " + pick + " level up");
    }
}

// ---------------------------------------------------------------- scripted runs and the report

namespace {

// Keys name resources ("Prefab/Rocket/" + key): letters, digits and '_' only.
bool plain_key(const std::string& key) {
    if (key.empty() || key.size() > 32) return false;
    // Explicit ASCII ranges keep the test independent of the locale, and they exclude '/' and '.',
    // so a key cannot reach outside its resource folder.
    return std::all_of(key.begin(), key.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_';
    });
}

bool validate_grant(const std::vector<std::string>& args, std::string* why) {
    if (!plain_key(args[0])) {
        *why = "the missile key takes letters, digits and '_' only";
        return false;
    }
    return true;
}

bool validate_fragments(const std::vector<std::string>& args, std::string* why) {
    // The key is checked first, so its message wins when both arguments are wrong.
    if (!validate_grant(args, why)) return false;
    if (!tables::parse_i32(args[1])) {
        *why = "the number of fragments is an integer";
        return false;
    }
    return true;
}

// The launchers come with the main scene; an action due earlier waits for them (30 s at most).
void when_launchers_ready(const diag::ScriptAction& a, diag::ScriptHost& s,
                          std::function<void(UnlockDFManager&)> fn) {
    // Waiting for loaded() matters as much as waiting for the instance: LoadData replaces the
    // records, so a grant made before it would be lost. The instance is fetched again when the
    // action runs, and fn is captured by value because this call may have returned by then.
    diag::when_ready(
        a, s, "launcher manager", [] { return UnlockDFManager::_instance && UnlockDFManager::_instance->loaded(); },
        [fn] { fn(*UnlockDFManager::_instance); });
}

// A kind the table does not know would only leave a record without a launcher.
bool known_kind(const std::string& verb, const std::string& key) {
    // A kind counts as known when it has a level 1 row, the one that unlocking needs.
    if (df_row(key, 1)) return true;
    eng::log_error(verb + ": the missile table has no kind " + key);
    return false;
}

[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "grant-missile", {1, 1, true, validate_grant,
                          [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                              when_launchers_ready(a, s, [key = a.args[0]](UnlockDFManager& m) {
                                  if (known_kind("grant-missile", key)) m.UpDFLevel(key);
                              });
                          },
                          "T grant-missile KEY"});
    diag::register_script_action(
        "add-fragments", {2, 2, true, validate_fragments,
                          [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                              // The optional can be read directly because validate_fragments
                              // rejects a second argument that does not parse.
                              int n = *tables::parse_i32(a.args[1]);
                              when_launchers_ready(a, s, [key = a.args[0], n](UnlockDFManager& m) {
                                  if (!known_kind("add-fragments", key)) return;
                                  m.AddDFFragment(key, n);
                                  // The grant action needs no such call, since UpDFLevel ends with
                                  // a save.
                                  m.SaveData();
                              });
                          },
                          "T add-fragments KEY N"});
    diag::add_report_field("launchers", [] {
        // Created as an array so that a report without a manager or launchers shows an empty list
        // rather than null. During guide mode GetDFDataStructList supplies the demonstration set
        // instead of the player's launchers.
        nlohmann::json list = nlohmann::json::array();
        if (auto* m = UnlockDFManager::_instance)
            for (auto* c : m->GetDFDataStructList()) list.push_back({{"key", c->CurrentKey}, {"level", c->CurrentLevel}});
        return list;
    });
    return true;
}();

} // namespace
