/*
 * Places the active rect children of a node in a column, row or grid. arrange() collects the
 * children, measures them, optionally resizes its own node to fit, and only then positions each
 * child from the top-left corner. Measuring has to come first because the fitted size is the box
 * that items are centred in.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/rect.h"

namespace eng::ui {

void ListLayout::arrange() {
    auto* own = node().get_component<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> items;
    for (size_t i = 0; i < node().child_count(); ++i) {
        Node* c = node().child(i);
        if (!c->active_self() || c->destroying()) continue;
        if (auto* r = c->get_component<RectTransform>()) items.push_back(r);
    }
    const float pl = padding.x, pt = padding.y, pr = padding.z, pb = padding.w;
    const bool grid = axis == "grid", horizontal = axis == "horizontal";
    vec2 own_size = own->size();
    int cols = 1;
    if (grid) {
        // Adding one spacing to the room makes up for the last column, which has none after it. A
        // width of 320 with paddings of 10, spacing 10 and cells of 90 gives 310 / 100, so 3
        // columns.
        cols = columns > 0 ? columns
                           : std::max(1, int(std::floor((own_size.x - pl - pr + spacing.x) / std::max(cell_size.x + spacing.x, 1e-3f))));
    }
    // content size first: fitting changes the box the items are centred in
    vec2 content(0.0f);
    if (grid) {
        // Rounds up so a part-filled row counts: 7 items in 3 columns make 3 rows.
        int rows = items.empty() ? 0 : int((items.size() + size_t(cols) - 1) / size_t(cols));
        int used_cols = std::min<int>(cols, int(items.size()));
        content.x = used_cols * cell_size.x + std::max(used_cols - 1, 0) * spacing.x;
        content.y = rows * cell_size.y + std::max(rows - 1, 0) * spacing.y;
    } else {
        for (size_t i = 0; i < items.size(); ++i) {
            vec2 s = grid ? cell_size : items[i]->size_delta;
            if (horizontal) {
                content.x += s.x + (i ? spacing.x : 0.0f);
                content.y = std::max(content.y, s.y);
            } else {
                content.y += s.y + (i ? spacing.y : 0.0f);
                content.x = std::max(content.x, s.x);
            }
        }
    }
    content_ = content;
    if (fit_content) {
        vec2 want = own_size;
        // Only the list's own axis is fitted. A grid changes height alone, so the column count
        // taken from its width still holds.
        if (horizontal) want.x = content.x + pl + pr;
        else want.y = content.y + pt + pb;
        if (want != own_size) {
            own->set_size(want);
            own_size = own->size();
        }
    }
    // slots measured from the node's top-left corner, y downwards
    float cursor = horizontal ? pl : pt;
    for (size_t i = 0; i < items.size(); ++i) {
        RectTransform* r = items[i];
        vec2 s;
        vec2 top_left;
        if (grid) {
            r->anchor_min = r->anchor_max = vec2(0.0f, 1.0f);
            r->size_delta = cell_size;
            s = cell_size;
            int col = int(i) % cols, row = int(i) / cols;
            top_left = vec2(pl + col * (cell_size.x + spacing.x), pt + row * (cell_size.y + spacing.y));
        } else {
            // Pinning both anchors to the top-left corner makes size_delta the child's full size,
            // which the measuring pass above already took it to be.
            r->anchor_min = r->anchor_max = vec2(0.0f, 1.0f);
            s = r->size_delta;
            if (horizontal) {
                top_left = vec2(cursor, pt + (own_size.y - pt - pb - s.y) * 0.5f);
                cursor += s.x + spacing.x;
            } else {
                top_left = vec2(pl + (own_size.x - pl - pr - s.x) * 0.5f, cursor);
                cursor += s.y + spacing.y;
            }
        }
        // anchored position of the pivot, from the top-left anchor, y up
        r->set_anchored_position(vec2(top_left.x + r->pivot.x * s.x, -top_left.y - (1.0f - r->pivot.y) * s.y));
    }
}

static TypeBuilder<ListLayout> reg_list("ListLayout", [](auto& t) {
    t.field("axis", &ListLayout::axis)
        .field("spacing", &ListLayout::spacing)
        .field("padding", &ListLayout::padding)
        .field("cell_size", &ListLayout::cell_size)
        .field("columns", &ListLayout::columns)
        .field("fit_content", &ListLayout::fit_content)
        .method("arrange", &ListLayout::arrange);
});

} // namespace eng::ui
