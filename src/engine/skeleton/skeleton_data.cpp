/*
 * Reads a skeleton's JSON into shared data and answers lookups on it by name. load_skeleton()
 * finds and caches the file, parse_skeleton() turns its text into data, and read_into() does the
 * work in dependency order, since slots refer to bones, skins and animations to slots, and mixes
 * to animations. Names become list indexes on the way, so the order of bones and slots must not
 * change afterwards. A problem in the content is thrown as an exception and caught in
 * parse_skeleton(), so a caller gets complete data or null.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/signal.h"

namespace eng::skel {

using json = nlohmann::json;

// ---------------------------------------------------------------- pieces

void RegionAttachment::corners(vec2 out[3]) const {
    // Half-extents along the rotated axes, added to and taken from the centre. With no rotation,
    // centre (0, 0), width 4, height 2 and scale 1, ax is (2, 0) and ay is (0, 1), giving (-2, 1),
    // (2, 1) and (-2, -1). The fourth corner follows as out[1] + out[2] - out[0], here (2, -1).
    float r = glm::radians(rotation);
    vec2 ax = vec2(std::cos(r), std::sin(r)) * (width * scale_x * 0.5f);
    vec2 ay = vec2(-std::sin(r), std::cos(r)) * (height * scale_y * 0.5f);
    vec2 c(x, y);
    out[0] = c - ax + ay;
    out[1] = c + ax + ay;
    out[2] = c - ax - ay;
}

// Works on a copy, because the original may be shared by several skins. Size and placement carry
// over, while uv goes back to the full 0..1 range instead of keeping the piece's old rectangle.
AttachmentPtr RegionAttachment::remapped(const std::string& other_sprite) const {
    auto a = std::make_shared<RegionAttachment>(*this);
    a->sprite = other_sprite;
    a->uv = vec4(0.0f, 0.0f, 1.0f, 1.0f);
    return a;
}

void Skin::set_attachment(int slot, const std::string& name, AttachmentPtr a) {
    // A second attachment for the same slot and name replaces the first.
    entries_[{slot, name}] = std::move(a);
}

AttachmentPtr Skin::attachment(int slot, const std::string& name) const {
    auto it = entries_.find({slot, name});
    return it == entries_.end() ? nullptr : it->second;
}

void Skin::add_skin(const Skin& other) {
    // On a clash the other skin wins. The attachments themselves are shared between the two skins,
    // not cloned.
    for (const auto& [k, v] : other.entries_) entries_[k] = v;
}

namespace {

// x of the bezier at s (one coordinate; ends at 0 and 1)
float bezier_at(float s, float p1, float p2) {
    // The end points' terms need no parameters: the one at 0 vanishes and the one at 1 leaves s *
    // s * s.
    float u = 1.0f - s;
    return 3.0f * u * u * s * p1 + 3.0f * u * s * s * p2 + s * s * s;
}

} // namespace

// Maps the fraction of time between two keys to the fraction of the value change. Stepped holds
// the earlier value until t reaches 1.
float Curve::apply(float t) const {
    switch (type) {
    case Type::Linear: return t;
    case Type::Stepped: return t >= 1.0f ? 1.0f : 0.0f;
    case Type::Bezier: break;
    }
    // x grows with s for handles inside 0..1, so halving finds the s of t
    float lo = 0.0f, hi = 1.0f, s = t;
    // Each round halves the interval, so 24 rounds narrow s to about 1/16,000,000, near the limit
    // of a float.
    for (int i = 0; i < 24; ++i) {
        s = (lo + hi) * 0.5f;
        if (bezier_at(s, c[0], c[2]) < t) lo = s;
        else hi = s;
    }
    // c holds x1, y1, x2, y2: the x pair found s and the y pair gives the result. For 0.5, 0, 0.5,
    // 0 and t = 0.5, s comes out at 0.5 and the result is 0.125, a slow start.
    return bezier_at(s, c[1], c[3]);
}

// A linear search by name; -1 means not found, and the reader relies on that both to reject
// unknown names and to detect duplicates.
int SkeletonData::find_bone(const std::string& n) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == n) return int(i);
    return -1;
}

int SkeletonData::find_slot(const std::string& n) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == n) return int(i);
    return -1;
}

// The pointer leads into this data's own list, so whoever keeps it must also keep the data alive.
const Animation* SkeletonData::find_animation(const std::string& n) const {
    for (const auto& a : animations)
        if (a.name == n) return &a;
    return nullptr;
}

SkinPtr SkeletonData::find_skin(const std::string& n) const {
    for (const auto& s : skins)
        if (s->name() == n) return s;
    return nullptr;
}

// The pair is ordered: a time set for walk to run says nothing about run to walk, which gets the
// default unless it is listed too.
float SkeletonData::mix(const std::string& from, const std::string& to) const {
    auto it = mixes.find({from, to});
    return it == mixes.end() ? default_mix : it->second;
}

// ---------------------------------------------------------------- reading

namespace {

// Ends the whole read; the message becomes parse_skeleton()'s error text.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error(why); }

// Only a missing key gives the fallback. A value of another type, null included, is an error, so a
// typing slip doesn't quietly turn into a default.
float num(const json& o, const char* key, float fallback) {
    auto it = o.find(key);
    if (it == o.end()) return fallback;
    if (!it->is_number()) fail(std::string("\"") + key + "\" is not a number");
    return it->get<float>();
}

std::string text(const json& o, const char* key, const std::string& fallback = {}) {
    auto it = o.find(key);
    // Unlike in num(), null counts as missing here, so an attachment key can say "name": null to
    // show nothing.
    if (it == o.end() || it->is_null()) return fallback;
    if (!it->is_string()) fail(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

// Two hex digits per channel, scaled to 0..1. "ff8000" gives 255, 128 and 0, so about (1, 0.5, 0),
// and alpha keeps its initial 1 because the loop runs only three times.
vec4 colour(const std::string& hex) {
    if (hex.size() != 6 && hex.size() != 8) fail("colour \"" + hex + "\" is not rrggbb or rrggbbaa");
    vec4 c(1.0f);
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t j = 0; j < 2; ++j) {
            char ch = hex[i * 2 + j];
            int d = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10 : -1;
            if (d < 0) fail("colour \"" + hex + "\" is not hexadecimal");
            v = v * 16 + d;
        }
        c[int(i)] = float(v) / 255.0f;
    }
    return c;
}

// The curve stored on a key; without one it stays as a default Curve.
Curve curve_of(const json& k) {
    Curve c;
    auto it = k.find("curve");
    if (it == k.end() || (it->is_string() && *it == "linear")) return c;
    if (it->is_string() && *it == "stepped") {
        c.type = Curve::Type::Stepped;
        return c;
    }
    if (it->is_array() && it->size() == 4) {
        c.type = Curve::Type::Bezier;
        // Only the x handles are clamped below. The y handles may lie outside 0..1, which lets a
        // value overshoot its target and come back.
        for (int i = 0; i < 4; ++i) c.c[i] = (*it)[size_t(i)].get<float>();
        c.c[0] = std::clamp(c.c[0], 0.0f, 1.0f); // handles outside would make x run backwards
        c.c[2] = std::clamp(c.c[2], 0.0f, 1.0f);
        return c;
    }
    fail("curve is not \"linear\", \"stepped\" or four numbers");
}

// Reads one timeline, with `read` picking the value out of a key. Equal times are accepted and
// earlier ones refused: 0, 0.5, 0.5 passes, 0.5, 0.4 fails. `duration` is shared by an animation's
// timelines and only grows, so it ends up as the time of the latest key.
template <class V, class Read>
std::vector<Key<V>> keys_of(const json& arr, const std::string& what, float& duration, Read read) {
    if (!arr.is_array()) fail(what + " is not a list of keys");
    std::vector<Key<V>> out;
    for (const auto& k : arr) {
        Key<V> key;
        key.time = num(k, "time", 0.0f);
        if (!out.empty() && key.time < out.back().time) fail(what + ": keys out of time order");
        key.value = read(k);
        key.curve = curve_of(k);
        duration = std::max(duration, key.time);
        out.push_back(std::move(key));
    }
    return out;
}

AttachmentPtr region_of(const json& j, const std::string& name, const std::string& images) {
    auto a = std::make_shared<RegionAttachment>();
    a->name = name;
    // The images prefix applies only to the default: with "chest/" and an attachment "lid" the
    // sprite is "chest/lid", while an explicit "sprite" is taken as written.
    a->sprite = text(j, "sprite", images + name);
    a->x = num(j, "x", 0.0f);
    a->y = num(j, "y", 0.0f);
    a->rotation = num(j, "rotation", 0.0f);
    a->scale_x = num(j, "scale_x", 1.0f);
    a->scale_y = num(j, "scale_y", 1.0f);
    a->width = num(j, "width", 0.0f);
    a->height = num(j, "height", 0.0f);
    // Width and height default to 0, so leaving either out ends up here as well.
    if (a->width <= 0.0f || a->height <= 0.0f) fail("attachment \"" + name + "\" has no size");
    a->color = colour(text(j, "color", "ffffffff"));
    if (auto it = j.find("uv"); it != j.end()) {
        if (!it->is_array() || it->size() != 4) fail("attachment \"" + name + "\": uv is not four numbers");
        a->uv = vec4((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>());
    }
    return a;
}

// Needs the bones, slots and events of `d` to be read already, because names are resolved against
// them at once and an unknown one fails the load.
Animation animation_of(const SkeletonData& d, const std::string& name, const json& j) {
    Animation a;
    a.name = name;
    if (auto bones = j.find("bones"); bones != j.end()) {
        for (const auto& [bone_name, tl] : bones->items()) {
            BoneTimeline t;
            t.bone = d.find_bone(bone_name);
            if (t.bone < 0) fail("animation \"" + name + "\": no bone \"" + bone_name + "\"");
            std::string where = "animation \"" + name + "\", bone \"" + bone_name + "\"";
            // The fallback is the value that changes nothing: 0 for translate, which is added, and
            // 1 for scale, which multiplies. A key may therefore give x alone.
            auto xy = [](const json& k, float fallback) { return vec2(num(k, "x", fallback), num(k, "y", fallback)); };
            if (tl.contains("rotate"))
                t.rotate = keys_of<float>(tl["rotate"], where + " rotate", a.duration, [](const json& k) { return num(k, "angle", 0.0f); });
            if (tl.contains("translate"))
                t.translate = keys_of<vec2>(tl["translate"], where + " translate", a.duration, [&](const json& k) { return xy(k, 0.0f); });
            if (tl.contains("scale"))
                t.scale = keys_of<vec2>(tl["scale"], where + " scale", a.duration, [&](const json& k) { return xy(k, 1.0f); });
            a.bones.push_back(std::move(t));
        }
    }
    if (auto slots = j.find("slots"); slots != j.end()) {
        for (const auto& [slot_name, tl] : slots->items()) {
            SlotTimeline t;
            t.slot = d.find_slot(slot_name);
            if (t.slot < 0) fail("animation \"" + name + "\": no slot \"" + slot_name + "\"");
            std::string where = "animation \"" + name + "\", slot \"" + slot_name + "\"";
            if (tl.contains("color"))
                t.color = keys_of<vec4>(tl["color"], where + " color", a.duration, [](const json& k) { return colour(text(k, "color", "ffffffff")); });
            if (tl.contains("attachment")) {
                for (const auto& k : tl["attachment"]) {
                    // These keys have no curve, since a name can't be blended. A missing name
                    // reads as empty, which hides the slot.
                    AttachmentKey key{num(k, "time", 0.0f), text(k, "name")};
                    if (!t.attachment.empty() && key.time < t.attachment.back().time) fail(where + " attachment: keys out of time order");
                    a.duration = std::max(a.duration, key.time);
                    t.attachment.push_back(std::move(key));
                }
            }
            a.slots.push_back(std::move(t));
        }
    }
    if (auto orders = j.find("draw_order"); orders != j.end()) {
        for (const auto& k : *orders) {
            DrawOrderKey key;
            key.time = num(k, "time", 0.0f);
            if (!a.draw_order.empty() && key.time < a.draw_order.back().time) fail("animation \"" + name + "\" draw order: keys out of time order");
            // No repeats here and a full count below together make the order a permutation of the
            // slots. With three slots, one that lists two of them fails on the count and one that
            // names a slot twice fails on `seen`. Skeleton::show() depends on this, as it uses an
            // order only when its size matches the slot count.
            std::vector<bool> seen(d.slots.size(), false);
            for (const auto& slot_name : k.value("order", json::array())) {
                int slot = d.find_slot(slot_name.get<std::string>());
                if (slot < 0 || seen[size_t(slot)]) fail("animation \"" + name + "\" draw order: \"" + slot_name.get<std::string>() + "\" is not a slot named once");
                seen[size_t(slot)] = true;
                key.order.push_back(slot);
            }
            if (key.order.size() != d.slots.size()) fail("animation \"" + name + "\" draw order: every slot once");
            a.duration = std::max(a.duration, key.time);
            a.draw_order.push_back(std::move(key));
        }
    }
    if (auto events = j.find("events"); events != j.end()) {
        for (const auto& k : *events) {
            Event e;
            e.time = num(k, "time", 0.0f);
            e.name = text(k, "name");
            auto def = std::find_if(d.events.begin(), d.events.end(), [&](const EventData& ed) { return ed.name == e.name; });
            if (def == d.events.end()) fail("animation \"" + name + "\": no event \"" + e.name + "\"");
            // A key may override the event's values one by one; what it leaves out comes from the
            // event's definition.
            e.int_value = int(num(k, "int", float(def->int_value)));
            e.float_value = num(k, "float", def->float_value);
            e.string_value = text(k, "string", def->string_value);
            a.duration = std::max(a.duration, e.time);
            a.events.push_back(std::move(e));
        }
        // Events may be listed in any order, unlike the other keys. The stable sort keeps events
        // of the same time in the order they were written.
        std::stable_sort(a.events.begin(), a.events.end(), [](const Event& x, const Event& y) { return x.time < y.time; });
    }
    return a;
}

void read_into(SkeletonData& d, const json& root) {
    if (!root.is_object()) fail("not a JSON object");
    std::string images;
    if (auto s = root.find("skeleton"); s != root.end()) {
        images = text(*s, "images");
        d.default_mix = num(*s, "default_mix", 0.0f);
    }
    if (!root.contains("bones") || !root["bones"].is_array() || root["bones"].empty()) fail("no bones");
    for (const auto& b : root["bones"]) {
        BoneData bd;
        bd.name = text(b, "name");
        // An empty name has to stay unused, because an empty parent means a root bone.
        if (bd.name.empty()) fail("a bone without a name");
        if (d.find_bone(bd.name) >= 0) fail("two bones named \"" + bd.name + "\"");
        std::string parent = text(b, "parent");
        if (!parent.empty()) {
            // The search runs before this bone is added, so it can find neither the bone itself
            // nor a later one. Parents thus have lower indexes and cycles can't occur, which
            // Skeleton::update_world() needs for its single pass.
            bd.parent = d.find_bone(parent);
            if (bd.parent < 0) fail("bone \"" + bd.name + "\": parent \"" + parent + "\" is not an earlier bone");
        }
        bd.length = num(b, "length", 0.0f);
        bd.x = num(b, "x", 0.0f);
        bd.y = num(b, "y", 0.0f);
        bd.rotation = num(b, "rotation", 0.0f);
        bd.scale_x = num(b, "scale_x", 1.0f);
        bd.scale_y = num(b, "scale_y", 1.0f);
        d.bones.push_back(std::move(bd));
    }
    if (auto slots = root.find("slots"); slots != root.end()) {
        for (const auto& s : *slots) {
            SlotData sd;
            sd.name = text(s, "name");
            if (sd.name.empty()) fail("a slot without a name");
            if (d.find_slot(sd.name) >= 0) fail("two slots named \"" + sd.name + "\"");
            std::string bone = text(s, "bone");
            // A slot that names no bone fails too, since no bone has an empty name.
            sd.bone = d.find_bone(bone);
            if (sd.bone < 0) fail("slot \"" + sd.name + "\": no bone \"" + bone + "\"");
            sd.color = colour(text(s, "color", "ffffffff"));
            sd.attachment = text(s, "attachment");
            std::string blend = text(s, "blend", "normal");
            if (blend == "additive") sd.blend = SlotBlend::Additive;
            else if (blend != "normal") fail("slot \"" + sd.name + "\": blend is not \"normal\" or \"additive\"");
            d.slots.push_back(std::move(sd));
        }
    }
    if (auto skins = root.find("skins"); skins != root.end()) {
        for (const auto& [skin_name, slots] : skins->items()) {
            auto skin = std::make_shared<Skin>(skin_name);
            for (const auto& [slot_name, atts] : slots.items()) {
                int slot = d.find_slot(slot_name);
                if (slot < 0) fail("skin \"" + skin_name + "\": no slot \"" + slot_name + "\"");
                // The attachment's key in the skin is the name that slots and attachment keys
                // refer to, and also its default sprite name.
                for (const auto& [att_name, att] : atts.items()) skin->set_attachment(slot, att_name, region_of(att, att_name, images));
            }
            d.skins.push_back(std::move(skin));
        }
    }
    if (auto events = root.find("events"); events != root.end()) {
        for (const auto& [name, e] : events->items())
            d.events.push_back({name, int(num(e, "int", 0.0f)), num(e, "float", 0.0f), text(e, "string")});
    }
    // Comes after slots and events, which animation_of() looks up, and before the mixes, which are
    // checked against the animations.
    if (auto anims = root.find("animations"); anims != root.end())
        for (const auto& [name, a] : anims->items()) d.animations.push_back(animation_of(d, name, a));
    if (auto mixes = root.find("mix"); mixes != root.end()) {
        for (const auto& m : *mixes) {
            std::string from = text(m, "from"), to = text(m, "to");
            if (!d.find_animation(from) || !d.find_animation(to)) fail("mix \"" + from + "\" to \"" + to + "\": no such animation");
            // A pair listed twice keeps the last duration; one without a duration gets 0, not the
            // default mix.
            d.mixes[{from, to}] = num(m, "duration", 0.0f);
        }
    }
}

} // namespace

// Errors from the JSON library and from fail() both end up in the catch. The half-filled data is
// dropped there, and `error`, which may be null, is written only on failure.
SkeletonDataPtr parse_skeleton(const std::string& json_text, const std::string& name, std::string* error) {
    auto d = std::make_shared<SkeletonData>();
    d->name = name;
    try {
        read_into(*d, json::parse(json_text));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return d;
}

SkeletonDataPtr load_skeleton(const std::string& resource) {
    // Read-only and shared; a new engine reads the files again (tests write their own).
    static uint64_t generation = 0;
    static std::unordered_map<std::string, SkeletonDataPtr> cache;
    // Clearing drops only the cache's own references; skeletons still in use keep their data
    // through their shared pointers.
    if (generation != world_generation()) {
        cache.clear();
        generation = world_generation();
    }
    if (auto it = cache.find(resource); it != cache.end()) return it->second;
    SkeletonDataPtr d;
    if (auto file = resource_file(resource, {".json", ""})) {
        std::string why;
        if (auto body = read_file(*file)) d = parse_skeleton(*body, resource, &why);
        else why = "cannot be read";
        if (!d) log_error("skeleton \"" + resource + "\": " + why);
    } else {
        log_error("skeleton \"" + resource + "\" not found");
    }
    // A failure is stored too, as null, so a missing or broken file is logged once and not tried
    // again until the generation changes.
    cache[resource] = d;
    return d;
}

} // namespace eng::skel
