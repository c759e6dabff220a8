#pragma once
// Rasterising an SVG document with librsvg into straight-alpha RGBA pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, straight (not premultiplied) alpha
};

// Why an SVG may not go into the art, or empty when it may: the art carries no words (they would
// stay in one language) and loads nothing from outside the document (fonts, pictures, files).
std::string SvgRefusal(const std::string& svg);

// Draws `svg` fitted to a width x height picture (its viewBox scaled to it). False, with `error`
// set, when the document does not parse or draw.
bool RasteriseSvg(const std::string& svg, int width, int height, Pixels& out, std::string& error);

}  // namespace artgen
