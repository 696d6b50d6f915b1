/*
 * Implements the scene tree: each parent owns its children and components, and the world owns the
 * top nodes. Moving a node hands that ownership over, refreshes cached matrices below it and tells
 * the world if the node became active or inactive. World matrices are computed on demand and kept
 * until a change marks them dirty. Component lifecycle calls start here on attach and removal,
 * while the world handles queued starts and removals.
 */
#include "engine/node.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

Node::Node(std::string n) : name(std::move(n)) {}
Node::~Node() = default;

bool Node::survives_scene_change() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->keep_) return true;
    return false;
}

// Marks the top node, so the whole tree stays. A node later moved under another root loses this,
// since survives_scene_change looks only at the node and its present ancestors.
void Node::keep_across_scenes() {
    Node* r = root();
    r->keep_ = true;
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

// Follows "a/b/c" one level at a time, taking the first live child of each name. There is no
// backtracking: if two children are called "a", only the first is searched for "b". An empty path
// returns this node.
Node* Node::find_child(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& c : cur->children_)
            if (c->name == part && !c->destroying_) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

Node* Node::find_descendant(std::string_view n) const {
    for (auto& c : children_) {
        if (c->name == n && !c->destroying_) return c.get();
        if (Node* d = c->find_descendant(n)) return d;
    }
    return nullptr;
}

bool Node::is_descendant_of(const Node* other) const {
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == other) return true;
    return false;
}

std::string Node::path() const {
    std::string p = name;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name + "/" + p;
    return p;
}

bool Node::active_in_hierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

void Node::set_active(bool on) {
    if (on == active_) return;
    // Must be read before the flag changes. Under an inactive ancestor both answers are false, so
    // the world hears nothing.
    bool was = active_in_hierarchy();
    active_ = on;
    collect_hierarchy_change(was);
}

void Node::collect_hierarchy_change(bool was_active) {
    bool now = active_in_hierarchy();
    if (!world_ || was_active == now) return;
    if (now) world_->on_hierarchy_activated(*this);
    else world_->on_hierarchy_deactivated(*this);
}

void Node::mark_dirty() {
    // Stopping here relies on a rule: below a dirty node everything is dirty already. world_matrix
    // keeps it by cleaning the ancestors before the node itself.
    if (dirty_) return;
    dirty_ = true;
    for (auto& c : children_) c->mark_dirty();
}

const glm::mat4& Node::world_matrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation; the parent's matrix comes last.
        glm::mat4 local = glm::translate(glm::mat4(1.0f), local_pos_) * glm::mat4_cast(local_rot_) *
                          glm::scale(glm::mat4(1.0f), local_scale_);
        world_mat_ = parent_ ? parent_->world_matrix() * local : local;
        dirty_ = false;
    }
    return world_mat_;
}

vec3 Node::position() const { return vec3(world_matrix()[3]); }

void Node::set_position(const vec3& p) {
    if (parent_) set_local_position(vec3(glm::inverse(parent_->world_matrix()) * vec4(p, 1.0f)));
    else set_local_position(p);
}

quat Node::rotation() const { return parent_ ? parent_->rotation() * local_rot_ : local_rot_; }

void Node::set_rotation(const quat& q) {
    // Solves parent * local = q for local; normalising keeps rounding errors from building up.
    set_local_rotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

// Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven scale
// it only approximates the real stretch.
vec3 Node::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

vec3 Node::transform_point(const vec3& l) const { return vec3(world_matrix() * vec4(l, 1.0f)); }
vec3 Node::inverse_transform_point(const vec3& w) const { return vec3(glm::inverse(world_matrix()) * vec4(w, 1.0f)); }

void Node::rotate_local(const vec3& axis, float degrees) {
    // Multiplying on the right turns about the node's own axis; rotate_world multiplies on the
    // left to turn about a world axis.
    set_local_rotation(glm::normalize(local_rot_ * angle_axis_deg(degrees, axis)));
}
void Node::rotate_world(const vec3& axis, float degrees) {
    set_rotation(glm::normalize(angle_axis_deg(degrees, axis) * rotation()));
}
void Node::look_at(const vec3& target, const vec3& upv) {
    vec3 d = target - position();
    if (glm::length(d) > 1e-6f) set_rotation(look_rotation(d, upv));
}

void Node::set_world_recursive(World* w) {
    world_ = w;
    for (auto& c : children_) c->set_world_recursive(w);
}

// A null parent makes the node a root of its world. Moving under itself or a descendant is
// refused, as that would cut a loop off from the tree.
void Node::set_parent(Node* np, bool keep_world) {
    if (np == parent_ || np == this || (np && np->is_descendant_of(this))) return;
    // World pose and active state have to be taken while the old parent is still linked.
    vec3 wp = position();
    quat wr = rotation();
    vec3 ws = lossy_scale();
    bool was = active_in_hierarchy();
    std::unique_ptr<Node> self;
    if (parent_) {
        auto& sib = parent_->children_;
        auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
        // Ownership is moved out before the erase; erasing the slot as it was would delete this
        // very node.
        self = std::move(*it);
        sib.erase(it);
    } else if (world_) {
        auto& r = world_->roots_;
        auto it = std::find_if(r.begin(), r.end(), [&](auto& p) { return p.get() == this; });
        if (it != r.end()) {
            self = std::move(*it);
            r.erase(it);
        }
    }
    if (!self) return; // not owned by anyone we know
    parent_ = np;
    if (np) {
        np->children_.push_back(std::move(self));
        if (np->world_ != world_) set_world_recursive(np->world_);
    } else if (world_) {
        world_->roots_.push_back(std::move(self));
    }
    // mark_dirty returns at once on a dirty node, so the flag is cleared first to make it reach
    // the children, whose matrices may still come from the old parent.
    dirty_ = false;
    mark_dirty();
    dirty_ = true;
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
        vec3 ps = np ? np->lossy_scale() : vec3(1.0f);
        // Divides out the new parent's scale: world scale 2 under a parent of 4 becomes 0.5. An
        // axis where the parent is 0 keeps the world value, avoiding a division by zero.
        set_local_scale(vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                             ps.z != 0 ? ws.z / ps.z : ws.z));
    }
    // Comes last, so the world's handlers see the finished tree.
    collect_hierarchy_change(was);
}

size_t Node::sibling_index() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return i;
    return 0;
}

// The index counts places with this node taken out: in A, B, C, moving A to 1 gives B, A, C.
// Larger values are cut to the end, which set_as_last_sibling uses. Roots are left alone.
void Node::set_sibling_index(size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    size_t cur = sibling_index();
    auto self = std::move(s[cur]);
    s.erase(s.begin() + long(cur));
    index = std::min(index, s.size());
    s.insert(s.begin() + long(index), std::move(self));
}

void Node::set_as_last_sibling() {
    if (parent_) set_sibling_index(parent_->children_.size());
}

// On an active node in a world the order is register, awake, on_enable, then a queued start. On an
// inactive node only the registration happens here.
Component* Node::attach(std::unique_ptr<Component> c, bool run_awake) {
    c->node_ = this;
    if (!c->type_) c->type_ = Registry::get().find(typeid(*c));
    Component* raw = c.get();
    components_.push_back(std::move(c));
    if (world_ && run_awake) {
        world_->register_component(*raw);
        if (active_in_hierarchy()) {
            raw->awoken_ = true;
            raw->awake();
            // Checked after awake because awake may have disabled or removed the component.
            if (raw->enabled_ && !raw->removed_) {
                raw->enabled_notified_ = true;
                raw->on_enable();
                world_->queue_start(*raw);
            }
        }
    }
    return raw;
}

// Only links the component and sets its fields: no registration and no lifecycle calls, which are
// left to the caller.
Component* Node::attach_for_clone(std::unique_ptr<Component> c, const ComponentType* t, bool enabled) {
    c->node_ = this;
    c->type_ = t;
    c->enabled_ = enabled;
    components_.push_back(std::move(c));
    return components_.back().get();
}

void Node::adopt_for_clone(std::unique_ptr<Node> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
}

Component* Node::add_component_by_type(std::string_view type_name) {
    auto* t = Registry::get().find(type_name);
    if (!t || !t->create) {
        log_error("unknown component type: " + std::string(type_name));
        return nullptr;
    }
    auto c = t->create();
    c->type_ = t;
    return attach(std::move(c), true);
}

void Node::remove_component(Component* c) {
    if (!c || c->removed_) return;
    // on_disable goes out only to a component that was told on_enable; the flag drops first so the
    // pair cannot be closed twice.
    if (c->enabled_notified_) {
        c->enabled_notified_ = false;
        c->on_disable();
    }
    c->removed_ = true;
    if (world_) {
        world_->stop_routines_of(*c);
        world_->cancel_invoke(*c, "");
        // The object stays in components_ for now, flagged as removed, and the world gets a
        // reference in its removal list.
        world_->component_removals_.push_back(c->ref());
        world_->lists_dirty_ = true;
    }
}

// Returns how many components accepted the call, this node's own before those of its children.
int Node::send(std::string_view method, const std::any& arg, bool subtree) {
    int n = 0;
    // copy: a called operation may add components
    std::vector<Ref<Component>> targets;
    for (auto& c : components_)
        if (!c->removed_) targets.push_back(c->ref());
    for (auto& r : targets)
        if (auto* c = r.get())
            if (c->call(method, arg)) ++n;
    if (subtree) {
        std::vector<Ref<Node>> kids;
        for (auto& ch : children_) kids.push_back(ch->ref());
        for (auto& k : kids)
            if (auto* ch = k.get()) n += ch->send(method, arg, true);
    }
    return n;
}

} // namespace eng
