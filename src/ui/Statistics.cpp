/*
 * Counts what the player does across sessions and shows the totals in a window. Signal handlers
 * connected in PlayStatistics::awake and the per-frame clock add to 64-bit counters kept as text
 * in the preferences. Figures gathers those counters into one struct, which both the window and
 * the diagnostic report read. The screen fills its values only when Refresh runs, so
 * OpenStatistics refreshes before it opens the window. The planet count differs from the others:
 * it has no handler here and is taken from the analytics log.
 */
#include "ui/Statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "airships/AirShipView.h"
#include "combat/DF_28Controller.h"
#include "combat/RocketView.h"
#include "combat/UnlockDFManager.h"
#include "core/PlayerDataManager.h"
#include "core/StartOrder.h"
#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/analytics.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"
#include "ui/format.h"

PlayStatistics* PlayStatistics::_instance = nullptr;
StatisticsScreen* StatisticsScreen::_instance = nullptr;

static eng::TypeBuilder<PlayStatistics> reg_counts("PlayStatistics", [](auto& t) { t.order(StartOrder::HudElements); });

static eng::TypeBuilder<StatisticsScreen> reg_screen("StatisticsScreen", [](auto& t) {
    t.field("StatisticsPlane", &StatisticsScreen::StatisticsPlane)
        .field("CloseButton", &StatisticsScreen::CloseButton)
        .field("tx_title", &StatisticsScreen::tx_title)
        .field("tx_planets", &StatisticsScreen::tx_planets)
        .field("tx_missiles", &StatisticsScreen::tx_missiles)
        .field("tx_ships", &StatisticsScreen::tx_ships)
        .field("tx_gold", &StatisticsScreen::tx_gold)
        .field("tx_time", &StatisticsScreen::tx_time)
        .field("tx_volley", &StatisticsScreen::tx_volley)
        .field("PlanetsValue", &StatisticsScreen::PlanetsValue)
        .field("MissilesValue", &StatisticsScreen::MissilesValue)
        .field("ShipsValue", &StatisticsScreen::ShipsValue)
        .field("GoldValue", &StatisticsScreen::GoldValue)
        .field("TimeValue", &StatisticsScreen::TimeValue)
        .field("VolleyValue", &StatisticsScreen::VolleyValue)
        .method("OpenStatistics", &StatisticsScreen::OpenStatistics)
        .method("CloseStatistics", &StatisticsScreen::CloseStatistics)
        .order(StartOrder::HudElements);
});

namespace {

// A key with no text reads as 0, so a new player needs no set-up step.
int64_t stored(const char* key) {
    std::string s = eng::world().prefs().get_string(key);
    return s.empty() ? 0 : std::strtoll(s.c_str(), nullptr, 10);
}
void store(const char* key, int64_t v) { eng::world().prefs().set_string(key, std::to_string(v)); }
// Zero and negative amounts are dropped, so a total changed through here never goes down.
void add(const char* key, int64_t by) {
    if (by > 0) store(key, stored(key) + by);
}

} // namespace

// Negative input shows as 0:00:00. Hours are not wrapped into days: 3725 gives 1:02:05 and 360000
// gives 100:00:00.
std::string played_text(int64_t seconds) {
    seconds = std::max<int64_t>(0, seconds);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

// Static, so it also works with no live component; the preferences hold all but the part of a
// second not yet saved.
StatisticsFigures PlayStatistics::Figures() {
    StatisticsFigures f;
    int64_t logged = services::count_recorded(eng::data_path(services::kAnalyticsFileName), services::kLevelFinishEvent);
    // The larger of log and saved count wins, and a larger log count is saved at once. With 12
    // events logged and 9 saved the result is 12, and it stays 12 if the log is later emptied.
    // This means that reading the figures can write to the preferences.
    f.planets_destroyed = std::max(logged, stored(kPlanets));
    if (f.planets_destroyed > stored(kPlanets)) store(kPlanets, f.planets_destroyed);
    f.missiles_fired = stored(kMissiles);
    f.ships_downed = stored(kShips);
    f.gold_earned = stored(kGold);
    f.seconds_played = stored(kSeconds);
    if (_instance) f.seconds_played += static_cast<int64_t>(_instance->seconds_);
    f.best_volley = stored(kVolley);
    return f;
}

void PlayStatistics::awake() {
    _instance = this;
    RocketView::Launched.connect(*this, [](int) { add(kMissiles, 1); });
    AirShipView::Downed.connect(*this, [](int) { add(kShips, 1); });
    DF_28Controller::VolleyFired.connect(*this, [](int count) {
        // A record, not a sum: with 5 stored, a volley of 3 changes nothing and a volley of 8
        // replaces it.
        if (count > stored(kVolley)) store(kVolley, count);
    });
    // spending lowers the gold; only a rise is gold earned
    PlayerDataManager::gold_changed.connect(*this, [this] {
        auto* p = PlayerDataManager::_instance;
        if (!p) return;
        // A negative last_gold_ means no balance has been seen yet, so the first change only sets
        // the baseline. The baseline follows falls as well: 500 to 800 adds 300, 800 to 200 adds
        // nothing, then 200 to 250 adds 50.
        if (last_gold_ >= 0) add(kGold, p->GoldCoin - last_gold_);
        last_gold_ = p->GoldCoin;
    });
}

void PlayStatistics::start() {
    // Takes the present balance as the baseline, so gold already held is not counted as earned.
    if (auto* p = PlayerDataManager::_instance) last_gold_ = p->GoldCoin;
}

void PlayStatistics::on_destroy() {
    // Clears the pointer only if it is still this object, so destroying an older instance does not
    // unhook a newer one.
    if (_instance == this) _instance = nullptr;
}

// Real time: a game paused behind a dialog is still time played.
void PlayStatistics::update(float) {
    if (UnlockDFManager::debug_enabled && world().input().key_pressed("t") && StatisticsScreen::_instance)
        StatisticsScreen::_instance->OpenStatistics();
    seconds_ += world().clock.unscaled_delta;
    // Saves whole seconds only and carries the rest over: 1.25 stores 1 and keeps 0.25. This
    // avoids a preference write on every frame without losing the fractions.
    if (seconds_ >= 1.0) {
        double whole = std::floor(seconds_);
        add(kSeconds, static_cast<int64_t>(whole));
        seconds_ -= whole;
    }
}

using ui_elements::set_text;

void StatisticsScreen::awake() {
    _instance = this;
    ui_elements::set_active(StatisticsPlane, false);
}

void StatisticsScreen::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

// Captions are looked up once here; Refresh touches only the values.
void StatisticsScreen::start() {
    ui_elements::on_click(CloseButton, *this, [this] { CloseStatistics(); });
    auto T = [](const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); };
    namespace ui = text_ids::ui;
    set_text(tx_title, T(ui::stats_title));
    set_text(tx_planets, T(ui::stats_planets));
    set_text(tx_missiles, T(ui::stats_missiles));
    set_text(tx_ships, T(ui::stats_ships));
    set_text(tx_gold, T(ui::stats_gold));
    set_text(tx_time, T(ui::stats_time));
    set_text(tx_volley, T(ui::stats_volley));
}

// Shows one snapshot: counts that rise while the window is open appear only at the next Refresh.
void StatisticsScreen::Refresh() {
    StatisticsFigures f = PlayStatistics::Figures();
    auto n = [](int64_t v) { return ui_format::UnitConversion(static_cast<float>(v)); };
    set_text(PlanetsValue, std::to_string(f.planets_destroyed));
    set_text(MissilesValue, n(f.missiles_fired));
    set_text(ShipsValue, n(f.ships_downed));
    set_text(GoldValue, n(f.gold_earned));
    set_text(TimeValue, played_text(f.seconds_played));
    set_text(VolleyValue, std::to_string(f.best_volley));
}

void StatisticsScreen::OpenStatistics() {
    Refresh();
    ui_elements::open_window(StatisticsPlane);
}

void StatisticsScreen::CloseStatistics() { ui_elements::close_window(StatisticsPlane); }

namespace {

// The constant exists only for its initializer, which registers the action and the report field
// during static initialization. The inner lambdas look up the screen and the counters only when
// they are called.
[[maybe_unused]] const bool registered = [] {
    diag::register_script_action("statistics", {0, 0, true, nullptr,
                                                [](const diag::ScriptAction& a, diag::ScriptHost& s) {
                                                    diag::when_ready(a, s, "statistics screen",
                                                                     [] { return StatisticsScreen::_instance != nullptr; },
                                                                     [] { StatisticsScreen::_instance->OpenStatistics(); });
                                                },
                                                "T statistics (opens the statistics screen)"});
    diag::add_report_field("statistics", [] {
        StatisticsFigures f = PlayStatistics::Figures();
        return nlohmann::json{{"planets_destroyed", f.planets_destroyed}, {"missiles_fired", f.missiles_fired},
                              {"ships_downed", f.ships_downed},           {"gold_earned", f.gold_earned},
                              {"seconds_played", f.seconds_played},       {"best_volley", f.best_volley}};
    });
    return true;
}();

} // namespace
