/*
 * Registers the camera, light and mesh components, lists them in their world while they live, and
 * turns them into matrices, picking rays and mesh draws. The world's lists hold raw pointers, so
 * on_destroy has to take out what awake put in. Mesh and texture names resolve through
 * AssetLibrary, which caches by full name: meshes are generated on the spot, images come back as
 * handles whose pixels are made later.
 */
#include "engine/render_components.h"

#include <algorithm>

#include "engine/node.h"
#include "engine/registry.h"
#include "engine/world.h"

namespace eng {

// The registered name can differ from the member: "near" and "far" stand for near_plane and
// far_plane.
static TypeBuilder<Camera> reg_camera("Camera", [](auto& t) {
    t.field("fov", &Camera::fov)
        .field("near", &Camera::near_plane)
        .field("far", &Camera::far_plane)
        .field("depth", &Camera::depth)
        .field("background", &Camera::background)
        .field("background_image", &Camera::background_image)
        .field("culling_mask", &Camera::culling_mask)
        .field("inset", &Camera::inset);
});
static TypeBuilder<Light> reg_light("Light", [](auto& t) {
    t.field("direction", &Light::direction).field("color", &Light::color).field("intensity", &Light::intensity).field("ambient", &Light::ambient);
});
static TypeBuilder<MeshRenderer> reg_mesh("MeshRenderer", [](auto& t) {
    t.field("mesh", &MeshRenderer::mesh_name)
        .field("texture", &MeshRenderer::texture_name)
        .field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("rim", &MeshRenderer::rim)
        .field("rim_color", &MeshRenderer::rim_color)
        .field("blend", &MeshRenderer::blend)
        .field("lit", &MeshRenderer::lit);
});

template <class T>
static void erase_ptr(std::vector<T*>& v, T* p) {
    // Keeps the order of the remaining pointers and does nothing when p is not in the list.
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

void Camera::awake() { world().cameras.push_back(this); }
void Camera::on_destroy() { erase_ptr(world().cameras, this); }

// The world is left-handed (x right, y up, z away from the viewer), so the view flips z for GL.
glm::mat4 Camera::view_matrix() const {
    // Only position and rotation go in, so the node's scale never distorts the view. After the
    // inverse, a point 5 units ahead has z = 5, and the flip makes it -5, which is in front for
    // GL.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), node().position()) * glm::mat4_cast(node().rotation());
    return glm::scale(glm::mat4(1.0f), vec3(1, 1, -1)) * glm::inverse(m);
}

glm::mat4 Camera::projection_matrix() const {
    const World& w = *node().world();
    // Without a height the aspect falls back to 9:16 portrait, the same as 540 by 960, instead of
    // dividing by zero.
    return projection_matrix(w.screen_height() > 0 ? float(w.screen_width()) / float(w.screen_height()) : 0.5625f);
}

glm::mat4 Camera::projection_matrix(float aspect) const {
    return glm::perspective(glm::radians(fov), aspect, near_plane, far_plane);
}

vec3 Camera::world_to_screen(const vec3& p) const {
    const World& w = *node().world();
    vec4 clip = projection_matrix() * view_matrix() * vec4(p, 1.0f);
    // Signed: negative for a point behind the camera, whose x and y still come out as numbers, so
    // callers need z to tell the two apart.
    float along = glm::dot(p - node().position(), node().forward());
    // A point in the camera's own plane has no projection; x and y are returned as 0 rather than
    // divided by almost nothing.
    if (std::abs(clip.w) < 1e-6f) return vec3(0, 0, along);
    vec3 ndc = vec3(clip) / clip.w;
    return vec3((ndc.x * 0.5f + 0.5f) * float(w.screen_width()), (0.5f - ndc.y * 0.5f) * float(w.screen_height()), along);
}

Ray Camera::screen_to_ray(const vec2& s) const {
    const World& w = *node().world();
    // Pixels go to the -1..1 range, so 270 of 540 gives 0; y is reversed because window rows count
    // downwards. The max keeps an empty window from dividing by zero.
    float nx = s.x / float(std::max(1, w.screen_width())) * 2.0f - 1.0f;
    float ny = 1.0f - s.y / float(std::max(1, w.screen_height())) * 2.0f;
    glm::mat4 inv = glm::inverse(projection_matrix() * view_matrix());
    // The pixel is unprojected at both ends of the depth range, so the ray starts on the near
    // plane and not at the camera itself.
    vec4 a = inv * vec4(nx, ny, -1.0f, 1.0f);
    vec4 b = inv * vec4(nx, ny, 1.0f, 1.0f);
    vec3 pa = vec3(a) / a.w, pb = vec3(b) / b.w;
    return Ray{pa, glm::normalize(pb - pa)};
}

vec3 Camera::screen_to_world(const vec2& s, float distance) const {
    Ray r = screen_to_ray(s);
    float along = glm::dot(r.dir, node().forward());
    // The distance is measured along the view direction, as in world_to_screen's z, so a slanted
    // ray must go further: with along = 0.5, a distance of 10 means 20 units along the ray.
    return node().position() + r.dir * (along > 1e-6f ? distance / along : distance);
}

void Light::awake() { world().lights.push_back(this); }
void Light::on_destroy() { erase_ptr(world().lights, this); }

void MeshRenderer::awake() {
    // A mesh or texture set in code before awake wins over the name. An unknown mesh name leaves
    // the pointer null, and emit then draws nothing.
    if (!mesh && !mesh_name.empty()) mesh = AssetLibrary::get().mesh(mesh_name);
    if (!texture && !texture_name.empty()) texture = AssetLibrary::get().image(texture_name);
    world().mesh_renderers.push_back(this);
}
void MeshRenderer::on_destroy() { erase_ptr(world().mesh_renderers, this); }

void MeshRenderer::emit(FrameDraw& out) const {
    if (!mesh) return;
    MeshDraw d;
    d.mesh = mesh;
    d.texture = texture;
    d.model = node().world_matrix();
    d.color = color;
    d.emissive = emissive;
    d.rim = rim;
    d.rim_color = rim_color;
    d.lit = lit;
    // Any other text stays opaque. Blended surfaces leave the depth buffer alone, so they do not
    // hide what is drawn behind them later.
    if (blend == "additive") {
        d.blend = Blend::Additive;
        d.depth_write = false;
    } else if (blend == "alpha") {
        d.blend = Blend::Alpha;
        d.depth_write = false;
    }
    out.meshes.push_back(std::move(d));
}

AssetLibrary& AssetLibrary::get() {
    static AssetLibrary lib;
    return lib;
}

MeshPtr AssetLibrary::mesh(const std::string& name) const {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    // "planet:1007" splits into prefix "planet" and argument "1007"; a name without a colon is all
    // prefix, with an empty argument.
    std::string prefix = name.substr(0, name.find(':'));
    std::string arg = name.find(':') == std::string::npos ? "" : name.substr(name.find(':') + 1);
    if (auto g = mesh_gens_.find(prefix); g != mesh_gens_.end()) {
        MeshPtr m = g->second(arg);
        meshes_[name] = m;
        return m;
    }
    return nullptr;
}

ImagePtr AssetLibrary::image(const std::string& name) const {
    if (auto it = images_.find(name); it != images_.end()) return it->second;
    std::string prefix = name.substr(0, name.find(':'));
    std::string arg = name.find(':') == std::string::npos ? "" : name.substr(name.find(':') + 1);
    if (auto g = image_gens_.find(prefix); g != image_gens_.end()) {
        // The closure holds its own copies of the generator and the argument, so it can run on
        // another thread without touching the library's maps.
        auto img = std::make_shared<ImageData>();
        // generators are pure functions of their argument, safe on the renderer's worker
        img->make = [gen = g->second, arg] {
            ImagePtr made = gen(arg);
            return made ? ImageData(*made) : ImageData();
        };
        images_[name] = img;
        return img;
    }
    return nullptr;
}

ImagePtr AssetLibrary::image_now(const std::string& name) const {
    // An entry with `make` set has no pixels yet, so it is passed over here. The generated result
    // goes into its own map, which leaves the shared handle from image() in place.
    if (auto it = images_.find(name); it != images_.end() && !it->second->make) return it->second;
    if (auto it = images_now_.find(name); it != images_now_.end()) return it->second;
    std::string prefix = name.substr(0, name.find(':'));
    std::string arg = name.find(':') == std::string::npos ? "" : name.substr(name.find(':') + 1);
    if (auto g = image_gens_.find(prefix); g != image_gens_.end()) {
        ImagePtr m = g->second(arg);
        images_now_[name] = m;
        return m;
    }
    return nullptr;
}

void AssetLibrary::clear_cache() {
    // Entries from add_mesh and add_image live in these maps too and have to be added again;
    // generated ones come back on the next lookup.
    meshes_.clear();
    images_.clear();
    images_now_.clear();
}

} // namespace eng
