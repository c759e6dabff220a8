/*
 * Draws the pictures of scene containers and takes them through showing, changing, hiding and
 * saving. Drawable is the base: Restore sets geometry, color and flags but only names the sprite,
 * TO_ACTIVATE then looks it up and fades it in, and TO_DEACTIVATE fades it out and frees the
 * container. Apart from AnimatableImage, the derived classes let their base handle an event first
 * and then add their own reaction, because the base may set the sprite and taps anew. Taps depend
 * on the image's raycast target, which SetSprite and SetVisible recompute, and on the saved
 * _unclickable flag they compute it from.
 */
#include "game/persistence/persisters.h"
#include "game/scene/presentation/image_composites.h"

#include <algorithm>
#include <cmath>

#include "game/ui/sprite_collection.h"
#include "game/persistence/game_constant.h"
#include "platform/core/log.h"
#include "platform/core/methods.h"
#include "platform/core/random.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(Drawable);
// A tap on a multi-state picture (a button set up in content) steps it to its next state.
PLATFORM_METHOD(MultiSpriteChangeableImage, ChangeNextSprite);
PLATFORM_REGISTER(AnimatableImage);
PLATFORM_REGISTER(ChangeableImage);
PLATFORM_REGISTER(OnSolvedPuzzleImage);
PLATFORM_REGISTER(OnSolvedRequireInventoryImage);
PLATFORM_REGISTER(RequireInventoryImage);
PLATFORM_REGISTER(ToPuzzleSceneImage);
PLATFORM_REGISTER(PickableImage);
PLATFORM_REGISTER(OnPuzzleSolvedPickableImage);
PLATFORM_REGISTER(OnRequiredInventoryPickableImage);
PLATFORM_REGISTER(OverlayPickableImage);
PLATFORM_REGISTER(ShowOnSolvedImage);
PLATFORM_REGISTER(HideOnSetInventoryImage);
PLATFORM_REGISTER(MultiSpriteChangeableImage);
PLATFORM_REGISTER(TweenableImage);

using platform::SpriteRef;

// Returns null without a log line, both for an unknown name and when no collection exists yet.
// Names that come from content go through ContentSprite, which reports the miss.
platform::SpriteRef FindSprite(const std::string& name) {
  if (name.empty()) return nullptr;
  auto* sc = SpriteCollection::Instance;
  return sc ? sc->GetSprite(name) : nullptr;
}

namespace {

// The sprite of a name that content gave, with one line when the collection does not know it.
SpriteRef ContentSprite(const std::string& name, const std::string& who) {
  if (name.empty()) return nullptr;
  SpriteRef s = FindSprite(name);
  if (!s) platform::Log::Error("Sprite not found: '" + name + "' (" + who + ")");
  return s;
}

std::string NameOf(const SpriteRef& s) { return s ? s->name : std::string(); }

}  // namespace

// ---- Drawable ------------------------------------------------------------------------------

void Drawable::reflect(platform::Reflector& r) {
  r.field("_image", _image);
  r.field("_rectTransform", _rectTransform);
  r.field("_disabledOnAwake", _disabledOnAwake);
  r.field("_spriteName", _spriteName);
  r.field("_unclickable", _unclickable);
}

// Looks the image up on first use and keeps it, so a picture whose image was not assigned in
// content still works. Callers must handle null.
platform::Image* Drawable::GetImage() {
  if (!_image) _image = GetComponent<platform::Image>();
  return _image.get();
}

// The assigned object wins, then the image's own rectangle, then this object's. Position, size,
// rotation and scale all go through here; FindRect must keep the same order, or Save would read
// another rectangle than Restore writes.
platform::RectTransform& Drawable::Rect() {
  if (auto* go = _rectTransform.get()) return go->rect();
  if (auto* img = GetImage()) return img->rectTransform();
  return rectTransform();
}

// Every change of the raycast target in this class passes here, so a type whose AllowsTaps says no
// cannot be made tappable by a sprite change.
void Drawable::SetHitTest(bool on) {
  if (auto* img = GetImage()) img->raycastTarget = on && AllowsTaps();
}

// A null sprite switches the image off, which also takes its taps away. The enabled state has to
// be set before the hit test, which reads it. Any earlier SetHitTest(false) is overridden here
// unless _unclickable is set, so callers that want no taps must say so again afterwards.
void Drawable::SetSprite(SpriteRef sprite) {
  auto* img = GetImage();
  if (!img) return;
  img->SetEnabled(sprite != nullptr);
  SetHitTest(img->enabled() && !_unclickable);
  img->sprite = std::move(sprite);
}

SpriteRef Drawable::GetSprite() {
  auto* img = GetImage();
  return img ? img->sprite : nullptr;
}

float Drawable::GetWidth() { return Rect().size().x; }
float Drawable::GetHeight() { return Rect().size().y; }
float Drawable::GetPosX() { return Rect().anchoredPosition.x; }
float Drawable::GetPosY() { return Rect().anchoredPosition.y; }
void Drawable::SetPos(platform::Vec2 pos) { Rect().anchoredPosition = pos; }

std::string Drawable::GetSpriteName() { return NameOf(GetSprite()); }

platform::Color Drawable::GetImageColor() {
  auto* img = GetImage();
  return img ? img->color : platform::Color{};
}

void Drawable::SetAlpha(float alpha) {
  if (auto* img = GetImage()) img->color.a = alpha;
}

// Unlike SetHitTest, this also changes _unclickable, so the choice survives later sprite changes
// and is saved.
void Drawable::SetRaycast(bool isEnabled) {
  SetHitTest(isEnabled);
  _unclickable = !isEnabled;
}

void Drawable::SetVisible(bool visible) {
  // A picture on its container's own object only hides its image: an inactive container is a
  // free one to its pool, which would hand it the next record.
  if (visible || !GetComponent<SaveableContainerObject>()) gameObject()->SetActive(visible);
  auto* img = GetImage();
  if (!img) return;
  img->SetEnabled(visible);
  // Becoming visible does not bring taps back to a picture flagged unclickable.
  SetHitTest(!_unclickable && img->enabled());
}

// Starts from the opposite end of the fade: SetFade(1) jumps to alpha 0 and rises to 1, while any
// other target starts from 1.
void Drawable::SetFade(float alpha) {
  auto* img = GetImage();
  if (!img) return;
  SetAlpha(alpha == 1 ? 0 : 1);
  platform::DOFade(img, alpha, SET_FADE_DURATION);
}

void Drawable::SetRotation(float angle) { Rect().localEulerAngles.z = angle; }
float Drawable::GetRotation() { return Rect().localEulerAngles.z; }
void Drawable::SetScale(platform::Vec2 scale) { Rect().localScale = platform::Vec3(scale.x, scale.y, 0); }

// Frees the container that holds this picture, not only the picture. A parent that is not a
// SaveableContainerObject is left alone.
void Drawable::ReturnToPool() {
  if (auto* s = dynamic_cast<SaveableContainerObject*>(_parentContainer.get())) s->Activate(false, true);
}

// Fades a sprite in, or, given null, fades the current one out and then frees the container.
// Without an image, or with one at alpha 0, the same end state is reached at once, so Activated or
// ReturnToPool still follows.
void Drawable::SetFadeSprite(SpriteRef sprite) {
  auto* img = GetImage();
  if (!img) {
    // Nothing to fade: follow the container's state at once.
    if (sprite) Activated();
    else ReturnToPool();
    return;
  }
  // A fade-out that was still running would otherwise free the container after the picture had
  // been shown again.
  _fadeTween.Kill();
  if (img->color.a == 0) {
    // An invisible tap area: it is shown (or freed) without a fade.
    if (sprite) {
      SetSprite(std::move(sprite));
      Activated();
    } else {
      ReturnToPool();
    }
    return;
  }
  const bool fadeIn = sprite != nullptr;
  // When fading out, the old sprite is left in place so there is something to see until alpha
  // reaches 0.
  if (fadeIn) SetSprite(std::move(sprite));
  const float target = fadeIn ? 1.f : 0.f;
  // Start is the reverse of the target: a fade-in goes from 0 to 1, a fade-out from 1 to 0.
  SetAlpha(1.f - target);
  // The tween can outlive this picture, so its callbacks hold a Ref and check it before calling
  // back.
  platform::Ref<Drawable> self(this);
  _fadeTween = platform::DOFade(img, target, GameConstant::SCENE_FADE_DURATION * OptionsData::Current().FadeScale());
  if (fadeIn) {
    _fadeTween.SetEase(GameConstant::SCENE_FADE_EASING).OnComplete([self] {
      if (self) self->Activated();
    });
  } else {
    _fadeTween.SetDelay(FADE_OUT_DELAY).SetEase(platform::Ease::OutQuad).OnComplete([self] {
      if (self) self->ReturnToPool();
    });
  }
}

// The event goes out first, so other composites hear about the activation before this picture's
// own hook runs.
void Drawable::Activated() {
  SendEvent(ComponentEvent::ACTIVATED);
  OnActivated();
}

// Leaves an invisible picture without taps, but the container stays in use. The hit test must be
// switched off last, since SetSprite turns it on again for an enabled image. At alpha 0 a later
// SetFadeSprite skips the fade.
void Drawable::ClearPicture() {
  SetAlpha(0);
  SetSprite(FindSprite(PLAIN_SPRITE));
  if (auto* img = GetImage()) img->SetNativeSize();
  SetHitTest(false);
}

void Drawable::Reveal() {
  // A picture kept hidden on activation was never given its sprite.
  if (!GetSprite()) SetSprite(ContentSprite(_spriteName, gameObject()->name()));
  SetVisible(true);
}

SaveableContainerObject* Drawable::SenderOf(IContainerObject* sender) { return dynamic_cast<SaveableContainerObject*>(sender); }

// True only for a SaveableContainerObject of one of the listed types; a null sender or another
// kind of container gives false.
bool Drawable::SenderIs(IContainerObject* sender, std::initializer_list<ContainerType> types) {
  auto* s = SenderOf(sender);
  return s && std::find(types.begin(), types.end(), s->_containerType) != types.end();
}

// Handles events from the picture's own container, plus one from outside: the deactivation of an
// overlay puzzle container. Derived classes that listen to other containers have to test the
// sender themselves.
void Drawable::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  const bool own = IsParentContainer(sender);
  if (cEv == ComponentEvent::TO_DEACTIVATE && !own && dynamic_cast<OverlayPuzzleContainerObject*>(sender)) {
    // The close-up's pictures leave with the overlay that hosts it.
    SetFadeSprite(nullptr);
    return;
  }
  if (!own) return;
  switch (cEv) {
    case ComponentEvent::TO_ACTIVATE:
      // A picture that starts hidden loads no sprite and sends no ACTIVATED; it waits for Reveal.
      if (_disabledOnAwake) return;
      gameObject()->SetActive(true);
      if (auto s = ContentSprite(_spriteName, gameObject()->name())) {
        SetFadeSprite(std::move(s));
      } else {
        SetSprite(nullptr);  // no picture to show: the image is off while its container leaves
        SetFadeSprite(nullptr);
      }
      break;
    case ComponentEvent::TO_DEACTIVATE: SetFadeSprite(nullptr); break;
    case ComponentEvent::SET_ACTIVE:
      // Makes the picture opaque but not tappable. _unclickable is not touched, so a later sprite
      // change may allow taps again.
      SetAlpha(1);
      SetHitTest(false);
      break;
    case ComponentEvent::SET_INACTIVE: ClearPicture(); break;
    // Through the flag, so that the change is in the record and survives leaving the scene.
    case ComponentEvent::SET_CLICKABLE: SetRaycast(true); break;
    case ComponentEvent::SET_UNCLICKABLE: SetRaycast(false); break;
    default: break;
  }
}

// Prepares the picture for another record. The image's sprite is cleared so that Save and Reveal
// do not take the previous record's picture for the current one.
void Drawable::Reset() {
  Composite::Reset();
  // A fade-out still running must not free the container once it is handed a new record.
  _fadeTween.Kill();
  _fadeTween = {};
  if (auto* img = GetImage()) img->sprite = nullptr;
  _disabledOnAwake = false;
  _spriteName.clear();
  _unclickable = false;
}

// Const counterpart of GetImage for Save: it looks the image up without storing it.
platform::Image* Drawable::FindImage() const {
  if (auto* img = _image.get()) return img;
  return GetComponent<platform::Image>();
}

const platform::RectTransform& Drawable::FindRect() const {
  if (auto* go = _rectTransform.get()) return go->rect();
  if (auto* img = FindImage()) return img->rectTransform();
  return rectTransform();
}

// The sprite on display takes precedence over the configured name. A picture swapped during play
// is therefore saved under its new name, with its new size and position, and comes back that way
// without the swap being repeated.
void Drawable::Save(DrawableXmlData& rec) const {
  const auto& rt = FindRect();
  const auto* img = FindImage();
  // A picture kept hidden shows no sprite yet; it keeps the one it is to show when revealed.
  std::string shown = NameOf(img ? img->sprite : nullptr);
  rec._spriteName = shown.empty() ? _spriteName : shown;
  rec._width = rt.size().x;
  rec._height = rt.size().y;
  rec._x = rt.anchoredPosition.x;
  rec._y = rt.anchoredPosition.y;
  rec._color = img ? img->color : platform::Color{};
  rec._disabledOnAwake = _disabledOnAwake;
  rec._rotation = rt.localEulerAngles.z;
  rec._unclickable = _unclickable;
}

// Sets up everything except the sprite, which is only named; activation or Reveal loads it. The
// restored alpha matters later, as SetFadeSprite treats alpha 0 as an invisible tap area.
void Drawable::Restore(const DrawableXmlData& rec) {
  auto& rt = Rect();
  rt.SetSize({rec._width, rec._height});
  rt.anchoredPosition = {rec._x, rec._y};
  if (auto* img = GetImage()) img->color = rec._color;
  _spriteName = rec._spriteName.value_or("");
  _disabledOnAwake = rec._disabledOnAwake;
  _unclickable = rec._unclickable;
  rt.localEulerAngles.z = rec._rotation;
  // Must come after _unclickable is restored, because SetVisible computes the hit test from it.
  SetVisible(!_disabledOnAwake);
}

// ---- AnimatableImage -----------------------------------------------------------------------

void AnimatableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  if (IsParentContainer(sender)) {
    if (cEv == ComponentEvent::CHANGEABLE_ANIM_IMAGE) _changeableAnimImage = true;
    else if (cEv == ComponentEvent::TO_DEACTIVATE) SendEvent(ComponentEvent::STOP_ANIMATION);
  }
  Drawable::ReceiveEvent(cEv, sender);
}

void AnimatableImage::Reset() {
  Drawable::Reset();
  _changeableAnimImage = false;
  _hasInitialImage = false;
  initialAnimImageName.clear();
  initialAnimImageColor = platform::Color{};
}

void AnimatableImage::Save(DrawableXmlData& rec) const {
  Drawable::Save(rec);
  // Until Restore has run there is no initial picture to go back to, so the base class's values
  // stand.
  if (_hasInitialImage && !_changeableAnimImage) {
    // The animation's last frame is not what the scene should come back with.
    rec._spriteName = initialAnimImageName;
    rec._color = initialAnimImageColor;
  }
}

void AnimatableImage::Restore(const DrawableXmlData& rec) {
  Drawable::Restore(rec);
  initialAnimImageName = rec._spriteName.value_or("");
  // Read back from the image after the base class has applied the record; without an image this is
  // a default color.
  initialAnimImageColor = GetImageColor();
  _hasInitialImage = true;
}

// ---- ChangeableImage -----------------------------------------------------------------------

void ChangeableImage::reflect(platform::Reflector& r) {
  Drawable::reflect(r);
  r.field("_changedSprite", _changedSprite);
  r.field("_changedSpritePos", _changedSpritePos);
  r.field("_unclickableOnChange", _unclickableOnChange);
  r.field("_hasSpriteChanged", _hasSpriteChanged);
  r.field("_movableOnChange", _movableOnChange);
  r.field("_fadeOutOnChange", _fadeOutOnChange);
}

// Swaps in the second picture, then adjusts taps, position, size and opacity. _hasSpriteChanged is
// set so that OnActivated can take taps away again on a later visit.
void ChangeableImage::ChangeSprite() {
  _hasSpriteChanged = true;
  SetHitTest(!_unclickableOnChange);
  SetSprite(_changedSprite);
  // Showing the sprite switches the hit test back on; a picture meant to stop taking taps keeps
  // it off, so it does not swallow taps meant for what it uncovers.
  if (_unclickableOnChange) SetHitTest(false);
  if (_movableOnChange) Rect().anchoredPosition = _changedSpritePos;
  // The plain sprite stands for "nothing to see": the image stays enabled but transparent, keeps
  // its former size, and gets no fade.
  if (_changedSprite && _changedSprite->name == PLAIN_SPRITE) {
    SetAlpha(0);
    return;
  }
  if (auto* img = GetImage()) img->SetNativeSize();
  if (_fadeOutOnChange) SetFade(1);
  else SetAlpha(1);
}

void ChangeableImage::SetUnclickableOnChange() {
  if (_unclickableOnChange) SetHitTest(false);
}

// Needed because the fade-in calls SetSprite, which turns taps on again. It only ever switches
// them off, so running it more than once per activation does no harm.
void ChangeableImage::OnActivated() {
  // A picture changed before the scene was saved comes back without taps, as it was left.
  if (_changedSprite && _hasSpriteChanged && _unclickableOnChange) SetHitTest(false);
}

void ChangeableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::ACTIVATED && IsParentContainer(sender)) OnActivated();
}

void ChangeableImage::Reset() {
  Drawable::Reset();
  _changedSprite = nullptr;
  _changedSpritePos = {0, 0};
  _unclickableOnChange = false;
  _hasSpriteChanged = false;
  _movableOnChange = false;
}

// Stores the target of the change and whether it has happened. What is on display now is already
// covered by Drawable::Save.
void ChangeableImage::Save(ChangeableImageXmlData& rec) const {
  Drawable::Save(rec);
  rec._changedSpriteName = NameOf(_changedSprite);
  rec._changedSpritePosX = _changedSpritePos.x;
  rec._changedSpritePosY = _changedSpritePos.y;
  rec._unclickableOnChange = _unclickableOnChange;
  rec._hasSpriteChanged = _hasSpriteChanged;
  rec._movableOnChange = _movableOnChange;
}

void ChangeableImage::Restore(const ChangeableImageXmlData& rec) {
  Drawable::Restore(rec);
  _changedSprite = ContentSprite(rec._changedSpriteName.value_or(""), gameObject()->name());
  _changedSpritePos = {rec._changedSpritePosX, rec._changedSpritePosY};
  _unclickableOnChange = rec._unclickableOnChange;
  _hasSpriteChanged = rec._hasSpriteChanged;
  _movableOnChange = rec._movableOnChange;
}

// The sender need not be the parent: a solve from any PUZZLE container whose event reaches this
// picture changes it.
void OnSolvedPuzzleImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  ChangeableImage::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::PUZZLE_SOLVED && SenderIs(sender, {ContainerType::PUZZLE})) ChangeSprite();
}

// Also reacts to containers other than its own, with or without text, as long as their type asks
// for an item.
void OnSolvedRequireInventoryImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  ChangeableImage::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY &&
      SenderIs(sender, {ContainerType::REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY_WITH_TEXT}))
    ChangeSprite();
}

// Narrower than OnSolvedRequireInventoryImage: the item must have been used on this picture's own
// container.
void RequireInventoryImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  ChangeableImage::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY && IsParentContainer(sender) &&
      SenderIs(sender, {ContainerType::REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY_WITH_TEXT}))
    ChangeSprite();
}

// Final step of the path that starts in ToPuzzleSceneLinker, whose event reaches this picture with
// its own container as sender.
void ToPuzzleSceneImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  ChangeableImage::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::CHANGE_SOLVE_SPRITE && IsParentContainer(sender)) ChangeSprite();
}

// ---- item pictures -------------------------------------------------------------------------

void PickableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::HAS_PICKED && IsParentContainer(sender)) ClearPicture();
}

void OverlayPickableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::HAS_PICKED && IsParentContainer(sender)) ClearPicture();
}

// Shows an item that was hidden until another container was solved. Clearing _disabledOnAwake
// makes it visible on later visits too, and _unclickable has to be cleared before Reveal, which
// computes the hit test from it.
void PickableImage::RevealOn(ComponentEvent cEv, IContainerObject* sender, ComponentEvent wanted, ContainerType from) {
  if (cEv != wanted || !SenderIs(sender, {from})) return;
  _disabledOnAwake = false;
  _unclickable = false;
  Reveal();
}

void OnPuzzleSolvedPickableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  PickableImage::ReceiveEvent(cEv, sender);
  RevealOn(cEv, sender, ComponentEvent::PUZZLE_SOLVED, ContainerType::PUZZLE);
}

void OnRequiredInventoryPickableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  PickableImage::ReceiveEvent(cEv, sender);
  RevealOn(cEv, sender, ComponentEvent::CORRECT_REQUIRE_INVENTORY, ContainerType::REQUIRE_INVENTORY);
}

// Events of its own container get only the base handling; the two reveals answer solves elsewhere.
void ShowOnSolvedImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (IsParentContainer(sender)) return;
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY && SenderIs(sender, {ContainerType::REQUIRE_INVENTORY})) {
    SetParentInvalid(true);
    _unclickable = false;
    Reveal();
    // Comes after Reveal, because the image must be enabled for the fade from 0 to 1 to be seen.
    // The puzzle branch below shows the picture without this fade.
    SetFade(1);
  } else if (cEv == ComponentEvent::PUZZLE_SOLVED && SenderIs(sender, {ContainerType::PUZZLE})) {
    _disabledOnAwake = false;
    Reveal();
  }
}

// Counterpart of ShowOnSolvedImage: when the right item is used on another container, this one is
// marked spent and its picture turns transparent.
void HideOnSetInventoryImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::CORRECT_REQUIRE_INVENTORY && !IsParentContainer(sender) &&
      SenderIs(sender, {ContainerType::REQUIRE_INVENTORY})) {
    SetParentInvalid(true);
    SetAlpha(0);
  }
}

// ---- MultiSpriteChangeableImage ------------------------------------------------------------

void MultiSpriteChangeableImage::reflect(platform::Reflector& r) {
  Drawable::reflect(r);
  r.field("_changedSprites", _changedSprites);
  r.field("_changedSpritePositions", _changedSpritePositions);
  r.field("_changedSpriteScales", _changedSpriteScales);
  r.field("_curChangedSprite", _curChangedSprite);
  r.field("_dontSaveChangedSprite", _dontSaveChangedSprite);
}

// Sprites, positions and scales are parallel lists, and a state exists only if all three reach its
// index. With 3 sprites but 2 positions, index 2 is logged and the picture stays as it is.
void MultiSpriteChangeableImage::ChangeSprite(int index) {
  const int n = static_cast<int>(_changedSprites.size());
  if (index < 0 || index >= n || index >= static_cast<int>(_changedSpritePositions.size()) ||
      index >= static_cast<int>(_changedSpriteScales.size())) {
    platform::Log::Error("MultiSpriteChangeableImage '" + gameObject()->name() + "' has no state " + std::to_string(index));
    return;
  }
  SetSprite(_changedSprites[index]);
  if (auto* img = GetImage()) img->SetNativeSize();
  Rect().anchoredPosition = _changedSpritePositions[index];
  SetScale(_changedSpriteScales[index]);
}

// Steps through the states and wraps: with 3 sprites the index goes 0, 1, 2, 0. An empty list
// leaves the picture alone.
void MultiSpriteChangeableImage::ChangeNextSprite() {
  const int n = static_cast<int>(_changedSprites.size());
  if (n == 0) return;
  _curChangedSprite = _curChangedSprite + 1 >= n ? 0 : _curChangedSprite + 1;
  ChangeSprite(_curChangedSprite);
}

void MultiSpriteChangeableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (!IsParentContainer(sender)) return;
  switch (cEv) {
    case ComponentEvent::SET_CHANGE_MULTIPLE_NEXT_IMAGE: ChangeNextSprite(); break;
    // Sent by MultiSpriteActivator; from now on the reached state is kept on re-entry.
    case ComponentEvent::SET_CHANGE_MULTIPLE_SAVE_SPRITE_ON_CHANGE_SCENE: _dontSaveChangedSprite = false; break;
    case ComponentEvent::TO_ACTIVATE:
      if (_changedSprites.empty()) break;
      // The base class has already started the fade-in with the saved sprite. This replaces it
      // with the chosen state, and since ChangeSprite does not touch alpha the fade goes on.
      // Pictures that do not keep their state start over at 0.
      if (_dontSaveChangedSprite) _curChangedSprite = 0;
      ChangeSprite(_curChangedSprite);
      break;
    default: break;
  }
}

void MultiSpriteChangeableImage::Reset() {
  Drawable::Reset();
  _changedSprites.clear();
  _changedSpritePositions.clear();
  _changedSpriteScales.clear();
  _curChangedSprite = 0;
  // Drawable::Restore sets the size but not the scale, so a scale left by the last state would
  // otherwise carry over to the next record.
  SetScale({1, 1});
  Rect().SetSize({1, 1});
  _dontSaveChangedSprite = false;
}

// Vectors are split into separate x and y lists for the record: positions (10, 20) and (30, 40)
// become X 10, 30 and Y 20, 40. Restore pairs them up again by index.
void MultiSpriteChangeableImage::Save(MultiSpriteChangeableImageXmlData& rec) const {
  Drawable::Save(rec);
  std::vector<std::string> names;
  for (auto& s : _changedSprites) names.push_back(NameOf(s));
  std::vector<float> px, py, sx, sy;
  for (auto& p : _changedSpritePositions) {
    px.push_back(p.x);
    py.push_back(p.y);
  }
  for (auto& s : _changedSpriteScales) {
    sx.push_back(s.x);
    sy.push_back(s.y);
  }
  rec._changedSprites = std::move(names);
  rec._changedPositionsX = std::move(px);
  rec._changedPositionsY = std::move(py);
  rec._changedScalesX = std::move(sx);
  rec._changedScalesY = std::move(sy);
  rec._curChangedSprite = _curChangedSprite;
  rec._dontSaveChangedSprite = _dontSaveChangedSprite;
}

void MultiSpriteChangeableImage::Restore(const MultiSpriteChangeableImageXmlData& rec) {
  Drawable::Restore(rec);
  // The record replaces the states: applying the same record twice must not double them.
  _changedSprites.clear();
  _changedSpritePositions.clear();
  _changedSpriteScales.clear();
  for (auto& name : rec._changedSprites.value_or(std::vector<std::string>{}))
    if (auto s = ContentSprite(name, gameObject()->name())) _changedSprites.push_back(std::move(s));
  const auto px = rec._changedPositionsX.value_or(std::vector<float>{});
  const auto py = rec._changedPositionsY.value_or(std::vector<float>{});
  // Pairs only as far as the shorter list goes: 3 x values with 2 y values give 2 positions, and
  // no element is read past the end.
  for (size_t i = 0; i < std::min(px.size(), py.size()); ++i) _changedSpritePositions.push_back({px[i], py[i]});
  const auto sx = rec._changedScalesX.value_or(std::vector<float>{});
  const auto sy = rec._changedScalesY.value_or(std::vector<float>{});
  for (size_t i = 0; i < std::min(sx.size(), sy.size()); ++i) _changedSpriteScales.push_back({sx[i], sy[i]});
  _curChangedSprite = rec._curChangedSprite;
  _dontSaveChangedSprite = rec._dontSaveChangedSprite;
}

// ---- TweenableImage ------------------------------------------------------------------------

void TweenableImage::SetRaycast(bool) {
  SetHitTest(false);
  _unclickable = true;
}

namespace {
// Uniform in [min, max).
float HalfOpen(float min, float max) {
  float v = min + platform::Random::Value() * (max - min);
  return v >= max ? std::nextafter(max, min) : v;
}
}  // namespace

// One round of an endless loop: wait a random delay, fade to 1, fade back to 0 over a slightly
// different time, then call itself with new random values. The reduced-motion setting is read at
// each round, so switching it on ends the loop before the next flash.
void TweenableImage::Flash() {
  auto* img = GetImage();
  // Flashing light is what players who asked for calmer motion are spared.
  if (!img || OptionsData::Current()._reducedMotion) return;
  const float delay = HalfOpen(MIN_DELAY, MAX_DELAY);
  const float duration = HalfOpen(MIN_DURATION, MAX_DURATION);
  platform::Ref<TweenableImage> self(this);
  platform::DOFade(img, 1, duration).SetDelay(delay).SetEase(platform::Ease::OutExpo).OnComplete([self, duration] {
    // The picture or its image may have gone during the fade, so both are checked before the
    // second half starts.
    if (!self || !self->GetImage()) return;
    platform::DOFade(self->GetImage(), 0, duration + FADE_OUT_EXTRA).SetEase(platform::Ease::OutExpo).OnComplete([self] {
      if (self) self->Flash();
    });
  });
}

void TweenableImage::ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) {
  Drawable::ReceiveEvent(cEv, sender);
  if (cEv == ComponentEvent::PLAY_FLASH && IsParentContainer(sender)) {
    // One loop at a time: a second PLAY_FLASH restarts it.
    if (auto* img = GetImage()) platform::Tweens::Kill(img);
    Flash();
  }
}

// The killed tweens matter here because a pooled picture stays alive: the Ref in Flash would still
// be valid, and the loop would go on flashing under the next record.
void TweenableImage::Reset() {
  Drawable::Reset();
  if (auto* img = GetImage()) platform::Tweens::Kill(img);
}
