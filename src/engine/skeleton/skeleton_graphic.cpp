/*
 * Plays a skeleton animation on a UI canvas. On awake the authored fields are turned into a pose
 * and a track player built from the same data; each update advances the player and writes its
 * tracks into the pose, and emit turns the posed slots into quads. Pose and player are made and
 * dropped together, so a null check on one covers both.
 */
#include "engine/skeleton/skeleton_graphic.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/ui/ui_system.h"
#include "engine/world.h"

namespace eng::skel {

// The pose and player stay null in the copy, so a clone draws nothing until its own awake loads
// them.
SkeletonGraphic::SkeletonGraphic(const SkeletonGraphic& o)
    : ui::Graphic(o), skeleton(o.skeleton), skin(o.skin), animation(o.animation), loop(o.loop), time_scale(o.time_scale),
      scale(o.scale) {}

void SkeletonGraphic::awake() {
    if (!set_skeleton(skeleton)) return;
    if (!skin.empty() && !skeleton_->set_skin(skin)) log_warning("skeleton \"" + skeleton + "\" has no skin \"" + skin + "\"");
    if (!animation.empty()) play(animation);
    refresh();
}

// The old pose goes first: after an empty name or a failed load nothing is drawn, though the field
// holds the new name.
bool SkeletonGraphic::set_skeleton(const std::string& resource) {
    state_.reset();
    skeleton_.reset();
    skeleton = resource;
    if (resource.empty()) return false;
    SkeletonDataPtr data = load_skeleton(resource);
    if (!data) return false;
    skeleton_ = std::make_unique<Skeleton>(data);
    state_ = std::make_unique<AnimationState>(data);
    return true;
}

void SkeletonGraphic::play(std::string name) {
    if (state_) state_->set_animation(0, name, loop);
}

void SkeletonGraphic::refresh() {
    if (state_) state_->apply(*skeleton_);
}

void SkeletonGraphic::update(float dt) {
    if (!state_) return;
    state_->update(dt * time_scale);
    state_->apply(*skeleton_);
}

void SkeletonGraphic::emit(const ui::DrawContext& ctx, std::vector<QuadDraw>& out) {
    if (!skeleton_) return;
    vec4 base = color * tint;
    ui::UiSystem& sys = ui::system(node().world() ? *node().world() : eng::world());
    const SkeletonData& d = skeleton_->data();
    for (int slot : skeleton_->draw_order()) {
        const AttachmentPtr& a = skeleton_->slot_attachment(slot);
        if (!a) continue;
        const SlotData& sd = d.slots[size_t(slot)];
        vec4 c = ui::apply_look(base * skeleton_->pose().slots[size_t(slot)].color * a->color, ctx);
        // Fully transparent slots are dropped here, before the sprite lookup.
        c.a *= ctx.alpha;
        if (c.a <= 0.0f) continue;
        auto sprite = sys.sprite(a->sprite);
        if (!sprite) continue;
        const ui::Affine& bone = skeleton_->bone_world(sd.bone);
        vec2 corner[3];
        a->corners(corner);
        vec2 px[3];
        // Bone space to skeleton units, then canvas units, then pixels: with scale 2, a bone
        // result of (10, 5) enters to_px as (20, 10).
        for (int i = 0; i < 3; ++i) px[i] = ctx.to_px.apply(bone.apply(corner[i]) * scale);
        QuadDraw q;
        if (!quad_from_corners(px[0], px[1], px[2], a->uv, q)) continue;
        q.texture = ctx.grey ? sys.greyscale(sprite->image) : sprite->image;
        q.color = c;
        q.blend = sd.blend == SlotBlend::Additive ? Blend::Additive : Blend::Alpha;
        q.clip = ctx.clip;
        out.push_back(std::move(q));
    }
}

static TypeBuilder<SkeletonGraphic> reg("SkeletonGraphic", [](auto& t) {
    t.field("color", &SkeletonGraphic::color)
        .field("skeleton", &SkeletonGraphic::skeleton)
        .field("skin", &SkeletonGraphic::skin)
        .field("animation", &SkeletonGraphic::animation)
        .field("loop", &SkeletonGraphic::loop)
        .field("time_scale", &SkeletonGraphic::time_scale)
        .field("scale", &SkeletonGraphic::scale)
        .method("play", &SkeletonGraphic::play)
        .method("refresh", &SkeletonGraphic::refresh);
});

} // namespace eng::skel
