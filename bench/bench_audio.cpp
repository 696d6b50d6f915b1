// What sound costs the frame: an engine that never sounds, an open mixer with loops playing and
// nothing ending, a frame that hands over one ended sound, and plays through the sound service.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/audio/audio.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/world.h"
#include "services/sound.h"

#include "../tests/engine/audio/tone_wav.h"

namespace {

// An engine on the dummy driver over a scratch assets folder holding Sound/tone.wav (0.25 s).
struct SoundBench {
    SoundBench() {
        eng::log_set_quiet(true);
        dir = std::filesystem::temp_directory_path() / "orbit-bench-audio";
        std::filesystem::create_directories(dir / "Sound");
        std::filesystem::create_directories(dir / "Xml");
        orbit_test::write_tone_wav(dir / "Sound" / "tone.wav", 0.25);
        old_assets = eng::assets_dir();
        eng::set_assets_dir(dir.string());
        eng::reset_world().audio().use_driver("dummy");
    }
    ~SoundBench() {
        services::install_sound(nullptr);
        eng::reset_world();
        eng::set_assets_dir(old_assets);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        eng::log_set_quiet(false);
    }
    std::filesystem::path dir;
    std::string old_assets;
};

void BM_FrameNeverSounding(benchmark::State& state) {
    SoundBench b;
    eng::World& w = eng::world();
    for (auto _ : state) w.step_frame(1.0f / 55.0f);
}
BENCHMARK(BM_FrameNeverSounding);

void BM_FrameWithEightLoopsPlaying(benchmark::State& state) {
    SoundBench b;
    eng::World& w = eng::world();
    const eng::AudioClip* c = w.audio().clip("Sound/tone");
    for (int i = 0; i < 8; ++i) w.audio().play(*c, eng::AudioGroup::Effect, 1.0f, true);
    for (auto _ : state) w.step_frame(1.0f / 55.0f);
}
BENCHMARK(BM_FrameWithEightLoopsPlaying);

void BM_FrameHandingOverOneEndedSound(benchmark::State& state) {
    SoundBench b;
    eng::World& w = eng::world();
    const eng::AudioClip* c = w.audio().clip("Sound/tone");
    int64_t ended = 0;
    w.audio().ended.connect([&](eng::Voice) { ++ended; });
    for (auto _ : state) {
        w.audio().stop(w.audio().play(*c, eng::AudioGroup::Effect));
        w.step_frame(1.0f / 55.0f);
    }
    state.counters["ended"] = double(ended);
}
BENCHMARK(BM_FrameHandingOverOneEndedSound);

// A burst heavier than the game makes: every play past 32 takes the oldest one-shot's channel.
void BM_ServicePlayOneShot(benchmark::State& state) {
    SoundBench b;
    services::install_sound(services::make_mixer_sound());
    for (auto _ : state) services::sound().play("tone");
}
BENCHMARK(BM_ServicePlayOneShot);

void BM_ServicePlayMissingClip(benchmark::State& state) {
    SoundBench b;
    services::install_sound(services::make_mixer_sound());
    for (auto _ : state) services::sound().play("EFFECTGETGOLD");
}
BENCHMARK(BM_ServicePlayMissingClip);

} // namespace
