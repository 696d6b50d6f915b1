/*
 * Turns controller XML into shared, read-only animation data and runs it on a node tree. Parsed
 * controllers sit in one cache by resource path, so animators naming the same resource share one
 * object and keep only their own per-layer progress. A state is entered by a direct request, as a
 * layer default on start, or through a bool parameter, and all three go through play, which poses
 * the nodes at once. Each frame, step advances the layers, writes the sampled tracks to the nodes
 * and then sends the events that were passed. The layer records point into the controller, so they
 * are rebuilt whenever it is replaced.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <pugixml.hpp>

#include "engine/field_codec.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/paths.h"
#include "engine/registry.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect.h"
#include "engine/world.h"

namespace eng::ui {

// ---------------------------------------------------------------- data

vec4 AnimTrack::sample(float t) const {
    // Parsed tracks have at least one key; this covers tracks built in code. The two tests after
    // it hold the end values outside the key range and leave the search below a time strictly
    // between the first and last key, so both neighbours exist.
    if (keys.empty()) return vec4(0.0f);
    if (t <= keys.front().t) return keys.front().v;
    if (t >= keys.back().t) return keys.back().v;
    // steps for flags; straight lines between keys otherwise
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const AnimKey& k) { return x < k.t; });
    // b is the first key later than t and a the one before it. With keys 0:0.8 and 0.3:1 at t =
    // 0.15, k is 0.5 and the result 0.9. Where two keys share a time, a is the later one in the
    // list, which gives a clean jump.
    const AnimKey& b = *it;
    const AnimKey& a = *(it - 1);
    // Flags hold the earlier key's value until the next key's time: with 0:0 and 0.2:1 the node
    // stays off at 0.19 and turns on at 0.2.
    if (prop == AnimProp::Active || prop == AnimProp::Enabled) return a.v;
    float span = b.t - a.t;
    float k = span > 0 ? (t - a.t) / span : 1.0f;
    return a.v + (b.v - a.v) * k;
}

// Returns a pointer into the states vector, valid only while the controller lives and the vector
// is unchanged. With duplicate names the first one is found.
const AnimState* AnimLayer::find(std::string_view name) const {
    for (auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimLayer* AnimController::layer(int index) const {
    for (auto& l : layers)
        if (l.index == index) return &l;
    return nullptr;
}

namespace {

bool prop_from_name(std::string_view n, AnimProp& p) {
    static const std::pair<std::string_view, AnimProp> table[] = {
        {"position", AnimProp::Position}, {"local_position", AnimProp::LocalPosition}, {"scale", AnimProp::Scale},
        {"rotation", AnimProp::Rotation}, {"alpha", AnimProp::Alpha},                   {"color", AnimProp::Color},
        {"active", AnimProp::Active},     {"fill", AnimProp::Fill},                     {"size", AnimProp::Size},
        {"enabled", AnimProp::Enabled}};
    for (auto& [k, v] : table)
        if (k == n) {
            p = v;
            return true;
        }
    return false;
}

// Fills tr.keys and tr.dims from the authored text, or sets why and returns false. tr.prop must be
// set before the call, because scale keys are expanded differently.
bool parse_keys(const std::string& text, AnimTrack& tr, std::string& why) {
    for (auto& item : split(text, ';', false)) {
        std::string s = trim(item);
        // Lets a trailing semicolon or a blank entry pass without an error.
        if (s.empty()) continue;
        size_t colon = s.find(':');
        if (colon == std::string::npos) {
            why = "key without time: " + s;
            return false;
        }
        AnimKey k;
        if (!parse_float(trim(s.substr(0, colon)), k.t)) {
            why = "bad key time: " + s;
            return false;
        }
        auto nums = split(trim(s.substr(colon + 1)), ' ', false);
        if (nums.empty() || nums.size() > 4) {
            why = "key needs 1 to 4 numbers: " + s;
            return false;
        }
        // Components that are not authored stay zero; dims records how many were given, so apply
        // can tell a missing z or alpha from a real zero.
        float v[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < nums.size(); ++i) {
            std::string w = trim(nums[i]);
            if (w == "true") v[i] = 1.0f;
            else if (w == "false") v[i] = 0.0f;
            else if (!parse_float(w, v[i])) {
                why = "bad key value: " + s;
                return false;
            }
        }
        int n = int(nums.size());
        // The first key fixes the count for the whole track, since interpolating between keys of
        // different sizes would blend in the zero padding.
        if (tr.keys.empty()) tr.dims = n;
        else if (n != tr.dims) {
            why = "keys of one track need the same count of numbers";
            return false;
        }
        // A single scale number is spread over x, y and z, so 0.5:1.1 becomes (1.1, 1.1, 1.1).
        // dims stays 1, which makes apply take all three components.
        if (n == 1 && (tr.prop == AnimProp::Scale)) k.v = vec4(v[0], v[0], v[0], 0); // uniform
        else k.v = vec4(v[0], v[1], v[2], v[3]);
        tr.keys.push_back(k);
    }
    // sample searches by time and needs ascending keys, whatever order they were written in. The
    // stable sort keeps keys with equal times in authored order, which decides the value after a
    // jump.
    std::stable_sort(tr.keys.begin(), tr.keys.end(), [](const AnimKey& a, const AnimKey& b) { return a.t < b.t; });
    if (tr.keys.empty()) {
        why = "track without keys";
        return false;
    }
    return true;
}

// Reads tracks, events, length and loop from either a clip element or a state element with inline
// tracks; both use the same attributes and children. clip.name must already be set for the log
// lines.
bool parse_clip_body(const pugi::xml_node& x, AnimClip& clip, const std::string& label) {
    float last = 0.0f;
    for (auto t = x.child("track"); t; t = t.next_sibling("track")) {
        AnimTrack tr;
        tr.path = t.attribute("path").as_string();
        if (!prop_from_name(t.attribute("prop").as_string(), tr.prop)) {
            log_error(label + ": clip " + clip.name + ": unknown property \"" + t.attribute("prop").as_string() + "\"");
            return false;
        }
        std::string why;
        if (!parse_keys(t.attribute("keys").as_string(), tr, why)) {
            log_error(label + ": clip " + clip.name + ": " + why);
            return false;
        }
        // back() is valid and the latest key here, because parse_keys refuses an empty track and
        // sorts the rest.
        last = std::max(last, tr.keys.back().t);
        clip.tracks.push_back(std::move(tr));
    }
    for (auto e = x.child("event"); e; e = e.next_sibling("event")) {
        AnimEvent ev;
        ev.t = e.attribute("time").as_float();
        ev.name = e.attribute("name").as_string();
        // An event without a name is skipped before it can extend the default length.
        if (ev.name.empty()) continue;
        last = std::max(last, ev.t);
        clip.events.push_back(std::move(ev));
    }
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const AnimEvent& a, const AnimEvent& b) { return a.t < b.t; });
    // Without a length attribute, keys up to 0.3 and an event at 0.5 give a length of 0.5. An
    // authored length wins even when shorter, and events beyond it are then not sent.
    clip.length = x.attribute("length") ? x.attribute("length").as_float() : last;
    clip.loop = x.attribute("loop").as_bool(false);
    return true;
}

struct ControllerCache {
    std::unordered_map<std::string, std::shared_ptr<const AnimController>> by_path;
};
// The function-local static is built on first use, so controllers can be added during static
// initialisation of other files. The map has no lock of its own, so load and add must not run at
// the same time on different threads.
ControllerCache& cache() {
    static ControllerCache c;
    return c;
}

} // namespace

std::shared_ptr<const AnimController> AnimController::parse(const std::string& xml, const std::string& label) {
    pugi::xml_document doc;
    if (auto res = doc.load_string(xml.c_str()); !res) {
        log_error(label + ": " + res.description());
        return nullptr;
    }
    pugi::xml_node root = doc.child("controller");
    if (!root) {
        log_error(label + ": no <controller> element");
        return nullptr;
    }
    auto c = std::make_shared<AnimController>();
    c->name = root.attribute("name").as_string(label.c_str());
    // Clips are gathered before the layers are read, so a state may name a clip written further
    // down the file. When two clips share a name, the later one replaces the earlier. One bad clip
    // rejects the whole controller.
    std::unordered_map<std::string, std::shared_ptr<const AnimClip>> clips;
    for (auto x = root.child("clip"); x; x = x.next_sibling("clip")) {
        auto clip = std::make_shared<AnimClip>();
        clip->name = x.attribute("name").as_string();
        if (!parse_clip_body(x, *clip, label)) return nullptr;
        clips[clip->name] = clip;
    }
    for (auto p = root.child("param"); p; p = p.next_sibling("param"))
        c->params[p.attribute("name").as_string()] = p.attribute("default").as_bool(false);
    for (auto lx = root.child("layer"); lx; lx = lx.next_sibling("layer")) {
        AnimLayer layer;
        layer.index = lx.attribute("index").as_int(0);
        layer.default_state = lx.attribute("default").as_string();
        for (auto sx = lx.child("state"); sx; sx = sx.next_sibling("state")) {
            AnimState st;
            st.name = sx.attribute("name").as_string();
            st.speed = sx.attribute("speed").as_float(1.0f);
            st.when = sx.attribute("when").as_string();
            st.when_value = sx.attribute("when_value").as_bool(true);
            // The clip attribute takes precedence over inline tracks. A state with neither keeps a
            // null clip and counts as finished as soon as it is played.
            if (auto cn = sx.attribute("clip")) {
                auto it = clips.find(cn.as_string());
                if (it == clips.end()) {
                    log_error(label + ": state " + st.name + " names a missing clip " + cn.as_string());
                    return nullptr;
                }
                st.clip = it->second;
            } else if (sx.child("track") || sx.child("event")) {
                auto clip = std::make_shared<AnimClip>();
                clip->name = st.name;
                if (!parse_clip_body(sx, *clip, label)) return nullptr;
                st.clip = clip;
            }
            layer.states.push_back(std::move(st));
        }
        c->layers.push_back(std::move(layer));
    }
    // The order matters beyond lookup: play with layer -1 takes the first layer holding the state,
    // and step runs layers in this order.
    std::stable_sort(c->layers.begin(), c->layers.end(), [](const AnimLayer& a, const AnimLayer& b) { return a.index < b.index; });
    return c;
}

// A failed load is cached as null too, so a missing or broken file is read and logged once, and
// later calls return null quietly.
std::shared_ptr<const AnimController> AnimController::load(const std::string& resource) {
    auto& by = cache().by_path;
    if (auto it = by.find(resource); it != by.end()) return it->second;
    std::shared_ptr<const AnimController> c;
    if (auto text = load_text_resource(resource)) c = parse(*text, resource);
    else log_error("animation controller not found: " + resource);
    by[resource] = c;
    return c;
}

// Replaces any cached entry, including a remembered failure. Animators that already hold the
// previous controller keep it through their shared pointer.
void AnimController::add(const std::string& resource, std::shared_ptr<const AnimController> c) {
    cache().by_path[resource] = std::move(c);
}

// ---------------------------------------------------------------- animator

Animator::Animator(const Animator& o) : Component(o), controller(o.controller), unscaled_time(o.unscaled_time), ctrl_(o.ctrl_) {}

void Animator::awake() {
    // A copied animator brings ctrl_ along and needs no load; its layer records are not copied and
    // are built fresh below.
    if (!ctrl_ && !controller.empty()) ctrl_ = AnimController::load(controller);
    reset_layers();
}

void Animator::start() {
    if (!defaults_played_) {
        defaults_played_ = true;
        if (ctrl_)
            for (auto& l : ctrl_->layers)
                if (!l.default_state.empty()) {
                    // Layers that already have a state are left alone. Parameters are applied
                    // after the defaults, so a state whose condition holds replaces the default at
                    // once.
                    LayerRun* r = run_for(l.index);
                    if (r && !r->state) play(l.default_state, l.index);
                }
        enter_by_params();
    }
}

void Animator::update(float dt) { step(unscaled_time ? world().clock.unscaled_delta : dt); }

void Animator::set_controller(const std::string& resource) {
    controller = resource;
    set_controller(AnimController::load(resource));
}

// Cached targets and layer records belong to the old controller and are dropped. Layers then have
// no state until play or a changed parameter picks one, or until start plays the defaults if it
// has not done so yet.
void Animator::set_controller(std::shared_ptr<const AnimController> c) {
    ctrl_ = std::move(c);
    targets_.clear();
    reset_layers();
}

// Makes one record per layer and puts the bools back to their declared defaults, discarding values
// set earlier. It must follow each change of ctrl_, since LayerRun::state is a raw pointer into
// the controller.
void Animator::reset_layers() {
    runs_.clear();
    bools_.clear();
    if (!ctrl_) return;
    for (auto& l : ctrl_->layers) runs_.push_back(LayerRun{l.index});
    for (auto& [k, v] : ctrl_->params) bools_[k] = v;
}

Animator::LayerRun* Animator::run_for(int index) {
    for (auto& r : runs_)
        if (r.index == index) return &r;
    return nullptr;
}

// Looks only at a controller already loaded; unlike play, it does not load one.
bool Animator::has_state(std::string_view state, int layer) const {
    if (!ctrl_) return false;
    for (auto& l : ctrl_->layers)
        if ((layer < 0 || l.index == layer) && l.find(state)) return true;
    return false;
}

bool Animator::play(std::string_view state, int layer, float normalized_time) {
    // asked before its first activation (a hidden hint): the controller is read now
    if (!ctrl_ && !controller.empty()) {
        ctrl_ = AnimController::load(controller);
        reset_layers();
    }
    const AnimState* st = nullptr;
    int index = layer;
    if (ctrl_)
        for (auto& l : ctrl_->layers)
            if (layer < 0 || l.index == layer)
                if ((st = l.find(state))) {
                    index = l.index;
                    break;
                }
    if (!st) {
        // The requested layer is part of the key, so the same missing name is logged once for each
        // layer it is asked on, with -1 counted as its own.
        std::string key = std::string(state) + "@" + std::to_string(layer);
        if (std::find(warned_.begin(), warned_.end(), key) == warned_.end()) {
            warned_.push_back(key);
            log_error("animator on " + node().path() + ": no state \"" + std::string(state) + "\" on layer " + std::to_string(layer));
        }
        return false;
    }
    LayerRun* r = run_for(index);
    if (!r) return false;
    // Playing the current state again restarts it. With a length of 0.3, a normalized_time of 0.5
    // starts at 0.15 seconds; events before that point are skipped, while one exactly on it is
    // sent by the next step.
    r->state = st;
    float len = st->clip ? st->clip->length : 0.0f;
    r->time = clamp01(normalized_time) * len;
    r->fresh = true;
    r->finished = !st->clip;
    defaults_played_ = true; // a state asked for before the first frame wins over the defaults
    // Poses the nodes now, so the old pose is not seen until the next step. No events are sent
    // from here.
    apply(*r);
    return true;
}

std::string Animator::current_state(int layer) const {
    for (auto& r : runs_)
        if (r.index == layer) return r.state ? r.state->name : std::string();
    return {};
}

float Animator::state_time(int layer) const {
    for (auto& r : runs_)
        if (r.index == layer) return r.time;
    return 0.0f;
}

// A looping clip of positive length never sets finished, so it counts as playing until another
// state takes its layer.
bool Animator::is_playing(int layer) const {
    for (auto& r : runs_)
        if (r.index == layer) return r.state && r.state->clip && !r.finished;
    return false;
}

void Animator::set_bool(const std::string& name, bool v) {
    auto it = bools_.find(name);
    // Only a change re-evaluates the layers, so setting the same value each frame does not disturb
    // a state played by hand. The first value for an undeclared name counts as a change, even
    // false.
    bool changed = it == bools_.end() || it->second != v;
    bools_[name] = v;
    if (changed) enter_by_params();
}

bool Animator::get_bool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

// Picks, for each layer, the first state in authored order whose condition holds, else the
// default. With a Walk state and the default None, setting Walk to true enters Walk and setting it
// to false returns to None. An unknown parameter reads as false, so it satisfies
// when_value="false".
void Animator::enter_by_params() {
    if (!ctrl_) return;
    for (auto& l : ctrl_->layers) {
        const AnimState* want = nullptr;
        bool any = false;
        for (auto& s : l.states) {
            if (s.when.empty()) continue;
            any = true;
            if (get_bool(s.when) == s.when_value) {
                want = &s;
                break;
            }
        }
        // Layers without conditional states are not touched by parameters. On the others, a state
        // started by hand gives way to the one chosen here.
        if (!any) continue;
        if (!want && !l.default_state.empty()) want = l.find(l.default_state);
        LayerRun* r = run_for(l.index);
        // The comparison keeps a state that is already active from restarting when some unrelated
        // bool changes.
        if (r && want && r->state != want) play(want->name, l.index);
    }
}

// Caches path lookups. A reference that no longer yields a node is looked up again, and a miss is
// stored empty and so retried on the next call, which lets nodes created later be picked up.
Node* Animator::target(const std::string& path) {
    if (path.empty()) return &node();
    auto it = targets_.find(path);
    if (it != targets_.end())
        if (Node* n = it->second.get()) return n;
    Node* n = node().find_child(path);
    targets_[path] = n ? n->ref() : Ref<Node>();
    return n;
}

void Animator::apply(LayerRun& r) {
    // A state without a clip writes nothing, so the nodes keep the pose the previous state left
    // them in.
    if (!r.state || !r.state->clip) return;
    for (const AnimTrack& tr : r.state->clip->tracks) {
        Node* n = target(tr.path);
        if (!n) continue;
        vec4 v = tr.sample(r.time);
        switch (tr.prop) {
        case AnimProp::Position:
            if (auto* rt = n->get_component<RectTransform>()) {
                rt->set_anchored_position(vec2(v));
                // The anchored position covers x and y only; a third number goes into the local z.
                // Nodes without a RectTransform fall through and treat the track as a local
                // position.
                if (tr.dims >= 3) {
                    vec3 p = n->local_position();
                    n->set_local_position(vec3(p.x, p.y, v.z));
                }
                break;
            }
            [[fallthrough]];
        case AnimProp::LocalPosition: {
            vec3 p = n->local_position();
            n->set_local_position(vec3(v.x, v.y, tr.dims >= 3 ? v.z : p.z));
            break;
        }
        case AnimProp::Scale:
            // Two numbers scale x and y and keep the node's z; one number was already spread over
            // three axes by parse_keys.
            n->set_local_scale(tr.dims == 2 ? vec3(v.x, v.y, n->local_scale().z) : vec3(v));
            break;
        case AnimProp::Rotation:
            n->set_local_euler(tr.dims >= 3 ? vec3(v) : vec3(0.0f, 0.0f, v.x));
            break;
        case AnimProp::Alpha:
            // A group's alpha takes the place of the individual colours; only without a group are
            // the graphics on this node written, and those on its children are not.
            if (auto* g = n->get_component<UiGroup>()) g->alpha = v.x;
            else {
                std::vector<Graphic*> gs;
                n->get_components(gs);
                for (auto* g2 : gs) g2->color.a = v.x;
            }
            break;
        case AnimProp::Color: {
            std::vector<Graphic*> gs;
            n->get_components(gs);
            // With fewer than four numbers the graphic keeps its own alpha, so a colour track can
            // run beside an alpha track.
            for (auto* g : gs) g->color = tr.dims >= 4 ? v : vec4(vec3(v), g->color.a);
            break;
        }
        case AnimProp::Active:
            // Calls set_active only when the flag really differs, since tracks are applied on
            // every step.
            if (n->active_self() != (v.x >= 0.5f)) n->set_active(v.x >= 0.5f);
            break;
        case AnimProp::Fill:
            if (auto* im = n->get_component<Image>()) im->fill_amount = clamp01(v.x);
            break;
        case AnimProp::Size:
            if (auto* rt = n->get_component<RectTransform>()) rt->size_delta = vec2(v);
            break;
        case AnimProp::Enabled: {
            std::vector<Graphic*> gs;
            n->get_components(gs);
            for (auto* g : gs) g->set_enabled(v.x >= 0.5f);
            break;
        }
        }
    }
}

void Animator::step(float dt) {
    if (!ctrl_) return;
    // Sending an event may destroy this animator; the reference lets the loop notice that without
    // touching members.
    Ref<Component> self = ref();
    for (size_t i = 0; i < runs_.size(); ++i) {
        LayerRun& r = runs_[i];
        // Finished layers are no longer applied, so other code may move their nodes afterwards.
        // Among running layers, a later one overwrites what an earlier one wrote to the same
        // property in this step.
        if (!r.state || !r.state->clip || r.finished) continue;
        const AnimState* st = r.state;
        const AnimClip& clip = *st->clip;
        float t0 = r.time;
        float t1 = t0 + dt * st->speed;
        bool fresh = r.fresh;
        r.fresh = false;
        // Event names are copied, because a receiver may replace the controller and free the clip
        // they come from.
        std::vector<std::string> fire;
        // The start is normally excluded, since the previous step already sent events at that
        // time. It is included on the first step after play and after each wrap, so events at time
        // 0 are not lost.
        auto collect = [&](float a, float b, bool inclusive_a) {
            for (auto& e : clip.events)
                if ((inclusive_a ? e.t >= a : e.t > a) && e.t <= b) fire.push_back(e.name);
        };
        // For a length of 1, going from 0.9 to 1.2 sends events in (0.9, 1], wraps to 0.2 and
        // sends those in [0, 0.2]. A long step repeats the events for each full pass. A looping
        // clip of zero length takes the other branch, as the wrap could never end.
        if (clip.loop && clip.length > 0.0f) {
            collect(t0, std::min(t1, clip.length), fresh);
            float t = t1;
            while (t > clip.length) {
                t -= clip.length;
                collect(0.0f, std::min(t, clip.length), true);
            }
            r.time = t;
        } else {
            float end = clip.length;
            collect(t0, std::min(t1, end), fresh);
            // Time stops exactly at the end, and the apply below still runs once there, so the
            // final key values are reached however large the step was.
            r.time = std::min(t1, end);
            if (t1 >= end) r.finished = true;
        }
        apply(r);
        // events last: a receiver may play another state or destroy the object
        for (auto& name : fire) {
            node().send(name);
            // This must be tested before runs_ is read, as the members are gone if the animator
            // was destroyed. The next test drops the remaining events when the receiver changed
            // the state, or swapped in a controller with fewer layers.
            if (!self) return;
            if (i >= runs_.size() || runs_[i].state != st) break;
        }
        if (!self) return;
    }
}

// An animator added here does not play its layer defaults on start. One that already has a
// controller keeps it, whatever resource is passed.
Animator* Animator::ensure_on(Node& n, const std::string& controller_resource) {
    Animator* a = n.get_component<Animator>();
    if (!a) {
        a = n.add_component<Animator>();
        a->defaults_played_ = true; // added to play something now
    }
    if (!a->ctrl_ && !controller_resource.empty()) a->set_controller(controller_resource);
    return a;
}

static TypeBuilder<Animator> reg_animator("Animator", [](auto& t) {
    t.field("controller", &Animator::controller).field("unscaled_time", &Animator::unscaled_time);
});

} // namespace eng::ui
