#pragma once
// The one owner of gold, diamonds and planet progress; every change is stored at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/signal.h"

class PlayerDataManager : public eng::Component {
public:
    static PlayerDataManager* _instance;

    int64_t GoldCoin = 0;
    int32_t Diamond = 0;
    std::string CurrentPlanetID;
    std::string NextPlanetID;
    int64_t CurrentPlanetHP = 0;
    bool Is_ShowBoss = false;
    bool Is_ShowGroup = false;
    bool Is_ShowTransport = false;
    std::string offline_time = "0";
    int32_t SignDay = 0;
    std::string SignDayTime = "0";
    bool Is_ReceiveSignDay = false;

    void ChangeGold(int64_t delta);
    void ChangeDiamond(int32_t delta);
    void InitPlanetCurrentID();
    void InitPlanetHP(int64_t planet_hp);
    void UpdatePlanetHP(int64_t delta);
    void UpdateCurrentPlanetID(const std::string& id);
    void UpdatePlanetNextID(const std::string& id);
    void DelayUploadStartLevel();

    // ---- offline revenue
    void MaskTime();
    void StarOfflineTime();
    void StopOfflineTime();
    double ComputeOffLine();
    int64_t GetOfflineGold();
    float ComputeDFAOE(float range);
    float ComputeDFCDTime(float rate);
    // ---- daily sign-in
    void InitSignDay();
    int GetSignDay() const { return SignDay; }
    bool Is_Receive() const { return Is_ReceiveSignDay; }
    void ReceiveSignDay();

    // ---- what the player state tells the layers above it
    // The gold or the diamond count changed (the HUD's counters refresh).
    static eng::Signal<> gold_changed;
    static eng::Signal<> diamond_changed;

    // ---- what it hears from and asks of the layers above it (the planet table, the planet, the
    // auto launchers): they sit above this class, so they connect here in their own creation hooks.
    // A planet row became current: its HP, ID and NextID. The planet table announces it; this
    // class takes them as InitPlanetHP, UpdateCurrentPlanetID and UpdatePlanetNextID, in that order.
    static eng::Signal<int64_t, const std::string&, const std::string&> planet_row_current;
    // The planet table makes the row of that ID current (SetUsedPlanetData).
    static eng::Signal<int> use_planet_row;
    // The planet table answers with the row of that ID (0: the current row), or nothing when it
    // has none. With no table connected there is nothing to ask.
    struct PlanetRow {
        int64_t HP = 0;
        int64_t Profit = 0;
    };
    static eng::Signal<int, std::optional<PlanetRow>&> planet_row;
    // The planet table says whether it stopped at a bad row (the rows after it are unknown).
    static eng::Signal<bool&> planet_table_broken;

    // The offline settlement. The launcher manager appends its auto launchers, in list order,
    // and answers the buff chain's offline range and rate of one launcher; the planet in play
    // answers how many people one blast of a range kills. Unanswered: no launchers, unbuffed
    // values, no planet.
    struct OfflineLauncher {
        float CurrentAOE = 0;
        float CurrentCD_time = 0; // shots per second
    };
    static eng::Signal<std::vector<OfflineLauncher>&> offline_launchers;
    static eng::Signal<float, std::optional<float>&> offline_range;
    static eng::Signal<float, std::optional<float>&> offline_rate;
    static eng::Signal<float, std::optional<int>&> offline_blast;

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

    // Stored decimal values; a value that is not decimal text counts as not stored (one log line).
    static std::optional<int64_t> stored_i64(const char* key);
    static std::optional<int32_t> stored_i32(const char* key);

private:
    eng::Routine LoadingMainScene();
    eng::Routine OfflineRevenue();
};
