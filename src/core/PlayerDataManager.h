#pragma once
// The one owner of gold, diamonds and planet progress; every change is stored at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
    // The daily sign-in counter; the offline-revenue work fills it in.
    void InitSignDay();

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
};
