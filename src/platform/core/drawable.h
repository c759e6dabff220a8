#pragma once
// Components that draw themselves as a list of quads (particles, weather layers) rather than as
// one image of their rectangle. The renderer asks each active, enabled ICustomDrawable for its
// quads when it reaches its object in hierarchy order, and draws them with the inherited
// canvas-group alpha.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace platform {

// How a quad's colour meets what is under it: Normal covers by its alpha; Additive adds its
// colour (times its alpha), so overlapping light brightens towards white (fire, sparks, glow).
PLATFORM_ENUM(BlendMode, Normal, Additive)

struct DrawQuad {
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  Vec2 corners[4];
  Color color = Color::White();
  SpriteRef sprite;  // null: a plain quad of `color`
  bool greyScale = false;
  BlendMode blend = BlendMode::Normal;
  // A slow drift (clouds, fog): a move smaller than the renderer's drift tolerance since the
  // frame on screen is not worth a new frame of its own; it shows with the next one drawn.
  bool drifting = false;
};

class ICustomDrawable {
 public:
  virtual ~ICustomDrawable() = default;
  virtual void CollectQuads(std::vector<DrawQuad>& out) const = 0;
};

}  // namespace platform
