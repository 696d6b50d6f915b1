/*
 * Draws a frame's backdrop, meshes, overlay quads and insets with OpenGL into an off-screen
 * target, then copies that target to the window. render() drives it: it sizes the targets, finds
 * the rectangle that changed, redraws it, adds the insets and presents. Textures and meshes are
 * uploaded on first use into maps keyed by id, refreshed when their version changes and dropped
 * when unused for long. On a CPU rasteriser the target keeps the last picture, and draw hashes
 * from two successive frames decide what is redrawn. Everything here, the destructor included,
 * needs the GL context current.
 */
#include "engine/render/gl_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/log.h"
#include "engine/render/image_baker.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {
namespace {

// Lighting is done in linear space, with a gamma of 2 (a square and a square root instead of two
// powers per pixel; next to 2.2 the difference does not show). Diffuse light, the day side and the rim change slowly over a
// surface, so they are worked out per vertex (a planet's sphere has a vertex every few pixels);
// only the texture, its glow and the specular highlight are per pixel. On a CPU rasteriser the
// pixel stage is nearly all of a frame.
const char* const kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewproj;
uniform mat3 u_normal_mat;
uniform bool u_lit;
uniform bool u_two_sided;
uniform vec3 u_light_dir;    // normalised, towards the light
uniform vec3 u_light_lin;    // light colour, linear
uniform vec3 u_ambient_lin;
uniform vec3 u_cam_pos;
uniform float u_rim;
uniform vec3 u_rim_color;
uniform float u_rim_power;
uniform float u_rim_soft;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_light;     // multiplies the linear albedo
out vec3 v_rim;       // linear rim light, added
out float v_glow_mix; // self-lit parts show more on the night side
out float v_spec_gate;
vec3 lin(vec3 c) { return c * c; }
void main() {
    vec4 w = u_model * vec4(a_pos, 1.0);
    v_world = w.xyz;
    vec3 n = normalize(u_normal_mat * a_normal);
    vec3 v = normalize(u_cam_pos - w.xyz);
    if (u_two_sided && dot(n, v) < 0.0) n = -n;
    v_normal = n;
    v_uv = a_uv;
    v_color = a_color;
    float ndl = dot(n, u_light_dir);
    float day = 1.0;
    v_light = vec3(1.0);
    v_glow_mix = 1.0;
    v_spec_gate = 0.0;
    if (u_lit) {
        day = smoothstep(-0.25, 0.45, ndl);
        // a slightly wrapped terminator reads softer on spheres
        float diff = clamp((ndl + 0.08) / 1.08, 0.0, 1.0);
        v_light = u_ambient_lin + u_light_lin * diff;
        v_glow_mix = mix(1.0, 0.45, day);
        v_spec_gate = smoothstep(0.0, 0.2, ndl);
    }
    v_rim = vec3(0.0);
    if (u_rim > 0.0) {
        float d = clamp(dot(n, v), 0.0, 1.0);
        float r = pow(1.0 - d, u_rim_power) * u_rim;
        if (u_rim_soft > 0.0) {
            float s = smoothstep(0.0, u_rim_soft, d);
            r *= s * s;
        }
        if (u_lit) r *= 0.02 + 0.98 * day * day;
        v_rim = lin(u_rim_color * min(r, 2.0)); // rim strength reads as seen, not as light
    }
    gl_Position = u_viewproj * w;
}
)";

// The output is premultiplied by alpha so one blend function pair serves alpha and additive
// draws, and the rim adds light without occluding. Built in variants with and without a
// texture, a glow map and the highlight: a CPU driver runs the parts a uniform turns off too.
const char* const kMeshFs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_light;
in vec3 v_rim;
in float v_glow_mix;
in float v_spec_gate;
uniform sampler2D u_tex;
uniform sampler2D u_glow;
uniform bool u_has_glow;
uniform bool u_lit;
uniform bool u_blended;
uniform vec4 u_color;
uniform vec3 u_emissive_lin;
uniform float u_specular;
uniform float u_shininess;
uniform vec3 u_light_dir;
uniform vec3 u_light_lin;
uniform vec3 u_cam_pos;
out vec4 o_color;
vec3 lin(vec3 c) { return c * c; }
vec3 gam(vec3 c) { return sqrt(max(c, vec3(0.0))); }
void main() {
#if TEXTURED
    vec4 base = texture(u_tex, v_uv) * u_color * v_color;
#else
    vec4 base = u_color * v_color;
#endif
    vec3 col = lin(base.rgb) * v_light + u_emissive_lin;
    float mask = 1.0;
#if GLOW
    vec4 glow = texture(u_glow, v_uv);
    col += lin(glow.rgb) * v_glow_mix;
    mask = glow.a;
#endif
#if SPECULAR
    if (u_lit && u_specular > 0.0) {
        vec3 n = normalize(v_normal);
        if (!gl_FrontFacing) n = -n;
        vec3 h = normalize(u_light_dir + normalize(u_cam_pos - v_world));
        col += u_light_lin * pow(max(dot(n, h), 0.0), u_shininess) * u_specular * mask * v_spec_gate;
    }
#endif
    float a = clamp(base.a, 0.0, 1.0);
    if (u_blended) o_color = vec4(gam(col) * a + gam(v_rim), a);
    else o_color = vec4(gam(col + v_rim), 1.0);
}
)";

// Unlit draws with no rim, glow, emissive or highlight (the frame's glows, the people's lights):
// what the full program gives them reduces to the vertex colour times the texture, so they skip
// its per-pixel squares, roots and branches. They are most of a busy frame's fill.
const char* const kPlainVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_mvp;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_mvp * vec4(a_pos, 1.0);
}
)";

const char* const kPlainFs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform vec4 u_color;
uniform bool u_blended;
out vec4 o_color;
void main() {
    vec4 base = texture(u_tex, v_uv) * u_color * v_color;
    float a = clamp(base.a, 0.0, 1.0);
    o_color = u_blended ? vec4(max(base.rgb, vec3(0.0)) * a, a) : vec4(max(base.rgb, vec3(0.0)), 1.0);
}
)";

// Positions arrive in the frame's own units with y pointing down, and are flipped for GL. With
// u_screen 800 x 600, (0, 0) becomes (-1, 1), the top left corner, and (800, 600) becomes (1, -1).
// v_screen is the same position as a 0 to 1 fraction with its origin at the bottom left; the
// cutout test works in that space, so it does not depend on the quad's own size or uv.
const char* const kQuadVs = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_screen;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_screen = vec2(a_pos.x / u_screen.x, 1.0 - a_pos.y / u_screen.y);
    gl_Position = vec4(a_pos.x / u_screen.x * 2.0 - 1.0, 1.0 - a_pos.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// A cutout makes a hole: open is 1 inside the shape, and the quad's alpha is multiplied by 1 -
// open. A rectangle with uscale 0.6 leaves a window 0.4 of the screen wide, since half_size is (1
// - 0.6) / 2 = 0.2. A circle's x distance is scaled by the aspect ratio, so its radius counts in
// screen heights: 0.5 on a 1600 x 900 screen is 450 units in both directions.
const char* const kQuadFs = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec2 v_screen;
uniform sampler2D u_tex;
uniform int u_cut;      // 0 none, 1 rectangle, 2 circle
uniform vec4 u_cut_v;   // rectangle: u v uscale vscale; circle: u v radius
uniform vec2 u_screen;
out vec4 o_color;
void main() {
    vec4 c = texture(u_tex, v_uv) * v_color;
    if (u_cut != 0) {
        vec2 d = v_screen - u_cut_v.xy;
        float px = 1.5 / u_screen.y; // a soft edge of about a pixel and a half
        float open;
        if (u_cut == 1) {
            vec2 half_size = (vec2(1.0) - u_cut_v.zw) * 0.5;
            vec2 out_by = abs(d) - half_size;
            open = 1.0 - smoothstep(-px, px, max(out_by.x, out_by.y * u_screen.y / u_screen.x));
        } else {
            float r = length(vec2(d.x * u_screen.x / u_screen.y, d.y));
            open = 1.0 - smoothstep(u_cut_v.z - 4.0 * px, u_cut_v.z, r);
        }
        c.a *= 1.0 - open;
    }
    o_color = vec4(c.rgb * c.a, c.a);
}
)";

// The attribute pointers set in init() follow this layout: position at 0, uv at 1, colour at 2,
// all floats. A change of field order or type has to be made there and in kQuadVs as well.
struct QuadVertex {
    float x, y, u, v;
    float r, g, b, a;
};

// Cache entry for one image id. version, smooth and repeat record what was uploaded, so
// texture_for can tell whether the image has changed since. width and height tell it whether the
// existing storage can be filled again.
struct GpuTexture {
    GLuint tex = 0;
    uint64_t version = 0;
    uint64_t serial = 0; // bumped at every upload: what a cached picture of it depends on
    bool mips = false;   // made when a mesh first draws it; overlay quads never need them
    uint64_t last_used = 0;
    int width = 0, height = 0;
    bool smooth = true, repeat = false;
};

// Cache entry for one mesh id. A count of 0 marks a mesh that was looked at and refused; draw_mesh
// and mesh_rect skip it without checking its indices again.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    uint64_t version = 0;
    uint64_t last_used = 0;
    glm::vec3 center{0.0f}; // bounding sphere in model space
    float radius = 0.0f;
};

// Pixel rectangle of the target, GL orientation (origin bottom left), x1/y1 exclusive.
struct PixRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    // An empty side is ignored instead of merged: the default rectangle sits at 0, 0 and would
    // otherwise pull the union to the bottom left corner. This lets find_dirty start from an empty
    // rectangle and add to it.
    PixRect unite(const PixRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // Rectangles that do not overlap give one whose ends are crossed, such as x0 = 50 and x1 = 20.
    // empty() reports that as empty and area() as 0, so callers test the result with empty()
    // before using its sizes.
    PixRect cut(const PixRect& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// What one draw put on screen: a hash of everything it depends on and where it can reach.
struct DrawMark {
    uint64_t hash = 0;
    PixRect rect;
};

// Running hash over raw bytes, where each byte is mixed in before a multiplication, so the order
// of the values counts as well as the values. Pass plain values without padding, and ids or stamps
// in place of pointers: padding bytes may differ between equal structs. Two floats that compare
// equal but differ in bits, such as 0.0 and -0.0, merely cause a redraw that was not needed.
struct Hasher {
    uint64_t h = 1469598103934665603ULL;
    void bytes(const void* p, size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ULL;
    }
    template <class T> Hasher& operator()(const T& v) {
        bytes(&v, sizeof v);
        return *this;
    }
};

// Returns 0 with the driver's log in err when the source does not compile; the log is cut to what
// fits in the buffer. The failed shader object is deleted here, so the caller has nothing to
// release.
GLuint compile(GLenum type, const char* src, std::string& err) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        err = buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Returns a program the caller owns, or 0 with the reason in err. Each early return deletes what
// was made up to that point.
GLuint link(const char* vs, const char* fs, std::string& err) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, err);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, err);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader that is attached to a program is only flagged for deletion, and goes away together
    // with the program. After this the program is the one name that has to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[1024];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        err = buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Around calls into the GL driver: software drivers keep pointers to their allocations in JIT
// memory the leak checker does not scan, so their bookkeeping would be reported as ours.
#if defined(__SANITIZE_ADDRESS__)
using DriverScope = __lsan::ScopedDisabler;
#else
struct DriverScope {};
#endif

// Colours given once per draw go linear here instead of in every pixel.
glm::vec3 to_linear(glm::vec3 c) { return c * c; }

// The product is worked out in size_t because it can pass the range of int: 40000 x 40000 x 4 is
// 6.4 billion bytes. A pixel buffer larger than needed is accepted, a shorter one is not, since GL
// would read past its end during the upload.
bool image_valid(const ImageData& img) {
    return img.width > 0 && img.height > 0 &&
           img.rgba.size() >= static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4u;
}

// Pixels given, or a generated image (made on first use, its pixels gone once on the GPU).
bool has_picture(const ImagePtr& img) { return img && (img->make || image_valid(*img)); }

} // namespace

// Holds the GL objects and the state that carries over between frames. A name of 0 means the
// object does not exist, which delete_targets() and the fallbacks for the resolve target, the
// backdrop and the plain program rely on.
struct GlRenderer::Impl {
    bool ok = false;
    std::string error;
    int samples = 0;
    bool software = false;
    std::string driver_text; // GL_RENDERER
    glm::ivec2 target{0};
    glm::ivec2 fbo_size{0};
    GLuint fbo_draw = 0, rb_color = 0, rb_depth = 0;
    GLuint fbo_resolve = 0, rb_resolve = 0; // only with multisampling
    bool have_frame = false;
    // The backdrop drawn once at the target size and copied in each frame: a full-screen
    // textured quad is the single largest fill on a CPU rasteriser.
    GLuint fbo_backdrop = 0, rb_backdrop = 0;
    // Which image and version the kept backdrop shows. They mean something only while fbo_backdrop
    // is not 0 and backdrop_size equals fbo_size; backdrop_cached() checks all four before reusing
    // the picture.
    uint64_t backdrop_id = 0, backdrop_version = 0;
    glm::ivec2 backdrop_size{0};

    GLuint quad_prog = 0, plain_prog = 0;
    GLuint bound_prog = 0; // within the mesh pass
    struct {
        GLint mvp, tex, color, blended;
    } pu{};
    // One set of locations per program variant. A variant lacks some of these uniforms, and their
    // location is then -1, which GL ignores when a value is set. That lets draw_mesh set the same
    // list for each variant.
    struct MeshUniforms {
        GLint model, viewproj, normal_mat, tex, glow, has_glow, lit, two_sided, blended, color, emissive, rim,
            rim_color, rim_power, rim_soft, specular, shininess, light_dir, light_color, ambient, cam_pos;
    };
    // by kTextured | kGlow | kSpecular; kFullMesh has all and draws whatever another lacks
    static constexpr int kTextured = 1, kGlow = 2, kSpecular = 4, kFullMesh = 7;
    GLuint mesh_progs[8] = {};
    // Remembers a failed build, so a shader the driver rejects is compiled and logged once and not
    // again for each draw.
    bool mesh_failed[8] = {};
    MeshUniforms mus[8] = {};
    GLuint mesh_prog = 0; // the full one, once built
    bool ensure_mesh_variant(int v);
    GLint qu_screen = -1, qu_tex = -1, qu_cut = -1, qu_cut_v = -1;

    GLuint quad_vao = 0, quad_vbo = 0, quad_ibo = 0;
    size_t quad_ibo_quads = 0;
    std::vector<QuadVertex> quad_verts;
    GLuint white = 0;

    uint64_t frame = 0;
    std::unordered_map<uint64_t, GpuTexture> textures;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    GlRenderStats stats;

    // Redraw of only what changed, on a CPU rasteriser: the picture of the last frame stays in
    // the target, and draws are compared with the last frame's by content and order.
    uint64_t last_scene_hash = 0;
    // True while last_meshes and last_quads describe exactly what fbo_draw shows. Anything that
    // changes the target in another way must clear it, or the next comparison would keep pixels
    // that no longer fit.
    bool last_valid = false;
    bool had_insets = false;
    std::vector<DrawMark> last_meshes, last_quads, cur_meshes, cur_quads;
    std::vector<PixRect> dirty;

    bool init(int msaa);
    void destroy();
    bool ensure_targets(glm::ivec2 size);
    void delete_targets();
    // The framebuffer that can be copied or read as plain pixels. glReadPixels does not work on a
    // multisampled framebuffer, so the resolved one is used when there is one.
    GLuint read_fbo() const { return fbo_resolve ? fbo_resolve : fbo_draw; }
    bool backdrop_cached(const ImagePtr& background, int width, int height);
    GLuint texture_for(const ImagePtr& img); // 0: a generated image still being made
    GLuint mesh_texture(const ImagePtr& img); // with mipmaps: meshes shrink with distance
    bool ensure_mesh_prog();
    bool generated_ready(const ImagePtr& img);
    const GpuMesh* mesh_for(const MeshPtr& mesh);
    void evict();
    void draw_mesh(const MeshDraw& d, const FrameDraw& f, const glm::mat4& viewproj);
    void draw_insets(const FrameDraw& f, glm::ivec2 size);
    void draw_quads(int width, int height, const ImagePtr& background, const std::vector<QuadDraw>& overlay,
                    const PixRect* only = nullptr);
    uint64_t texture_stamp(const ImagePtr& img);
    PixRect mesh_rect(const MeshDraw& d, const glm::mat4& viewproj);
    void mark_draws(const FrameDraw& f, const glm::mat4& viewproj);
    void find_dirty(uint64_t scene_hash);
    void set_blend(Blend b);
};

// The 3D program is built when the first mesh is drawn: the loading screen draws none, and a
// CPU driver's compiler is most of a start-up.
bool GlRenderer::Impl::ensure_mesh_variant(int v) {
    if (mesh_progs[v]) return true;
    if (mesh_failed[v]) return false;
    DriverScope driver;
    std::string err;
    // kMeshFs carries no #version line because the three switches go in front of it, and GLSL
    // wants #version before anything else. For v = 5, textured with a highlight, the text starts
    // with TEXTURED 1, GLOW 0, SPECULAR 1.
    std::string fs = std::string("#version 330 core\n#define TEXTURED ") + (v & kTextured ? "1" : "0") +
                     "\n#define GLOW " + (v & kGlow ? "1" : "0") + "\n#define SPECULAR " + (v & kSpecular ? "1" : "0") +
                     kMeshFs;
    GLuint prog = link(kMeshVs, fs.c_str(), err);
    if (!prog) {
        mesh_failed[v] = true;
        log_error("renderer: mesh shader failed: " + err);
        return false;
    }
    auto loc = [prog](const char* n) { return glGetUniformLocation(prog, n); };
    // The list is positional: it must stay in the order in which MeshUniforms declares its fields,
    // or values end up in the wrong uniforms without any error.
    mus[v] = {loc("u_model"),     loc("u_viewproj"),     loc("u_normal_mat"), loc("u_tex"),        loc("u_glow"),
              loc("u_has_glow"),  loc("u_lit"),          loc("u_two_sided"),  loc("u_blended"),    loc("u_color"),
              loc("u_emissive_lin"), loc("u_rim"),       loc("u_rim_color"),  loc("u_rim_power"),  loc("u_rim_soft"),
              loc("u_specular"),  loc("u_shininess"),    loc("u_light_dir"),  loc("u_light_lin"),  loc("u_ambient_lin"),
              loc("u_cam_pos")};
    glUseProgram(prog);
    // Sampler units are stored in the program, so setting them once after the link is enough: unit
    // 0 for the texture, unit 1 for the glow map. glUniform acts on the program in use, hence the
    // glUseProgram just before.
    glUniform1i(mus[v].tex, 0);
    glUniform1i(mus[v].glow, 1);
    mesh_progs[v] = prog;
    return true;
}

// Must have returned true before draw_mesh is called. The full variant is required, and without it
// no mesh is drawn while the overlay still is. The plain program is an optional shortcut: if it
// fails, plain_prog stays 0 and draw_mesh never picks it.
bool GlRenderer::Impl::ensure_mesh_prog() {
    if (mesh_prog) return true;
    if (!ensure_mesh_variant(kFullMesh)) return false;
    mesh_prog = mesh_progs[kFullMesh];
    DriverScope driver;
    std::string err;
    plain_prog = link(kPlainVs, kPlainFs, err);
    if (plain_prog) {
        auto ploc = [this](const char* n) { return glGetUniformLocation(plain_prog, n); };
        pu = {ploc("u_mvp"), ploc("u_tex"), ploc("u_color"), ploc("u_blended")};
        glUseProgram(plain_prog);
        glUniform1i(pu.tex, 0);
    } else {
        log_error("renderer: plain mesh shader failed, the full one draws everything: " + err);
    }
    return true;
}

// On failure error holds the reason and the constructor leaves ok false, after which render() and
// read_pixels() return at once. Objects made before the failure stay in their members for
// destroy() to release.
bool GlRenderer::Impl::init(int msaa) {
    DriverScope driver;
    // epoxy gives the version as major * 10 + minor, so 33 stands for 3.3, the version the shaders
    // are written for.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version());
        return false;
    }
    std::string err;
    quad_prog = link(kQuadVs, kQuadFs, err);
    if (!quad_prog) {
        error = "quad shader failed: " + err;
        return false;
    }
    qu_screen = glGetUniformLocation(quad_prog, "u_screen");
    qu_tex = glGetUniformLocation(quad_prog, "u_tex");
    qu_cut = glGetUniformLocation(quad_prog, "u_cut");
    qu_cut_v = glGetUniformLocation(quad_prog, "u_cut_v");
    glUseProgram(quad_prog);
    glUniform1i(qu_tex, 0);
    glGenVertexArrays(1, &quad_vao);
    glGenBuffers(1, &quad_vbo);
    glGenBuffers(1, &quad_ibo);
    // The attribute setup and the index buffer binding are recorded in the vertex array, so
    // draw_quads needs to bind only quad_vao to get them back. GL_ARRAY_BUFFER itself is not
    // recorded; the attribute pointers capture the buffer bound at the time they are set.
    glBindVertexArray(quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quad_ibo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex), reinterpret_cast<void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);

    // One white texel stands in for a missing texture. Sampling it multiplies by 1, so untextured
    // quads and meshes go through the same code and show their plain colour.
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    const auto* renderer_name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString returns null on an error, and a std::string must not be built from null.
    driver_text = renderer_name ? renderer_name : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (driver_text.find(soft) != std::string::npos) software = true;
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    // On a CPU rasteriser every sample is paid for in shading, memory and the resolve.
    samples = msaa > 1 && !software ? std::min(msaa, static_cast<int>(max_samples)) : 0;
    // One sample per pixel is no multisampling, so it counts as 0 and the resolve target is left
    // out. A request for 8 on a driver whose maximum is 4 gives 4.
    if (samples < 2) samples = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL keeps an error flag until it is asked for, so this one check covers the calls made above
    // it.
    GLenum e = glGetError();
    if (e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

// Also runs after an init() that stopped half way, so the single objects are tested for 0 first.
// The cached textures and meshes have to be deleted before their maps are cleared, since the maps
// hold the only record of their names.
void GlRenderer::Impl::destroy() {
    DriverScope driver;
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.tex);
    for (auto& [id, m] : meshes) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        glDeleteVertexArrays(1, &m.vao);
    }
    textures.clear();
    meshes.clear();
    if (white) glDeleteTextures(1, &white);
    if (quad_vbo) glDeleteBuffers(1, &quad_vbo);
    if (quad_ibo) glDeleteBuffers(1, &quad_ibo);
    if (quad_vao) glDeleteVertexArrays(1, &quad_vao);
    for (GLuint p : mesh_progs)
        if (p) glDeleteProgram(p);
    if (plain_prog) glDeleteProgram(plain_prog);
    if (quad_prog) glDeleteProgram(quad_prog);
    delete_targets();
}

void GlRenderer::Impl::delete_targets() {
    GLuint rbs[] = {rb_color, rb_depth, rb_resolve, rb_backdrop};
    // GL skips names of 0, so targets that were never made need no test of their own.
    glDeleteRenderbuffers(4, rbs);
    GLuint fbos[] = {fbo_draw, fbo_resolve, fbo_backdrop};
    glDeleteFramebuffers(3, fbos);
    fbo_draw = fbo_resolve = fbo_backdrop = rb_color = rb_depth = rb_resolve = rb_backdrop = 0;
    // Forgetting what the backdrop showed makes backdrop_cached() draw it afresh into the next
    // target.
    backdrop_id = backdrop_version = 0;
    backdrop_size = {0, 0};
}

// The frame is drawn off screen (multisampled when asked, then resolved) and copied to the
// window, so read_pixels works after the swap and on drivers without a readable back buffer.
bool GlRenderer::Impl::ensure_targets(glm::ivec2 size) {
    // fbo_draw is tested as well because a matching size alone does not show that a target exists.
    if (size == fbo_size && fbo_draw) return true;
    DriverScope driver;
    delete_targets();
    fbo_size = size;
    // The new target has no picture in it yet; read_pixels() refuses until render() has finished a
    // frame.
    have_frame = false;
    glGenRenderbuffers(1, &rb_color);
    glGenRenderbuffers(1, &rb_depth);
    glGenFramebuffers(1, &fbo_draw);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_color);
    // With 0 samples this call allocates an ordinary single-sample buffer, so both cases share it.
    // Colour and depth must have the same sample count, or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_draw);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_depth);
    // The status belongs to the framebuffer bound at this moment, so it is read before the resolve
    // framebuffer is bound, and its answer is combined with that one's below.
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (samples > 0) {
        glGenRenderbuffers(1, &rb_resolve);
        glGenFramebuffers(1, &fbo_resolve);
        glBindRenderbuffer(GL_RENDERBUFFER, rb_resolve);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_resolve);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_resolve);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        log_error("renderer: off-screen target " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                  " is incomplete");
        // Nothing half made is kept. With fbo_draw at 0 the next frame does not take the early
        // return and tries to allocate again.
        delete_targets();
        fbo_size = {0, 0};
        return false;
    }
    return true;
}

// Draws the backdrop into its own target when the image or the size changed. False when it
// cannot be kept (multisampled targets take no copy from a plain one); it is drawn as a quad then.
bool GlRenderer::Impl::backdrop_cached(const ImagePtr& background, int width, int height) {
    if (samples > 0 || !background) return false;
    if (fbo_backdrop && backdrop_id == background->id && backdrop_version == background->version &&
        backdrop_size == fbo_size)
        return true;
    // A generated image that is still being made gives 0 here. The function then returns false
    // before it touches a target, and the frame shows the clear colour where the backdrop will be.
    if (!has_picture(background) || texture_for(background) == 0) return false;
    DriverScope driver;
    if (!fbo_backdrop) {
        glGenFramebuffers(1, &fbo_backdrop);
        glGenRenderbuffers(1, &rb_backdrop);
    }
    // Storage is allocated only when the size changed; a new image at the same size is drawn into
    // the existing buffer.
    if (backdrop_size != fbo_size) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb_backdrop);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, fbo_size.x, fbo_size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_backdrop);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_backdrop);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            // Without a complete framebuffer both names are given back and render() draws the
            // backdrop as a quad instead.
            glDeleteFramebuffers(1, &fbo_backdrop);
            glDeleteRenderbuffers(1, &rb_backdrop);
            fbo_backdrop = rb_backdrop = 0;
            backdrop_size = {0, 0};
            return false;
        }
        backdrop_size = fbo_size;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_backdrop);
    glViewport(0, 0, fbo_size.x, fbo_size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // draw_quads draws into whatever framebuffer and viewport are set, which is why both are set
    // above. width and height are the frame's own units, and together with fbo_size they decide
    // how the image is cropped.
    draw_quads(width, height, background, {});
    // Stored after drawing, because texture_for may raise the version when a generated image's
    // pixels arrive. A version read earlier would already be out of date and cause another redraw.
    backdrop_id = background->id;
    backdrop_version = background->version;
    return true;
}

// A generated image: on the GPU already, its pixels just made, or asked for now.
bool GlRenderer::Impl::generated_ready(const ImagePtr& img) {
    // The cases are tried from cheapest to dearest: a current texture needs no pixels, valid
    // pixels only wait for their upload, finished work is picked up, and otherwise the work is
    // requested. While nothing can be picked up, each call asks again and returns false, so the
    // image appears in a later frame without blocking this one.
    auto it = textures.find(img->id);
    if (it != textures.end() && it->second.version == img->version) return true;
    if (image_valid(*img)) return true;
    if (auto made = ImageBaker::get().take(img->id)) {
        // Only this thread fills it in; game code holds the handle but never its pixels.
        auto& dst = const_cast<ImageData&>(*img);
        dst.width = made->width;
        dst.height = made->height;
        dst.rgba = std::move(made->rgba);
        dst.smooth = made->smooth;
        dst.repeat = made->repeat;
        dst.mipmaps = made->mipmaps;
        // The new version no longer matches the one of a texture uploaded earlier, so texture_for
        // uploads these pixels.
        ++dst.version;
        return image_valid(dst);
    }
    ImageBaker::get().request(img->id, img->make);
    return false;
}

GLuint GlRenderer::Impl::mesh_texture(const ImagePtr& img) {
    GLuint tex = texture_for(img);
    // A result of 0 or white has no entry of its own in textures, so it must leave here before the
    // lookup below. Images that are not smooth or do not want mipmaps keep the filter texture_for
    // gave them.
    if (!tex || tex == white || !img->smooth || !img->mipmaps) return tex;
    GpuTexture& t = textures[img->id];
    // texture_for clears this flag at each upload, so the smaller levels are built again from the
    // new pixels the next time a mesh uses them. Overlay quads that share the image then sample
    // with the mipmap filter too.
    if (!t.mips) {
        DriverScope driver;
        glBindTexture(GL_TEXTURE_2D, tex);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        t.mips = true;
    }
    return tex;
}

// Three kinds of answer: the image's texture, white when there is no usable image, and 0 while a
// generated image is not ready. Callers must test for 0 and leave the draw out, because binding 0
// would not give them a usable texture. Each successful call also sets last_used, which keeps the
// entry from being evicted.
GLuint GlRenderer::Impl::texture_for(const ImagePtr& img) {
    if (!img) return white;
    if (img->make) {
        if (!generated_ready(img)) return 0;
        auto it = textures.find(img->id);
        if (it != textures.end() && it->second.version == img->version) {
            it->second.last_used = frame;
            return it->second.tex;
        }
    }
    if (!image_valid(*img)) return white;
    auto [it, fresh] = textures.try_emplace(img->id);
    GpuTexture& t = it->second;
    t.last_used = frame;
    if (!fresh && t.version == img->version && t.smooth == img->smooth && t.repeat == img->repeat) return t.tex;
    DriverScope driver;
    if (fresh) glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    // Storage of the same size is filled again in place. A new entry or another size needs
    // glTexImage2D, which allocates.
    if (!fresh && t.width == img->width && t.height == img->height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img->width, img->height, GL_RGBA, GL_UNSIGNED_BYTE, img->rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->rgba.data());
    }
    t.mips = false;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, img->smooth ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, img->smooth ? GL_LINEAR : GL_NEAREST);
    GLint wrap = img->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.version = img->version;
    t.width = img->width;
    t.height = img->height;
    t.smooth = img->smooth;
    t.repeat = img->repeat;
    ++t.serial;
    ++stats.uploads;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    // From here on image_valid() is false for this image, which is why has_picture() accepts one
    // that has a make function.
    if (img->make) { // made again from its recipe if it is ever needed after an eviction
        auto& dst = const_cast<ImageData&>(*img);
        std::vector<uint8_t>().swap(dst.rgba);
    }
    return t.tex;
}

// Returns null for a mesh without at least one triangle. The pointer goes into an unordered_map,
// whose elements stay put when others are added, so it holds until evict() erases the entry;
// render() calls evict() after all drawing is done.
const GpuMesh* GlRenderer::Impl::mesh_for(const MeshPtr& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.size() < 3) return nullptr;
    auto [it, fresh] = meshes.try_emplace(mesh->id);
    GpuMesh& m = it->second;
    m.last_used = frame;
    if (!fresh && m.version == mesh->version) return &m;
    DriverScope driver;
    if (fresh) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        auto attr = [](GLuint i, GLint n, size_t off) {
            glEnableVertexAttribArray(i);
            glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(off));
        };
        attr(0, 3, offsetof(Vertex, pos));
        attr(1, 3, offsetof(Vertex, normal));
        attr(2, 2, offsetof(Vertex, uv));
        attr(3, 4, offsetof(Vertex, color));
    } else {
        // Binding the vertex array brings back its index buffer, but the array buffer binding is
        // not part of it and has to be made again, or the vertices would go into some other
        // buffer.
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    }
    // Indices past the vertex list would read outside the buffer; such a mesh is not drawn.
    const auto nv = static_cast<uint32_t>(mesh->vertices.size());
    if (std::any_of(mesh->indices.begin(), mesh->indices.end(), [nv](uint32_t i) { return i >= nv; })) {
        // The version is still stored below, so the indices are not scanned again in each frame; a
        // new version of the mesh gets a new check.
        m.count = 0;
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices.size() * sizeof(Vertex)),
                     mesh->vertices.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                     mesh->indices.data(), GL_STATIC_DRAW);
        // Indices left over after the last whole triangle are dropped: 8 indices draw as 6.
        m.count = static_cast<GLsizei>(mesh->indices.size() / 3 * 3);
        glm::vec3 lo(mesh->vertices[0].pos), hi(lo);
        for (const Vertex& v : mesh->vertices) {
            lo = glm::min(lo, v.pos);
            hi = glm::max(hi, v.pos);
        }
        // The centre is the middle of the bounding box, and the radius is the distance from there
        // to the farthest vertex. Vertices at x = -1 and x = 3 on one line give centre 1 and
        // radius 2. mesh_rect() relies on no vertex lying outside this sphere.
        m.center = (lo + hi) * 0.5f;
        m.radius = 0.0f;
        for (const Vertex& v : mesh->vertices) m.radius = std::max(m.radius, glm::length(v.pos - m.center));
    }
    glBindVertexArray(0);
    m.version = mesh->version;
    ++stats.uploads;
    return &m;
}

void GlRenderer::Impl::evict() {
    for (auto it = textures.begin(); it != textures.end();) {
        // frame only grows and last_used is copied from it, so the unsigned difference cannot wrap
        // below zero. An evicted entry is simply uploaded again when something asks for it; a
        // generated image is made again first.
        if (frame - it->second.last_used > kEvictAfterFrames) {
            glDeleteTextures(1, &it->second.tex);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (frame - it->second.last_used > kEvictAfterFrames) {
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            glDeleteVertexArrays(1, &it->second.vao);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Both blended modes take the source at full strength because the shaders have already multiplied
// colour by alpha. A white source at alpha 0.25 over 0.4 gives 0.25 + 0.4 * 0.75 = 0.55 with Alpha
// and 0.25 + 0.4 = 0.65 with Additive.
void GlRenderer::Impl::set_blend(Blend b) {
    switch (b) {
    case Blend::Opaque: glDisable(GL_BLEND); break;
    case Blend::Alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case Blend::Additive:
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    }
}

// Expects ensure_mesh_prog() to have succeeded and the target, viewport, depth test and cull side
// to be set by the pass. It changes blending, the depth mask, culling and the winding for its own
// draw, so the pass puts those back when its meshes are done.
void GlRenderer::Impl::draw_mesh(const MeshDraw& d, const FrameDraw& f, const glm::mat4& viewproj) {
    const GpuMesh* m = mesh_for(d.mesh);
    if (!m || m->count == 0) return;
    GLuint tex = mesh_texture(d.texture);
    GLuint glow = d.glow_map ? mesh_texture(d.glow_map) : 0;
    if (tex == 0 || (d.glow_map && glow == 0)) return; // shown once its maps are made
    DriverScope driver;
    // specular is not tested because the highlight is computed for lit meshes only, and lit ones
    // are already excluded. A rim, glow map or emissive colour adds light the plain program has no
    // term for.
    const bool plain = plain_prog && !d.lit && d.rim <= 0.0f && !d.glow_map && d.emissive == glm::vec3(0.0f);
    if (plain) {
        if (bound_prog != plain_prog) glUseProgram(plain_prog);
        bound_prog = plain_prog;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        const glm::mat4 mvp = viewproj * d.model;
        glUniformMatrix4fv(pu.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniform4fv(pu.color, 1, glm::value_ptr(d.color));
        glUniform1i(pu.blended, d.blend != Blend::Opaque ? 1 : 0);
    } else {
        int v = (tex != white ? kTextured : 0) | (glow ? kGlow : 0) | (d.lit && d.specular > 0.0f ? kSpecular : 0);
        if (!ensure_mesh_variant(v)) v = kFullMesh;
        const MeshUniforms& mu = mus[v];
        if (bound_prog != mesh_progs[v]) glUseProgram(mesh_progs[v]);
        bound_prog = mesh_progs[v];
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, glow ? glow : white);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex);
        // Normals need the inverse transpose to stay perpendicular to the surface when the model
        // is scaled unevenly. With the model's own matrix, a sphere stretched along y would be lit
        // as if its sides leaned the wrong way.
        glm::mat3 nmat = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(mu.model, 1, GL_FALSE, glm::value_ptr(d.model));
        glUniformMatrix4fv(mu.viewproj, 1, GL_FALSE, glm::value_ptr(viewproj));
        glUniformMatrix3fv(mu.normal_mat, 1, GL_FALSE, glm::value_ptr(nmat));
        glUniform1i(mu.has_glow, glow ? 1 : 0);
        glUniform1i(mu.lit, d.lit ? 1 : 0);
        glUniform1i(mu.two_sided, d.double_sided ? 1 : 0);
        glUniform1i(mu.blended, d.blend != Blend::Opaque ? 1 : 0);
        glUniform4fv(mu.color, 1, glm::value_ptr(d.color));
        glUniform3fv(mu.emissive, 1, glm::value_ptr(to_linear(d.emissive)));
        glUniform1f(mu.rim, d.rim);
        glUniform3fv(mu.rim_color, 1, glm::value_ptr(d.rim_color));
        // In GLSL pow(0, y) is undefined for y <= 0, and the base is 0 where the surface faces the
        // camera directly. The lower bounds on this exponent and on shininess keep both away from
        // that case.
        glUniform1f(mu.rim_power, std::max(d.rim_power, 0.01f));
        glUniform1f(mu.rim_soft, d.rim_soft_edge);
        glUniform1f(mu.specular, d.specular);
        glUniform1f(mu.shininess, std::max(d.shininess, 1.0f));
        // f.light_dir may have any length. A zero vector cannot be normalised without producing
        // NaN, so it is replaced by a fixed direction along -z.
        const glm::vec3 l = glm::length(f.light_dir) > 0.0f ? glm::normalize(f.light_dir) : glm::vec3(0, 0, -1);
        glUniform3fv(mu.light_dir, 1, glm::value_ptr(l));
        glUniform3fv(mu.light_color, 1, glm::value_ptr(to_linear(f.light_color)));
        glUniform3fv(mu.ambient, 1, glm::value_ptr(to_linear(f.ambient)));
        glUniform3fv(mu.cam_pos, 1, glm::value_ptr(f.camera.position));
    }
    set_blend(d.blend);
    glDepthMask(d.depth_write ? GL_TRUE : GL_FALSE);
    if (d.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // A mirroring model or camera (negative scale, left-handed projection) flips the winding.
        bool mirrored = glm::determinant(glm::mat3(viewproj)) * glm::determinant(glm::mat3(d.model)) > 0.0f;
        // The usual right-handed GL projection negates z, so an ordinary draw has a negative
        // determinant product. One mirroring makes it positive and turns counter-clockwise
        // triangles clockwise, which would cull the visible side. Two mirrorings, one in the model
        // and one in the camera, cancel out.
        glFrontFace(mirrored ? GL_CW : GL_CCW);
    }
    glBindVertexArray(m->vao);
    glDrawElements(GL_TRIANGLES, m->count, GL_UNSIGNED_INT, nullptr);
    ++stats.draw_calls;
}

// Runs after the dirty rectangles, so each inset lies on top of the meshes and the overlay. Only
// depth is cleared for it; the picture underneath shows through wherever its meshes do not cover.
void GlRenderer::Impl::draw_insets(const FrameDraw& f, glm::ivec2 size) {
    if (!ensure_mesh_prog()) return;
    const float sx = static_cast<float>(size.x) / static_cast<float>(std::max(f.width, 1));
    const float sy = static_cast<float>(size.y) / static_cast<float>(std::max(f.height, 1));
    // draw_mesh reads the light and the camera from a FrameDraw, so this small one carries the
    // frame's light while its camera is replaced for each inset.
    FrameDraw lit; // the frame's light, the inset's eye
    lit.light_dir = f.light_dir;
    lit.light_color = f.light_color;
    lit.ambient = f.ambient;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_draw);
    for (const InsetDraw& in : f.insets) {
        int x0 = std::max(static_cast<int>(std::floor(in.rect.x * sx)), 0);
        int x1 = std::min(static_cast<int>(std::ceil((in.rect.x + in.rect.z) * sx)), size.x);
        int y1 = std::min(static_cast<int>(std::ceil((in.rect.y + in.rect.w) * sy)), size.y);
        int y0 = std::max(static_cast<int>(std::floor(in.rect.y * sy)), 0);
        // Rectangles wholly outside the target end up with crossed or equal edges here. They are
        // skipped, since glScissor rejects negative sizes.
        if (x1 <= x0 || y1 <= y0) continue;
        // the projection keeps the requested rectangle's shape; a cut edge only clips
        glViewport(static_cast<int>(in.rect.x * sx), size.y - static_cast<int>((in.rect.y + in.rect.w) * sy),
                   static_cast<int>(in.rect.z * sx), static_cast<int>(in.rect.w * sy));
        glEnable(GL_SCISSOR_TEST);
        // Inset rectangles count y from the top and GL counts from the bottom. In a target 600
        // high, rows 100 to 150 start at 600 - 150 = 450 and are 50 high.
        glScissor(x0, size.y - y1, x1 - x0, y1 - y0);
        glDepthMask(GL_TRUE);
        glClearDepth(1.0);
        // The scissor limits the clear to the inset. Without the clear, depth left by the main
        // scene could hide the inset's meshes.
        glClear(GL_DEPTH_BUFFER_BIT);
        lit.camera = in.camera;
        const glm::mat4 viewproj = in.camera.proj * in.camera.view;
        glUseProgram(mesh_prog);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glCullFace(GL_BACK);
        for (const MeshDraw& m : in.meshes)
            if (m.blend == Blend::Opaque) draw_mesh(m, lit, viewproj);
        for (const MeshDraw& m : in.meshes)
            if (m.blend != Blend::Opaque) draw_mesh(m, lit, viewproj);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glFrontFace(GL_CCW);
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(0, 0, size.x, size.y);
}

// Builds the vertices for all quads first, groups them into batches, then uploads once and draws.
// width and height are the frame's units, while only is in target pixels counted from the bottom.
// only limits the overlay and not the background, so the two are not passed together. The depth
// test, culling and depth writes are left off on return.
void GlRenderer::Impl::draw_quads(int width, int height, const ImagePtr& background,
                                  const std::vector<QuadDraw>& overlay, const PixRect* only) {
    const float fw = static_cast<float>(std::max(width, 1)), fh = static_cast<float>(std::max(height, 1));
    struct Batch {
        GLuint tex;
        Blend blend;
        glm::ivec4 scissor; // drawable pixels, z <= 0: none
        size_t first, count;
        Cutout cut = Cutout::None;
        glm::vec4 cut_values{0.0f};
    };
    std::vector<Batch> batches;
    quad_verts.clear();
    const float sx = static_cast<float>(fbo_size.x) / fw, sy = static_cast<float>(fbo_size.y) / fh;

    // uv holds the top left corner in x, y and the bottom right in z, w. The quad is skewed first
    // and then turned, both about its centre. A 100 x 40 quad with skew 0.5 has its top edge moved
    // 10 to the left and its bottom edge 10 to the right, as those lie at y = -20 and y = 20 from
    // the centre.
    auto push_quad = [&](glm::vec2 pos, glm::vec2 size, glm::vec4 uv, glm::vec4 c, float rot, float skew = 0.0f) {
        glm::vec2 corners[4] = {{0, 0}, {size.x, 0}, {size.x, size.y}, {0, size.y}};
        glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
        glm::vec2 centre = size * 0.5f;
        float cs = 1.0f, sn = 0.0f;
        if (rot != 0.0f) {
            cs = std::cos(rot);
            sn = std::sin(rot);
        }
        for (int i = 0; i < 4; ++i) {
            glm::vec2 p = corners[i] - centre;
            p.x += skew * p.y;
            p = glm::vec2(p.x * cs - p.y * sn, p.x * sn + p.y * cs) + centre + pos;
            quad_verts.push_back({p.x, p.y, uvs[i].x, uvs[i].y, c.r, c.g, c.b, c.a});
        }
    };

    // texture_for has to come before the size is read: a generated image gets its width and height
    // only when its pixels arrive, and until then the aspect could be a division by zero.
    if (has_picture(background) && texture_for(background) != 0) {
        // Cover the screen keeping the image's aspect; crop what sticks out.
        float ia = static_cast<float>(background->width) / static_cast<float>(background->height);
        float sa = fw / fh;
        glm::vec4 uv(0, 0, 1, 1);
        // An image of aspect 2.0 on a screen of 1.6 gives k = 0.8, so u runs from 0.1 to 0.9 and a
        // tenth is cut from each side. An image narrower than the screen loses its top and bottom
        // in the same way.
        if (ia > sa) {
            float k = sa / ia;
            uv.x = 0.5f - 0.5f * k;
            uv.z = 0.5f + 0.5f * k;
        } else {
            float k = ia / sa;
            uv.y = 0.5f - 0.5f * k;
            uv.w = 0.5f + 0.5f * k;
        }
        push_quad({0, 0}, {fw, fh}, uv, glm::vec4(1.0f), 0.0f);
        batches.push_back({texture_for(background), Blend::Opaque, glm::ivec4(0), 0, 1});
    }

    // a quad without a texture is drawn with the white one, never with whatever is bound
    GLuint last_id_tex = white;
    const ImageData* last_img = nullptr;
    for (const QuadDraw& q : overlay) {
        // A blended quad with no alpha adds 0 and leaves the target as it was, so it is not worth
        // a vertex. An opaque one replaces the pixels whatever its alpha.
        if (q.color.a <= 0.0f && q.blend != Blend::Opaque) continue;
        glm::ivec4 sc(0, 0, 0, 0);
        if (q.clip.z > 0.0f) {
            // Scissor boxes are whole pixels; round outwards so edge pixels stay visible.
            int x0 = static_cast<int>(std::floor(q.clip.x * sx));
            int x1 = static_cast<int>(std::ceil((q.clip.x + q.clip.z) * sx));
            int y0 = static_cast<int>(std::floor(q.clip.y * sy));
            int y1 = static_cast<int>(std::ceil((q.clip.y + q.clip.w) * sy));
            x0 = std::max(x0, 0);
            y0 = std::max(y0, 0);
            x1 = std::min(x1, fbo_size.x);
            y1 = std::min(y1, fbo_size.y);
            if (x1 <= x0 || y1 <= y0) continue; // clipped away entirely
            // Stored as GL wants it: x, y from the bottom, width, height. A clip from x = 10.4
            // with width 5.2 at scale 1 covers pixels 10 up to 16.
            sc = glm::ivec4(x0, fbo_size.y - y1, x1 - x0, y1 - y0);
        }
        // In a partial redraw each quad is confined to the rectangle being redrawn. Blending it a
        // second time onto pixels outside, which still hold it from the last frame, would make it
        // stronger there.
        if (only) {
            PixRect r = sc.z > 0 ? PixRect{sc.x, sc.y, sc.x + sc.z, sc.y + sc.w}.cut(*only) : *only;
            if (r.empty()) continue;
            sc = glm::ivec4(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
        }
        GLuint tex;
        // Neighbouring quads often share an image, for which this saves the lookup. It starts as
        // null paired with white, so a leading quad without a texture is covered as well.
        if (q.texture.get() == last_img) {
            tex = last_id_tex;
        } else {
            tex = texture_for(q.texture);
            last_img = q.texture.get();
            last_id_tex = tex;
        }
        if (tex == 0) continue; // still being made
        size_t index = quad_verts.size() / 4;
        push_quad(q.pos, q.size, q.uv, q.color, q.rotation, q.skew);
        if (!batches.empty()) {
            Batch& b = batches.back();
            // A quad may join only the batch directly before it. Merging with an earlier one would
            // save draw calls but change the painting order, and with it what overlaps what.
            if (b.tex == tex && b.blend == q.blend && b.scissor == sc && b.first + b.count == index &&
                b.cut == q.cutout && b.cut_values == q.cutout_values) {
                ++b.count;
                continue;
            }
        }
        batches.push_back({tex, q.blend, sc, index, 1, q.cutout, q.cutout_values});
    }
    size_t total = quad_verts.size() / 4;
    if (total == 0) return;
    DriverScope driver;

    // The index pattern is the same for each quad, so the buffer is written only when it is too
    // small and starts with room for 1024 quads. Each frame then uploads vertices alone.
    if (quad_ibo_quads < total) {
        size_t n = std::max<size_t>(total, 1024);
        std::vector<uint32_t> idx(n * 6);
        for (size_t i = 0; i < n; ++i) {
            // Four corners make two triangles that share the diagonal from corner 0 to corner 2.
            // Quad 2 starts at vertex 8 and gets 8, 9, 10 and 8, 10, 11.
            auto b = static_cast<uint32_t>(i * 4);
            uint32_t* o = &idx[i * 6];
            o[0] = b;
            o[1] = b + 1;
            o[2] = b + 2;
            o[3] = b;
            o[4] = b + 2;
            o[5] = b + 3;
        }
        // The index buffer is reached through the vertex array: with quad_vao bound,
        // GL_ELEMENT_ARRAY_BUFFER means quad_ibo. With another one bound, the upload would
        // overwrite a mesh's indices.
        glBindVertexArray(quad_vao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        quad_ibo_quads = n;
    }
    glBindVertexArray(quad_vao);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quad_verts.size() * sizeof(QuadVertex)), quad_verts.data(),
                 GL_STREAM_DRAW);
    glUseProgram(quad_prog);
    glUniform2f(qu_screen, fw, fh);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);

    auto draw = [&](size_t first, size_t count) {
        // With a buffer bound, the last argument is a byte offset and not an address. A batch that
        // starts at quad 3 begins at 3 * 6 * 4 = 72 bytes.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(first * 6 * sizeof(uint32_t)));
        ++stats.draw_calls;
    };
    glDisable(GL_SCISSOR_TEST);
    GLuint bound = 0;
    bool scissor_on = false;
    Cutout cut_set = Cutout::None;
    // Uniforms keep their value between calls, so a cutout left over from the previous one is
    // switched off before the first batch.
    glUniform1i(qu_cut, 0);
    for (const Batch& b : batches) {
        if (b.cut != Cutout::None || cut_set != Cutout::None) {
            // Sent when this batch has a cutout or the one before had one, so the batch after a
            // hole gets it cleared. The number goes straight into u_cut, so Cutout's values must
            // stay in step with the shader's 0 none, 1 rectangle, 2 circle.
            glUniform1i(qu_cut, static_cast<int>(b.cut));
            glUniform4f(qu_cut_v, b.cut_values.x, b.cut_values.y, b.cut_values.z, b.cut_values.w);
            cut_set = b.cut;
        }
        if (b.tex != bound) {
            glBindTexture(GL_TEXTURE_2D, b.tex);
            bound = b.tex;
        }
        set_blend(b.blend);
        if (b.scissor.z > 0) {
            if (!scissor_on) glEnable(GL_SCISSOR_TEST);
            scissor_on = true;
            glScissor(b.scissor.x, b.scissor.y, b.scissor.z, b.scissor.w);
        } else if (scissor_on) {
            glDisable(GL_SCISSOR_TEST);
            scissor_on = false;
        }
        draw(b.first, b.count);
        ++stats.quad_batches;
    }
    if (scissor_on) glDisable(GL_SCISSOR_TEST);
}

GlRenderer::GlRenderer(int msaa_samples) : impl_(std::make_unique<Impl>()) { impl_->ok = impl_->init(msaa_samples); }

GlRenderer::~GlRenderer() { impl_->destroy(); }

bool GlRenderer::ok() const { return impl_->ok; }
const std::string& GlRenderer::error() const { return impl_->error; }

// Takes effect at the next render(). If either side is 0 or less, the frame's own width and height
// are used as the pixel size.
void GlRenderer::set_target_size(glm::ivec2 drawable) { impl_->target = drawable; }

const GlRenderStats& GlRenderer::stats() const { return impl_->stats; }
const std::string& GlRenderer::driver_name() const { return impl_->driver_text; }
bool GlRenderer::software() const { return impl_->software; }
int GlRenderer::samples() const { return impl_->samples; }
void GlRenderer::redraw_all() { impl_->last_valid = false; }

uint64_t GlRenderer::Impl::texture_stamp(const ImagePtr& img) {
    // texture_for comes first because an upload inside it raises the serial that is hashed below.
    // While a generated image is being made the name is 0, so the stamp changes when it is ready
    // and the draw is repeated though nothing else moved. The call also marks the texture as used
    // in frames that do not redraw it.
    GLuint tex = texture_for(img);
    auto it = img ? textures.find(img->id) : textures.end();
    Hasher h;
    h(tex)(it != textures.end() ? it->second.serial : 0);
    return h.h;
}

// Where a mesh can reach on screen: its bounding sphere's box, projected. The whole target
// when the box crosses the eye plane.
PixRect GlRenderer::Impl::mesh_rect(const MeshDraw& d, const glm::mat4& viewproj) {
    const PixRect all{0, 0, fbo_size.x, fbo_size.y};
    const GpuMesh* m = mesh_for(d.mesh);
    // An empty rectangle: a mesh that draws nothing cannot make any part of the picture out of
    // date.
    if (!m || m->count == 0) return {};
    float scale = std::max({glm::length(glm::vec3(d.model[0])), glm::length(glm::vec3(d.model[1])),
                            glm::length(glm::vec3(d.model[2]))});
    glm::vec3 c = glm::vec3(d.model * glm::vec4(m->center, 1.0f));
    // The sphere is scaled by the longest of the model's three axes, so uneven scaling errs
    // towards a box that is too large. Scales of 1, 3 and 2 triple the radius.
    float r = m->radius * scale;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the sign on each axis: i = 5 is +x, -y, +z.
        glm::vec3 corner = c + r * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        glm::vec4 clip = viewproj * glm::vec4(corner, 1.0f);
        // Behind the eye, or almost level with it, the division by w flips or explodes and the
        // projected corners no longer enclose the mesh.
        if (clip.w < 1e-3f) return all;
        glm::vec2 ndc = glm::vec2(clip) / clip.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    }
    auto px = [](float ndc, int n) { return (ndc * 0.5f + 0.5f) * static_cast<float>(n); };
    PixRect out{static_cast<int>(std::floor(px(lo.x, fbo_size.x))) - 2, static_cast<int>(std::floor(px(lo.y, fbo_size.y))) - 2,
                static_cast<int>(std::ceil(px(hi.x, fbo_size.x))) + 2, static_cast<int>(std::ceil(px(hi.y, fbo_size.y))) + 2};
    // The two extra pixels on each side leave room for rounding. After the cut a mesh beside the
    // screen has an empty rectangle, so moving it about out there causes no redraw.
    return out.cut(all);
}

void GlRenderer::Impl::mark_draws(const FrameDraw& f, const glm::mat4& viewproj) {
    cur_meshes.clear();
    cur_quads.clear();
    for (const MeshDraw& d : f.meshes) {
        // Each MeshDraw value that draw_mesh uses has to go into this hash. A new one that is left
        // out would change without being noticed, and the old pixels would stay on screen. The
        // camera and the lights are not here because render() hashes them for the whole scene.
        Hasher h;
        h(d.mesh ? d.mesh->id : 0)(d.mesh ? d.mesh->version : 0)(texture_stamp(d.texture));
        h(d.glow_map ? texture_stamp(d.glow_map) : 0)(d.model)(d.color)(d.emissive)(d.rim)(d.rim_color)(d.blend);
        h(d.lit)(d.depth_write)(d.specular)(d.shininess)(d.rim_power)(d.rim_soft_edge)(d.double_sided);
        cur_meshes.push_back({h.h, mesh_rect(d, viewproj)});
    }
    const float sx = static_cast<float>(fbo_size.x) / static_cast<float>(std::max(f.width, 1));
    const float sy = static_cast<float>(fbo_size.y) / static_cast<float>(std::max(f.height, 1));
    const PixRect all{0, 0, fbo_size.x, fbo_size.y};
    for (const QuadDraw& q : f.overlay) {
        Hasher h;
        h(q.pos)(q.size)(q.uv)(q.color)(q.rotation)(q.skew)(q.blend)(q.clip)(texture_stamp(q.texture));
        h(q.cutout)(q.cutout_values);
        glm::vec2 mid = q.pos + q.size * 0.5f;
        glm::vec2 half = quad_half_extent(q);
        glm::vec2 lo = mid - half, hi = mid + half;
        if (q.clip.z > 0.0f) {
            lo = glm::max(lo, glm::vec2(q.clip.x, q.clip.y));
            hi = glm::min(hi, glm::vec2(q.clip.x + q.clip.z, q.clip.y + q.clip.w));
        }
        // Overlay y runs down and target y runs up, so the quad's lower edge gives y0. In a target
        // 600 high at scale 1, a quad from y = 100 to 150 covers 449 to 501, with one pixel of
        // margin on each side.
        PixRect r{static_cast<int>(std::floor(lo.x * sx)) - 1, fbo_size.y - static_cast<int>(std::ceil(hi.y * sy)) - 1,
                  static_cast<int>(std::ceil(hi.x * sx)) + 1, fbo_size.y - static_cast<int>(std::floor(lo.y * sy)) + 1};
        cur_quads.push_back({h.h, r.cut(all)});
    }
}

// The parts of the picture that can differ from the last frame. Draws that match the last
// frame's from the front and from the back leave their pixels as they were (same draws, same
// order); the rectangles of the rest, in both frames, are drawn again.
void GlRenderer::Impl::find_dirty(uint64_t scene_hash) {
    dirty.clear();
    const PixRect all{0, 0, fbo_size.x, fbo_size.y};
    // A new camera, light, size, clear colour or backdrop touches the whole picture, so comparing
    // single draws would be of no use.
    if (!last_valid || scene_hash != last_scene_hash) {
        dirty.push_back(all);
        return;
    }
    std::vector<PixRect> rects;
    auto diff = [&rects](const std::vector<DrawMark>& a, const std::vector<DrawMark>& b) {
        size_t head = 0;
        while (head < a.size() && head < b.size() && a[head].hash == b[head].hash) ++head;
        size_t tail = 0;
        // tail stops where head begins, so no draw is matched twice. Going from A B C to A X C
        // gives head 1 and tail 1, and the rectangles of B and X are collected. Going from A A to
        // A gives head 1 and tail 0, and the second A's rectangle is redrawn.
        while (tail < a.size() - head && tail < b.size() - head &&
               a[a.size() - 1 - tail].hash == b[b.size() - 1 - tail].hash)
            ++tail;
        for (size_t i = head; i + tail < a.size(); ++i)
            if (!a[i].rect.empty()) rects.push_back(a[i].rect);
        for (size_t i = head; i + tail < b.size(); ++i)
            if (!b[i].rect.empty()) rects.push_back(b[i].rect);
    };
    // Meshes and quads are compared as separate lists, as all quads are drawn after all meshes. A
    // mesh added to the scene therefore does not shift the quads out of step.
    diff(last_meshes, cur_meshes);
    diff(last_quads, cur_quads);
    // One rectangle around them all: every pass over a rectangle sets up every triangle again,
    // while the extra area costs only a copy of the backdrop and the overlay inside it.
    PixRect u;
    for (const PixRect& r : rects) u = u.unite(r);
    rects.clear();
    // Two 10 x 10 changes in opposite corners of a 100 x 100 target become one redraw of 10000
    // pixels. With no change at all the list stays empty and render() goes straight on to
    // presenting.
    if (!u.empty()) rects.push_back(u);
    dirty = std::move(rects);
}

void GlRenderer::render(const FrameDraw& f) {
    Impl& r = *impl_;
    if (!r.ok) return;
    ++r.frame;
    r.stats.draw_calls = r.stats.quad_batches = r.stats.uploads = 0;
    glm::ivec2 size = r.target.x > 0 && r.target.y > 0 ? r.target : glm::ivec2(std::max(f.width, 1), std::max(f.height, 1));
    // Has to come before ensure_targets(), which stores the new size in fbo_size. The new target
    // holds no earlier picture to build on.
    if (size != r.fbo_size) r.last_valid = false;
    if (!r.ensure_targets(size)) return;
    const glm::mat4 viewproj = f.camera.proj * f.camera.view;
    const PixRect all{0, 0, size.x, size.y};

    const bool backdrop = f.background && r.backdrop_cached(f.background, f.width, f.height);
    // Only a kept backdrop can be put back under part of the picture.
    // An inset is drawn over everything: the whole picture then, and once more when it went.
    const bool partial = backdrop && r.software && f.insets.empty() && !r.had_insets;
    r.had_insets = !f.insets.empty();
    if (partial) {
        Hasher h;
        h(f.width)(f.height)(size)(f.clear_color)(viewproj)(f.camera.position)(f.light_dir)(f.light_color)(f.ambient);
        h(f.background->id)(f.background->version);
        // The order matters: mark_draws fills the current marks, find_dirty compares them with the
        // last ones, and only then are they swapped to become the last ones. Swapping instead of
        // copying keeps the memory of both lists for the next frame.
        r.mark_draws(f, viewproj);
        r.find_dirty(h.h);
        r.last_scene_hash = h.h;
        std::swap(r.last_meshes, r.cur_meshes);
        std::swap(r.last_quads, r.cur_quads);
        r.last_valid = true;
    } else {
        // This frame's draws were not marked, so the next partial frame has nothing valid to
        // compare with and starts with a full redraw.
        r.last_valid = false;
        r.dirty.assign(1, all);
    }
    r.stats.redrawn_pixels = 0;
    for (const PixRect& d : r.dirty) r.stats.redrawn_pixels += d.area();

    for (const PixRect& d : r.dirty) {
        const bool whole = d.x0 == 0 && d.y0 == 0 && d.x1 == size.x && d.y1 == size.y;
        {
            DriverScope driver;
            // The scissor clips glBlitFramebuffer too, so a box left on would cut the copy of the
            // backdrop.
            glDisable(GL_SCISSOR_TEST);
            if (backdrop) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo_backdrop);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.fbo_draw);
                glBlitFramebuffer(d.x0, d.y0, d.x1, d.y1, d.x0, d.y0, d.x1, d.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, r.fbo_draw);
            glViewport(0, 0, size.x, size.y);
            if (!whole) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
            }
            // glClear leaves depth alone while depth writes are off, and draw_quads ends with them
            // off.
            glDepthMask(GL_TRUE);
            glClearColor(f.clear_color.r, f.clear_color.g, f.clear_color.b, 1.0f);
            glClearDepth(1.0);
            // With a kept backdrop the colour has just been copied in and must not be cleared.
            // Depth is cleared inside the scissor only, which is enough because the redraw stays
            // inside it too.
            glClear(backdrop ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }

        // Background not kept drawn: one quad without blending or depth.
        if (f.background && !backdrop) r.draw_quads(f.width, f.height, f.background, {});

        if (!f.meshes.empty() && r.ensure_mesh_prog()) {
            if (!whole) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(d.x0, d.y0, d.x1 - d.x0, d.y1 - d.y0);
            }
            glUseProgram(r.mesh_prog);
            r.bound_prog = r.mesh_prog;
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glCullFace(GL_BACK);
            // Opaque meshes go first so that the blended ones are tested against their depth and
            // mix with a finished picture. Blended meshes are drawn in list order without sorting,
            // so the caller decides which lies on top.
            for (const MeshDraw& m : f.meshes)
                if (m.blend == Blend::Opaque) r.draw_mesh(m, f, viewproj);
            for (const MeshDraw& m : f.meshes)
                if (m.blend != Blend::Opaque) r.draw_mesh(m, f, viewproj);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
        }

        if (!f.overlay.empty()) r.draw_quads(f.width, f.height, nullptr, f.overlay, whole ? nullptr : &d);
        glDisable(GL_SCISSOR_TEST);
    }
    if (!f.insets.empty()) r.draw_insets(f, size);
    DriverScope driver;
    glDisable(GL_BLEND);
    glBindVertexArray(0);

    // Samples are resolved at equal size into the plain target first, which read_pixels() can read
    // later as well as the window copy below.
    if (r.fbo_resolve) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r.fbo_draw);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, r.fbo_resolve);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.read_fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Runs even when nothing was redrawn: after a swap the window's back buffer has undefined
    // contents, so each frame needs the full picture copied in.
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    r.have_frame = true;

    // Looking through the caches on each 30th frame is enough, as an entry that stays a little
    // longer costs only memory. It is done after drawing, when no pointer from mesh_for is in use.
    if (r.frame % 30 == 0) r.evict();
    r.stats.textures = static_cast<int>(r.textures.size());
    r.stats.meshes = static_cast<int>(r.meshes.size());
}

// Gives the last finished frame at the target's pixel size, which can differ from the frame's own
// units. Returns false and leaves the arguments alone when no frame has been drawn since the
// target was made.
bool GlRenderer::read_pixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    Impl& r = *impl_;
    if (!r.ok || !r.have_frame) return false;
    width = r.fbo_size.x;
    height = r.fbo_size.y;
    const size_t row = static_cast<size_t>(width) * 4u;
    rgba.resize(row * static_cast<size_t>(height));
    DriverScope driver;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.read_fbo());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top; screenshots want top to bottom and opaque pixels.
    std::vector<uint8_t> tmp(row);
    // Rows are swapped in pairs from the outside in. With 5 rows, 0 trades with 4 and 1 with 3,
    // and the middle row stays where it is.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

} // namespace eng
