#pragma once
// The two volume groups every sound belongs to: the settings' music and effect sliders.
#include <cstdint>

namespace eng {

enum class AudioGroup : uint8_t { Music, Effect };
inline constexpr int kAudioGroups = 2;

} // namespace eng
