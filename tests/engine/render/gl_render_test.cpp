/*
 * Draws small scenes with the real renderer and checks the pixels and counters that come back,
 * then feeds SDL events to the platform and checks what it reports. Most tests fill a FrameDraw,
 * pass it to the fixture's draw and sample the returned Shot. The counters describe the latest
 * frame, so they are read straight after it, and the order of draws inside a test matters. Event
 * tests empty the queue first, because opening the window can leave events of its own. The test of
 * a failed start works without the fixture, since it needs a process where video is not running.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/procgen/mesh_gen.h"
#include "engine/render_components.h"
#include "engine/procgen/planet_draw.h"
#include "engine/text/font_system.h"
#include "engine/render/gl_fixture.h"

namespace {

using orbit_test::GlFixture;

// Screenshots land here so a person can look at them.
std::string shot_path(const std::string& name) {
    const char* dir = std::getenv("ORBIT_SHOT_DIR");
    // The test temp folder is used when the variable is not set. A later run with the same folder
    // and name replaces the file.
    return (std::filesystem::path(dir ? dir : ::testing::TempDir()) / name).string();
}

// Looks at the origin from the -Z side with +Y up, which puts +X on the left of the screen. With a
// vertical angle of 35 degrees, distance 7 shows about 2.2 units above and below the centre, so a
// unit sphere covers a little under half the height.
eng::Camera3D camera_for(int w, int h, float distance = 7.0f) {
    eng::Camera3D c;
    c.position = glm::vec3(0.0f, 0.0f, -distance);
    c.view = glm::lookAt(c.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    c.proj = glm::perspective(glm::radians(35.0f), static_cast<float>(w) / static_cast<float>(h), 0.1f, 100.0f);
    return c;
}

std::shared_ptr<eng::ImageData> solid(int w, int h, glm::u8vec4 c, bool smooth = true) {
    auto img = std::make_shared<eng::ImageData>();
    img->width = w;
    img->height = h;
    img->smooth = smooth;
    // Pixels go in as R, G, B, A bytes, row by row, so the buffer ends up w * h * 4 bytes long,
    // the size its width and height promise.
    for (int i = 0; i < w * h; ++i) img->rgba.insert(img->rgba.end(), {c.r, c.g, c.b, c.a});
    return img;
}

// A plain average on the 0 to 255 scale, with no weighting for how bright each colour seems to the
// eye.
float brightness(glm::vec3 c) { return (c.r + c.g + c.b) / 3.0f; }

using GlScene = GlFixture;

TEST_F(GlScene, LitPlanetOverStarfieldWithText) {
    eng::FrameDraw f = frame();
    const int w = f.width, h = f.height;
    f.camera = camera_for(w, h);
    f.background = std::make_shared<eng::ImageData>(eng::procgen::make_starfield(w, h, 3));
    f.light_dir = glm::vec3(0.8f, 0.4f, -0.45f); // from the upper left of the screen
    auto planet = eng::procgen::make_planet_assets(1, 256, 128); // oceanic: clouds and atmosphere
    glm::mat4 model = glm::rotate(glm::mat4(1.0f), 0.6f, glm::vec3(0, 1, 0));
    eng::procgen::append_planet_draws(planet, model, 0.3f, f.meshes);
    // An oceanic look adds three draws: the body, its clouds and its atmosphere.
    ASSERT_EQ(f.meshes.size(), 3u);

    // Kept as the reference picture: the later shot differs from it by the text alone.
    Shot plain = draw(f);
    ASSERT_EQ(plain.w, w);
    ASSERT_EQ(plain.h, h);

    // The lit planet fills the middle with colour (mostly ocean blue), its night side is darker,
    // and the corners stay deep space.
    glm::vec3 centre = plain.mean(w / 2 - 20, h / 2 - 20, 40, 40);
    EXPECT_GT(brightness(centre), 45.0f);
    EXPECT_GT(centre.b, centre.r + 15.0f);
    // The light comes from +X and +Y, which is left and up on this screen, so the day patch sits
    // left of the centre and the night patch to the right and below.
    glm::vec3 day = plain.mean(w / 2 - 50, h / 2 - 10, 20, 20), night = plain.mean(w / 2 + 45, h / 2 + 20, 12, 12);
    EXPECT_GT(brightness(day), 1.5f * brightness(night));
    for (glm::ivec2 c : {glm::ivec2(0, 0), glm::ivec2(w - 14, 0), glm::ivec2(0, h - 14), glm::ivec2(w - 14, h - 14)})
        EXPECT_LT(brightness(plain.mean(c.x, c.y, 14, 14)), 40.0f) << "corner " << c.x << "," << c.y;

    eng::FontSystem fonts;
    // Without a font the layout would have no glyphs, and the pixel counts below would say nothing
    // about drawing.
    ASSERT_TRUE(fonts.has_fonts());
    eng::TextStyle style;
    style.px = 26.0f;
    // Latin and Chinese in one line, so the layout has to find glyphs for both scripts.
    auto layout = fonts.layout("Orbit 星球", style);
    const glm::vec2 at(12.0f, 20.0f);
    eng::FontSystem::emit(layout, at, 1.0f, f.overlay);
    Shot text = draw(f);
    EXPECT_TRUE(eng::write_png(shot_path("orbit_scene.png"), text.rgba, text.w, text.h));

    // Text changes pixels inside its box and nowhere else.
    int inside = 0, outside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            glm::ivec4 a = plain.at(x, y), b = text.at(x, y);
            // The three channel differences are added up, and more than 90 counts as changed, so
            // faint differences are left out.
            bool changed = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 90;
            // Two pixels of margin on each side leave room for soft glyph edges that reach past
            // the measured box.
            bool in_box = x >= at.x - 2 && x <= at.x + layout.size.x + 2 && y >= at.y - 2 && y <= at.y + layout.size.y + 2;
            (in_box ? inside : outside) += changed ? 1 : 0;
        }
    EXPECT_GT(inside, 80);
    EXPECT_EQ(outside, 0);
}

TEST_F(GlScene, PngRoundTripsThroughTheImageLoader) {
    eng::FrameDraw f = frame();
    f.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    eng::QuadDraw q;
    q.pos = {0, 0};
    q.size = {10, 10};
    q.color = {1.0f, 0.5f, 0.0f, 1.0f};
    f.overlay.push_back(q);
    Shot s = draw(f);
    std::string path = shot_path("orbit_roundtrip.png");
    ASSERT_TRUE(eng::write_png(path, s.rgba, s.w, s.h));
    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr);
    // The loader may choose another pixel layout. RGBA32 puts the bytes in the order R, G, B, A on
    // any machine, which the reads below depend on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the loaded one can go now, before an assertion
    // can leave the test early.
    SDL_FreeSurface(back);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, s.w);
    EXPECT_EQ(rgba->h, s.h);
    const auto* px = static_cast<const uint8_t*>(rgba->pixels);
    EXPECT_EQ(px[0], 255); // top-left is the orange quad: rows are top to bottom
    // 0.5 * 255 is 127.5, so the stored green may be rounded either way.
    EXPECT_NEAR(px[1], 128, 2);
    // Steps by pitch and not by width * 4, because SDL may pad its rows.
    const uint8_t* far = px + static_cast<size_t>(s.h - 1) * static_cast<size_t>(rgba->pitch);
    EXPECT_EQ(far[0], 0);
    SDL_FreeSurface(rgba);

    // One more column needs s.h * 4 more bytes than the buffer has. The writer has to refuse this
    // instead of reading past the end.
    EXPECT_FALSE(eng::write_png(path, s.rgba, s.w + 1, s.h)); // buffer too small for the size
}

TEST_F(GlScene, MirroredCameraStillShowsFrontFaces) {
    eng::FrameDraw f = frame();
    f.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
    f.camera = camera_for(f.width, f.height);
    auto sphere = std::make_shared<eng::MeshData>(eng::procgen::make_uv_sphere(16, 24, 1.0f));
    eng::MeshDraw d;
    d.mesh = sphere;
    // Without light or texture the sphere comes out white, so a centre above 250 can be told from
    // the black background.
    d.lit = false;
    f.meshes.push_back(d);
    for (bool mirror : {false, true}) {
        eng::FrameDraw g = f;
        // Flipping x after the projection reverses the winding of each triangle on screen, while
        // the sphere stays in the middle, so both passes can sample the same spot.
        if (mirror) g.camera.proj = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * g.camera.proj;
        Shot s = draw(g);
        EXPECT_GT(brightness(s.mean(f.width / 2 - 2, f.height / 2 - 2, 4, 4)), 250.0f) << "mirror " << mirror;
    }
}

TEST(GlPlatform, FailureReturnsNothingAndSaysWhyInOneLine) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video already started in this process; the failure path needs a fresh one";
    const char* old = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because the pointer from getenv may stop being valid when setenv changes the
    // variable.
    std::string saved = old ? old : "";
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    // Capturing starts and older lines are dropped just before the call, so the count below covers
    // this one attempt.
    eng::log_capture(true);
    eng::log_clear_captured();
    auto p = eng::create_sdl_platform({});
    std::vector<std::string> lines = eng::log_captured();
    eng::log_capture(false);
    // Put back before the checks, since a failed ASSERT leaves the function. A variable that was
    // not set is removed again, which is not the same as setting it to an empty string.
    if (old) setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(p, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("platform:"), std::string::npos) << lines[0];
}

TEST_F(GlScene, ReadPixelsNeedsAFrame) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Nothing has been rendered yet in this test, so there is no picture to hand out.
    EXPECT_FALSE(platform->renderer().read_pixels(px, w, h));
}

// ---- overlay quads --------------------------------------------------------------------------

class GlQuads : public GlFixture {
protected:
    // An opaque black base adds nothing to blending, so the expected channel values follow from
    // the quads alone.
    eng::FrameDraw black() {
        eng::FrameDraw f = frame();
        f.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
        return f;
    }
    static eng::QuadDraw quad(glm::vec2 pos, glm::vec2 size, glm::vec4 color, eng::Blend b = eng::Blend::Alpha) {
        eng::QuadDraw q;
        q.pos = pos;
        q.size = size;
        q.color = color;
        q.blend = b;
        return q;
    }
};

TEST_F(GlQuads, BlendModesClipAndRotation) {
    eng::FrameDraw f = black();
    const int w = f.width;
    // Alpha 0.5 over black gives 0.5 * 255, about 128 in red.
    f.overlay.push_back(quad({0, 0}, {40, 40}, {1, 0, 0, 0.5f}));                        // half red
    f.overlay.push_back(quad({50, 0}, {40, 40}, {0, 0.4f, 0, 1}, eng::Blend::Additive)); // adds up
    // The same quad twice in the same place: 0.4 + 0.4 = 0.8, which is 204. Alpha blending would
    // have stayed at 102.
    f.overlay.push_back(quad({50, 0}, {40, 40}, {0, 0.4f, 0, 1}, eng::Blend::Additive));
    eng::QuadDraw clipped = quad({0, 100}, {static_cast<float>(w), 60}, {1, 1, 1, 1});
    // The clip is x, y, width and height. It keeps the left half, so the sample at w / 4 is white
    // and the one at 3 * w / 4 stays black.
    clipped.clip = {0, 100, static_cast<float>(w) / 2, 60};
    f.overlay.push_back(clipped);
    eng::QuadDraw bar = quad({static_cast<float>(w) / 2 - 60, 300}, {120, 10}, {0, 0, 1, 1});
    // The quad turns about its own centre, so the bar now covers y from 245 to 365. The sample 50
    // above the centre is blue, and the one 50 to the right, inside the bar before the turn, is
    // black.
    bar.rotation = 1.5707963f; // now a vertical bar through (w/2, 305)
    f.overlay.push_back(bar);
    eng::QuadDraw gone = quad({0, 200}, {50, 50}, {1, 1, 1, 1});
    gone.clip = {300, 300, 10, 10}; // no overlap: nothing drawn
    f.overlay.push_back(gone);
    Shot s = draw(f);

    EXPECT_NEAR(s.at(20, 20).r, 128, 3);
    EXPECT_NEAR(s.at(70, 20).g, 204, 3);
    EXPECT_EQ(s.at(w / 4, 130).r, 255);
    EXPECT_EQ(s.at(3 * w / 4, 130).r, 0);
    EXPECT_EQ(s.at(w / 2, 305 - 50).b, 255);
    EXPECT_EQ(s.at(w / 2 + 50, 305).b, 0);
    EXPECT_EQ(s.at(20, 220).r, 0);
}

TEST_F(GlQuads, TextureUvAndFiltering) {
    auto img = std::make_shared<eng::ImageData>();
    img->width = 2;
    img->height = 1;
    // Without smoothing each texel fills a flat half of the quad, so the colours can be compared
    // exactly.
    img->smooth = false;
    img->rgba = {255, 0, 0, 255, 0, 0, 255, 255}; // red | blue
    eng::FrameDraw f = black();
    eng::QuadDraw q = quad({0, 0}, {100, 50}, {1, 1, 1, 1});
    q.texture = img;
    // The values are u0, v0, u1, v1: u runs from 1 down to 0, so blue lands on the left and red on
    // the right.
    q.uv = {1, 0, 0, 1}; // flipped horizontally
    f.overlay.push_back(q);
    Shot s = draw(f);
    EXPECT_EQ(s.at(10, 10), glm::ivec4(0, 0, 255, 255));
    EXPECT_EQ(s.at(90, 10), glm::ivec4(255, 0, 0, 255));
}

TEST_F(GlQuads, QuadsSharingATextureGoOutInOneBatch) {
    auto a = solid(4, 4, {255, 255, 255, 255});
    auto b = solid(4, 4, {255, 0, 0, 255});
    eng::FrameDraw shared = black(), alternating = black();
    for (int i = 0; i < 300; ++i) {
        // Fills 20 columns and 15 rows at a spacing of 10 pixels. With a size of 8 no two quads
        // overlap.
        eng::QuadDraw q = quad({static_cast<float>(i % 20) * 10, static_cast<float>(i / 20) * 10}, {8, 8}, {1, 1, 1, 1});
        q.texture = a;
        shared.overlay.push_back(q);
        // Quads keep their order, so a texture change between neighbours ends the batch: 300 quads
        // with alternating textures need 300 batches.
        q.texture = i % 2 ? a : b;
        alternating.overlay.push_back(q);
    }
    draw(shared);
    EXPECT_EQ(gl->stats().quad_batches, 1);
    draw(alternating);
    EXPECT_EQ(gl->stats().quad_batches, 300);
}

// ---- generated images -------------------------------------------------------------------

// A generated image is made only when a renderer draws it, once per name, off the main thread;
// its draws wait for it, and its CPU copy goes once it is on the GPU.
TEST_F(GlScene, GeneratedImagesAreMadeWhenFirstDrawnAndKeptOnlyOnTheGpu) {
    auto& lib = eng::AssetLibrary::get();
    // Static, so the generator can use them without capturing and they outlive this test along
    // with the registered function. The counter is atomic because the generator runs on another
    // thread.
    static std::atomic<int> made{0};
    static std::thread::id maker;
    lib.add_image_generator("test_pattern", [](const std::string& arg) {
        ++made;
        maker = std::this_thread::get_id();
        auto img = std::make_shared<eng::ImageData>();
        *img = *solid(16, 8, {0, uint8_t(std::atoi(arg.c_str())), 0, 255});
        return img;
    });
    // A static keeps its value when the test is repeated in the same process, so it starts again
    // from zero here.
    made = 0;
    // The part before the colon picks the generator and the rest is its argument. Here that is the
    // green level, 200.
    eng::ImagePtr a = lib.image("test_pattern:200");
    EXPECT_EQ(lib.image("test_pattern:200"), a) << "one handle per name";
    EXPECT_EQ(made, 0) << "asking for the handle makes nothing (a headless run stops here)";
    // The handle still carries the function that will fill it, the sign that no pixels have been
    // made.
    ASSERT_TRUE(a->make);

    eng::FrameDraw f = frame();
    f.clear_color = {0, 0, 0, 1};
    f.camera = camera_for(f.width, f.height);
    eng::MeshDraw d;
    d.mesh = std::make_shared<eng::MeshData>(eng::procgen::make_uv_sphere(8, 12, 1.0f));
    d.texture = a;
    d.lit = false;
    f.meshes.push_back(d);
    Shot s = draw(f);
    // The first frames may lack the sphere while the worker is busy. Up to 500 pauses of 2 ms give
    // it at least a second, and the loop ends as soon as the green shows.
    for (int i = 0; i < 500 && s.at(f.width / 2, f.height / 2).g < 150; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        s = draw(f);
    }
    EXPECT_GT(s.at(f.width / 2, f.height / 2).g, 150) << "the sphere shows once its map is made";
    EXPECT_EQ(made, 1);
    EXPECT_NE(maker, std::this_thread::get_id()) << "made on the worker, not on the drawing thread";
    EXPECT_TRUE(a->rgba.empty()) << "the CPU copy is let go after the upload";
    // The size outlives the pixels, so code that holds the handle can still ask for it.
    EXPECT_EQ(a->width, 16);
    for (int i = 0; i < 5; ++i) draw(f);
    EXPECT_EQ(made, 1) << "made once while it stays on the GPU";
    // Drops the cached handle, so later users of the library do not find this test's image.
    lib.clear_cache();
}

// ---- drawing only what changed -----------------------------------------------------------

// A CPU rasteriser keeps the last picture and draws again only where draws changed; every
// frame of a sequence with moving, appearing, vanishing and reordered draws must come out as
// the same frame drawn whole.
TEST_F(GlScene, RedrawingOnlyWhatChangedGivesTheWholeFrame) {
    eng::FrameDraw base = frame();
    const int w = base.width, h = base.height;
    base.camera = camera_for(w, h, 12.0f);
    base.background = std::make_shared<eng::ImageData>(eng::procgen::make_starfield(w, h, 4));
    auto sphere = std::make_shared<eng::MeshData>(eng::procgen::make_uv_sphere(12, 24, 1.0f));
    // The blue texture has alpha 160, so what lies behind the blended ball shows through and its
    // redraw has to include that.
    auto red = solid(4, 4, {220, 40, 30, 255}), blue = solid(4, 4, {40, 60, 230, 160});
    auto ball = [&](glm::vec3 at, float size, eng::Blend blend) {
        eng::MeshDraw d;
        d.mesh = sphere;
        d.texture = blend == eng::Blend::Opaque ? red : blue;
        d.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
        d.blend = blend;
        // A blended ball leaves the depth buffer alone, so it does not hide things behind it that
        // are drawn later.
        d.depth_write = blend == eng::Blend::Opaque;
        d.rim = 0.6f;
        return d;
    };
    auto box = [&](glm::vec2 at, glm::vec4 c, float rot = 0.0f) {
        eng::QuadDraw q;
        q.pos = at;
        q.size = {60, 30};
        q.color = c;
        q.rotation = rot;
        return q;
    };
    std::vector<eng::FrameDraw> frames;
    for (int i = 0; i < 6; ++i) {
        eng::FrameDraw f = base;
        float t = static_cast<float>(i);
        f.meshes.push_back(ball({-1.5f + 0.4f * t, 0.0f, 0.0f}, 1.0f, eng::Blend::Opaque)); // moves
        f.meshes.push_back(ball({1.5f, 2.0f, 0.0f}, 0.6f, eng::Blend::Opaque));             // stays
        // Drawn in frames 0, 2 and 4. In the odd frames the picture behind it has to be restored.
        if (i % 2 == 0) f.meshes.push_back(ball({0.0f, -2.0f, -0.5f}, 0.8f, eng::Blend::Alpha)); // blinks
        f.overlay.push_back(box({10, 10}, {1, 1, 1, 0.8f}));                                // stays
        f.overlay.push_back(box({20.0f + 15.0f * t, 200}, {0.2f, 1, 0.3f, 0.7f}, 0.3f * t)); // turns
        // two overlapping quads that swap their order
        eng::QuadDraw a = box({100, 400}, {1, 0, 0, 0.6f}), b = box({120, 410}, {0, 0, 1, 0.6f});
        // Frames 1 and 4 swap the pair. Both quads are translucent and overlap from x 120 to 160
        // and y 410 to 440, so the order shows in the colour there although neither quad moves.
        if (i % 3 == 1) std::swap(a, b);
        f.overlay.push_back(a);
        f.overlay.push_back(b);
        frames.push_back(std::move(f));
    }
    // A copy of frame 2 with a nearer camera becomes frame 6, and its exact copy becomes frame 7,
    // the last of eight.
    frames.push_back(frames[2]);
    frames.back().camera = camera_for(w, h, 11.0f); // a camera move touches everything
    frames.push_back(frames.back());              // and a frame that changes nothing

    for (size_t i = 0; i < frames.size(); ++i) {
        Shot part = draw(frames[i]);
        // Skips frame 0, which has no earlier picture, and the camera move, where i + 2 equals 8.
        // The others must redraw less than the full w * h pixels, which is counted by the software
        // renderer.
        if (i > 0 && gl->software() && i + 2 != frames.size())
            EXPECT_LT(gl->stats().redrawn_pixels, long(w) * h) << "frame " << i << " was drawn whole";
        // Throws the kept picture away, so the same frame is drawn in full for comparison. The
        // next round then starts from this complete picture.
        gl->redraw_all();
        Shot whole = draw(frames[i]);
        ASSERT_EQ(part.rgba.size(), whole.rgba.size());
        size_t differing = 0;
        // Starts as an empty box turned inside out, so the first differing pixel sets all four
        // sides.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (size_t k = 0; k < part.rgba.size(); ++k)
            if (part.rgba[k] != whole.rgba[k]) {
                ++differing;
                // Four bytes make a pixel: in a 100 wide picture, byte 1234 belongs to pixel 308,
                // which is x = 8, y = 3.
                int px = static_cast<int>(k / 4) % w, py = static_cast<int>(k / 4) / w;
                x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
            }
        EXPECT_EQ(differing, 0u) << "frame " << i << ": differs within " << x0 << "," << y0 << " - " << x1 << "," << y1;
    }
    if (gl->software()) {
        // The loop ended with this very frame, so nothing has changed since.
        draw(frames.back());
        EXPECT_EQ(gl->stats().redrawn_pixels, 0) << "an unchanged frame draws nothing";
    }
}

// ---- GPU object cache -----------------------------------------------------------------------

TEST_F(GlScene, UploadsOncePerVersionAndFreesWhatIsNoLongerDrawn) {
    auto sphere = std::make_shared<eng::MeshData>(eng::procgen::make_uv_sphere(8, 12, 1.0f));
    auto tex = solid(8, 8, {0, 255, 0, 255});
    auto keep = solid(8, 8, {255, 255, 255, 255});
    eng::FrameDraw with = frame();
    with.camera = camera_for(with.width, with.height);
    eng::MeshDraw d;
    d.mesh = sphere;
    d.texture = tex;
    d.lit = false;
    with.meshes.push_back(d);
    eng::QuadDraw q;
    q.size = {10, 10};
    q.texture = keep;
    with.overlay.push_back(q);

    draw(with);
    // One mesh and two textures. The second draw of the same frame finds them on the GPU and
    // uploads nothing.
    EXPECT_EQ(gl->stats().uploads, 3);
    draw(with);
    EXPECT_EQ(gl->stats().uploads, 0);

    tex->rgba[1] = 0;
    // The version tells the renderer that the content changed. Changing the bytes alone keeps the
    // same object with the same version.
    ++tex->version;
    Shot s = draw(with);
    EXPECT_EQ(gl->stats().uploads, 1);
    glm::ivec4 c = s.at(with.width / 2, with.height / 2);
    // One corner texel lost its green, so the middle of the sphere keeps its colour after the new
    // upload.
    EXPECT_GT(c.g, 200);

    // Only the overlay quad stays; sphere and its texture age out.
    eng::FrameDraw without = with;
    without.meshes.clear();
    // Renders without reading pixels back, which is all that ageing needs. The 40 extra frames
    // leave room for a cleanup that does not come exactly at the limit.
    for (uint64_t i = 0; i < eng::GlRenderer::kEvictAfterFrames + 40; ++i) platform->renderer().render(without);
    EXPECT_EQ(gl->stats().meshes, 0);
    EXPECT_EQ(gl->stats().textures, 1);

    draw(with); // and they come back when drawn again
    // The sphere and its texture are uploaded again. The overlay's texture was drawn all along and
    // never left.
    EXPECT_EQ(gl->stats().uploads, 2);
    EXPECT_EQ(gl->stats().meshes, 1);
}

TEST_F(GlScene, BrokenInputIsSkippedNotCrashed) {
    auto bad_mesh = std::make_shared<eng::MeshData>();
    bad_mesh->vertices.resize(3);
    // With three vertices the valid indices are 0 to 2, so 7 would read past the buffer.
    bad_mesh->indices = {0, 1, 7}; // index past the vertices
    auto bad_image = std::make_shared<eng::ImageData>();
    bad_image->width = 64;
    // This size promises 64 * 64 * 4 = 16384 bytes while the buffer is empty.
    bad_image->height = 64; // but no pixels
    eng::FrameDraw f = frame();
    f.clear_color = {0, 0, 0, 1};
    f.camera = camera_for(f.width, f.height);
    eng::MeshDraw d;
    d.mesh = bad_mesh;
    f.meshes.push_back(d);
    // The draw was copied into the list before, so the frame now holds one mesh with a bad index
    // and one null mesh.
    d.mesh = nullptr;
    f.meshes.push_back(d);
    f.background = bad_image;
    eng::QuadDraw q;
    q.size = {20, 20};
    q.texture = bad_image; // drawn as a flat colour
    f.overlay.push_back(q);
    Shot s = draw(f);
    // The quad still appears, white in its top left area, while the pixel at (100, 100) shows the
    // clear colour: neither bad mesh nor bad background left a mark.
    EXPECT_EQ(s.at(10, 10).r, 255);
    EXPECT_EQ(s.at(100, 100).r, 0);
}

// ---- window events --------------------------------------------------------------------------

// Keyboard text and an input method's composition come through as text events; the cursor of
// a composition is given in characters and handed on in bytes. Text input stays off until a
// field asks.
TEST_F(GlScene, TextAndCompositionEventsAndTextInputOnRequest) {
    std::vector<eng::PlatformEvent> ev;
    // Takes out what the window queued on opening, so it does not mix with the events pushed
    // below.
    platform->poll(ev);
    ev.clear();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "keys are keys until a text field asks";
    platform->set_text_input(true, glm::vec4(10, 20, 200, 40));
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    // SDL keeps the text in a fixed array inside the event, so the copy is limited to its size.
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "しれい");
    e.edit.start = 2; // after two of the three characters
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "司令");
    SDL_PushEvent(&e);
    platform->poll(ev);

    using T = eng::PlatformEvent::Type;
    std::vector<eng::PlatformEvent> got;
    // Other events may arrive in between, so just the two kinds under test are compared, in their
    // order.
    for (auto& x : ev)
        if (x.type == T::Text || x.type == T::Composition) got.push_back(x);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].type, T::Composition);
    EXPECT_EQ(got[0].key, "しれい");
    // For a composition, width carries the cursor as a byte offset: 2 characters * 3 bytes = 6.
    EXPECT_EQ(got[0].width, 6) << "two three-byte characters";
    EXPECT_EQ(got[1].type, T::Text);
    EXPECT_EQ(got[1].key, "司令");

    // Switched off again, which also checks that a field can give the keyboard back.
    platform->set_text_input(false, glm::vec4(0.0f));
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(GlScene, EventsMapToOnePrimaryPointerAndDedupedLifecycle) {
    std::vector<eng::PlatformEvent> ev;
    platform->poll(ev); // whatever the window produced on opening
    ev.clear();
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN; // a second pointer while the mouse is held is ignored
    e.tfinger.fingerId = 5;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 31;
    e.button.y = 41;
    // With the mouse released, the next finger to go down may become the pointer. The lift of
    // finger 5 that follows was never preceded by an accepted press and must not show up either.
    push(e);
    e = {};
    e.type = SDL_FINGERUP;
    e.tfinger.fingerId = 5;
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 9;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    push(e);
    // The event is reused with finger 9 still set, so this lift belongs to the press just before
    // it.
    e.type = SDL_FINGERUP;
    push(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    push(e);
    e.key.keysym.sym = SDLK_F1;
    push(e);
    e.key.repeat = 1; // held keys do not repeat
    push(e);
    // Three ways of losing the window in a row must give one Background, and the two ways of
    // getting it back one Foreground.
    for (Uint8 we : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN,
                     SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.event = we;
        push(e);
    }
    e = {};
    e.type = SDL_QUIT;
    push(e);
    platform->poll(ev);

    using T = eng::PlatformEvent::Type;
    std::vector<eng::PlatformEvent> got;
    // Moves and resizes can come from the window system at any time, so they are left out of the
    // count.
    for (auto& x : ev)
        if (x.type != T::PointerMove && x.type != T::Resized) got.push_back(x);
    // SDL gives finger positions as fractions of the window, so they are scaled by the drawable
    // size: 0.5 and 0.25 become half the width and a quarter of the height.
    const glm::vec2 px = glm::vec2(platform->drawable_size());
    // Two mouse events, two finger events, two keys, Background, Foreground and Quit make nine. It
    // is an ASSERT because the checks below index up to 8.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(got[0].type, T::PointerDown);
    EXPECT_NEAR(got[0].pos.x, 30.0f, 0.5f);
    EXPECT_NEAR(got[0].pos.y, 40.0f, 0.5f);
    EXPECT_EQ(got[1].type, T::PointerUp);
    EXPECT_EQ(got[2].type, T::PointerDown);
    EXPECT_NEAR(got[2].pos.x, px.x * 0.5f, 0.5f);
    EXPECT_NEAR(got[2].pos.y, px.y * 0.25f, 0.5f);
    EXPECT_EQ(got[3].type, T::PointerUp);
    EXPECT_EQ(got[4].type, T::KeyDown);
    EXPECT_EQ(got[4].key, "space");
    EXPECT_EQ(got[5].key, "f1");
    EXPECT_EQ(got[6].type, T::Background);
    EXPECT_EQ(got[7].type, T::Foreground);
    EXPECT_EQ(got[8].type, T::Quit);
}

} // namespace
