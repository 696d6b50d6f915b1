#include "ui/UIManagerData.h"

#include <algorithm>
#include <cstdio>

#include "combat/PlanetView.h"
#include "app/report.h"
#include "core/PlayerDataManager.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/render/render_types.h"
#include "engine/render_components.h"
#include "engine/ui_text.h"
#include "engine/world.h"

UIManagerData* UIManagerData::_instance = nullptr;

static eng::TypeBuilder<UIManagerData> reg("UIManagerData", [](auto& t) {
    t.method("OnNextPlanet", &UIManagerData::OnNextPlanet)
        .method("ShowOfflineGold", &UIManagerData::ShowOfflineGold)
        .order(20);
});

std::string UIManagerData::UnitConversion(int64_t value) {
    if (value <= 1000) return std::to_string(value);
    static const struct {
        double div;
        const char* unit;
    } units[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
    for (auto& u : units) {
        if (static_cast<double>(value) > u.div || u.div == 1e3) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(value) / u.div);
            std::string s(buf);
            if (s.size() > 5) s.resize(5);
            if (s.back() == '.') s.pop_back();
            return s + u.unit;
        }
    }
    return std::to_string(value);
}

void UIManagerData::awake() {
    _instance = this;
    PlayerDataManager::on_gold_changed = [] {
        if (_instance) _instance->CoinDisplay();
    };
    PlayerDataManager::on_diamond_changed = [] {
        if (_instance) _instance->DiamondDisplay();
    };
    auto self = ref_as<UIManagerData>();
    world().add_overlay_builder(100, [self](eng::FrameDraw& out) {
        if (auto* ui = self.get(); ui && ui->active_and_enabled()) ui->draw(out);
    });
}

void UIManagerData::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void UIManagerData::start() {
    CoinDisplay();
    DiamondDisplay();
    // Restarting on a planet already brought to zero: show its success panel again.
    auto* p = PlayerDataManager::_instance;
    if (p && p->CurrentPlanetHP == 0 && PlanetView::_Instance) {
        PlanetView::_Instance->isMove = true;
        PlanetView::_Instance->StopAllDFAS();
        OpenSuccessWin(false);
    }
    ShowOfflineGold();
}

void UIManagerData::ShowOfflineGold() {
    auto* p = PlayerDataManager::_instance;
    if (!p) return;
    int64_t gold = p->GetOfflineGold();
    if (gold > 0) OfferOfflineGold(gold);
    p->StarOfflineTime();
}

void UIManagerData::OfferOfflineGold(int64_t gold) {
    eng::log("offline gold offered: " + std::to_string(gold));
    orbit::report_counter("offline_gold_offered") += gold;
    PlayerDataManager::_instance->ChangeGold(gold);
    float s = float(world().screen_width()) / 540.0f;
    floating_.push_back({"+G " + UnitConversion(gold), eng::vec2(270.0f * s, 300.0f * s), -1.5f,
                         eng::vec4(1.0f, 0.85f, 0.3f, 1.0f), 40.0f * s});
}

void UIManagerData::on_app_pause(bool paused) {
    auto* p = PlayerDataManager::_instance;
    if (paused) {
        // runs 2 s after play resumes: delayed calls stand still in the background
        invoke("ShowOfflineGold", 2.0);
    } else if (p) {
        p->StopOfflineTime();
    }
}

void UIManagerData::CoinDisplay() {
    if (auto* p = PlayerDataManager::_instance) coin_text_ = UnitConversion(p->GoldCoin);
}

void UIManagerData::DiamondDisplay() {
    if (auto* p = PlayerDataManager::_instance) diamond_text_ = UnitConversion(p->Diamond);
}

void UIManagerData::startNumberInit(int64_t total, int64_t) { total_people = total; }

void UIManagerData::LowerNumber(int64_t killed, bool by_skill) {
    float s = float(world().screen_width()) / 540.0f;
    floating_.push_back({"-" + UnitConversion(killed), eng::vec2(270.0f * s, 150.0f * s), 0.0f,
                         by_skill ? eng::vec4(1.0f, 0.55f, 0.2f, 1.0f) : eng::vec4(1.0f, 0.35f, 0.35f, 1.0f), 26.0f * s});
}

void UIManagerData::GetRewards(const eng::vec3& world_point, int64_t gold, bool crit, int texts) {
    eng::Camera* cam = world().main_camera();
    if (!cam || texts <= 0) return;
    eng::vec3 sp = cam->world_to_screen(world_point);
    float s = float(world().screen_width()) / 540.0f;
    for (int i = 0; i < texts; ++i)
        floating_.push_back({"G " + UnitConversion(gold / texts), eng::vec2(sp.x + 20.0f * s * float(i), sp.y), 0.0f,
                             crit ? eng::vec4(1.0f, 0.84f, 0.2f, 1.0f) : eng::vec4(1.0f, 0.95f, 0.6f, 1.0f),
                             (crit ? 30.0f : 24.0f) * s});
}

void UIManagerData::OpenSuccessWin(bool is_end) {
    success_open = true;
    success_is_end = is_end;
}

void UIManagerData::OnNextPlanet() {
    if (!success_open) return;
    success_open = false;
    if (success_is_end) {
        if (PlanetView::_Instance) PlanetView::_Instance->Is_Game_Over = true;
        return;
    }
    if (PlanetView::_Instance) PlanetView::_Instance->ChangePlant();
}

eng::vec4 UIManagerData::next_button_rect() const {
    float s = float(world().screen_width()) / 540.0f;
    return eng::vec4(170.0f * s, 700.0f * s, 200.0f * s, 64.0f * s);
}

void UIManagerData::update(float dt) {
    for (auto& f : floating_) {
        f.age += dt;
        f.pos.y -= 40.0f * dt * (float(world().screen_width()) / 540.0f);
    }
    std::erase_if(floating_, [](const Floating& f) { return f.age > 1.0f; });
    if (!success_open) return;
    auto& in = world().input();
    bool pressed = in.key_pressed("n") || in.key_pressed("return");
    if (in.pointer_up()) {
        eng::vec4 r = next_button_rect();
        eng::vec2 p = in.pointer_position();
        pressed |= p.x >= r.x && p.x <= r.x + r.z && p.y >= r.y && p.y <= r.y + r.w;
    }
    if (pressed) OnNextPlanet();
}

void UIManagerData::draw(eng::FrameDraw& out) {
    auto* p = PlayerDataManager::_instance;
    float s = float(out.width) / 540.0f;
    eng::vec4 white(1.0f), gold(1.0f, 0.85f, 0.3f, 1.0f), cyan(0.5f, 0.9f, 1.0f, 1.0f);
    eng::draw_panel(out, eng::vec4(12 * s, 14 * s, 180 * s, 44 * s), eng::vec4(0.05f, 0.07f, 0.15f, 0.7f));
    eng::draw_panel(out, eng::vec4(348 * s, 14 * s, 180 * s, 44 * s), eng::vec4(0.05f, 0.07f, 0.15f, 0.7f));
    eng::draw_text(out, "G " + coin_text_, eng::vec2(28 * s, 22 * s), 26 * s, gold, 0);
    eng::draw_text(out, "◆ " + diamond_text_, eng::vec2(512 * s, 22 * s), 26 * s, cyan, 2);
    if (p) {
        int64_t hp = p->CurrentPlanetHP;
        float frac = total_people > 0 ? float(double(hp) / double(total_people)) : 0.0f;
        eng::draw_panel(out, eng::vec4(120 * s, 80 * s, 300 * s, 16 * s), eng::vec4(0.1f, 0.1f, 0.18f, 0.8f));
        eng::draw_panel(out, eng::vec4(120 * s, 80 * s, 300 * s * frac, 16 * s), eng::vec4(0.95f, 0.3f, 0.25f, 0.95f));
        eng::draw_text(out, UnitConversion(hp) + " / " + UnitConversion(total_people), eng::vec2(270 * s, 100 * s), 20 * s, white, 1);
        eng::draw_text(out, "#" + p->CurrentPlanetID, eng::vec2(270 * s, 54 * s), 20 * s, eng::vec4(0.8f, 0.85f, 1.0f, 0.9f), 1);
    }
    for (auto& f : floating_) {
        eng::vec4 c = f.color;
        c.a *= std::min(1.0f, 1.0f - f.age);
        eng::draw_text(out, f.text, f.pos, f.px, c, 1);
    }
    if (success_open) {
        eng::draw_panel(out, eng::vec4(70 * s, 360 * s, 400 * s, 440 * s), eng::vec4(0.04f, 0.06f, 0.14f, 0.88f));
        eng::draw_text(out, success_is_end ? "ALL PLANETS TAKEN" : "PLANET DESTROYED", eng::vec2(270 * s, 420 * s), 34 * s, gold, 1);
        eng::vec4 r = next_button_rect();
        eng::draw_panel(out, r, eng::vec4(0.95f, 0.55f, 0.15f, 1.0f));
        eng::draw_text(out, success_is_end ? "OK" : "NEXT", eng::vec2(r.x + r.z * 0.5f, r.y + 14 * s), 30 * s, white, 1);
    }
}
