// The main window and the upgrade screen in phone and desktop windows, upright and on its
// side, in every language: everything stays inside the window, the buttons can be pressed,
// and every caption fits its box (no text runs out of its button or cell).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "captions.h"
#include "engine/device.h"
#include "engine/node.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "skills/ReadSkillManage.h"
#include "ui/MainWindow_UI.h"
#include "ui/SkillsLayer.h"

using DataStruct::Skill_Type;

namespace {

// Boots the main window afresh for each size and language, then walks the bottom bar and the tabs
// of the upgrade screen. Three checks are shared by the tests: drawn rectangles against the
// window, the measured ink of each caption against its box, and whether a button can be pressed.
// Size and language are set after the world reset and before the boot, so that the scene is built
// with them. The picture test at the end needs no scene and compares table IDs with the files on
// disk.
struct WindowSize {
    int w, h;
};
const WindowSize kSizes[] = {{540, 960}, {720, 1280}, {1080, 1920}, {360, 640}, {960, 540}};

class MainWindowFit : public orbit_test::GameFixture {
protected:
    void boot_at(WindowSize s, const char* lang) {
        eng::reset_world();
        eng::world().set_screen_size(s.w, s.h);
        eng::world().device().language = lang;
        boot_main_scene();
        mw = MainWindow_UI::_MainWindow_UI;
        layer = SkillsLayer::_instence;
        ASSERT_TRUE(mw && layer);
        // Raises three skills so that the bar has slots to check; WholeInEveryWindow expects
        // exactly three.
        for (auto t : {Skill_Type::HIGH_EXPLOSIVE_BOMB, Skill_Type::MISSILE_RAIN, Skill_Type::NUCLEAR_BOMB})
            ReadSkillManage::_instance->UpSkillLevel(t);
        run_seconds(0.1);
    }
    // Every drawn element below `root` lies inside the window (a pixel of rounding allowed);
    // what a scroll list clips is left out.
    static void expect_inside(eng::Node& root, WindowSize s, const std::string& what) {
        std::vector<eng::Node*> todo{&root};
        while (!todo.empty()) {
            eng::Node* n = todo.back();
            todo.pop_back();
            // Stops at a scroll view as well as at an inactive node, before the children are
            // queued, so long lists may reach past the window.
            if (!n->active_self() || n->get_component<eng::ui::ScrollView>()) continue;
            for (size_t i = 0; i < n->child_count(); ++i) todo.push_back(n->child(i));
            auto* r = n->get_component<eng::ui::RectTransform>();
            if (!r || !n->get_component<eng::ui::Graphic>()) continue;
            eng::vec4 px = r->pixel_rect();
            bool inside = px.x >= -1 && px.y >= -1 && px.x + px.z <= s.w + 1 && px.y + px.w <= s.h + 1;
            EXPECT_TRUE(inside) << what << " at " << s.w << "x" << s.h << ": " << n->path();
        }
    }
    static void expect_captions_fit(eng::Node& root, const std::string& what) {
        std::vector<eng::Node*> captions;
        orbit_test::shown_captions(root, captions);
        for (eng::Node* c : captions) {
            eng::vec4 box = c->get_component<eng::ui::RectTransform>()->pixel_rect();
            // The ink is the area the text itself takes up, while the box is the rectangle laid
            // out for it; text that runs over shows only when the two are compared.
            eng::vec4 ink = orbit_test::ink_rect(*c);
            EXPECT_LE(ink.z, box.z + 1.0f) << what << ": " << c->path() << " \"" << c->get_component<eng::ui::Text>()->text
                                           << "\" is wider than its box";
            // Height is allowed 2 px over the box, width only 1.
            EXPECT_LE(ink.w, box.w + 2.0f) << what << ": " << c->path() << " \"" << c->get_component<eng::ui::Text>()->text
                                           << "\" is taller than its box";
        }
    }
    static void expect_pressable(eng::Node* button, const std::string& what) {
        eng::ui::PressCheck c = eng::ui::system().check_press(*button);
        EXPECT_TRUE(c.ok()) << what << ": " << button->path() << ": " << c.why;
    }
    // Leaves the upgrade screen closed again, so it can be called straight after the checks of the
    // bar. The waits let the opening and each change of tab finish before anything is measured.
    void check_tabs(WindowSize s, const std::string& what) {
        layer->Open();
        run_seconds(0.4);
        for (int tab : {1, 2, 3}) {
            layer->switchLayer(tab);
            run_seconds(0.3);
            // The panel is looked up again after each switch and not kept from the tab before.
            eng::Node* panel = layer->window.get()->find_child("Panel");
            expect_inside(*panel, s, what + " tab " + std::to_string(tab));
            expect_captions_fit(*panel, what + " tab " + std::to_string(tab));
            expect_pressable(layer->bt_close.get(), what);
        }
        layer->OnClose();
        run_seconds(0.4);
    }
    MainWindow_UI* mw = nullptr;
    SkillsLayer* layer = nullptr;
};

TEST_F(MainWindowFit, WholeInEveryWindow) {
    for (WindowSize s : kSizes) {
        boot_at(s, "en");
        const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h);
        expect_inside(*eng::world().find_path("MainWindow/BottomBar"), s, what);
        ASSERT_EQ(mw->UnlookSkillList.size(), 3u);
        // The slot's first child is what takes the press, not the slot itself.
        for (auto& slot : mw->UnlookSkillList) expect_pressable(slot.get()->child(0), what);
        expect_pressable(mw->bt_upGradeLayer.get(), what);
        check_tabs(s, what);
    }
}

TEST_F(MainWindowFit, CaptionsFitInEveryLanguage) {
    for (const char* lang : {"zh", "en", "ja", "ko"})
        for (WindowSize s : {WindowSize{540, 960}, WindowSize{360, 640}}) {
            boot_at(s, lang);
            std::string what = std::string(lang) + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
            expect_captions_fit(*eng::world().find_path("MainWindow/BottomBar"), what);
            check_tabs(s, what);
        }
}

} // namespace

namespace {

// Every picture the cells ask for by a table's IDs is shipped, as the generator makes it.
TEST(MainWindowArt, EveryProjectAndMissileHasItsPicture) {
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_main_art.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_main_art.py and commit its output";
    namespace fs = std::filesystem;
    const fs::path assets = ORBIT_SOURCE_ASSETS;
    // Collects one attribute from all items of a table, each value once. An item without the
    // attribute adds an empty string, which then fails below as a picture named ".svg".
    auto ids = [&](const char* table, const char* attr) {
        std::set<std::string> out;
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file((assets / "Xml" / table).c_str())) << table;
        for (auto item : doc.select_nodes("//item")) out.insert(item.node().attribute(attr).value());
        return out;
    };
    auto projects = ids("霸主选项表.xml", "ID");
    auto missiles = ids("导弹表.xml", "Key");
    // An empty set would let the loops below pass without looking at a single file.
    ASSERT_FALSE(projects.empty());
    ASSERT_FALSE(missiles.empty());
    for (const auto& id : projects) EXPECT_TRUE(fs::exists(assets / "TreasureBox_UI/UpOverloadIcon" / (id + ".svg"))) << id;
    // Asked for by name, apart from the IDs read from the table.
    EXPECT_TRUE(fs::exists(assets / "TreasureBox_UI/UpOverloadIcon/1000.svg")) << "the overlord level itself";
    for (const auto& key : missiles) EXPECT_TRUE(fs::exists(assets / "TreasureBox_UI/Missile" / (key + ".svg"))) << key;
    // Skill types count from 1 up to and including the maximum, and each needs two files: for type
    // 1, skill_1.svg and skill_1_lock.svg.
    for (int t = 1; t <= DataStruct::Skill_Type_Max; ++t)
        for (const char* suffix : {"", "_lock"})
            EXPECT_TRUE(fs::exists(assets / "UI/Main" / ("skill_" + std::to_string(t) + suffix + ".svg"))) << t << suffix;
}

} // namespace
