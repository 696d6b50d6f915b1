// Costs of the rendering side: text layout, generated textures and a typical GL frame.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/platform.h"
#include "engine/procgen/mesh_gen.h"
#include "engine/procgen/planet_draw.h"
#include "engine/procgen/planet_gen.h"
#include "engine/render/gl_renderer.h"
#include "engine/text/font_system.h"

namespace {

// Built on first use and then shared, so a run filtered to the texture benchmarks never creates
// it. Glyphs cached by one benchmark stay cached for the next.
eng::FontSystem& fonts() {
    static eng::FontSystem f;
    return f;
}

void BM_TextLayoutCounter(benchmark::State& state) {
    eng::TextStyle st;
    st.px = 28.0f;
    fonts().layout("0123456789.KMBT", st); // warm the glyph cache like a running game
    int n = 0;
    for (auto _ : state) {
        // The number runs from 123456 to 124455 and then starts again, so successive passes lay
        // out different strings. All their characters are in the warm-up text, and building the
        // string is part of the measured time.
        auto l = fonts().layout(std::to_string(123456 + (n++ % 1000)) + "K", st);
        benchmark::DoNotOptimize(l.glyphs.data());
    }
}
BENCHMARK(BM_TextLayoutCounter);

void BM_TextLayoutRichParagraph(benchmark::State& state) {
    eng::TextStyle st;
    st.px = 22.0f;
    st.rich = true;
    st.max_width = 420.0f;
    const std::string text =
        "<color=#F5A40D>离线收益</color>：你离开的时候，自动发射器继续攻击星球，获得了 <size=30><b>1.25M</b></size> 金币。\n"
        "Offline revenue: while you were away the launchers kept firing.";
    // The first layout of this text stays outside the loop, so one-time glyph work does not count
    // towards the result.
    fonts().layout(text, st);
    for (auto _ : state) {
        auto l = fonts().layout(text, st);
        benchmark::DoNotOptimize(l.glyphs.data());
    }
}
BENCHMARK(BM_TextLayoutRichParagraph);

void BM_TextEmit300Glyphs(benchmark::State& state) {
    eng::TextStyle st;
    st.px = 20.0f;
    std::string s;
    // Ten characters times 30 gives the 300, spaces included.
    for (int i = 0; i < 30; ++i) s += "Gold 12345";
    auto l = fonts().layout(s, st);
    std::vector<eng::QuadDraw> out;
    for (auto _ : state) {
        // clear() keeps the capacity, so after the first pass the loop times the writing of quads
        // and not the growth of the vector.
        out.clear();
        eng::FontSystem::emit(l, {10, 10}, 1.0f, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_TextEmit300Glyphs);

void BM_PlanetTextures(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0));
    int id = 0;
    for (auto _ : state) {
        // The ID cycles through 0 to 7, so the result is an average over eight planets and not the
        // cost of one. The height is half the width: 512 gives 512x256, 1024 gives 1024x512.
        auto t = eng::procgen::make_planet_textures(id++ % 8, w, w / 2);
        benchmark::DoNotOptimize(t.surface.rgba.data());
    }
}
BENCHMARK(BM_PlanetTextures)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_CloudTexture(benchmark::State& state) {
    for (auto _ : state) {
        auto t = eng::procgen::make_cloud_texture(3, 1024, 512);
        benchmark::DoNotOptimize(t.rgba.data());
    }
}
BENCHMARK(BM_CloudTexture)->Unit(benchmark::kMillisecond);

void BM_Starfield(benchmark::State& state) {
    for (auto _ : state) {
        auto t = eng::procgen::make_starfield(540, 960, 5);
        benchmark::DoNotOptimize(t.rgba.data());
    }
}
BENCHMARK(BM_Starfield)->Unit(benchmark::kMillisecond);

// A busy game frame: a planet with clouds and atmosphere, ~45 small meshes (missiles, ships)
// and 300 overlay quads (HUD images and text). Software GL drivers rasterise on the CPU, so
// there this measures their fill work as well as ours.
void BM_GlFrame(benchmark::State& state) {
    // Must come before the platform is created, because SDL reads the variable when its video
    // starts. The final 0 means a driver already set in the environment wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::WindowOptions o;
    o.visible = false;
    o.vsync = false;
    o.msaa = static_cast<int>(state.range(0));
    auto platform = eng::create_sdl_platform(o);
    if (!platform) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    eng::FrameDraw f;
    f.width = platform->drawable_size().x;
    f.height = platform->drawable_size().y;
    f.camera.position = {0, 0, -7};
    f.camera.view = glm::lookAt(f.camera.position, glm::vec3(0), glm::vec3(0, 1, 0));
    // Both sizes are cast before the division; as integers, a portrait 540 by 960 would give an
    // aspect of 0.
    f.camera.proj = glm::perspective(glm::radians(35.0f), static_cast<float>(f.width) / static_cast<float>(f.height), 0.1f, 100.0f);
    f.background = std::make_shared<eng::ImageData>(eng::procgen::make_starfield(f.width, f.height, 1));
    auto planet = eng::procgen::make_planet_assets(1, 512, 256);
    eng::procgen::append_planet_draws(planet, glm::mat4(1.0f), 0.0f, f.meshes);
    auto body = eng::procgen::make_cylinder(0.05f, 0.4f, 12);
    auto nose = eng::procgen::make_cone(0.05f, 0.12f, 12, {1, 0.3f, 0.2f, 1});
    // Body and nose become one mesh, so a missile costs one entry in the mesh list. The offset
    // 0.26 is half the body's 0.4 plus half the cone's 0.12, which seats the cone on the body when
    // both are centred on their origin.
    auto missile = std::make_shared<eng::MeshData>(eng::procgen::merge_meshes(
        {{&body}, {&nose, glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.26f, 0))}}));
    // All 45 entries share one mesh through the shared pointer and differ only in their matrix; x
    // runs from -2.0 to 2.4.
    for (int i = 0; i < 45; ++i) {
        eng::MeshDraw d;
        d.mesh = missile;
        d.model = glm::translate(glm::mat4(1.0f), glm::vec3(-2.0f + 0.1f * static_cast<float>(i), -2.5f, -1.5f));
        f.meshes.push_back(d);
    }
    eng::TextStyle st;
    st.px = 20.0f;
    auto label = fonts().layout("Gold 1.25M 金币", st);
    auto icon = std::make_shared<eng::ImageData>(eng::procgen::make_cloud_texture(2, 64, 64));
    for (int i = 0; i < 20; ++i) {
        eng::QuadDraw q;
        // Five columns and four rows, with i / 5 as a whole-number row: i = 7 is column 2, row 1,
        // at (210, 660). These quads also ensure that the padding loop below has a last element to
        // copy.
        q.pos = {10.0f + static_cast<float>(i % 5) * 100.0f, 600.0f + static_cast<float>(i / 5) * 60.0f};
        q.size = {90, 50};
        q.texture = icon;
        f.overlay.push_back(q);
        eng::FontSystem::emit(label, q.pos + glm::vec2(4, 12), 1.0f, f.overlay);
    }
    while (f.overlay.size() < 300) f.overlay.push_back(f.overlay.back());
    auto& r = platform->renderer();
    r.render(f); // uploads
    for (auto _ : state) r.render(f);
    // Only GlRenderer has these statistics; with another renderer the cast gives null and the
    // counter reads 0.
    auto* gl = dynamic_cast<eng::GlRenderer*>(&r);
    state.counters["draw_calls"] = gl ? gl->stats().draw_calls : 0;
    state.counters["quads"] = static_cast<double>(f.overlay.size());
    state.counters["meshes"] = static_cast<double>(f.meshes.size());
}
// The argument is the MSAA sample count. Wall time is used because work done by the GPU or by
// driver threads does not show in this thread's CPU time.
BENCHMARK(BM_GlFrame)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
