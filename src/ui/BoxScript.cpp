// Scripted runs: the report's "chest_bar" (the icons the bar shows, top down: chest row, kind,
// countdown, ready picture) and "chest_opening" (the opening screen: chest row, cards shown of
// the draw, the missiles on them, whether its skeleton plays and the card list scrolled).
#include <algorithm>

#include "core/diag/report.h"
#include "engine/node.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui.h"
#include "ui/BoxList.h"
#include "ui/MainWindow_UI.h"
#include "ui/OpenBox.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    diag::add_report_field("chest_bar", [] {
        nlohmann::json out = nlohmann::json::array();
        auto* w = MainWindow_UI::_MainWindow_UI;
        if (!w) return out;
        for (const auto& b : w->boxlist) {
            eng::Node* icon = b.Clone_Obj.get();
            auto* list = icon ? icon->get_component<BoxList>() : nullptr;
            std::string picture;
            if (auto* img = list && list->Picture ? list->Picture->get_component<eng::ui::Image>() : nullptr) picture = img->sprite;
            out.push_back({{"chest_ID", b._chestData.chest_ID},
                           {"chest_type", b._chestData.chest_type},
                           {"shown", icon && icon->active_in_hierarchy()},
                           {"picture", picture},
                           {"countdown", list ? BoxList::CountdownText(list->_chestData) : std::string()}});
        }
        return out;
    });
    diag::add_report_field("chest_opening", [] {
        nlohmann::json out = nlohmann::json::object();
        auto* o = OpenBox::_instance;
        if (!o) return out;
        std::vector<int> shown(o->ID.begin(), o->ID.begin() + std::min<size_t>(size_t(std::max(o->i, 0)), o->ID.size()));
        out["open"] = o->is_open();
        out["chest_ID"] = o->type_ID;
        out["cards"] = shown;
        out["draw"] = o->ID.size();
        out["scrolls"] = o->scrolls_started;
        std::string skeleton;
        if (auto* s = BoxSkeletonController::_instance)
            if (eng::Node* n = s->Active(); n && n->active_in_hierarchy())
                if (auto* g = n->get_component<eng::skel::SkeletonGraphic>()) skeleton = g->skeleton;
        out["skeleton"] = skeleton;
        return out;
    });
    return true;
}();

} // namespace
