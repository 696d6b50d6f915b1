/*
 * Turns a pose into what can be drawn: world transforms, looked-up attachments and a draw order. A
 * change to the base pose or the setup pose reaches the screen through show(), which copies the
 * pose and then refreshes the derived arrays. Those arrays are indexed like the data's bones and
 * slots, so a pose needs the same counts.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

namespace eng::skel {

Skeleton::Skeleton(SkeletonDataPtr data) : data_(std::move(data)) {
    default_skin_ = data_->find_skin("default");
    skin_ = default_skin_;
    world_.resize(data_->bones.size());
    attachments_.resize(data_->slots.size());
    resolved_.resize(data_->slots.size());
    draw_order_.resize(data_->slots.size());
    for (size_t i = 0; i < draw_order_.size(); ++i) draw_order_[i] = int(i);
    // Comes last because it ends in show(), which writes into the arrays sized above.
    set_to_setup_pose();
}

void Skeleton::set_to_setup_pose() {
    base_.bones.resize(data_->bones.size());
    for (size_t i = 0; i < data_->bones.size(); ++i) {
        const BoneData& b = data_->bones[i];
        base_.bones[i] = {b.x, b.y, b.rotation, b.scale_x, b.scale_y};
    }
    base_.slots.resize(data_->slots.size());
    for (size_t i = 0; i < data_->slots.size(); ++i) base_.slots[i] = {data_->slots[i].color, data_->slots[i].attachment};
    base_.draw_order.clear();
    show(base_);
}

void Skeleton::show(const Pose& p) {
    if (&p != &pose_) pose_ = p;
    // An empty order fails this test when there are slots, so the setup order 0, 1, 2... is
    // restored.
    if (pose_.draw_order.size() == draw_order_.size()) {
        draw_order_ = pose_.draw_order;
    } else {
        for (size_t i = 0; i < draw_order_.size(); ++i) draw_order_[i] = int(i);
    }
    resolve_attachments();
    update_world();
}

bool Skeleton::set_skin(const std::string& name) {
    SkinPtr s = data_->find_skin(name);
    if (!s) return false;
    set_skin(std::move(s));
    return true;
}

void Skeleton::set_skin(SkinPtr skin) {
    skin_ = skin ? std::move(skin) : default_skin_;
    // The slots' names stay the same while their attachments may differ, so the name comparison
    // alone would keep the old skin's pieces.
    skin_changed_ = true;
    resolve_attachments();
}

AttachmentPtr Skeleton::find_attachment(int slot, const std::string& name) const {
    if (name.empty()) return nullptr;
    if (skin_)
        if (AttachmentPtr a = skin_->attachment(slot, name)) return a;
    if (default_skin_ && default_skin_ != skin_) return default_skin_->attachment(slot, name);
    return nullptr;
}

bool Skeleton::set_attachment(const std::string& slot, const std::string& attachment) {
    int i = data_->find_slot(slot);
    if (i < 0) return false;
    // Only the base changes here; the slot looks different once a pose built from it is shown.
    base_.slots[size_t(i)].attachment = attachment;
    return true;
}

void Skeleton::resolve_attachments() {
    for (size_t i = 0; i < pose_.slots.size(); ++i) {
        const std::string& name = pose_.slots[i].attachment;
        if (!skin_changed_ && resolved_[i] == name) continue; // lookups by name cost more than the rest of a frame
        attachments_[i] = find_attachment(int(i), name);
        resolved_[i] = name;
    }
    skin_changed_ = false;
}

void Skeleton::update_world() {
    for (size_t i = 0; i < pose_.bones.size(); ++i) {
        const BonePose& b = pose_.bones[i];
        float r = glm::radians(b.rotation), cs = std::cos(r), sn = std::sin(r);
        ui::Affine local{vec2(cs, sn) * b.scale_x, vec2(-sn, cs) * b.scale_y, vec2(b.x, b.y)};
        // One pass is enough because a parent precedes its children in the list, so its world
        // transform is already this frame's.
        int parent = data_->bones[i].parent;
        world_[i] = parent < 0 ? local : world_[size_t(parent)] * local;
    }
}

} // namespace eng::skel
