#pragma once
// Animation controllers: named states on numbered layers, each state a clip of property tracks
// (position, scale, rotation, alpha, colour, active flag, fill, size) on nodes below the
// animator, with named events at times (sent to the animator's node) and bool parameters.
//
// Controller files (assets/UI/Anim/<Name>.xml, resource path "UI/Anim/<Name>"):
//   <controller>
//     <param name="Walk" default="false"/>
//     <layer index="1" default="None">
//       <state name="None"/>
//       <state name="OpenWindow" clip="Open" speed="1"/>
//       <state name="Walk" when="Walk">  <!-- entered while the bool is true -->
//         <track path="Body" prop="scale" keys="0:1; 0.5:1.1; 1:1"/>
//       </state>
//     </layer>
//     <clip name="Open" length="0.3" loop="false">
//       <track path="Panel" prop="scale" keys="0:0.8; 0.3:1"/>
//       <track path="Panel" prop="alpha" keys="0:0; 0.3:1"/>
//       <track path="Panel/Close" prop="active" keys="0:0; 0.2:1"/>
//       <event time="0.3" name="OpenAn_end"/>
//     </clip>
//   </controller>
// keys: "time:value; ..." with values of 1 to 4 numbers; path "" is the animator's own node.
// prop: position (anchored position on rect nodes, else local), local_position, scale,
// rotation (z degrees, or x y z), alpha (UiGroup, else the graphics' colour), color, active,
// fill, size (rect size delta), enabled (the graphics on the node drawn or not).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace eng::ui {

enum class AnimProp { Position, LocalPosition, Scale, Rotation, Alpha, Color, Active, Fill, Size, Enabled };

struct AnimKey {
    float t = 0.0f;
    vec4 v{0.0f};
};

struct AnimTrack {
    std::string path;
    AnimProp prop = AnimProp::Position;
    int dims = 1; // numbers per key as authored
    std::vector<AnimKey> keys;
    vec4 sample(float t) const;
};

struct AnimEvent {
    float t = 0.0f;
    std::string name;
};

struct AnimClip {
    std::string name;
    float length = 0.0f; // defaults to the last key or event time
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<AnimEvent> events;
};

struct AnimState {
    std::string name;
    std::shared_ptr<const AnimClip> clip; // may be empty (a do-nothing state such as "None")
    float speed = 1.0f;
    std::string when; // bool parameter that selects this state
    bool when_value = true;
};

struct AnimLayer {
    int index = 0;
    std::string default_state;
    std::vector<AnimState> states;
    const AnimState* find(std::string_view name) const;
};

struct AnimController {
    std::string name;
    std::vector<AnimLayer> layers; // by index, ascending
    std::map<std::string, bool, std::less<>> params;
    const AnimLayer* layer(int index) const;

    // Null with a log line when the text is not a controller.
    static std::shared_ptr<const AnimController> parse(const std::string& xml, const std::string& label);
    // By resource path ("UI/Anim/Button"); cached for the run. Null with a log line when missing.
    static std::shared_ptr<const AnimController> load(const std::string& resource);
    // Controllers made in code, found by load() under their name.
    static void add(const std::string& resource, std::shared_ptr<const AnimController> c);
};

class Animator : public Component {
public:
    Animator() = default;
    Animator(const Animator& o);
    std::string controller;      // resource path
    bool unscaled_time = false;  // run on real time (menus while the game is paused)

    void awake() override;
    void start() override;
    void update(float dt) override;

    void set_controller(const std::string& resource);
    void set_controller(std::shared_ptr<const AnimController> c);
    const AnimController* controller_data() const { return ctrl_.get(); }

    // Plays a state from its start (normalized_time 0..1 into the clip). layer -1: the first
    // layer that has the state. False when no such state exists (logged once per name).
    bool play(std::string_view state, int layer = -1, float normalized_time = 0.0f);
    bool has_state(std::string_view state, int layer = -1) const;
    std::string current_state(int layer = 0) const;
    float state_time(int layer = 0) const;  // seconds into the clip
    bool is_playing(int layer = 0) const;   // a non-looping clip that has not reached its end
    void set_bool(const std::string& name, bool v);
    bool get_bool(const std::string& name) const;

    // Advances every layer by dt seconds (the frame hook calls this; tests may too).
    void step(float dt);

    // Finds or adds an Animator on the node and gives it the controller when it has none.
    static Animator* ensure_on(Node& n, const std::string& controller_resource);

private:
    struct LayerRun {
        int index = 0;
        const AnimState* state = nullptr;
        float time = 0.0f;
        bool fresh = true; // events at the very start still to fire
        bool finished = false;
    };
    void reset_layers();
    LayerRun* run_for(int index);
    void apply(LayerRun& r);
    void enter_by_params();
    Node* target(const std::string& path);

    std::shared_ptr<const AnimController> ctrl_;
    std::vector<LayerRun> runs_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, Ref<Node>, std::less<>> targets_;
    std::vector<std::string> warned_;
    bool defaults_played_ = false;
};

} // namespace eng::ui
