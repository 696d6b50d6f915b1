/*
 * Issues render ids from one shared counter, starting at 1.
 */
#include "engine/render/render_types.h"

#include <atomic>

namespace eng {
uint64_t next_render_id() {
    static std::atomic<uint64_t> n{1};
    // Atomic post-increment, so concurrent callers get different ids.
    return n++;
}
} // namespace eng
