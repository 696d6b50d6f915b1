/*
 * Presents the contents of an opened chest, one card per tap. Show fills the list of ids and calls
 * OnOpen, which clones a card for ID[i], lets the chest skeleton play with the same picture and
 * moves i on; a tap with no ids left goes to Close. Close removes the cards, hides the skeletons
 * and blocks itself through is_Click until the next opening. BoxSkeletonController is reached
 * through its static instance: InitSource picks the skeleton for the chest's size, and the later
 * picture changes work on that choice.
 */
#include "ui/OpenBox.h"

#include <algorithm>
#include <memory>

#include "core/GuideStep.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/skeleton/skeleton_graphic.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "services/sound.h"
#include "tables/ReadDFData.h"
#include "tables/ReadTextConfig.h"
#include "tables/text_ids.h"
#include "ui/BoxPlaneList.h"
#include "ui/DebrisBox.h"
#include "ui/MainWindow_UI.h"
#include "ui/elements.h"

OpenBox* OpenBox::_instance = nullptr;
BoxSkeletonController* BoxSkeletonController::_instance = nullptr;

static eng::TypeBuilder<OpenBox> reg_open("OpenBox", [](auto& t) {
    t.field("window", &OpenBox::window)
        .field("_parent", &OpenBox::_parent)
        .field("_childen", &OpenBox::_childen)
        .field("bt_open", &OpenBox::bt_open)
        .field("tx_tap", &OpenBox::tx_tap)
        .field("scrollbar", &OpenBox::scrollbar)
        .method("OnOpen", &OpenBox::OnOpen)
        .method("Close", &OpenBox::Close);
});
static eng::TypeBuilder<BoxSkeletonController> reg_skel("BoxSkeletonController", [](auto& t) {
    t.field("ChestSkeleton_Small", &BoxSkeletonController::ChestSkeleton_Small)
        .field("ChestSkeleton_Middle", &BoxSkeletonController::ChestSkeleton_Middle)
        .field("ChestSkeleton_Max", &BoxSkeletonController::ChestSkeleton_Max);
});

namespace {
// The id is appended directly, so the trailing slash has to stay.
const char* kMissileSprite = "TreasureBox_UI/Missile/";
constexpr int kScrollFrom = 16; // cards that fit before the list has to follow
} // namespace

void OpenBox::awake() {
    _instance = this;
    // a fragment chest opened from its pop-up, already paid: its cards
    BoxPlaneList::OpenChestScreen.connect(*this, [this](const ChestData& c) {
        // While the screen is open a further chest is ignored, so the list being tapped through is
        // not replaced halfway.
        if (!is_open()) Show(c.reward_list, c.chest_ID);
    });
}
void OpenBox::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

void OpenBox::start() {
    ui_elements::on_click(bt_open, *this, [this] { OnOpen(); });
    // reopened: the next close counts again
    if (auto* w = ui_elements::window_of(window)) w->opened.connect(*this, [this](eng::ui::UiWindow&) { is_Click = false; });
}

// Chests 3001 and 3004 share the small skeleton. With 0 for an unknown id, Active finds no node:
// the cards still appear, but without a chest.
int OpenBox::SizeOf(int chest_id) {
    switch (chest_id) {
    case 3001:
    case 3004: return 1;
    case 3002: return 2;
    case 3003: return 3;
    default: return 0;
    }
}

bool OpenBox::is_open() const {
    auto* w = ui_elements::window_of(window);
    // Without a window component the node's own active flag decides; without a node the screen
    // counts as closed.
    return w ? w->is_open() : window && window->active_self();
}

void OpenBox::Show(const std::vector<int>& ids, int chest_id, eng::Node* from) {
    // shown now, not at the stack's next pass: the skeletons wake before the first card poses them
    if (window) window->set_active(true);
    ui_elements::open_window(window);
    // Reset here as well as in the opened handler, so Close works however late the window reports
    // its opening.
    is_Click = false;
    ID = ids;
    type_ID = chest_id;
    Obj = from ? from->ref() : eng::Ref<eng::Node>{};
    i = 0;
    // The first card comes with the opening itself, without a tap.
    OnOpen();
}

void OpenBox::Caption() {
    // Runs after i has moved on, so i equal to the size means that the last card is out and the
    // next tap closes. With three ids the caption changes once i is 3.
    if (auto* t = ReadTextConfig::_instance)
        ui_elements::set_text(tx_tap, t->GetText("UI", i >= int(ID.size()) ? "box_open_done" : "box_open_tap"));
}

void OpenBox::OnOpen() {
    // Also catches an empty list, which closes at once; past this test ID[i] and ID[0] are valid.
    if (i >= int(ID.size())) {
        Close();
        return;
    }
    // i counts from 0: the sixteenth card has i = 15 and does not scroll, the seventeenth has 16
    // and is the first that does.
    if (i > kScrollFrom - 1) {
        ++scrolls_started;
        start_routine(MoveCar(), "MoveCar");
    }
    if (_childen && _parent) {
        eng::Node* card = eng::world().clone(*_childen, _parent.get(), false);
        card->set_active(true);
        card->set_local_scale(eng::vec3(1.0f));
        card->name = "Card_" + std::to_string(i);
        // Found by node name, which has to match the card template; if it is missing, the card
        // keeps the template's picture.
        if (eng::Node* pic = card->find_child("图片"))
            if (auto* img = pic->get_component<eng::ui::Image>()) img->set_sprite(kMissileSprite + std::to_string(ID[size_t(i)]));
        // Close destroys the cards through this list, so a card left out of it would still be
        // there at the next chest.
        _unit.push_back(card->ref());
    }
    // Only the first card goes through InitSource, which resets the skeletons and chooses one;
    // later cards change the picture on the one already standing.
    if (auto* skel = BoxSkeletonController::_instance) {
        if (i > 0)
            skel->ChangeSkin(ID[size_t(i)], false);
        else
            skel->InitSource(SizeOf(type_ID), ID[0]);
    }
    ++i;
    Caption();
}

void OpenBox::Close() {
    // A second call during the same opening would play the closing canvas and report to the guide
    // again.
    if (is_Click) return;
    is_Click = true;
    // The box that started the screen has its own is_Click, cleared here together with our link to
    // it. Obj is empty when Show was called without a node.
    if (Obj)
        if (auto* box = Obj->get_component<DebrisBox>()) box->is_Click = false;
    Obj = {};
    for (auto& card : _unit)
        if (card) eng::world().destroy(card.get());
    _unit.clear();
    // The routine may still be in its scroll when the player closes; stopped here, it can't move
    // the list of the next opening.
    stop_routine("MoveCar");
    if (auto* w = MainWindow_UI::_MainWindow_UI) w->play_canvas("CloseChestUI", 3);
    if (auto* skel = BoxSkeletonController::_instance) skel->DisableBoxSkeleton();
    ui_elements::close_window(window);
    guide::report(19);
}

// Each step covers the share t of the distance still left, and t grows by 0.01: from 1 the
// position goes to 0.99, then 0.9702, faster at first and easing out near 0. It ends after about
// twenty steps, roughly a third of a second.
eng::Routine OpenBox::MoveCar() {
    auto* view = scrollbar ? scrollbar->get_component<eng::ui::ScrollView>() : nullptr;
    if (!view) co_return;
    // the cards fill downwards: 0 is the list's bottom, where the newest card sits
    float t = 0.0f;
    for (;;) {
        t += 0.01f;
        float v = view->vertical_position();
        view->set_vertical_position(v + (0.0f - v) * t);
        co_await eng::wait_seconds(0.016);
        if (t > 0.2f) break;
    }
}

// ---- the skeleton

void BoxSkeletonController::awake() { _instance = this; }
void BoxSkeletonController::on_destroy() {
    if (_instance == this) _instance = nullptr;
}

eng::Node* BoxSkeletonController::Active() const {
    switch (boxType) {
    case 1: return ChestSkeleton_Small.get();
    case 2: return ChestSkeleton_Middle.get();
    case 3: return ChestSkeleton_Max.get();
    default: return nullptr;
    }
}

// Hides all three, not just the active one, so the result does not depend on boxType. Track 1 is
// the one ChangeSkin plays on; clearing it keeps an old animation from carrying over.
void BoxSkeletonController::DisableBoxSkeleton() {
    for (auto* r : {&ChestSkeleton_Small, &ChestSkeleton_Middle, &ChestSkeleton_Max}) {
        if (!*r) continue;
        if (auto* g = (*r)->get_component<eng::skel::SkeletonGraphic>(); g && g->state()) g->state()->clear_track(1);
        (*r)->set_active(false);
    }
    ClearResource();
}

void BoxSkeletonController::InitSource(int boxType_t, int sourceID) {
    DisableBoxSkeleton();
    // Set without asking the missile table, so an id ChangeSkin does not know still replaces the
    // picture left from the previous chest.
    Sprite_t1 = kMissileSprite + std::to_string(sourceID);
    // Has to be set before Active() is called, which chooses by it.
    boxType = boxType_t;
    eng::Node* n = Active();
    if (!n) return;
    n->set_active(true);
    if (auto* g = n->get_component<eng::skel::SkeletonGraphic>()) {
        // Undoes the pose the last animation left before the opening one starts.
        if (g->pose()) g->pose()->set_to_setup_pose();
    }
    ChangeSkin(sourceID, true);
}

// An id the table does not know leaves Sprite_t1 as it is; the animation plays all the same. The
// card sound belongs to the later cards, not to the opening.
void BoxSkeletonController::ChangeSkin(int sourceID, bool bFirst) {
    // the cards carry missile keys, so a key the missile table knows is a missile
    if (auto* df = ReadDFData::_instance; df && df->GetData(std::to_string(sourceID), 1))
        Sprite_t1 = kMissileSprite + std::to_string(sourceID);
    eng::Node* n = Active();
    auto* g = n ? n->get_component<eng::skel::SkeletonGraphic>() : nullptr;
    if (!g || !g->state()) return;
    if (bFirst) {
        g->state()->set_animation(1, "dakai", false);
    } else {
        g->state()->set_animation(1, "dianji", false);
        services::sound().play("EFFECTBOXADDCARD");
    }
    Apply("wupin", Sprite_t1);
}

// Swaps one slot's picture by building a new skin for each call; the shared default skin is not
// changed. If the slot, the default skin or its attachment is missing, the skeleton keeps its
// present look.
void BoxSkeletonController::Apply(const std::string& slot, const std::string& sprite) {
    eng::Node* n = Active();
    auto* g = n ? n->get_component<eng::skel::SkeletonGraphic>() : nullptr;
    eng::skel::Skeleton* s = g ? g->pose() : nullptr;
    if (!s) return;
    const auto& data = s->data();
    int index = data.find_slot(slot);
    eng::skel::SkinPtr def = data.find_skin("default");
    if (index < 0 || !def) return;
    // The replacement is stored under the slot's own attachment name, the key by which the default
    // skin was asked for its picture.
    const std::string& name = data.slots[size_t(index)].attachment;
    eng::skel::AttachmentPtr region = def->attachment(index, name);
    if (!region) return;
    // the default skin followed by ours: every other slot keeps its picture
    auto repacked = std::make_shared<eng::skel::Skin>("repacked skin");
    repacked->add_skin(*def);
    // Must follow add_skin: added afterwards, the default skin would bring its own picture back
    // into this slot.
    repacked->set_attachment(index, name, region->remapped(sprite));
    s->set_skin(repacked);
    // The pose is reset once the new skin is in place, so the slots take their attachments from it
    // before the graphic refreshes.
    s->set_to_setup_pose();
    g->refresh();
}
