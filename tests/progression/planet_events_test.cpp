// Planet events: progress by kind, time windows, offers and their expiry, what accepting pays
// and grants, the lock, the two save files and the bad entries they may hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/PlayerDataManager.h"
#include "core/WriteReadDJsonData.h"
#include "progression/EventActionDataManage.h"
#include "progression/buff_fixture.h"
#include "services/ads.h"
#include "services/answering_ads.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadDFData.h"
#include "tables/ReadSkillData.h"

namespace {

using bufftest::Buff_Type;
using DataStruct::Event_Action_Type;
using DataStruct::Event_Type;
using DataStruct::Skill_Type;

// Feeds small hand-written event and action tables to the event manager, reports kills and people
// shares to it, and checks the progress, offers, payments and save files that result. The rows
// link by ID: an event names the action it offers, and an action can name a missile, skill, buff,
// ship or further action. Starting a run rebuilds the world but leaves the scratch folder alone,
// so what survives a restart is what the manager saved. Windows and lifetimes are tested by
// shifting the wall clock, with no waiting.
enum Button { B_NULL = 0, ADD_GOLD = 1, ADD_DIAMOND = 2, CONSUME_GOLD = 3, CONSUME_DIAMOND = 4, LOOK_AD = 5, B_FREE = 6 };

// Builds one row for the event trigger table. The kind goes in as its integer value, and a time of
// 0 means the count has no window.
std::string event(int id, Event_Type kind, int number, int time, int action) {
    return "<item ID=\"" + std::to_string(id) + "\" Type=\"" + std::to_string(int(kind)) + "\" Number=\"" +
           std::to_string(number) + "\" Time=\"" + std::to_string(time) + "\" Action=\"" + std::to_string(action) + "\"/>\n";
}
// Builds one row for the event action table. The button and its amount say what accepting pays or
// costs; the kind and n say what it grants. Leaving time out gives an offer that never expires.
std::string action(int id, Button button, int amount, Event_Action_Type kind, int n, int time = 0) {
    return "<item ID=\"" + std::to_string(id) + "\" button_type=\"" + std::to_string(int(button)) + "\" button_number=\"" +
           std::to_string(amount) + "\" Action_type=\"" + std::to_string(int(kind)) + "\" Action_number=\"" +
           std::to_string(n) + "\" Time=\"" + std::to_string(time) + "\"/>\n";
}

// The three pointers at the end belong to nodes of the current world. start() replaces that world
// and sets them again, so a pointer or offer reference taken before a start() must not be used
// after it.
class PlanetEvents : public bufftest::BuffFixture {
protected:
    void SetUp() override {
        BuffFixture::SetUp();
        // The real missile and skill tables are needed because offers are checked against them:
        // missile 1001 and skill 3 have to exist, while 4242 and 9 must stay unknown for the
        // bad-row test.
        for (const char* t : {"Xml/导弹表.xml", "Xml/技能表.xml"})
            std::filesystem::copy_file(std::filesystem::path(ORBIT_SOURCE_ASSETS) / t, dir_ / "assets" / t);
        // Buff 3003 is what action 104 grants. There is deliberately no row 3009, so action 110
        // can be accepted without any buff starting.
        write_table("Buff表", buff(3001, Buff_Type::SKILL_CD_TIME, 10000, 600) + buff(3003, Buff_Type::MISSILE_FREQUENCY, 10000, 600));
        // Events 1, 6, 7 and 8 all lead to action 101, which lets a test see how one pending offer
        // affects other events. Changing a number here shifts the thresholds that the tests count
        // towards.
        write_table("事件触发表",
                    event(1, Event_Type::ESCAPE_CAPSULE_BOOM, 3, 60, 101) +   // three capsules within a minute
                        event(2, Event_Type::ESCAPE_CAPSULE_BOOM, 2, 0, 102) + // the same kind, no window
                        event(3, Event_Type::PLANET_PEOPLE_SURPLUS, 50, 0, 103) +
                        event(4, Event_Type::PLANET_PEOPLE_HAVE, 80, 0, 104) +
                        event(5, Event_Type::WAR_SHIP_BOOM, 1, 0, 999) +     // an action the table lacks
                        event(6, Event_Type::WAR_SHIP_NO_BOOM, 2, 0, 101) +  // the offer of event 1
                        event(7, Event_Type::PLANET_PEOPLE_HAVE, 80, 0, 101) +
                        event(8, Event_Type::REWARD, 1, 0, 101));
        // Actions 101 to 106 and 111 to 113 can be offered. 107, 108 and 109 name a missile, a
        // skill and a further action that do not exist, and 113 names itself.
        write_table("事件行为表",
                    action(101, ADD_GOLD, 500, Event_Action_Type::FREE, 0) +
                        action(102, CONSUME_GOLD, 300, Event_Action_Type::UP_MISSILE_LEVEL, 1001, 300) +
                        action(103, ADD_DIAMOND, 7, Event_Action_Type::UP_SKILL_LEVEL, 3) +
                        action(104, CONSUME_DIAMOND, 5, Event_Action_Type::ADD_BUFF, 3003) +
                        action(105, LOOK_AD, 0, Event_Action_Type::SHOW_ESCAPE_CAPSULE, 2001, 300) +
                        action(106, B_FREE, 0, Event_Action_Type::GET_EVENT, 101) +
                        action(107, B_NULL, 0, Event_Action_Type::UP_MISSILE_LEVEL, 4242) +
                        action(108, B_NULL, 0, Event_Action_Type::UP_SKILL_LEVEL, 9) +
                        action(109, B_NULL, 0, Event_Action_Type::GET_EVENT, 4040) +
                        action(110, B_NULL, 0, Event_Action_Type::ADD_BUFF, 3009) +
                        action(111, B_NULL, 0, Event_Action_Type::SHOW_WAR_SHIP, 0) +
                        action(112, B_NULL, 0, Event_Action_Type::SHOW_RESCUE_MODULE, 2003) +
                        action(113, ADD_GOLD, 10, Event_Action_Type::GET_EVENT, 113));
        // Events 7 and 8 stay out of the default run. Event 7 has the kind and threshold of event
        // 4, so it would complete on the same report.
        start({1, 2, 3, 4, 5, 6});
    }
    void TearDown() override {
        // A video test leaves its answering ads installed, so they are removed here before the
        // next test can meet them.
        services::install_ads(nullptr);
        BuffFixture::TearDown();
    }

    // A run on a planet with these events: tables, sources and the event manager with their
    // first frame, then the player state and the planet row (creation only), then its events.
    void start(std::vector<int> planet_events, int64_t hp = 1000) {
        // Everything from the previous world is gone after this call, while the save files stay.
        // Calling start() twice in a test therefore acts as a restart of the game.
        restart_tables();
        player = spawn<PlayerDataManager>("Player");
        player->CurrentPlanetHP = hp;
        planets = spawn<PlanentDataMaganer>("Planets");
        planets->used_planet_data.ID = 1001;
        planets->used_planet_data.Event_list = std::move(planet_events);
        // This has to come last, because it works from the planet's health and event list set just
        // above. With health 0 it starts no events.
        m->InitEventLogData();
    }
    void restart_tables() {
        eng::reset_world();
        eng::Node* t = eng::world().create_node("EventTables");
        t->add_component<ReadEventData>();
        t->add_component<ReadEventActionData>();
        t->add_component<ReadSkillData>();
        // Unlike the other tables here, this reader is told which file to load. Without the
        // missile table, action 102 could not be checked against missile 1001.
        t->add_component<ReadDFData>()->ReadDFDataFile("Xml/导弹表");
        spawn_sources();
        m = spawn<EventActionDataManage>("EventManagers");
        frame();
    }
    // For kills n is added to the count; for the people shares it is the current percentage and
    // replaces the previous value.
    void report(Event_Type kind, float n = 1) { m->AddEventLogCompleteNumber(kind, n); }
    // Moves the wall clock without stepping a frame, so whatever changes afterwards was worked out
    // from the time when it was asked for.
    void later(double seconds) { eng::world().wall.shift(seconds); }
    // Returns null for an event that is not in the list, for example one completed before a
    // restart. The pointer leads into the manager's own list, so fetch it again after anything
    // that may rebuild that list.
    const EventLogData* log_of(int id) const {
        for (const auto& e : m->_eventLogDataList)
            if (e.ID == id) return &e;
        return nullptr;
    }
    // Keeps the order of the manager's list, so comparing the result also checks the order in
    // which offers were made.
    std::vector<int> offer_ids() const {
        std::vector<int> ids;
        for (const auto& a : m->_eventActionDataList) ids.push_back(a.ID);
        return ids;
    }
    // Reads through the game's own save layer, so the text compared is the plain JSON and not the
    // bytes on disk. A file that cannot be loaded fails the test and returns whatever text was
    // read.
    static std::string file(const char* name) {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(name, &json), LoadResult::Loaded) << name;
        return json;
    }
    // Goes through the save layer as well, so the manager accepts the file as one of its own and
    // the test reaches the checks on its entries.
    void write_file(const char* name, const std::string& json) { ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(json, name)); }
    static bool has_error(const std::string& part) {
        for (const auto& l : eng::log_captured())
            if (l.rfind("error: ", 0) == 0 && l.find(part) != std::string::npos) return true;
        return false;
    }

    EventActionDataManage* m = nullptr;
    PlayerDataManager* player = nullptr;
    PlanentDataMaganer* planets = nullptr;
};

TEST_F(PlanetEvents, ThreeCapsulesWithinTheWindowCompleteTheEventAndMakeItsOffer) {
    std::vector<int> announced;
    EventActionDataManage::OfferMade.connect([&](const EventActionData& a) { announced.push_back(a.ID); });
    ASSERT_EQ(m->_eventLogDataList.size(), 6u);
    EXPECT_EQ(log_of(1)->start_time, "null") << "no window before the first report";
    const int64_t t0 = now();
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_EQ(log_of(1)->start_time, eng::WallClock::format_local(t0)) << "the first kill opens the window";
    later(30);
    report(Event_Type::ESCAPE_CAPSULE_NO_BOOM); // an escape is another kind
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_TRUE(log_of(2)->is_complete) << "both events of the kind count every kill";
    // The third kill comes 30 + 29 = 59 s after the first, one second inside the 60 s window.
    later(29);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_TRUE(log_of(1)->is_complete);
    // Event 2 needs two kills and finishes on the second report; event 1 needs three and finishes
    // on the third. Its offer 102 therefore comes before 101, and the same order shows in the
    // signal and the completed list.
    EXPECT_EQ(offer_ids(), (std::vector<int>{102, 101}));
    EXPECT_EQ(announced, (std::vector<int>{102, 101}));
    EXPECT_EQ(m->_completeLogData, (std::vector<int>{2, 1}));
    EXPECT_EQ(file(EventActionDataManage::kCompletedFile), "[2,1]");
    const auto& offer = m->_eventActionDataList[1];
    EXPECT_EQ(offer.duration, 0);
    // The planet ID is kept as text but must read as a number from 1001 to 1060. The test accepts
    // any value in that range.
    int icon = std::stoi(offer.planet_id);
    EXPECT_TRUE(icon >= 1001 && icon <= 1060) << offer.planet_id;
    // The start times and planet IDs differ from run to run, so they are taken from the live
    // offers. The rest is fixed text and pins the field names, their order and the four fields
    // saved per offer.
    EXPECT_EQ(file(EventActionDataManage::kOffersFile),
              "[{\"ID\":102,\"start_time\":\"" + m->_eventActionDataList[0].start_time + "\",\"duration\":300,\"planet_id\":\"" +
                  m->_eventActionDataList[0].planet_id + "\"},{\"ID\":101,\"start_time\":\"" + offer.start_time +
                  "\",\"duration\":0,\"planet_id\":\"" + offer.planet_id + "\"}]");
    EXPECT_TRUE(eng::log_contains("SAVE DATA:[2,1]"));
}

// The window is fixed at the first kill and does not slide. The kill at 10 s is only 50.5 s older
// than the one at 60.5 s, yet it is dropped too: the count goes from 2 to 1, not to 3 or 2.
TEST_F(PlanetEvents, AKillAfterTheWindowStartsTheCountAgainFromThatKill) {
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    later(10);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 2);
    later(50.5); // 60.5 s after the first kill
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 1) << "the late kill is the first of a new window";
    EXPECT_EQ(log_of(1)->start_time, eng::WallClock::format_local(now()));
    EXPECT_FALSE(log_of(1)->is_complete);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    EXPECT_TRUE(log_of(1)->is_complete);
}

TEST_F(PlanetEvents, TheShareEventsCompleteAtTheirThresholds) {
    struct Case {
        float share;
        bool surplus_done; // event 3: 50 % or less
        // Both limits are inclusive: 50 and 80 complete their events, 50.1 and 79.9 complete
        // neither. A share below zero still counts as 50 or less.
        bool have_done;    // event 4: 80 % or more
    } cases[] = {{95, false, true}, {80, false, true}, {79.9f, false, false}, {50.1f, false, false},
                 {50, true, false}, {-3, true, false}};
    for (const auto& c : cases) {
        start({3, 4});
        report(Event_Type::PLANET_PEOPLE_HAVE, c.share);
        // Each event listens to its own kind, so the same share is reported once under both kinds.
        report(Event_Type::PLANET_PEOPLE_SURPLUS, c.share);
        EXPECT_EQ(log_of(3)->is_complete, c.surplus_done) << c.share;
        EXPECT_EQ(log_of(4)->is_complete, c.have_done) << c.share;
        EXPECT_FLOAT_EQ(log_of(3)->complete_number, c.share) << "the last share, not a sum";
        EXPECT_EQ(m->IsOfferPending(103), c.surplus_done) << c.share;
        EXPECT_EQ(m->IsOfferPending(104), c.have_done) << c.share;
        // Offers and completed events are saved and would be loaded by the next start(). An event
        // still marked completed would be missing from the list, and log_of() would return null in
        // the next case.
        m->_eventActionDataList.clear();
        m->SaveEventActionData();
        m->ClearLogData();
    }
}

TEST_F(PlanetEvents, APendingOfferHoldsItsEventsBackAndClosesAShareEventWithoutASecondOffer) {
    start({1, 6, 7});
    // Puts the offer up before any event has progressed, so the three events that share action 101
    // all meet it as already pending.
    m->AddEventActionData(101);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    report(Event_Type::WAR_SHIP_NO_BOOM);
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 0) << "no progress while the offer waits";
    EXPECT_EQ(log_of(1)->start_time, "null");
    // A share of 90 meets the limit of 80. A share event is closed at that moment although its
    // offer is already up, while the counting events simply do not advance.
    report(Event_Type::PLANET_PEOPLE_HAVE, 90);
    EXPECT_TRUE(log_of(7)->is_complete) << "closed";
    EXPECT_TRUE(m->_completeLogData.empty()) << "closed, not completed";
    EXPECT_EQ(offer_ids(), (std::vector<int>{101}));

    m->RemoveEventActionData(101);
    report(Event_Type::WAR_SHIP_NO_BOOM);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    // The count is 1 and not 2 because the report made while the offer was pending was not kept
    // for later.
    EXPECT_FLOAT_EQ(log_of(6)->complete_number, 1) << "counting resumes once the offer is gone";
    // This second counted report completes event 6, which puts offer 101 up again while event 1
    // stands at 1 of 3.
    report(Event_Type::WAR_SHIP_NO_BOOM);
    EXPECT_EQ(offer_ids(), (std::vector<int>{101}));
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    // Event 1 had one kill from before the offer returned. Kills reported while the offer is
    // pending are not added, and that earlier one is lost as well, so it must start over from 0.
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 0) << "event 6's offer is pending again: progress dropped";
    EXPECT_FALSE(log_of(1)->is_complete);
}

TEST_F(PlanetEvents, WithTheLockNothingProgressesAndNoOfferIsMade) {
    m->LockEvent();
    // Without the lock, three kills would complete events 1 and 2, and a share of 10 would
    // complete event 3.
    for (int i = 0; i < 3; ++i) report(Event_Type::ESCAPE_CAPSULE_BOOM);
    report(Event_Type::PLANET_PEOPLE_SURPLUS, 10);
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 0);
    EXPECT_FALSE(log_of(3)->is_complete);
    EXPECT_TRUE(m->_eventActionDataList.empty());
    EXPECT_TRUE(m->_completeLogData.empty());
}

TEST_F(PlanetEvents, OffersExpireOnlyWithALifetime) {
    m->AddEventActionData(101); // Time 0
    m->AddEventActionData(102); // Time 300
    // A repeated add is ignored: the list keeps one entry and the order of the first adds.
    m->AddEventActionData(101);
    EXPECT_EQ(offer_ids(), (std::vector<int>{101, 102})) << "one offer per action";
    later(299.5);
    // Half a second of the 300 is left and is reported as 1, so the remaining time is rounded up
    // and reaches 0 only when the offer has really run out.
    EXPECT_EQ(m->FindOffer(102)->GetRemainingTime(), 1);
    EXPECT_EQ(m->GetEventActionCount().size(), 2u);
    later(0.5);
    EXPECT_EQ(m->FindOffer(102)->GetRemainingTime(), 0);
    EXPECT_EQ(m->FindOffer(101)->GetRemainingTime(), 0) << "no lifetime: 0 left, never expired";
    // This call does more than count: it returns the live offers and also removes expired ones
    // from the manager's list. Until then FindOffer still finds offer 102, with 0 seconds left.
    auto live = m->GetEventActionCount();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].ID, 101);
    EXPECT_EQ(offer_ids(), (std::vector<int>{101}));
    later(1e6);
    EXPECT_EQ(m->GetEventActionCount().size(), 1u);
    std::string why;
    m->AddEventActionData(102);
    later(301);
    // Accepting checks the lifetime itself, so an expired offer is refused even though nothing has
    // cleared it from the list yet.
    EXPECT_FALSE(m->AcceptEventAction(102, &why));
    EXPECT_EQ(why, "offer 102 has expired");
}

TEST_F(PlanetEvents, AcceptingPaysTheButtonThenGrantsTheAction) {
    std::vector<std::string> missiles;
    std::vector<Skill_Type> skills;
    std::vector<std::pair<Event_Action_Type, int>> ships;
    EventActionDataManage::UpMissileLevel.connect([&](const std::string& k) { missiles.push_back(k); });
    EventActionDataManage::UpSkillLevel.connect([&](Skill_Type t) { skills.push_back(t); });
    EventActionDataManage::ShowShips.connect([&](Event_Action_Type k, int n) { ships.emplace_back(k, n); });
    player->GoldCoin = 1000;
    player->Diamond = 5;
    // 106 and 113 lead to further offers and 105 needs a video, so they have their own tests.
    for (int id : {101, 102, 103, 104, 110, 111, 112}) m->AddEventActionData(id);

    // The balances run on from row to row, so the order matters. Gold goes 1000 + 500 = 1500, then
    // - 300 = 1200; diamonds go 5 + 7 = 12, then - 5 = 7. The last three have no button payment
    // and change neither.
    struct Case {
        int id;
        int64_t gold;
        int diamonds;
    } cases[] = {{101, 1500, 5}, {102, 1200, 5}, {103, 1200, 12}, {104, 1200, 7}, {110, 1200, 7}, {111, 1200, 7}, {112, 1200, 7}};
    for (const auto& c : cases) {
        std::string why;
        EXPECT_TRUE(m->AcceptEventAction(c.id, &why)) << c.id << why;
        EXPECT_EQ(player->GoldCoin, c.gold) << c.id;
        EXPECT_EQ(player->Diamond, c.diamonds) << c.id;
        EXPECT_FALSE(m->IsOfferPending(c.id)) << c.id;
    }
    EXPECT_EQ(missiles, (std::vector<std::string>{"1001"}));
    EXPECT_EQ(skills, (std::vector<Skill_Type>{Skill_Type::NUCLEAR_BOMB}));
    EXPECT_EQ(ships, (std::vector<std::pair<Event_Action_Type, int>>{{Event_Action_Type::SHOW_WAR_SHIP, 0},
                                                                       {Event_Action_Type::SHOW_RESCUE_MODULE, 2003}}));
    // Nobody is connected to GrantBuff in this test, so the manager starts buff 3003 itself.
    ASSERT_NE(events->GetBuffData(3003), nullptr) << "no buff pop-up to answer: the buff starts here";
    EXPECT_EQ(events->_save_list.size(), 1u) << "3009 is no timed buff";
    EXPECT_EQ(file(EventActionDataManage::kOffersFile), "[]");
}

TEST_F(PlanetEvents, ABuffGrantGoesToThePopUpWhenItAnswers) {
    std::vector<std::string> asked;
    // The listener answers through the reference: setting granted to true tells the manager that
    // the buff is taken care of. Leaving it false would make the manager start the buff as well.
    EventActionDataManage::GrantBuff.connect([&](const std::string& type, bool& granted) {
        asked.push_back(type);
        granted = true;
    });
    player->Diamond = 5;
    m->AddEventActionData(104);
    EXPECT_TRUE(m->AcceptEventAction(104));
    EXPECT_EQ(asked, (std::vector<std::string>{"FastAttack"}));
    EXPECT_EQ(events->GetBuffData(3003), nullptr) << "started once, by the pop-up";
    EXPECT_STREQ(events::BuffRequestType(3001), "QuickFilling");
    EXPECT_STREQ(events::BuffRequestType(3002), "SuperPower");
    EXPECT_STREQ(events::BuffRequestType(3004), "");
}

TEST_F(PlanetEvents, AnOfferThePlayerCannotPayIsRefusedAndChangesNothing) {
    // Both balances are one short of the price: 299 of 300 gold and 4 of 5 diamonds.
    player->GoldCoin = 299;
    player->Diamond = 4;
    m->AddEventActionData(102);
    m->AddEventActionData(104);
    std::string why;
    EXPECT_FALSE(m->FindOffer(102)->CanPay());
    EXPECT_FALSE(m->AcceptEventAction(102, &why));
    EXPECT_EQ(why, "offer 102 costs 300 gold");
    EXPECT_FALSE(m->AcceptEventAction(104, &why));
    EXPECT_EQ(why, "offer 104 costs 5 diamonds");
    EXPECT_EQ(player->GoldCoin, 299);
    EXPECT_EQ(offer_ids(), (std::vector<int>{102, 104}));
    // The exact price is enough and leaves 0. The offer was not rebuilt, so CanPay looks at the
    // current balance on each call.
    player->GoldCoin = 300;
    EXPECT_TRUE(m->FindOffer(102)->CanPay()) << "affordable as soon as the gold is there";
    EXPECT_TRUE(m->AcceptEventAction(102));
    EXPECT_EQ(player->GoldCoin, 0);
    EXPECT_FALSE(m->AcceptEventAction(102, &why));
    EXPECT_EQ(why, "offer 102 is not pending");
}

TEST_F(PlanetEvents, AFurtherOfferIsMadeOnceAndNotWhenAlreadyPending) {
    m->AddEventActionData(101);
    m->AddEventActionData(106);
    const std::string first_start = m->FindOffer(101)->start_time;
    // The shift makes a rewritten start time differ from the first one, so the comparison below
    // would notice it.
    later(20);
    EXPECT_TRUE(m->AcceptEventAction(106));
    EXPECT_EQ(offer_ids(), (std::vector<int>{101}));
    EXPECT_EQ(m->FindOffer(101)->start_time, first_start) << "the pending one is left as it was";
    m->AddEventActionData(106);
    // With 101 out of the list, accepting 106 a second time really makes the offer instead of
    // finding it there.
    m->RemoveEventActionData(101);
    EXPECT_TRUE(m->AcceptEventAction(106));
    EXPECT_EQ(offer_ids(), (std::vector<int>{101}));

    player->GoldCoin = 0;
    // The grant runs before the accepted offer is removed. 113 therefore finds itself still
    // pending, the new offer is skipped as a duplicate, and the removal then takes the one entry.
    // Swapping the two steps would leave an offer that pays 10 gold without end.
    m->AddEventActionData(113); // offers itself again
    EXPECT_TRUE(m->AcceptEventAction(113));
    EXPECT_FALSE(m->IsOfferPending(113)) << "still pending while it offered itself, so it is gone";
    EXPECT_EQ(player->GoldCoin, 10);
}

TEST_F(PlanetEvents, AVideoButtonGrantsOnlyAfterTheVideoAndPaysNothing) {
    std::vector<std::pair<Event_Action_Type, int>> ships;
    EventActionDataManage::ShowShips.connect([&](Event_Action_Type k, int n) { ships.emplace_back(k, n); });
    std::vector<std::string> types;
    m->AddEventActionData(105);
    // Code 1 has to come last, because it grants the action and uses up the offer that the other
    // two codes leave pending.
    struct Case {
        int code;
        bool granted;
    } cases[] = {{2, false}, {3, false}, {1, true}};
    for (const auto& c : cases) {
        auto* ads = orbit_test::AnsweringAds::install(c.code);
        int told = 0;
        // The return value is true for all three codes: it says that the offer was taken up, not
        // that anything was granted. The outcome arrives through the callback.
        EXPECT_TRUE(m->AcceptEventAction(105, nullptr, [&](int code) { told = code; }));
        EXPECT_EQ(told, c.code);
        EXPECT_EQ(m->IsOfferPending(105), !c.granted) << c.code;
        EXPECT_EQ(ships.size(), c.granted ? 1u : 0u) << c.code;
        types.insert(types.end(), ads->asked.begin(), ads->asked.end());
    }
    EXPECT_EQ(types, (std::vector<std::string>(3, "Event")));
    EXPECT_EQ(ships[0], std::make_pair(Event_Action_Type::SHOW_ESCAPE_CAPSULE, 2001));
    EXPECT_EQ(player->GoldCoin, 0);
}

TEST_F(PlanetEvents, BadRowsGiveOneLineAndNoOfferNoCrash) {
    struct Case {
        int action;
        const char* line;
    } cases[] = {{999, "event action 999 is not in the event action table; no offer"},
                 {107, "event action 107: no missile 4242; no offer"},
                 {108, "event action 108: no skill 9; no offer"},
                 {109, "event action 109: no further offer 4040; no offer"}};
    // The references are checked when the offer is made, not when it is accepted, so a player
    // never sees an offer whose missile, skill or further action does not exist.
    for (const auto& c : cases) {
        eng::log_clear_captured();
        m->AddEventActionData(c.action);
        EXPECT_FALSE(m->IsOfferPending(c.action));
        EXPECT_EQ(errors(), (std::vector<std::string>{std::string("error: ") + c.line}));
    }
    // The event that names the missing action still completes: it is done on this planet.
    report(Event_Type::WAR_SHIP_BOOM);
    EXPECT_TRUE(log_of(5)->is_complete);
    EXPECT_EQ(m->_completeLogData, (std::vector<int>{5}));

    // Event 5 is now in the saved completed list but not in the list started below. Left there, it
    // would log a line of its own and break the exact comparison of errors.
    m->ClearLogData();
    eng::log_clear_captured();
    // 77 has no row and logs one line; 0 and the second 1 are passed over silently.
    start({1, 77, 0, 1});
    EXPECT_EQ(m->_eventLogDataList.size(), 1u) << "unknown, empty and repeated IDs start nothing";
    EXPECT_EQ(errors(), (std::vector<std::string>{"error: planet event 77 is not in the event table; skipped"}));
}

TEST_F(PlanetEvents, TheCompletedListSurvivesARestartAndEndsWithThePlanet) {
    report(Event_Type::WAR_SHIP_BOOM);
    // One kill leaves event 1 at 1 of 3, so after the restart there is lost progress to notice.
    // Event 5 needs a single report and is complete.
    report(Event_Type::ESCAPE_CAPSULE_BOOM);
    start({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(log_of(5), nullptr) << "completed before the restart";
    ASSERT_NE(log_of(1), nullptr);
    EXPECT_FLOAT_EQ(log_of(1)->complete_number, 0) << "progress is not saved";
    EXPECT_EQ(m->_completeLogData, (std::vector<int>{5}));

    // Clears the file along with the lists in memory, so a later start cannot bring the old
    // planet's events back.
    m->ClearLogData();
    EXPECT_TRUE(m->_eventLogDataList.empty());
    EXPECT_EQ(file(EventActionDataManage::kCompletedFile), "[]");

    report(Event_Type::WAR_SHIP_BOOM); // nothing in progress: nothing happens
    m->CompleteLogData(5);
    start({1, 5}, /*hp=*/0);
    EXPECT_TRUE(m->_eventLogDataList.empty()) << "a planet already destroyed runs no events";
    EXPECT_TRUE(m->_completeLogData.empty());
}

TEST_F(PlanetEvents, SaveEntriesThatDoNotFitAreDroppedWithOneLineEachTheRestKept) {
    // Events 5 and 1 are on the planet's list and 9 is not. The file is written back without the
    // 9.
    write_file(EventActionDataManage::kCompletedFile, "[5,9,1]");
    // The entries are, in order: a good one, an action without a row, an action with an unknown
    // missile, a repeat of 101, and a timed offer whose start cannot be read.
    write_file(EventActionDataManage::kOffersFile,
               "[{\"ID\":101,\"start_time\":\"" + eng::WallClock::format_local(now()) + "\",\"duration\":0,\"planet_id\":\"1007\"},"
               "{\"ID\":555,\"start_time\":\"x\",\"duration\":0,\"planet_id\":\"1001\"},"
               "{\"ID\":107,\"start_time\":\"x\",\"duration\":0,\"planet_id\":\"1001\"},"
               "{\"ID\":101,\"start_time\":\"x\",\"duration\":0,\"planet_id\":\"1002\"},"
               "{\"ID\":102,\"start_time\":\"garbled\",\"duration\":300,\"planet_id\":\"1003\"}]");
    eng::log_clear_captured();
    start({1, 2, 5});
    // The comparison is exact and ordered: the offers are checked before the completed events, and
    // entries in file order.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            "error: EventActionDataJsonData.json: offer 555: not in the event action table; dropped",
                            "error: EventActionDataJsonData.json: offer 107: no missile 4242; dropped",
                            "error: EventActionDataJsonData.json: offer 101: listed twice; dropped",
                            "error: EventActionDataJsonData.json: offer 102 has an unreadable start time; its time starts now",
                            "error: EventCompleteDataJsonData.json: event 9 is not an event of planet 1001; dropped",
                        }));
    EXPECT_EQ(offer_ids(), (std::vector<int>{101, 102}));
    EXPECT_EQ(m->FindOffer(101)->planet_id, "1007");
    // An unreadable start time does not cost the player the offer: it gets its full 300 s again,
    // counted from the load.
    EXPECT_EQ(m->FindOffer(102)->GetRemainingTime(), 300);
    EXPECT_EQ(m->_completeLogData, (std::vector<int>{5, 1}));
    EXPECT_EQ(file(EventActionDataManage::kCompletedFile), "[5,1]");
    EXPECT_EQ(log_of(1), nullptr);
    ASSERT_NE(log_of(2), nullptr);

    // Readable JSON of the wrong shape: an object where a list is expected.
    write_file(EventActionDataManage::kOffersFile, "{\"not\":\"a list\"}");
    start({2});
    EXPECT_TRUE(m->_eventActionDataList.empty()) << "a file that is no list is kept aside, nothing loaded";
}

} // namespace
