#pragma once
// Generated meshes. Counter-clockwise front faces, outward normals, white vertex colour unless
// a colour is given. Round shapes share one convention: +Y is the axis, angle 0 faces +Z and
// grows towards +X, so a texture reads left to right on the side facing the camera.
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace eng::procgen {

// Poles on +Y/-Y; uv (0,0) at the north pole on the seam, v grows southwards, so an
// equirectangular image (row 0 = north) wraps without mirroring. rings >= 2, segments >= 3.
MeshData make_uv_sphere(int rings, int segments, float radius);

// Axis-aligned box centred on the origin; each face has its own uv square.
MeshData make_box(glm::vec3 size, glm::vec4 color = glm::vec4(1.0f));

// Along +Y, centred: base at y = -height/2, tip at +height/2, closed base.
MeshData make_cone(float radius, float height, int segments, glm::vec4 color = glm::vec4(1.0f));

// Along +Y, centred, both ends closed.
MeshData make_cylinder(float radius, float height, int segments, glm::vec4 color = glm::vec4(1.0f));

struct MeshPart {
    const MeshData* mesh = nullptr;
    glm::mat4 transform{1.0f};
    glm::vec4 color{1.0f}; // multiplies the part's vertex colours
};

// One mesh from several parts (a missile from a cylinder, a cone and fins). Null parts skipped.
MeshData merge_meshes(const std::vector<MeshPart>& parts);

} // namespace eng::procgen
