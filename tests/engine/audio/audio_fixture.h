#pragma once
// A clean engine on SDL's dummy audio driver over a scratch assets folder, with tones written
// as WAV files under assets/Sound/. The dummy driver plays in real time, so a clip ends on the
// mixer's thread after its length, as on a device.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "tone_wav.h"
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
        write_tone("Sound/long.wav", 10.0); // outlasts any stall of a loaded machine
    }

    static eng::Audio& audio() { return eng::world().audio(); }

    void write_tone(const std::string& relative, double seconds) { write_tone_wav(dir_ / "assets" / relative, seconds); }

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
