/*
 * Builds the item list of a page and shows it through a limited set of cells that are reused as
 * the view scrolls. reset picks the items and hands them to initWithData, which works out the
 * layout in initData and fills the first cells in initShow. After that the scroll view's signal
 * drives valueChange, which turns the position into a first row and has UpdateContent move cells
 * one row at a time. Those moves rely on cellsInUse staying in item order without gaps, starting
 * at the first item of the first row.
 */
#include "ui/ScrollLoopController.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/rect.h"
#include "engine/ui/scroll.h"
#include "engine/world.h"
#include "progression/GalaxyMapManage.h"
#include "tables/LoadPassedPlanetRecord.h"
#include "tables/PlanentDataMaganer.h"
#include "tables/ReadAirshipData.h"

ScrollLoopController* ScrollLoopController::_ScrollLoopController = nullptr;

void ScrollCell::init(ScrollLoopController* c, const CellData& data, int index) {
    controller = c;
    dataObject = data;
    dataIndex = index;
}

// The cell lists, the scroll view pointer and the initialized flag keep their defaults, so a copy
// subscribes to its own scroll view and never recycles the source's cells.
ScrollLoopController::ScrollLoopController(const ScrollLoopController& o)
    : eng::Component(o), dataType(o.dataType), CellSize(o.CellSize), cellOffset(o.cellOffset), cellTemplate(o.cellTemplate),
      cellTemplateParent(o.cellTemplateParent), Obj(o.Obj), numberOfColumns(o.numberOfColumns),
      adapationType(o.adapationType), horizontal(o.horizontal) {}

void ScrollLoopController::awake() { _ScrollLoopController = this; }

void ScrollLoopController::on_destroy() {
    // A later controller may have taken the pointer over in awake, so it is cleared only by its
    // holder.
    if (_ScrollLoopController == this) _ScrollLoopController = nullptr;
}

// Null until initWithData has looked up the scroll view.
eng::Node* ScrollLoopController::content_node() const { return scrollRect ? scrollRect->content.get() : nullptr; }

// Rounds up so a part-filled last row counts: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
// numberOfColumns must be at least 1, which initData sees to.
int ScrollLoopController::rows() const {
    return (int(allData.size()) + numberOfColumns - 1) / numberOfColumns;
}

namespace {

// Reads the leading number of a key; stoi throws when there is none or it doesn't fit an int, and
// the key then counts as 0.
int key_number(const std::string& key) {
    try {
        return std::stoi(key);
    } catch (...) {
        return 0;
    }
}

} // namespace

std::vector<CellData> ScrollLoopController::InitList(int type) {
    std::vector<CellData> out;
    const GalaxyMapManage* galaxy = GalaxyMapManage::_instance;
    if (type == 1) {
        const ReadAirshipData* ships = ReadAirshipData::_instance;
        if (!ships) return out;
        // one entry per model, the row nearest the end of the table standing for it
        std::vector<const DataStruct::AirShipDataStruct*> kept;
        const auto& rows = ships->GetAllData();
        for (auto it = rows.rbegin(); it != rows.rend(); ++it)
            if (std::none_of(kept.begin(), kept.end(), [&](auto* k) { return k->Key == it->Key; })) kept.push_back(&*it);
        // A ship absent from the saved list has state 0, as does every ship when there is no
        // galaxy manager.
        auto state = [&](const DataStruct::AirShipDataStruct* r) {
            if (!galaxy) return 0;
            auto found = galaxy->_save_data._airShip_list.find(key_number(r->Key));
            return found == galaxy->_save_data._airShip_list.end() ? 0 : found->second;
        };
        // Lowest state first; the stable sort keeps ships of equal state in the order gathered
        // above, last table row first.
        std::stable_sort(kept.begin(), kept.end(), [&](auto* a, auto* b) { return state(a) < state(b); });
        for (size_t i = 0; i < kept.size(); ++i) {
            CellData d;
            d.Ship_ID = kept[i]->ID;
            d.Ship_key = key_number(kept[i]->Key);
            // Counts down from the list's size to 1, so the first entry has the highest number.
            d.Ship_colorNumber = int(kept.size() - i);
            out.push_back(d);
        }
        return out;
    }
    if (type != 0) return out;
    const PlanentDataMaganer* planets = PlanentDataMaganer::_instance;
    const LoadPassedPlanetRecord* passed = LoadPassedPlanetRecord::_instance;
    if (!planets) return out;
    auto collected = [&](int id) {
        if (!galaxy) return false;
        const auto& list = galaxy->_save_data._planet_list;
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    const bool has_current = passed && !passed->passedPlanetList.empty();
    // The last planet in the passed list is the current one.
    const int current = has_current ? key_number(passed->passedPlanetList.back()) : 0;
    auto entry = [&](int id) {
        CellData d;
        d.Star_ID = id;
        const auto* row = planets->GetPlanetData(id);
        // A planet missing from the table still gets an entry, with its ID as the key.
        d.Star_key = row ? key_number(row->Key) : id;
        out.push_back(d);
    };
    // Planets not collected come first, from the end of the table; the current one is held back so
    // that it can follow them.
    const auto& rows = planets->GetAllData();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (!collected(it->ID) && !(has_current && it->ID == current)) entry(it->ID);
    if (has_current) {
        entry(current);
        const auto& list = passed->passedPlanetList;
        // Starts below the last element, already entered as current, and runs down to 0: with 3
        // passed planets it adds index 1, then 0.
        for (size_t i = list.size() - 1; i-- > 0;) entry(key_number(list[i]));
    }
    for (size_t i = 0; i < out.size(); ++i) out[i].Star_colorNumber = int(out.size() - i);
    return out;
}

void ScrollLoopController::reset(int type) {
    if (type != 0 && type != 1) return;
    dataType = type;
    std::vector<CellData> list = InitList(type);
    initWithData(list);
}

void ScrollLoopController::initWithData(const std::vector<CellData>* list) {
    if (!list) return;
    scrollRect = node().get_component<eng::ui::ScrollView>();
    eng::Node* content = content_node();
    if (!scrollRect || !content || !content->get_component<eng::ui::RectTransform>()) {
        eng::log_error("recycling list " + node().path() + " has no scroll view with a content rect");
        return;
    }
    // initShow fills the grid from row 0; a row left over from the previous list would make the
    // next scroll shift cells by the wrong amount.
    preFirstVisibleIndex = firstVisibleIndex = 0;
    // Done once: initData may overwrite the cell size and offset, so the authored values are kept
    // for each restart, and a second connect would handle every scroll twice.
    if (!initialized) {
        initCellSize = CellSize;
        initCellOffset = cellOffset;
        contentPos = content->get_component<eng::ui::RectTransform>()->get_anchored_position();
        initialized = true;
        scrollRect->scrolled.connect(*this, [this](eng::vec2 p) { valueChange(p); });
    }
    // The layout comes first, because initShow needs the column and cell counts.
    initData();
    allData = *list;
    initShow();
}

void ScrollLoopController::initData() {
    CellSize = initCellSize;
    cellOffset = initCellOffset;
    eng::Node* view = scrollRect->viewport.get() ? scrollRect->viewport.get() : &node();
    eng::vec2 size = eng::ui::rect_size_of(view);
    if (size.x == 0.0f || size.y == 0.0f) size = eng::ui::rect_size_of(&node());
    viewportSize = size;
    // Index a is the scrolling axis and b the one across it, so the same sums serve vertical and
    // horizontal lists.
    const int a = horizontal ? 0 : 1, b = 1 - a;
    // Rounded up along the scroll, so a part-visible row counts, and down across it, so only whole
    // columns fit: a 600 by 800 view with 200 by 240 cells has 4 rows and 3 columns.
    visibleCellsRowCount = CellSize[a] > 0.0f ? int(std::ceil(size[a] / CellSize[a])) : 1;
    const int fit = CellSize[b] > 0.0f ? int(size[b] / CellSize[b]) : 1;
    bool centre = false;
    switch (adapationType) {
    case AdapationType::ModifyColumns: numberOfColumns = fit < 2 ? 1 : fit; break;
    case AdapationType::ModifyColumnsCenter: numberOfColumns = fit; centre = true; break;
    case AdapationType::FixedColumns: break;
    case AdapationType::FixedColumnsCenter: centre = true; break;
    }
    // A view narrower than one cell would leave no column at all, and every count divides by it.
    numberOfColumns = std::max(numberOfColumns, 1);
    // Stretches the columns over the whole width: 660 with 3 columns gives cells of 220 and a
    // first offset of 110.
    if (centre) {
        CellSize[b] = size[b] / float(numberOfColumns);
        cellOffset[b] = CellSize[b] * 0.5f;
    }
    // One row more than the view shows, plus two cells, covers a scroll that stops between rows; 3
    // columns and 4 rows make 3 * 5 + 2 = 17 cells.
    visibleCellsTotalCount = numberOfColumns * (visibleCellsRowCount + 1) + 2;
}

void ScrollLoopController::initShow() {
    eng::Node* content = content_node();
    auto* rect = content->get_component<eng::ui::RectTransform>();
    scrollRect->stop();
    rect->set_anchored_position(contentPos);
    preNumberOfColumns = numberOfColumns;

    // Every cell goes back to the pool before the pool is trimmed or topped up, so its size is
    // then the number of cells alive.
    while (!cellsInUse.empty()) {
        ScrollCell* c = cellsInUse.back();
        cellsInUse.pop_back();
        c->node().set_active(false);
        localCellsPool.push_back(c);
    }
    const size_t want = size_t(std::max(visibleCellsTotalCount, 0));
    while (localCellsPool.size() > want) {
        eng::world().destroy(&localCellsPool.back()->node());
        localCellsPool.pop_back();
    }
    eng::Node* tpl = cellTemplate.get();
    // The template is needed only when cells are missing; a pool that is already large enough
    // works without one.
    if (localCellsPool.size() < want && (!tpl || !tpl->get_component<ScrollCell>())) {
        eng::log_error("recycling list " + node().path() + ": the cell template has no cell");
        return;
    }
    while (localCellsPool.size() < want) {
        eng::Node* n = eng::world().clone(*tpl, content, false);
        n->set_active(false);
        localCellsPool.push_back(n->get_component<ScrollCell>());
        ++cells_made_;
    }

    eng::vec2 size = rect->size();
    const int a = horizontal ? 0 : 1;
    // The content is as long as all the rows, though few have cells, so the scroll range fits the
    // full list: 7 rows of 240 make 1680.
    size[a] = CellSize[a] * float(rows());
    rect->set_size(size);

    // Runs past the end of a short list on purpose: those cells are hidden but take their place in
    // cellsInUse.
    for (int i = 0; i < visibleCellsTotalCount; ++i) ShowCell(i, true);
}

// Without a given cell, takes the pool's front one and adds it to the end of cellsInUse that
// matches the direction; a given cell is refilled where it stands.
void ScrollLoopController::ShowCell(int i, bool forward, ScrollCell* cell) {
    if (!cell) {
        if (localCellsPool.empty()) return;
        cell = localCellsPool.front();
        localCellsPool.pop_front();
        if (forward) cellsInUse.push_back(cell);
        else cellsInUse.push_front(cell);
    }
    // The cell is already in cellsInUse here and stays there hidden, which keeps list positions
    // and item indices in step.
    if (i < 0 || i >= int(allData.size())) {
        cell->node().set_active(false);
        return;
    }
    // Items fill a row across before the next one. In a vertical list with 3 columns, item 7 is
    // column 1, row 2; with 200 by 240 cells and offset (100, -120) it sits at (300, -600).
    const int column = i % numberOfColumns, row = i / numberOfColumns;
    eng::vec2 at = horizontal ? eng::vec2(cellOffset.x + CellSize.x * float(row), cellOffset.y - CellSize.y * float(column))
                              : eng::vec2(cellOffset.x + CellSize.x * float(column), cellOffset.y - CellSize.y * float(row));
    if (auto* r = cell->node().get_component<eng::ui::RectTransform>()) r->set_anchored_position(at);
    else cell->node().set_local_position(eng::vec3(at, 0.0f));
    cell->node().set_active(true);
    cell->init(this, allData[size_t(i)], i);
    cell->configureCellData();
}

void ScrollLoopController::valueChange(eng::vec2 position) {
    const int total_rows = rows();
    // p runs from 0 at the start to 1 at the end; the vertical position counts the other way,
    // hence the subtraction.
    const float p = horizontal ? position.x : 1.0f - position.y;
    const int overflow = total_rows - visibleCellsRowCount;
    int first = 0;
    if (overflow > 0) {
        first = int(p / (1.0f / float(overflow)));
        // Overscroll can take p outside 0 to 1. With 7 rows and 4 visible, overflow is 3 and p =
        // 0.5 gives row 1; the end stops at row 2, whose spare row already reaches the last one.
        first = std::clamp(first, 0, std::max(overflow - 1, 0));
    }
    firstVisibleIndex = first;
    if (first == preFirstVisibleIndex) return;
    if (first > preFirstVisibleIndex) {
        // A fast scroll may skip several rows, and each must be passed in turn because one call
        // shifts the cells by a single row.
        for (int row = preFirstVisibleIndex + 1; row <= first; ++row) UpdateContent(row, true);
    } else {
        for (int row = preFirstVisibleIndex - 1; row >= first; --row) UpdateContent(row, false);
    }
    preFirstVisibleIndex = first;
}

void ScrollLoopController::UpdateContent(int row, bool forward) {
    // The first item of the row to fill: the one just after the current cells going forward, or
    // the start of the row going back. With 17 cells in 3 columns, forward to row 1 fills items 17
    // to 19 with the cells of 0 to 2.
    const int s = forward ? visibleCellsTotalCount + numberOfColumns * (row - 1) : numberOfColumns * row;
    for (int k = 0; k < numberOfColumns; ++k) {
        if (cellsInUse.empty()) return;
        if (forward) {
            localCellsPool.push_back(cellsInUse.front());
            cellsInUse.pop_front();
            ShowCell(s + k, true);
        } else {
            localCellsPool.push_front(cellsInUse.back());
            cellsInUse.pop_back();
            // Filled from the last column to the first, since each cell is pushed to the front: 2,
            // 1, 0 leaves the list starting 0, 1, 2.
            ShowCell(s + numberOfColumns - 1 - k, false);
        }
    }
}

// ---------------------------------------------------------------- scene data

namespace eng {
template <>
struct FieldCodec<AdapationType> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, AdapationType& v, LoadContext& ctx) {
        int32_t n = 0;
        // The range is checked before the cast, so a number without an enumerator is refused and v
        // keeps its value.
        if (!FieldCodec<int32_t>::parse(s, n, ctx) || n < 0 || n > 3) return false;
        v = AdapationType(n);
        return true;
    }
};
} // namespace eng

static eng::TypeBuilder<ScrollCell> reg_cell("ScrollCell", nullptr);

// The fields listed here are the ones the copy constructor carries over; a new authored field has
// to be added in both places or clones lose it.
static eng::TypeBuilder<ScrollLoopController> reg("ScrollLoopController", [](auto& t) {
    t.field("dataType", &ScrollLoopController::dataType)
        .field("CellSize", &ScrollLoopController::CellSize)
        .field("cellOffset", &ScrollLoopController::cellOffset)
        .field("cellTemplate", &ScrollLoopController::cellTemplate)
        .field("cellTemplateParent", &ScrollLoopController::cellTemplateParent)
        .field("Obj", &ScrollLoopController::Obj)
        .field("numberOfColumns", &ScrollLoopController::numberOfColumns)
        .field("adapationType", &ScrollLoopController::adapationType)
        .field("horizontal", &ScrollLoopController::horizontal)
        .method("reset", &ScrollLoopController::reset);
});
