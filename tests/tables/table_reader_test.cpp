/*
 * Feeds small XML texts to the table reader and checks the values, the row walk and the log lines
 * that come back, then checks the weighted pick on plain pair lists. The fixture tests that need
 * rows read attributes inside a row callback and take the walk's bool together with errors() as
 * the verdict. Log lines pile up within a test, so loops that provoke failures clear them before
 * each case. The tests that draw at random build their own generator from a fixed seed, so a
 * result repeats from run to run.
 */
#include "tables/table_reader.h"

#include <climits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/random.h"
#include "table_fixture.h"

using tables::IntPair;
using tables::PairList;
using tables::Row;
using tables::TableReader;

namespace {

class TableReaderTest : public tabletest::TableFixture {
protected:
    // Runs fn on the only row of a one-row table whose attribute A holds `value`.
    template <class Fn>
    bool with_value(const std::string& value, Fn fn) {
        // The value goes into the XML unescaped, so a case must not contain a double quote, an
        // ampersand or a less-than sign.
        std::string xml = tabletest::table_xml("<r ID=\"1\" A=\"" + value + "\"/>\n");
        TableReader t = TableReader::from_text(xml, "Xml/test");
        // The callback returns true whatever fn did, so a false result comes from the reader
        // itself: the text did not parse, or an attribute read inside fn failed.
        return t.for_each_row([&](Row& row) {
            fn(row);
            return true;
        });
    }
};

TEST_F(TableReaderTest, PairListRule) {
    struct Case {
        const char* text;
        PairList want;
    };
    // Entries are split at the semicolon and empty ones are skipped. An entry without a second
    // part is dropped, so "2001|50;;2002" leaves only {2001, 50}, and parts after the second are
    // ignored, so "1|2|3" gives {1, 2}.
    const Case cases[] = {
        {"2001|50;;2002", {{2001, 50}}},
        {"2001|50;2002|30", {{2001, 50}, {2002, 30}}},
        {"", {}},
        {";;", {}},
        {"1|2|3;4|5", {{1, 2}, {4, 5}}},
        {"7|0;-3|9", {{7, 0}, {-3, 9}}},
    };
    for (const auto& c : cases) {
        PairList got;
        EXPECT_TRUE(with_value(c.text, [&](Row& r) { got = r.pairs("A"); })) << c.text;
        EXPECT_EQ(got, c.want) << c.text;
    }
    // Dropped entries are silent: none of the cases above may log a line.
    EXPECT_TRUE(errors().empty());

    // A part that is present but is not a whole 32-bit number fails the row, even when an earlier
    // pair was good. The space in "2002| 3" is enough, and 99999999999 is out of range.
    for (const char* bad : {"2001|x", "a|5", "2001|50;2002| 3", "1|99999999999"}) {
        eng::log_clear_captured();
        EXPECT_FALSE(with_value(bad, [](Row& r) { (void)r.pairs("A"); })) << bad;
        // Must be an assertion, because the next line indexes the first entry.
        ASSERT_EQ(errors().size(), 1u) << bad;
        EXPECT_NE(errors()[0].find("\"A\""), std::string::npos) << errors()[0];
    }
}

TEST_F(TableReaderTest, ScalarsUseOneFixedFormat) {
    struct Case {
        const char* text;
        std::optional<int32_t> i32;
        std::optional<int64_t> i64;
        std::optional<float> f32;
    };
    // A parser takes the whole text or returns nothing. "3e2" is no integer but is 300 as a float,
    // 99999999999 is above the 32-bit limit of 2147483647 yet fits 64 bits, and "1e999" gives
    // nothing instead of infinity.
    const Case cases[] = {
        {"12", 12, 12, 12.0f},
        {"-7", -7, -7, -7.0f},
        {"0.25", std::nullopt, std::nullopt, 0.25f},
        {"3e2", std::nullopt, std::nullopt, 300.0f},
        {"99999999999", std::nullopt, 99999999999LL, 99999999999.0f},
        {"", std::nullopt, std::nullopt, std::nullopt},
        {" 3", std::nullopt, std::nullopt, std::nullopt},
        {"3 ", std::nullopt, std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt, std::nullopt}, // never the device's decimal comma
        {"+4", std::nullopt, std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tables::parse_i32(c.text), c.i32) << '"' << c.text << '"';
        EXPECT_EQ(tables::parse_i64(c.text), c.i64) << '"' << c.text << '"';
        EXPECT_EQ(tables::parse_f32(c.text), c.f32) << '"' << c.text << '"';
    }
}

TEST_F(TableReaderTest, IntListsAndPairs) {
    std::vector<int> list;
    EXPECT_TRUE(with_value("1001|1002|7", [&](Row& r) { list = r.ints("A", true); }));
    EXPECT_EQ(list, (std::vector<int>{1001, 1002, 7}));
    // The list still holds three numbers here, so the check below also proves that an empty text
    // replaces them.
    EXPECT_TRUE(with_value("", [&](Row& r) { list = r.ints("A"); }));
    EXPECT_TRUE(list.empty());

    IntPair pair{};
    EXPECT_TRUE(with_value("3|6", [&](Row& r) { pair = r.int_pair("A"); }));
    EXPECT_EQ(pair, (IntPair{3, 6}));
    EXPECT_TRUE(with_value("3|6|9", [&](Row& r) { pair = r.int_pair("A"); }));
    EXPECT_EQ(pair, (IntPair{3, 6}));
    // With a fallback, a text that has no second part yields the whole fallback and the 7 is not
    // kept. Without one, the same shape fails the row, as "3" does below.
    EXPECT_TRUE(with_value("7", [&](Row& r) { pair = r.int_pair("A", IntPair{0, 0}); }));
    EXPECT_EQ(pair, (IntPair{0, 0}));
    EXPECT_TRUE(errors().empty());

    struct Bad {
        const char* text;
        bool pair; // int_pair, else a list that needs one entry
    };
    // A plain list is stricter than a pair list: the gap in "1||2" is an error here, while an
    // empty pair entry is skipped.
    for (const Bad& b : {Bad{"", false}, Bad{"1||2", false}, Bad{"1|x", false}, Bad{"3", true}, Bad{"", true},
                         Bad{"3|", true}, Bad{"a|6", true}}) {
        eng::log_clear_captured();
        bool ok = with_value(b.text, [&](Row& r) {
            if (b.pair) (void)r.int_pair("A");
            else (void)r.ints("A", true);
        });
        EXPECT_FALSE(ok) << b.text;
        EXPECT_EQ(errors().size(), 1u) << b.text;
    }
}

TEST_F(TableReaderTest, ABadRowStopsTheWalkWithOneLine) {
    std::string xml = tabletest::table_xml("<r ID=\"1\" N=\"1\" M=\"1\"/>\n"
                                           "<r ID=\"2\" N=\"x\" M=\"y\"/>\n"
                                           "<r ID=\"3\" N=\"3\" M=\"3\"/>\n");
    TableReader t = TableReader::from_text(xml, "Xml/numbers");
    std::vector<int> got;
    EXPECT_FALSE(t.read_rows(got, [](Row& row, int& v) {
        v = row.i32("N");
        (void)row.i32("M"); // a second bad value in the same row adds no line
        return true;
    }));
    // Row 2 fails although its callback returns true. Its value is not kept, and the good row 3 is
    // not added either.
    EXPECT_EQ(got, (std::vector<int>{1}));
    ASSERT_EQ(errors().size(), 1u);
    const std::string& line = errors()[0];
    // The row number counts from 1, and the value shown is the first bad one, N, not M.
    for (const char* part : {"Xml/numbers", "row 2 (ID 2)", "\"N\"", "\"x\""})
        EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
}

TEST_F(TableReaderTest, BrokenTablesAreReportedNotCrashed) {
    struct Case {
        const char* what;
        std::string xml;
        std::vector<const char*> in_line;
    };
    const Case cases[] = {
        {"not XML", "<root><r ID=\"1\"></root>", {"Xml/t", "not XML"}},
        {"no root", "<table><r ID=\"1\"/></table>", {"Xml/t", "\"root\""}},
        {"empty text", "", {"Xml/t"}},
        {"text child", "<root><r ID=\"1\"/>loose text<r ID=\"2\"/></root>", {"Xml/t", "row 2", "not an element"}},
        {"cdata child", "<root><![CDATA[x]]></root>", {"Xml/t", "row 1", "not an element"}},
        {"control bytes", "<root><r ID=\"1\x01\"/></root>", {"Xml/t"}},
    };
    for (const auto& c : cases) {
        eng::log_clear_captured();
        TableReader t = TableReader::from_text(c.xml, "Xml/t");
        std::vector<std::string> ids;
        bool ok = t.read_rows(ids, [](Row& row, std::string& id) {
            id = row.str("ID");
            (void)row.i32("ID");
            return true;
        });
        EXPECT_FALSE(ok) << c.what;
        ASSERT_EQ(errors().size(), 1u) << c.what;
        for (const char* part : c.in_line)
            EXPECT_NE(errors()[0].find(part), std::string::npos) << c.what << ": " << errors()[0];
        const std::string line = errors()[0];
        // Raw control bytes must not reach the log. The cast matters because UTF-8 bytes from 0x80
        // up would be negative in a signed char.
        for (char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << c.what;
    }
    // Rows before a text child are kept.
    TableReader t = TableReader::from_text("<root><r ID=\"1\"/>text</root>", "Xml/t");
    std::vector<int> rows;
    EXPECT_FALSE(t.read_rows(rows, [](Row& row, int& v) { return (v = row.i32("ID")), true; }));
    EXPECT_EQ(rows, (std::vector<int>{1}));
}

TEST_F(TableReaderTest, MissingResourceNamesTheFile) {
    TableReader t = TableReader::from_resource("Xml/不存在");
    EXPECT_FALSE(t.ok());
    // Walking a reader that failed to load returns false and adds no second line to the one
    // already logged.
    EXPECT_FALSE(t.for_each_row([](Row&) { return true; }));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Xml/不存在"), std::string::npos);
}

TEST_F(TableReaderTest, CommentsAndWhitespaceAreNotRows) {
    TableReader t = TableReader::from_text("<!-- made by a tool -->\n<root>\n  <!-- a note -->\n  <r ID=\"1\"/>\n</root>",
                                           "Xml/t");
    EXPECT_TRUE(t.ok());
    EXPECT_EQ(t.nodes().size(), 1u);
}

// ---- weighted pick

TEST(TableWeightedPick, WalkForAGivenDraw) {
    // Draws 0 to 49 fall to the first entry and 50 to 99 to the second. A draw equal to the total,
    // 100, is past the end and gives 0.
    const PairList two = {{9001, 50}, {9002, 50}};
    EXPECT_EQ(tables::pick_by_draw(two, 0), 9001);
    EXPECT_EQ(tables::pick_by_draw(two, 49), 9001);
    EXPECT_EQ(tables::pick_by_draw(two, 50), 9002);
    EXPECT_EQ(tables::pick_by_draw(two, 99), 9002);
    EXPECT_EQ(tables::pick_by_draw(two, 100), 0);
    EXPECT_EQ(tables::pick_by_draw({}, 0), 0);
    EXPECT_EQ(tables::pick_by_draw({{1, 0}, {2, 0}}, 0), 0);
    // A negative weight is never picked and does not shift the others.
    EXPECT_EQ(tables::pick_by_draw({{1, -10}, {2, 5}}, 4), 2);
    // The total counts positive weights only, 5 and not -5, so the valid draws 0 to 4 all land on
    // ID 2.
    EXPECT_EQ(tables::total_weight({{1, -10}, {2, 5}}), 5);
}

TEST(TableWeightedPick, ZeroWeightNeverPickedEmptyGivesZero) {
    eng::Random random(7);
    const PairList list = {{5, 0}, {7, 10}};
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(tables::weighted_pick(list, random), 7);
    EXPECT_EQ(tables::weighted_pick({}, random), 0);
    // A list whose weights add up to 0 gives 0, just as an empty list does.
    EXPECT_EQ(tables::weighted_pick({{3, 0}}, random), 0);
}

TEST(TableWeightedPick, FrequenciesFollowTheWeights) {
    eng::Random random(12345);
    const PairList list = {{1, 10}, {2, 30}, {3, 60}};
    std::map<int, int> seen;
    const int draws = 60000;
    // With 60000 draws the standard deviation of a share is at most about 0.002, so the tolerance
    // of 0.01 is some five times that.
    for (int i = 0; i < draws; ++i) ++seen[tables::weighted_pick(list, random)];
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_NEAR(seen[1] / double(draws), 0.10, 0.01);
    EXPECT_NEAR(seen[2] / double(draws), 0.30, 0.01);
    EXPECT_NEAR(seen[3] / double(draws), 0.60, 0.01);
}

TEST(TableWeightedPick, HugeTotalsDoNotOverflow) {
    eng::Random random(99);
    // The weights add up to 6442450941, more than 32 bits can hold, so the total and the draw need
    // a wider type.
    const PairList list = {{1, INT_MAX}, {2, INT_MAX}, {3, INT_MAX}};
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) ++seen[tables::weighted_pick(list, random)];
    EXPECT_EQ(seen.count(0), 0u);
    // Equal weights should give about 1000 picks each. A total capped at INT_MAX would pick only
    // ID 1.
    for (int id : {1, 2, 3}) EXPECT_GT(seen[id], 800) << id;
}

} // namespace
