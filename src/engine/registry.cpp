/*
 * Keeps one process-wide table of component types, reachable by name or by C++ type, and turns
 * field text into values. by_name_ owns the types and by_type_ points into them, so an entry must
 * not leave one map alone. The number parsers write their output on success and otherwise leave it
 * as it was. Node references are queued in the LoadContext and filled in when its deferred entries
 * run.
 */
#include "engine/registry.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include "engine/log.h"
#include "engine/node.h"

namespace eng {

const FieldInfo* ComponentType::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

Registry& Registry::get() {
    static Registry r;
    return r;
}

ComponentType& Registry::add(std::string name, std::type_index t) {
    // A name added twice gets the same object back, so pointers handed out by find() stay valid.
    auto& slot = by_name_[name];
    if (!slot) slot = std::make_unique<ComponentType>();
    slot->name = std::move(name);
    slot->type = t;
    by_type_[t] = slot.get();
    return *slot;
}

const ComponentType* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const ComponentType* Registry::find(std::type_index t) const {
    auto it = by_type_.find(t);
    return it == by_type_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : by_name_) out.push_back(k);
    return out;
}

void log_bad_argument(std::string_view method, const std::any& a) {
    log_error("call " + std::string(method) + ": argument of type " + a.type().name() + " does not fit; default used");
}

// ---- field text forms

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Parts come back untrimmed. "a, ,b" split at ',' gives three parts with keep_empty and two
// without; empty text gives one empty part or none.
std::vector<std::string> split(const std::string& s, char sep, bool keep_empty) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t p = s.find(sep, start);
        std::string part = s.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (keep_empty || !trim(part).empty()) out.push_back(part);
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// The whole text must be the number: "12px", " 12" and "+12" fail, and so does a value that needs
// more than 32 bits.
bool parse_i32(const std::string& s, int32_t& out) {
    int32_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
    out = v;
    return true;
}

bool parse_i64(const std::string& s, int64_t& out) {
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
    out = v;
    return true;
}

bool parse_double(const std::string& s, double& out) {
    if (s.empty()) return false;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool parse_float(const std::string& s, float& out) {
    if (s.empty()) return false;
    float v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    out = v;
    return true;
}

bool resolve_node_ref(const std::string& text, Ref<Node>& out, LoadContext& ctx) {
    if (text.empty()) {
        out.reset();
        return true;
    }
    if (text[0] != '@' && text[0] != '.') return false;
    Ref<Node>* slot = &out;
    // The address of out is kept and written later, so the field must not move, and ctx must stay
    // alive, until the deferred entries have run. A reference that resolves to nothing leaves an
    // empty Ref.
    ctx.deferred.push_back([slot, text, &ctx, self = ctx.self] {
        Node* n = ctx.resolve ? ctx.resolve(text, self) : nullptr;
        *slot = n ? n->ref() : Ref<Node>();
    });
    return true;
}

// References to nodes that are not in the map, such as ones outside the cloned subtree, stay as
// they are.
void remap_node_ref(Ref<Node>& r, const NodeRemap& m) {
    if (Node* n = r.get()) {
        auto it = m.find(n);
        if (it != m.end()) r = it->second->ref();
    }
}

} // namespace eng
