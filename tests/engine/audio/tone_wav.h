#pragma once
// A mono 16-bit sine as a WAV file (22050 Hz; the mixer converts it to its own format).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace orbit_test {

inline void write_tone_wav(const std::filesystem::path& file, double seconds, double hz = 440.0) {
    const uint32_t rate = 22050;
    const auto n = static_cast<uint32_t>(seconds * rate);
    std::vector<int16_t> pcm(n);
    for (uint32_t i = 0; i < n; ++i) pcm[i] = static_cast<int16_t>(9000.0 * std::sin(2.0 * M_PI * hz * i / rate));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(rate);
    u32(rate * 2); // bytes per second
    u16(2);        // bytes per frame
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(n * 2));
}

} // namespace orbit_test
