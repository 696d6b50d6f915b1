// The collection book over the whole main scene: the constellation rows and their star maps,
// the planet and airship grids with their three looks, the viewers a collected entry opens,
// the grid at both screen shapes and scrolled to its end; and the viewers' own rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

#include "app/content.h"
#include "combat/PlanetView.h"
#include "engine/input.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "game_fixture.h"
#include "progression/GalaxyMapManage.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/ReadAirshipData.h"
#include "ui/HandBook.h"
#include "ui/HandBook3D.h"
#include "ui/MainWindow_UI.h"

namespace {

// Drives the real book through the booted main scene: tests set progress in the galaxy manager and
// the passed-planet list, press the book's own buttons, then read sprites, colours and active
// flags back from the nodes. boot() has to run first, because it fills the book and galaxy
// pointers that the other helpers use. Simulated time is run between steps so that windows, scroll
// positions and destroyed nodes have settled before they are checked. The grid helpers see only
// the cells in use, so an entry further down has to be scrolled to first. The star map, the viewer
// rules and the shipped art are tested without the fixture.
std::string sprite_of(eng::Node* n) {
    auto* i = n ? n->get_component<eng::ui::Image>() : nullptr;
    return i ? i->sprite : "";
}
// Asks for activity in the whole hierarchy, so an element under a hidden parent counts as hidden
// even if its own flag is on. An empty reference counts as hidden too.
bool shown(const eng::Ref<eng::Node>& r) { return r.get() && r.get()->active_in_hierarchy(); }
// A missing node or Text gives -1 in every component, which no real colour has, so a comparison
// with an expected colour fails instead of crashing.
eng::vec4 text_color(const eng::Ref<eng::Node>& r) {
    auto* t = r.get() ? r.get()->get_component<eng::ui::Text>() : nullptr;
    return t ? t->color : eng::vec4(-1.0f);
}

class Book : public orbit_test::GameFixture {
protected:
    // Returns void because the ASSERT macros need it: they leave the function they stand in with a
    // plain return.
    void boot() {
        orbit::register_content_generators(); // the viewer's meshes
        boot_main_scene();
        book = HandBook::_instence;
        galaxy = GalaxyMapManage::_instance;
        ASSERT_NE(book, nullptr);
        ASSERT_NE(galaxy, nullptr);
        ASSERT_NE(Planets3D::_instence, nullptr) << "the viewers come with the book";
    }
    bool press(eng::Node* button) { return press_button(button, why); }
    void open_book() {
        ASSERT_TRUE(press(MainWindow_UI::_MainWindow_UI->bt_Illustrations.get())) << why;
        run_seconds(0.4);
        ASSERT_TRUE(book->IsOpen());
    }
    // Page 1 is the planet grid and any other number the airship grid; the tests use 1 and 2.
    ScrollLoopController* grid(int page) {
        eng::Node* n = (page == 1 ? book->planetList : book->spacecraftList).get();
        return n->get_component<ScrollLoopController>();
    }
    // Collects the active cells by data index. The map is ordered, so begin() is the topmost entry
    // on display and rbegin() the last one. A cell of another type than Cell is stored as null by
    // the cast.
    template <class Cell>
    std::map<int, Cell*> cells(int page) {
        std::map<int, Cell*> out;
        for (ScrollCell* c : grid(page)->cellsInUse)
            if (c->node().active_self()) out[c->DataIndex()] = dynamic_cast<Cell*>(c);
        return out;
    }
    // Finds an entry by its table ID among the cells now in use, and returns null for one that is
    // scrolled out of reach.
    template <class Cell>
    Cell* cell_with_id(int page, int id) {
        for (auto [i, c] : cells<Cell>(page))
            if (c->_data.ID == id) return c;
        return nullptr;
    }
    HandBook* book = nullptr;
    GalaxyMapManage* galaxy = nullptr;
    std::string why;
};

TEST_F(Book, ConstellationRowsShowTheirProgressAndLightTheirStarsUpToTheFragmentCount) {
    boot();
    galaxy->_save_data.GalaxyMapNumber = 9 + 3; // the first (9) full, three in the second
    // The total above was written straight into the save data, not through AddGalaxyMapFragment,
    // so the manager is told to update before the book opens.
    galaxy->UpdateGalaxyMap();
    open_book();
    // Guards the index 5 - ordinal below: with six rows, ordinal 0 reads entry 5 and ordinal 2
    // reads entry 3.
    ASSERT_EQ(book->constellationList.size(), 6u);
    // the last row shows the first constellation
    auto row = [&](size_t ordinal) { return book->constellationList[5 - ordinal].get()->get_component<ConstellationView>(); };
    ConstellationView* full = row(0);
    ConstellationView* part = row(1);
    ConstellationView* none = row(2);
    EXPECT_EQ(full->_data.ID, 1001);
    EXPECT_EQ(full->_data.colorNumber, 1);
    // The picture name is the ID with one more digit behind it: 1001 and 1 here, 1002 and 2 in the
    // next row. The ribbon's name ends in the same digit.
    EXPECT_EQ(sprite_of(full->sp_constellation.get()), "TreasureBox_UI/DebrisBox/10011");
    EXPECT_EQ(sprite_of(full->sp_sidebar.get()), "UI/Book/sidebar_1");
    EXPECT_TRUE(shown(full->sp_gogo));
    EXPECT_EQ(sprite_of(full->sp_backGround.get()), full->backGround_2) << "odd rows";

    EXPECT_EQ(part->_data.ID, 1002);
    EXPECT_TRUE(shown(part->sp_sidebar));
    EXPECT_EQ(sprite_of(part->sp_sidebar.get()), "UI/Book/sidebar_2");
    EXPECT_EQ(sprite_of(part->sp_constellation.get()), "TreasureBox_UI/DebrisBox/10022");
    EXPECT_FALSE(shown(part->sp_gogo));
    EXPECT_EQ(sprite_of(part->sp_backGround.get()), part->backGround_1) << "even rows";
    auto* lit = part->StarMap.get()->get_component<Constellation>();
    ASSERT_NE(lit, nullptr);
    // Of the 12 fragments the first constellation takes 9, which leaves 3 for this one.
    EXPECT_EQ(lit->number, 3);

    EXPECT_FALSE(shown(none->sp_sidebar)) << "a constellation not started has no ribbon";
    auto* dark = none->StarMap.get()->get_component<Constellation>();
    // Only star nodes have a child; the links between them have none and are skipped here.
    for (auto& r : dark->ConstellationList)
        if (r.get()->child_count()) EXPECT_EQ(sprite_of(r.get()), "TreasureBox_UI/UIPrefab/star_off");

    // a fragment arriving shows on the next visit, with one star map per row still
    galaxy->AddGalaxyMapFragment();
    // Leaving for the planets and coming back makes the rows read the progress again: 13 fragments
    // less the first 9 give 4.
    ASSERT_TRUE(press(book->bt_planets.get())) << why;
    ASSERT_TRUE(press(book->bt_galaxy.get())) << why;
    run_seconds(0.1);
    EXPECT_EQ(part->StarMap.get()->get_component<Constellation>()->number, 4);
    // A star map left behind beside its replacement would make this count seven.
    EXPECT_EQ(part->node().child_count(), 6u) << "the old star map is gone";
}

// Eight stars with their seven links, as the star-map templates are laid out.
TEST(BookStarMap, LightsTheStarsUpToTheOneNamedAfterTheCountAndTheLinksBetween) {
    // There is no fixture here, so the test empties the world itself, before it builds its scene
    // and again at the end.
    eng::reset_world();
    std::string nodes, list;
    // Builds the list in drawing order, S1, L1, S2, L2 and so on to S8: 15 entries, with a link
    // between each two stars. Each star holds a child named after its number, and the links start
    // hidden.
    for (int i = 1; i <= 8; ++i) {
        nodes += "<node name=\"S" + std::to_string(i) + "\"><c type=\"Image\" sprite=\"off\"/><node name=\"" + std::to_string(i) + "\"/></node>";
        list += (i > 1 ? "; " : "") + std::string("./S") + std::to_string(i);
        if (i < 8) {
            nodes += "<node name=\"L" + std::to_string(i) + "\" active=\"false\"><c type=\"Image\"/></node>";
            list += "; ./L" + std::to_string(i);
        }
    }
    eng::world().add_scene_text("<scene><node name=\"Map\"><c type=\"Constellation\" star=\"on\" ConstellationList=\"" + list + "\"/>" + nodes +
                                    "</node></scene>",
                                "starmap");
    auto* map = eng::world().find_path("Map")->get_component<Constellation>();
    struct Case {
        int fragments, stars_lit, links_shown;
    };
    // A link shows only between two lit stars, so three stars give two links and eight give seven,
    // while none lit gives none.
    for (Case c : {Case{0, 0, 0}, Case{3, 3, 2}, Case{8, 8, 7}}) {
        // The same map serves all the cases, so stars and links go back to dark first; otherwise
        // what an earlier case lit would be counted again.
        for (auto& r : map->ConstellationList) {
            if (r.get()->child_count()) r.get()->get_component<eng::ui::Image>()->sprite = "off";
            else r.get()->set_active(false);
        }
        map->number = c.fragments;
        map->SetData();
        int stars = 0, links = 0, last_lit = 0;
        for (auto& r : map->ConstellationList) {
            if (!r.get()->child_count()) links += r.get()->active_self();
            else if (sprite_of(r.get()) == "on") last_lit = ++stars;
        }
        EXPECT_EQ(stars, c.stars_lit) << c.fragments << " of 8";
        EXPECT_EQ(links, c.links_shown) << c.fragments << " of 8";
        EXPECT_EQ(last_lit, c.stars_lit) << "lit in order";
    }
    eng::reset_world();
}

TEST_F(Book, PlanetsShowCollectedInPlayAndAheadAndOnlyACollectedOneOpensTheViewer) {
    boot();
    auto* passed = LoadPassedPlanetRecord::_instance;
    ASSERT_FALSE(passed->passedPlanetList.empty());
    // The planet in play comes from the booted scene, so its ID is read here and not fixed in the
    // test.
    const int current = std::stoi(PlanetView::_Instance->CurrentPlanetSkinID);
    // two planets met and collected before the one in play
    passed->passedPlanetList = {"1005", "1009", std::to_string(current)};
    // Only 1005 and 1009 are added to the collection. The current planet is in the passed list
    // alone, and that difference separates UNLOOCKED from UNLOOCKING below.
    galaxy->AddPlanetIllustrated(1005);
    galaxy->AddPlanetIllustrated(1009);
    open_book();
    ASSERT_TRUE(press(book->bt_planets.get())) << why;
    EXPECT_TRUE(book->is_click_01);
    EXPECT_TRUE(shown(book->plantsLayer));
    EXPECT_FALSE(shown(book->constellationLayer));
    // the last entries are the met ones; scroll there
    ScrollLoopController* g = grid(1);
    auto* view = g->node().get_component<eng::ui::ScrollView>();
    run_seconds(0.05); // the new content's size is taken in the next frame
    // Position 0 is the bottom of the list and 1 the top.
    view->set_vertical_position(0.0f);
    run_seconds(0.1);
    PlanetsView* collected = cell_with_id<PlanetsView>(1, 1005);
    PlanetsView* in_play = cell_with_id<PlanetsView>(1, current);
    ASSERT_NE(collected, nullptr);
    ASSERT_NE(in_play, nullptr);
    PlanetsView* ahead = nullptr;
    // Any locked cell in view will do; the loop keeps the one with the highest data index.
    for (auto [i, c] : cells<PlanetsView>(1))
        if (c->state == StateLook::LOOCK) ahead = c;
    ASSERT_NE(ahead, nullptr);

    // The look is coded at the end of the picture name. For a key of 12, collected is "12", in
    // play is "121" and locked is "122".
    const std::string key = std::to_string(collected->_data.key);
    EXPECT_EQ(collected->state, StateLook::UNLOOCKED);
    EXPECT_EQ(sprite_of(collected->sp_planetsPicture.get()), "TreasureBox_UI/Ice/" + key);
    EXPECT_FALSE(shown(collected->mark));
    EXPECT_EQ(text_color(collected->tx_name), eng::vec4(1.0f));
    EXPECT_EQ(in_play->state, StateLook::UNLOOCKING);
    EXPECT_EQ(sprite_of(in_play->sp_planetsPicture.get()), "TreasureBox_UI/Ice/" + std::to_string(in_play->_data.key) + "1");
    // A collected name is white, with green at 1, so a green of about 0.525 tells the two looks
    // apart.
    EXPECT_NEAR(text_color(in_play->tx_name).g, 134.0f / 255.0f, 1e-4f);
    EXPECT_EQ(sprite_of(ahead->sp_planetsPicture.get()), "TreasureBox_UI/Ice/" + std::to_string(ahead->_data.key) + "2");
    EXPECT_TRUE(shown(ahead->mark));
    EXPECT_FALSE(shown(ahead->tx_name));
    EXPECT_FALSE(shown(ahead->sp_alien));

    // locked and in play open nothing
    for (PlanetsView* c : {ahead, in_play}) {
        // The handler is called directly, so the refusal has to come from the cell's own state and
        // not from a button that cannot be pressed.
        c->OnPlanets();
        EXPECT_FALSE(Planets3D::_instence->IsShown());
    }
    ASSERT_TRUE(press(collected->sp_planetsPicture.get())) << why;
    Planets3D* v = Planets3D::_instence;
    EXPECT_TRUE(v->IsShown());
    ASSERT_NE(v->plantObject.get(), nullptr);
    EXPECT_EQ(v->plantObject.get()->local_scale(), eng::vec3(2.0f));
    EXPECT_EQ(v->plantObject.get()->layer, BookViewer::kModelLayer);
    ASSERT_NE(v->alienObject.get(), nullptr);
    EXPECT_EQ(v->alienObject.get()->local_scale(), eng::vec3(5.0f));
    auto* canvas = MainWindow_UI::_MainWindow_UI->node().get_component<eng::ui::Canvas>();
    EXPECT_FALSE(canvas->enabled()) << "the main canvas is put away";

    // the viewer's picture: an inset with the model's meshes, none of them in the battle's list
    eng::FrameDraw frame;
    // Collects the draw lists without rendering, so the viewer's inset can be compared with the
    // main picture.
    eng::world().build_frame(frame);
    ASSERT_EQ(frame.insets.size(), 1u);
    EXPECT_GE(frame.insets[0].meshes.size(), 2u) << "planet and person";
    EXPECT_GT(frame.insets[0].rect.z, 100.0f);
    // Both lists may use the same mesh, so a draw counts as shared only if its model matrix
    // matches as well.
    for (const eng::MeshDraw& m : frame.insets[0].meshes)
        for (const eng::MeshDraw& b : frame.meshes) EXPECT_FALSE(b.mesh == m.mesh && b.model == m.model);

    ASSERT_TRUE(press(v->bt_close.get())) << why;
    EXPECT_FALSE(v->IsShown());
    EXPECT_TRUE(canvas->enabled());
    // Closing hides the viewer at once, but the clones are gone only after some frames have run;
    // then the references read null.
    run_seconds(0.05);
    EXPECT_EQ(v->plantObject.get(), nullptr) << "the clones go with the viewer";
    eng::world().build_frame(frame);
    EXPECT_TRUE(frame.insets.empty());
}

TEST_F(Book, AirshipsOneCellAModelAndOnlyADestroyedOneOpensTheViewerAtItsScale) {
    boot();
    // Called for its effect, whatever its name suggests: the result is dropped, and 2003 then
    // appears in the sighted look.
    galaxy->IsFindAirShip(2003);          // sighted
    galaxy->AddAirShipIllustrated(2005);  // destroyed
    open_book();
    ASSERT_TRUE(press(book->bt_spacecragt.get())) << why;
    ScrollLoopController* g = grid(2);
    std::set<int> keys;
    // A set drops duplicates, so equal sizes prove that no key has two cells. The table's rows are
    // reduced to distinct keys in the same way before the counts are compared.
    for (const CellData& d : g->allData) keys.insert(d.Ship_key);
    EXPECT_EQ(keys.size(), g->allData.size()) << "one cell per key";
    std::set<std::string> table_keys;
    for (const auto& r : ReadAirshipData::_instance->GetAllData()) table_keys.insert(r.Key);
    EXPECT_EQ(keys.size(), table_keys.size());
    // destroyed last: scroll to the end
    run_seconds(0.05);
    g->node().get_component<eng::ui::ScrollView>()->set_vertical_position(0.0f);
    run_seconds(0.1);
    // Ships are looked up by key, where cell_with_id compares the ID.
    auto by_key = [&](int key) -> SpacecagtView* {
        for (auto [i, c] : cells<SpacecagtView>(2))
            if (c->_data.key == key) return c;
        return nullptr;
    };
    SpacecagtView* destroyed = by_key(2005);
    SpacecagtView* sighted = by_key(2003);
    ASSERT_NE(destroyed, nullptr);
    ASSERT_NE(sighted, nullptr);
    EXPECT_EQ(destroyed->state, StateLook::UNLOOCKED);
    EXPECT_EQ(sprite_of(destroyed->sp_spacecraftPicture.get()), "TreasureBox_UI/Airship/2005");
    EXPECT_EQ(sighted->state, StateLook::UNLOOCKING);
    // Sighted follows the same naming as a planet in play: key 2003 with a 1 behind it.
    EXPECT_EQ(sprite_of(sighted->sp_spacecraftPicture.get()), "TreasureBox_UI/Airship/20031");
    EXPECT_TRUE(shown(sighted->tx_name));
    EXPECT_FALSE(shown(sighted->mark));

    sighted->OnSpacecagt();
    EXPECT_FALSE(Spacecaht3D::_instence->IsShown()) << "sighted but never destroyed";
    ASSERT_TRUE(press(destroyed->sp_spacecraftPicture.get())) << why;
    Spacecaht3D* v = Spacecaht3D::_instence;
    ASSERT_TRUE(v->IsShown());
    ASSERT_NE(v->AirShipObj.get(), nullptr);
    // The value ScaleForKey gives for keys from 2001 to 2999.
    EXPECT_EQ(v->AirShipObj.get()->local_scale(), eng::vec3(11.0f));
    v->OnClose();
}

TEST_F(Book, TheGridKeepsItsCellsToTheEndAtBothScreenShapes) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // Each shape needs a fresh world, so the assets folder and the screen size are set again
        // before boot() loads the scene.
        eng::reset_world();
        eng::set_assets_dir(ORBIT_SOURCE_ASSETS);
        eng::world().set_screen_size(w, h);
        boot();
        open_book();
        ASSERT_TRUE(press(book->bt_planets.get())) << why;
        ScrollLoopController* g = grid(1);
        EXPECT_EQ(g->numberOfColumns, 2);
        // Comes to 10 cells: four rows of two, and two more.
        EXPECT_EQ(g->visibleCellsTotalCount, 2 * (3 + 1) + 2);
        const int made = g->cellsMade();
        EXPECT_EQ(made, g->visibleCellsTotalCount);
        auto* view = g->node().get_component<eng::ui::ScrollView>();
        // Scrolls down one frame at a time in steps of 0.05, so that cells are recycled on the way
        // and not in a single jump.
        for (float p = 1.0f; p >= 0.0f; p -= 0.05f) {
            view->set_vertical_position(p);
            eng::world().step_frame(1.0f / 55.0f);
        }
        // Repeated subtraction of 0.05 need not end exactly on 0, so the bottom is set outright
        // before the last rows are checked.
        view->set_vertical_position(0.0f);
        run_seconds(0.05);
        // Rounds up, since an odd last item still takes a row: 7 items make 4 rows.
        const int rows = (int(g->allData.size()) + 1) / 2;
        // The index counts rows, not items. With 30 rows and a row count of 4 it would be 25.
        EXPECT_EQ(g->firstVisibleIndex, rows - g->visibleCellsRowCount - 1);
        auto shown_cells = cells<PlanetsView>(1);
        ASSERT_FALSE(shown_cells.empty());
        EXPECT_EQ(shown_cells.rbegin()->first, int(g->allData.size()) - 1) << "the last item is shown";
        EXPECT_EQ(g->cellsMade(), made) << "no cell made while scrolling";
        // a new visit reuses the cells and starts at the top
        ASSERT_TRUE(press(book->bt_galaxy.get())) << why;
        ASSERT_TRUE(press(book->bt_planets.get())) << why;
        EXPECT_EQ(g->cellsMade(), made);
        // Had the old scroll position been kept, the lowest index in use would be above 0.
        EXPECT_EQ(cells<PlanetsView>(1).begin()->first, 0);
    }
}

TEST(BookViewerRules, ScaleByKeyAndTurnByDrag) {
    // The scale goes by range of keys, and 25 serves whatever falls outside. 1200 and 6000 sit
    // just past the edges of their ranges and so get 25, unlike 1201 and 5999.
    for (auto [key, scale] : std::vector<std::pair<int, float>>{
             {1201, 14}, {1299, 14}, {2001, 11}, {2005, 11}, {2999, 11}, {4001, 18}, {5001, 6}, {5999, 6}, {3001, 25}, {1200, 25}, {6000, 25}})
        EXPECT_EQ(Spacecaht3D::ScaleForKey(key), scale) << key;
    const float h = 960.0f, dt = 0.016f;
    EXPECT_EQ(BookViewer::DragTurn({100, 300}, {100, 300}, h, dt), eng::vec2(0.0f)) << "no move";
    // The drag ends at y 800, which is 160 px from the bottom of a 960 px screen and so inside the
    // dead strip.
    EXPECT_EQ(BookViewer::DragTurn({100, 300}, {150, 800}, h, dt), eng::vec2(0.0f)) << "188 px or less from the bottom";
    // Ends 670 px from the bottom, so it turns: 50 px across gives 50 * 0.016 * -20 = -16, and -10
    // px in y gives -3.2.
    eng::vec2 t = BookViewer::DragTurn({100, 300}, {150, 290}, h, dt);
    EXPECT_FLOAT_EQ(t.x, 50.0f * dt * -20.0f);
    EXPECT_FLOAT_EQ(t.y, -10.0f * dt * 20.0f);
}

TEST(BookArt, ShippedPicturesStarMapsAndModelsAreWhatTheGeneratorWrites) {
    // Needs python3 on the path. The quotes keep an assets path with spaces in one piece, and an
    // exit status of 0 means that the check passed.
    std::string cmd = std::string("python3 '") + ORBIT_SOURCE_ASSETS + "/../tools/gen_book_art.py' --check";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "run tools/gen_book_art.py and commit its output";
}

} // namespace
