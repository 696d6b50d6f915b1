/*
 * StartTyper cuts the text into pieces, and update moves them one by one from pending_ into
 * typed_, writing the grown text to the caption each time. While running is set the next button
 * stays hidden and the mask disabled. Once next_ reaches the end of pending_, update swaps both
 * over and from then on only blinks the button.
 */
#include "ui/Typer.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "ui/elements.h"

static eng::TypeBuilder<Typer> reg("Typer", [](auto& t) {
    t.field("text", &Typer::text)
        .field("next_button", &Typer::next_button)
        .field("mask", &Typer::mask)
        .field("nextButton_1", &Typer::nextButton_1)
        .field("nextButton_2", &Typer::nextButton_2)
        .field("speed", &Typer::speed);
});

namespace {
// Bytes of the UTF-8 character starting with c: a Chinese or Japanese text never shows half a glyph.
size_t char_len(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }
} // namespace

void Typer::set_mask(bool on) {
    if (eng::Node* m = mask.get())
        if (auto* b = m->get_component<eng::ui::Button>()) b->set_interactable(on);
}

void Typer::StartTyper(const std::string& s) {
    ui_elements::set_active(next_button, false);
    set_mask(false);
    typed_.clear();
    ui_elements::set_text(text, typed_);
    // a caption's rich-text tags appear whole, never letter by letter
    pending_.clear();
    next_ = 0;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<' || s[i] == '[') {
            size_t end = s.find(s[i] == '<' ? '>' : ']', i);
            if (end != std::string::npos) {
                // A tag joins the piece before it and so costs no step of its own: [b]Hi[/b] gives
                // the pieces [b], H and i[/b].
                if (!pending_.empty()) pending_.back() += s.substr(i, end + 1 - i);
                else pending_.push_back(s.substr(i, end + 1 - i));
                i = end + 1;
                continue;
            }
        }
        // A bracket that is never closed also lands here and is typed as a plain character.
        size_t n = std::min(char_len(static_cast<unsigned char>(s[i])), s.size() - i);
        pending_.push_back(s.substr(i, n));
        i += n;
    }
    // A tap during the previous text left this at 1.
    speed = 5;
    frames_ = 0;
    running = true;
}

void Typer::update(float dt) {
    if (!running) {
        // the finished page's button blinks between its two looks
        if (eng::Node* b = next_button.get(); b && b->active_self()) {
            // At 0.7 s, 0.7 / 0.5 truncates to 1, which is odd, so nextButton_2 shows.
            blink_ += dt;
            if (auto* img = b->get_component<eng::ui::Image>())
                img->set_sprite(int(blink_ / 0.5f) % 2 == 0 ? nextButton_1 : nextButton_2);
        }
        return;
    }
    if (eng::world().input().pointer_down()) speed = 1;
    ++frames_;
    // The finish below comes one update after the last piece, or on the first update for an empty
    // text.
    if (next_ < pending_.size()) {
        if (frames_ % speed == 0) {
            typed_ += pending_[next_++];
            ui_elements::set_text(text, typed_);
            services::sound().play("EFFECTLUCKYTURN");
        }
        return;
    }
    running = false;
    blink_ = 0.0f;
    ui_elements::set_active(next_button, true);
    set_mask(true);
}
