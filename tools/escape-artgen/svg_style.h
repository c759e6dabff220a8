#pragma once
// The house style for art that has no drawn SVG of its own: a manifest entry's gradient and
// shapes become an SVG with depth, light, outlines and texture, the same look across the game.
#include <string>

#include <nlohmann/json.hpp>

namespace artgen {

// A room's picture: {"size", "top", "bottom", "shapes", "outdoors"} from the manifest. The
// shapes stay where they are (the scenes' hotspots sit on them); the room around them gets a
// floor and walls in perspective, a vignette and texture.
std::string BackgroundSvg(const nlohmann::json& image);

// A sprite: {"size", "shapes"}, its shapes bevelled, outlined, textured and shadowed. A sprite of
// one rectangle filling it (a tint swatch) stays flat.
std::string SpriteSvg(const nlohmann::json& sprite);

}  // namespace artgen
