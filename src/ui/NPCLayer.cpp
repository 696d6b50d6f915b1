/*
 * Runs the guide character's dialog from a table of numbered pages. AddListenerButton loads a
 * page's caption, text and handler, while Show and Close separately control visibility, so a page
 * can be bound before or after the panel opens. A press runs the bound handler, which plays the
 * feedback and then closes the dialog or types a follow-up text. Most handlers also pass an event
 * number to Guide, and the late pages bind their successor themselves.
 */
#include "ui/NPCLayer.h"

#include "core/GuideStep.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/Guide.h"
#include "ui/Typer.h"
#include "ui/UIManagerData.h"
#include "ui/elements.h"

NPCLayer* NPCLayer::_instance = nullptr;

static eng::TypeBuilder<NPCLayer> reg("NPCLayer", [](auto& t) {
    t.field("panel", &NPCLayer::panel)
        .field("mask", &NPCLayer::mask)
        .field("npcButton", &NPCLayer::npcButton)
        .field("nextText", &NPCLayer::nextText)
        .field("nameText", &NPCLayer::nameText)
        .field("ThreeReward", &NPCLayer::ThreeReward)
        .field("typedText", &NPCLayer::typedText)
        .method("Close", &NPCLayer::Close);
});

namespace {
std::string ui_text(const char* id) { return ReadTextConfig::Text(text_ids::kTableUI, id); }
// Null for an empty reference or a node without a Button; bind then skips that target.
eng::ui::Button* button_of(const eng::Ref<eng::Node>& n) { return n.get() ? n.get()->get_component<eng::ui::Button>() : nullptr; }
} // namespace

void NPCLayer::awake() { _instance = this; }
void NPCLayer::on_destroy() {
    // Clears the pointer only if it is still this object, so a newer layer that has already
    // registered in awake is kept.
    if (_instance == this) _instance = nullptr;
}
void NPCLayer::start() { ui_elements::set_text(nameText, ui_text(text_ids::ui::guide_jack)); }

Typer* NPCLayer::typer() const { return node().get_component<Typer>(); }

// Without a Guide instance the event is dropped. Closing handlers call this after Close, so that
// Close cannot hide something StartGuide has just shown.
void NPCLayer::report(int event) {
    if (auto* g = Guide::_instence) g->StartGuide(event);
}

// Reactivates the text node first, because onTreeNextTwo hides it.
void NPCLayer::type(const char* id) {
    ui_elements::set_active(typedText, true);
    if (auto* t = typer()) t->StartTyper(ui_text(id));
}

void NPCLayer::press_feedback() {
    UIManagerData::ButtonAnimation(npcButton.get());
    services::sound().play("EFFECTBUTTONTWO");
}

// Replaces the previous page's listeners, so one press runs one handler. An id of -1 means none is
// attached. With mask_too false the old mask listener is still removed: going from page 9 to 10
// leaves only the button responding.
void NPCLayer::bind(void (NPCLayer::*handler)(), bool mask_too) {
    if (auto* b = button_of(npcButton)) {
        if (button_listener_ >= 0) b->remove_listener(button_listener_);
        button_listener_ = b->add_listener([this, handler] { (this->*handler)(); });
    }
    if (auto* m = button_of(mask)) {
        if (mask_listener_ >= 0) m->remove_listener(mask_listener_);
        mask_listener_ = mask_too ? m->add_listener([this, handler] { (this->*handler)(); }) : -1;
    }
}

bool NPCLayer::AddListenerButton(int p) {
    namespace ui = text_ids::ui;
    struct Page {
        int number;
        const char* caption;
        const char* typed;
        void (NPCLayer::*handler)();
        bool mask_too;
    };
    // A null typed text keeps what is on display: page 11 shows describe11, typed by page 10's
    // handler. There is no entry 12, so asking for it returns false.
    static const Page pages[] = {
        {0, ui::close, ui::guide_text_describe1, &NPCLayer::OnCloseOne, true},
        {1, ui::close, nullptr, &NPCLayer::OnCloseOne, true},
        {2, ui::guide_next, ui::guide_text_describe2, &NPCLayer::OnNextText, true},
        {3, ui::close, nullptr, &NPCLayer::OnCloseTwo, true},
        {4, ui::guide_next, ui::guide_text_describe4, &NPCLayer::OnNextTwo, true},
        {5, ui::close, nullptr, &NPCLayer::OnCloseThree, true},
        {6, ui::close, ui::guide_text_describe6, &NPCLayer::onTwoCloseInTwo, true},
        {7, ui::close, ui::guide_text_describe7, &NPCLayer::onTwoClowInThree, true},
        {8, ui::close, ui::guide_text_describe8, &NPCLayer::onTreeCloseInOne, true},
        {9, ui::close, ui::guide_text_describe9, &NPCLayer::onTreeCloseTwo, true},
        {10, ui::guide_next, ui::guide_text_describe10, &NPCLayer::onTreeNextOne, false},
        {11, ui::guide_next, nullptr, &NPCLayer::onTreeNextTwo, false},
        {13, ui::close, nullptr, &NPCLayer::onTreeCloseThree, true},
    };
    const Page* found = nullptr;
    for (const auto& pg : pages)
        if (pg.number == p) found = &pg;
    if (!found) return false;
    // Close does not reset this number; shown tells whether the dialog is open.
    page = p;
    ui_elements::set_text(nextText, ui_text(found->caption));
    if (found->typed) type(found->typed);
    // The shift is relative, so each binding of page 7 needs one onTwoClowInThree to bring the
    // panel back down by 100.
    if (p == 7) MovePanel(100.0f);
    bind(found->handler, found->mask_too);
    return true;
}

void NPCLayer::Show() {
    if (eng::Node* n = panel.get()) n->set_active(true);
    ui_elements::set_active(mask, true);
    ui_elements::set_active(ThreeReward, false);
    shown = true;
    // Step 17 has its own pair of clips. Close reads the step again, so it must run before a
    // report that may advance it, or the closing clip may not match.
    if (auto* a = node().get_component<eng::ui::Animator>()) a->play(guide::step() == 17 ? "NPC_Open2" : "NPC_Open", 0);
}

void NPCLayer::Close() {
    shown = false;
    if (auto* a = node().get_component<eng::ui::Animator>()) a->play(guide::step() == 17 ? "NPC_Close2" : "NPC_Close", 0);
    ui_elements::set_active(mask, false);
    if (eng::Node* n = panel.get()) n->set_active(false);
}

void NPCLayer::SetMaskAlpha(float a) {
    if (eng::Node* m = mask.get())
        if (auto* img = m->get_component<eng::ui::Image>()) img->color.a = a;
}

void NPCLayer::MovePanel(float dy) {
    if (eng::Node* n = panel.get())
        if (auto* rt = n->get_component<eng::ui::RectTransform>())
            rt->set_anchored_position(rt->get_anchored_position() + eng::vec2(0.0f, dy));
}

void NPCLayer::OnCloseOne() {
    press_feedback();
    Close();
    report(1);
}
// Does not rebind: unless the guide picks another page on event 5, the next press runs this
// handler again.
void NPCLayer::OnNextText() {
    press_feedback();
    type(text_ids::ui::guide_text_describe3);
    report(5);
}
void NPCLayer::OnCloseTwo() {
    press_feedback();
    Close();
    report(6);
}
void NPCLayer::OnNextTwo() {
    press_feedback();
    type(text_ids::ui::guide_text_describe5);
    report(12);
}
void NPCLayer::OnCloseThree() {
    press_feedback();
    Close();
    report(13);
}
void NPCLayer::onTwoCloseInTwo() {
    press_feedback();
    Close();
    report(20);
}
void NPCLayer::onTwoClowInThree() {
    press_feedback();
    Close();
    report(27);
    MovePanel(-100.0f);
}
void NPCLayer::onTreeCloseInOne() {
    press_feedback();
    Close();
    report(31);
}
void NPCLayer::onTreeCloseTwo() {
    press_feedback();
    Close();
    report(37);
}
// Binds page 11 after the report, so this binding wins over one made during event 39. The chain
// runs 10, 11, 13, and event 40 is sent when page 13 closes.
void NPCLayer::onTreeNextOne() {
    press_feedback();
    type(text_ids::ui::guide_text_describe11);
    report(39);
    AddListenerButton(11);
}
// Swaps the text for the reward node without reporting; the next Show hides that node again.
void NPCLayer::onTreeNextTwo() {
    press_feedback();
    ui_elements::set_active(ThreeReward, true);
    ui_elements::set_active(typedText, false);
    AddListenerButton(13);
}
void NPCLayer::onTreeCloseThree() {
    press_feedback();
    Close();
    report(40);
}
