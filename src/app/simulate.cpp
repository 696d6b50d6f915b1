/*
 * Plays the real game headless for many hours to measure its balance. run_simulate starts one
 * child process for each strategy and seed, follows their progress through pipes, and sums up the
 * tables they leave behind. In a child, run_child hooks a Player into run_game; before each
 * logical step the Player looks at the game's managers, acts through script actions and direct
 * calls, and keeps running totals. It writes timeline.csv and planets.csv when its hours are over
 * and then quits. The parent reads its figures back from those files, so their column names tie
 * the two sides together.
 */
#include "app/simulate.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "airships/AirShipController.h"
#include "airships/AirShipView.h"
#include "app/game.h"
#include "combat/BattleSignals.h"
#include "combat/PlanetCycle.h"
#include "combat/UnlockDFManager.h"
#include "core/Kinds.h"
#include "core/PlayerDataManager.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/render_components.h"
#include "engine/ui/controls.h"
#include "engine/world.h"
#include "progression/OverlordDataManage.h"
#include "progression/ReadChestManage.h"
#include "skills/SkillUse.h"
#include "ui/AdVideoOverlay.h"
#include "ui/MainWindow_UI.h"
#include "ui/OfflineOffer.h"
#include "ui/PopUp.h"
#include "ui/SuccessScreen.h"

namespace orbit {

namespace {

namespace fs = std::filesystem;

// `hours` means game time for the active player and wall time, breaks included, for the idle one.
// An empty `tables` plays the shipped ones, and 0 `jobs` means one run for each core.
struct SimOptions {
    double hours = 10.0;
    uint64_t seed = 1;
    int seeds = 4;
    std::string strategy = "both";
    std::string tables;
    std::string out;
    int jobs = 0;
};

// One child as the parent sees it. `status` stays -1 until the child has been waited for, which is
// how running and finished ones are told apart. `progress_fd` is the writing end of the pipe in
// the child and the reading end in the parent; after the fork each process has its own copy of
// this record.
struct Run {
    std::string strategy;
    uint64_t seed = 0;
    fs::path dir;
    pid_t pid = -1;
    int progress_fd = -1;
    int percent = 0;
    int status = -1;
};

// ---------------------------------------------------------------- the player

// Plays like a person: taps at a human rate with a charged volley now and then, shoots passing
// ships, buys what the main window's hint would buy, fires skills when ready, moves on from a
// fallen planet after a moment, collects offline gold. The idle player does the same in short
// sessions a few times a day and leaves the game in the background between them.
class Player {
public:
    Player(bool idle, uint64_t seed, double hours, fs::path dir)
        : idle_(idle), hours_(hours), dir_(std::move(dir)), rng_(seed * 7919u + (idle ? 1 : 0)) {}

    // Called before every logical step of the run.
    void step(GameSession& s, int progress_fd) {
        eng::World& w = eng::world();
        const double t = w.clock.run_time; // the script's clock: a pause of the game's time still passes
        // Connected before the test for a loaded game, so that gold won from the very first moment
        // is counted.
        if (!connected_) connect();
        auto* player = PlayerDataManager::_instance;
        // Returns on each step until the loading scene has given way to the planet; the checks
        // below use these two without testing them again.
        if (!player || !PlanetCycle::_instance) return; // still loading

        // The end of a session. Its row is written before the clock jumps, so the break doesn't
        // thin out the rates of the time played.
        if (idle_ && t >= session_end_) {
            sample(t, true);
            double away = idle_break();
            // A break that would pass the full time is not taken; the run ends here instead. With
            // 10 hours (36000 s), 30000 s gone and a break of 7200 s drawn, 37200 is too much and
            // the player finishes.
            if (wall_elapsed(t) + away >= hours_ * 3600.0) {
                finish(t, s);
                return;
            }
            // This moves the wall clock while run_time stands still, so the time away is added up
            // in away_total_ to keep wall_elapsed right.
            run(s, "background", {std::to_string(away)});
            away_total_ += away;
            session_end_ = t + session_length();
            // Offline gold is looked for a second after the return, which gives the offer some
            // steps to appear.
            next_offer_check_ = t + 1.0;
        }
        if (!idle_ && t >= hours_ * 3600.0 - 1.0 / 55.0) {
            finish(t, s);
            return;
        }

        track_planet(t);
        if (t >= next_sample_) {
            sample(t, false);
            next_sample_ = t + 10.0;
            // One byte is enough for 0 to 100, and it is sent just when the number changes, which
            // keeps the pipe nearly empty.
            int pct = int(std::min(100.0, 100.0 * wall_elapsed(t) / (hours_ * 3600.0)));
            if (pct != last_pct_ && progress_fd >= 0) {
                unsigned char b = static_cast<unsigned char>(pct);
                (void)!::write(progress_fd, &b, 1);
                last_pct_ = pct;
            }
        }

        // These checks run about once a second of game time and not on each of the 55 steps.
        if (t >= next_offer_check_) {
            next_offer_check_ = t + 1.0;
            collect_offline();
            // a pop-up that opened by itself (the day's sign-in, a reward) is closed as a
            // player would, so taps reach the planet again; never the success screen, which
            // the escape key would close as its X does
            bool success_open = SuccessScreen::_instance && SuccessScreen::_instance->success_open;
            // a video that began (an offer's video button) is watched to its reward, then closed
            if (auto* ad = AdVideoOverlay::_instance; ad && ad->Showing() && (ad->Rewarded() || ad->Seconds() > 60.0))
                run(s, "ad-close", {});
            if (auto* main = MainWindow_UI::_MainWindow_UI; main && !success_open && !main->OpenWindows().empty())
                run(s, "key", {"escape"});
            // A negative move_on_at_ means that no move is planned. Without that test each check
            // would draw a new delay and push the move further away.
            if (SuccessScreen::_instance && SuccessScreen::_instance->next_button_shown() && move_on_at_ < 0)
                move_on_at_ = t + pick(1.0, 3.0); // reads the screen first
            // a pop-up over the success screen (a fallen planet's keepsake chest) hides its
            // next button: after a few seconds the player closes what is in front
            bool waiting = success_open && !SuccessScreen::_instance->next_button_shown();
            // stuck_since_ is -1 while nothing is in the way. The first check that finds the
            // button hidden notes the time, and the first check more than 4 seconds later presses
            // escape and starts over; a button seen in between clears the note.
            if (!waiting) stuck_since_ = -1;
            else if (stuck_since_ < 0) stuck_since_ = t;
            else if (t - stuck_since_ > 4.0) {
                run(s, "key", {"escape"});
                stuck_since_ = -1;
            }
            // left on a fallen planet all the same (the screen closed under a pop-up): the main
            // window's next-planet button
            auto* cycle = PlanetCycle::_instance;
            // Skipped while a move is already planned, so the planet isn't left twice.
            if (cycle && cycle->phase() == PlanetCycle::Phase::Kept && !cycle->is_end() && move_on_at_ < 0)
                run(s, "click", {"MainWindow/BottomBar/bt_tothePlanet"});
        }
        // Cleared before the action runs, so that one plan gives one move.
        if (move_on_at_ >= 0 && t >= move_on_at_) {
            move_on_at_ = -1;
            run(s, "next-planet", {});
        }

        if (t >= next_shop_) {
            next_shop_ = t + pick(2.0, 5.0);
            shop();
        }
        if (t >= next_skill_) {
            next_skill_ = t + 1.0;
            // Asks for each skill in turn and leaves it to UseSkill to refuse those that can't be
            // used yet.
            for (int k = 1; k <= DataStruct::Skill_Type_Max; ++k) skills::UseSkill(DataStruct::Skill_Type(k));
        }
        // a player reads the success screen instead of tapping through it: a tap on its dim
        // closes it like its X
        if (SuccessScreen::_instance && SuccessScreen::_instance->success_open) return;
        if (t < busy_until_) return; // a finger is down for a volley
        if (t >= next_ship_) {
            // The next attempt is set whether or not a ship is found, so an empty sky is searched
            // at the same slow rate. A shot takes the place of this step's tap at the planet.
            next_ship_ = t + pick(0.8, 1.6);
            if (shoot_ship(s)) return;
        }
        if (t >= next_tap_) {
            // In the script's 540 by 960 picture: the taps scatter up to 45 to each side of a
            // point halfway across and near the middle of the height.
            float x = float(270.0 + pick(-45.0, 45.0)), y = float(470.0 + pick(-45.0, 45.0));
            // About one tap in eight is held down instead, for 1.2 to 2.6 seconds.
            if (pick(0.0, 1.0) < 0.12) { // now and then a charged volley
                double hold = pick(1.2, 2.6);
                run(s, "hold", {std::to_string(x), std::to_string(y), std::to_string(hold)}, t);
                // The tenth of a second on top lets the release have its own frames before the
                // next finger comes down.
                busy_until_ = t + hold + 0.1;
            } else {
                run(s, "tap", {std::to_string(x), std::to_string(y)});
            }
            // Counted from the press for a volley too; after a long hold it is busy_until_ that
            // keeps the next tap back.
            next_tap_ = t + pick(0.22, 0.45);
        }
    }

private:
    // All choices draw from the one generator, so a draw added or removed anywhere shifts each
    // later one, and a seed then plays a different run.
    double pick(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
    // run_time doesn't pass during a break, so the wall time is the time played plus the breaks:
    // 1000 s played after a break of 7200 s is 8200.
    double wall_elapsed(double t) const { return t + away_total_; }
    double session_length() { return pick(180.0, 420.0); }
    double idle_break() { return pick(2.0, 4.0) * 3600.0; }

    // Runs an action from the script's own table without parsing a line, so its check of the
    // arguments is not made: what is passed must already be valid. A verb nobody registered is
    // quietly ignored. Left at -1, `at` becomes the present moment, which actions such as hold
    // need to find their end.
    static void run(GameSession& s, const std::string& verb, std::vector<std::string> args, double at = -1) {
        auto& actions = diag::script_actions();
        auto it = actions.find(verb);
        if (it == actions.end()) return;
        diag::ScriptAction a;
        a.at = at >= 0 ? at : eng::world().clock.run_time;
        a.verb = verb;
        a.args = std::move(args);
        it->second.run(a, s);
    }

    void connect() {
        connected_ = true;
        // The handlers capture this player, so it has to outlive the run; run_child keeps it on
        // its stack around run_game.
        BattleSignals::GoldWon.connect([this](const eng::vec3&, int64_t gold, bool, int count) {
            // A count below 1 is taken as one and gold that isn't positive adds nothing: 50 gold
            // with a count of 3 adds 150.
            won_ += gold > 0 ? double(gold) * double(std::max(1, count)) : 0.0;
        });
        BattleSignals::PeopleLost.connect([this](int64_t lost, bool) { people_ += double(std::max<int64_t>(0, lost)); });
    }

    // Presses the offer's own button and takes the growth of the purse across the click as offline
    // income, so gold paid later than the click would not be counted here.
    void collect_offline() {
        auto* offer = OfflineOffer::_instance;
        if (!offer || !offer->OfflinePlane.get() || !offer->OfflinePlane.get()->active_in_hierarchy()) return;
        auto* button = offer->OfflineReceive.get() ? offer->OfflineReceive.get()->get_component<eng::ui::Button>() : nullptr;
        if (!button) return;
        int64_t before = PlayerDataManager::_instance->GoldCoin;
        button->click();
        offline_ += double(std::max<int64_t>(0, PlayerDataManager::_instance->GoldCoin - before));
    }

    // What the upgrade hint offers, as long as it offers something (a few a visit).
    void shop() {
        auto* over = OverlordDataManage::_instance;
        if (over && over->loaded())
            for (int i = 0; i < 8; ++i) {
                // The hint's first number picks the purchase: 1 is the overlord's level, 2 the
                // project named by the second number, and anything else buys nothing and ends the
                // loop. A refused purchase ends it too, and eight is the most for one visit.
                auto hint = over->GetOverLordUpData();
                bool bought = hint[0] == 1 ? over->BuyOverLordLevel() : hint[0] == 2 && over->BuyProjectLevel(hint[1]);
                if (!bought) break;
                ++purchases_;
            }
        for (int k = 1; k <= DataStruct::Skill_Type_Max; ++k)
            if (skills::BuySkillLevel(DataStruct::Skill_Type(k))) ++purchases_;
        open_chests();
        // the missiles whose fragments (and diamonds) reach their next level
        if (auto* df = UnlockDFManager::_instance; df && df->loaded()) {
            // The keys are copied first, so no purchase is made while the list from GetAllDFData
            // is being walked.
            std::vector<std::string> keys;
            for (const auto& m : df->GetAllDFData()) keys.push_back(m.Key);
            for (const auto& k : keys)
                while (PopUp::BuyLevel(k, nullptr)) ++purchases_;
        }
    }

    // The held chests as a player opens them from the chest bar: gold and diamonds at once,
    // fragment chests once their free opening comes, upgrade offers when they can be paid.
    // Paid as the opening screen pays them, without the cards' show.
    void open_chests() {
        // Runs on each visit to the shop, so a chest that can't be opened yet is simply tried
        // again a few seconds later.
        auto* chests = ReadChestManage::_instance;
        if (!chests) return;
        // The ids are collected first because chests are deleted on the way. Each one is then
        // looked up again and skipped if it is gone.
        std::vector<int64_t> ids;
        for (const auto& c : chests->GetALlChestData()) ids.push_back(c.OnceID);
        for (int64_t id : ids) {
            ChestData* c = chests->GetChestData(id);
            if (!c) continue;
            switch (c->chest_type) {
            case ChestKind::Gold:
            case ChestKind::Diamond:
                // The awards are paid before the chest is deleted, as `c` points to the data of
                // that chest.
                c->ReceiveAwards(1.0f);
                chests->DeleteChest(id);
                break;
            case ChestKind::Fragment:
                // A fragment chest that isn't due stays where it is for a later visit.
                if (!c->IsOverdue()) break;
                c->ReceiveAwards(1.0f);
                chests->DeleteChest(id);
                break;
            case ChestKind::Upgrade:
                if (chests->UpgradeMissile(id, nullptr)) ++purchases_;
                break;
            default: break;
            }
        }
    }

    // Taps the first ship in the list that can be reached, not the nearest. False tells the caller
    // that no tap was spent, so the planet may be tapped in the same step.
    bool shoot_ship(GameSession& s) {
        eng::Node* parent = eng::world().find("AirShip_Parent");
        eng::Camera* cam = eng::world().main_camera();
        if (!parent || !cam) return false;
        std::vector<AirShipView*> views;
        parent->get_components_in_children(views);
        for (AirShipView* v : views) {
            // A ship that has already been shot down may still be in the tree until its node goes,
            // and would waste the tap.
            if (v->node().destroying()) continue;
            eng::vec3 p = cam->world_to_screen(v->node().position());
            // The reverse of what the tap action does with its arguments: on a screen 1080 wide, a
            // ship at pixel 540 becomes 270 here and 540 again in the action.
            float x = p.x * 540.0f / float(eng::world().screen_width());
            float y = p.y * 960.0f / float(eng::world().screen_height());
            if (x < 20 || x > 520 || y < 180 || y > 900) continue; // off screen or under the top bar
            run(s, "tap", {std::to_string(x), std::to_string(y)});
            return true;
        }
        return false;
    }

    // A planet's entry is made when the id changes, so the first call just notes where the run
    // begins, and the planet still being played at the end gets no entry. Arrival and departure
    // are wall times, while the time played is measured by run_time and so leaves out the breaks.
    void track_planet(double t) {
        std::string id = PlayerDataManager::_instance->CurrentPlanetID;
        if (id == planet_) return;
        if (!planet_.empty()) planets_.push_back({planet_, arrived_, wall_elapsed(t), t - arrived_game_});
        planet_ = id;
        arrived_ = wall_elapsed(t);
        arrived_game_ = t;
    }

    // Adds a row with the rates since the row before it, then makes the present totals the base
    // for the next one. The totals themselves are never reset.
    void sample(double t, bool session_end) {
        auto* p = PlayerDataManager::_instance;
        double wall = wall_elapsed(t);
        // Income is spread over wall time and damage over game time. After a break of 10800 s and
        // 10 s of play, 5405 offline gold is 0.5 a second, while damage is divided by the 10 s
        // alone. The tiny floor covers two rows at the same moment, as when an idle run ends:
        // nothing has changed between them, so the rates come out as 0.
        double dt = std::max(1e-9, wall - last_wall_);
        double game_dt = std::max(1e-9, t - last_game_);
        double airships = double(AirshipStats::get().gold);
        // The total won contains the airships' gold as well, so their share is taken off to leave
        // what the planet gave.
        double planet_gold = std::max(0.0, won_ - airships);
        Row r;
        r.wall = wall;
        r.game = t;
        r.planet = p->CurrentPlanetID;
        r.destroyed = PlanetCycle::_instance->planets_destroyed;
        r.gold = p->GoldCoin;
        r.diamonds = p->Diamond;
        r.dps = (people_ - last_people_) / game_dt;
        r.planet_ps = (planet_gold - last_planet_) / dt;
        r.airship_ps = (airships - last_airship_) / dt;
        r.offline_ps = (offline_ - last_offline_) / dt;
        r.purchases = purchases_;
        r.session_end = session_end;
        rows_.push_back(r);
        last_wall_ = wall;
        last_game_ = t;
        last_people_ = people_;
        last_planet_ = planet_gold;
        last_airship_ = airships;
        last_offline_ = offline_;
    }

    // Reached from inside a step. It writes both tables and asks the session to quit, which ends
    // the run before the next frame; done_ keeps the files from being written a second time.
    void finish(double t, GameSession& s) {
        if (done_) return;
        done_ = true;
        sample(t, true);
        std::ofstream tl(dir_ / "timeline.csv");
        // run_simulate finds its columns by these names, so "planets_destroyed" and "gold" can't
        // be renamed here alone. The values below must stay in the header's order.
        tl << "wall_seconds,game_seconds,planet,planets_destroyed,gold,diamonds,damage_per_second,"
              "income_planet_per_second,income_airships_per_second,income_offline_per_second,purchases\n";
        for (const Row& r : rows_)
            tl << r.wall << ',' << r.game << ',' << r.planet << ',' << r.destroyed << ',' << r.gold << ',' << r.diamonds
               << ',' << r.dps << ',' << r.planet_ps << ',' << r.airship_ps << ',' << r.offline_ps << ',' << r.purchases
               << '\n';
        std::ofstream pl(dir_ / "planets.csv");
        pl << "planet,arrived_wall_seconds,left_wall_seconds,minutes_played\n";
        // Time played is kept in seconds and written in minutes.
        for (const auto& p : planets_) pl << p.id << ',' << p.arrived << ',' << p.left << ',' << p.played / 60.0 << '\n';
        s.quit();
    }

    // `wall` includes the idle player's breaks and `game` doesn't. The rates belong to the stretch
    // since the row before, the other numbers to the moment itself.
    struct Row {
        double wall = 0, game = 0;
        std::string planet;
        int destroyed = 0;
        int64_t gold = 0, diamonds = 0;
        double dps = 0, planet_ps = 0, airship_ps = 0, offline_ps = 0;
        int purchases = 0;
        bool session_end = false;
    };
    struct PlanetTime {
        std::string id;
        double arrived, left, played;
    };

    bool idle_;
    double hours_;
    fs::path dir_;
    std::mt19937_64 rng_;
    bool connected_ = false, done_ = false;
    // The idle player's first session lasts five minutes; later ones are drawn by session_length.
    double session_end_ = 300.0, away_total_ = 0.0;
    // Times on the run's clock. Starting at 0, they make each activity due on the first step after
    // loading.
    double next_sample_ = 0, next_offer_check_ = 0, next_shop_ = 0, next_skill_ = 0, next_ship_ = 0, next_tap_ = 0;
    double busy_until_ = 0, move_on_at_ = -1;
    double stuck_since_ = -1; // the success screen up without its next button since
    // Totals since the start; the last_ values below are copies of them from the most recent row.
    double won_ = 0, people_ = 0, offline_ = 0;
    double last_wall_ = 0, last_game_ = 0, last_people_ = 0, last_planet_ = 0, last_airship_ = 0, last_offline_ = 0;
    int purchases_ = 0, last_pct_ = -1;
    std::string planet_;
    double arrived_ = 0, arrived_game_ = 0;
    std::vector<Row> rows_;
    std::vector<PlanetTime> planets_;
};

// ---------------------------------------------------------------- one run (a child process)

// An assets folder that is the shipped one with the tables of `tables` laid over it.
bool overlay_assets(const fs::path& tables, const fs::path& into, std::string* why) {
    std::error_code ec;
    fs::create_directories(into, ec);
    for (const auto& e : fs::directory_iterator(eng::assets_dir())) {
        std::string name = e.path().filename().string();
        // These two folders are real copies because tables are written into them next. The rest is
        // linked, which is quicker and leaves the shipped files untouched.
        if (name == "Xml" || name == "Json") {
            fs::copy(e.path(), into / name, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        } else {
            // The target is made absolute, as a relative link would be resolved from the new
            // folder and not from where the program runs.
            fs::create_directory_symlink(fs::absolute(e.path()), into / name, ec);
            if (ec) fs::create_symlink(fs::absolute(e.path()), into / name, ec); // a file, not a folder
        }
        if (ec) {
            *why = "cannot lay out " + (into / name).string() + ": " + ec.message();
            return false;
        }
    }
    // The folder of tables may have an Xml folder inside or hold the XML files directly. Tables it
    // doesn't contain keep their shipped version.
    fs::path xml = fs::is_directory(tables / "Xml") ? tables / "Xml" : tables;
    for (const auto& e : fs::directory_iterator(xml, ec))
        if (e.path().extension() == ".xml")
            fs::copy_file(e.path(), into / "Xml" / e.path().filename(), fs::copy_options::overwrite_existing, ec);
    if (fs::is_directory(tables / "Json"))
        fs::copy(tables / "Json", into / "Json", fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) *why = ec.message();
    return !ec;
}

int run_child(const Run& r, const SimOptions& so, const std::string& exe, const std::string& assets) {
    GameOptions o;
    o.headless = true;
    o.exe_path = exe;
    o.assets_dir = assets;
    // A data folder of its own for each run, so runs side by side don't share preferences or logs.
    o.data_dir = (r.dir / "data").string();
    o.seed = r.seed;
    o.report_file = (r.dir / "report.json").string();
    // Fixed, so that a run doesn't depend on the locale of the machine.
    o.lang = "en";
    o.tutorial_done = true; // the balance is of the game after the tutorial
    Player player(r.strategy == "idle", r.seed, so.hours, r.dir);
    int fd = r.progress_fd;
    // The player is captured by reference, which holds because run_game returns before it goes out
    // of scope. The options set no time limit, so it is the player who ends the run.
    o.before_step = [&player, fd](GameSession& s) { player.step(s, fd); };
    return run_game(o);
}

// ---------------------------------------------------------------- the parent

// Redrawn in place on a terminal; elsewhere (CI logs) a line at every tenth.
void draw_bar(const std::vector<Run>& runs) {
    // Kept between calls, so that nothing is printed while the picture would stay the same.
    static int last = -1;
    int sum = 0, done = 0;
    for (const Run& r : runs) {
        sum += r.percent;
        done += r.status >= 0 ? 1 : 0;
    }
    // The plain average over the runs. One that failed keeps the last percentage it reported.
    int pct = runs.empty() ? 100 : sum / int(runs.size());
    const bool tty = ::isatty(STDERR_FILENO) != 0;
    // On a terminal a change in either number redraws: 42 percent with 3 runs done is 42003.
    // Elsewhere 40 to 49 percent all give 4, which makes one line for each tenth.
    int shown = tty ? pct * 1000 + done : pct / 10;
    if (shown == last) return;
    last = shown;
    const int width = 40;
    // At 42 percent, 16 of the 40 places are filled; the rest become dots.
    std::string bar(size_t(width * pct / 100), '#');
    bar.resize(width, '.');
    std::fprintf(stderr, "%ssimulate [%s] %3d%%  %d of %zu runs done%s", tty ? "\r" : "", bar.c_str(), pct, done,
                 runs.size(), tty ? "" : "\n");
    std::fflush(stderr);
}

// The last value of a column of a run's timeline.
std::optional<double> last_value(const fs::path& csv, const std::string& name) {
    // A file that can't be opened reads as empty and ends in no value, like a table that has a
    // header but no rows yet.
    std::ifstream in(csv);
    std::string header, line, last;
    std::getline(in, header);
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    std::vector<std::string> names, values;
    std::stringstream hs(header), ls(last);
    for (std::string c; std::getline(hs, c, ',');) names.push_back(c);
    for (std::string c; std::getline(ls, c, ',');) values.push_back(c);
    // A name that isn't in the header gives the number of columns, which the next test turns into
    // no value.
    auto idx = size_t(std::find(names.begin(), names.end(), name) - names.begin());
    if (idx >= values.size()) return std::nullopt;
    try {
        // Throws on an empty or non-numeric cell; the caller then counts the run as failed.
        return std::stod(values[idx]);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

// Returns 0 when all runs succeeded, 1 when at least one failed and 2 when the setup did; wrong
// arguments give the code CLI11 picks for them.
int run_simulate(const std::vector<std::string>& args, const std::string& exe_path) {
    CLI::App app{"orbitstrike simulate: the real game played headless for hours by strategies that play\n"
                 "like a person; writes timeline.csv, planets.csv and plots for every run"};
    SimOptions so;
    app.add_option("--hours", so.hours, "hours to play (game time for the active player, wall time for the idle one)")
        ->check(CLI::Range(0.01, 1000.0));
    app.add_option("--seed", so.seed, "first seed (default 1)");
    app.add_option("--seeds", so.seeds, "seeds per strategy (default 4)")->check(CLI::Range(1, 64));
    app.add_option("--strategy", so.strategy, "active, idle or both (default)")
        ->check(CLI::IsMember({"active", "idle", "both"}));
    app.add_option("--tables", so.tables, "folder of tables to play instead of the shipped ones (Xml/ and Json/, or XML files)");
    app.add_option("--out", so.out, "folder for the results")->required();
    app.add_option("--jobs", so.jobs, "runs at once (default: the machine's cores)")->check(CLI::Range(1, 256));
    // CLI11 takes a vector of arguments from its back, so the words go in reversed.
    std::vector<std::string> argv_rev(args.rbegin(), args.rend());
    try {
        app.parse(argv_rev);
    } catch (const CLI::ParseError& e) {
        // A request for help arrives here too; exit prints the text that fits and returns the
        // code, 0 for help.
        return app.exit(e);
    }
    std::string looked;
    if (!eng::locate_assets(exe_path, &looked)) {
        std::fprintf(stderr, "orbitstrike: no assets folder found (looked in: %s)\n", looked.c_str());
        return 2;
    }
    fs::path out = fs::absolute(so.out);
    std::error_code ec;
    fs::create_directories(out, ec);
    // Remembered apart from `assets`, which may become the overlay below: the plotting script is
    // looked for beside the shipped folder.
    const std::string shipped = eng::assets_dir();
    std::string assets = shipped;
    if (!so.tables.empty()) {
        std::string why;
        // The overlay of an earlier call goes first, so its tables can't mix with the new ones.
        fs::remove_all(out / "assets", ec);
        if (!overlay_assets(fs::absolute(so.tables), out / "assets", &why)) {
            std::fprintf(stderr, "orbitstrike: %s\n", why.c_str());
            return 2;
        }
        assets = (out / "assets").string();
    }

    std::vector<Run> runs;
    for (const char* s : {"active", "idle"}) {
        if (so.strategy != "both" && so.strategy != s) continue;
        for (int i = 0; i < so.seeds; ++i) {
            Run r;
            r.strategy = s;
            // Both strategies play the same row of seeds: a first seed of 1 with four seeds gives
            // 1 to 4 for each.
            r.seed = so.seed + uint64_t(i);
            r.dir = out / (std::string(s) + "-seed" + std::to_string(r.seed));
            // Clears an earlier run of the same strategy and seed, saved progress included, so the
            // game starts from the beginning. Folders of other seeds stay.
            fs::remove_all(r.dir, ec);
            fs::create_directories(r.dir, ec);
            runs.push_back(r);
        }
    }
    // The library may answer 0 when it can't tell the number of cores; one run at a time is the
    // least.
    int jobs = so.jobs > 0 ? so.jobs : int(std::max(1u, std::thread::hardware_concurrency()));
    size_t next = 0, running = 0;
    // Text still in the output buffers would be copied into each child by the fork and printed
    // again from there.
    std::fflush(nullptr);
    while (next < runs.size() || running > 0) {
        while (running < size_t(jobs) && next < runs.size()) {
            // The reference stays good because `runs` no longer grows after this point.
            Run& r = runs[next++];
            // The child writes its percentage into fds[1] and the parent reads fds[0], each
            // closing the end it doesn't use. If the parent kept the writing end open, the pipe
            // would never report a hang-up and a finished run would go unnoticed.
            int fds[2];
            if (::pipe(fds) != 0) return 2;
            // A process for each run, since the game keeps its world and its managers in globals:
            // two games can't share one process at the same time.
            pid_t pid = ::fork();
            if (pid == 0) {
                ::close(fds[0]);
                r.progress_fd = fds[1];
                // a run's own lines go to its folder; the terminal keeps the progress bar
                if (!std::freopen((r.dir / "stderr.txt").c_str(), "w", stderr)) ::_exit(2);
                if (!std::freopen((r.dir / "stdout.txt").c_str(), "w", stdout)) ::_exit(2);
                int rc = run_child(r, so, exe_path, assets);
                // The _exit that follows doesn't flush the output buffers, so the last lines of
                // the logs are written here. It also keeps the child from returning into the
                // parent's loop and starting runs itself.
                std::fflush(nullptr);
                ::_exit(rc);
            }
            ::close(fds[1]);
            r.pid = pid;
            r.progress_fd = fds[0];
            ++running;
        }
        // Built anew in each round from the runs that are still going; `owners` has the same
        // order, so an index in one fits the other.
        std::vector<pollfd> pfds;
        std::vector<Run*> owners;
        for (Run& r : runs)
            if (r.pid > 0 && r.status < 0) {
                pfds.push_back({r.progress_fd, POLLIN, 0});
                owners.push_back(&r);
            }
        ::poll(pfds.data(), pfds.size(), 200);
        for (size_t i = 0; i < pfds.size(); ++i) {
            Run& r = *owners[i];
            // The child's end closes its side of the pipe, which shows up as a hang-up, or as a
            // read of 0 bytes.
            bool ended = (pfds[i].revents & (POLLHUP | POLLERR)) != 0;
            if (pfds[i].revents & POLLIN) {
                unsigned char buf[64];
                ssize_t n = ::read(r.progress_fd, buf, sizeof buf);
                // Several percentages may have piled up; the last byte is the newest.
                if (n > 0) r.percent = buf[n - 1];
                if (n == 0) ended = true;
            }
            if (ended) {
                int st = 0;
                ::waitpid(r.pid, &st, 0);
                // A child that was ended by a signal has no exit code of its own, so it is given
                // 128, which counts as failed like the other codes above 0.
                r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
                ::close(r.progress_fd);
                // A successful run counts as complete whatever it reported last; the idle player
                // can finish early, before a break that wouldn't fit.
                if (r.status == 0) r.percent = 100;
                --running;
            }
        }
        draw_bar(runs);
    }
    std::fprintf(stderr, "\n");

    // The spread over the seeds: planets destroyed and gold at the end, per strategy.
    nlohmann::json summary = nlohmann::json::object();
    bool failed = false;
    for (const char* s : {"active", "idle"}) {
        std::vector<double> planets, gold;
        for (const Run& r : runs) {
            if (r.strategy != s) continue;
            auto p = last_value(r.dir / "timeline.csv", "planets_destroyed");
            auto g = last_value(r.dir / "timeline.csv", "gold");
            // An exit code of 0 isn't enough: without a readable last row there is nothing to
            // compare. Failed runs are named and left out of the spread, while the others still
            // count.
            if (r.status != 0 || !p || !g) {
                std::fprintf(stderr, "run %s failed (exit %d); see %s\n", r.dir.filename().c_str(), r.status,
                             (r.dir / "stderr.txt").c_str());
                failed = true;
                continue;
            }
            planets.push_back(*p);
            gold.push_back(*g);
        }
        // Covers a strategy that wasn't asked for and one with no successful run; front and back
        // need at least one value.
        if (planets.empty()) continue;
        // The two lists are sorted separately, so the smallest number of planets and the smallest
        // purse may come from different runs.
        std::sort(planets.begin(), planets.end());
        std::sort(gold.begin(), gold.end());
        auto spread = [](const std::vector<double>& v) {
            // Expects sorted values. With an even number of runs the median is the upper of the
            // middle two: of four, the third.
            return nlohmann::json{{"min", v.front()}, {"median", v[v.size() / 2]}, {"max", v.back()}};
        };
        summary[s] = {{"runs", planets.size()}, {"planets_destroyed", spread(planets)}, {"gold_at_end", spread(gold)}};
        std::printf("%-6s %zu runs over %.1f h: planets destroyed %g / %g / %g, gold at the end %g / %g / %g "
                    "(min / median / max)\n",
                    s, planets.size(), so.hours, planets.front(), planets[planets.size() / 2], planets.back(),
                    gold.front(), gold[gold.size() / 2], gold.back());
    }
    summary["hours"] = so.hours;
    std::ofstream(out / "summary.json") << summary.dump(2) << "\n";

    // The plots, by the plotting script beside the other tools.
    fs::path plot = fs::path(shipped) / ".." / "tools" / "sim_plots.py";
    // The plots are an extra: a missing script is passed over in silence, and one that fails
    // prints a line without changing the exit code.
    if (fs::exists(plot)) {
        // the system's Python: the plotting library is a Debian package
        std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        // The quotes keep a path with spaces together as one argument.
        std::string cmd = python + " '" + plot.string() + "' '" + out.string() + "'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "simulate: the plots could not be drawn (%s)\n", cmd.c_str());
    }
    std::printf("results in %s\n", out.c_str());
    return failed ? 1 : 0;
}

} // namespace orbit
