#pragma once
// A long grid on a scroll view with only the cells that can be seen (plus a margin) alive:
// rows that leave one end are moved to the other and filled with the items now due there.
//
//   <node name="Grid"><c type="RectTransform" size="600 800"/>
//     <c type="ScrollView" content="./Content"/>
//     <c type="ScrollLoopController" CellSize="200 240" cellOffset="100 -120" cellTemplate="@Cells/Planet"/>
//     <node name="Content"><c type="RectTransform" anchor_min="0 1" anchor_max="1 1" pivot="0.5 1" size="0 0"/>
#include <list>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng::ui {
class ScrollView;
}

// One item of a grid.
struct CellData {
    int Star_ID = 0, Star_key = 0, Star_colorNumber = 0;
    int Ship_ID = 0, Ship_key = 0, Ship_colorNumber = 0;
};

class ScrollLoopController;

// The base of a grid cell; planet and airship cells draw their item in configureCellData().
class ScrollCell : public eng::Component {
public:
    void init(ScrollLoopController* c, const CellData& data, int index);
    virtual void configureCellData() {}

    const CellData& DataObject() const { return dataObject; }
    void DataObject(const CellData& d) { dataObject = d; }
    int DataIndex() const { return dataIndex; }
    ScrollLoopController* Controller() const { return controller; }

    bool wants_update() const override { return false; }

protected:
    ScrollLoopController* controller = nullptr;
    CellData dataObject;
    int dataIndex = -1;
};

// How the number of columns follows the view's width (a vertical list; height for a horizontal one).
enum class AdapationType : int32_t { ModifyColumns = 0, ModifyColumnsCenter = 1, FixedColumns = 2, FixedColumnsCenter = 3 };

class ScrollLoopController : public eng::Component {
public:
    static ScrollLoopController* _ScrollLoopController;

    ScrollLoopController() = default;
    ScrollLoopController(const ScrollLoopController& o); // authored fields: a copy makes its own cells

    int dataType = 0;
    eng::vec2 CellSize{50.0f, 50.0f};
    eng::vec2 cellOffset{0.0f};
    eng::Ref<eng::Node> cellTemplate; // a node with a ScrollCell
    eng::Ref<eng::Node> cellTemplateParent, Obj;
    int numberOfColumns = 1;
    AdapationType adapationType = AdapationType::ModifyColumns;
    bool horizontal = false;

    eng::ui::ScrollView* scrollRect = nullptr;
    int visibleCellsRowCount = 0;
    int visibleCellsTotalCount = 0;
    int preFirstVisibleIndex = 0, firstVisibleIndex = 0;
    std::vector<CellData> allData;
    int preNumberOfColumns = 0;
    eng::vec2 contentPos{0.0f};
    eng::vec2 initCellSize{0.0f}, initCellOffset{0.0f};
    eng::vec2 viewportSize{0.0f};
    bool initialized = false;
    std::list<ScrollCell*> localCellsPool;
    std::list<ScrollCell*> cellsInUse;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

    // Opens a page of the collection: the items of kind 0 (planets) or 1 (airships), shown
    // from the start. Other kinds do nothing.
    void reset(int type);
    // The items of a kind from the tables, the collection and the planets met so far.
    static std::vector<CellData> InitList(int type);
    // (Re)starts the grid with these items; null does nothing.
    void initWithData(const std::vector<CellData>* list);
    void initWithData(const std::vector<CellData>& list) { initWithData(&list); }
    void initData();
    void initShow();
    void ShowCell(int i, bool forward, ScrollCell* cell = nullptr);
    void valueChange(eng::vec2 position); // the scroll view's normalized position
    void UpdateContent(int row, bool forward);

    // Cell objects made by this controller so far (clones of the template), for the grid's checks.
    int cellsMade() const { return cells_made_; }

private:
    eng::Node* content_node() const;
    int rows() const;
    int cells_made_ = 0;
};
