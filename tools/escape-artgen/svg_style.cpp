#include "svg_style.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace artgen {
namespace {

// A member of an entry, or null when it has none (operator[] of a const json must not miss).
const nlohmann::json& Field(const nlohmann::json& j, const char* key) {
  static const nlohmann::json none;
  if (!j.is_object()) return none;
  auto it = j.find(key);
  return it == j.end() ? none : *it;
}

struct Rgb {
  float r = 0, g = 0, b = 0, a = 1;
};

float Side(const nlohmann::json& entry, size_t i) {
  const auto& size = Field(entry, "size");
  return size.is_array() && size.size() == 2 && size[i].is_number() ? size[i].get<float>() : 1.f;
}

Rgb Parse(const nlohmann::json& j, Rgb fallback) {
  if (!j.is_string()) return fallback;
  std::string s = j.get<std::string>();
  if (s.size() != 6 && s.size() != 8) return fallback;
  auto hex = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f; };
  try {
    return {hex(0), hex(2), hex(4), s.size() == 8 ? hex(6) : 1.f};
  } catch (...) {
    return fallback;
  }
}

Rgb Scale(Rgb c, float k) {
  return {std::clamp(c.r * k, 0.f, 1.f), std::clamp(c.g * k, 0.f, 1.f), std::clamp(c.b * k, 0.f, 1.f), c.a};
}
// Towards white by `t` (0..1): highlights keep the hue.
Rgb Lift(Rgb c, float t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }

// Colours go out a little richer than the manifest's: shading greys them otherwise.
std::string Hex(Rgb c) {
  const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  c = {grey + (c.r - grey) * 1.2f, grey + (c.g - grey) * 1.2f, grey + (c.b - grey) * 1.2f, c.a};
  char buf[8];
  auto b = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.f, 1.f) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return buf;
}
std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

struct Shape {
  std::string kind;
  float x = 0, y = 0, w = 0, h = 0;
  Rgb color;
  float falloff = 2;  // a glow's alpha is (1 - d^2)^falloff at a distance d from its centre (rim 1)
};

std::vector<Shape> Shapes(const nlohmann::json& entry) {
  std::vector<Shape> out;
  const auto& list = Field(entry, "shapes");
  if (!list.is_array()) return out;
  for (auto& s : list) {
    const auto& r = Field(s, "rect");
    if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() || !r[3].is_number())
      continue;
    Shape sh;
    sh.kind = Field(s, "kind").is_string() ? Field(s, "kind").get<std::string>() : "rect";
    sh.x = r[0].get<float>();
    sh.y = r[1].get<float>();
    sh.w = r[2].get<float>();
    sh.h = r[3].get<float>();
    sh.color = Parse(Field(s, "color"), {1, 1, 1, 1});
    if (Field(s, "falloff").is_number()) sh.falloff = std::max(0.1f, Field(s, "falloff").get<float>());
    if (sh.w > 0 && sh.h > 0) out.push_back(sh);
  }
  return out;
}

// Builds one document: gradients and filters go to <defs>, drawing to the body.
class Doc {
 public:
  std::string defs, body;
  int next = 0;
  bool paleDiscsShine = false;  // in a room a big pale disc is a sun or a lamp; on a sprite, a plate
  std::string Id(const char* stem) { return std::string(stem) + std::to_string(next++); }

  // A vertical bevel: lit from above, darker below.
  std::string Bevel(Rgb c, float lift, float shade) {
    std::string id = Id("b");
    defs += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" +
            Hex(Lift(c, lift)) + "\"/><stop offset=\"0.45\" stop-color=\"" + Hex(c) + "\"/><stop offset=\"1\" stop-color=\"" +
            Hex(Scale(c, shade)) + "\"/></linearGradient>";
    return id;
  }
  // A lit ball or dish: the highlight up and to the left.
  std::string Dome(Rgb c) {
    std::string id = Id("d");
    defs += "<radialGradient id=\"" + id + "\" cx=\"0.38\" cy=\"0.34\" r=\"0.7\"><stop offset=\"0\" stop-color=\"" +
            Hex(Lift(c, 0.35f)) + "\"/><stop offset=\"0.55\" stop-color=\"" + Hex(c) + "\"/><stop offset=\"1\" stop-color=\"" +
            Hex(Scale(c, 0.6f)) + "\"/></radialGradient>";
    return id;
  }
  // Light that fades out to nothing.
  std::string Glow(Rgb c, float alpha) {
    std::string id = Id("g");
    defs += "<radialGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"" + Hex(Lift(c, 0.3f)) + "\" stop-opacity=\"" +
            Num(std::min(1.f, alpha * 1.6f)) + "\"/><stop offset=\"0.45\" stop-color=\"" + Hex(c) + "\" stop-opacity=\"" +
            Num(alpha) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(c) + "\" stop-opacity=\"0\"/></radialGradient>";
    return id;
  }
};

std::string Outline(Rgb c, float width) {
  return " stroke=\"" + Hex(Scale(c, 0.42f)) + "\" stroke-width=\"" + Num(width) + "\" stroke-linejoin=\"round\"";
}

// A soft shadow down and to the right of whatever the group draws, as if lit from the top left.
std::string ShadowFilter(const std::string& id, float blur, float dx, float dy, float alpha) {
  return "<filter id=\"" + id + "\" x=\"-4%\" y=\"-4%\" width=\"110%\" height=\"110%\" color-interpolation-filters=\"sRGB\">"
         "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"" + Num(blur) + "\"/><feOffset dx=\"" + Num(dx) + "\" dy=\"" + Num(dy) +
         "\" result=\"off\"/><feFlood flood-color=\"#000\" flood-opacity=\"" + Num(alpha) +
         "\"/><feComposite in2=\"off\" operator=\"in\" result=\"shadow\"/><feMerge><feMergeNode in=\"shadow\"/>"
         "<feMergeNode in=\"SourceGraphic\"/></feMerge></filter>";
}

// One shape in the house style; `unit` scales outlines to the picture it is in.
void DrawShape(Doc& d, const Shape& s, float unit) {
  const float line = std::clamp(std::min(s.w, s.h) / 28.f, 0.8f, 2.6f * unit);
  const std::string X = Num(s.x), Y = Num(s.y), W = Num(s.w), H = Num(s.h);
  if (s.kind == "glow") {
    // Soft light for particles and lamps: no edge, no outline, its alpha sampled along the radius.
    std::string id = d.Id("s");
    d.defs += "<radialGradient id=\"" + id + "\">";
    for (int i = 0; i <= 10; ++i) {
      float t = i / 10.f;
      d.defs += "<stop offset=\"" + Num(t) + "\" stop-color=\"" + Hex(s.color) + "\" stop-opacity=\"" +
                Num(s.color.a * std::pow(1 - t * t, s.falloff)) + "\"/>";
    }
    d.defs += "</radialGradient>";
    d.body += "<ellipse cx=\"" + Num(s.x + s.w / 2) + "\" cy=\"" + Num(s.y + s.h / 2) + "\" rx=\"" + Num(s.w / 2) + "\" ry=\"" +
              Num(s.h / 2) + "\" fill=\"url(#" + id + ")\"/>";
    return;
  }
  if (s.color.a < 0.75f && s.kind == "ellipse") {
    // Half-clear discs are light: a glow with no edge.
    d.body += "<ellipse cx=\"" + Num(s.x + s.w / 2) + "\" cy=\"" + Num(s.y + s.h / 2) + "\" rx=\"" + Num(s.w / 2) + "\" ry=\"" +
              Num(s.h / 2) + "\" fill=\"url(#" + d.Glow(s.color, s.color.a) + ")\"/>";
    return;
  }
  if (d.paleDiscsShine && s.kind == "ellipse" && std::min({s.color.r, s.color.g, s.color.b}) > 0.7f && std::min(s.w, s.h) >= 40) {
    // A large pale disc is a light (a sun, a moon, a lamp's globe): it shines, with a halo and no
    // outline.
    const float cx = s.x + s.w / 2, cy = s.y + s.h / 2;
    std::string id = d.Id("l");
    d.defs += "<radialGradient id=\"" + id + "\"><stop offset=\"0\" stop-color=\"#fff\"/><stop offset=\"0.7\" stop-color=\"" +
              Hex(s.color) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(Scale(s.color, 0.92f)) + "\"/></radialGradient>";
    d.body += "<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(s.w * 0.85f) + "\" ry=\"" + Num(s.h * 0.85f) +
              "\" fill=\"url(#" + d.Glow(s.color, 0.35f) + ")\"/>";
    d.body += "<ellipse cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" rx=\"" + Num(s.w / 2) + "\" ry=\"" + Num(s.h / 2) +
              "\" fill=\"url(#" + id + ")\"/>";
    return;
  }
  if (s.color.a < 0.75f) {
    // Glass, haze or a shaft of light: see-through, with a faint bright edge.
    d.body += "<rect x=\"" + X + "\" y=\"" + Y + "\" width=\"" + W + "\" height=\"" + H + "\" fill=\"" + Hex(s.color) +
              "\" fill-opacity=\"" + Num(s.color.a) + "\" stroke=\"" + Hex(Lift(s.color, 0.5f)) + "\" stroke-opacity=\"" +
              Num(s.color.a * 0.6f) + "\" stroke-width=\"" + Num(line * 0.6f) + "\"/>";
    return;
  }
  if (s.kind == "ellipse" && 0.3f * s.color.r + 0.59f * s.color.g + 0.11f * s.color.b < 0.13f) {
    // A dark disc is a hollow: shaded at the top where the rim hides the light, lit below.
    std::string id = d.Id("h");
    d.defs += "<linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#000\"/>"
              "<stop offset=\"0.6\" stop-color=\"" + Hex(s.color) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(Lift(s.color, 0.18f)) +
              "\"/></linearGradient>";
    d.body += "<ellipse cx=\"" + Num(s.x + s.w / 2) + "\" cy=\"" + Num(s.y + s.h / 2) + "\" rx=\"" + Num(std::max(0.5f, s.w / 2 - line / 2)) +
              "\" ry=\"" + Num(std::max(0.5f, s.h / 2 - line / 2)) + "\" fill=\"url(#" + id + ")\" stroke=\"#fff\" stroke-opacity=\"0.16\" stroke-width=\"" +
              Num(line) + "\"/>";
    return;
  }
  if (s.kind == "ellipse") {
    const std::string cx = Num(s.x + s.w / 2), cy = Num(s.y + s.h / 2);
    d.body += "<ellipse cx=\"" + cx + "\" cy=\"" + cy + "\" rx=\"" + Num(std::max(0.5f, s.w / 2 - line / 2)) + "\" ry=\"" +
              Num(std::max(0.5f, s.h / 2 - line / 2)) + "\" fill=\"url(#" + d.Dome(s.color) + ")\"" + Outline(s.color, line) + "/>";
    if (std::min(s.w, s.h) >= 14)
      d.body += "<ellipse cx=\"" + Num(s.x + s.w * 0.36f) + "\" cy=\"" + Num(s.y + s.h * 0.3f) + "\" rx=\"" + Num(s.w * 0.14f) +
                "\" ry=\"" + Num(s.h * 0.09f) + "\" fill=\"#fff\" fill-opacity=\"0.28\"/>";
    return;
  }
  if (s.kind == "frame") {
    const float t = std::max(2.f, std::min(s.w, s.h) / 12.f);
    // A moulding: a bevelled band with a dark inner edge where it meets what it frames.
    d.body += "<rect x=\"" + Num(s.x + t / 2) + "\" y=\"" + Num(s.y + t / 2) + "\" width=\"" + Num(s.w - t) + "\" height=\"" +
              Num(s.h - t) + "\" fill=\"none\" stroke=\"url(#" + d.Bevel(s.color, 0.3f, 0.55f) + ")\" stroke-width=\"" + Num(t) +
              "\"/>";
    d.body += "<rect x=\"" + Num(s.x + t) + "\" y=\"" + Num(s.y + t) + "\" width=\"" + Num(std::max(0.f, s.w - 2 * t)) +
              "\" height=\"" + Num(std::max(0.f, s.h - 2 * t)) + "\" fill=\"none\" stroke=\"#000\" stroke-opacity=\"0.45\" stroke-width=\"" +
              Num(std::max(1.f, t / 3)) + "\"/>";
    d.body += "<rect x=\"" + Num(s.x + line / 2) + "\" y=\"" + Num(s.y + line / 2) + "\" width=\"" + Num(s.w - line) +
              "\" height=\"" + Num(s.h - line) + "\" fill=\"none\"" + Outline(s.color, line) + "/>";
    return;
  }
  // A rect: a bevelled block; thin ones (rods, shelves, edges) get a lit top edge only.
  const float r = std::min(std::min(s.w, s.h) * 0.06f, 4.f * unit);
  d.body += "<rect x=\"" + Num(s.x + line / 2) + "\" y=\"" + Num(s.y + line / 2) + "\" width=\"" + Num(std::max(0.5f, s.w - line)) +
            "\" height=\"" + Num(std::max(0.5f, s.h - line)) + "\" rx=\"" + Num(r) + "\" fill=\"url(#" +
            d.Bevel(s.color, 0.22f, 0.62f) + ")\"" + Outline(s.color, line) + "/>";
  if (s.w >= 10 && s.h >= 10)
    d.body += "<rect x=\"" + Num(s.x + line * 1.5f) + "\" y=\"" + Num(s.y + line * 1.5f) + "\" width=\"" +
              Num(std::max(0.5f, s.w - line * 3)) + "\" height=\"" + Num(std::max(0.5f, s.h - line * 3)) + "\" rx=\"" + Num(r) +
              "\" fill=\"none\" stroke=\"#fff\" stroke-opacity=\"0.12\" stroke-width=\"" + Num(line * 0.8f) + "\"/>";
}

// Shapes in order; a fully clear shape cuts a hole through everything drawn before it.
void DrawShapes(Doc& d, const std::vector<Shape>& shapes, float W, float H, float unit) {
  for (auto& s : shapes) {
    if (s.color.a <= 0.01f) {
      std::string id = d.Id("m");
      d.defs += "<mask id=\"" + id + "\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"" + Num(W) + "\" height=\"" + Num(H) +
                "\"><rect width=\"" + Num(W) + "\" height=\"" + Num(H) + "\" fill=\"#fff\"/>" +
                (s.kind == "ellipse" ? "<ellipse cx=\"" + Num(s.x + s.w / 2) + "\" cy=\"" + Num(s.y + s.h / 2) + "\" rx=\"" +
                                           Num(s.w / 2) + "\" ry=\"" + Num(s.h / 2) + "\" fill=\"#000\"/>"
                                     : "<rect x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\" width=\"" + Num(s.w) + "\" height=\"" +
                                           Num(s.h) + "\" fill=\"#000\"/>") +
                "</mask>";
      d.body = "<g mask=\"url(#" + id + ")\">" + d.body + "</g>";
      continue;
    }
    DrawShape(d, s, unit);
  }
}

std::string Open(float W, float H) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(W) + "\" height=\"" + Num(H) + "\" viewBox=\"0 0 " + Num(W) +
         " " + Num(H) + "\">";
}

}  // namespace

std::string SpriteSvg(const nlohmann::json& sprite) {
  const float W = Side(sprite, 0), H = Side(sprite, 1);
  auto shapes = Shapes(sprite);
  // A swatch the game tints and stretches must stay one flat colour to its edges.
  if (shapes.size() == 1 && shapes[0].kind == "rect" && shapes[0].x <= 0 && shapes[0].y <= 0 && shapes[0].x + shapes[0].w >= W &&
      shapes[0].y + shapes[0].h >= H)
    return Open(W, H) + "<rect width=\"" + Num(W) + "\" height=\"" + Num(H) + "\" fill=\"" + Hex(shapes[0].color) +
           "\" fill-opacity=\"" + Num(shapes[0].color.a) + "\"/></svg>";
  Doc d;
  const float unit = std::clamp(std::min(W, H) / 80.f, 0.6f, 2.f);
  DrawShapes(d, shapes, W, H, unit);
  // Light drawn only of glows (particles) casts no shadow: it is added to the room, not set on it.
  if (!shapes.empty() && std::all_of(shapes.begin(), shapes.end(), [](const Shape& s) { return s.kind == "glow"; }))
    return Open(W, H) + "<defs>" + d.defs + "</defs>" + d.body + "</svg>";
  // No grain on sprites: it would cost the sheets more bytes than it shows at their size.
  std::string filter = ShadowFilter("shadow", 1.4f * unit, 1.2f * unit, 1.8f * unit, 0.45f);
  return Open(W, H) + "<defs>" + filter + d.defs + "</defs><g filter=\"url(#shadow)\">" + d.body + "</g></svg>";
}

std::string BackgroundSvg(const nlohmann::json& image) {
  const float W = Side(image, 0), H = Side(image, 1);
  const Rgb top = Parse(Field(image, "top"), {0.24f, 0.24f, 0.24f, 1}), bottom = Parse(Field(image, "bottom"), top);
  const bool outdoors = Field(image, "outdoors").is_boolean() && Field(image, "outdoors").get<bool>();
  auto shapes = Shapes(image);
  // The floor: the highest full-width band that reaches the bottom edge.
  float floorY = H * 0.72f;
  Rgb floor = Scale(bottom, 1.3f);
  bool floorShape = false;
  for (auto& s : shapes)
    if (s.kind == "rect" && s.x <= 0 && s.x + s.w >= W && s.y + s.h >= H && s.y > H * 0.3f && s.color.a > 0.9f) {
      floorY = s.y;
      floor = s.color;
      floorShape = true;
      break;
    }
  Doc d;
  std::string& defs = d.defs;
  std::string out = Open(W, H);
  const std::string w = Num(W), h = Num(H), fy = Num(floorY);
  // Back wall (or sky), lit towards the middle.
  defs += "<linearGradient id=\"wall\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + Hex(top) +
          "\"/><stop offset=\"1\" stop-color=\"" + Hex(Mix(top, bottom, 0.8f)) + "\"/></linearGradient>";
  defs += "<radialGradient id=\"light\" cx=\"0.5\" cy=\"0.32\" r=\"0.62\"><stop offset=\"0\" stop-color=\"#fff4dc\" stop-opacity=\"" +
          Num(outdoors ? 0.22 : 0.16) + "\"/><stop offset=\"1\" stop-color=\"#fff4dc\" stop-opacity=\"0\"/></radialGradient>";
  defs += "<radialGradient id=\"vignette\" cx=\"0.5\" cy=\"0.45\" r=\"0.75\"><stop offset=\"0.55\" stop-color=\"#000\" stop-opacity=\"0\"/>"
          "<stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"0.55\"/></radialGradient>";
  defs += "<linearGradient id=\"floor\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"" + Hex(Scale(floor, 0.7f)) +
          "\"/><stop offset=\"0.35\" stop-color=\"" + Hex(floor) + "\"/><stop offset=\"1\" stop-color=\"" + Hex(Lift(floor, 0.08f)) +
          "\"/></linearGradient>";
  // Plaster or stone on the walls, grain along the floor: fixed seeds, the same every build.
  defs += "<filter id=\"plaster\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" color-interpolation-filters=\"sRGB\">"
          "<feTurbulence type=\"fractalNoise\" baseFrequency=\"" + std::string(outdoors ? "0.004 0.012" : "0.012 0.018") +
          "\" numOctaves=\"4\" seed=\"7\" result=\"n\"/><feColorMatrix in=\"n\" type=\"matrix\" values=\"0.33 0.33 0.33 0 0  "
          "0.33 0.33 0.33 0 0  0.33 0.33 0.33 0 0  0 0 0 0 0.5\" result=\"g\"/><feBlend in=\"g\" in2=\"SourceGraphic\" "
          "mode=\"multiply\" result=\"m\"/><feComposite in=\"m\" in2=\"SourceGraphic\" operator=\"in\"/></filter>";
  defs += "<filter id=\"boards\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" color-interpolation-filters=\"sRGB\">"
          "<feTurbulence type=\"fractalNoise\" baseFrequency=\"" + std::string(outdoors ? "0.03 0.05" : "0.006 0.09") +
          "\" numOctaves=\"3\" seed=\"23\" result=\"n\"/><feColorMatrix in=\"n\" type=\"matrix\" values=\"0.33 0.33 0.33 0 0  "
          "0.33 0.33 0.33 0 0  0.33 0.33 0.33 0 0  0 0 0 0 0.55\" result=\"g\"/><feBlend in=\"g\" in2=\"SourceGraphic\" "
          "mode=\"multiply\" result=\"m\"/><feComposite in=\"m\" in2=\"SourceGraphic\" operator=\"in\"/></filter>";
  defs += "<filter id=\"drop\" x=\"-10%\" y=\"-10%\" width=\"125%\" height=\"125%\" color-interpolation-filters=\"sRGB\">"
          "<feGaussianBlur in=\"SourceAlpha\" stdDeviation=\"5\"/><feOffset dx=\"6\" dy=\"8\" result=\"o\"/>"
          "<feFlood flood-color=\"#000\" flood-opacity=\"0.5\"/><feComposite in2=\"o\" operator=\"in\" result=\"s\"/>"
          "<feMerge><feMergeNode in=\"s\"/><feMergeNode in=\"SourceGraphic\"/></feMerge></filter>";
  defs += "<filter id=\"soft\"><feGaussianBlur stdDeviation=\"9\"/></filter>";

  std::string room;
  room += "<rect width=\"" + w + "\" height=\"" + fy + "\" fill=\"url(#wall)\"/>";
  // The room's depth: a back wall inset from the picture's edges, the side walls and ceiling
  // running out to them, the floor's boards converging on one vanishing point.
  const float bx0 = W * 0.075f, bx1 = W * 0.925f, by0 = H * 0.07f;
  const float vx = W / 2, vy = floorY * 0.45f;
  if (!outdoors) {
    const Rgb side = Scale(Mix(top, bottom, 0.5f), 0.72f), ceiling = Scale(top, 0.6f);
    room += "<path d=\"M0 0 L" + Num(bx0) + " " + Num(by0) + " L" + Num(bx0) + " " + fy + " L0 " + Num(floorY + (H - floorY) * 0.55f) +
            " Z\" fill=\"" + Hex(side) + "\" fill-opacity=\"0.55\"/>";
    room += "<path d=\"M" + w + " 0 L" + Num(bx1) + " " + Num(by0) + " L" + Num(bx1) + " " + fy + " L" + w + " " +
            Num(floorY + (H - floorY) * 0.55f) + " Z\" fill=\"" + Hex(Scale(side, 0.85f)) + "\" fill-opacity=\"0.6\"/>";
    room += "<path d=\"M0 0 L" + w + " 0 L" + Num(bx1) + " " + Num(by0) + " L" + Num(bx0) + " " + Num(by0) + " Z\" fill=\"" +
            Hex(ceiling) + "\" fill-opacity=\"0.7\"/>";
    // Corner edges and a picture rail catch the light.
    for (float x : {bx0, bx1})
      room += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(by0) + "\" x2=\"" + Num(x) + "\" y2=\"" + fy +
              "\" stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"3\"/>";
    room += "<line x1=\"" + Num(bx0) + "\" y1=\"" + Num(by0) + "\" x2=\"" + Num(bx1) + "\" y2=\"" + Num(by0) +
            "\" stroke=\"#000\" stroke-opacity=\"0.35\" stroke-width=\"3\"/>";
    room += "<line x1=\"" + Num(bx0) + "\" y1=\"" + Num(floorY * 0.36f) + "\" x2=\"" + Num(bx1) + "\" y2=\"" + Num(floorY * 0.36f) +
            "\" stroke=\"" + Hex(Lift(top, 0.15f)) + "\" stroke-opacity=\"0.35\" stroke-width=\"4\"/>";
  } else {
    // Far hills under the sky.
    const Rgb hill = Mix(top, floor, 0.6f);
    room += "<path d=\"M0 " + Num(floorY - H * 0.08f) + " C" + Num(W * 0.2f) + " " + Num(floorY - H * 0.16f) + " " + Num(W * 0.35f) +
            " " + Num(floorY - H * 0.04f) + " " + Num(W * 0.55f) + " " + Num(floorY - H * 0.1f) + " S" + Num(W * 0.85f) + " " +
            Num(floorY - H * 0.14f) + " " + w + " " + Num(floorY - H * 0.06f) + " L" + w + " " + fy + " L0 " + fy +
            " Z\" fill=\"" + Hex(hill) + "\" fill-opacity=\"0.8\"/>";
  }
  std::string ground = "<rect y=\"" + fy + "\" width=\"" + w + "\" height=\"" + Num(H - floorY) + "\" fill=\"url(#floor)\"/>";
  const bool water = floor.b > floor.r * 1.4f && floor.b > floor.g;
  if (water) {
    // Water: ripples that flatten with distance.
    for (float t = 0.08f; t < 1.f; t = t * 1.35f) {
      const float y = floorY + (H - floorY) * t, a = 12 + 30 * t;
      ground += "<path d=\"M0 " + Num(y);
      for (float x = 0; x < W; x += a * 4)
        ground += " q" + Num(a) + " " + Num(-a * 0.12f) + " " + Num(a * 2) + " 0 t" + Num(a * 2) + " 0";
      ground += "\" fill=\"none\" stroke=\"#fff\" stroke-opacity=\"0.13\" stroke-width=\"" + Num(1 + 2 * t) + "\"/>";
    }
  } else if (!outdoors) {
    // Boards: joints converge on the vanishing point; cross joints close up with distance.
    for (int i = -12; i <= 12; ++i) {
      const float x0 = vx + static_cast<float>(i) * W / 14.f;
      const float x1 = vx + (x0 - vx) * (H - vy) / (floorY - vy);
      ground += "<line x1=\"" + Num(x0) + "\" y1=\"" + fy + "\" x2=\"" + Num(x1) + "\" y2=\"" + h +
                "\" stroke=\"#000\" stroke-opacity=\"0.28\" stroke-width=\"2\"/>";
    }
    for (float t = 0.12f; t < 1.f; t = t * 1.55f) {
      const float y = floorY + (H - floorY) * t;
      ground += "<line x1=\"0\" y1=\"" + Num(y) + "\" x2=\"" + w + "\" y2=\"" + Num(y) +
                "\" stroke=\"#000\" stroke-opacity=\"0.16\" stroke-width=\"1.5\"/>";
    }
  }
  // Where wall meets floor, a shadow falls.
  std::string skirting = "<rect y=\"" + Num(floorY) + "\" width=\"" + w + "\" height=\"" + Num((H - floorY) * 0.12f) +
                         "\" fill=\"#000\" fill-opacity=\"0.25\" filter=\"url(#soft)\"/>";
  out += "<defs>" + defs;
  d.defs.clear();
  // The objects: shadows on the floor under what stands on it, then the shapes with a drop shadow.
  std::string contact, bands, lowBands;
  std::vector<Shape> things, behind;  // shapes after the floor in the manifest, and before it (a low sun)
  bool skippedFloor = !floorShape;  // without a floor of its own, everything stands on the drawn one
  for (auto& s : shapes) {
    if (!skippedFloor && s.kind == "rect" && s.y == floorY && s.x <= 0 && s.x + s.w >= W) {
      skippedFloor = true;  // drawn above as the floor
      continue;
    }
    if (s.x <= 0 && s.x + s.w >= W && s.color.a > 0.75f && s.kind == "rect") {
      // A band across the whole picture is part of the room (a wall, a beam, a quay), not a thing
      // standing in it: textured with the walls, lit from above, no outline.
      (s.y + s.h > floorY + 1 ? lowBands : bands) += "<rect x=\"0\" y=\"" + Num(s.y) + "\" width=\"" + w + "\" height=\"" + Num(s.h) + "\" fill=\"url(#" +
               d.Bevel(s.color, 0.08f, 0.8f) + ")\"/>";
      continue;
    }
    (skippedFloor ? things : behind).push_back(s);
    const float base = s.y + s.h;
    if (s.color.a > 0.75f && std::fabs(base - floorY) < 40 && s.w < W * 0.8f && s.h > 20)
      contact += "<ellipse cx=\"" + Num(s.x + s.w / 2 + 8) + "\" cy=\"" + Num(base + 4) + "\" rx=\"" + Num(s.w * 0.58f) + "\" ry=\"" +
                 Num(std::max(6.f, s.w * 0.08f)) + "\" fill=\"#000\" fill-opacity=\"0.45\" filter=\"url(#soft)\"/>";
  }
  d.paleDiscsShine = true;
  DrawShapes(d, behind, W, H, 2.f);
  const std::string behindFloor = d.body;
  d.body.clear();
  DrawShapes(d, things, W, H, 2.f);
  out += d.defs + "</defs>";
  // The room's own bands go over the back wall, under the side walls' shade.
  const std::string wallFill = "<rect width=\"" + w + "\" height=\"" + fy + "\" fill=\"url(#wall)\"/>";
  room.insert(wallFill.size(), bands);
  out += "<g filter=\"url(#plaster)\">" + room + "</g>";
  if (!behindFloor.empty()) out += "<g filter=\"url(#drop)\">" + behindFloor + "</g>";
  out += "<g filter=\"url(#boards)\">" + ground + "</g>" + lowBands + skirting + contact;
  out += "<g filter=\"url(#drop)\">" + d.body + "</g>";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#light)\"/>";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#vignette)\"/>";
  return out + "</svg>";
}

}  // namespace artgen
