/*
 * Small helpers that let screens handle scene elements without checking the wiring first: each
 * resolves the reference and does nothing when the node or the needed component is absent.
 */
#include "ui/elements.h"

#include <filesystem>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"

namespace ui_elements {

eng::ui::Text* text_of(eng::Node* n) {
    if (!n) return nullptr;
    if (auto* t = n->get_component<eng::ui::Text>()) return t;
    // Only the first child is tried, which suits a button whose label sits directly below it; a
    // text placed deeper is not found.
    if (n->child_count() > 0) return n->child(0)->get_component<eng::ui::Text>();
    return nullptr;
}

void set_text(const eng::Ref<eng::Node>& n, const std::string& s) {
    if (auto* t = text_of(n.get())) t->set_text(s);
}

void set_active(const eng::Ref<eng::Node>& n, bool on) {
    if (eng::Node* p = n.get()) p->set_active(on);
}

void set_localized_sprite(const eng::Ref<eng::Node>& n, const std::string& path) {
    eng::Node* node = n.get();
    auto* img = node ? node->get_component<eng::ui::Image>() : nullptr;
    if (!img) return;
    namespace fs = std::filesystem;
    for (const char* ext : {".svg", ".png"})
        if (fs::exists(fs::path(eng::assets_dir()) / (path + ext))) {
            // The extension serves only the existence test; the sprite is set by the bare path.
            // With neither file present the image keeps its current sprite.
            img->set_sprite(path);
            return;
        }
}

void on_click(const eng::Ref<eng::Node>& button, eng::Component& owner, std::function<void()> fn) {
    eng::Node* p = button.get();
    auto* b = p ? p->get_component<eng::ui::Button>() : nullptr;
    if (!b) return;
    // The listener may outlast the owner, and fn usually captures the owner's this pointer. The
    // reference is therefore tested at each click before fn runs.
    b->add_listener([alive = owner.ref(), fn = std::move(fn)] {
        if (alive.get()) fn();
    });
}

} // namespace ui_elements
