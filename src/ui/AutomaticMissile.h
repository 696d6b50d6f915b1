#pragma once
// The auto-missile panel: a list on the main screen with one row per live auto launcher, each
// filling with its launcher's timer; a toggle slides it out (37 units a row and 57 more) and
// back in 20 units a frame.
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class AutomaticMissileView : public eng::Component {
public:
    eng::Ref<eng::Node> sprite, progress;
    std::string key;
    float record_time = 0.0f;
    float used_cd = 1.0f;
    void SetData();
    bool wants_update() const override { return false; }
};

class AutomaticMissile : public eng::Component {
public:
    static AutomaticMissile* _instence;
    static constexpr float kRow = 37.0f;
    static constexpr float kExtra = 57.0f;
    static constexpr float kStep = 20.0f;

    eng::Ref<eng::Node> automaticMissile, onButton, listParent, backGround, number;
    std::vector<eng::Ref<eng::Node>> missileList;
    int lastMissileNumber = 0;

    // The steps of a slide by y: 20 units each, the last one what is left.
    static std::vector<float> SlideSteps(float y);

    bool expanded() const;
    bool moving() const { return moving_; }
    void SetData();
    void OnButton();
    void SetButtonActive(bool active);
    void HideAllMissile();
    void GuideShowAllMissile();
    void GuideDesTrotyAllMissile();

    void awake() override;
    void start() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

private:
    eng::Routine Panel();
    eng::Routine MoveListAndBackGround(float y);
    void slide(float y);
    void set_alpha(float a);
    int launcher_count() const;
    bool moving_ = false;
    bool opened_once_ = false;
};
