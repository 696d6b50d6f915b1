#pragma once
// The settings pop-up: music and effect volumes, the caption language, the interface size, the
// statistics and the store's rating page. Escape with no pop-up open brings it up on a desktop.
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class SettingPopUp : public eng::Component {
public:
    static SettingPopUp* _instance;
    // Preference of the interface size in percent, decimal text.
    static constexpr const char* kScaleKey = "ui_scale";
    static constexpr int kScaleMin = 75, kScaleMax = 150, kScaleStep = 5;

    eng::Ref<eng::Node> window, bt_open;
    eng::Ref<eng::Node> mask, name, music, soundEffects, bt_close, bt_rightButton, bt_comments, tx_close, tx_comments;
    eng::Ref<eng::Node> tx_music, tx_effect, tx_language, tx_scale, tx_scaleValue, bt_scaleDown, bt_scaleUp;
    eng::Ref<eng::Node> bt_zh, bt_en, bt_ja, bt_ko, bt_stats, tx_stats;
    std::string sp_langOn, sp_langOff;

    void Open();
    bool is_open() const;
    void OnClose();
    void OnComments();
    void OnMusic();
    void OnEffect();
    void UpdateSound();
    void OnLanguage(const std::string& code);
    void OnStatistics();
    // Steps the interface size by `steps` of kScaleStep, within kScaleMin..kScaleMax.
    void StepScale(int steps);

    // The stored interface size in percent (100 when absent or out of range).
    static int StoredScale();
    static void ApplyScale(int percent);
    // Puts the new language's text on every element that shows a caption of the old one.
    static void Retranslate(const std::map<std::string, std::map<std::string, std::string>>& before);

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    void Captions();
    void LanguageLook();
    void ScaleLook();
};
