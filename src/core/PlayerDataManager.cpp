/*
 * Loads the player's stored progress at start, keeps it in memory and writes gold, diamond and
 * planet changes to the preferences as decimal text. awake() connects to the planet table's
 * announcement before start() asks for a row to be made current, and that announcement comes back
 * through InitPlanetHP and the two ID updates. Questions to the layers above go out as signals
 * whose listeners fill a reference argument, which keeps its default when nobody answers. Sign-in
 * and offline revenue compare stored wall-clock marks with the present time.
 */
#include "core/PlayerDataManager.h"

#include <charconv>

#include "core/PrefKeys.h"
#include "core/StartOrder.h"
#include "engine/field_codec.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "services/SDKFuc.h"

PlayerDataManager* PlayerDataManager::_instance = nullptr;
eng::Signal<> PlayerDataManager::gold_changed;
eng::Signal<> PlayerDataManager::diamond_changed;
eng::Signal<int64_t, const std::string&, const std::string&> PlayerDataManager::planet_row_current;
eng::Signal<int> PlayerDataManager::use_planet_row;
eng::Signal<int, std::optional<PlayerDataManager::PlanetRow>&> PlayerDataManager::planet_row;
eng::Signal<bool&> PlayerDataManager::planet_table_broken;
eng::Signal<std::vector<PlayerDataManager::OfflineLauncher>&> PlayerDataManager::offline_launchers;
eng::Signal<float, std::optional<float>&> PlayerDataManager::offline_range;
eng::Signal<float, std::optional<float>&> PlayerDataManager::offline_rate;
eng::Signal<float, std::optional<int>&> PlayerDataManager::offline_blast;

// invoke() finds DelayUploadStartLevel by this registered name, so the two strings must match. The
// rank places start() after the tables, whose rows it asks for.
static eng::TypeBuilder<PlayerDataManager> reg("PlayerDataManager", [](auto& t) {
    t.field("Is_ShowBoss", &PlayerDataManager::Is_ShowBoss)
        .field("Is_ShowGroup", &PlayerDataManager::Is_ShowGroup)
        .field("Is_ShowTransport", &PlayerDataManager::Is_ShowTransport)
        .method("DelayUploadStartLevel", &PlayerDataManager::DelayUploadStartLevel)
        .order(StartOrder::PlayerState);
});

namespace {
eng::Prefs& prefs() { return eng::world().prefs(); }

// The whole text must be one number that fits T: "12a", " 5" and an empty text all give nothing.
template <class T>
std::optional<T> parse_decimal(const std::string& s) {
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// A missing key is silent, while unreadable text is logged; callers see nothing in both cases and
// keep their defaults.
template <class T>
std::optional<T> stored(const char* key) {
    if (!prefs().has_value(key)) return std::nullopt;
    std::string text = prefs().get_string(key);
    auto v = parse_decimal<T>(text);
    if (!v) eng::log_error(std::string("stored value of \"") + key + "\" is not a number, ignored: " + text);
    return v;
}

// The current planet row, or nothing without a planet table.
std::optional<PlayerDataManager::PlanetRow> current_row() {
    std::optional<PlayerDataManager::PlanetRow> row;
    PlayerDataManager::planet_row.emit(0, row);
    return row;
}
} // namespace

std::optional<int64_t> PlayerDataManager::stored_i64(const char* key) { return stored<int64_t>(key); }
std::optional<int32_t> PlayerDataManager::stored_i32(const char* key) { return stored<int32_t>(key); }

void PlayerDataManager::awake() {
    _instance = this;
    planet_row_current.connect(*this, [this](int64_t hp, const std::string& id, const std::string& next) {
        InitPlanetHP(hp);
        UpdateCurrentPlanetID(id);
        UpdatePlanetNextID(next);
    });
    CurrentPlanetHP = 0;
    GoldCoin = 0;
    Diamond = 0;
    // The object has to outlive the scene change that the routine started below brings about.
    node().keep_across_scenes();
    start_routine(LoadingMainScene(), "LoadingMainScene");
}

void PlayerDataManager::on_destroy() {
    // Another instance may have taken the pointer in its own awake(), and then it must stay.
    if (_instance == this) _instance = nullptr;
}

eng::Routine PlayerDataManager::LoadingMainScene() {
    co_await eng::wait_seconds(7.5);
    eng::world().load_scene("MainScene");
}

void PlayerDataManager::start() {
    // Runs first because it can request a stop, after which the remaining reads and InitSignDay
    // are skipped.
    InitPlanetCurrentID();
    if (world().stop_requested()) return; // nothing more is read, nothing is written
    if (auto g = stored_i64(PrefKeys::GoldNumber)) GoldCoin = *g;
    if (auto d = stored_i32(PrefKeys::DiamondNumber)) Diamond = *d;
    // Without a stored mark the present time is used, so a first run has practically no offline
    // span to be paid for.
    offline_time = prefs().has_value(PrefKeys::OfflineTime) ? prefs().get_string(PrefKeys::OfflineTime)
                                                             : eng::world().wall.now_text();
    if (prefs().has_value(PrefKeys::SignDayTime)) SignDayTime = prefs().get_string(PrefKeys::SignDayTime);
    if (auto s = stored_i32(PrefKeys::SignDay)) SignDay = *s;
    InitSignDay();
}

// Settles which planet to play before any planet value is written. A missing or unreadable ID is
// looked up as 1001, and the row found decides between resuming, starting over and stopping.
void PlayerDataManager::InitPlanetCurrentID() {
    std::optional<int32_t> id = stored_i32(PrefKeys::CurrentPlanetID);
    std::optional<PlanetRow> row;
    planet_row.emit(id.value_or(1001), row);
    bool broken = false;
    planet_table_broken.emit(broken);
    if (broken && !row) {
        // The planet may be in the rows a broken table never reached: playing any other one
        // would overwrite the player's planet and its hit points, so the run ends untouched.
        eng::log_error("planet " + std::to_string(id.value_or(1001)) +
                       ", where the stored game stands, is not among the planet table rows that could be read;"
                       " not starting, so nothing stored is changed");
        world().request_stop(1);
        return;
    }
    // An empty signal means no table is connected, so a missing row proves nothing and the stored
    // ID is kept.
    if (id && !planet_row.empty() && !row) {
        // A planet the table no longer has: start over at the first planet, at its full strength.
        eng::log_error("stored planet " + std::to_string(*id) + " is not in the planet table; starting at 1001");
        id.reset();
        // Must precede use_planet_row: the announcement it triggers reaches InitPlanetHP, which
        // would otherwise give the old planet's remaining hit points to planet 1001.
        prefs().remove(PrefKeys::CurrentPlanetHP);
    }
    if (id) {
        CurrentPlanetID = std::to_string(*id);
        use_planet_row.emit(*id);
    } else {
        CurrentPlanetID = "1001";
        use_planet_row.emit(1001);
        prefs().set_string(PrefKeys::CurrentPlanetID, "1001");
    }
    invoke("DelayUploadStartLevel", 0.2);
}

// Stored hit points win over the row's full value, so a damaged planet stays damaged after a
// restart. The full value applies only when the key is absent or unreadable.
void PlayerDataManager::InitPlanetHP(int64_t planet_hp) {
    if (auto hp = stored_i64(PrefKeys::CurrentPlanetHP)) {
        CurrentPlanetHP = *hp;
        return;
    }
    CurrentPlanetHP = planet_hp;
    prefs().set_string(PrefKeys::CurrentPlanetHP, std::to_string(CurrentPlanetHP));
}

// Adds delta and keeps the result between 0 and the current row's HP. With HP 100 and 30 left, -50
// gives 0 and +90 gives 100. Without a row the upper limit is 0, so the planet ends at 0.
void PlayerDataManager::UpdatePlanetHP(int64_t delta) {
    std::optional<PlanetRow> row = current_row();
    int64_t max_hp = row ? row->HP : 0;
    // saturate instead of wrapping on absurd deltas
    int64_t v;
    if (__builtin_add_overflow(CurrentPlanetHP, delta, &v)) v = delta < 0 ? INT64_MIN : INT64_MAX;
    if (v < 0) v = 0;
    if (v > max_hp) v = max_hp;
    CurrentPlanetHP = v;
    prefs().set_string(PrefKeys::CurrentPlanetHP, std::to_string(CurrentPlanetHP));
}

void PlayerDataManager::ChangeGold(int64_t delta) {
    // The builtin stores the wrapped sum even on overflow, so the limit then replaces it. The sign
    // of delta tells which end was passed.
    if (__builtin_add_overflow(GoldCoin, delta, &GoldCoin)) GoldCoin = delta < 0 ? INT64_MIN : INT64_MAX;
    prefs().set_string(PrefKeys::GoldNumber, std::to_string(GoldCoin));
    gold_changed.emit();
}

void PlayerDataManager::ChangeDiamond(int32_t delta) {
    if (__builtin_add_overflow(Diamond, delta, &Diamond)) Diamond = delta < 0 ? INT32_MIN : INT32_MAX;
    prefs().set_string(PrefKeys::DiamondNumber, std::to_string(Diamond));
    // Emitted last, so listeners find the new count both in memory and in the preferences.
    diamond_changed.emit();
}

void PlayerDataManager::UpdateCurrentPlanetID(const std::string& id) {
    CurrentPlanetID = id;
    prefs().set_string(PrefKeys::CurrentPlanetID, id);
}

void PlayerDataManager::UpdatePlanetNextID(const std::string& id) {
    NextPlanetID = id;
    prefs().set_string(PrefKeys::NextPlanetID, id);
}

void PlayerDataManager::DelayUploadStartLevel() { SDKFuc::StartLevel(CurrentPlanetID); }

// ---------------------------------------------------------------- offline revenue

void PlayerDataManager::MaskTime() {
    offline_time = world().wall.now_text();
    prefs().set_string(PrefKeys::OfflineTime, offline_time);
}

eng::Routine PlayerDataManager::OfflineRevenue() {
    for (;;) {
        // Waiting comes before stamping, so the mark from the last session survives the routine's
        // first five seconds. After that, a sudden exit loses about five seconds at most.
        co_await eng::wait_seconds(5.0);
        MaskTime();
    }
}

void PlayerDataManager::StarOfflineTime() { start_routine(OfflineRevenue(), "OfflineRevenue"); }
// The name must equal the one given to start_routine.
void PlayerDataManager::StopOfflineTime() { stop_routine("OfflineRevenue"); }

double PlayerDataManager::ComputeOffLine() {
    auto then = eng::WallClock::parse_local(offline_time);
    if (!then) {
        // An unreadable mark earns nothing rather than a guess.
        eng::log_error("offline time mark is not a date-time: " + offline_time);
        return 0.0;
    }
    double span = world().wall.seconds_since(*then);
    // Eight hours is the cap: ten hours away (36000 s) counts as 28800. A clock set back gives a
    // negative span, which GetOfflineGold's minimum turns into no gold.
    return span >= 28800.0 ? 28800.0 : span;
}

float PlayerDataManager::ComputeDFAOE(float range) {
    std::optional<float> buffed;
    offline_range.emit(range, buffed);
    return buffed.value_or(range);
}

float PlayerDataManager::ComputeDFCDTime(float rate) {
    std::optional<float> buffed;
    offline_rate.emit(rate, buffed);
    return buffed.value_or(rate);
}

// Returns the gold earned while away and lowers the planet's hit points, but leaves crediting the
// gold to the caller. Under five minutes nothing changes.
int64_t PlayerDataManager::GetOfflineGold() {
    double s = ComputeOffLine();
    if (s < 300.0) return 0;
    int64_t hp = CurrentPlanetHP;
    double total = 0.0;
    std::optional<PlanetRow> row = current_row();
    int64_t profit = row ? row->Profit : 0;
    std::vector<OfflineLauncher> launchers;
    offline_launchers.emit(launchers);
    // Launchers share one shrinking population, so list order matters. With hp 10 and blasts of 6,
    // the first kills 6, the second the remaining 4, and a third gets no blast and earns nothing.
    for (const auto& l : launchers) {
        float range = ComputeDFAOE(l.CurrentAOE);
        float rate = ComputeDFCDTime(l.CurrentCD_time);
        int64_t killed = 0;
        std::optional<int> blast;
        if (hp > 0) offline_blast.emit(range, blast);
        if (blast) {
            killed = *blast;
            if (killed > hp) {
                killed = hp;
                hp = 0;
            } else {
                hp -= killed;
            }
        }
        // At 0.5 shots per second, 6 killed and a profit of 10, this is 30 gold a second, or 18000
        // for 600 seconds.
        float per_second = rate * float(killed) * float(profit);
        total += ComputeOffLine() * double(per_second);
    }
    CurrentPlanetHP = hp;
    prefs().set_string(PrefKeys::CurrentPlanetHP, std::to_string(CurrentPlanetHP));
    // Rounding needs a total that fits int64_t, whose maximum is about 9.22e18. The negated test
    // also sends NaN to the maximum.
    if (!(total < 9.2e18)) return INT64_MAX;
    return eng::round_half_even(total);
}

// ---------------------------------------------------------------- sign-in

void PlayerDataManager::InitSignDay() {
    Is_ReceiveSignDay = false;
    int64_t today = world().wall.days_since_1970_local();
    int64_t last = 0;
    if (!eng::parse_i64(SignDayTime, last)) last = 0;
    if (today - last <= 0) return;
    Is_ReceiveSignDay = true;
    // Changed in memory only; ReceiveSignDay stores both values, so an unclaimed day is offered
    // again with the same number after a restart.
    ++SignDay;
    SignDayTime = std::to_string(today);
    eng::log("SignDay:" + std::to_string(today));
}

void PlayerDataManager::ReceiveSignDay() {
    Is_ReceiveSignDay = false;
    prefs().set_string(PrefKeys::SignDay, std::to_string(SignDay));
    prefs().set_string(PrefKeys::SignDayTime, SignDayTime);
}
