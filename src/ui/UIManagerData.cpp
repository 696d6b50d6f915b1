/*
 * Gives the rest of the game one entry point to the HUD: calls pass to the counter, success or
 * offline view on the same node, and a call for a view that is absent does nothing. awake
 * publishes the instance and finds the UIScene, then start brings the first frame up to date,
 * including the return to a planet that was already destroyed. The text helpers hand over to
 * ui_format and keep no state.
 */
#include "ui/UIManagerData.h"

#include "combat/PlanetCycle.h"
#include "combat/PlanetView.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/PlanentDataMaganer.h"
#include "ui/HudCounters.h"
#include "ui/OfflineOffer.h"
#include "ui/SuccessScreen.h"
#include "ui/UIScene.h"
#include "ui/format.h"

UIManagerData* UIManagerData::Instence = nullptr;
eng::Signal<> UIManagerData::SkillIsLook;

// The views register the operations the scene data and animation events call by name, so a
// message to the HUD's object reaches each of them once.
static eng::TypeBuilder<UIManagerData> reg("UIManagerData", [](auto& t) {
    t.method("PlayBackMusic", &UIManagerData::PlayBackMusic).order(StartOrder::Hud);
});

// ---------------------------------------------------------------- text helpers

std::string UIManagerData::UnitConversion(float x) { return ui_format::UnitConversion(x); }
std::string UIManagerData::ToDate(float seconds, int form) { return ui_format::ToDate(seconds, form); }
float UIManagerData::ToSeconds(std::chrono::duration<double> span) { return ui_format::ToSeconds(span); }
std::string UIManagerData::StrLineFeed(const std::string& s) { return ui_format::StrLineFeed(s); }
void UIManagerData::SetRectTransformSize(eng::Node& rect, eng::vec2 size) { eng::ui::set_rect_size(rect, size); }

// ---------------------------------------------------------------- life

void UIManagerData::awake() {
    Instence = this;
    // Both names hold the same pointer and have to be set together.
    uIScene = _uiScene = node().get_component<UIScene>();
    // The fallback finds something only if the UIScene woke up earlier, since its awake sets
    // _instence. Otherwise the pointers stay null, which setUpGradeButton allows for.
    if (!uIScene) uIScene = _uiScene = UIScene::_instence;
}

void UIManagerData::on_destroy() {
    // Leaves the pointer alone when another instance has replaced this one.
    if (Instence == this) Instence = nullptr;
}

// The views are looked up on every call instead of being cached, so no pointer can outlive its
// component; null means the node has no such view.
HudCounters* UIManagerData::counters() const { return node().get_component<HudCounters>(); }
SuccessScreen* UIManagerData::success() const { return node().get_component<SuccessScreen>(); }
OfflineOffer* UIManagerData::offline() const { return node().get_component<OfflineOffer>(); }

void UIManagerData::start() {
    CoinDisplay();
    DiamondDisplay();
    SkillIsLook.emit();
    ShowOfflineGold();
    // Restore needs the player data, the planet table, the cycle and the planet view; if one of
    // them is absent the step is skipped and the rest of the first frame still runs.
    auto* p = PlayerDataManager::_instance;
    // Destroyed before the last exit (and the collection not yet complete): back to its screen.
    if (p && p->CurrentPlanetHP <= 0 && PlanentDataMaganer::_instance)
        if (auto* cycle = PlanetCycle::_instance; cycle && PlanetView::_Instance) cycle->Restore(*PlanetView::_Instance);
    // The planet's number and the bar come after Restore, so they show the state it leaves behind.
    if (PlanetView::_Instance) PlanetView::_Instance->SetPlanetBloodNum();
    if (auto* c = counters()) c->ResetBar();
}

// ---------------------------------------------------------------- the views' operations

void UIManagerData::CoinDisplay() {
    if (auto* c = counters()) c->CoinDisplay();
}
void UIManagerData::DiamondDisplay() {
    if (auto* c = counters()) c->DiamondDisplay();
}
void UIManagerData::startNumberInit(int64_t all, int64_t now) {
    if (auto* c = counters()) c->startNumberInit(all, now);
}
void UIManagerData::LowerNumber(int64_t lost, bool skill) {
    if (auto* c = counters()) c->LowerNumber(lost, skill);
}
void UIManagerData::GetRewards(const eng::vec3& point, int64_t gold, bool crit, int count) {
    if (auto* c = counters()) c->GetRewards(point, gold, crit, count);
}
// SuccessScreen also listens to PlanetCycle::success_wanted itself. Both ways end in the same
// method, where is_Settlement keeps a second request from starting the sequence again.
void UIManagerData::OpenSuccessWin(bool is_End) {
    if (auto* s = success()) s->OpenSuccessWin(is_End);
}
void UIManagerData::NextPlanet() {
    if (auto* s = success()) s->NextPlanet();
}
void UIManagerData::NextPlanet_An() {
    if (auto* s = success()) s->NextPlanet_An();
}
void UIManagerData::GuideInterEnter() {
    if (auto* s = success()) s->GuideInterEnter();
}
void UIManagerData::GuideInterEnd() {
    if (auto* s = success()) s->GuideInterEnd();
}
void UIManagerData::CloseNextPlane() {
    if (auto* s = success()) s->CloseNextPlane();
}
void UIManagerData::CloseNextPlane_An() {
    if (auto* s = success()) s->CloseNextPlane_An();
}
void UIManagerData::ShowOfflineGold() {
    if (auto* o = offline()) o->ShowOfflineGold();
}
void UIManagerData::OfflineRevenue(int64_t gold) {
    if (auto* o = offline()) o->OfflineRevenue(gold);
}

// ---------------------------------------------------------------- small things

void UIManagerData::setUpGradeButton(bool ready) {
    // Without a UIScene there is nothing to switch. Otherwise the two looks get opposite states,
    // so with both wired exactly one is switched on.
    if (!uIScene) return;
    if (eng::Node* n = uIScene->bt_upGradeLayer.get()) n->set_active(!ready);
    if (eng::Node* n = uIScene->sp_readyUpGrade.get()) n->set_active(ready);
}

void UIManagerData::ButtonAnimation(eng::Node* obj) {
    if (!obj) return;
    // ensure_on supplies the Animator, so callers can pass a button that was set up without one; a
    // null result just means no animation.
    eng::ui::Animator* a = eng::ui::Animator::ensure_on(*obj, "UI/Hud/Anim/Button"); // the main window brings its own later
    if (a) a->play("Click");
}

// Lifts the pause that SuccessScreen::SuccessAn puts on the background music;
// SuccessScreen::NextPlanet calls it once the player moves on.
void UIManagerData::PlayBackMusic() { services::sound().pause_music(false); }
