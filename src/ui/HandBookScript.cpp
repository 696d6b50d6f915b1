// Scripted runs: "T book-scroll FRACTION" moves the open page's list (0 its start, 1 its end),
// as a long drag would; the report's "book" says what the book shows: the page, the list's
// items and cells, and the entries of each state, so a run's report can be held against its
// screenshots and the galaxy map's save file.
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "core/diag/report.h"
#include "core/diag/script_actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/scroll.h"
#include "progression/GalaxyMapManage.h"
#include "ui/HandBook.h"
#include "ui/HandBook3D.h"

namespace {

// the page's grid, the last one opened when `open_only` is false
ScrollLoopController* shown_list(bool open_only = true) {
    HandBook* b = HandBook::_instence;
    if (!b || (open_only && !b->IsOpen())) return nullptr;
    // Tab 0, the constellation page, has no recycling grid and yields null, which callers must
    // expect.
    eng::Node* n = b->tab == 1 ? b->planetList.get() : b->tab == 2 ? b->spacecraftList.get() : nullptr;
    return n ? n->get_component<ScrollLoopController>() : nullptr;
}

nlohmann::json states(int kind) {
    // All three counters start at zero, so a state without entries still appears in the report.
    nlohmann::json out = {{"collected", 0}, {"current", 0}, {"locked", 0}};
    // Counts the list's data, not its cells, so entries scrolled out of view are included. Kind 0
    // means planets; other values are treated as airships.
    for (const CellData& d : ScrollLoopController::InitList(kind)) {
        StateLook s = kind == 0 ? PlanetsView::StateOf(d.Star_ID) : SpacecagtView::StateOf(d.Ship_key);
        auto& count = out[s == StateLook::UNLOOCKED ? "collected" : s == StateLook::UNLOOCKING ? "current" : "locked"];
        count = count.get<int>() + 1;
    }
    return out;
}

// The lambda runs during static initialisation to register the action and the report field; the
// bool exists just to trigger it.
[[maybe_unused]] const bool registered = [] {
    diag::register_script_action(
        "book-scroll", {1, 1, false,
                        [](const std::vector<std::string>& a, std::string* why) {
                            // std::stof throws on text that is no number or is out of range, and
                            // both end in the message below. NaN fails the two comparisons and is
                            // refused too.
                            try {
                                float f = std::stof(a[0]);
                                if (f >= 0.0f && f <= 1.0f) return true;
                            } catch (...) {
                            }
                            *why = "book-scroll takes a fraction from 0 to 1";
                            return false;
                        },
                        [](const diag::ScriptAction& a, diag::ScriptHost&) {
                            eng::ui::ScrollView* view = nullptr;
                            // The grids carry their ScrollView on the controller's own node,
                            // whereas the constellation page keeps it on a child named "List".
                            if (ScrollLoopController* l = shown_list()) view = l->node().get_component<eng::ui::ScrollView>();
                            else if (HandBook* b = HandBook::_instence; b && b->IsOpen() && b->tab == 0 && b->constellationLayer.get())
                                if (eng::Node* list = b->constellationLayer.get()->find_child("List"))
                                    view = list->get_component<eng::ui::ScrollView>();
                            if (!view) {
                                eng::log_error("book-scroll: no collection page is shown");
                                return;
                            }
                            // Ends movement left from an earlier scroll, which could otherwise
                            // carry the list off the position set next.
                            view->stop();
                            // The scroll view counts from the bottom, 1 being the top, so fraction
                            // 0.25 becomes position 0.75.
                            view->set_vertical_position(1.0f - std::stof(a.args[0]));
                        },
                        "T book-scroll FRACTION"});
    // The lambda looks everything up when a report is made, so it copes with a book that does not
    // exist yet.
    diag::add_report_field("book", [] {
        nlohmann::json j;
        HandBook* b = HandBook::_instence;
        j["open"] = b && b->IsOpen();
        // -1 means there is no book at all; a closed one still reports its last tab.
        j["page"] = b ? b->tab : -1;
        // Passing false keeps the grid in the report after the book is closed.
        if (ScrollLoopController* l = shown_list(false)) {
            int last = -1;
            // Inactive cells are skipped because they show no item; -1 remains if none is active.
            for (ScrollCell* c : l->cellsInUse)
                if (c->node().active_self()) last = std::max(last, c->DataIndex());
            j["grid"] = {{"items", l->allData.size()},
                         {"columns", l->numberOfColumns},
                         {"cells", l->cellsMade()},
                         {"visible_plus_margin", l->visibleCellsTotalCount},
                         {"first_visible_row", l->firstVisibleIndex},
                         {"last_shown_item", last}};
        }
        if (const GalaxyMapManage* g = GalaxyMapManage::_instance) j["fragments"] = g->_save_data.GalaxyMapNumber;
        // These counts come from tables and progress, so they are reported even without a book.
        j["planets"] = states(0);
        j["airships"] = states(1);
        // An empty string means neither viewer is open; the planet viewer is asked first.
        j["viewer"] = Planets3D::_instence && Planets3D::_instence->IsShown()       ? "planet"
                      : Spacecaht3D::_instence && Spacecaht3D::_instence->IsShown() ? "airship"
                                                                                    : "";
        return j;
    });
    return true;
}();

} // namespace
