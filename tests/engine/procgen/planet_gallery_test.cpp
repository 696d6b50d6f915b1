// Renders eight planet looks side by side and saves the picture, so the looks can be judged by
// eye: ORBIT_SHOT_DIR picks the folder (default: the test temp dir), ORBIT_GALLERY_FIRST the
// first look id, ORBIT_GALLERY_TEX the texture width (256 keeps the test quick).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/planet_draw.h"
#include "engine/procgen/planet_gen.h"
#include "engine/render/gl_fixture.h"
#include "engine/text/font_system.h"

namespace {

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

class PlanetGallery : public orbit_test::GlFixture {
protected:
    PlanetGallery() {
        width = 1200;
        height = 640;
    }
};

TEST_F(PlanetGallery, EightLooksLitAndDistinct) {
    const int first = env_int("ORBIT_GALLERY_FIRST", 0);
    const int tex = std::max(64, env_int("ORBIT_GALLERY_TEX", 256));
    eng::FrameDraw f = frame();
    const float aspect = static_cast<float>(f.width) / static_cast<float>(f.height);
    f.camera.position = glm::vec3(0, 0, -60);
    f.camera.view = glm::lookAt(f.camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    f.camera.proj = glm::ortho(-3.2f * aspect, 3.2f * aspect, -3.2f, 3.2f, 1.0f, 200.0f);
    f.background = std::make_shared<eng::ImageData>(eng::procgen::make_starfield(f.width, f.height, 11));
    f.light_dir = glm::vec3(0.75f, 0.45f, -0.55f); // from the upper left of the screen

    eng::FontSystem fonts;
    std::vector<eng::procgen::PlanetAssets> planets;
    std::vector<glm::vec2> centres;
    for (int i = 0; i < 8; ++i) {
        planets.push_back(eng::procgen::make_planet_assets(first + i, tex, tex / 2));
        // lookAt from -Z mirrors x on screen; place columns so look ids read left to right
        float x = -(-4.5f + 3.0f * static_cast<float>(i % 4)) * (aspect * 3.2f / 6.0f);
        float y = 1.6f - 3.2f * static_cast<float>(i / 4);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), glm::vec3(x, y, 0.0f));
        model = glm::rotate(model, 0.4f, glm::vec3(1, 0, 0)); // tilt the axis a little
        model = glm::rotate(model, 0.8f * static_cast<float>(i), glm::vec3(0, 1, 0));
        model = glm::scale(model, glm::vec3(1.15f));
        eng::procgen::append_planet_draws(planets.back(), model, 0.0f, f.meshes);
        glm::vec4 clip = f.camera.proj * f.camera.view * glm::vec4(x, y, 0.0f, 1.0f);
        glm::vec2 px((clip.x * 0.5f + 0.5f) * static_cast<float>(f.width), (0.5f - clip.y * 0.5f) * static_cast<float>(f.height));
        centres.push_back(px);
        eng::TextStyle st;
        st.px = 16.0f;
        st.color = {0.85f, 0.9f, 1.0f, 0.8f};
        std::string label = std::to_string(first + i) + " " + planets.back().look.style_name;
        auto l = fonts.layout(label, st);
        eng::FontSystem::emit(l, {px.x - l.size.x / 2, px.y + 138.0f}, 1.0f, f.overlay);
    }
    Shot s = draw(f);
    EXPECT_TRUE(eng::write_png((std::filesystem::path(std::getenv("ORBIT_SHOT_DIR") ? std::getenv("ORBIT_SHOT_DIR")
                                                                                      : ::testing::TempDir()) /
                                "orbit_planet_gallery.png")
                                   .string(),
                               s.rgba, s.w, s.h));

    // Each planet is lit where the light falls (up and left of its centre)...
    std::vector<glm::vec3> lit;
    for (glm::vec2 c : centres) {
        glm::vec3 m = s.mean(static_cast<int>(c.x) - 40, static_cast<int>(c.y) - 36, 16, 16);
        EXPECT_GT((m.r + m.g + m.b) / 3.0f, 30.0f) << "planet at " << c.x << "," << c.y;
        lit.push_back(m);
    }
    // ...and no two look alike.
    for (size_t a = 0; a < lit.size(); ++a)
        for (size_t b = a + 1; b < lit.size(); ++b)
            EXPECT_GT(glm::length(lit[a] - lit[b]), 10.0f) << "looks " << first + static_cast<int>(a) << " and " << first + static_cast<int>(b);
}

} // namespace
