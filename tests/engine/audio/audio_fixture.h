#pragma once
// A clean engine on SDL's dummy audio driver over a scratch assets folder, with tones written
// as WAV files under assets/Sound/. The dummy driver plays in real time, so a clip ends on the
// mixer's thread after its length, as on a device.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "scratch_fixture.h"

namespace orbit_test {

class AudioFixture : public ScratchFixture {
protected:
    void SetUp() override {
        ScratchFixture::SetUp();
        std::filesystem::create_directories(dir_ / "assets" / "Sound");
        audio().use_driver("dummy");
        write_tone("Sound/tone.wav", 0.25);
        write_tone("Sound/blip.wav", 0.03);
        write_tone("Sound/long.wav", 3.0);
    }

    static eng::Audio& audio() { return eng::world().audio(); }

    // A mono 16-bit sine of that length (22050 Hz, converted by the mixer to its own format).
    void write_tone(const std::string& relative, double seconds, double hz = 440.0) {
        const int rate = 22050;
        const auto n = static_cast<uint32_t>(seconds * rate);
        std::vector<int16_t> pcm(n);
        for (uint32_t i = 0; i < n; ++i)
            pcm[i] = static_cast<int16_t>(9000.0 * std::sin(2.0 * M_PI * hz * i / rate));
        std::ofstream out(dir_ / "assets" / relative, std::ios::binary | std::ios::trunc);
        auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
        out.write("RIFF", 4);
        u32(36 + n * 2);
        out.write("WAVEfmt ", 8);
        u32(16);
        u16(1);        // PCM
        u16(1);        // mono
        u32(rate);
        u32(rate * 2); // bytes per second
        u16(2);        // bytes per frame
        u16(16);
        out.write("data", 4);
        u32(n * 2);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(n * 2));
    }

    const eng::AudioClip& clip(const std::string& resource) {
        const eng::AudioClip* c = audio().clip(resource);
        EXPECT_NE(c, nullptr) << resource;
        static eng::AudioClip none;
        return c ? *c : none;
    }

    // Real time passes for the mixer's thread; false when the condition never came.
    static bool wait_for(const std::function<bool()>& done, double seconds = 3.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    static bool mixer_playing(eng::Voice v) { return v.channel >= 0 && Mix_Playing(v.channel) != 0; }
    static bool mixer_paused(eng::Voice v) { return v.channel >= 0 && Mix_Paused(v.channel) != 0; }
    static int mixer_volume(eng::Voice v) { return Mix_Volume(v.channel, -1); }
    static int count_containing(const std::string& part) {
        int n = 0;
        for (const auto& l : eng::log_captured())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
};

} // namespace orbit_test
