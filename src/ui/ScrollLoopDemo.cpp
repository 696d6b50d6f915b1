/*
 * Fills a recycling grid with generated planet records and plays two animations on a chest
 * skeleton. ScrollLoopDemo::start sets both titles, hands the list to the grid's
 * ScrollLoopController and opens the chest; DemoPlanetCell draws one record from DataObject(). The
 * grid, the chest and the components on them are tested before use, so a scene may leave either
 * out.
 */
#include "ui/ScrollLoopDemo.h"

#include <vector>

#include "core/StartOrder.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/graphics.h"
#include "tables/ReadTextConfig.h"
#include "ui/elements.h"

// A recycled cell still carries its former item, so number and tint are both written. Odd numbers
// get the lighter blue: 59 is light, 60 dark.
void DemoPlanetCell::configureCellData() {
    ui_elements::set_text(number, std::to_string(DataObject().Star_colorNumber));
    if (eng::Node* bg = background.get())
        if (auto* img = bg->get_component<eng::ui::Image>())
            img->color = DataObject().Star_colorNumber % 2 ? eng::vec4(0.42f, 0.62f, 1.0f, 1.0f) : eng::vec4(0.32f, 0.5f, 0.9f, 1.0f);
}

void ScrollLoopDemo::start() {
    ui_elements::set_text(grid_title, ReadTextConfig::Text("UI", "atlas_planets"));
    ui_elements::set_text(chest_title, ReadTextConfig::Text("UI", "pop_missilebox_name"));
    if (eng::Node* g = grid.get())
        if (auto* loop = g->get_component<ScrollLoopController>()) {
            // A negative items counts as zero and gives an empty list.
            std::vector<CellData> list(size_t(std::max(items, 0)));
            for (size_t i = 0; i < list.size(); ++i) {
                list[i].Star_ID = 1001 + int(i);
                // With 60 items the first record is ID 1001 with number 60, the last ID 1060 with
                // number 1.
                list[i].Star_colorNumber = int(list.size() - i); // numbered down to 1, as the book does
            }
            loop->initWithData(list);
        }
    OpenChest();
}

void ScrollLoopDemo::OpenChest() {
    if (eng::Node* c = chest.get())
        if (auto* s = c->get_component<eng::skel::SkeletonGraphic>(); s && s->state()) s->state()->set_animation(1, "dakai", false);
}

void ScrollLoopDemo::TapChest() {
    if (eng::Node* c = chest.get())
        if (auto* s = c->get_component<eng::skel::SkeletonGraphic>(); s && s->state()) s->state()->set_animation(1, "dianji", false);
}

static eng::TypeBuilder<DemoPlanetCell> reg_cell("DemoPlanetCell", [](auto& t) {
    t.field("number", &DemoPlanetCell::number).field("background", &DemoPlanetCell::background);
});

static eng::TypeBuilder<ScrollLoopDemo> reg("ScrollLoopDemo", [](auto& t) {
    t.field("grid", &ScrollLoopDemo::grid)
        .field("chest", &ScrollLoopDemo::chest)
        .field("grid_title", &ScrollLoopDemo::grid_title)
        .field("chest_title", &ScrollLoopDemo::chest_title)
        .field("items", &ScrollLoopDemo::items)
        .method("OpenChest", &ScrollLoopDemo::OpenChest)
        .method("TapChest", &ScrollLoopDemo::TapChest)
        .order(StartOrder::Hud);
});
