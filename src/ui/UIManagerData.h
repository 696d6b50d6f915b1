#pragma once
// The head-up display: gold, diamonds, the planet's people, floating numbers at blasts and the
// success panel with its next-planet button.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

namespace eng {
struct FrameDraw;
}

class UIManagerData : public eng::Component {
public:
    static UIManagerData* _instance;

    void CoinDisplay();
    void DiamondDisplay();
    void startNumberInit(int64_t total, int64_t current);
    void LowerNumber(int64_t killed, bool by_skill);
    void GetRewards(const eng::vec3& world_point, int64_t gold, bool crit, int texts);
    void OpenSuccessWin(bool is_end);
    void OnNextPlanet(); // the next-planet button
    void ShowOfflineGold();
    // Offered offline gold goes here; until the reward pop-up exists it is collected at once.
    void OfferOfflineGold(int64_t gold);
    static std::string UnitConversion(int64_t value);

    bool success_open = false;
    bool success_is_end = false;
    int64_t total_people = 0;

    void awake() override;
    void start() override;
    void update(float dt) override;
    void on_destroy() override;
    void on_app_pause(bool paused) override;

private:
    struct Floating {
        std::string text;
        eng::vec2 pos;
        float age = 0.0f;
        eng::vec4 color;
        float px;
    };
    void draw(eng::FrameDraw& out);
    eng::vec4 next_button_rect() const; // window pixels x, y, w, h
    std::vector<Floating> floating_;
    std::string coin_text_, diamond_text_;
    bool overlay_added_ = false;
};
