#pragma once
// Component classes by type name: factories, the fields that scene data may set, and the
// operations that messages, delayed calls, tween and animation callbacks reach by name.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/field_codec.h"

namespace eng {

class Component;
class Node;

// Arguments of calls by name arrive in a std::any. A literal or a number of a neighbouring type
// (send("Say", "hi") to a string parameter, 2 to a float one) is converted rather than
// silently replaced by an empty value.
template <class Arg>
bool any_to(const std::any& a, Arg& out) {
    if constexpr (std::is_same_v<Arg, std::string>) {
        if (auto* p = std::any_cast<const char*>(&a)) return (out = *p ? *p : ""), true;
        if (auto* p = std::any_cast<char*>(&a)) return (out = *p ? *p : ""), true;
        if (auto* p = std::any_cast<std::string_view>(&a)) return (out = std::string(*p)), true;
    } else if constexpr (std::is_arithmetic_v<Arg>) {
        if (auto* p = std::any_cast<int>(&a)) return (out = static_cast<Arg>(*p)), true;
        if (auto* p = std::any_cast<int64_t>(&a)) return (out = static_cast<Arg>(*p)), true;
        if (auto* p = std::any_cast<unsigned>(&a)) return (out = static_cast<Arg>(*p)), true;
        if (auto* p = std::any_cast<float>(&a)) return (out = static_cast<Arg>(*p)), true;
        if (auto* p = std::any_cast<double>(&a)) return (out = static_cast<Arg>(*p)), true;
        if (auto* p = std::any_cast<bool>(&a)) return (out = static_cast<Arg>(*p)), true;
    }
    return false;
}
void log_bad_argument(std::string_view method, const std::any& a);

struct FieldInfo {
    std::string name;
    // Parses text into the field; false with a reason when the text does not fit.
    std::function<bool(Component&, const std::string&, LoadContext&)> set;
    // After cloning: references into the cloned subtree are moved onto the copy.
    std::function<void(Component&, const NodeRemap&)> remap;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    int start_order = 0; // lower first among the first-frame hooks of one batch
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::vector<FieldInfo> fields;
    std::map<std::string, std::function<void(Component&, const std::any&)>, std::less<>> methods;

    const FieldInfo* field(std::string_view n) const;
};

class Registry {
public:
    static Registry& get();
    ComponentType& add(std::string name, std::type_index t);
    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index t) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
    std::map<std::type_index, ComponentType*> by_type_;
};

// Declares a component class. Use in one .cpp per class:
//   static eng::TypeBuilder<PlanetView> reg("PlanetView", [](auto& t) {
//       t.field("rotate_speed", &PlanetView::rotate_speed);
//       t.method("MovePlanet", &PlanetView::MovePlanet);
//   });
template <class T>
class TypeBuilder {
public:
    TypeBuilder(std::string name, const std::function<void(TypeBuilder&)>& describe) {
        type_ = &Registry::get().add(std::move(name), typeid(T));
        if constexpr (std::is_default_constructible_v<T>) type_->create = [] { return std::make_unique<T>(); };
        if constexpr (std::is_copy_constructible_v<T>)
            type_->clone = [](const Component& c) { return std::make_unique<T>(static_cast<const T&>(c)); };
        if (describe) describe(*this);
    }
    template <class M, class B>
    TypeBuilder& field(std::string name, M B::*member) {
        static_assert(std::is_base_of_v<B, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.set = [member](Component& c, const std::string& text, LoadContext& ctx) {
            return FieldCodec<M>::parse(text, static_cast<T&>(c).*member, ctx);
        };
        if constexpr (FieldCodec<M>::has_refs)
            f.remap = [member](Component& c, const NodeRemap& m) { FieldCodec<M>::remap(static_cast<T&>(c).*member, m); };
        type_->fields.push_back(std::move(f));
        return *this;
    }
    TypeBuilder& method(std::string name, void (T::*fn)()) {
        type_->methods[std::move(name)] = [fn](Component& c, const std::any&) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class A>
    TypeBuilder& method(std::string name, void (T::*fn)(A)) {
        using Arg = std::decay_t<A>;
        std::string n = name;
        type_->methods[std::move(name)] = [fn, n](Component& c, const std::any& a) {
            if (auto* v = std::any_cast<Arg>(&a)) return (static_cast<T&>(c).*fn)(*v);
            Arg v{};
            if (a.has_value() && !any_to(a, v)) log_bad_argument(n, a);
            (static_cast<T&>(c).*fn)(v);
        };
        return *this;
    }
    TypeBuilder& order(int start_order) {
        type_->start_order = start_order;
        return *this;
    }
    ComponentType& type() { return *type_; }

private:
    ComponentType* type_;
};

} // namespace eng
