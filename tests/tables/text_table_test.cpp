// The text table: language choice, display replacements, fallback, data errors, and the shipped
// table against the one list of requested IDs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/device.h"
#include "engine/paths.h"
#include "engine/text/font_system.h"
#include "engine/world.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "tables/text_fixture.h"

namespace {

using texttest::DataFixture;

// Each language has a different text, so the result of a lookup tells which column was read. The
// declaration directly follows the opening parenthesis because XML allows nothing before it.
const char* kFourLanguages = R"(<?xml version="1.0" encoding="utf-8"?>
<Root>
  <UI>
    <Row ID="close" Chinese="关闭" Japanese="閉じる" Korean="닫기" English="Close"/>
  </UI>
</Root>
)";

// The element name is case-sensitive: the text table wants "Root", while the balance tables use
// "root".
std::string root(const std::string& tables) { return "<Root>" + tables + "</Root>"; }

class TextTable : public DataFixture {};

TEST_F(TextTable, LanguageIsTakenFromTheDeviceWhenCreated) {
    struct Case {
        const char* device;
        const char* expected;
    } cases[] = {
        {"zh", "关闭"},      {"zh-hans", "关闭"},   {"zh-hant", "关闭"}, {"ChineseSimplified", "关闭"},
        {"ja", "閉じる"},    {"ja-jp", "閉じる"},   {"ko", "닫기"},      {"ko_KR", "닫기"},
        {"en", "Close"},     {"fr", "Close"},       {"de-ch", "Close"},  {"", "Close"},
    };
    // Chinese, Japanese and Korean are recognised in several spellings, with or without a region.
    // Other languages, and an empty one, get English.
    for (const auto& c : cases) {
        // The language has to be set before the spawn, since the component takes it over when it
        // is created. A new world per case keeps the components of earlier cases out.
        eng::reset_world().device().language = c.device;
        auto* text = spawn<ReadTextConfig>();
        ASSERT_TRUE(text->ReadTextConfigText(kFourLanguages));
        EXPECT_EQ(text->GetText("UI", "close"), c.expected) << "device language \"" << c.device << "\"";
    }
    // Changing the device language later does not change the table already chosen.
    eng::reset_world().device().language = "ja";
    auto* text = spawn<ReadTextConfig>();
    // The switch comes between creation and loading, so the Japanese result shows that loading
    // uses the language stored in the component and does not ask the device again.
    eng::world().device().language = "en";
    ASSERT_TRUE(text->ReadTextConfigText(kFourLanguages));
    EXPECT_EQ(text->GetText("UI", "close"), "閉じる");
}

TEST_F(TextTable, BeforeTheCreationHookTheTableReadsTraditionalChineseAsChinese) {
    // Built directly and not spawned, so no hook has run and SystemLanguage still has its initial
    // value.
    ReadTextConfig text;
    EXPECT_EQ(text.SystemLanguage, "zh-hant");
    ASSERT_TRUE(text.ReadTextConfigText(kFourLanguages));
    EXPECT_EQ(text.GetText("UI", "close"), "关闭");
}

TEST_F(TextTable, TextsAreStoredAsWrittenAndPreparedWhenLookedUp) {
    struct Case {
        const char* stored;
        const char* shown;
    } cases[] = {
        {R"(a[b]c\n)", "a<b>c\n"},
        {"[color=#FF0000]hot[/color] and [b]bold[/b]", "<color=#FF0000>hot</color> and <b>bold</b>"},
        {R"(one\ntwo\nthree)", "one\ntwo\nthree"},
        {R"(\\n)", "\\\n"},                // the first backslash stays, the second pair breaks the line
        {R"(back\slash and trailing \)", R"(back\slash and trailing \)"},
        {"]x[", ">x<"},
    };
    // GetText turns square brackets into angle brackets and a backslash followed by n into a line
    // break. Other backslashes stay, as in "back\slash". The stored text keeps its written form,
    // which the comparison with the source list further down relies on.
    for (const auto& c : cases) {
        ReadTextConfig text;
        // Setting the language by hand bypasses the device, so these tests can use a plain object
        // without a world.
        text.SystemLanguage = "en";
        std::string xml = root("<UI><Row ID=\"t\" English=\"" + std::string(c.stored) + "\"/></UI>");
        ASSERT_TRUE(text.ReadTextConfigText(xml)) << c.stored;
        EXPECT_EQ(text.TextTableDic["UI"]["t"], c.stored) << "nothing changes while loading";
        EXPECT_EQ(text.GetText("UI", "t"), c.shown) << c.stored;
    }
}

TEST_F(TextTable, MissingTextShowsTableAndIdWithOneErrorLine) {
    ReadTextConfig text;
    text.SystemLanguage = "en";
    // A table without rows, a row with an empty text and a row lacking the chosen language are all
    // accepted while loading. They only show up as errors when they are looked up.
    ASSERT_TRUE(text.ReadTextConfigText(root(R"(<UI><Row ID="close" English="Close"/><Row ID="empty" English=""/>)"
                                             R"(<Row ID="japanese_only" Japanese="閉じる"/></UI><Skill/>)")));
    struct Case {
        const char* table;
        const char* id;
    } cases[] = {
        {"UI", "cancel"},        // no such row
        {"Misslie", "name_1"},   // no such table
        {"Skill", "name_1001"},  // table without rows
        {"UI", "empty"},         // row with an empty text
        {"UI", "japanese_only"}, // row without the chosen language
        {"ui", "close"},         // table names are case-sensitive
    };
    for (const auto& c : cases) {
        eng::log_clear_captured();
        // The fallback is the table name directly followed by the ID with nothing between them, so
        // UI and cancel give "UIcancel".
        EXPECT_EQ(text.GetText(c.table, c.id), std::string(c.table) + c.id);
        // The whole list is compared, so this covers both the exact wording and that a failed
        // lookup logs just one line.
        std::vector<std::string> expected{"error: TableName：" + std::string(c.table) + "---ID：" + c.id + "文本数据为空"};
        EXPECT_EQ(errors(), expected);
    }
    // A successful lookup must log nothing, so the lines of the last failed case have to go first.
    eng::log_clear_captured();
    EXPECT_EQ(text.GetText("UI", "close"), "Close");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextTable, DuplicatesStopLoadingAndKeepTheTablesReadBefore) {
    struct Case {
        const char* what;
        std::string xml;
        std::set<std::string> usable;
    } cases[] = {
        {"duplicate ID",
         root(R"(<A><Row ID="1" English="a1"/></A><B><Row ID="1" English="b1"/><Row ID="1" English="b1 again"/></B>)"
              R"(<C><Row ID="1" English="c1"/></C>)"),
         {"A"}},
        {"duplicate table",
         root(R"(<A><Row ID="1" English="a1"/></A><B><Row ID="1" English="b1"/></B><A><Row ID="1" English="second a"/></A>)"
              R"(<C><Row ID="1" English="c1"/></C>)"),
         {"A", "B"}},
    };
    // A table is kept only once it has been read to its end. The duplicate ID in B discards B
    // including its first row, while the second A comes after B is complete, so B stays. Loading
    // stops there in both cases, and C is never usable.
    for (const auto& c : cases) {
        eng::log_clear_captured();
        ReadTextConfig text;
        text.SystemLanguage = "en";
        EXPECT_FALSE(text.ReadTextConfigText(c.xml)) << c.what;
        std::set<std::string> loaded;
        for (const auto& [name, rows] : text.TextTableDic) loaded.insert(name);
        EXPECT_EQ(loaded, c.usable) << c.what;
        EXPECT_EQ(text.GetText("A", "1"), "a1") << c.what << ": the first A stays as it was read";
        // The count is still that of the load, because the lookup of A above succeeds and logs
        // nothing.
        EXPECT_EQ(errors().size(), 1u) << c.what;
    }
}

TEST_F(TextTable, MissingOrBrokenResourceLeavesNothingAndEveryLookupFallsBack) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no resource at all
    } cases[] = {
        {"missing", nullptr},
        {"not XML", "<Root><UI><Row ID=\"close\" English=\"Close\"></UI>"},
        {"no Root", "<root><UI><Row ID=\"close\" English=\"Close\"/></UI></root>"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // A new world removes the component of the previous case, and the language is in place
        // before the next one is spawned.
        eng::reset_world().device().language = "en";
        // The file of the previous case would otherwise remain for the next one. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(dir_ / "assets" / "Xml" / "文本表.xml");
        // A null pointer and an empty string are different cases: the first writes no file, the
        // second writes one with no content.
        if (c.file) write_asset("Xml/文本表.xml", c.file);
        eng::log_clear_captured();
        auto* text = spawn<ReadTextConfig>();
        // The component loads its table in its first frame, so the load error appears here and not
        // at the spawn.
        frame();
        EXPECT_EQ(text->path, "Xml/文本表") << c.what;
        EXPECT_TRUE(text->TextTableDic.empty()) << c.what;
        // Has to be checked before the lookup below, which logs an error line of its own.
        EXPECT_EQ(errors().size(), 1u) << c.what;
        EXPECT_EQ(text->GetText("UI", "close"), "UIclose") << c.what;
    }
}

TEST_F(TextTable, FirstFrameLoadsTheTableAndTheStaticLookupUsesIt) {
    write_asset("Xml/文本表.xml", kFourLanguages);
    eng::world().device().language = "ko";
    // With no component alive the static lookup gives the same fallback as a missing text, so
    // callers need no check of their own.
    EXPECT_EQ(ReadTextConfig::Text("UI", "close"), "UIclose") << "no table yet";
    auto* text = spawn<ReadTextConfig>();
    // The static pointer is set as soon as the component is spawned, one frame before there is any
    // text to find.
    EXPECT_EQ(ReadTextConfig::_instance, text);
    EXPECT_TRUE(text->TextTableDic.empty()) << "loading waits for the first frame";
    frame();
    EXPECT_EQ(ReadTextConfig::Text("UI", "close"), "닫기");
    eng::world().destroy_now(&text->node());
    // The pointer must be cleared with the component, or later static lookups would go through a
    // dangling pointer.
    EXPECT_EQ(ReadTextConfig::_instance, nullptr);
}

// ---- the shipped table

const char* kCodes[] = {"zh-hans", "en", "ja", "ko"};

class TextShipped : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // Has to follow the base set-up, which selects the scratch folder, or the shipped assets
        // would be replaced by it again.
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
    }
};

TEST_F(TextShipped, EveryListedIdHasTextInAllFourLanguages) {
    // Filled one language at a time in the order of kCodes, so index 0 is Chinese, 1 English, 2
    // Japanese and 3 Korean.
    std::map<std::string, std::vector<std::string>> by_entry; // "table/id" -> text per language
    for (const char* code : kCodes) {
        ReadTextConfig text;
        text.SystemLanguage = code;
        ASSERT_TRUE(text.ReadTextConfigFile("Xml/文本表")) << code;
        size_t rows = 0;
        for (const auto& [name, table] : text.TextTableDic) rows += table.size();
        // An equal count, together with a hit for each listed ID below, rules out extra rows in
        // the table, provided the list has no duplicates.
        EXPECT_EQ(rows, text_ids::kCount) << "the shipped table holds exactly the listed IDs";
        // Drops whatever loading logged, so the check after the loop judges the lookups alone.
        eng::log_clear_captured();
        eng::TextStyle rich;
        rich.rich = true;
        for (const auto& e : text_ids::kAll) {
            std::string shown = text.GetText(e.table, e.id);
            // A missing text is recognised by its fallback, so a real text must not equal its own
            // table name plus ID.
            ASSERT_NE(shown, std::string(e.table) + e.id) << code << " lacks " << e.table << "/" << e.id;
            // Tags must be ones the text renderer knows, or they show up as letters on screen.
            for (const auto& ch : eng::parse_rich_text(shown, rich))
                ASSERT_NE(ch.cp, U'<') << code << " " << e.table << "/" << e.id << ": " << shown;
            by_entry[std::string(e.table) + "/" + e.id].push_back(shown);
        }
        EXPECT_TRUE(errors().empty()) << code;
    }
    for (const auto& [entry, texts] : by_entry) {
        // One text per language. An ID listed twice would collect eight and stop the test here.
        ASSERT_EQ(texts.size(), 4u);
        // Fails only when all four texts are the same. A word shared by two or three languages is
        // accepted.
        EXPECT_FALSE(texts[0] == texts[1] && texts[1] == texts[2] && texts[2] == texts[3])
            << entry << " is not translated: " << texts[1];
    }
}

// Attribute values of every row of a shipped balance table; empty when the table is not shipped.
std::vector<std::string> table_column(const std::string& table, const char* attribute) {
    std::vector<std::string> out;
    auto text = eng::load_text_resource("Xml/" + table);
    // The caller decides whether an absent table is acceptable, through the minimum it demands.
    if (!text) return out;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(text->data(), text->size())) << table;
    // A row without the attribute contributes an empty string, since pugixml returns that for a
    // missing attribute.
    for (pugi::xml_node row : doc.child("root").children())
        if (row.type() == pugi::node_element) out.push_back(row.attribute(attribute).value());
    return out;
}

TEST_F(TextShipped, EverythingTheScreensNameHasItsTexts) {
    std::set<std::pair<std::string, std::string>> listed;
    for (const auto& e : text_ids::kAll) listed.emplace(e.table, e.id);
    auto expect_listed = [&](const char* table, const std::string& id) {
        // An expectation and not an assertion, so one run names all the missing entries.
        EXPECT_TRUE(listed.count({table, id})) << table << "/" << id << " is not in tools/text_table.tsv";
    };
    using namespace text_ids;
    // Adding to 1000 gives 1001 to 1007. This matches the rule only for one-digit types: type 10
    // would give 1010 and not 10010.
    for (int type = 1; type <= 7; ++type) { // skills: 100 followed by the skill type
        expect_listed(kTableSkill, kNamePrefix + std::to_string(1000 + type));
        expect_listed(kTableSkill, kTextPrefix + std::to_string(1000 + type));
    }
    for (int day = 1; day <= 7; ++day) expect_listed(kTableUI, kDayPrefix + std::to_string(day));

    // Rows of the balance tables that a screen names by key or ID.
    struct Source {
        const char* table;
        const char* attribute;
        const char* text_table;
        bool with_text; // a description as well as a name
        // Lowest number of distinct values. It keeps a missing or empty table from passing with
        // nothing checked; 0 lets a table be absent.
        size_t at_least;
    } sources[] = {
        {"星球表", "ID", kTablePlanent, false, 60},       // planet cells and viewer
        {"星球表", "Key", kTablePlanent, false, 60},
        {"导弹表", "Key", kTableMisslie, false, 21},      // missile cells and boxes
        {"图鉴表", "ID", kTableZodiac, true, 6},          // constellation rows
        {"霸主选项表", "ID", kTableOverlord, true, 2},    // overlord project cells
        {"事件行为表", "ID", kTableEvent, true, 1},       // event offers
        {"飞船表", "Key", kTableAirship, false, 0},       // airship cells, once the table ships
    };
    for (const auto& s : sources) {
        // The set merges repeated values, so a key used by several rows counts once towards the
        // minimum.
        std::set<std::string> ids;
        for (const auto& v : table_column(s.table, s.attribute)) ids.insert(v);
        EXPECT_GE(ids.size(), s.at_least) << s.table;
        for (const auto& id : ids) {
            expect_listed(s.text_table, kNamePrefix + id);
            if (s.with_text) expect_listed(s.text_table, kTextPrefix + id);
        }
    }
    // Planet look IDs run 1001..1060 too (event icons, the collection's planet in play).
    for (int id = 1001; id <= 1060; ++id) expect_listed(kTablePlanent, kNamePrefix + std::to_string(id));
}

// The TSV is the source; the XML and the header are generated from it and must not drift.
std::vector<std::vector<std::string>> read_source_rows() {
    // If the file cannot be opened, the loop ends at once and the empty result fails the row count
    // check of the caller.
    std::ifstream in(std::string(ORBIT_SOURCE_ASSETS) + "/../tools/text_table.tsv", std::ios::binary);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines and lines starting with # are not data, so a table name cannot begin with
        // that sign.
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        // Splitting this way yields no field after a trailing tab, so a row whose last text is
        // empty comes out one field short.
        std::string f;
        while (std::getline(ss, f, '\t')) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(TextShipped, GeneratedTableAndListMatchTheSource) {
    auto rows = read_source_rows();
    // Must stop the test on a mismatch, since the loop below indexes kAll by source row.
    ASSERT_EQ(rows.size(), text_ids::kCount) << "run tools/gen_text_table.py";
    const char* column_codes[] = {"zh-hans", "en", "ja", "ko"}; // TSV column order
    for (size_t lang = 0; lang < 4; ++lang) {
        ReadTextConfig text;
        text.SystemLanguage = column_codes[lang];
        ASSERT_TRUE(text.ReadTextConfigFile("Xml/文本表"));
        // Rows are matched by position, so the generated list must keep the order of the source as
        // well as its content.
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& r = rows[i];
            // Table, ID and four texts. This guards the index 2 + lang, which reaches 5; for
            // Japanese, lang is 2 and the text is field 4.
            ASSERT_EQ(r.size(), 6u) << "source row " << i;
            EXPECT_EQ(r[0], text_ids::kAll[i].table) << "run tools/gen_text_table.py";
            EXPECT_EQ(r[1], text_ids::kAll[i].id) << "run tools/gen_text_table.py";
            // Compares the stored text and not GetText, which would already have changed brackets
            // and line breaks.
            EXPECT_EQ(text.TextTableDic[r[0]][r[1]], r[2 + lang]) << r[0] << "/" << r[1] << ": run tools/gen_text_table.py";
        }
    }
}

} // namespace
