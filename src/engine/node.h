/*
 * Builds a tree in which a node owns its children and components through unique_ptr, while parent_
 * and world_ are plain back pointers. Placement is held as local position, rotation and scale; the
 * local setters call mark_dirty, and world-space values are asked for through separate methods.
 * Component lookups try dynamic_cast over components_, and the forms that search children repeat
 * this down the tree in child order. The template bodies come after an include of component.h
 * halfway down, because they need the complete Component type, which is only forward declared for
 * the class.
 */
#pragma once
// Scene objects: a named node with a transform, children in order and components.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"

namespace eng {

class Component;
class World;
struct ComponentType;

class Node {
public:
    explicit Node(std::string name = "Node");
    ~Node();
    // Nodes stay at one address. Raw pointers such as parent_ refer to them, and a copy or move
    // would not update those; deleting the copy operations also keeps the compiler from adding
    // move ones.
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // --- identity
    Ref<Node> ref() { return Ref<Node>(this, life_); }
    World* world() const { return world_; }
    bool destroying() const { return destroying_; }
    bool survives_scene_change() const;
    void keep_across_scenes(); // marks the root of this node's tree

    // --- hierarchy
    Node* parent() const { return parent_; }
    size_t child_count() const { return children_.size(); }
    // An index past the end gives null, and so does -1, since it turns into a huge size_t.
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* find_child(std::string_view path) const; // "A/B", direct children by name
    Node* find_descendant(std::string_view name) const; // depth first, any depth
    Node* root();
    void set_parent(Node* new_parent, bool keep_world = true);
    size_t sibling_index() const;
    void set_sibling_index(size_t index);
    void set_as_last_sibling();
    void set_as_first_sibling() { set_sibling_index(0); }
    bool is_descendant_of(const Node* other) const;
    std::string path() const; // "Root/Child"

    // --- active flag
    bool active_self() const { return active_; }
    bool active_in_hierarchy() const;
    void set_active(bool on);

    // --- transform (local values are the source of truth)
    const vec3& local_position() const { return local_pos_; }
    const quat& local_rotation() const { return local_rot_; }
    const vec3& local_scale() const { return local_scale_; }
    // Code that writes a local value directly must call mark_dirty too, or world_mat_ may stay out
    // of date.
    void set_local_position(const vec3& p) { local_pos_ = p; mark_dirty(); }
    void set_local_rotation(const quat& q) { local_rot_ = q; mark_dirty(); }
    void set_local_scale(const vec3& s) { local_scale_ = s; mark_dirty(); }
    void set_local_euler(const vec3& deg) { set_local_rotation(euler_deg(deg)); }
    // Worked out from the quaternion, which keeps no count of turns: 370 degrees about one axis is
    // the same rotation as 10, so the angles read back may differ from those set.
    vec3 local_euler() const { return to_euler_deg(local_rot_); }

    vec3 position() const;
    void set_position(const vec3& world_pos);
    quat rotation() const;
    void set_rotation(const quat& world_rot);
    vec3 euler() const { return to_euler_deg(rotation()); }
    void set_euler(const vec3& deg) { set_rotation(euler_deg(deg)); }
    vec3 lossy_scale() const;
    const glm::mat4& world_matrix() const;
    vec3 transform_point(const vec3& local) const;
    vec3 inverse_transform_point(const vec3& world) const;
    // The three directions use rotation alone, so scale does not change their length. Ahead is +Z.
    vec3 forward() const { return rotation() * vec3(0, 0, 1); }
    vec3 up() const { return rotation() * vec3(0, 1, 0); }
    vec3 right() const { return rotation() * vec3(1, 0, 0); }
    void rotate_local(const vec3& axis, float degrees); // about an axis of its own space
    void rotate_world(const vec3& axis, float degrees);
    void look_at(const vec3& world_target, const vec3& up = vec3(0, 1, 0));

    // --- components
    template <class T, class... Args>
    T* add_component(Args&&... args);
    template <class T>
    T* get_component() const;
    template <class T>
    void get_components(std::vector<T*>& out) const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    Component* add_component_by_type(std::string_view type_name); // from the registry
    // May still hold components whose removed_ flag is set; the typed lookups below skip those,
    // and code that walks this list has to check for itself.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void remove_component(Component* c); // destroyed at the end of the frame

    // Calls the named operation on every component of this node (and the subtree when asked)
    // that has it; others are skipped. Returns how many were called.
    int send(std::string_view method, const std::any& arg = {}, bool subtree = false);

    // Engine use while copying trees: no hooks run here.
    Component* attach_for_clone(std::unique_ptr<Component> c, const ComponentType* t, bool enabled);
    void adopt_for_clone(std::unique_ptr<Node> child);

private:
    friend class World;
    friend class Component;
    friend class SceneBuilder;
    Component* attach(std::unique_ptr<Component> c, bool run_awake);
    void mark_dirty();
    void set_world_recursive(World* w);
    void collect_hierarchy_change(bool was_active);

    World* world_ = nullptr;
    Node* parent_ = nullptr;
    // The order here is the sibling order, and it decides which match a search of the children
    // finds first.
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    vec3 local_pos_{0.0f};
    // The scalar part comes first, so this is the identity rotation.
    quat local_rot_{1.0f, 0.0f, 0.0f, 0.0f};
    vec3 local_scale_{1.0f};
    // Mutable so that the const world_matrix can refresh it; dirty_ starts true because nothing
    // has been computed yet.
    mutable glm::mat4 world_mat_{1.0f};
    mutable bool dirty_ = true;
    bool active_ = true;
    bool destroying_ = false;
    bool keep_ = false;
    // ref() passes this token along with the raw pointer, which lets a holder find out later that
    // the node is gone.
    LifeToken life_ = make_life_token();
};

} // namespace eng

#include "engine/component.h"

namespace eng {

// The node takes ownership and the caller gets a plain pointer. Passing true asks attach to run
// awake, so values that awake reads belong in the constructor arguments; fields set through the
// returned pointer may come too late.
template <class T, class... Args>
T* Node::add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move, which leaves c null.
    T* raw = c.get();
    attach(std::move(c), true);
    return raw;
}

// Returns the first match in component order. The cast also accepts derived types, so asking for
// Collider finds a SphereCollider. Disabled components are returned as well; a caller that cares
// checks enabled(), as Collider::has_body does.
template <class T>
T* Node::get_component() const {
    for (auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Appends to out without clearing it, so results of several calls can be gathered in one vector.
template <class T>
void Node::get_components(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (!c->removed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

// Searches depth first, with this node ahead of its children, and stops at the first match.
template <class T>
T* Node::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return nullptr;
    if (auto* t = get_component<T>()) return t;
    // The child's own flag is enough here, because this node has already passed the test for the
    // whole chain above. An inactive child cuts off its entire subtree.
    for (auto& ch : children_)
        if (include_inactive || ch->active_self())
            if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

// Appends in the same order as the single search: own components, then each child's subtree. Out
// is not cleared, and an inactive start node adds nothing unless include_inactive is set.
template <class T>
void Node::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy()) return;
    get_components<T>(out);
    for (auto& ch : children_)
        if (include_inactive || ch->active_self()) ch->get_components_in_children<T>(out, include_inactive);
}

} // namespace eng
