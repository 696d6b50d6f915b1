#pragma once
// A skeleton drawn on a UI canvas: its slots' pictures, back to front, in the node's own space
// (skeleton units times `scale` canvas units, y up, the skeleton's origin at the node's pivot).
//
//   <node name="Chest"><c type="RectTransform" size="400 400"/>
//     <c type="SkeletonGraphic" skeleton="Skeleton/ChestSmall" animation="dianji" loop="false"/>
//
// Animates in its frame hook with the frame's game time.
#include <memory>
#include <string>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/ui/graphics.h"

namespace eng::skel {

class SkeletonGraphic : public ui::Graphic {
public:
    SkeletonGraphic() { raycast_target = false; }
    SkeletonGraphic(const SkeletonGraphic& o); // authored fields; the clone reads its own pose

    std::string skeleton;   // resource path of the skeleton file
    std::string skin;       // empty: "default"
    std::string animation;  // played on track 0 from the start
    bool loop = true;
    float time_scale = 1.0f;
    float scale = 1.0f;     // canvas units per skeleton unit

    bool wants_update() const override { return true; }
    void awake() override;
    void update(float dt) override;
    void emit(const ui::DrawContext& ctx, std::vector<QuadDraw>& out) override;

    // Loads another skeleton (setup pose, no animation). False when it cannot be read.
    bool set_skeleton(const std::string& resource);
    // On track 0, looping as `loop` says (scene calls: "play").
    void play(std::string name);
    // Poses at once from the tracks as they stand (after changing skins or attachments).
    void refresh();

    Skeleton* pose() { return skeleton_.get(); }
    AnimationState* state() { return state_.get(); }

private:
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
};

} // namespace eng::skel
