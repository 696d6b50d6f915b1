#pragma once
// The demo screen of the recycling grid and the chest skeleton (assets/Scenes/SkeletonDemo.xml):
// a grid of numbered planet cells and a chest that opens and takes a tap per card.
#include <string>

#include "engine/component.h"
#include "engine/handle.h"
#include "ui/ScrollLoopController.h"

// A cell that shows its item's number and alternates its background.
class DemoPlanetCell : public ScrollCell {
public:
    eng::Ref<eng::Node> number, background;
    void configureCellData() override;
};

class ScrollLoopDemo : public eng::Component {
public:
    eng::Ref<eng::Node> grid;        // a ScrollLoopController
    eng::Ref<eng::Node> chest;       // a SkeletonGraphic
    eng::Ref<eng::Node> grid_title, chest_title;
    int items = 60;
    void start() override;
    bool wants_update() const override { return false; }
    void OpenChest();  // "dakai" on the chest's track 1
    void TapChest();   // "dianji"
};
