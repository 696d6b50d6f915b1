#pragma once
// One posed skeleton: its bones' local values and world transforms, its slots' colours and
// attachments, and the skin they come from.
//
// Two poses are kept: the base (the setup pose plus what code changed: a slot switched to
// another attachment, a bone moved by hand) and the shown pose, which animations build from
// the base every frame. Without animations the base is shown.
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.h"
#include "engine/ui/rect.h"

namespace eng::skel {

struct BonePose {
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scale_x = 1.0f, scale_y = 1.0f;
};

struct SlotPose {
    vec4 color{1.0f};
    std::string attachment; // empty: nothing shown
};

struct Pose {
    std::vector<BonePose> bones;
    std::vector<SlotPose> slots;
    std::vector<int> draw_order; // empty: the setup order
};

class Skeleton {
public:
    explicit Skeleton(SkeletonDataPtr data);

    const SkeletonData& data() const { return *data_; }
    const SkeletonDataPtr& data_ptr() const { return data_; }

    // The base pose back to the setup pose; shown at once.
    void set_to_setup_pose();
    Pose& base() { return base_; }
    const Pose& pose() const { return pose_; }
    // Shows a pose built from the base (animations) and updates the world transforms.
    void show(const Pose& p);
    void show_base() { show(base_); }

    // Attachments are looked up in the skin, then in the default skin. False for a name the
    // data has no skin of.
    bool set_skin(const std::string& name);
    void set_skin(SkinPtr skin);
    const SkinPtr& skin() const { return skin_; }
    AttachmentPtr find_attachment(int slot, const std::string& name) const;
    // In the base pose: the slot shows that attachment (empty: none). False for an unknown slot.
    bool set_attachment(const std::string& slot, const std::string& attachment);

    // After show(): what each slot draws, and the bones' transforms into skeleton space.
    const AttachmentPtr& slot_attachment(int slot) const { return attachments_[size_t(slot)]; }
    const ui::Affine& bone_world(int bone) const { return world_[size_t(bone)]; }
    const std::vector<int>& draw_order() const { return draw_order_; }

private:
    void update_world();
    void resolve_attachments();

    SkeletonDataPtr data_;
    SkinPtr skin_;
    SkinPtr default_skin_;
    Pose base_, pose_;
    std::vector<ui::Affine> world_;
    std::vector<AttachmentPtr> attachments_;
    std::vector<std::string> resolved_;    // the names attachments_ were looked up for
    bool skin_changed_ = true;
    std::vector<int> draw_order_;
};

} // namespace eng::skel
