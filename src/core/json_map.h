#pragma once
// How save records become JSON text and back.
//
// Declare a record once, after its definition, in the same namespace:
//
//     struct OverlordSaveData { int Overlord_Level = 0; std::map<int, int> Project_Level_list; };
//     ORBIT_JSON_RECORD(OverlordSaveData, Overlord_Level, Project_Level_list)
//
// Writing: compact text, members named like the fields in declaration order; numbers, bools and
// strings as themselves; enums as their number; sequences as arrays; maps as objects whose member
// names are the keys (integer and enum keys as decimal text), in the map's own iteration order
// (use std::map, or nlohmann::ordered_map to keep insertion order); std::optional as null or the
// value; time points as ISO 8601 text ("2024-03-01T08:05:09", fractions only when non-zero;
// system_clock times end in "Z").
//
// Reading: a missing or null member leaves the field as it was; a member of the wrong type also
// leaves the field as it was and is reported, and so does a list or map with any unfit element
// (it is kept whole rather than half replaced). Unknown members are ignored.
//
// Types of your own that need another form: define, next to the type,
//     void orbit_json_write(jsonmap::Json&, const T&);
//     void orbit_json_read(const jsonmap::Json&, T&, jsonmap::ReadContext&);
// Anything else nlohmann can convert is passed to nlohmann as a last resort.
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace jsonmap {

using Json = nlohmann::ordered_json;

// Collects what did not fit while reading, with where it was.
class ReadContext {
  public:
    void push(std::string_view part) { path_.emplace_back(part); }
    void push(size_t index) { path_.push_back("[" + std::to_string(index) + "]"); }
    void pop() { path_.pop_back(); }
    void mismatch(std::string_view expected, const Json& got);
    void problem(std::string_view what);
    bool ok() const { return count_ == 0; }
    size_t count() const { return count_; }
    // The first few problems on one line.
    std::string summary() const;

  private:
    std::string where() const;
    std::vector<std::string> path_;
    std::vector<std::string> problems_;
    size_t count_ = 0;
};

namespace detail {

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};

template <class T> struct is_std_array : std::false_type {};
template <class T, size_t N> struct is_std_array<std::array<T, N>> : std::true_type {};

template <class T> struct is_time_point : std::false_type {};
template <class C, class D> struct is_time_point<std::chrono::time_point<C, D>> : std::true_type {};

template <class T>
concept Record = requires(Json& j, const Json& cj, const T& c, T& m, ReadContext& ctx) {
    orbit_json_write(j, c);
    orbit_json_read(cj, m, ctx);
};

template <class T>
concept Integer = std::integral<T> && !std::same_as<T, bool>;

template <class T>
concept MapLike = requires(T& m, const T& c) {
    typename T::key_type;
    typename T::mapped_type;
    c.begin();
    c.end();
    m.clear();
};

template <class K>
concept MapKey = Integer<K> || std::is_enum_v<K> || std::same_as<K, std::string>;

template <class T>
concept SequenceLike = !MapLike<T> && !std::same_as<T, std::string> && requires(T & s, const T& c) {
    typename T::value_type;
    c.begin();
    c.end();
};

// ---- ISO 8601 date-time text --------------------------------------------------------------

// Seconds and nanoseconds since the epoch of a civil clock reading, written as
// "YYYY-MM-DDTHH:MM:SS[.fraction]"; the fraction has at most `digits` digits, trailing zeros cut.
std::string format_iso(int64_t seconds, int64_t nanos, int digits);
// Accepts what format_iso writes plus an optional "Z" or "+HH:MM"/"-HH:MM". `offset_seconds`
// receives the offset east of UTC (0 for none or "Z").
bool parse_iso(std::string_view text, int64_t* seconds, int64_t* nanos, int* offset_seconds, bool* has_zone);

template <class D> constexpr int fraction_digits() {
    using P = typename D::period;
    if constexpr (P::den == 1)
        return 0;
    else if constexpr (P::den <= 10)
        return 1;
    else if constexpr (P::den <= 100)
        return 2;
    else if constexpr (P::den <= 1000)
        return 3;
    else if constexpr (P::den <= 1000000)
        return 6;
    else
        return 9;
}

// The double nearest to the float's shortest decimal text, so that it prints as that text.
double float_as_double(float f);

// ---- writing ------------------------------------------------------------------------------

template <class T> void write(Json& j, const T& v);

template <class K> std::string key_text(const K& k) {
    if constexpr (std::same_as<K, std::string>)
        return k;
    else if constexpr (std::is_enum_v<K>)
        return std::to_string(static_cast<std::underlying_type_t<K>>(k));
    else
        return std::to_string(k);
}

template <class T> void write(Json& j, const T& v) {
    if constexpr (std::same_as<T, Json>) {
        j = v; // raw JSON kept as it is
    } else if constexpr (std::same_as<T, nlohmann::json>) {
        j = Json::parse(v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } else if constexpr (std::same_as<T, bool>) {
        j = v;
    } else if constexpr (Integer<T>) {
        if constexpr (std::is_signed_v<T>)
            j = static_cast<int64_t>(v);
        else
            j = static_cast<uint64_t>(v);
    } else if constexpr (std::same_as<T, float>) {
        // Through the float's own shortest text, so 0.1f is written as 0.1 and not 0.100000001.
        if (std::isfinite(v))
            j = float_as_double(v);
        else
            j = nullptr;
    } else if constexpr (std::floating_point<T>) {
        if (std::isfinite(v))
            j = static_cast<double>(v);
        else
            j = nullptr;
    } else if constexpr (std::is_enum_v<T>) {
        write(j, static_cast<std::underlying_type_t<T>>(v));
    } else if constexpr (std::same_as<T, std::string>) {
        j = v;
    } else if constexpr (is_optional<T>::value) {
        if (v)
            write(j, *v);
        else
            j = nullptr;
    } else if constexpr (is_time_point<T>::value) {
        using namespace std::chrono;
        auto secs = floor<seconds>(v);
        auto nanos = duration_cast<nanoseconds>(v - secs).count();
        std::string s =
            format_iso(secs.time_since_epoch().count(), nanos, fraction_digits<typename T::duration>());
        if constexpr (std::same_as<typename T::clock, system_clock>) s += 'Z';
        j = std::move(s);
    } else if constexpr (Record<T>) {
        orbit_json_write(j, v);
    } else if constexpr (MapLike<T>) {
        static_assert(MapKey<typename T::key_type>, "map keys must be integers, enums or strings");
        j = Json::object();
        for (const auto& [k, val] : v)
            write(j[key_text(k)], val);
    } else if constexpr (SequenceLike<T>) {
        j = Json::array();
        for (const auto& e : v) {
            Json item;
            write(item, static_cast<const typename T::value_type&>(e));
            j.push_back(std::move(item));
        }
    } else {
        j = v; // nlohmann's own conversion
    }
}

// ---- reading ------------------------------------------------------------------------------

template <class T> bool read(const Json& j, T& v, ReadContext& ctx);

template <class I> bool read_integer(const Json& j, I& v, ReadContext& ctx) {
    using L = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        auto u = j.get<uint64_t>();
        if (u <= static_cast<uint64_t>(L::max())) {
            v = static_cast<I>(u);
            return true;
        }
    } else if (j.is_number_integer()) {
        auto s = j.get<int64_t>();
        bool fits = std::is_signed_v<I>
                        ? (s >= static_cast<int64_t>(L::min()) &&
                           (L::digits >= 63 || s <= static_cast<int64_t>(L::max())))
                        : (s >= 0 && static_cast<uint64_t>(s) <= static_cast<uint64_t>(L::max()));
        if (fits) {
            v = static_cast<I>(s);
            return true;
        }
    } else if (j.is_number_float()) {
        // 2.0 is taken as 2; 2.5 or out of range is not an integer of this type.
        double d = j.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(L::min()) &&
            d < static_cast<double>(L::max()) + 1.0) {
            v = static_cast<I>(d);
            return true;
        }
    }
    ctx.mismatch(std::is_signed_v<I> ? "an integer in range" : "a non-negative integer in range", j);
    return false;
}

template <class K> bool key_from_text(const std::string& s, K& k) {
    if constexpr (std::same_as<K, std::string>) {
        k = s;
        return true;
    } else {
        using I = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>,
                                              std::type_identity<K>>::type;
        I value{};
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
        k = static_cast<K>(value);
        return true;
    }
}

template <class C, class E> void append(C& c, E&& e) {
    if constexpr (requires { c.push_back(std::forward<E>(e)); })
        c.push_back(std::forward<E>(e));
    else
        c.insert(std::forward<E>(e));
}

template <class T> bool read(const Json& j, T& v, ReadContext& ctx) {
    if constexpr (std::same_as<T, Json>) {
        v = j;
        return true;
    } else if constexpr (std::same_as<T, nlohmann::json>) {
        v = nlohmann::json::parse(j.dump());
        return true;
    } else if constexpr (std::same_as<T, bool>) {
        if (!j.is_boolean()) return ctx.mismatch("a boolean", j), false;
        v = j.get<bool>();
        return true;
    } else if constexpr (Integer<T>) {
        return read_integer(j, v, ctx);
    } else if constexpr (std::floating_point<T>) {
        if (!j.is_number()) return ctx.mismatch("a number", j), false;
        double d = j.get<double>();
        if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return ctx.mismatch("a number in range", j), false;
        v = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> u{};
        if (!read_integer(j, u, ctx)) return false;
        v = static_cast<T>(u);
        return true;
    } else if constexpr (std::same_as<T, std::string>) {
        if (!j.is_string()) return ctx.mismatch("a string", j), false;
        v = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (is_optional<T>::value) {
        if (j.is_null()) {
            v.reset();
            return true;
        }
        typename T::value_type inner = v ? *v : typename T::value_type{};
        if (!read(j, inner, ctx)) return false;
        v = std::move(inner);
        return true;
    } else if constexpr (is_time_point<T>::value) {
        using namespace std::chrono;
        int64_t secs = 0, nanos = 0;
        int offset = 0;
        bool zone = false;
        if (!j.is_string() || !parse_iso(j.get_ref<const std::string&>(), &secs, &nanos, &offset, &zone))
            return ctx.mismatch("an ISO 8601 date-time text", j), false;
        // Local times keep the wall clock as written; UTC times honour a written offset.
        if constexpr (std::same_as<typename T::clock, system_clock>) secs -= offset;
        // A nanosecond clock spans only 1677..2262; a date past what the member can hold is a
        // conversion error, never an overflow. One second of slack keeps the fraction in range.
        using D = typename T::duration;
        constexpr int64_t lo = duration_cast<seconds>(D::min()).count() + 1;
        constexpr int64_t hi = duration_cast<seconds>(D::max()).count() - 1;
        if (secs < lo || secs > hi) return ctx.mismatch("a date-time the member can hold", j), false;
        v = T(duration_cast<D>(seconds(secs)) + duration_cast<D>(nanoseconds(nanos)));
        return true;
    } else if constexpr (Record<T>) {
        if (!j.is_object()) return ctx.mismatch("an object", j), false;
        size_t before = ctx.count();
        orbit_json_read(j, v, ctx);
        return ctx.count() == before;
    } else if constexpr (MapLike<T>) {
        using K = typename T::key_type;
        static_assert(MapKey<K>, "map keys must be integers, enums or strings");
        if (!j.is_object()) return ctx.mismatch("an object", j), false;
        T fresh{};
        bool good = true;
        for (const auto& [name, item] : j.items()) {
            ctx.push(name);
            K k{};
            typename T::mapped_type val{};
            if (!key_from_text(name, k)) {
                ctx.problem("member name is not a key of this map");
                good = false;
            } else if (item.is_null()) {
                // like a missing member: no entry
            } else if (!read(item, val, ctx)) {
                good = false;
            } else {
                fresh.emplace(std::move(k), std::move(val));
            }
            ctx.pop();
        }
        if (good) v = std::move(fresh);
        return good;
    } else if constexpr (is_std_array<T>::value) {
        if (!j.is_array()) return ctx.mismatch("an array", j), false;
        if (j.size() != std::tuple_size_v<T>) {
            ctx.problem("array of " + std::to_string(j.size()) + " elements where " +
                        std::to_string(std::tuple_size_v<T>) + " are expected");
            return false;
        }
        T fresh = v;
        bool good = true;
        for (size_t i = 0; i < fresh.size(); ++i) {
            ctx.push(i);
            if (!j[i].is_null() && !read(j[i], fresh[i], ctx)) good = false;
            ctx.pop();
        }
        if (good) v = std::move(fresh);
        return good;
    } else if constexpr (SequenceLike<T>) {
        if (!j.is_array()) return ctx.mismatch("an array", j), false;
        T fresh{};
        bool good = true;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.push(i);
            typename T::value_type e{};
            if (!j[i].is_null() && !read(j[i], e, ctx))
                good = false;
            else
                append(fresh, std::move(e));
            ctx.pop();
        }
        if (good) v = std::move(fresh);
        return good;
    } else {
        try {
            T tmp = j.template get<T>();
            v = std::move(tmp);
            return true;
        } catch (const std::exception& e) {
            ctx.problem(e.what());
            return false;
        }
    }
}

template <class T> void write_member(Json& j, const char* name, const T& v) {
    write(j[name], v);
}

template <class T> void read_member(const Json& j, const char* name, T& v, ReadContext& ctx) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    ctx.push(name);
    read(*it, v, ctx);
    ctx.pop();
}

std::string dump(const Json& j);
bool parse(std::string_view text, Json* out, std::string* why);

} // namespace detail
} // namespace jsonmap

// ---- the record declaration -----------------------------------------------------------------

#define ORBIT_JSON_PARENS ()
#define ORBIT_JSON_EXPAND(...)                                                                               \
    ORBIT_JSON_EXPAND4(ORBIT_JSON_EXPAND4(ORBIT_JSON_EXPAND4(ORBIT_JSON_EXPAND4(__VA_ARGS__))))
#define ORBIT_JSON_EXPAND4(...)                                                                              \
    ORBIT_JSON_EXPAND3(ORBIT_JSON_EXPAND3(ORBIT_JSON_EXPAND3(ORBIT_JSON_EXPAND3(__VA_ARGS__))))
#define ORBIT_JSON_EXPAND3(...)                                                                              \
    ORBIT_JSON_EXPAND2(ORBIT_JSON_EXPAND2(ORBIT_JSON_EXPAND2(ORBIT_JSON_EXPAND2(__VA_ARGS__))))
#define ORBIT_JSON_EXPAND2(...)                                                                              \
    ORBIT_JSON_EXPAND1(ORBIT_JSON_EXPAND1(ORBIT_JSON_EXPAND1(ORBIT_JSON_EXPAND1(__VA_ARGS__))))
#define ORBIT_JSON_EXPAND1(...) __VA_ARGS__
#define ORBIT_JSON_FOR_EACH(macro, ...)                                                                      \
    __VA_OPT__(ORBIT_JSON_EXPAND(ORBIT_JSON_FOR_EACH_HELPER(macro, __VA_ARGS__)))
#define ORBIT_JSON_FOR_EACH_HELPER(macro, a1, ...)                                                           \
    macro(a1) __VA_OPT__(ORBIT_JSON_FOR_EACH_AGAIN ORBIT_JSON_PARENS(macro, __VA_ARGS__))
#define ORBIT_JSON_FOR_EACH_AGAIN() ORBIT_JSON_FOR_EACH_HELPER

#define ORBIT_JSON_WRITE_FIELD(f) ::jsonmap::detail::write_member(j, #f, v.f);
#define ORBIT_JSON_READ_FIELD(f) ::jsonmap::detail::read_member(j, #f, v.f, ctx);

// Use at namespace scope, in the record's namespace. Fields are written in the order listed.
#define ORBIT_JSON_RECORD(Type, ...)                                                                         \
    [[maybe_unused]] inline void orbit_json_write(::jsonmap::Json& j, const Type& v) {                       \
        j = ::jsonmap::Json::object();                                                                       \
        (void)v;                                                                                             \
        ORBIT_JSON_FOR_EACH(ORBIT_JSON_WRITE_FIELD, __VA_ARGS__)                                             \
    }                                                                                                        \
    [[maybe_unused]] inline void orbit_json_read(const ::jsonmap::Json& j, Type& v,                          \
                                                 ::jsonmap::ReadContext& ctx) {                              \
        (void)j, (void)v, (void)ctx;                                                                         \
        ORBIT_JSON_FOR_EACH(ORBIT_JSON_READ_FIELD, __VA_ARGS__)                                              \
    }

// ---- whole texts ----------------------------------------------------------------------------

// Compact JSON of a record, list, map or plain value.
template <class T> std::string to_json_text(const T& value) {
    jsonmap::Json j;
    jsonmap::detail::write(j, value);
    return jsonmap::detail::dump(j);
}

// False when the text is not JSON, its top level does not fit T, or any member did not fit; the
// members that fit are applied all the same, the rest keep their values. `why` (optional) says
// what went wrong.
template <class T> bool from_json_value(const jsonmap::Json& j, T& value, std::string* why = nullptr) {
    jsonmap::ReadContext ctx;
    jsonmap::detail::read(j, value, ctx);
    if (!ctx.ok()) {
        if (why) *why = ctx.summary();
        return false;
    }
    if (why) why->clear();
    return true;
}

template <class T> bool from_json_text(std::string_view text, T& value, std::string* why = nullptr) {
    jsonmap::Json j;
    if (!jsonmap::detail::parse(text, &j, why)) return false;
    return from_json_value(j, value, why);
}
