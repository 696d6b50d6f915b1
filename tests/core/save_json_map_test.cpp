/*
 * Checks the mapping between save records and JSON text with small records shaped like the real
 * ones. A macro lists the members of each record; writing follows that list, and reading fills the
 * members it finds. The central rule is that reading never damages a record: a missing, null or
 * unfitting member keeps its old value, and a list or map is replaced whole or not at all. A
 * misfit makes the read return false with the path of the place, while missing, null and unknown
 * members do not count as failures. Many tests therefore begin with values that differ from the
 * defaults.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/json_map.h"

namespace {

using namespace std::chrono;

// The values have gaps, so writing a position in place of the number would show. They also order
// differently as numbers (3, 12) and as text ("12", "3").
enum class Kind { NONE = 0, BOMB = 3, LASER = 12 };

// Shapes of the game's save records: a list of plain records, maps with int and enum keys, a
// date-time member, 64-bit ids, nested lists.
struct Missile {
    std::string Key = "0";
    int Level = 0;
    int Piece = 0;
    // Compares member by member, which lets the tests check a whole record at once, including
    // members that should not have changed.
    bool operator==(const Missile&) const = default;
};
// The order of the names here is the order in the text. A member added to the struct has to be
// added here too, or it is neither written nor read.
ORBIT_JSON_RECORD(Missile, Key, Level, Piece)

struct Skill {
    Kind _type = Kind::NONE;
    int _level = 0;
    std::string _start_time = "0";
    float _cd_time = 0;
    double _past_times = 0;
    double _past_pro = 1.0;
    // The empty braces give the start of 1970; without them a default-constructed time point of
    // this type is not a readable intention, and the other fields also spell out their defaults.
    local_seconds _past_time_str{};
    bool is_show_time = false;
    bool operator==(const Skill&) const = default;
};
ORBIT_JSON_RECORD(Skill, _type, _level, _start_time, _cd_time, _past_times, _past_pro, _past_time_str,
                  is_show_time)

struct Overlord {
    int Overlord_Level = 0;
    // A std::map writes its keys in ascending numeric order, whatever order they were added in;
    // the next record holds the same member with an insertion-ordered map to show the difference.
    std::map<int, int> Project_Level_list;
    bool operator==(const Overlord&) const = default;
};
ORBIT_JSON_RECORD(Overlord, Overlord_Level, Project_Level_list)

struct OpenOrder {
    int Overlord_Level = 0;
    nlohmann::ordered_map<int, int> Project_Level_list; // in the order projects were opened
};
ORBIT_JSON_RECORD(OpenOrder, Overlord_Level, Project_Level_list)

struct Galaxy {
    int type = 0;
    int GalaxyMapNumber = 0;
    std::vector<int> _planet_list;
    std::map<int, int> _airShip_list;
    bool operator==(const Galaxy&) const = default;
};
ORBIT_JSON_RECORD(Galaxy, type, GalaxyMapNumber, _planet_list, _airShip_list)

struct Chest {
    int64_t OnceID = 0;
    int chest_ID = 0;
    std::vector<std::string> reward_list;
    std::string target_time;
    bool operator==(const Chest&) const = default;
};
ORBIT_JSON_RECORD(Chest, OnceID, chest_ID, reward_list, target_time)

// Declared out of alphabetical order on purpose.
struct Order {
    int zeta = 1;
    std::string alpha = "a";
    std::vector<int> mid;
    Missile nested;
};
// Sorted by name the members would come as alpha, mid, nested, zeta, so a JSON object that sorts
// its keys cannot pass the order check.
ORBIT_JSON_RECORD(Order, zeta, alpha, mid, nested)

local_seconds at(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    // Builds a wall-clock time without a time zone, so the expected values do not depend on where
    // the tests run.
    return local_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s};
}

TEST(SaveJsonMap, MembersComeInDeclarationOrderAndCompact) {
    EXPECT_EQ(to_json_text(Order{}),
              R"({"zeta":1,"alpha":"a","mid":[],"nested":{"Key":"0","Level":0,"Piece":0}})");
}

TEST(SaveJsonMap, SaveRecordsGiveTheExpectedText) {
    // The same moment is stored twice: as a plain string, which must come out untouched, and as a
    // date-time member, which is written in ISO form. The float 0.01f must appear as 0.01, not
    // with the digits it gains as a double.
    Skill skill{Kind::LASER, 3, "2024/3/1 8:05:09", 0.01f, 1500.5, 1.25, at(2024, 3, 1, 8, 5, 9), true};
    std::map<Kind, float> buffs{{Kind::BOMB, 0.25f}, {Kind::LASER, 0.1f}};
    OpenOrder opened;
    opened.Overlord_Level = 2;
    // Added as 12 and then 5 and expected in that order, while the same pairs in the Overlord
    // record are expected as 5, 12.
    opened.Project_Level_list[12] = 0;
    opened.Project_Level_list[5] = 1;

    const std::pair<std::string, std::string> cases[] = {
        {to_json_text(std::vector<Missile>{{"1001", 2, 5}}), R"([{"Key":"1001","Level":2,"Piece":5}])"},
        {to_json_text(skill),
         R"({"_type":12,"_level":3,"_start_time":"2024/3/1 8:05:09","_cd_time":0.01,"_past_times":1500.5,)"
         R"("_past_pro":1.25,"_past_time_str":"2024-03-01T08:05:09","is_show_time":true})"},
        {to_json_text(Overlord{3, {{12, 0}, {5, 1}}}),
         R"({"Overlord_Level":3,"Project_Level_list":{"5":1,"12":0}})"},
        {to_json_text(opened), R"({"Overlord_Level":2,"Project_Level_list":{"12":0,"5":1}})"},
        {to_json_text(Galaxy{0, 4, {3, 1}, {{1001, 1}, {-7, 2}}}),
         R"({"type":0,"GalaxyMapNumber":4,"_planet_list":[3,1],"_airShip_list":{"-7":2,"1001":1}})"},
        {to_json_text(buffs), R"({"3":0.25,"12":0.1})"},
        {to_json_text(std::vector<std::string>{"3", "7"}), R"(["3","7"])"},
        {to_json_text(std::vector<int>{}), "[]"},
    };
    for (const auto& [got, want] : cases)
        EXPECT_EQ(got, want);
}

TEST(SaveJsonMap, RecordsComeBackAsTheyWere) {
    // 0.3f and 1.1 have no exact binary form, so the text must carry enough digits to lead back to
    // the same bits.
    Skill skill{Kind::BOMB, 7, "0", 0.3f, 12.75, 1.1, at(2023, 12, 31, 23, 59, 59), false};
    Skill skill_back;
    ASSERT_TRUE(from_json_text(to_json_text(skill), skill_back));
    EXPECT_EQ(skill_back, skill);

    Galaxy g{1, 9, {5, 2, 8}, {{3, 1}, {1001, 2}}};
    Galaxy g_back;
    ASSERT_TRUE(from_json_text(to_json_text(g), g_back));
    EXPECT_EQ(g_back, g);

    // The largest 64-bit value and 2^53 + 1 both lose their last digits if the number passes
    // through a double.
    std::vector<Chest> chests{
        {std::numeric_limits<int64_t>::max(), 4, {"1001", "中文"}, "2024-03-01 08:05:09"},
        {9007199254740993, 1, {}, ""}}; // not representable as a double
    std::vector<Chest> chests_back;
    ASSERT_TRUE(from_json_text(to_json_text(chests), chests_back));
    EXPECT_EQ(chests_back, chests);

    std::map<Kind, float> buffs{{Kind::BOMB, 0.1f}}, buffs_back;
    ASSERT_TRUE(from_json_text(to_json_text(buffs), buffs_back));
    EXPECT_EQ(buffs_back, buffs) << "a float comes back bit for bit";
}

TEST(SaveJsonMap, AnInsertionOrderedMapKeepsTheFileOrder) {
    OpenOrder o;
    // The order 30, 4, 17 is neither numeric nor alphabetical, so only real file order satisfies
    // the check. The level is absent from the text and keeps its default of 0.
    ASSERT_TRUE(from_json_text(R"({"Project_Level_list":{"30":2,"4":0,"17":1}})", o));
    std::vector<int> keys;
    for (const auto& [k, v] : o.Project_Level_list)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<int>{30, 4, 17}));
    EXPECT_EQ(to_json_text(o), R"({"Overlord_Level":0,"Project_Level_list":{"30":2,"4":0,"17":1}})");
}

TEST(SaveJsonMap, MissingNullAndUnknownMembersLeaveFieldsAsTheyWere) {
    // Filled with values other than the defaults, since otherwise a field that was reset could not
    // be told from one that was kept.
    Galaxy g{7, 8, {1}, {{2, 1}}};
    EXPECT_TRUE(from_json_text("{}", g));
    EXPECT_EQ(g, (Galaxy{7, 8, {1}, {{2, 1}}}));
    // Only the map number changes. The null keeps type at 7, and the unknown member is skipped, so
    // a file with additional members still loads.
    EXPECT_TRUE(from_json_text(R"({"GalaxyMapNumber":9,"type":null,"later_field":[1,2,3]})", g));
    EXPECT_EQ(g, (Galaxy{7, 9, {1}, {{2, 1}}}));

    Skill s;
    EXPECT_TRUE(from_json_text(R"({"_level":4})", s));
    EXPECT_EQ(s._start_time, "0");
    EXPECT_EQ(s._past_pro, 1.0);
    EXPECT_EQ(s._level, 4);
}

TEST(SaveJsonMap, WrongTypesKeepTheFieldAndSayWhere) {
    const Galaxy start{1, 2, {3}, {{4, 1}}};
    // A number must fit the field exactly: 2.0 is taken as 2, while 2.5, 1e20 and 3000000000
    // (above 2147483647) are refused. One misfit does not stop the other members, so 6 still
    // arrives beside the bad type. Inside a list it does: [5,"6",7] leaves the old list {3}.
    struct Case {
        const char* json;
        const char* where;
        std::function<void(Galaxy&)> expect; // what the fitting members changed
    } cases[] = {
        {R"({"type":"5","GalaxyMapNumber":6})", "type", [](Galaxy& g) { g.GalaxyMapNumber = 6; }},
        {R"({"type":2.5})", "type", [](Galaxy&) {}},
        {R"({"type":true})", "type", [](Galaxy&) {}},
        {R"({"type":1e20})", "type", [](Galaxy&) {}},
        {R"({"type":3000000000})", "type", [](Galaxy&) {}},
        {R"({"type":2.0,"_planet_list":{"a":1}})", "_planet_list", [](Galaxy& g) { g.type = 2; }},
        {R"({"_planet_list":[5,"6",7]})", "_planet_list[1]", [](Galaxy&) {}},
        {R"({"_airShip_list":{"12":1,"x":2}})", "_airShip_list.x", [](Galaxy&) {}},
        {R"({"_airShip_list":{"12":1,"13":"sighted"}})", "_airShip_list.13", [](Galaxy&) {}},
        {R"({"_airShip_list":[[12,1]]})", "_airShip_list", [](Galaxy&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // Both copies begin alike; the case applies the permitted changes to the second, and any
        // other difference is a failure.
        Galaxy g = start, want = start;
        c.expect(want);
        std::string why;
        EXPECT_FALSE(from_json_text(c.json, g, &why));
        EXPECT_EQ(g, want);
        EXPECT_NE(why.find(c.where), std::string::npos) << why;
    }

    std::vector<Missile> list{{"1", 1, 1}};
    std::string why;
    // The first element alone would fit, yet it is not taken over either. The path names the index
    // and the member of the second one.
    EXPECT_FALSE(from_json_text(R"([{"Key":"2"},{"Key":3}])", list, &why));
    EXPECT_EQ(list, (std::vector<Missile>{{"1", 1, 1}})) << "a list with one unfit element is kept whole";
    EXPECT_NE(why.find("[1].Key"), std::string::npos) << why;

    struct Unsigned {
        uint32_t n = 7;
    } u;
    jsonmap::ReadContext ctx;
    // Calls the reader directly, because a bare number is enough here. Converted without a check,
    // -1 would become 4294967295 in this field.
    EXPECT_FALSE(jsonmap::detail::read(jsonmap::Json(-1), u.n, ctx));
    EXPECT_EQ(u.n, 7u);
}

TEST(SaveJsonMap, TextThatIsNotJsonOrNotTheRightShapeChangesNothing) {
    // Besides broken text this includes valid JSON of the wrong shape: a list, a number, a null
    // and a string are no record. A null is harmless as a member but not as the whole text.
    for (const char* text : {"", "not json", "{\"type\":", "[1,2]", "5", "null", "\"x\""}) {
        Galaxy g{1, 2, {3}, {}};
        std::string why;
        EXPECT_FALSE(from_json_text(text, g, &why)) << text;
        EXPECT_EQ(g, (Galaxy{1, 2, {3}, {}})) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

TEST(SaveJsonMap, StringsKeepTheirTextAndBadUtf8DoesNotThrow) {
    Missile m{"星球\"引号\\\n\t终", 1, 2};
    Missile back;
    ASSERT_TRUE(from_json_text(to_json_text(m), back));
    EXPECT_EQ(back, m);
    EXPECT_NE(to_json_text(m).find("星球"), std::string::npos) << "UTF-8 is written as is, not escaped";

    // The literal is split because a hex escape takes in all hex digits that follow, and b is one:
    // unsplit, it would be read as \xffb.
    Missile bad{"a\xff"
                "b",
                0, 0};
    std::string text;
    EXPECT_NO_THROW(text = to_json_text(bad));
    // The invalid byte is replaced by U+FFFD, the three bytes EF BF BD, and the text around it
    // stays.
    EXPECT_NE(text.find("a\xEF\xBF\xBD"
                        "b"),
              std::string::npos)
        << text;
}

TEST(SaveJsonMap, NonFiniteNumbersAreWrittenAsNullAndReadAsNothing) {
    Skill s;
    // JSON has no notation for infinity or NaN, so both are written as null.
    s._past_times = std::numeric_limits<double>::infinity();
    s._cd_time = std::numeric_limits<float>::quiet_NaN();
    std::string text = to_json_text(s);
    EXPECT_NE(text.find(R"("_cd_time":null,"_past_times":null)"), std::string::npos) << text;
    Skill back;
    // The 3 must survive, as null leaves a field alone: such a value is lost in the file but does
    // not make the record unreadable.
    back._past_times = 3;
    EXPECT_TRUE(from_json_text(text, back));
    EXPECT_EQ(back._past_times, 3);
}

TEST(SaveJsonMap, DateTimesUseIsoTextBothWays) {
    // Day, month and hour need two digits, the date must exist (29 February in 2024 but not in
    // 2023), and nothing may follow the time except a fraction with digits or an offset.
    struct LocalCase {
        const char* text;
        bool ok;
        local_seconds want;
    } local_cases[] = {
        {"2024-03-01T08:05:09", true, at(2024, 3, 1, 8, 5, 9)},
        {"2024-03-01 08:05:09", true, at(2024, 3, 1, 8, 5, 9)},
        {"2024-03-01T08:05:09.9999999", true, at(2024, 3, 1, 8, 5, 9)}, // cut to whole seconds
        {"2024-03-01T08:05:09+08:00", true, at(2024, 3, 1, 8, 5, 9)},   // wall clock as written
        {"1969-12-31T23:59:59", true, at(1969, 12, 31, 23, 59, 59)},
        {"2024-02-29T00:00:00", true, at(2024, 2, 29, 0, 0, 0)},
        {"2023-02-29T00:00:00", false, {}},
        {"2024-03-01T24:00:00", false, {}},
        {"2024-3-1T08:05:09", false, {}},
        {"2024-03-01T08:05:09.", false, {}},
        {"2024-03-01T08:05:09 junk", false, {}},
        {"2024/3/1 8:05:09", false, {}},
    };
    for (const auto& c : local_cases) {
        // A starting value found in none of the cases, so a failed read that still wrote something
        // would be noticed.
        local_seconds t = at(2000, 1, 1, 0, 0, 0);
        jsonmap::ReadContext ctx;
        EXPECT_EQ(jsonmap::detail::read(jsonmap::Json(c.text), t, ctx), c.ok) << c.text;
        EXPECT_EQ(t, c.ok ? c.want : at(2000, 1, 1, 0, 0, 0)) << c.text;
    }

    sys_seconds utc{};
    jsonmap::ReadContext ctx;
    // The same text as in the local case above, but here the offset counts: 08:05:09 at +08:00 is
    // 00:05:09 in UTC.
    ASSERT_TRUE(jsonmap::detail::read(jsonmap::Json("2024-03-01T08:05:09+08:00"), utc, ctx));
    EXPECT_EQ(to_json_text(utc), "\"2024-03-01T00:05:09Z\"");

    // A nanosecond clock holds 1677-09-21 .. 2262-04-11: dates beyond fail to read, never wrap.
    struct NanoCase {
        const char* text;
        bool ok;
    } nano_cases[] = {
        {"1677-09-22T00:00:00Z", true},  {"2262-04-10T23:59:59Z", true},
        {"1600-01-01T00:00:00Z", false}, {"2300-01-01T00:00:00Z", false},
        {"0000-01-01T00:00:00Z", false}, {"9999-12-31T23:59:59.999999999Z", false},
        {"2262-04-11T23:59:59-23:59", false},
    };
    for (const auto& c : nano_cases) {
        sys_time<nanoseconds> ns = sys_days{year{2000} / 1 / 1};
        jsonmap::ReadContext nctx;
        EXPECT_EQ(jsonmap::detail::read(jsonmap::Json(c.text), ns, nctx), c.ok) << c.text;
        // Only dates that were read are written again; a refused one must leave the starting date
        // of 2000.
        if (c.ok) {
            sys_time<nanoseconds> back{};
            ASSERT_TRUE(from_json_text(to_json_text(ns), back)) << c.text;
            EXPECT_EQ(back, ns) << c.text;
        } else {
            EXPECT_EQ(ns, sys_days{year{2000} / 1 / 1}) << c.text;
        }
    }

    // The fraction is written without its trailing zero, so .25 has to be read back as 250
    // milliseconds, not 25.
    local_time<milliseconds> ms = at(2024, 3, 1, 8, 5, 9) + milliseconds(250);
    EXPECT_EQ(to_json_text(ms), "\"2024-03-01T08:05:09.25\"");
    local_time<milliseconds> ms_back{};
    ASSERT_TRUE(from_json_text(to_json_text(ms), ms_back));
    EXPECT_EQ(ms_back, ms);
}

} // namespace
