/*
 * Plays a list of sprites as a tween that has this component as its own target. Setup picks the
 * image and builds the tween, Play gives it one segment per clip, and updates come back through
 * SetTargetData, which puts the clip numbered CurIdx on the image. Setup has to run before Play,
 * which otherwise returns without a log.
 */
#include "framework/tween/sprite_anim.h"

#include "framework/extensions/rect_ext.h"

namespace Brindle::Tween {

void TweenSpriteAnim::Setup() {
  platform::GameObject* target = m_tweenData.m_otherTarget ? m_tweenData.m_otherTarget.get() : gameObject();
  m_image.Reset(target ? target->GetComponent<platform::Image>() : nullptr);
  // The component is its own target and outlives its tween, so the tween does not own it.
  std::shared_ptr<ITweenTarget<TweenAnimData>> self(std::shared_ptr<void>(), static_cast<ITweenTarget<TweenAnimData>*>(this));
  // Without an image the tween gets no target, so Play reports that instead of running.
  m_tween = std::make_unique<CTween<TweenAnimData>>(m_image ? self : nullptr, m_tweenData.m_id);
}

void TweenSpriteAnim::Play() {
  if (!m_tween) return;
  if (!m_tween->HasTarget()) {
    ReportTweenFault(m_tweenData.m_id, "has no target");
    return;
  }
  if (m_clips.empty()) {
    ReportTweenFault(m_tweenData.m_id, "has no settings");
    return;
  }
  std::vector<TweenLerpData> segs;
  for (auto& c : m_clips) segs.emplace_back(0.f, 1.f, c.m_duration, 0.f);
  m_tween->Play(std::move(segs), m_loopData);
}

void TweenSpriteAnim::SetTargetData(const TweenAnimData& data) {
  if (!m_image || data.CurIdx < 0 || data.CurIdx >= static_cast<int>(m_clips.size())) return;
  const auto& clip = m_clips[static_cast<size_t>(data.CurIdx)];
  m_image->sprite = clip.m_sprite;
  if (clip.m_maxSize > 0) {
    // The sprite's own size is restored first, so the cap does not build on the size the previous
    // clip left.
    m_image->SetNativeSize();
    RectTransformExtensions::SetMaxSize(m_image->rectTransform(), clip.m_maxSize);
  }
  if (data.CurIdx < static_cast<int>(m_clipPositions.size()))
    m_image->rectTransform().anchoredPosition = m_clipPositions[static_cast<size_t>(data.CurIdx)];
}

PLATFORM_REGISTER_TYPE(TweenSpriteAnim, "TweenSpriteAnim");

}  // namespace Brindle::Tween
