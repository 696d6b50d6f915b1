// The recycling grid: how many cells live, which items they show while the list scrolls, the
// column rules, and the two screen fits.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/ui/ui_fixture.h"
#include "progression/GalaxyMapManage.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"
#include "ui/ScrollLoopController.h"
#include "ui/UIFit.h"

namespace {

using eng::vec2;
using orbit_test::UiFixture;

// The least a cell needs to live in the grid: it draws nothing, so the tests look at its index,
// data and position.
class TestLoopCell : public ScrollCell {
public:
    int configured = 0;
    void configureCellData() override { ++configured; }
};
// Registers the cell under its name when the program starts. The scene text in build() asks for
// type="TestLoopCell" and relies on this entry.
eng::TypeBuilder<TestLoopCell> reg_cell("TestLoopCell", nullptr);

// Item i carries Star_ID 1000 + i, so a cell's data can be checked against its index: the cell of
// item 37 must hold 1037. A cell that moved but kept its old data is caught this way.
std::vector<CellData> items(int n) {
    std::vector<CellData> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[size_t(i)].Star_ID = 1000 + i;
    return out;
}

// Builds a small scene with one list in it and checks the grid from outside: build() makes the
// world and sets loop and view_, a test hands items to initWithData(), scroll_to() moves the view,
// and expect_view_covered() compares the cells with what the view should show.
class UiScrollLoop : public UiFixture {
protected:
    // A view of `view` canvas units (scale 1) with cells of `cell`, its corner cell centred
    // half a cell in from the top-left.
    void build(vec2 view, vec2 cell, const std::string& extra = "", bool horizontal = false) {
        // Starts from an empty world, so one test can call build() many times. The pointers from
        // an earlier build are no longer valid after this line and are set again at the end.
        eng::reset_world();
        eng::world().set_screen_size(540, 960);
        // The content is stretched across the list and pinned where scrolling starts, the left
        // edge or the top. Its size along the scroll axis begins at 0, and the grid sets it from
        // the number of rows.
        std::string content = horizontal
            ? R"(<c type="RectTransform" anchor_min="0 0" anchor_max="0 1" pivot="0 0.5" size="0 0"/>)"
            : R"(<c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/>)";
        char offset[64];
        // y grows upwards, so going down is negative: a cell of 100 x 100 gives "50 -50".
        std::snprintf(offset, sizeof offset, "%g %g", cell.x * 0.5, -cell.y * 0.5);
        char sizes[96];
        std::snprintf(sizes, sizeof sizes, "size=\"%g %g\"", view.x, view.y);
        char cells[64];
        std::snprintf(cells, sizeof cells, "%g %g", cell.x, cell.y);
        // The template sits under an inactive node, so it does not show up as a cell itself. The
        // extra text lands among the controller's attributes, which is how a test picks the column
        // rule.
        scene(std::string(R"(<node name="Templates" active="false"><node name="Cell">
                 <c type="RectTransform" anchor_min="0 1" anchor_max="0 1" size=")") + cells + R"("/><c type="TestLoopCell"/></node></node>
               <node name="C"><c type="Canvas" scale_mode="constant" scale_factor="1"/>
                 <node name="List"><c type="RectTransform" )" + sizes + R"(/>
                   <c type="ScrollView" content="./Content" movement="clamped" horizontal=")" + (horizontal ? "true" : "false") +
              R"(" vertical=")" + (horizontal ? "false" : "true") + R"("/>
                   <c type="ScrollLoopController" CellSize=")" + cells + R"(" cellOffset=")" + offset +
              R"(" cellTemplate="@Templates/Cell" horizontal=")" + (horizontal ? "true" : "false") + "\" " + extra + R"(/>
                   <node name="Content">)" + content + R"(</node>
                 </node>
               </node>)");
        loop = comp<ScrollLoopController>("C/List");
        view_ = comp<eng::ui::ScrollView>("C/List");
    }
    // Counts every child of the content, hidden cells included, so it tells how many cells exist
    // and not how many are seen.
    int cells_alive() { return int(node("C/List/Content")->child_count()); }
    // Active cells by the item they show.
    std::map<int, ScrollCell*> shown() {
        std::map<int, ScrollCell*> out;
        // Cells in use may be hidden when the list has no item for them, so those are skipped. Two
        // cells on the same item would share one entry here.
        for (ScrollCell* c : loop->cellsInUse)
            if (c->node().active_self()) out[c->DataIndex()] = c;
        return out;
    }
    vec2 pos_of(ScrollCell* c) { return c->node().get_component<eng::ui::RectTransform>()->get_anchored_position(); }
    // Every item in a row the view shows at its offset has a cell, in the item's place.
    void expect_view_covered(const std::string& where) {
        // Works with heights and the y offset, so it fits vertical lists. It also reads CellSize
        // and cellOffset from the grid after a start, when a column rule may have stretched them.
        const float cell = loop->CellSize.y;
        const float off = view_->offset().y, h = loop->viewportSize.y;
        const int cols = loop->numberOfColumns, n = int(loop->allData.size());
        auto got = shown();
        // Rows that are partly in view count too. At offset 250 with a view of 400 and cells of
        // 100 it goes from floor(2.5) = 2 up to but not including ceil(6.5) = 7, so five rows, one
        // more than fit exactly.
        for (int row = int(std::floor(off / cell)); row < int(std::ceil((off + h) / cell)); ++row)
            for (int col = 0; col < cols; ++col) {
                int i = row * cols + col;
                // The last row may be short: 101 items in 2 columns leave its second place empty.
                if (i >= n) continue;
                ASSERT_TRUE(got.count(i)) << where << ": item " << i << " in view has no cell (offset " << off << ")";
                // With 2 columns of 100 x 100, item 7 is in row 3, column 1, so its place is (50 +
                // 100, -50 - 300) = (150, -350).
                vec2 want(loop->cellOffset.x + loop->CellSize.x * float(col), loop->cellOffset.y - cell * float(row));
                EXPECT_EQ(pos_of(got[i]), want) << where << ": item " << i;
                EXPECT_EQ(got[i]->DataObject().Star_ID, 1000 + i) << where;
            }
    }
    // The view's normalized y is 1 at the top and 0 at the bottom. It is turned round here, so p =
    // 0 is the start of the list and p = 1 its end.
    void scroll_to(float p) { view_->set_normalized_position(vec2(0.0f, 1.0f - p)); }

    ScrollLoopController* loop = nullptr;
    eng::ui::ScrollView* view_ = nullptr;
};

TEST_F(UiScrollLoop, KeepsOnlyTheVisibleCellsPlusAMarginWhileScrollingBothWays) {
    // 4 rows of 2 fit: 2 x 5 + 2 = 12 cells for a list of any length
    build({200, 400}, {100, 100});
    auto list = items(101);
    loop->initWithData(list);
    EXPECT_EQ(loop->numberOfColumns, 2);
    EXPECT_EQ(loop->visibleCellsRowCount, 4);
    EXPECT_EQ(loop->visibleCellsTotalCount, 12);
    EXPECT_EQ(cells_alive(), 12);
    // 101 items in 2 columns make 51 rows, the last one half full: 5100 units of content less the
    // 400 in view.
    EXPECT_FLOAT_EQ(view_->max_offset().y, 51 * 100.0f - 400.0f);
    expect_view_covered("start");
    // Each step is 4700 / 40 = 117.5 units, more than one row, so the first visible row changes
    // every time and cells have to be reused.
    for (int step = 1; step <= 40; ++step) {
        scroll_to(float(step) / 40.0f);
        expect_view_covered("down " + std::to_string(step));
    }
    // the end: the first row is held at rows - visible rows - 1, and the last item is shown
    EXPECT_EQ(loop->preFirstVisibleIndex, 51 - 4 - 1);
    // Item 100 is alone in the last row, which makes it the one lost first if the row count were
    // rounded down.
    EXPECT_TRUE(shown().count(100));
    for (int step = 39; step >= 0; --step) {
        scroll_to(float(step) / 40.0f);
        expect_view_covered("up " + std::to_string(step));
    }
    EXPECT_EQ(loop->preFirstVisibleIndex, 0);
    // a jump across the whole list at once, and back
    scroll_to(1.0f);
    expect_view_covered("jump to the end");
    scroll_to(0.0f);
    expect_view_covered("jump to the start");
    EXPECT_EQ(loop->cellsMade(), 12);
    EXPECT_EQ(cells_alive(), 12);
    // Every cell is either in use or in the pool. A sum other than 12 would mean one was dropped
    // or listed twice.
    EXPECT_EQ(loop->cellsInUse.size() + loop->localCellsPool.size(), 12u);
}

TEST_F(UiScrollLoop, AShortListShowsEveryItemAndHidesTheRest) {
    build({200, 400}, {100, 100});
    auto list = items(5);
    loop->initWithData(list);
    auto got = shown();
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(got.count(i)) << i;
    // The number of cells follows the view and not the list: 12 are made, 5 show items and 7 stay
    // hidden.
    EXPECT_EQ(cells_alive(), 12);
    // nothing to scroll: the first row stays 0 wherever the view is pushed
    scroll_to(1.0f);
    // Called by hand with the position of the list's end, so the grid has to handle it even though
    // there is nothing to scroll.
    loop->valueChange(vec2(0.0f, 0.0f));
    EXPECT_EQ(loop->preFirstVisibleIndex, 0);
    EXPECT_EQ(shown().size(), 5u);
}

TEST_F(UiScrollLoop, ANewListReusesTheCellsAndStartsAtTheTop) {
    build({200, 400}, {100, 100});
    auto first = items(60);
    loop->initWithData(first);
    scroll_to(0.7f);
    auto second = items(30);
    loop->initWithData(second);
    // The first list was left 70% of the way down. Starting the second one must bring the view
    // back to the top, or it would open in the middle.
    EXPECT_FLOAT_EQ(view_->offset().y, 0.0f);
    EXPECT_EQ(loop->cellsMade(), 12);
    expect_view_covered("after the new list");
    EXPECT_FLOAT_EQ(comp<eng::ui::RectTransform>("C/List/Content")->size().y, 15 * 100.0f);
    loop->initWithData(nullptr); // nothing given: the grid stays as it is
    EXPECT_EQ(loop->allData.size(), 30u);
    // a view that fits fewer cells gives the surplus back
    node("C/List")->get_component<eng::ui::RectTransform>()->set_size({200, 150});
    // The grid measures its view when it is started, so the new size counts from this call on. A
    // height of 150 gives 2 visible rows of 100, hence 2 x 3 + 2 = 8 cells.
    loop->initWithData(second);
    EXPECT_EQ(loop->visibleCellsTotalCount, 2 * 3 + 2);
    // One frame is run before counting, so that the 4 surplus cells have left the content.
    eng::world().step_frame(0.016f);
    EXPECT_EQ(cells_alive(), 8);
}

TEST_F(UiScrollLoop, ColumnsFollowTheViewWidthByTheAdaptationRule) {
    // Rules 0 and 1 work out the columns from the width, with at least one; rules 2 and 3 take the
    // number given. Rules 1 and 3 also stretch the cells to fill the view: 310 / 3 = 103.33 and
    // 300 / 4 = 75. Under rule 2 four cells keep their 100 although 400 is wider than the view.
    struct Case {
        const char* extra;
        float view_width;
        int columns;
        float cell_width;   // after centring
        float first_x;      // the first cell's offset
    } cases[] = {
        {"adapationType=\"0\"", 310, 3, 100, 50},
        {"adapationType=\"0\"", 150, 1, 100, 50},
        {"adapationType=\"0\"", 80, 1, 100, 50},
        {"adapationType=\"1\"", 310, 3, 310.0f / 3, 310.0f / 6},
        // narrower than one cell: one stretched column rather than none
        {"adapationType=\"1\"", 80, 1, 80, 40},
        {"adapationType=\"2\" numberOfColumns=\"4\"", 310, 4, 100, 50},
        {"adapationType=\"3\" numberOfColumns=\"4\"", 300, 4, 75, 37.5f},
    };
    for (const Case& c : cases) {
        build({c.view_width, 400}, {100, 100}, c.extra);
        auto list = items(40);
        loop->initWithData(list);
        SCOPED_TRACE(std::string(c.extra) + " width " + std::to_string(c.view_width));
        EXPECT_EQ(loop->numberOfColumns, c.columns);
        EXPECT_FLOAT_EQ(loop->CellSize.x, c.cell_width);
        EXPECT_FLOAT_EQ(loop->cellOffset.x, c.first_x);
        // 4 rows of 100 fit in the height of 400, one more is kept, and 2 cells are added: with 4
        // columns 4 x 5 + 2 = 22.
        EXPECT_EQ(loop->visibleCellsTotalCount, c.columns * 5 + 2);
        scroll_to(0.5f);
        expect_view_covered("middle");
        // a second start begins again from the editor values, not the stretched ones
        loop->initWithData(list);
        EXPECT_FLOAT_EQ(loop->CellSize.x, c.cell_width);
    }
}

TEST_F(UiScrollLoop, AHorizontalListRunsItsRowsAlongX) {
    build({400, 200}, {100, 100}, "", true);
    auto list = items(30);
    loop->initWithData(list);
    // In a horizontal list the columns are stacked downwards, so their number comes from the
    // height: 200 / 100 = 2.
    EXPECT_EQ(loop->numberOfColumns, 2);
    EXPECT_EQ(loop->visibleCellsRowCount, 4);
    EXPECT_FLOAT_EQ(comp<eng::ui::RectTransform>("C/List/Content")->size().x, 15 * 100.0f);
    auto got = shown();
    ASSERT_TRUE(got.count(3));
    EXPECT_EQ(pos_of(got[3]), vec2(50 + 100, -50 - 100)); // row 1 along x, column 1 down
    // Normalized x grows from left to right, so 1 is the end of the list and needs no turning
    // round as in scroll_to().
    view_->set_normalized_position(vec2(1.0f, 0.0f));
    EXPECT_EQ(loop->preFirstVisibleIndex, 15 - 4 - 1);
    got = shown();
    ASSERT_TRUE(got.count(29));
    // Item 29 is in row 14, column 1, the last place of the 15 rows: x = 50 + 1400, y = -50 - 100.
    EXPECT_EQ(pos_of(got[29]), vec2(50 + 100 * 14, -50 - 100));
}

TEST_F(UiScrollLoop, TheCollectionPagesListEachModelOnceAndThePlanetsMet) {
    build({200, 400}, {100, 100});
    eng::Node* tables = eng::world().create_node("Tables");
    auto* ships = tables->add_component<ReadAirshipData>();
    auto* planets = tables->add_component<PlanentDataMaganer>();
    auto* passed = tables->add_component<LoadPassedPlanetRecord>();
    auto* galaxy = tables->add_component<GalaxyMapManage>();
    // Key 2001 is there twice, with the IDs 1 and 3. One row per model is expected, and the later
    // one, ID 3, must win.
    for (auto [id, key] : std::vector<std::pair<int, const char*>>{{1, "2001"}, {2, "2002"}, {3, "2001"}, {4, "3001"}, {5, "2005"}}) {
        DataStruct::AirShipDataStruct r;
        r.ID = id;
        r.Key = key;
        ships->_data_list.push_back(r);
    }
    // The second number is how far the model got: 1 for sighted, 2 for destroyed. Models 2001 and
    // 2005 are missing here, which makes them the ones never met.
    galaxy->_save_data._airShip_list = {{2002, 2}, {3001, 1}};
    // never met first, then sighted, then destroyed; the row nearest the end stands for its model
    auto list = ScrollLoopController::InitList(1);
    std::vector<std::vector<int>> got;
    for (const CellData& d : list) got.push_back({d.Ship_ID, d.Ship_key, d.Ship_colorNumber});
    // The last number of each row counts down from the length of the list, 4 here, to 1, so it
    // follows the final order and not the table.
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{5, 2005, 4}, {3, 2001, 3}, {4, 3001, 2}, {2, 2002, 1}}));

    for (int id = 1001; id <= 1005; ++id) {
        DataStruct::DynamicPlanentDataStruct r;
        r.ID = id;
        r.Key = std::to_string(id);
        planets->_data_list.push_back(r);
    }
    galaxy->_save_data._planet_list = {1002, 1004};
    // 1003 is in this list but not in the galaxy's, and that difference marks it as the planet in
    // play.
    passed->passedPlanetList = {"1002", "1004", "1003"}; // 1003 in play
    // planets still to meet from the table's end, the one in play, then those met, newest first
    list = ScrollLoopController::InitList(0);
    got.clear();
    for (const CellData& d : list) got.push_back({d.Star_ID, d.Star_key, d.Star_colorNumber});
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{1005, 1005, 5}, {1001, 1001, 4}, {1003, 1003, 3}, {1004, 1004, 2}, {1002, 1002, 1}}));

    EXPECT_TRUE(ScrollLoopController::InitList(2).empty());
    // reset() fills the grid itself from the page's list; the 4 cells shown match the 4 models
    // found above.
    loop->reset(1);
    EXPECT_EQ(loop->dataType, 1);
    EXPECT_EQ(shown().size(), 4u);
    loop->reset(7); // not a page: the grid stays
    EXPECT_EQ(loop->dataType, 1);
    EXPECT_EQ(loop->allData.size(), 4u);
}

TEST(UiScreenFit, BackgroundsGrowOnTallScreensOnly) {
    struct Case {
        float h, w, k;
    } cases[] = {{2436, 1125, 1.218f}, {1920, 1080, 1.0f}, {2048, 1536, 1.0f}, {1080, 1920, 1.0f}};
    // The factor is 0.5625 x height / width, but not below 1. 2436 x 1125 gives 1.218, 1920 x 1080
    // gives exactly 1, and 2048 x 1536 would give 0.75 and is held at 1.
    for (const Case& c : cases) EXPECT_NEAR(UIFit::Factor(c.h, c.w), c.k, 5e-4f) << c.h << " x " << c.w;
}

TEST_F(UiScrollLoop, UIFitScalesEachSetBackgroundEveryTimeItIsEnabled) {
    eng::world().set_screen_size(1125, 2436);
    // The node with the fit starts inactive, so the first scaling happens when the test enables
    // it. BG_02 is left out on purpose of the check: a gap between the set backgrounds must not
    // stop the later one.
    scene(R"(<node name="BgA" scale="2"/><node name="BgB"/>
             <node name="Fit" active="false"><c type="UIFit" BG_01="@BgA" BG_03="@BgB"/></node>)");
    const float k = 0.5625f * 2436 / 1125;
    node("Fit")->set_active(true);
    EXPECT_FLOAT_EQ(node("BgA")->local_scale().x, 2 * k);
    EXPECT_FLOAT_EQ(node("BgB")->local_scale().z, k);
    node("Fit")->set_active(false);
    node("Fit")->set_active(true);
    // The factor multiplies the scale the node has at that moment, so a second enabling gives
    // 1.218 x 1.218, about 1.4835, and not 1.218 again.
    EXPECT_FLOAT_EQ(node("BgB")->local_scale().y, k * k);
}

TEST_F(UiScrollLoop, TheMainCanvasGetsItsOwnScaleOnWideScreens) {
    // The limit lies between the two near cases: 1920 / 1080 = 1.778 keeps the canvas as it is,
    // 1916 / 1080 = 1.774 changes it. For 2048 x 1536 the factor is 1152 / 1242 x 1.73, about
    // 1.605.
    struct Case {
        int w, h;
        bool scaled;
        float factor;
    } cases[] = {
        {1536, 2048, true, 2048 * 0.5625f / 1242 * 1.73f},
        {1080, 1920, false, 0},   // 1.778: the canvas keeps its scaling
        {1125, 2436, false, 0},
        {1080, 1916, true, 1916 * 0.5625f / 1242 * 1.73f}, // 1.774
    };
    eng::log_capture(true);
    for (const Case& c : cases) {
        eng::reset_world();
        // Cleared for each case, so the log line checked at the end of the loop must come from
        // this case and not from an earlier one.
        eng::log_clear_captured();
        // Set after the reset and before the scene is built, so the controller already finds this
        // size when it starts.
        eng::world().set_screen_size(c.w, c.h);
        scene(R"(<node name="Main"><c type="Canvas"/></node><node name="S"><c type="CavasScalerContrller" Canvas_main="@Main"/></node>)");
        auto* canvas = comp<eng::ui::Canvas>("Main");
        SCOPED_TRACE(std::to_string(c.h) + " x " + std::to_string(c.w));
        float f = 0;
        EXPECT_EQ(CavasScalerContrller::ScaleFor(c.h, c.w, f), c.scaled);
        if (c.scaled) {
            EXPECT_EQ(canvas->scale_mode, "constant");
            EXPECT_NEAR(canvas->scale_factor(), c.factor, 1e-4f);
        } else {
            EXPECT_EQ(canvas->scale_mode, "reference");
        }
        // Expected in every case, also where the canvas keeps its reference scaling.
        EXPECT_TRUE(eng::log_contains("Canvas_main.scaleFactor = "));
    }
    eng::log_capture(false);
}

} // namespace
