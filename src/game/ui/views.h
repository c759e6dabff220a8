/*
 * Lays out the class tree of the toolkit: UINode stores the enabled flag, UIView adds a visibility
 * state advanced in Update, and controllers and containers are nodes that refer to views through
 * Refs. Subclasses adapt behaviour through virtual methods, SetEnabled for looks and Show, Hide
 * and the two finish methods for visibility. An override of Awake or Update should call its base,
 * because the base sets the starting state and completes running animations. UISelection finds its
 * swap and toggle listeners on its own object.
 */
#pragma once
// The view toolkit every screen is made of: nodes with an enabled flag, views that show and hide
// (through "OnAppear" / "OnDisappear" animator states when they have an animator), controllers
// that keep one current view and can lay one over another, and containers of child views.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/motion/animator.h"
#include "platform/motion/tween.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class UIView;

class ISetupable {
 public:
  virtual ~ISetupable() = default;
  // The controller calls this once per view while registering it, before the view is first hidden.
  virtual void Setup() = 0;
};

// Told of the puzzle view's life by the puzzle subscene.
class IViewListener {
 public:
  virtual ~IViewListener() = default;
  virtual void OnShow() = 0;
  virtual void OnHide() = 0;
  virtual void WillHide() = 0;
};

class IClickableCondition {
 public:
  virtual ~IClickableCondition() = default;
  virtual bool CanClick() = 0;
};

class IClosable {
 public:
  virtual ~IClosable() = default;
  virtual void Close() = 0;
};

// Has no methods, so it can only serve as a type to test for.
class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
};

class ISwapCallback {
 public:
  virtual ~ISwapCallback() = default;
  // Also called on the first press of a pair, when selectedChild is null.
  virtual void OnBeforeSwap(UIView* child, UIView* selectedChild) = 0;
  // Comes after the exchange, while the selection is still set and before the two children are
  // disabled.
  virtual void OnAfterSwap(UIView* child, UIView* selectedChild) = 0;
};

class IToggleCallback {
 public:
  virtual ~IToggleCallback() = default;
  virtual void OnEndToggle(bool isEnabled) = 0;
};

class ITweenable {
 public:
  virtual ~ITweenable() = default;
  virtual platform::Sequence SetBlink(platform::GameObject* target, float delay) = 0;
  virtual void SetPulsate(platform::GameObject* target, float delay) = 0;
  virtual void SetScale(platform::GameObject* target, std::string size, float time, std::function<void()> onComplete) = 0;
};

class UINode : public platform::Component, public ISetupable {
 public:
  // Awake sets this to false through SetEnabled, so a value given earlier does not last.
  bool _isEnabled = false;
  // Null until Awake has run; the position and rotation methods call rectTransform() and do not
  // depend on it.
  platform::RectTransform* _rectTransform = nullptr;

  // The base version just stores the flag and ignores isInitial.
  virtual void SetEnabled(bool isEnabled, bool isInitial);
  void Setup() override {}
  bool IsEnabled() const { return _isEnabled; }
  void SetPos(platform::Vec2 pos);
  platform::Vec2 GetPos() const;
  // Sets the world rotation from Euler angles in degrees.
  void SetRotation(platform::Vec3 euler);

 protected:
  void Awake() override;
};

class UIView : public UINode {
 public:
  // With an animator a view goes from HIDDEN through APPEARING to VISIBLE, then through
  // DISAPPEARING_AFTER_APPEARING and DISAPPEARING back to HIDDEN. Without one, APPEARING and
  // DISAPPEARING_AFTER_APPEARING are skipped.
  PLATFORM_NESTED_ENUM(EState, STATE_HIDDEN = 0, STATE_VISIBLE = 1, STATE_APPEARING = 2, STATE_DISAPPEARING = 3,
                       STATE_DISAPPEARING_AFTER_APPEARING = 4)
  static constexpr const char* APPEAR_ANIM_NAME = "OnAppear";
  // Each of these names is used both as a trigger and as a state tag, so the animator has to carry
  // it in both places.
  static constexpr const char* DISAPPEAR_ANIM_NAME = "OnDisappear";

  platform::Ref<platform::Animator> animator;
  std::string _viewTag;
  EState _state = EState::STATE_HIDDEN;

  void reflect(platform::Reflector& r) override;

  // Called when an overlay is about to cover this view; the default leaves it as it is.
  virtual void ShowBehind() {}
  virtual void Show();
  virtual void Hide(bool force);
  virtual void AppearAnimationFinished() { _state = EState::STATE_VISIBLE; }
  // Does not hide the view itself: UpdateState reacts to this state with the forced Hide. An
  // override that leaves the state alone keeps the object active.
  virtual void DisappearAnimationFinished() { _state = EState::STATE_DISAPPEARING; }
  // An entry point for animation events.
  void OnAnimationFinished() { AppearAnimationFinished(); }
  void ToggleVisible();
  void ToggleEnable() { SetEnabled(!_isEnabled, false); }
  // Finishes appear/disappear animations and deactivates a disappearing view.
  void UpdateState();

 protected:
  void Awake() override;
  void Update(float) override { UpdateState(); }
};

class UIViewController : public UINode {
 public:
  std::vector<platform::Ref<UIView>> _views;
  // Filled at Start, so a lookup by tag before then finds nothing.
  std::map<std::string, platform::Ref<UIView>> _taggedViews;
  platform::Ref<UIView> curActiveView;
  // The view under the current overlay, empty when nothing is covered.
  platform::Ref<UIView> prevView;
  platform::Ref<UIView> defaultShownView;

  void reflect(platform::Reflector& r) override;

  virtual void ShowDefaultView();
  void AddViewsByTags();
  void ShowView(UIView* view);
  void ShowAnotherView(UIView* view);
  void ShowViewByTag(const std::string& tag) { ShowView(GetViewFromKey(tag)); }
  // Lays the view registered under `tag` over the current one (content buttons call this).
  void ShowOverlayViewByTag(const std::string& tag) { ShowOverlayView(GetViewFromKey(tag)); }
  UIView* GetViewFromKey(const std::string& tag) const;
  void ShowOverlayView(UIView* view);
  void ShowAnotherOverlayView(UIView* view);
  // Does nothing when no view is covered, since ShowView ignores null.
  void ShowPreviousView() { ShowView(prevView.get()); }
  void HideView(UIView* view);
  void HideAllViews();
  void SetActiveViewController(bool active) { gameObject()->SetActive(active); }
  // Changes the pointer only; no view is shown or hidden.
  void SetCurActiveView(UIView* view) { curActiveView = view; }

 protected:
  // A subclass that overrides Start has to register the views itself or call this one.
  void Start() override { AddViewsByTags(); }
};

class UIContainer : public UINode {
 public:
  std::vector<platform::Ref<UIView>> UIChildren;
  // Filled by AddChild; children listed in the content are not entered here by this class.
  std::map<std::string, platform::Ref<UIView>> TaggedUIChildren;

  void reflect(platform::Reflector& r) override;

  UIView* GetChild(UIView* child) const;
  void SetEnabledAllChildren(bool isEnabled, bool isInitial);
  void ShowAllChildren();
  void HideAllChildren();
  void AddChild(UIView* child);
  void RemoveChild(UIView* child);
};

class UISelection : public UIContainer {
 public:
  // Holds the first pick of a swap, or the child last passed to SetEnabledChild.
  platform::Ref<UIView> _selectedChild;
  bool _isSwappable = false;
  ISwapCallback* _swapCallback = nullptr;    // on the same object, or none
  IToggleCallback* _toggleCallback = nullptr;

  void SetVisibleChild(UIView* child);
  virtual void ToggleEnableChild(UIView* child);
  void SetEnabledChild(UIView* child, bool isEnabled, bool hideTheRest);
  void SetEnabledChildByIndex(int index, bool isEnabled, bool hideTheRest);
  void SetEnabledChildByTag(const std::string& viewTag, bool isEnabled, bool hideTheRest);
  virtual void EnableChildAndDisableTheRest(UIView* child);
  virtual void EnableChildAndSwap(UIView* child);
  int GetSelectedChildIndex() const;
  UIView* GetSelectedChild() const { return _selectedChild.get(); }
  // Moves the selection without enabling or disabling a child.
  void SetSelectedChild(UIView* child) { _selectedChild = child; }
  void SetSwappable(bool s) { _isSwappable = s; }
  bool IsSwappable() const { return _isSwappable; }
  UIView* GetChildByViewTag(const std::string& viewTag) const;

 protected:
  void Awake() override;
  void Start() override;
};

class UIWidget : public UIView, public ITweenable {
 public:
  platform::Sequence SetBlink(platform::GameObject* target, float delay) override;
  void SetPulsate(platform::GameObject*, float) override {}
  // onComplete is not called here, so a caller must not wait for it unless a subclass overrides
  // this.
  void SetScale(platform::GameObject*, std::string, float, std::function<void()>) override {}
};

class UIButton : public UIWidget {
 public:
  platform::Material GrayScale = platform::Material::GreyScale;
  platform::Color HighlightedColorTint = platform::Color::White();
  // Chooses the disabled look: a fade to zero alpha when true, the GrayScale material when false.
  bool IsFadeWhenDisabled = false;
  // True from the start of an alpha fade until its tween completes.
  bool isFading = false;
  platform::Ref<platform::Button> _button;

  void reflect(platform::Reflector& r) override;
  void SetEnabled(bool isEnabled, bool isInitial) override;
  int AddClickListener(std::function<void()> callback);
  void RemoveClickListener(int id);
  void SetButtonSprite(platform::SpriteRef sprite);
  platform::SpriteRef GetButtonSprite() const;

 protected:
  void Awake() override;
  platform::Image* ButtonImage() const;
};

class UIFlip : public UIView {
 public:
  // Locks out new flips until the later of the two tweens ends.
  bool _isPlaying = false;
  platform::Ref<platform::Image> _onImage;
  platform::Ref<platform::Image> _offImage;
  // Seconds for one half of the flip, so the default gives half a second in total.
  float _flipDuration = 0.25f;

  void reflect(platform::Reflector& r) override;
  void SetEnabled(bool isEnabled, bool isInitial) override;
  void Flip(bool flag);
};

class UIToggleAnim : public UIView {
 public:
  static constexpr const char* ENABLE_ANIM_TRIGGER = "SetEnable";
  static constexpr const char* DISABLE_ANIM_TRIGGER = "SetDisable";
  // When unset, the view's own animator plays the enable and disable animations.
  platform::Ref<platform::Animator> _setEnableAnim;
  // Set with the trigger and lowered in Update; SetEnabled ignores requests in between.
  bool _isPlaying = false;

  void reflect(platform::Reflector& r) override;
  void SetEnabled(bool isEnabled, bool isInitial) override;

 protected:
  void Update(float dt) override;
};

class UIToggleVisibility : public UIView {
 public:
  platform::Ref<platform::Image> _image;
  void reflect(platform::Reflector& r) override;
  void SetEnabled(bool isEnabled, bool isInitial) override;
};

class UIViewFromList : public UIView {
 public:
  std::vector<platform::SpriteRef> _spriteLists;
  platform::Ref<platform::Image> _curImage;
  void reflect(platform::Reflector& r) override;
  virtual void SetSprite(int index);

 protected:
  void Awake() override;
};
