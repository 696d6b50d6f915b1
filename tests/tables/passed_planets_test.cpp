// The list of planet looks already used, kept in the encrypted save file "PassedPlanet.json".
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/WriteReadDJsonData.h"
#include "engine/registry.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/text_fixture.h"

namespace {

using Looks = std::vector<std::string>;

// Stands for the planet body, which picks its first look in its own first-frame hook.
class PassedProbe : public eng::Component {
public:
    void start() override {
        if (auto* list = LoadPassedPlanetRecord::_instance) seen = list->passedPlanetList;
    }
    bool wants_update() const override { return false; }
    Looks seen;
};
static eng::TypeBuilder<PassedProbe> probe_reg("PassedProbe", [](auto& t) { t.order(0); });

class PassedPlanets : public texttest::DataFixture {
protected:
    // A fresh run of the game: new engine, list loaded in the first frame.
    LoadPassedPlanetRecord* restart() {
        eng::reset_world();
        auto* list = spawn<LoadPassedPlanetRecord>();
        frame();
        return list;
    }
    static std::string file_json() {
        std::string json;
        EXPECT_EQ(WriteReadDJsonData::_instance->Load(LoadPassedPlanetRecord::kFileName, &json), LoadResult::Loaded);
        return json;
    }
};

TEST_F(PassedPlanets, FirstRunIsEmptyAndEveryAppendSurvivesARestart) {
    auto* list = restart();
    EXPECT_TRUE(list->passedPlanetList.empty());
    EXPECT_FALSE(list->ContainsPassedPlanet("1001"));

    EXPECT_TRUE(list->UpdatePassedPlanet("1003"));
    EXPECT_TRUE(list->UpdatePassedPlanet("1001"));
    EXPECT_EQ(file_json(), R"(["1003","1001"])") << "written at once, the whole list as one array";
    EXPECT_TRUE(eng::log_contains(R"(SAVE DATA:["1003","1001"])"));

    list = restart();
    EXPECT_EQ(list->passedPlanetList, (Looks{"1003", "1001"})) << "order kept; the last is the planet in play";
    EXPECT_TRUE(list->UpdatePassedPlanet("1042"));
    list = restart();
    EXPECT_EQ(list->passedPlanetList, (Looks{"1003", "1001", "1042"}));
}

TEST_F(PassedPlanets, ContainsIsAnExactCaseSensitiveMatch) {
    auto* list = restart();
    list->UpdatePassedPlanet("Ice_7");
    EXPECT_TRUE(list->ContainsPassedPlanet("Ice_7"));
    for (const char* other : {"ice_7", "Ice_", "Ice_70", " Ice_7", ""})
        EXPECT_FALSE(list->ContainsPassedPlanet(other)) << "\"" << other << "\"";
}

TEST_F(PassedPlanets, AppendingTwiceKeepsBothEntries) {
    auto* list = restart();
    list->UpdatePassedPlanet("7");
    list->UpdatePassedPlanet("7");
    EXPECT_EQ(list->passedPlanetList, (Looks{"7", "7"}));
    EXPECT_TRUE(list->ContainsPassedPlanet("7"));
    list = restart();
    EXPECT_EQ(list->passedPlanetList, (Looks{"7", "7"}));
}

TEST_F(PassedPlanets, UnreadableFileStartsAnEmptyList) {
    struct Case {
        const char* what;
        std::string json; // written through the store; empty: raw junk bytes instead
    } cases[] = {
        {"not Base64", ""},
        {"an object", R"({"passedPlanetList":["1001"]})"},
        {"numbers", "[1001,1002]"},
        {"not JSON", "[\"1001\""},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_ / "data");
        std::filesystem::create_directories(dir_ / "data");
        if (c.json.empty()) {
            std::ofstream(data_file(LoadPassedPlanetRecord::kFileName)) << "%%% not a save file %%%";
        } else {
            ASSERT_TRUE(WriteReadDJsonData::_instance->ForceSaveJson(c.json, LoadPassedPlanetRecord::kFileName));
        }
        auto* list = restart();
        EXPECT_TRUE(list->passedPlanetList.empty()) << c.what;
        // The next planet change starts the file over instead of failing.
        EXPECT_TRUE(list->UpdatePassedPlanet("1005")) << c.what;
        EXPECT_EQ(restart()->passedPlanetList, (Looks{"1005"})) << c.what;
    }
}

TEST_F(PassedPlanets, ListIsLoadedBeforeThePlanetPicksItsLook) {
    restart()->UpdatePassedPlanet("1009");
    eng::reset_world();
    // The planet body may come first in the scene; the list still loads ahead of it.
    auto* probe = spawn<PassedProbe>("星球");
    spawn<LoadPassedPlanetRecord>();
    frame();
    EXPECT_EQ(probe->seen, (Looks{"1009"}));
}

} // namespace
