#include "app/content.h"

#include <memory>
#include <string>

#include "airships/airship_mesh.h"
#include "engine/fx/missile_mesh.h"
#include "engine/procgen/mesh_gen.h"
#include "engine/procgen/planet_gen.h"
#include "engine/render_components.h"
#include "skills/carrier_mesh.h"

namespace orbit {

void register_content_generators() {
    auto& lib = eng::AssetLibrary::get();
    lib.add_mesh_generator("sphere", [](const std::string&) {
        return std::make_shared<const eng::MeshData>(eng::procgen::make_uv_sphere(24, 48, 1.0f));
    });
    // "missile:<shape words>": the missile templates describe their own models
    lib.add_mesh_generator("missile", [](const std::string& arg) {
        return std::make_shared<const eng::MeshData>(eng::fx::make_missile_mesh(eng::fx::parse_missile_style(arg)));
    });
    // "airship:hull <style>", "airship:glow <style>", "airship:bar": the ship templates' models
    airships::register_airship_meshes();
    // "carrier:<kind>", "carrier:<kind> glow": the skills' carriers, satellite and hand
    skills::register_carrier_meshes();
    lib.add_image_generator("planet", [](const std::string& arg) {
        int id = std::atoi(arg.c_str());
        return std::make_shared<const eng::ImageData>(eng::procgen::make_planet_texture(id, 512, 256));
    });
    // "planetdisc:<look id>": a planet drawn flat, for screens that show one as a picture
    lib.add_image_generator("planetdisc", [](const std::string& arg) {
        return std::make_shared<const eng::ImageData>(eng::procgen::make_planet_disc(std::atoi(arg.c_str()), 384));
    });
    lib.add_image_generator("starfield", [](const std::string& arg) {
        uint32_t seed = arg.empty() ? 7u : uint32_t(std::strtoul(arg.c_str(), nullptr, 10));
        return std::make_shared<const eng::ImageData>(eng::procgen::make_starfield(540, 960, seed));
    });
}

} // namespace orbit
