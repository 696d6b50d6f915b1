#include "ui/UIManagerData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "combat/BattleSignals.h"
#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/GuideStep.h"
#include "core/PlayerDataManager.h"
#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/render_components.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/UIScene.h"

UIManagerData* UIManagerData::Instence = nullptr;
eng::Signal<bool&> UIManagerData::other_window_open;
eng::Signal<> UIManagerData::next_planet_screens;

static eng::TypeBuilder<UIManagerData> reg("UIManagerData", [](auto& t) {
    t.field("NextPlanetRoot", &UIManagerData::NextPlanetRoot)
        .field("SuccesImage", &UIManagerData::SuccesImage)
        .field("NextButton", &UIManagerData::NextButton)
        .field("OverPlane", &UIManagerData::OverPlane)
        .field("Close_Button_01", &UIManagerData::Close_Button_01)
        .field("Close_Button_02", &UIManagerData::Close_Button_02)
        .field("_win_effect_0", &UIManagerData::_win_effect_0)
        .field("_win_effect_1", &UIManagerData::_win_effect_1)
        .field("_win_effect_2", &UIManagerData::_win_effect_2)
        .method("NextPlanet", &UIManagerData::NextPlanet)
        .method("OnNextPlanet", &UIManagerData::NextPlanet)
        .method("NextPlanet_An", &UIManagerData::NextPlanet_An)
        .method("CloseNextPlane", &UIManagerData::CloseNextPlane)
        .method("CloseNextPlane_An", &UIManagerData::CloseNextPlane_An)
        .method("GuideInterEnter", &UIManagerData::GuideInterEnter)
        .method("GuideInterEnd", &UIManagerData::GuideInterEnd)
        .method("ShowOfflineGold", &UIManagerData::ShowOfflineGold)
        .method("ReceiveOfflineGold", &UIManagerData::ReceiveOfflineGold)
        .method("PlayBackMusic", &UIManagerData::PlayBackMusic)
        .order(StartOrder::Hud);
});

namespace {

const eng::vec4 kYellow(1.0f, 0.86f, 0.2f, 1.0f);

// The platform's general float form: up to 7 significant digits, no trailing zeros.
std::string general_float(float x) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.7g", double(x));
    std::string s(buf);
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

void set_active(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get()) p->set_active(on);
}

bool another_window_open() {
    bool open = false;
    UIManagerData::other_window_open.emit(open);
    return open;
}

} // namespace

// ---------------------------------------------------------------- text helpers

std::string UIManagerData::UnitConversion(float x) {
    if (!(x > 1000.0f)) return general_float(x);
    float q;
    const char* unit;
    if (x < 1e6f) {
        q = x / 1000.0f;
        unit = "K";
    } else if (x < 1e9f) {
        q = x / 1e6f;
        unit = "M";
    } else if (x < 1e12f) {
        q = x / 1e9f;
        unit = "B";
    } else {
        q = x / 1e12f;
        unit = "T";
    }
    std::string s = general_float(q);
    if (s.size() > 5) s.resize(5);
    return s + unit;
}

std::string UIManagerData::ToDate(float seconds, int form) {
    double s = std::isfinite(seconds) ? std::max(0.0, double(seconds)) : 0.0;
    long long whole = static_cast<long long>(s);
    int hh = int((whole / 3600) % 24), mm = int((whole / 60) % 60), ss = int(whole % 60);
    char buf[16];
    switch (form) {
    case 1: std::snprintf(buf, sizeof buf, "%02d:%02d", hh, mm); break;
    case 2: std::snprintf(buf, sizeof buf, "%02d:%02d", mm, ss); break;
    default:
        if (form != 0) eng::log_error("类型错误");
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, mm, ss);
        break;
    }
    return buf;
}

float UIManagerData::ToSeconds(std::chrono::duration<double> span) {
    return static_cast<float>(std::nearbyint(span.count())); // halves to even
}

std::string UIManagerData::StrLineFeed(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void UIManagerData::SetRectTransformSize(eng::Node& rect, eng::vec2 size) { eng::ui::set_rect_size(rect, size); }

// ---------------------------------------------------------------- life

void UIManagerData::awake() {
    Instence = this;
    uIScene = _uiScene = node().get_component<UIScene>();
    if (!uIScene) uIScene = _uiScene = UIScene::_instence;
    PlayerDataManager::gold_changed.connect(*this, [this] { CoinDisplay(); });
    PlayerDataManager::diamond_changed.connect(*this, [this] { DiamondDisplay(); });
    BattleSignals::PeopleShown.connect(*this, [this](int64_t all, int64_t now) { startNumberInit(all, now); });
    BattleSignals::PeopleLost.connect(*this, [this](int64_t lost, bool skill) { LowerNumber(lost, skill); });
    BattleSignals::GoldWon.connect(*this, [this](const eng::vec3& at, int64_t gold, bool crit, int count) {
        GetRewards(at, gold, crit, count);
    });
    PlanetCycle::success_wanted.connect(*this, [this](bool is_end) { OpenSuccessWin(is_end); });
    PlanetCycle::arrived.connect(*this, [this] {
        NextPlanet_An();
        // the next planet's success screen may open again
        is_Settlement = false;
        success_open = false;
    });
    set_active(NextPlanetRoot, false);
    if (uIScene) set_active(uIScene->OfflinePlane, false);
}

void UIManagerData::on_destroy() {
    if (Instence == this) Instence = nullptr;
}

void UIManagerData::wire_buttons() {
    auto hook = [this](const eng::Ref<eng::Node>& n, void (UIManagerData::*fn)()) {
        eng::Node* p = n.get();
        auto* b = p ? p->get_component<eng::ui::Button>() : nullptr;
        if (!b) return;
        auto self = ref_as<UIManagerData>();
        b->add_listener([self, fn] {
            if (auto* ui = self.get()) (ui->*fn)();
        });
    };
    hook(NextButton, &UIManagerData::NextPlanet);
    hook(Close_Button_01, &UIManagerData::CloseNextPlane);
    hook(Close_Button_02, &UIManagerData::CloseNextPlane);
    if (uIScene) hook(uIScene->OfflineReceive, &UIManagerData::ReceiveOfflineGold);
}

void UIManagerData::start() {
    wire_buttons();
    CoinDisplay();
    DiamondDisplay();
    // the skill bar shows its unlocked buttons here once the main window exists
    ShowOfflineGold();
    auto* p = PlayerDataManager::_instance;
    // Destroyed before the last exit (and the collection not yet complete): back to its screen.
    if (p && p->CurrentPlanetHP <= 0 && PlanentDataMaganer::_instance)
        if (auto* cycle = PlanetCycle::_instance; cycle && PlanetView::_Instance) cycle->Restore(*PlanetView::_Instance);
    if (PlanetView::_Instance) PlanetView::_Instance->SetPlanetBloodNum();
    bar_fill_ = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
}

void UIManagerData::on_app_pause(bool paused) {
    if (paused) {
        // delayed calls stand still in the background: this runs 2 s after play resumes
        invoke("ShowOfflineGold", 2.0);
    } else if (auto* p = PlayerDataManager::_instance) {
        p->StopOfflineTime();
    }
}

// ---------------------------------------------------------------- counters

void UIManagerData::CoinDisplay() {
    if (auto* p = PlayerDataManager::_instance; p && uIScene) UIScene::set_text(uIScene->CoinText, UnitConversion(float(p->GoldCoin)));
}

void UIManagerData::DiamondDisplay() {
    if (auto* p = PlayerDataManager::_instance; p && uIScene)
        UIScene::set_text(uIScene->DiamondText, UnitConversion(float(p->Diamond)));
}

void UIManagerData::startNumberInit(int64_t all, int64_t now) {
    startAllNumber = all;
    startNowNumber = std::max<int64_t>(now, 0);
    if (!uIScene) return;
    UIScene::set_text(uIScene->StartsNumberText, UnitConversion(float(startNowNumber)));
    if (auto* p = PlayerDataManager::_instance)
        UIScene::set_text(uIScene->PlanetNameText,
                          ReadTextConfig::Text(text_ids::kTablePlanent, text_ids::kNamePrefix + p->CurrentPlanetID));
}

eng::Node* UIManagerData::clone_floating(const eng::Ref<eng::Node>& tmpl, const eng::Ref<eng::Node>& parent) {
    eng::Node* t = tmpl.get();
    eng::Node* under = parent.get();
    if (!t || !under) return nullptr;
    eng::Node* c = world().clone(*t, under, false);
    c->set_active(true);
    c->set_local_scale(eng::vec3(1.0f));
    world().destroy(c, 1.0);
    return c;
}

void UIManagerData::LowerNumber(int64_t lost, bool skill) {
    startNowNumber = std::max<int64_t>(startNowNumber - lost, 0);
    if (!uIScene) return;
    UIScene::set_text(uIScene->StartsNumberText, UnitConversion(float(startNowNumber)));
    eng::Node* c = clone_floating(uIScene->LowerNumberText, uIScene->LowerNumberParent);
    if (!c) return;
    c->set_local_position(eng::vec3(5.0f, 4.2f, 0.0f));
    eng::Node* label = c->child_count() ? c->child(0) : c;
    if (auto* t = UIScene::text_of(c)) {
        t->set_text("-" + UnitConversion(float(lost)));
        if (skill) t->set_color(kYellow);
    }
    if (auto* a = label->get_component<eng::ui::Animator>()) a->play(skill ? "PeopleNumberBigger" : "PeopleNumber");
}

void UIManagerData::GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count) {
    if (count <= 0 || !uIScene) return;
    eng::Camera* cam = world().main_camera();
    for (int i = 0; i < count; ++i) {
        eng::Node* c = clone_floating(uIScene->RewardText, uIScene->RewardParent);
        if (!c) return;
        eng::Node* label = c->child_count() ? c->child(0) : c;
        if (crit)
            if (auto* t = label->get_component<eng::ui::Text>()) t->set_color(kYellow);
        if (auto* a = label->get_component<eng::ui::Animator>()) a->play(crit ? "GoldNumberBig" : "GoldNumber");
        eng::vec3 p = point;
        if (count > 1) {
            p.x += world().random.range_float(-1.5f, 1.5f);
            p.y += world().random.range_float(-1.5f, 1.5f);
        }
        if (cam) {
            eng::vec3 s = cam->world_to_screen(p);
            c->set_position(eng::vec3(s.x, s.y, 0.0f));
        }
        if (auto* t = label->get_component<eng::ui::Text>()) t->set_text("G" + UnitConversion(float(gold)));
    }
}

void UIManagerData::fixed_update(float dt) {
    // critically damped follow of the people left, 0.05 s
    float target = startAllNumber > 0 ? float(double(startNowNumber) / double(startAllNumber)) : 0.0f;
    const float smooth = 0.05f;
    float omega = 2.0f / smooth, x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = bar_fill_ - target;
    float temp = (bar_speed_ + omega * change) * dt;
    bar_speed_ = (bar_speed_ - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((target - bar_fill_ > 0.0f) == (out > target)) {
        out = target;
        bar_speed_ = 0.0f;
    }
    bar_fill_ = out;
    if (uIScene)
        if (eng::Node* bar = uIScene->NumberProgressBar.get())
            if (auto* img = bar->get_component<eng::ui::Image>()) img->set_fill(bar_fill_);
    if (target <= 0.25f) guide::report(1001);
}

// ---------------------------------------------------------------- success screen

void UIManagerData::play_canvas(const char* state, int layer) {
    if (auto* a = node().get_component<eng::ui::Animator>()) a->play(state, layer);
}

void UIManagerData::OpenSuccessWin(bool is_End) {
    // the screen is up or on its way; a second call (a hit on the fallen planet) changes nothing
    if (is_Settlement) {
        // once the player has moved on, a late hit on the leaving planet must not bring it back
        if (!is_change) success_open = true;
        return;
    }
    success_open = true;
    is_Settlement = true;
    is_change = false;
    success_is_end = is_End;
    guide::report(7, uIScene ? uIScene->bt_tothePlanet.get() : nullptr);
    start_routine(SuccessAn(is_End), "SuccessAn");
    services::sound().stop("MUSICBIGWARPSHIP");
}

eng::Routine UIManagerData::SuccessAn(bool is_End) {
    while (another_window_open()) co_await eng::wait_seconds(0.3);
    set_active(NextPlanetRoot, true);
    if (is_End) {
        set_active(OverPlane, true);
        set_active(SuccesImage, true);
        set_active(NextButton, false);
    } else {
        set_active(NextButton, true);
        if (eng::Node* b = NextButton.get(); b && b->child_count())
            if (auto* t = b->child(0)->get_component<eng::ui::Text>())
                t->set_text(ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::to_next_plant));
        set_active(SuccesImage, true);
        set_active(OverPlane, false);
    }
    start_routine(ShowWinEffect(), "ShowWinEffect");
    services::sound().play_loop("MUSICOCCUPY");
    services::sound().pause_music(true);
    if (is_play_end) is_play_end = false;
    else play_canvas("NextPlanet", 2);
}

eng::Routine UIManagerData::ShowWinEffect() {
    co_await eng::wait_seconds(0.4);
    for (;;) {
        const std::string* pick[3] = {&_win_effect_0, &_win_effect_1, &_win_effect_2};
        const std::string& t = *pick[world().random.range_int(0, 3)];
        eng::Camera* cam = world().main_camera();
        if (cam && !t.empty()) {
            eng::vec2 sp(world().random.range_float(0.2f, 0.8f) * float(world().screen_width()),
                         world().random.range_float(0.2f, 0.8f) * float(world().screen_height()));
            // 10 units in front of the camera, as far out as z = -20
            eng::vec3 p = cam->screen_to_world(sp, std::abs(-20.0f - cam->node().position().z));
            p.z = -20.0f;
            if (eng::Node* fx = world().instantiate(t, p, eng::quat(1, 0, 0, 0))) world().destroy(fx, 2.0);
        }
        co_await eng::wait_seconds(0.4);
    }
}

bool UIManagerData::next_button_shown() const {
    eng::Node* b = NextButton.get();
    return success_open && !is_change && b && b->active_in_hierarchy();
}

void UIManagerData::NextPlanet() {
    if (is_change) return;
    is_change = true;
    services::sound().stop("MUSICOCCUPY");
    services::sound().play("MUSICNEWSTAR");
    // The background track should wait for the jingle's end, but the sound front cannot tell a
    // clip's length: it comes back with the jingle rather than staying paused.
    PlayBackMusic();
    next_planet_screens.emit(); // skill buttons hidden, auto-missile button back
    if (success_is_end) {
        // the last planet has no next one: stay and keep hitting it for gold
        is_change = false;
        CloseNextPlane();
        return;
    }
    if (auto* cycle = PlanetCycle::_instance) cycle->MoveOn();
    play_canvas("CloseNextPlanet", 8);
    stop_routine("ShowWinEffect");
    success_open = false;
    guide::report(8);
}

void UIManagerData::GuideInterEnter() {
    // the tutorial's window flag is cleared here once the main window exists
}

void UIManagerData::GuideInterEnd() {
    play_canvas("NextPlanet", 2);
    is_play_end = true;
}

void UIManagerData::NextPlanet_An() {
    play_canvas("None", 2);
    play_canvas("EnterMainLevel", 0);
}

void UIManagerData::CloseNextPlane() {
    is_Settlement = false;
    success_open = false;
    services::sound().play("EFFECTBUTTONTWO");
    play_canvas("CloseNextPlanet", 8);
    play_canvas("None", 2);
    play_canvas("EnterMainLevel", 0);
    stop_routine("ShowWinEffect");
    stop_routine("SuccessAn");
    if (auto* cycle = PlanetCycle::_instance) cycle->Stay();
}

void UIManagerData::CloseNextPlane_An() {
    set_active(NextPlanetRoot, false);
    set_active(OverPlane, false);
    set_active(SuccesImage, false);
    set_active(NextButton, false);
}

// ---------------------------------------------------------------- offline gold

void UIManagerData::ShowOfflineGold() {
    auto* p = PlayerDataManager::_instance;
    if (!p) return;
    int64_t gold = p->GetOfflineGold();
    if (gold > 0 && guide::step() >= guide::kFinished) OfflineRevenue(gold);
    p->StarOfflineTime();
}

void UIManagerData::OfflineRevenue(int64_t gold) {
    eng::log("offline gold offered: " + std::to_string(gold));
    offered_offline_gold += gold;
    diag::report_counter("offline_gold_offered") += gold;
    if (!uIScene) return;
    set_active(uIScene->OfflinePlane, true);
    UIScene::set_text(uIScene->OfflineGoldText, "G" + UnitConversion(float(offered_offline_gold)));
    play_canvas("OpenWindow", 1);
}

void UIManagerData::ReceiveOfflineGold() {
    int64_t gold = offered_offline_gold;
    offered_offline_gold = 0;
    if (gold > 0)
        if (auto* p = PlayerDataManager::_instance) p->ChangeGold(gold);
    if (uIScene) set_active(uIScene->OfflinePlane, false);
}

// ---------------------------------------------------------------- small things

void UIManagerData::setUpGradeButton(bool ready) {
    if (!uIScene) return;
    set_active(uIScene->bt_upGradeLayer, !ready);
    set_active(uIScene->sp_readyUpGrade, ready);
}

void UIManagerData::ButtonAnimation(eng::Node* obj) {
    if (!obj) return;
    eng::ui::Animator* a = eng::ui::Animator::ensure_on(*obj, "UI/Hud/Anim/Button"); // the main window brings its own later
    if (a) a->play("Click");
}

void UIManagerData::PlayBackMusic() { services::sound().pause_music(false); }
