#pragma once
// What a skeleton file holds once read: the setup pose (bones, slots), skins of region
// attachments, events and animations. Shared read-only by every skeleton made from it.
// The file format is described in docs/skeleton-format.md.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"

namespace eng::skel {

struct BoneData {
    std::string name;
    int parent = -1; // index of an earlier bone; -1 for a root
    float length = 0.0f;
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f; // degrees, counter-clockwise
    float scale_x = 1.0f, scale_y = 1.0f;
};

enum class SlotBlend { Normal, Additive };

struct SlotData {
    std::string name;
    int bone = 0;
    vec4 color{1.0f};
    std::string attachment; // shown in the setup pose; empty: none
    SlotBlend blend = SlotBlend::Normal;
};

// A picture placed in its bone's space: centred at (x, y), turned and scaled about there.
struct RegionAttachment {
    std::string name;
    std::string sprite; // picture by resource path
    float x = 0.0f, y = 0.0f;
    float rotation = 0.0f;
    float scale_x = 1.0f, scale_y = 1.0f;
    float width = 0.0f, height = 0.0f;
    vec4 color{1.0f};
    vec4 uv{0.0f, 0.0f, 1.0f, 1.0f}; // u0 v0 u1 v1 of the picture, v down

    // Corners in bone space: top-left, top-right, bottom-left (the fourth follows).
    void corners(vec2 out[3]) const;
    // The same placement showing another picture.
    std::shared_ptr<const RegionAttachment> remapped(const std::string& other_sprite) const;
};
using AttachmentPtr = std::shared_ptr<const RegionAttachment>;

// Attachments by slot and name. A skeleton looks in its skin first, then in the data's
// "default" skin.
class Skin {
public:
    explicit Skin(std::string name = {}) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    void set_attachment(int slot, const std::string& name, AttachmentPtr a);
    AttachmentPtr attachment(int slot, const std::string& name) const;
    // Takes every entry of the other skin, replacing those with the same slot and name.
    void add_skin(const Skin& other);
    size_t size() const { return entries_.size(); }

private:
    std::string name_;
    std::map<std::pair<int, std::string>, AttachmentPtr> entries_;
};
using SkinPtr = std::shared_ptr<const Skin>;

// How a key moves on to the next one.
struct Curve {
    enum class Type : uint8_t { Linear, Stepped, Bezier } type = Type::Linear;
    float c[4] = {0.0f, 0.0f, 1.0f, 1.0f}; // bezier handles x1 y1 x2 y2, between (0,0) and (1,1)
    float apply(float t) const;             // t 0..1 of the way between the keys
};

template <class V>
struct Key {
    float time = 0.0f;
    V value{};
    Curve curve;
};

struct BoneTimeline {
    int bone = 0;
    std::vector<Key<float>> rotate;    // degrees added to the bone's own rotation
    std::vector<Key<vec2>> translate;  // added to its position
    std::vector<Key<vec2>> scale;      // multiplies its scale
};

struct AttachmentKey {
    float time = 0.0f;
    std::string name; // empty: the slot shows nothing
};

struct SlotTimeline {
    int slot = 0;
    std::vector<Key<vec4>> color;
    std::vector<AttachmentKey> attachment; // switches hold until the next key
};

// The slots back to front from this time on (every slot once).
struct DrawOrderKey {
    float time = 0.0f;
    std::vector<int> order;
};

struct EventData {
    std::string name;
    int int_value = 0;
    float float_value = 0.0f;
    std::string string_value;
};

// A fired event: the event's defaults with what its key sets.
struct Event {
    float time = 0.0f;
    std::string name;
    int int_value = 0;
    float float_value = 0.0f;
    std::string string_value;
};

struct Animation {
    std::string name;
    float duration = 0.0f; // the last key's time
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    std::vector<DrawOrderKey> draw_order;
    std::vector<Event> events; // by time
};

struct SkeletonData {
    std::string name; // the resource path it was read from
    std::vector<BoneData> bones;   // parents before children
    std::vector<SlotData> slots;   // setup draw order, back to front
    std::vector<SkinPtr> skins;    // "default" among them when the file has one
    std::vector<EventData> events;
    std::vector<Animation> animations;
    float default_mix = 0.0f;      // seconds an animation blends into the next
    std::map<std::pair<std::string, std::string>, float> mixes; // (from, to) -> seconds

    int find_bone(const std::string& n) const;
    int find_slot(const std::string& n) const;
    const Animation* find_animation(const std::string& n) const;
    SkinPtr find_skin(const std::string& n) const;
    float mix(const std::string& from, const std::string& to) const;
};
using SkeletonDataPtr = std::shared_ptr<const SkeletonData>;

// Reads skeleton JSON. Null with the reason in `error` for text that is not a skeleton
// (unknown parents, bones or slots, keys out of order, bad colours).
SkeletonDataPtr parse_skeleton(const std::string& json_text, const std::string& name, std::string* error = nullptr);
// By resource path ("Skeleton/ChestSmall" -> assets/Skeleton/ChestSmall.json), read once per
// engine; null with one log line for a missing or broken file.
SkeletonDataPtr load_skeleton(const std::string& resource);

} // namespace eng::skel
