/*
 * Tells whether an animator has finished a tagged state on layer 0; an absent or uninitialised
 * animator counts as unfinished.
 */
#include "game/ui/animator_state.h"

bool HasFinishedState(const platform::Animator* animator, const std::string& tag) {
  if (!animator || !animator->isInitialized()) return false;
  auto info = animator->GetCurrentAnimatorStateInfo(0);
  return info.normalizedTime >= 1 && !animator->IsInTransition(0) && info.IsTag(tag);
}
