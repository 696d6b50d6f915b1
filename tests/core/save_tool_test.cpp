/*
 * Drives the save command-line tool in process: arguments and input text go in, and the exit code
 * and both output streams come back for checking. Save files are made by encrypting JSON with the
 * test key, and encoded results are read back through the game's own store, so tool and game have
 * to agree on the format. The exit code is 0 for success, 1 for bad data and 2 for wrong usage or
 * an unusable key.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/save_tool.h"
#include "core/RSAEncryption.h"
#include "core/WriteReadDJsonData.h"
#include "engine/paths.h"
#include "save_test_util.h"

namespace {

namespace fs = std::filesystem;
using savetest::kKey;
using savetest::slurp;
using savetest::spit;

struct ToolRun {
    int code;
    std::string out, err;
};

class SaveTool : public savetest::SaveFixture {
  protected:
    ToolRun run(const std::vector<std::string>& args, const std::string& input = "") {
        std::istringstream in(input);
        std::ostringstream out, err;
        int code = orbit::run_save_tool(args, in, out, err);
        return {code, out.str(), err.str()};
    }
};

TEST_F(SaveTool, DecodePrintsTheJsonOfASaveFile) {
    spit(dir / "DFJsonData.json", *RSAEncryption::Encrypt(R"([{"Key":"1001","Level":2,"Piece":5}])", kKey));
    ToolRun r = run({"decode", (dir / "DFJsonData.json").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "[{\"Key\":\"1001\",\"Level\":2,\"Piece\":5}]\n");

    spit(dir / "bad.json", "not a save");
    // The leading save word is optional. A failed decode leaves the output empty, so no partial
    // JSON reaches whoever reads it.
    r = run({"save", "decode", (dir / "bad.json").string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(SaveTool, EncodeMakesWhatTheGameReads) {
    const std::string json = R"({"Overlord_Level":3,"Project_Level_list":{"5":1}})";
    ToolRun r = run({"encode", "-"}, json);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.back(), '\n');
    // The trailing newline goes into the file too, so the load below also shows that the store
    // accepts an encoded save ending in one.
    spit(dir / "OverlordJsonData.json", r.out);
    WriteReadDJsonData store(dir.string(), [] { return int64_t{0}; });
    EXPECT_EQ(store.LoadJsonFromFile("OverlordJsonData.json"), json);

    spit(dir / "plain.json", "[\"3\",\"7\"]");
    r = run({"encode", (dir / "plain.json").string(), "-o", (dir / "PassedPlanet.json").string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(store.LoadJsonFromFile("PassedPlanet.json"), "[\"3\",\"7\"]");
    // Standard output ends with a newline, but a file written through -o has none.
    EXPECT_EQ(slurp(dir / "PassedPlanet.json").find('\n'), std::string::npos);

    r = run({"encode", "-"}, "{not json");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "");
}

TEST_F(SaveTool, CheckTellsEveryGameFileAndMovesNothing) {
    spit(dir / "SkillJsonData.json", *RSAEncryption::Encrypt("[]", kKey));
    spit(dir / "ChestJsonData.json", "");
    spit(dir / "EventJsonData.json", "QUJD");
    // This one decrypts properly but holds JSON cut off after a key, so the decryption step alone
    // can't find the damage.
    spit(dir / "GalaxyMapJsonData.json", *RSAEncryption::Encrypt("{\"type\":", kKey));
    ToolRun r = run({"check", dir.string()});
    EXPECT_EQ(r.code, 1);
    std::istringstream lines(r.out);
    std::map<std::string, std::string> said;
    // Splits each report line at its first colon and space: "DFJsonData.json: missing" becomes the
    // key DFJsonData.json with the value "missing".
    for (std::string l; std::getline(lines, l);)
        if (auto p = l.find(": "); p != std::string::npos) said[l.substr(0, p)] = l.substr(p + 2);
    // Has to run before the lookups below, because operator[] on a map inserts an absent name and
    // count would then find it.
    for (const char* name : kGameSaveFiles)
        EXPECT_TRUE(said.count(name)) << name;
    EXPECT_EQ(said["SkillJsonData.json"], "valid");
    EXPECT_EQ(said["ChestJsonData.json"], "missing (empty file)");
    EXPECT_EQ(said["DFJsonData.json"], "missing");
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(said["EventJsonData.json"].rfind("damaged (", 0), 0u) << said["EventJsonData.json"];
    EXPECT_NE(said["GalaxyMapJsonData.json"].find("JSON"), std::string::npos)
        << said["GalaxyMapJsonData.json"];
    EXPECT_EQ(slurp(dir / "EventJsonData.json"), "QUJD") << "checking changes nothing";

    // With the two damaged files gone, one valid save, an empty file and missing ones remain;
    // neither empty nor missing counts as a failure.
    fs::remove(dir / "EventJsonData.json");
    fs::remove(dir / "GalaxyMapJsonData.json");
    EXPECT_EQ(run({"check", dir.string()}).code, 0);
}

TEST_F(SaveTool, WrongUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"save"},
        {"frobnicate"},
        {"decode"},
        {"decode", "a", "b"},
        {"encode"},
        {"encode", "a", "-o"},
        {"check", (dir / "not-a-folder").string()},
    };
    for (const auto& args : cases) {
        ToolRun r = run(args);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(args);
        EXPECT_NE(r.err.find("usage:"), std::string::npos);
    }
    ToolRun help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("save encode"), std::string::npos);
}

TEST_F(SaveTool, WithoutAUsableKeyItStopsWithTwo) {
    RSAEncryption::key.clear();
    const std::string old_assets = eng::assets_dir();
    eng::set_assets_dir(dir.string());
    spit(dir / "settings.json", R"({"save_key":"too short"})");
    const char* env = std::getenv(kSaveKeyEnv);
    // Copied before unsetenv, which may invalidate the pointer getenv returned.
    std::string saved = env ? env : "";
    ::unsetenv(kSaveKeyEnv);
    ToolRun r = run({"check", dir.string()});
    if (env) ::setenv(kSaveKeyEnv, saved.c_str(), 1);
    eng::set_assets_dir(old_assets);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("32"), std::string::npos) << r.err;
    // The message must not repeat the rejected key text.
    EXPECT_EQ(r.err.find("too short"), std::string::npos) << r.err;
}

} // namespace
