#pragma once
// The one owner of gold, diamonds and planet progress; every change is stored at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "tables/PlanentDataMaganer.h"

class PlayerDataManager : public eng::Component, public PlanetRowListener {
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
    void InitPlanetHP(int64_t planet_hp) override;
    void UpdatePlanetHP(int64_t delta);
    void UpdateCurrentPlanetID(const std::string& id) override;
    void UpdatePlanetNextID(const std::string& id) override;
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

    // The auto launchers as the offline settlement sees them, in list order; the launcher
    // manager installs this.
    struct OfflineLauncher {
        float CurrentAOE = 0;
        float CurrentCD_time = 0; // shots per second
    };
    static std::function<std::vector<OfflineLauncher>()> offline_launchers;

    // Display refreshes (the HUD installs them) so this class needs no screen code.
    static std::function<void()> on_gold_changed;
    static std::function<void()> on_diamond_changed;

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
