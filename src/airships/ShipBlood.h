#pragma once
// The hit-point bar above a bigger ship and its floating damage numbers, in world space. Added
// to the ship's child "HP" at the first hit.
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng {
class Node;
}

// The bar's fill: "_BloodValue" is the filled share, drawn by scaling the fill from its left end.
class BloodFill : public eng::Component {
public:
    float _BloodValue = 1.0f;
    float width = 1.0f; // of the fill at full health
    void SetFloat(float v);
    bool wants_update() const override { return false; }
};

// One floating number: rises from where it was made and fades; drawn as screen text.
class ShipBloodText : public eng::Component {
public:
    std::string text;
    eng::vec4 color{1.0f};
    std::string state = "normalLeft"; // BigRight | BigLeft | normalLeft | normalRight | AddBlood
    float px = 26.0f;
    float seconds = 0.5f;
    void Play(const std::string& anim) { state = anim; t0_ = now(); }
    void SetText(const std::string& t, const eng::vec4& c) { text = t, color = c; }
    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    double started() const { return t0_; }

private:
    double now() const;
    double t0_ = 0.0;
};

class ShipBlood : public eng::Component {
public:
    static constexpr const char* kTemplate = "TreasureBox_UI/Blood/底图";
    eng::Ref<eng::Node> Blood_Obj;
    bool is_display = true;

    static constexpr const char* kAddTemplate = "TreasureBox_UI/Blood/增加血量";
    // People a transport ship landed: a rising "+people" over the ship's "HP" node for a second.
    static void ShipAddBlood(int64_t people, eng::Node& ship);

    void InitBlood(float fraction, int size, float damage, bool critical);
    void ChangeBlood(float fraction, float damage, bool critical);
    // The bar's current share, 1 before any hit (tests, diagnostics).
    float shown_fraction() const;
    bool bar_visible() const;

    void update(float dt) override;

private:
    void FloatingNumber(float damage, bool critical);
    eng::Routine Display();
    float timer_ = 0.0f;
};

// "#F5A40D" -> colour; bad text gives white.
eng::vec4 parse_hex_color(const std::string& hex);
