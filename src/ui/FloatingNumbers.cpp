#include "ui/FloatingNumbers.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "ui/format.h"

namespace {

eng::Node* label_of(eng::Node* n) { return n && n->child_count() ? n->child(0) : n; }

size_t code_points(const std::string& s) {
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

float canvas_scale(eng::Node* n) {
    eng::ui::Canvas* cv = n ? eng::ui::canvas_of(n) : nullptr;
    return cv ? cv->scale_factor() : 1.0f;
}

// How far a state carries its label up, in canvas units (its position track's last key).
float rise_of(eng::Node* label, const char* state) {
    auto* a = label ? label->get_component<eng::ui::Animator>() : nullptr;
    // a node cloned this frame has not loaded its controller yet
    std::shared_ptr<const eng::ui::AnimController> c = a ? eng::ui::AnimController::load(a->controller) : nullptr;
    const eng::ui::AnimLayer* l = c ? c->layer(0) : nullptr;
    const eng::ui::AnimState* s = l ? l->find(state) : nullptr;
    if (!s || !s->clip) return 0.0f;
    float rise = 0.0f;
    for (const auto& t : s->clip->tracks)
        if (t.prop == eng::ui::AnimProp::Position && !t.keys.empty()) rise = std::max(rise, t.keys.back().v.y);
    return rise;
}

} // namespace

void FloatingNumbers::bind(eng::Node* tmpl, eng::Node* parent, eng::Node* area) {
    tmpl_ = tmpl ? tmpl->ref() : eng::Ref<eng::Node>();
    parent_ = parent ? parent->ref() : eng::Ref<eng::Node>();
    area_ = area ? area->ref() : eng::Ref<eng::Node>();
    if (auto* t = tmpl ? label_of(tmpl)->get_component<eng::ui::Text>() : nullptr) {
        base_color_ = t->color;
        font_units_ = t->font_size;
    }
}

eng::vec2 FloatingNumbers::size_of(const std::string& text, float scale) const {
    // digits and unit letters of a sans face are a little over half an em wide; no layout (and
    // no glyphs) is needed for that, so headless runs stay free of text work
    float px = font_units_ * canvas_scale(parent_.get()) * scale;
    return eng::vec2(float(code_points(text)) * 0.58f * px + 0.3f * px, 1.15f * px);
}

eng::vec2 FloatingNumbers::centre_of(const Entry& e) const {
    eng::Node* label = label_of(e.node.get());
    eng::vec3 p = label ? label->position() : eng::vec3(0.0f);
    return eng::vec2(p.x, p.y);
}

bool FloatingNumbers::overlap(eng::vec2 a, eng::vec2 sa, eng::vec2 b, eng::vec2 sb) {
    return std::abs(a.x - b.x) * 2.0f < sa.x + sb.x && std::abs(a.y - b.y) * 2.0f < sa.y + sb.y;
}

void FloatingNumbers::set_text(Entry& e) {
    if (auto* t = label_of(e.node.get())->get_component<eng::ui::Text>())
        t->set_text(e.prefix + ui_format::UnitConversion(float(e.value)));
}

void FloatingNumbers::add_to(Entry& e, int64_t value, const Look& look) {
    e.value = e.value > INT64_MAX - value ? INT64_MAX : e.value + value;
    set_text(e);
    e.size = size_of(e.prefix + ui_format::UnitConversion(float(e.value)), look.scale);
    if (auto* a = label_of(e.node.get())->get_component<eng::ui::Animator>()) a->play(look.pop, 1);
}

void FloatingNumbers::end(Entry& e) {
    e.live = false;
    if (eng::Node* n = e.node.get()) n->set_active(false);
}

FloatingNumbers::Entry* FloatingNumbers::take() {
    for (auto& e : entries_)
        if (!e.live && e.node.get()) return &e;
    std::erase_if(entries_, [](const Entry& e) { return !e.node.get(); });
    if (entries_.size() >= kPool) return nullptr;
    eng::Node* t = tmpl_.get();
    eng::Node* under = parent_.get();
    if (!t || !under) return nullptr;
    eng::Node* c = eng::world().clone(*t, under, false);
    c->set_local_scale(eng::vec3(1.0f));
    entries_.push_back({c->ref()});
    return &entries_.back();
}

bool FloatingNumbers::show(eng::vec2 px, int64_t value, bool big, const std::string& prefix, const Look& look) {
    if (!tmpl_.get() || !parent_.get()) return false;
    const std::string text = prefix + ui_format::UnitConversion(float(value));
    const eng::vec2 size = size_of(text, look.scale);

    // a young number of the same kind right there takes the hit and pops again
    Entry* nearest = nullptr;
    float best = 1e30f;
    for (auto& e : entries_) {
        if (!e.live || e.big != big) continue;
        eng::vec2 c = centre_of(e);
        float d = glm::length(c - px);
        if (d < best) {
            best = d;
            nearest = &e;
        }
        if (e.age < kMergeAge && overlap(c, e.size, px, size)) {
            add_to(e, value, look);
            return true;
        }
    }
    Entry* e = take();
    if (!e) {
        // every number is in use: the nearest one of the kind counts this hit too
        if (!nearest) return false;
        add_to(*nearest, value, look);
        return true;
    }

    // Beside the numbers already up rather than on them: the next free place of a few to
    // either side, taken in turn so that a run of hits on one spot zig-zags instead of stacking.
    // A place is taken while a number rises through it: one that is up there already, or on its
    // way, makes a column with the new one.
    eng::Node* n = e->node.get();
    eng::Node* label = label_of(n);
    const float rise = rise_of(label, look.state) * canvas_scale(parent_.get());
    auto in_column = [&](const Entry& o, eng::vec2 cand) {
        eng::vec2 c = centre_of(o);
        return std::abs(c.x - cand.x) * 2.0f < o.size.x + size.x && c.y < cand.y + size.y && c.y > cand.y - rise - size.y;
    };
    static constexpr float kLanes[] = {0.0f, 1.0f, -1.0f, 2.0f, -2.0f};
    const float step = std::max(size.y * 1.2f, size.x * 0.55f);
    eng::vec2 at = px;
    size_t fewest = SIZE_MAX;
    for (size_t k = 0; k < std::size(kLanes) && fewest > 0; ++k) {
        eng::vec2 cand = px + eng::vec2(kLanes[(lane_ + k) % std::size(kLanes)] * step, 0.0f);
        size_t in_way = size_t(std::count_if(entries_.begin(), entries_.end(),
                                             [&](const Entry& o) { return o.live && &o != e && in_column(o, cand); }));
        if (in_way < fewest) {
            fewest = in_way;
            at = cand;
        }
    }
    ++lane_;
    // every place is busy: where it would cover a number of its kind, it adds to that one
    if (fewest > 0)
        for (auto& o : entries_)
            if (o.live && &o != e && o.big == big && overlap(centre_of(o), o.size, at, size)) {
                add_to(o, value, look);
                return true;
            }

    // inside the area, with room above for the whole rise
    if (auto* r = area_.get() ? area_->get_component<eng::ui::RectTransform>() : nullptr) {
        eng::vec4 a = r->pixel_rect();
        float x0 = a.x + size.x * 0.5f, x1 = a.x + a.z - size.x * 0.5f;
        float y0 = a.y + rise + size.y * 0.5f, y1 = a.y + a.w - size.y * 0.5f;
        at.x = x0 <= x1 ? std::clamp(at.x, x0, x1) : a.x + a.z * 0.5f;
        at.y = y0 <= y1 ? std::clamp(at.y, y0, y1) : a.y + a.w * 0.5f;
    }
    e->live = true;
    e->age = 0.0f;
    e->big = big;
    e->value = value;
    e->prefix = prefix;
    e->size = size;
    n->set_active(true);
    n->set_position(eng::vec3(at.x, at.y, 0.0f));
    if (auto* r = label->get_component<eng::ui::RectTransform>()) r->set_anchored_position(eng::vec2(0.0f)); // a reused one starts low
    set_text(*e);
    if (auto* t = label->get_component<eng::ui::Text>()) t->set_color(look.recolour ? look.color : base_color_);
    if (auto* a = label->get_component<eng::ui::Animator>()) {
        a->play(look.state, 0);
        a->play(look.pop, 1);
    }
    return true;
}

void FloatingNumbers::update(float dt, bool blocked) {
    for (auto& e : entries_) {
        if (!e.live) continue;
        e.age += dt;
        if (blocked || e.age >= kLife || !e.node.get()) end(e);
    }
}

size_t FloatingNumbers::shown() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.live && e.node.get(); }));
}

std::vector<eng::Node*> FloatingNumbers::labels() const {
    std::vector<eng::Node*> out;
    for (const auto& e : entries_)
        if (e.live && e.node.get()) out.push_back(label_of(e.node.get()));
    return out;
}

std::vector<int64_t> FloatingNumbers::values() const {
    std::vector<int64_t> out;
    for (const auto& e : entries_)
        if (e.live && e.node.get()) out.push_back(e.value);
    return out;
}
