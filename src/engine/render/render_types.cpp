/*
 * Hands out render ids and converts quads between corner points and the size, rotation and skew
 * that a draw carries. quad_from_corners takes the rotation from the top edge and reads the skew
 * off the left edge in that rotated frame; quad_half_extent applies the same shear and turn to
 * find the enclosing box.
 */
#include "engine/render/render_types.h"

#include <atomic>
#include <cmath>
#include <utility>

namespace eng {
uint64_t next_render_id() {
    // Counting starts at 1, and it is atomic because each default ImageData takes an id, on the
    // baker's worker thread too.
    static std::atomic<uint64_t> n{1};
    return n++;
}

bool quad_from_corners(glm::vec2 tl, glm::vec2 tr, glm::vec2 bl, glm::vec4 uv, QuadDraw& out) {
    glm::vec2 ex = tr - tl, ey = bl - tl;
    float w = glm::length(ex);
    // Written as a negation so that a NaN width fails as well.
    if (!(w > 1e-6f)) return false;
    float rot = std::atan2(ex.y, ex.x);
    float cs = ex.x / w, sn = ex.y / w;
    // ey in the quad's own frame: (skew * h, h)
    glm::vec2 local(ey.x * cs + ey.y * sn, -ey.x * sn + ey.y * cs);
    if (local.y < 0.0f) { // the picture's bottom edge lies above its top: draw it from there
        tl = bl;
        ey = -ey;
        local = -local;
        std::swap(uv.y, uv.w);
    }
    float h = local.y;
    if (!(h > 1e-6f)) return false;
    if (std::abs(rot) < 1e-5f) rot = 0.0f;
    float skew = local.x / h;
    if (std::abs(skew) < 1e-5f) skew = 0.0f;
    glm::vec2 centre = tl + (ex + ey) * 0.5f;
    out.size = glm::vec2(w, h);
    out.pos = centre - out.size * 0.5f;
    out.rotation = rot;
    out.skew = skew;
    out.uv = uv;
    return true;
}

glm::vec2 quad_half_extent(const QuadDraw& q) {
    glm::vec2 h = glm::abs(q.size) * 0.5f;
    if (q.rotation == 0.0f && q.skew == 0.0f) return h;
    float cs = std::cos(q.rotation), sn = std::sin(q.rotation);
    glm::vec2 out(0.0f);
    for (float sy : {-1.0f, 1.0f})
        for (float sx : {-1.0f, 1.0f}) {
            glm::vec2 p(sx * h.x + q.skew * sy * h.y, sy * h.y);
            glm::vec2 r(p.x * cs - p.y * sn, p.x * sn + p.y * cs);
            out = glm::max(out, glm::abs(r));
        }
    return out;
}

} // namespace eng
