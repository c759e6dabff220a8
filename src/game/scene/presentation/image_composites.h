#pragma once
// The pictures of containers: they fade in when their container is given a record, fade out and
// free the container when it leaves, switch their hit test, and change their sprite when a puzzle
// is solved or the right item is used.
#include <memory>
#include <string>
#include <vector>

#include "game/scene/containers.h"
#include "platform/motion/tween.h"
#include "platform/ui/graphics.h"

class IDrawable {
 public:
  virtual ~IDrawable() = default;
  virtual void SetSprite(platform::SpriteRef sprite) = 0;
  virtual platform::SpriteRef GetSprite() = 0;
  virtual float GetWidth() = 0;
  virtual float GetHeight() = 0;
  virtual float GetPosX() = 0;
  virtual float GetPosY() = 0;
  virtual void SetPos(platform::Vec2 pos) = 0;
  virtual std::string GetSpriteName() = 0;
};

// The sprite of that name from the sprite collection; none for "" or an unknown name.
platform::SpriteRef FindSprite(const std::string& name);

class Drawable : public SavingComposite<DrawableXmlData>, public IDrawable {
 public:
  static constexpr const char* PLAIN_SPRITE = "plain";
  static constexpr float FADE_OUT_DELAY = 0.15f;
  static constexpr float SET_FADE_DURATION = 0.3f;

  platform::Ref<platform::Image> _image;
  // The object whose rectangle is saved and moved; the image's own object when unset.
  platform::Ref<platform::GameObject> _rectTransform;
  bool _disabledOnAwake = false;
  std::string _spriteName;
  bool _unclickable = false;

  void reflect(platform::Reflector& r) override;

  void SetSprite(platform::SpriteRef sprite) override;
  platform::SpriteRef GetSprite() override;
  float GetWidth() override;
  float GetHeight() override;
  float GetPosX() override;
  float GetPosY() override;
  void SetPos(platform::Vec2 pos) override;
  std::string GetSpriteName() override;

  platform::Image* GetImage();
  platform::Color GetImageColor();
  void SetAlpha(float alpha);
  // Shows `sprite` with a fade in (then ACTIVATED), or with none fades out and frees the container.
  void SetFadeSprite(platform::SpriteRef sprite);
  void SetVisible(bool visible);
  virtual void SetRaycast(bool isEnabled);
  void SetFade(float alpha);
  void SetRotation(float angle);
  float GetRotation();
  void SetScale(platform::Vec2 scale);

  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  platform::RectTransform& Rect();
  // Whether the picture may ever take taps (a flash overlay never does).
  virtual bool AllowsTaps() const { return true; }
  void SetHitTest(bool on);
  // Alpha 0, the empty picture at its native size, no hit test: an item picked up, a hidden image.
  void ClearPicture();
  // Makes a picture that was kept hidden on activation appear, with its sprite.
  void Reveal();
  // The image and the rectangle, looked up without caching them: saving changes nothing.
  platform::Image* FindImage() const;
  const platform::RectTransform& FindRect() const;
  static SaveableContainerObject* SenderOf(IContainerObject* sender);
  static bool SenderIs(IContainerObject* sender, std::initializer_list<ContainerType> types);
  void ReturnToPool();
  // Sends ACTIVATED. A composite never hears its own events, so what the picture itself does on
  // being shown runs in OnActivated.
  void Activated();
  virtual void OnActivated() {}

  void Save(DrawableXmlData& rec) const override;
  void Restore(const DrawableXmlData& rec) override;

  platform::Tween _fadeTween;
};

// The picture an animation draws over: the animation's last frame is not saved unless told so.
class AnimatableImage : public Drawable {
 public:
  std::string initialAnimImageName;
  platform::Color initialAnimImageColor;
  bool _changeableAnimImage = false;

  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 private:
  bool _hasInitialImage = false;

 protected:
  void Save(DrawableXmlData& rec) const override;
  void Restore(const DrawableXmlData& rec) override;
};

class ChangeableImage : public SavingComposite<ChangeableImageXmlData, Drawable> {
 public:
  platform::SpriteRef _changedSprite;
  platform::Vec2 _changedSpritePos;
  bool _unclickableOnChange = false;
  bool _hasSpriteChanged = false;
  bool _movableOnChange = false;
  bool _fadeOutOnChange = false;

  void reflect(platform::Reflector& r) override;
  void ChangeSprite();
  void SetUnclickableOnChange();

  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void OnActivated() override;
  void Save(ChangeableImageXmlData& rec) const override;
  void Restore(const ChangeableImageXmlData& rec) override;
};

// Changes on PUZZLE_SOLVED from any puzzle container of its tree.
class OnSolvedPuzzleImage : public ChangeableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Changes on CORRECT_REQUIRE_INVENTORY from any item-requiring container of its tree.
class OnSolvedRequireInventoryImage : public ChangeableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Changes on CORRECT_REQUIRE_INVENTORY from its own item-requiring container.
class RequireInventoryImage : public ChangeableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Changes when its linker says the close-up behind it was solved.
class ToPuzzleSceneImage : public ChangeableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// An item's picture: it empties when the item is picked up.
class PickableImage : public Drawable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;

 protected:
  // A hidden reward: becomes visible and tappable on `wanted` from a container of type `from`.
  void RevealOn(ComponentEvent cEv, IContainerObject* sender, ComponentEvent wanted, ContainerType from);
};

// A reward that shows when a puzzle of its tree is solved.
class OnPuzzleSolvedPickableImage : public PickableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// A reward that shows when the right item is used in its tree.
class OnRequiredInventoryPickableImage : public PickableImage {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

class OverlayPickableImage : public Drawable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Shows itself when another container of its tree is solved or given its item.
class ShowOnSolvedImage : public Drawable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// Hides itself when another container of its tree is given its item.
class HideOnSetInventoryImage : public Drawable {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
};

// A picture with several alternative states, advanced one by one.
class MultiSpriteChangeableImage : public SavingComposite<MultiSpriteChangeableImageXmlData, Drawable> {
 public:
  std::vector<platform::SpriteRef> _changedSprites;
  std::vector<platform::Vec2> _changedSpritePositions;
  std::vector<platform::Vec2> _changedSpriteScales;
  int _curChangedSprite = 0;
  bool _dontSaveChangedSprite = false;

  void reflect(platform::Reflector& r) override;
  void ChangeSprite(int index);
  void ChangeNextSprite();

  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;

 protected:
  void Save(MultiSpriteChangeableImageXmlData& rec) const override;
  void Restore(const MultiSpriteChangeableImageXmlData& rec) override;
};

// A picture that flashes in and out at random moments while its Tweenable says so; never tapped.
class TweenableImage : public Drawable {
 public:
  static constexpr float MIN_DELAY = 0.5f, MAX_DELAY = 5.f;
  static constexpr float MIN_DURATION = 0.15f, MAX_DURATION = 0.5f;
  static constexpr float FADE_OUT_EXTRA = 0.1f;

  void SetRaycast(bool isEnabled) override;
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  void Reset() override;
  // One round of the loop: wait, flash in, flash out, then the next round.
  void Flash();

 protected:
  bool AllowsTaps() const override { return false; }
};
