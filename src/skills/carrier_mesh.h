#pragma once
// Low-poly models of the strike skills' carriers, each with its own silhouette so a player knows
// which strike is coming: the heavy bomber (long fuselage, straight high wing, four engine pods,
// twin tail), the rain carrier (a twin-hulled ship whose deck is a grid of launch cells) and the
// nuclear carrier (a black flying wing with hazard stripes and a radiation mark). Nose along +z,
// top along +y, centred on the origin. The "glow" models are the engine nozzles and lit cells,
// drawn bright by their own renderer.
#include <string>

#include "engine/render/render_types.h"

namespace skills {

// Also the special skills' models: the laser satellite and the pieces of the snapping hand (each
// with its joint at the origin, reaching up along +y).
enum class CarrierKind { Bomber, Rain, Nuclear, Satellite, Palm, Finger, Fingertip, Thumb };

eng::MeshData make_carrier_mesh(CarrierKind kind);
eng::MeshData make_carrier_glow(CarrierKind kind);
// "bomber", "rain", "nuclear", "satellite", "palm", "finger", "fingertip", "thumb"; false for
// anything else.
bool parse_carrier_kind(const std::string& text, CarrierKind& out);

// "carrier:<kind>" and "carrier:<kind> glow" for the skill templates.
void register_carrier_meshes();

} // namespace skills
