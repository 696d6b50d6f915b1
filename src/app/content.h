#pragma once

namespace orbit {
// Names that scene data uses for generated meshes and images ("sphere", "planet:7", "starfield").
void register_content_generators();
} // namespace orbit
