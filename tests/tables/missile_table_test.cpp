/*
 * Checks how the missile table turns XML text into rows and how rows are then found. The tests
 * build rows as text, wrap them as a table and hand them straight to one reader, which is kept for
 * the whole test. Loading again replaces the earlier rows, so a test can load several times in
 * sequence. A bad row ends the load with a single error, and the rows before it stay.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "table_fixture.h"
#include "tables/ReadDFData.h"

using DataStruct::DFDataStruct;

namespace {

// Diamonds is 9000000000, above the 32-bit range, so a reader that stored it in an int would fail
// the field test.
std::string missile(int id, const std::string& key, int level, int def = 0, const std::string& atk = "10") {
    return "  <m ID=\"" + std::to_string(id) + "\" Key=\"" + key + "\" Level=\"" + std::to_string(level) +
           "\" ATK=\"" + atk + "\" AOE=\"30.5\" Frequency=\"0.4\" Diamonds=\"9000000000\" Piece=\"12\" Default=\"" +
           std::to_string(def) + "\"/>\n";
}

class TableMissile : public tabletest::TableFixture {
protected:
    // Spawns the reader on first use and returns the same one afterwards; the reload test depends
    // on that.
    ReadDFData* loader() {
        if (!loader_) loader_ = spawn<ReadDFData>("Tables");
        return loader_;
    }
    // The second argument names the source, and error lines repeat it.
    bool load(const std::string& rows) { return loader()->ReadDFDataText(tabletest::table_xml(rows), "Xml/导弹表"); }
    ReadDFData* loader_ = nullptr;
};

TEST_F(TableMissile, ReadsEveryField) {
    ASSERT_TRUE(load(missile(100101, "1001", 1, 1, "12.75")));
    ASSERT_EQ(loader_->GetAllData().size(), 1u);
    const DFDataStruct& r = loader_->GetAllData()[0];
    EXPECT_EQ(r.ID, 100101);
    EXPECT_EQ(r.Key, "1001");
    EXPECT_EQ(r.Level, 1);
    EXPECT_FLOAT_EQ(r.ATK, 12.75f);
    EXPECT_FLOAT_EQ(r.AOE, 30.5f);
    EXPECT_FLOAT_EQ(r.Frequency, 0.4f);
    EXPECT_EQ(r.Diamonds, 9000000000LL);
    EXPECT_EQ(r.Piece, 12);
    EXPECT_EQ(r.Default, 1);
    EXPECT_EQ(count_lines("ReadDFDataFile"), 1);
}

TEST_F(TableMissile, LookupsMatchKeyAndLevelTogether) {
    // The order is deliberate: 100203 comes first to catch a match on level alone, 999 repeats the
    // key and level of 100103, and the last row reuses the ID 100101 under another key.
    ASSERT_TRUE(load(missile(100203, "1002", 3) + missile(100101, "1001", 1) + missile(100102, "1001", 2) +
                     missile(100103, "1001", 3) + missile(999, "1001", 3) + missile(100101, "1003", 1)));
    struct Case {
        const char* key;
        int level;
        int want_id; // 0: nothing
    };
    // The first match wins, so 1001 at level 3 gives 100103 and not 999. Keys compare as text, so
    // 01001 finds nothing.
    for (const Case& c : {Case{"1001", 3, 100103}, Case{"1002", 3, 100203}, Case{"1001", 1, 100101},
                          Case{"1003", 3, 0}, Case{"1001", 4, 0}, Case{"", 3, 0}, Case{"01001", 3, 0}}) {
        const DFDataStruct* r = loader_->GetData(c.key, c.level);
        if (!c.want_id) {
            EXPECT_EQ(r, nullptr) << c.key << " " << c.level;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.key << " " << c.level;
        EXPECT_EQ(r->ID, c.want_id) << c.key << " " << c.level;
        EXPECT_EQ(r->Key, c.key);
        EXPECT_EQ(r->Level, c.level);
    }
    // By row ID: the first row with it.
    ASSERT_NE(loader_->GetData(100101), nullptr);
    EXPECT_EQ(loader_->GetData(100101)->Key, "1001");
    EXPECT_EQ(loader_->GetData(424242), nullptr);
}

TEST_F(TableMissile, StartingMissileIsTheFirstDefaultRow) {
    ASSERT_TRUE(load(missile(1, "1001", 1) + missile(2, "1002", 1, 1) + missile(3, "1003", 1, 1)));
    ASSERT_NE(loader_->GetInitDFData(), nullptr);
    EXPECT_EQ(loader_->GetInitDFData()->ID, 2);
    // A Default of 2 doesn't count as a default; with no row set to 1 the result is null.
    ASSERT_TRUE(load(missile(1, "1001", 1, 2) + missile(2, "1002", 1)));
    EXPECT_EQ(loader_->GetInitDFData(), nullptr);
}

TEST_F(TableMissile, EveryChildIsARowAndBadValuesStop) {
    struct Case {
        const char* what;
        // Kept is the number of rows before the bad one, and in_line lists pieces the error must
        // contain. Rows count from 1, and the ID is added when it could be read.
        std::string rows;
        size_t kept;
        std::vector<std::string> in_line;
    };
    const Case cases[] = {
        // No end marker here: an empty ID is just a bad number.
        {"empty ID", missile(1, "1001", 1) + "  <m ID=\"\" Key=\"1001\" Level=\"2\"/>\n" + missile(3, "1001", 3), 1,
         {"Xml/导弹表", "row 2", "\"ID\""}},
        {"bad ATK", missile(1, "1001", 1) + missile(2, "1001", 2, 0, "1.2.3"), 1, {"row 2 (ID 2)", "\"ATK\"", "1.2.3"}},
        {"missing Level", "  <m ID=\"5\" Key=\"1001\"/>\n", 0, {"row 1 (ID 5)", "\"Level\""}},
        {"text child", missile(1, "1001", 1) + "junk", 1, {"row 2", "not an element"}},
    };
    for (const auto& c : cases) {
        eng::log_clear_captured();
        EXPECT_FALSE(load(c.rows)) << c.what;
        // The reader is shared by the cases, so the case that keeps 0 rows also shows that a
        // failed load discards the earlier ones.
        EXPECT_EQ(loader_->GetAllData().size(), c.kept) << c.what;
        ASSERT_EQ(errors().size(), 1u) << c.what;
        for (const auto& part : c.in_line)
            EXPECT_NE(errors()[0].find(part), std::string::npos) << c.what << ": " << errors()[0];
        EXPECT_EQ(count_lines("ReadDFDataFile"), 0) << c.what;
    }
}

TEST_F(TableMissile, ReloadReplacesTheRows) {
    ASSERT_TRUE(load(missile(1, "1001", 1) + missile(2, "1001", 2)));
    ASSERT_TRUE(load(missile(3, "1002", 1)));
    ASSERT_EQ(loader_->GetAllData().size(), 1u);
    EXPECT_EQ(loader_->GetData(1), nullptr);
    // The node list is replaced along with the rows: one entry, not three.
    EXPECT_EQ(loader_->DFDataNodeList.size(), 1u);
}

} // namespace
