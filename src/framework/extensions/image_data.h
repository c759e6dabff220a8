/*
 * Plain value that ties a sprite name to a position, size and rotation.
 */
#pragma once
// Image placement record, used by the image helpers.
#include <string>

#include "platform/core/math.h"

namespace Brindle {

struct ImageData {
  std::string m_spriteName;
  platform::Vec2 m_pos;
  platform::Vec2 m_size;
  float m_rotation = 0;
  ImageData() = default;
  ImageData(std::string spriteName, platform::Vec2 pos, platform::Vec2 size, float rotation)
      : m_spriteName(std::move(spriteName)), m_pos(pos), m_size(size), m_rotation(rotation) {}
  // Takes the placement from another record but not its sprite name, which allows swapping the
  // picture while it stays in the same spot.
  ImageData(std::string spriteName, const ImageData& other)
      : m_spriteName(std::move(spriteName)), m_pos(other.m_pos), m_size(other.m_size), m_rotation(other.m_rotation) {}
};

}  // namespace Brindle
