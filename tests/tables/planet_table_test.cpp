/*
 * Builds planet rows as XML text, feeds them to the loader and checks what it keeps, what it logs
 * and whom it tells. Most tests hand text straight to the loader; the later component tests write
 * table files and let a frame run, so that start order counts too. The log is shared state: tests
 * that count errors over several loads clear it before each one. Choosing a row raises a static
 * signal, which ties the loader to the player state without a direct call.
 */
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PlayerDataManager.h"
#include "engine/prefs.h"
#include "engine/registry.h"
#include "engine/world.h"
#include "table_fixture.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadDFData.h"

using DataStruct::DynamicPlanentDataStruct;
using DataStruct::PairList;

namespace {

// One planet row with sound defaults; `over` replaces attributes, "<absent>" leaves one out.
std::string planet(int id, std::map<std::string, std::string> over = {}) {
    // The defaults form a complete row that loads without error, so a test that overrides one
    // attribute knows that this attribute caused the result. ID, NextID and Event_ID follow `id`:
    // planet(1001) points on to 1002 and names event 1001.
    std::map<std::string, std::string> a = {
        {"ID", std::to_string(id)},
        {"Key", std::to_string(id)},
        {"HP", "860"},
        {"Profit", "10"},
        {"PeopleNumber", "100"},
        {"AirShip_CD", "0.1"},
        {"AirShip_Type", "2001|10;2002|20"},
        {"AirShipGroup_CD", "0.025"},
        {"AirShipGroup_Type", "2001|10;2009|6;2017|3"},
        {"AirShipGroup_Number", "3|6"},
        {"WarShip_CD", "0"},
        {"WarShip_Type", "3001|10"},
        {"TransportShip_CD", "0.0111"},
        {"TransportShip_Type", "4001|10"},
        {"NextID", std::to_string(id + 1)},
        {"Planet_over", "7001"},
        {"Event_ID", std::to_string(id)},
    };
    // Assignment through the key replaces a default or adds a new attribute, so a misspelt name in
    // `over` leaves the default in force and puts an extra attribute in the row.
    for (auto& [k, v] : over) a[k] = v;
    std::string s = "  <planet";
    // Attributes come out in the map's key order, not in the order written above. Values are not
    // escaped, so a quote or an ampersand in one would break the XML.
    for (auto& [k, v] : a)
        if (v != "<absent>") s += " " + k + "=\"" + v + "\"";
    return s + "/>\n";
}

struct Call {
    std::string what;
    std::string value;
    // Comparing two vectors of calls with this operator checks their order and number as well as
    // their content.
    bool operator==(const Call&) const = default;
};

// Hears what the player state hears of a row becoming current, in the order it takes it.
class RecordingPlayer {
public:
    std::vector<Call> calls;
    // The lambda holds `this`, so the object must stay where it was built. The link is declared
    // after `calls` and is therefore destroyed first, which ends the connection before the vector
    // it writes to is gone.
    eng::ScopedConnection link = PlayerDataManager::planet_row_current.connect(
        [this](int64_t hp, const std::string& id, const std::string& next) {
            // One signal is written down as three calls, so a test can check HP, ID and next ID as
            // a sequence.
            calls.push_back({"InitPlanetHP", std::to_string(hp)});
            calls.push_back({"UpdateCurrentPlanetID", id});
            calls.push_back({"UpdatePlanetNextID", next});
        });
};

class TablePlanet : public tabletest::TableFixture {
protected:
    // The loader is made on first use and then kept, so several loads in one test go to the same
    // object. No frame runs here, so it holds no rows until a test loads some.
    PlanentDataMaganer* loader() {
        if (!loader_) loader_ = spawn<PlanentDataMaganer>("Tables");
        return loader_;
    }
    // The second argument is the name the loader quotes in its error lines; no file is opened
    // under it.
    bool load(const std::string& rows) { return loader()->ReadPlanetDataText(tabletest::table_xml(rows), "Xml/星球表"); }
    // Reads `loader_` without a check, so loader() or load() has to be called first.
    std::vector<int> ids() const {
        std::vector<int> out;
        for (const auto& r : loader_->GetAllData()) out.push_back(r.ID);
        return out;
    }
    PlanentDataMaganer* loader_ = nullptr;
};

TEST_F(TablePlanet, ReadsEveryFieldByItsAttribute) {
    // The values are picked to show wrong types: 12345678901 does not fit in 32 bits, Profit and
    // one rate are negative, and Key is not a number. 0.5, 0.25 and 0.125 are exact in binary.
    ASSERT_TRUE(load(planet(1001, {{"HP", "12345678901"},
                                    {"Profit", "-3"},
                                    {"AirShip_CD", "0.5"},
                                    {"AirShipGroup_CD", "0.25"},
                                    {"WarShip_CD", "0.125"},
                                    {"TransportShip_CD", "-1"},
                                    {"Event_ID", "1001|1038"},
                                    {"Key", "abc"}})));
    ASSERT_EQ(loader_->GetAllData().size(), 1u);
    const DynamicPlanentDataStruct& r = loader_->GetAllData()[0];
    EXPECT_EQ(r.ID, 1001);
    EXPECT_EQ(r.Key, "abc");
    EXPECT_EQ(r.HP, 12345678901LL);
    EXPECT_EQ(r.Profit, -3);
    EXPECT_EQ(r.PeopleNumber, 100);
    EXPECT_FLOAT_EQ(r.Airship_CD, 0.5f);
    // Semicolons part the pairs and a bar parts the two numbers of a pair, so "2001|10;2002|20"
    // gives {2001, 10} and {2002, 20}.
    EXPECT_EQ(r.AirShip_Type, (PairList{{2001, 10}, {2002, 20}}));
    EXPECT_FLOAT_EQ(r.AirshipGroup_CD, 0.25f);
    EXPECT_EQ(r.AirshipGroup_Type, (PairList{{2001, 10}, {2009, 6}, {2017, 3}}));
    // This attribute holds a single pair, so "3|6" becomes one IntPair and not a list.
    EXPECT_EQ(r.AirshipGroup_Number, (DataStruct::IntPair{3, 6}));
    EXPECT_FLOAT_EQ(r.WarShip_CD, 0.125f);
    EXPECT_EQ(r.WarShip_Type, (PairList{{3001, 10}}));
    EXPECT_FLOAT_EQ(r.TransportShip_CD, -1.0f);
    EXPECT_EQ(r.TransportShip_Type, (PairList{{4001, 10}}));
    EXPECT_EQ(r.NextID, 1002);
    EXPECT_EQ(r.Planet_over, 7001);
    EXPECT_EQ(r.Event_list, (std::vector<int>{1001, 1038}));
    // No airship table yet: the size lists stay empty.
    EXPECT_TRUE(r.SmallAirship.empty() && r.MiddleAirship.empty() && r.LargeAirship.empty());
    EXPECT_TRUE(errors().empty());
}

TEST_F(TablePlanet, AnEmptyIdEndsTheTable) {
    // An empty ID and a missing one must act alike: both are a regular end of the table, not an
    // error.
    for (const char* end : {"", "<absent>"}) {
        eng::log_clear_captured();
        // The third row is complete apart from its ID, so nothing else can stop the load. 1004 and
        // 1005 are sound but lie behind the end. The second pass loads into the same object, so
        // finding two IDs again also shows that a load replaces the earlier rows.
        ASSERT_TRUE(load(planet(1001) + planet(1002) + planet(0, {{"ID", end}}) + planet(1004) + planet(1005)))
            << '"' << end << '"';
        EXPECT_EQ(ids(), (std::vector<int>{1001, 1002})) << '"' << end << '"';
        EXPECT_TRUE(errors().empty());
        // Each row's ID goes to the log before the row is read, then the end line.
        const auto& lines = eng::log_captured();
        // Gives the position of a line in the log, or the log's size if it is absent. The last
        // comparison below proves that the end line was found, and the two before it then prove
        // the same for both IDs.
        auto at = [&](const std::string& s) { return std::find(lines.begin(), lines.end(), s) - lines.begin(); };
        EXPECT_LT(at("1001"), at("1002"));
        EXPECT_LT(at("1002"), at("ReadAllData"));
        EXPECT_LT(at("ReadAllData"), static_cast<long>(lines.size()));
        // Reading stops at the empty ID, so the ID of a later row must not reach the log.
        EXPECT_EQ(count_lines("1004"), 0);
    }
}

TEST_F(TablePlanet, BadInputStopsWithOneLineNamingFileRowAndAttribute) {
    // `kept` lists the IDs that must survive, which are the rows before the bad one. `in_line`
    // holds pieces that must all occur in the one error line.
    struct Case {
        const char* what;
        std::string rows;
        std::vector<int> kept;
        std::vector<std::string> in_line;
    };
    // Rows count from 1, and the ID in the message is the raw text, so the unparsable "10O3", with
    // a letter O, is still quoted. Loose text between rows takes a row number as well: "oops"
    // after one planet is row 2.
    const Case cases[] = {
        {"unparsable HP", planet(1001) + planet(1002, {{"HP", "lots"}}) + planet(1003), {1001},
         {"Xml/星球表", "row 2 (ID 1002)", "\"HP\"", "lots"}},
        {"float in an int", planet(1001, {{"NextID", "1002.5"}}), {}, {"row 1 (ID 1001)", "\"NextID\""}},
        {"unparsable rate", planet(1001, {{"WarShip_CD", "fast"}}), {}, {"\"WarShip_CD\""}},
        {"group number with one part", planet(1001) + planet(1002, {{"AirShipGroup_Number", "3"}}), {1001},
         {"row 2 (ID 1002)", "\"AirShipGroup_Number\""}},
        {"group number missing", planet(1001, {{"AirShipGroup_Number", "<absent>"}}), {},
         {"\"AirShipGroup_Number\""}},
        {"empty Event_ID", planet(1001) + planet(1002, {{"Event_ID", ""}}), {1001}, {"row 2 (ID 1002)", "\"Event_ID\""}},
        {"missing Event_ID", planet(1001, {{"Event_ID", "<absent>"}}), {}, {"\"Event_ID\""}},
        {"bad pair", planet(1001, {{"WarShip_Type", "3001|x"}}), {}, {"\"WarShip_Type\""}},
        {"bad id", planet(1001) + planet(0, {{"ID", "10O3"}}), {1001}, {"row 2 (ID 10O3)", "\"ID\""}},
        {"text child", planet(1001) + "oops" + planet(1002), {1001}, {"Xml/星球表", "row 2", "not an element"}},
    };
    for (const auto& c : cases) {
        // Without this the errors of earlier cases would add up and the count of one below would
        // fail.
        eng::log_clear_captured();
        EXPECT_FALSE(load(c.rows)) << c.what;
        EXPECT_EQ(ids(), c.kept) << c.what;
        ASSERT_EQ(errors().size(), 1u) << c.what;
        for (const auto& part : c.in_line)
            EXPECT_NE(errors()[0].find(part), std::string::npos) << c.what << ": " << errors()[0];
        // The end line stands for a complete read, so a load that broke off must not log it.
        EXPECT_EQ(count_lines("ReadAllData"), 0) << c.what;
    }
}

TEST_F(TablePlanet, MissingResourceIsOneLine) {
    // The test writes no table file, so the resource cannot be found; the result must be false, an
    // empty list and one line with the resource name.
    EXPECT_FALSE(loader()->ReadPlanetDataFile("Xml/星球表"));
    EXPECT_TRUE(loader_->GetAllData().empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Xml/星球表"), std::string::npos);
}

TEST_F(TablePlanet, LookupsTakeTheFirstMatch) {
    // Both rows with ID 1002 are accepted, and HP tells them apart: a lookup must give the one
    // with 1. 1003 is named as a NextID but has no row, so it gives null.
    ASSERT_TRUE(load(planet(1001) + planet(1002, {{"HP", "1"}}) + planet(1002, {{"HP", "2"}})));
    ASSERT_NE(loader_->GetPlanetData(1002), nullptr);
    EXPECT_EQ(loader_->GetPlanetData(1002)->HP, 1);
    EXPECT_EQ(loader_->GetPlanetData(1003), nullptr);
    EXPECT_EQ(loader_->GetPlanetData(0), nullptr);
}

TEST_F(TablePlanet, SetUsedPlanetDataTellsThePlayerInOrder) {
    // The optional lets the test remove the listener halfway through. Building in place matters
    // because the listener's lambda keeps the object's address.
    std::optional<RecordingPlayer> player(std::in_place);
    ASSERT_TRUE(load(planet(1001) + planet(1002, {{"HP", "1130"}, {"NextID", "1003"}})));
    // Until a planet is chosen the current row is empty.
    EXPECT_EQ(loader_->used_planet_data.ID, 0);
    EXPECT_EQ(loader_->used_planet_data.HP, 0);
    EXPECT_TRUE(loader_->used_planet_data.Event_list.empty());

    // Takes the row as current first-hand and then signals it; HP has to come before the ID, and
    // the ID before the next ID.
    loader_->SetUsedPlanetData(1002);
    EXPECT_EQ(loader_->used_planet_data.ID, 1002);
    EXPECT_EQ(loader_->used_planet_data.HP, 1130);
    EXPECT_EQ(player->calls, (std::vector<Call>{{"InitPlanetHP", "1130"},
                                               {"UpdateCurrentPlanetID", "1002"},
                                               {"UpdatePlanetNextID", "1003"}}));

    // An id the table does not hold changes nothing and says so.
    player->calls.clear();
    // A failed lookup must leave the row chosen before in place, without a signal, and log the ID
    // asked for.
    loader_->SetUsedPlanetData(1999);
    EXPECT_EQ(loader_->used_planet_data.ID, 1002);
    EXPECT_TRUE(player->calls.empty());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("1999"), std::string::npos);

    // Destroying the recorder drops its connection. The signal is static, so a connection left
    // behind would outlive this test.
    player.reset();
    EXPECT_TRUE(PlayerDataManager::planet_row_current.empty());
    loader_->SetUsedPlanetData(1001); // no player: the row still becomes current
    EXPECT_EQ(loader_->used_planet_data.ID, 1001);
}

// The player state starts on a planet table that stopped at a bad third row: what is stored
// is never rewritten; the game plays on when the stored planet was read, and does not start
// when it may be one of the rows the table never reached.
TEST_F(TablePlanet, ABrokenTableNeverRewritesStoredProgress) {
    // The bad HP in row 3 leaves 1001 and 1002 loaded. 1004 is sound but is not reached, so the
    // game cannot tell it from a planet that does not exist.
    const std::string broken = planet(1001) + planet(1002) + planet(1003, {{"HP", "lots"}}) + planet(1004);
    struct Case {
        const char* what;
        std::string rows;
        std::map<std::string, std::string> stored; // before and, by design, after
        int plays_on;                              // planet in play; 0: the start is refused
    } cases[] = {
        {"stored planet read", broken, {{"CurrentPlanetID", "1002"}, {"CurrentPlanetHP", "17"}, {"GoldNumber", "500"}}, 1002},
        {"stored planet past the bad row", broken,
         {{"CurrentPlanetID", "1004"}, {"CurrentPlanetHP", "17"}, {"NextPlanetID", "1005"}, {"GoldNumber", "500"}}, 0},
        {"fresh install, the first planet read", broken, {}, 1001},
        {"fresh install, the first row bad", planet(1001, {{"HP", "lots"}}) + planet(1002), {}, 0},
        {"no table at all", "", {{"CurrentPlanetID", "1002"}}, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a new world: the fresh-install cases rely on finding no stored keys from
        // the cases before them.
        eng::reset_world();
        eng::log_clear_captured();
        // The table file of an earlier case is still on disk, so the case without a table has to
        // delete it.
        if (c.rows.empty()) std::filesystem::remove(dir_ / "assets" / "Xml" / "星球表.xml");
        else write_table("星球表", tabletest::table_xml(c.rows));
        auto& prefs = eng::world().prefs();
        // Stored progress has to be in place before the frame below, in which the player state
        // reads it.
        for (const auto& [k, v] : c.stored) prefs.set_string(k, v);
        eng::Node* n = eng::world().create_node("Root");
        auto* table = n->add_component<PlanentDataMaganer>();
        auto* player = n->add_component<PlayerDataManager>();
        // One frame runs both components: the table loads, then the player state looks for its
        // planet in what was kept.
        frame();

        // Runs for refused and accepted starts alike, since neither may change a stored value.
        for (const auto& [k, v] : c.stored) EXPECT_EQ(prefs.get_string(k), v) << c.what << ": " << k;
        if (c.plays_on) {
            EXPECT_FALSE(eng::world().stop_requested()) << c.what;
            EXPECT_EQ(table->used_planet_data.ID, c.plays_on) << c.what;
            EXPECT_EQ(player->CurrentPlanetID, std::to_string(c.plays_on)) << c.what;
            // The stored 17 must win over the 860 in the planet's row, or a restart would heal the
            // planet.
            if (c.stored.count("CurrentPlanetHP")) EXPECT_EQ(player->CurrentPlanetHP, 17) << c.what;
            EXPECT_TRUE(eng::log_contains("warning: table Xml/星球表: only the 2 planets")) << c.what;
            continue;
        }
        // A refused start asks the world to stop with the value 1 and leaves the current row
        // empty.
        EXPECT_EQ(eng::world().stop_requested(), std::optional<int>(1)) << c.what;
        EXPECT_EQ(table->used_planet_data.ID, 0) << c.what << ": no planet made current";
        if (c.stored.empty()) EXPECT_FALSE(prefs.has_value("CurrentPlanetID")) << c.what << ": nothing written";
        // With nothing stored the game stands on the first planet, so the refusal must name 1001.
        std::string planet_id = c.stored.count("CurrentPlanetID") ? c.stored.at("CurrentPlanetID") : "1001";
        int refusals = 0;
        // The broken or missing table logs an error of its own, so the refusal is counted by its
        // text instead of by the size of the error list.
        for (const auto& l : errors()) refusals += l.find("planet " + planet_id + ", where the stored game stands") != std::string::npos;
        EXPECT_EQ(refusals, 1) << c.what;
        // Two of the refused cases store other values or none at all; even the 500 gold stored
        // with planet 1004 must not show up here.
        EXPECT_EQ(player->GoldCoin, 0) << c.what << ": nothing more is restored";
    }
}

TEST_F(TablePlanet, GroupShipsAreSortedBySize) {
    // Size 0 goes to the small list, 1 to the middle and 2 to the large. 3001 has size 3, which is
    // known but belongs to none of them.
    const std::map<int, int> sizes = {{2001, 0}, {2002, 0}, {2009, 1}, {2017, 2}, {3001, 3}};
    // Answers the loader's question about a ship's size. For an unknown ID it leaves `size` unset,
    // and that is how the loader learns that the ship does not exist.
    eng::ScopedConnection lookup = PlanentDataMaganer::airship_size.connect([&](int id, std::optional<int>& size) {
        if (auto it = sizes.find(id); it != sizes.end()) size = it->second;
    });
    ASSERT_TRUE(load(planet(1001, {{"AirShipGroup_Type", "2001|10;3001|5;2017|3;2002|4"}}) +
                     planet(1002, {{"AirShipGroup_Type", "2009|6"}})));
    const auto& rows = loader_->GetAllData();
    ASSERT_EQ(rows.size(), 2u);
    // Ships keep their order from the attribute within a list. 3001 is dropped from all three
    // lists without an error, unlike an ID without a size.
    EXPECT_EQ(rows[0].SmallAirship, (PairList{{2001, 10}, {2002, 4}}));
    EXPECT_TRUE(rows[0].MiddleAirship.empty());
    EXPECT_EQ(rows[0].LargeAirship, (PairList{{2017, 3}}));
    EXPECT_EQ(rows[1].MiddleAirship, (PairList{{2009, 6}}));

    // A ship the airship table lacks stops the planet table at that row.
    eng::log_clear_captured();
    // 2001 in the second row is fine, but 2999 gets no size, so the whole row is refused and the
    // first one stays.
    EXPECT_FALSE(load(planet(1001) + planet(1002, {{"AirShipGroup_Type", "2001|10;2999|1"}})));
    EXPECT_EQ(ids(), (std::vector<int>{1001}));
    ASSERT_EQ(errors().size(), 1u);
    for (const char* part : {"row 2 (ID 1002)", "\"AirShipGroup_Type\"", "2999"})
        EXPECT_NE(errors()[0].find(part), std::string::npos) << errors()[0];
}

TEST_F(TablePlanet, SingleAirshipBySizeClass) {
    DynamicPlanentDataStruct r;
    r.SmallAirship = {{2001, 5}};
    r.MiddleAirship = {{2009, 5}};
    // Each pair is an ID and its weight. Weight 0 must not be drawn, so 2018 is the sole possible
    // answer and the test does not depend on chance.
    r.LargeAirship = {{2017, 0}, {2018, 5}};
    EXPECT_EQ(r.GetSingleAirship_Type(1), 2001);
    EXPECT_EQ(r.GetSingleAirship_Type(2), 2009);
    EXPECT_EQ(r.GetSingleAirship_Type(3), 2018);
    // Size classes run from 1 to 3 here; other values give 0, as does a class with an empty list
    // below.
    for (int other : {0, 4, -1}) EXPECT_EQ(r.GetSingleAirship_Type(other), 0) << other;
    EXPECT_EQ(DynamicPlanentDataStruct{}.GetSingleAirship_Type(1), 0);
    EXPECT_EQ(DynamicPlanentDataStruct::getWeightID({{5, 0}, {7, 10}}), 7);
}

TEST_F(TablePlanet, JieXiAppendsByThePairRule) {
    PairList target = {{1, 1}};
    // An empty part and a part without a bar are passed over and still count as success. The new
    // pair goes behind the one already in the target.
    EXPECT_TRUE(PlanentDataMaganer::JieXi(target, {"2001|50", "", "2002"}));
    EXPECT_EQ(target, (PairList{{1, 1}, {2001, 50}}));
    // A part that has a bar but no number before it is an error, unlike the parts passed over
    // above.
    EXPECT_FALSE(PlanentDataMaganer::JieXi(target, {"x|1"}));
}

// ---- as components: creation publishes, the first frame loads, before the player state

struct PlayerStandIn : eng::Component {
    // Both counts are taken in start(), so they show how much was loaded at that moment. A loader
    // that started later would leave them at 0.
    size_t planets_seen = 0;
    size_t missiles_seen = 0;
    bool started = false;
    void start() override {
        started = true;
        if (PlanentDataMaganer::_instance) planets_seen = PlanentDataMaganer::_instance->GetAllData().size();
        if (ReadDFData::_instance) missiles_seen = ReadDFData::_instance->GetAllData().size();
    }
};
// The start order is given as 0, and the loaders must come before it. The static object registers
// the type before the tests run.
static eng::TypeBuilder<PlayerStandIn> reg("TablePlanetPlayerStandIn", [](auto& t) { t.order(0); });

TEST_F(TablePlanet, LoadersLoadInTheFirstFrameAheadOfThePlayer) {
    // The files must exist before the frame in which the loaders start; different row counts, two
    // and one, keep the tables apart.
    write_table("星球表", tabletest::table_xml(planet(1001) + planet(1002)));
    write_table("导弹表", tabletest::table_xml("<m ID=\"100101\" Key=\"1001\" Level=\"1\" ATK=\"10\" AOE=\"30\" "
                                               "Frequency=\"0.4\" Diamonds=\"0\" Piece=\"0\" Default=\"1\"/>\n"));
    eng::Node* n = eng::world().create_node("Tables");
    // Added first, started last.
    auto* player = n->add_component<PlayerStandIn>();
    auto* planets = n->add_component<PlanentDataMaganer>();
    auto* missiles = n->add_component<ReadDFData>();
    // The instance pointers are set on creation, so other components can find the loaders before
    // the rows are there.
    EXPECT_EQ(PlanentDataMaganer::_instance, planets);
    EXPECT_EQ(ReadDFData::_instance, missiles);
    EXPECT_TRUE(planets->GetAllData().empty());
    frame();
    ASSERT_TRUE(player->started);
    EXPECT_EQ(player->planets_seen, 2u);
    EXPECT_EQ(player->missiles_seen, 1u);
    EXPECT_EQ(planets->FilePath, "Xml/星球表");
    EXPECT_EQ(missiles->FilePath, "Xml/导弹表");
    // The row nodes stay usable after the load, so the XML document behind them has to be kept
    // alive along with the loader.
    EXPECT_EQ(planets->PlanentDataStructXMLNode.size(), 2u);
    EXPECT_EQ(std::string(planets->PlanentDataStructXMLNode[1].attribute("ID").value()), "1002");
    // One end line from each loader shows that the frame loaded its table once.
    EXPECT_EQ(count_lines("ReadAllData"), 1);
    EXPECT_EQ(count_lines("ReadDFDataFile"), 1);

    // A frame follows the destroy call before the pointers are checked; they must then be null, so
    // that nobody reaches a loader that is gone.
    eng::world().destroy(n);
    frame();
    EXPECT_EQ(PlanentDataMaganer::_instance, nullptr);
    EXPECT_EQ(ReadDFData::_instance, nullptr);
}

} // namespace
