#pragma once
// The charge meter of the manual launcher: a bar that fills while the finger is held, follows
// the finger, and sparks when full.
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/signal.h"

class ContinuousClick : public eng::Component {
public:
    static ContinuousClick* _instance;

    eng::Ref<eng::Node> Parent;        // the meter's root; child "电火花" is the spark
    eng::Ref<eng::Node> FillerStrip_2; // the fill bar
    bool is_begin = false;
    bool is_Enter = false;
    float nowfillAmount = 0.0f;
    float SmoothTime = 0.2f;
    bool Is_ShowSpark = false;

    void Enter(float smoothTime);
    void Stay(float fill, float smoothTime);
    void Exit();
    void ShowSpark();

    float fill() const { return fill_; }
    // The tutorial learns of the first long press here (`Guide.is_onLong`).
    static eng::Signal<> OnLongPress;

    void awake() override;
    void update(float dt) override;
    void on_gui(const eng::GuiEvent& e) override;
    bool wants_gui() const override { return true; }
    void on_destroy() override;

private:
    void SetFill(float f);
    void Play(const char* state);
    void MoveParent(const eng::vec2& screen, float t);
    eng::Node* Spark() const;
    float fill_ = 0.0f;
    float speed_ = 0.0f;
};
