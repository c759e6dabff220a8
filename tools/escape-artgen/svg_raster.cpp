/*
 * Screens SVG text by pattern matching, and separately draws an SVG from memory through librsvg
 * onto a Cairo surface whose pixels are copied out as straight RGBA bytes. The drawing step does
 * not call the screening step, so a caller that wants both must ask for the refusal first and go
 * on only if it is empty.
 */
#include "svg_raster.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <regex>

namespace artgen {

std::string SvgRefusal(const std::string& svg) {
  static const std::regex words(R"(<\s*(?:svg:)?(text|tspan|textPath|font|font-face)\b)");
  std::smatch m;
  if (std::regex_search(svg, m, words)) return "it has a <" + m[1].str() + "> element; the art carries no words";
  // Only references inside the document (#id) and inline data may be followed.
  static const std::regex href(R"((?:xlink:)?href\s*=\s*["']\s*([^"'#\s][^"']*)["'])");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), href); it != std::sregex_iterator(); ++it) {
    std::string target = (*it)[1].str();
    if (target.rfind("data:", 0) != 0) return "it refers to \"" + target + "\" outside the document";
  }
  static const std::regex url(R"(url\(\s*["']?\s*([^"'#)\s][^"')]*))");
  if (std::regex_search(svg, m, url)) return "it refers to \"" + m[1].str() + "\" outside the document";
  if (svg.find("@import") != std::string::npos) return "its style imports another file";
  return {};
}

bool RasteriseSvg(const std::string& svg, int width, int height, Pixels& out, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = "the picture has no size";
    return false;
  }
  GError* gerr = nullptr;
  // From memory, with no base file: nothing relative to a folder can be loaded.
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &gerr);
  if (!handle) {
    error = gerr ? gerr->message : "not an SVG document";
    if (gerr) g_error_free(gerr);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  // gerr is still null here, because a failed load has already returned.
  bool ok = rsvg_handle_render_document(handle, cr, &viewport, &gerr);
  if (!ok) {
    error = gerr ? gerr->message : "the document does not draw";
    if (gerr) g_error_free(gerr);
  }
  cairo_destroy(cr);
  // Cairo must finish pending drawing before its pixel memory is read directly.
  cairo_surface_flush(surface);
  if (ok) {
    out.width = width;
    out.height = height;
    // Widening before multiplying matters: 30000 x 30000 x 4 overflows a 32-bit int. A failed draw
    // leaves out untouched.
    out.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // The stride is in bytes and may exceed width * 4, so source rows step by it while the output
    // is tightly packed.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * static_cast<size_t>(stride));
      uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
      for (int x = 0; x < width; ++x) {
        // Cairo keeps premultiplied ARGB in native-endian words; PNG wants straight RGBA bytes.
        uint32_t p = row[x];
        uint32_t a = p >> 24, r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // Undoes the premultiplication, with a / 2 rounding to nearest: alpha 128 and red 64 give
        // (16320 + 64) / 128 = 128. Opaque pixels need no change, and zero alpha must not reach
        // the division.
        if (a > 0 && a < 255) {
          r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
          g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
          b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
        } else if (a == 0) {
          r = g = b = 0;
        }
        dst[x * 4 + 0] = static_cast<uint8_t>(r);
        dst[x * 4 + 1] = static_cast<uint8_t>(g);
        dst[x * 4 + 2] = static_cast<uint8_t>(b);
        dst[x * 4 + 3] = static_cast<uint8_t>(a);
      }
    }
  }
  // The surface owns the memory behind data, so it goes only after the copy.
  cairo_surface_destroy(surface);
  g_object_unref(handle);
  return ok;
}

}  // namespace artgen
