/*
 * Advances the loading bar and rebuilds both captions every frame from two separate timers.
 */
#include "ui/Loading.h"

#include <string>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/elements.h"

static eng::TypeBuilder<Loading> reg("Loading", [](auto& t) {
    t.field("schedule", &Loading::schedule).field("loadtext", &Loading::loadtext).field("loadtext2", &Loading::loadtext2);
});

void Loading::update(float dt) {
    // The step that crosses 5 s still reaches the slider, so its last value is at least 1.
    if (timer <= 5.0f) {
        timer += dt;
        if (eng::Node* n = schedule.get())
            if (auto* s = n->get_component<eng::ui::Slider>()) s->set_value(timer / 5.0f);
    }
    // Fetched anew each frame, so fallback text gives way once the table is loaded.
    std::string text = ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::loading);
    ui_elements::set_text(loadtext2, ReadTextConfig::Text(text_ids::kTableUI, text_ids::ui::loading2));
    dot_timer += dt;
    // Tested from the longest time down; 0.45 gives two dots.
    if (dot_timer > 0.9f) dot_timer = 0.0f; // that frame shows no dots
    else if (dot_timer > 0.6f) text += "...";
    else if (dot_timer >= 0.3f) text += "..";
    else if (dot_timer > 0.0f) text += ".";
    ui_elements::set_text(loadtext, text);
}
