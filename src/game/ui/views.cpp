/*
 * Carries out the state changes of views and of the controllers, selections and widgets built on
 * them. Show and Hide only start a change when there is an animator: they set a trigger, and
 * UpdateState later sees the animation end and completes the change, for a disappearing view with
 * a forced Hide. Controllers move curActiveView and prevView along with these calls. Selections
 * work on the enabled flag of their children, which is separate from visibility: widgets override
 * SetEnabled to change their look, not to deactivate their object.
 */
#include "game/ui/views.h"

#include <algorithm>

#include "platform/core/methods.h"

PLATFORM_REGISTER(UIView);
PLATFORM_REGISTER(UIViewController);
PLATFORM_REGISTER(UIContainer);
PLATFORM_REGISTER(UISelection);
PLATFORM_REGISTER(UIWidget);
PLATFORM_REGISTER(UIButton);
PLATFORM_REGISTER(UIFlip);
PLATFORM_REGISTER(UIToggleAnim);
PLATFORM_REGISTER(UIToggleVisibility);
PLATFORM_REGISTER(UIViewFromList);
PLATFORM_METHOD(UIViewController, ShowViewByTag);
PLATFORM_METHOD(UIViewController, ShowOverlayViewByTag);

using platform::Ref;

// ---- UINode --------------------------------------------------------------------------------

void UINode::Awake() {
  _rectTransform = &rectTransform();
  // This call is virtual, so a derived class's SetEnabled already runs here, during Awake, with
  // isInitial true.
  SetEnabled(false, true);
}

void UINode::SetEnabled(bool isEnabled, bool) { _isEnabled = isEnabled; }

void UINode::SetPos(platform::Vec2 pos) { rectTransform().anchoredPosition = pos; }
platform::Vec2 UINode::GetPos() const { return rectTransform().anchoredPosition; }

void UINode::SetRotation(platform::Vec3 euler) {
  // World rotation: take off what the parents turn.
  float parentZ = 0;
  if (auto* p = rectTransform().parent()) parentZ = p->WorldRotation();
  // For a wanted z of 90 under a parent turned by 30, the local z becomes 60. Only z is corrected;
  // x and y are taken as local angles.
  rectTransform().localEulerAngles = {euler.x, euler.y, euler.z - parentZ};
}

// ---- UIView --------------------------------------------------------------------------------

void UIView::reflect(platform::Reflector& r) {
  r.field("animator", animator);
  r.field("_viewTag", _viewTag);
}

void UIView::Awake() {
  UINode::Awake();
  // An object that is active in the content counts as visible at once, with no appear animation.
  _state = gameObject()->activeSelf() ? EState::STATE_VISIBLE : EState::STATE_HIDDEN;
}

void UIView::Show() {
  gameObject()->SetActive(true);
  if (auto* a = animator.get()) {
    // The latest request wins: a disappear still waiting must not undo this show.
    a->ResetTrigger(DISAPPEAR_ANIM_NAME);
    a->SetTrigger(APPEAR_ANIM_NAME);
    // Stays so until UpdateState, or an animation event through OnAnimationFinished, reports the
    // end.
    _state = EState::STATE_APPEARING;
  } else {
    _state = EState::STATE_VISIBLE;
  }
}

void UIView::Hide(bool force) {
  if (force) {
    // Both triggers are cleared, so a request left waiting cannot act when the view is shown
    // again.
    if (auto* a = animator.get()) {
      a->ResetTrigger(APPEAR_ANIM_NAME);
      a->ResetTrigger(DISAPPEAR_ANIM_NAME);
    }
    gameObject()->SetActive(false);
    _state = EState::STATE_HIDDEN;
    return;
  }
  if (auto* a = animator.get()) {
    a->ResetTrigger(APPEAR_ANIM_NAME);
    a->SetTrigger(DISAPPEAR_ANIM_NAME);
    // The object stays active while the animation plays; UpdateState deactivates it afterwards.
    _state = EState::STATE_DISAPPEARING_AFTER_APPEARING;
  } else {
    // With no animator to wait for, the next UpdateState turns this into a forced hide.
    _state = EState::STATE_DISAPPEARING;
  }
}

// Acts only when the active flag and the state agree. A view in the middle of appearing is active
// but not yet STATE_VISIBLE, so the call does nothing.
void UIView::ToggleVisible() {
  bool active = gameObject()->activeSelf();
  if (active && _state == EState::STATE_VISIBLE) Hide(false);
  else if (!active && _state == EState::STATE_HIDDEN) Show();
}

void UIView::UpdateState() {
  if (auto* a = animator.get()) {
    auto info = a->GetCurrentAnimatorStateInfo(0);
    if (info.normalizedTime > 1 && !a->IsInTransition(0)) {
      // This repeats on every update while the finished state lasts, so an override of
      // AppearAnimationFinished must bear being called many times.
      if (info.IsTag(APPEAR_ANIM_NAME)) AppearAnimationFinished();
      else if (info.IsTag(DISAPPEAR_ANIM_NAME)) DisappearAnimationFinished();
    }
  }
  // Placed after the animation check, so a disappear that ends in this update is also deactivated
  // in it.
  if (_state == EState::STATE_DISAPPEARING) Hide(true);
}

// ---- UIViewController ----------------------------------------------------------------------

void UIViewController::reflect(platform::Reflector& r) {
  r.field("_views", _views);
  r.field("defaultShownView", defaultShownView);
}

void UIViewController::AddViewsByTags() {
  for (size_t i = 0; i < _views.size(); ++i) {
    UIView* view = _views[i].get();
    if (!view) continue;
    // Setup runs on an active object; the forced Hide below then puts the view away without an
    // animation.
    view->gameObject()->SetActive(true);
    view->Setup();
    // Setup may destroy the view, so the Ref is tested again before the raw pointer is used.
    if (!_views[i]) continue;
    view->Hide(true);
    // An untagged view goes by its object's name. When two views share a key, the later one takes
    // the map entry.
    std::string key = view->_viewTag.empty() ? view->gameObject()->name() : view->_viewTag;
    _taggedViews[key] = view;
    // Without a configured default the view in slot 0 is shown; if that slot is empty, none is.
    bool isDefault = defaultShownView ? defaultShownView.get() == view : i == 0;
    if (isDefault) ShowView(view);
  }
}

// Passing the current view hides and shows it again, which restarts its appear animation.
// ShowAnotherView leaves it alone instead.
void UIViewController::ShowView(UIView* view) {
  if (!view) return;
  if (auto* cur = curActiveView.get()) {
    cur->Hide(false);
    curActiveView = view;
    view->Show();
  } else {
    view->Show();
    curActiveView = view;
  }
  // A plain show forgets the covered view, so a later HideView has nothing to return to.
  prevView.Reset();
}

void UIViewController::ShowAnotherView(UIView* view) {
  if (view != curActiveView.get()) ShowView(view);
}

// Gives null for an unknown tag and for a view that is gone; ShowView and ShowOverlayView both
// ignore null.
UIView* UIViewController::GetViewFromKey(const std::string& tag) const {
  auto it = _taggedViews.find(tag);
  return it == _taggedViews.end() ? nullptr : it->second.get();
}

void UIViewController::ShowDefaultView() {
  if (defaultShownView) ShowView(defaultShownView.get());
  else if (!_views.empty()) ShowView(_views.front().get());
}

void UIViewController::ShowOverlayView(UIView* view) {
  if (!view) return;
  // One covered view is remembered at a time. With A current, overlay B covers A; a further
  // overlay C hides A at once and covers B, so hiding C returns to B.
  if (auto* prev = prevView.get()) {
    prev->Hide(true);
    prevView.Reset();
  }
  if (auto* cur = curActiveView.get()) {
    prevView = cur;
    // The covered view is told, not hidden, so it can still be seen around the overlay.
    cur->ShowBehind();
    curActiveView = view;
    // Later siblings are drawn over earlier ones, so this puts the overlay on top.
    view->gameObject()->SetAsLastSibling();
    view->Show();
  } else {
    view->gameObject()->SetAsLastSibling();
    view->Show();
    curActiveView = view;
  }
}

void UIViewController::ShowAnotherOverlayView(UIView* view) {
  if (view != curActiveView.get()) ShowOverlayView(view);
}

void UIViewController::HideView(UIView* view) {
  if (!view || view != curActiveView.get()) return;
  view->Hide(false);
  // The covered view was not hidden, so making it current again is enough. With nothing covered,
  // curActiveView keeps pointing at the view just hidden.
  if (prevView) {
    curActiveView = prevView;
    prevView.Reset();
  }
}

// Goes through the registered views and leaves curActiveView and prevView unchanged.
void UIViewController::HideAllViews() {
  for (auto& [key, v] : _taggedViews)
    if (v) v->Hide(false);
}

// ---- UIContainer / UISelection -------------------------------------------------------------

void UIContainer::reflect(platform::Reflector& r) { r.field("UIChildren", UIChildren); }

// A membership test: the result is the argument itself, or null when it is not in the list.
UIView* UIContainer::GetChild(UIView* child) const {
  for (auto& c : UIChildren)
    if (c.get() == child && child) return child;
  return nullptr;
}

void UIContainer::SetEnabledAllChildren(bool isEnabled, bool isInitial) {
  for (auto& c : UIChildren)
    if (c) c->SetEnabled(isEnabled, isInitial);
}

void UIContainer::ShowAllChildren() {
  for (auto& c : UIChildren)
    if (c) c->Show();
}

void UIContainer::HideAllChildren() {
  for (auto& c : UIChildren)
    if (c) c->Hide(false);
}

// Adding a child twice lists it twice. In the tag map a later child replaces an earlier one with
// the same tag.
void UIContainer::AddChild(UIView* child) {
  if (!child) return;
  UIChildren.emplace_back(child);
  TaggedUIChildren[child->_viewTag] = child;
}

// Removes every entry of the child, including repeats. A null argument clears out the entries
// whose view is gone.
void UIContainer::RemoveChild(UIView* child) {
  std::erase_if(UIChildren, [&](const Ref<UIView>& c) { return c.get() == child; });
  std::erase_if(TaggedUIChildren, [&](auto& kv) { return kv.second.get() == child; });
}

void UISelection::Awake() {
  UIContainer::Awake();
  _swapCallback = GetComponent<ISwapCallback>();
  _toggleCallback = GetComponent<IToggleCallback>();
  // Awake turns swapping on whatever the field held, so SetSwappable(false) has to come after it
  // to last.
  _isSwappable = true;
}

void UISelection::Start() {
  // Only a selection with a toggle listener forces its children off at the start.
  if (_toggleCallback) SetEnabledAllChildren(false, true);
}

void UISelection::SetVisibleChild(UIView* child) {
  if (auto* c = GetChild(child)) c->Show();
}

void UISelection::ToggleEnableChild(UIView* child) {
  if (!_isSwappable) return;
  auto* c = GetChild(child);
  if (!c) return;
  c->SetEnabled(!c->IsEnabled(), false);
  // The flag is read back because a child may refuse the change, as UIFlip does during a flip; the
  // listener then hears the real state.
  if (_toggleCallback) _toggleCallback->OnEndToggle(c->IsEnabled());
}

void UISelection::SetEnabledChild(UIView* child, bool isEnabled, bool hideTheRest) {
  // Loops over a copy, because SetEnabled is virtual and an override could change UIChildren
  // meanwhile.
  auto children = UIChildren;
  for (auto& r : children) {
    UIView* c = r.get();
    if (!c) continue;
    if (c == child) {
      c->SetEnabled(isEnabled, false);
      // The child becomes the selected one even when it is being disabled.
      _selectedChild = c;
    } else if (hideTheRest) {
      c->SetEnabled(false, false);
    }
  }
}

void UISelection::SetEnabledChildByIndex(int index, bool isEnabled, bool hideTheRest) {
  if (UIChildren.empty() || index < 0 || index >= static_cast<int>(UIChildren.size())) return;
  SetEnabledChild(UIChildren[index].get(), isEnabled, hideTheRest);
}

void UISelection::SetEnabledChildByTag(const std::string& viewTag, bool isEnabled, bool hideTheRest) {
  // Searches the tag map that AddChild fills; GetChildByViewTag walks the child list instead.
  auto it = TaggedUIChildren.find(viewTag);
  if (it != TaggedUIChildren.end() && it->second) SetEnabledChild(it->second.get(), isEnabled, hideTheRest);
}

void UISelection::EnableChildAndDisableTheRest(UIView* child) {
  auto* c = GetChild(child);
  if (!c) return;
  // Enabled ahead of the loop, so the chosen child is on before any sibling goes off, wherever it
  // stands in the list.
  c->SetEnabled(true, false);
  SetEnabledChild(c, true, true);
}

// Works in two presses: the first selects and enables a child, the second swaps it with another
// child, or just deselects it when the same one is pressed again.
void UISelection::EnableChildAndSwap(UIView* child) {
  if (!_isSwappable || !child) return;
  if (_swapCallback) _swapCallback->OnBeforeSwap(child, _selectedChild.get());
  // Read after the callback, which may have changed the selection.
  UIView* selected = _selectedChild.get();
  if (!selected) {
    _selectedChild = child;
    child->SetEnabled(true, false);
    return;
  }
  if (child != selected) {
    auto pos = [&](UIView* v) {
      for (size_t k = 0; k < UIChildren.size(); ++k)
        if (UIChildren[k].get() == v) return static_cast<int>(k);
      return -1;
    };
    // With children A, B, C, A selected and C pressed, i is 0 and j is 2, and the list ends as C,
    // B, A.
    int i = pos(selected), j = pos(child);
    if (i >= 0 && j >= 0) {
      // Both positions are read before either is written, or the second move would use a changed
      // value.
      platform::Vec2 a = selected->rectTransform().position(), b = child->rectTransform().position();
      selected->rectTransform().SetPosition(b);
      child->rectTransform().SetPosition(a);
      selected->gameObject()->SetSiblingIndex(j);
      child->gameObject()->SetSiblingIndex(i);
      // Keeps the list in step with the sibling order just set, so later indices still match.
      std::swap(UIChildren[i], UIChildren[j]);
    }
    if (_swapCallback) _swapCallback->OnAfterSwap(child, selected);
    selected->SetEnabled(false, false);
  }
  // After the second press nothing is selected, so the next press starts a new pair.
  _selectedChild.Reset();
  child->SetEnabled(false, false);
}

// Gives -1 when nothing is selected and when the selected view is not in the list.
int UISelection::GetSelectedChildIndex() const {
  for (size_t k = 0; k < UIChildren.size(); ++k)
    if (_selectedChild && UIChildren[k].get() == _selectedChild.get()) return static_cast<int>(k);
  return -1;
}

UIView* UISelection::GetChildByViewTag(const std::string& viewTag) const {
  for (auto& c : UIChildren)
    if (c && c->_viewTag == viewTag) return c.get();
  return nullptr;
}

// ---- small views ---------------------------------------------------------------------------

namespace {
// Waits `delay`, then every 2 s without end; blinking itself is left to the content.
platform::Sequence BlinkWait(float delay) {
  co_await platform::WaitSeconds{delay};
  for (;;) co_await platform::WaitSeconds{2};
}
}  // namespace

platform::Sequence UIWidget::SetBlink(platform::GameObject*, float delay) { return BlinkWait(delay); }

void UIButton::reflect(platform::Reflector& r) {
  UIWidget::reflect(r);
  r.field("GrayScale", GrayScale);
  r.field("HighlightedColorTint", HighlightedColorTint);
  r.field("IsFadeWhenDisabled", IsFadeWhenDisabled);
  r.field("_button", _button);
}

void UIButton::Awake() {
  UIWidget::Awake();
  // UINode::Awake has just set the flag to false, so a button starts disabled until its owner
  // enables it.
  SetEnabled(_isEnabled, false);
}

// The image is taken from the object of _button when that is set, otherwise from this object.
platform::Image* UIButton::ButtonImage() const {
  auto* b = _button.get();
  return b ? b->GetComponent<platform::Image>() : GetComponent<platform::Image>();
}

void UIButton::SetEnabled(bool isEnabled, bool isInitial) {
  UIWidget::SetEnabled(isEnabled, isInitial);
  auto* img = ButtonImage();
  if (!img) return;
  if (!IsFadeWhenDisabled) {
    if (isEnabled) {
      img->material = platform::Material::None;
      img->color = HighlightedColorTint;
    } else {
      img->material = GrayScale;
      img->color = platform::Color::White();
    }
    return;
  }
  if (isFading) return;
  isFading = true;
  // The tween may outlive both objects, so the image and the button are each held by a Ref and
  // tested at use.
  Ref<platform::Image> weak(img);
  Ref<UIButton> self(this);
  platform::Tweens::To([weak] { return weak ? weak->color.a : 0.f; },
                       [weak](float a) {
                         if (weak) weak->color.a = a;
                       },
                       isEnabled ? 1.f : 0.f, 0.5f)
      .SetEase(platform::Ease::Linear)
      .SetTarget(img, img)
      .OnComplete([self] {
        if (self) self->isFading = false;
      });
}

// Returns the id that RemoveClickListener needs, or 0 when there is no button component.
int UIButton::AddClickListener(std::function<void()> callback) {
  auto* b = _button ? _button.get() : GetComponent<platform::Button>();
  return b ? b->onClick.AddListener(std::move(callback)) : 0;
}

void UIButton::RemoveClickListener(int id) {
  auto* b = _button ? _button.get() : GetComponent<platform::Button>();
  if (b) b->onClick.RemoveListener(id);
}

void UIButton::SetButtonSprite(platform::SpriteRef sprite) {
  if (auto* img = ButtonImage()) img->sprite = std::move(sprite);
}

platform::SpriteRef UIButton::GetButtonSprite() const {
  auto* img = ButtonImage();
  return img ? img->sprite : nullptr;
}

void UIFlip::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_onImage", _onImage);
  r.field("_offImage", _offImage);
  r.field("_flipDuration", _flipDuration);
}

void UIFlip::SetEnabled(bool isEnabled, bool isInitial) {
  // During a flip the request is dropped and not stored, so IsEnabled keeps telling the old side.
  if (isEnabled == _isEnabled || _isPlaying) return;
  UIView::SetEnabled(isEnabled, isInitial);
  Flip(isEnabled);
}

void UIFlip::Flip(bool flag) {
  if (_isPlaying) return;
  auto* on = _onImage.get();
  auto* off = _offImage.get();
  // Leaves before the lock is set, so a view without both images is not blocked for later calls.
  if (!on || !off) return;
  _isPlaying = true;
  Ref<UIFlip> self(this);
  auto done = [self] {
    if (self) self->_isPlaying = false;
  };
  // One image shrinks to nothing before the other grows. At 0.25 s, enabling narrows the off image
  // from 0 to 0.25 s and widens the on image from 0.25 to 0.5 s; the lock is released by the tween
  // that ends last.
  auto onTween = platform::DOScaleX(on->rectTransform(), flag ? 1.f : 0.f, _flipDuration).SetDelay(flag ? _flipDuration : 0);
  auto offTween = platform::DOScaleX(off->rectTransform(), flag ? 0.f : 1.f, _flipDuration).SetDelay(flag ? 0 : _flipDuration);
  (flag ? onTween : offTween).OnComplete(done);
}

void UIToggleAnim::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_setEnableAnim", _setEnableAnim);
}

void UIToggleAnim::SetEnabled(bool isEnabled, bool isInitial) {
  if (isEnabled == _isEnabled || _isPlaying) return;
  auto* a = _setEnableAnim ? _setEnableAnim.get() : animator.get();
  const char* trigger = isEnabled ? ENABLE_ANIM_TRIGGER : DISABLE_ANIM_TRIGGER;
  if (a && a->GetCurrentAnimatorStateInfo(0).IsTag(trigger)) return;
  UIView::SetEnabled(isEnabled, isInitial);
  // Without an animator the flag changes at once and nothing is locked.
  if (a) {
    _isPlaying = true;
    a->SetTrigger(trigger);
  }
}

void UIToggleAnim::Update(float dt) {
  // The base update still has to run, since it finishes the appear and disappear animations.
  UIView::Update(dt);
  auto* a = _setEnableAnim ? _setEnableAnim.get() : animator.get();
  if (!a) return;
  auto info = a->GetCurrentAnimatorStateInfo(0);
  if (info.normalizedTime >= 1 && !a->IsInTransition(0) && (info.IsTag(ENABLE_ANIM_TRIGGER) || info.IsTag(DISABLE_ANIM_TRIGGER)))
    _isPlaying = false;
}

void UIToggleVisibility::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_image", _image);
}

void UIToggleVisibility::SetEnabled(bool isEnabled, bool isInitial) {
  UIView::SetEnabled(isEnabled, isInitial);
  // Switches the image alone; the object stays active and the view keeps updating.
  if (auto* img = _image.get()) img->SetEnabled(isEnabled);
}

void UIViewFromList::reflect(platform::Reflector& r) {
  UIView::reflect(r);
  r.field("_spriteLists", _spriteLists);
  r.field("_curImage", _curImage);
}

void UIViewFromList::Awake() {
  UIView::Awake();
  if (auto* img = _curImage.get()) img->SetEnabled(false);
}

// An index outside the list keeps the current picture. The image, switched off in Awake, is not
// switched on here.
void UIViewFromList::SetSprite(int index) {
  auto* img = _curImage.get();
  if (!img || index < 0 || index >= static_cast<int>(_spriteLists.size())) return;
  img->sprite = _spriteLists[index];
}
