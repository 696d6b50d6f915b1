#pragma once
// Components that put the 3D scene on screen: the camera, the sun, and mesh renderers.
#include <functional>
#include <map>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/render/render_types.h"

namespace eng {

struct Ray {
    vec3 origin{0.0f};
    vec3 dir{0.0f, 0.0f, 1.0f};
};

class Camera : public Component {
public:
    float fov = 60.0f; // vertical, degrees
    float near_plane = 0.3f;
    float far_plane = 1000.0f;
    float depth = 0.0f; // lowest active one is the main camera
    vec4 background{0.01f, 0.01f, 0.03f, 1.0f};
    std::string background_image; // named image for the backdrop ("starfield")
    // Node layers this camera draws (bit n = layer n).
    int32_t culling_mask = -1;
    // An inset camera is never the main one: it draws its layers into a screen rectangle a
    // UI `SceneView` asks for, and the main camera leaves those layers to it.
    bool inset = false;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }

    glm::mat4 view_matrix() const;
    glm::mat4 projection_matrix() const;
    glm::mat4 projection_matrix(float aspect) const;
    bool draws_layer(int layer) const { return layer >= 0 && layer < 32 && (culling_mask >> layer & 1); }
    // Window pixels, origin top-left; z is the distance along the view direction.
    vec3 world_to_screen(const vec3& p) const;
    Ray screen_to_ray(const vec2& screen) const;
    vec3 screen_to_world(const vec2& screen, float distance) const;
};

class Light : public Component {
public:
    vec3 direction{-0.5f, 0.4f, -0.75f}; // towards the light, world space
    vec3 color{1.0f, 0.97f, 0.92f};
    float intensity = 1.0f;
    vec3 ambient{0.08f, 0.09f, 0.12f};
    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
};

// Draws a mesh by name from the asset library, or one set in code.
class MeshRenderer : public Component {
public:
    std::string mesh_name;    // "sphere", "planet", generated names...
    std::string texture_name; // named image, may be empty
    vec4 color{1.0f};
    vec3 emissive{0.0f};
    float rim = 0.0f;
    vec3 rim_color{0.4f, 0.7f, 1.0f};
    std::string blend = "opaque"; // opaque | alpha | additive
    bool lit = true;

    MeshPtr mesh;      // resolved from mesh_name at awake when not set in code
    ImagePtr texture;

    void awake() override;
    void on_destroy() override;
    bool wants_update() const override { return false; }
    void emit(FrameDraw& out) const;
};

// Named meshes and images that scene data refers to; generators register here.
class AssetLibrary {
public:
    static AssetLibrary& get();
    void add_mesh(const std::string& name, MeshPtr m) { meshes_[name] = std::move(m); }
    void add_image(const std::string& name, ImagePtr i) { images_[name] = std::move(i); }
    MeshPtr mesh(const std::string& name) const;
    // A generated image ("planet:1007" -> generator "planet") comes back without pixels: the
    // renderer has them made when it first draws it (see ImageData::make), so nothing is made for
    // a run that draws nothing. One handle per name, so a look's texture is made once.
    ImagePtr image(const std::string& name) const;
    // The pixels now, on this thread (code that reads an image's size or pixels).
    ImagePtr image_now(const std::string& name) const;
    // Mesh generators run on first use of a name prefix.
    using MeshGen = std::function<MeshPtr(const std::string& arg)>;
    using ImageGen = std::function<ImagePtr(const std::string& arg)>;
    void add_mesh_generator(const std::string& prefix, MeshGen g) { mesh_gens_[prefix] = std::move(g); }
    void add_image_generator(const std::string& prefix, ImageGen g) { image_gens_[prefix] = std::move(g); }
    void clear_cache(); // keeps generators

private:
    mutable std::map<std::string, MeshPtr> meshes_;
    mutable std::map<std::string, ImagePtr> images_;
    mutable std::map<std::string, ImagePtr> images_now_;
    std::map<std::string, MeshGen> mesh_gens_;
    std::map<std::string, ImageGen> image_gens_;
};

} // namespace eng
