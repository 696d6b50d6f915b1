/*
 * Turns the text of a data field into a typed value, with the codec chosen at compile time from
 * the field's C++ type. Scalars are trimmed and handed to the parse functions, vectors and
 * rotations go through parse_vec, and lists hand each item to the codec of their element type. The
 * LoadContext travels through each parse call, but only node references use it. Bad text is
 * reported by a false return, and has_refs tells callers whether a codec also offers remap.
 */
#pragma once
// Text forms of the field types that scene and template data may set.
//   numbers: decimal text, point as separator        bool: true/false/1/0
//   vectors: "x y z"                                  rotation: Euler degrees "x y z"
//   node reference: "@Name/Child" (by path, searched in the same data first, then the scene),
//                   "." (own node), "./Child" (below own node)
//   lists: items separated by ';'
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {

class Node;
using NodeRemap = std::unordered_map<const Node*, Node*>;

struct LoadContext {
    Node* self = nullptr; // node of the component being filled
    std::string where;    // "file: node/component.field" for messages
    std::vector<std::function<void()>> deferred; // reference fixes run once the batch exists
    std::function<Node*(const std::string& path, Node* self)> resolve;
};

bool parse_float(const std::string& s, float& out);
bool parse_double(const std::string& s, double& out);
bool parse_i32(const std::string& s, int32_t& out);
bool parse_i64(const std::string& s, int64_t& out);
std::vector<std::string> split(const std::string& s, char sep, bool keep_empty = true);
std::string trim(const std::string& s);

// Enable leaves room for specialisations that apply under a condition, such as a whole family of
// types. Using a type without a specialisation stops the build instead of failing at run time.
template <class T, class Enable = void>
struct FieldCodec; // undefined: the field type has no text form

template <>
struct FieldCodec<bool> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, bool& v, LoadContext&) {
        // The match is case-sensitive: "True" is refused and v keeps its old value.
        auto t = trim(s);
        if (t == "true" || t == "1") v = true;
        else if (t == "false" || t == "0") v = false;
        else return false;
        return true;
    }
};
template <>
struct FieldCodec<int32_t> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, int32_t& v, LoadContext&) { return parse_i32(trim(s), v); }
};
template <>
struct FieldCodec<int64_t> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, int64_t& v, LoadContext&) { return parse_i64(trim(s), v); }
};
template <>
struct FieldCodec<float> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, float& v, LoadContext&) { return parse_float(trim(s), v); }
};
template <>
struct FieldCodec<double> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, double& v, LoadContext&) { return parse_double(trim(s), v); }
};
template <>
struct FieldCodec<std::string> {
    static constexpr bool has_refs = false;
    // Taken as it stands, without trim, so outer spaces are kept and empty text is a valid value.
    static bool parse(const std::string& s, std::string& v, LoadContext&) {
        v = s;
        return true;
    }
};
template <int N>
bool parse_vec(const std::string& s, float* out) {
    std::vector<std::string> parts;
    for (auto& p : split(trim(s), ' ', false)) parts.push_back(p);
    // The count must match exactly: for a vec3 both "1 2" and "1 2 3 4" fail before out is
    // touched. A bad number further on leaves the components before it already written.
    if (parts.size() != N) return false;
    for (int i = 0; i < N; ++i)
        if (!parse_float(parts[i], out[i])) return false;
    return true;
}
template <>
struct FieldCodec<vec2> {
    static constexpr bool has_refs = false;
    // Passing &v.x treats the vector as a float array, which relies on its components lying next
    // to each other with x first.
    static bool parse(const std::string& s, vec2& v, LoadContext&) { return parse_vec<2>(s, &v.x); }
};
template <>
struct FieldCodec<vec3> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, vec3& v, LoadContext&) { return parse_vec<3>(s, &v.x); }
};
template <>
struct FieldCodec<vec4> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, vec4& v, LoadContext&) { return parse_vec<4>(s, &v.x); }
};
template <>
struct FieldCodec<quat> {
    static constexpr bool has_refs = false;
    static bool parse(const std::string& s, quat& v, LoadContext&) {
        // Parsed into a temporary, so a failure leaves the old rotation whole.
        vec3 e;
        if (!parse_vec<3>(s, &e.x)) return false;
        v = euler_deg(e);
        return true;
    }
};

bool resolve_node_ref(const std::string& text, Ref<Node>& out, LoadContext& ctx);
void remap_node_ref(Ref<Node>& r, const NodeRemap& m);

template <>
struct FieldCodec<Ref<Node>> {
    static constexpr bool has_refs = true;
    static bool parse(const std::string& s, Ref<Node>& v, LoadContext& ctx) { return resolve_node_ref(trim(s), v, ctx); }
    static void remap(Ref<Node>& v, const NodeRemap& m) { remap_node_ref(v, m); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static constexpr bool has_refs = FieldCodec<T>::has_refs;
    static bool parse(const std::string& s, std::vector<T>& v, LoadContext& ctx) {
        v.clear();
        // Blank text is a valid empty list, not an error.
        if (trim(s).empty()) return true;
        auto parts = split(s, ';', false);
        // Sized once before the loop so that elements don't move while later ones are parsed; the
        // node codec receives v[i] by reference. After a bad item the list keeps this full size,
        // with the items behind it still at their default.
        v.resize(parts.size());
        for (size_t i = 0; i < parts.size(); ++i)
            if (!FieldCodec<T>::parse(parts[i], v[i], ctx)) return false;
        return true;
    }
    static void remap(std::vector<T>& v, const NodeRemap& m) {
        // Codecs without references have no remap, so the call must be dropped at compile time for
        // lists such as numbers.
        if constexpr (FieldCodec<T>::has_refs)
            for (auto& x : v) FieldCodec<T>::remap(x, m);
    }
};

} // namespace eng
