#pragma once
// Pointer input: the event system turns presses, moves and releases of a mouse or of touches
// into pointer down, up, click, begin-drag, drag and end-drag events on UI objects.
//
// A press hits the front-most active, enabled graphic whose hit-test flag is on and whose canvas
// groups block input; each event then goes to the first object up the hierarchy from the hit
// that handles it (every handler on that object hears it). A press becomes a drag once the
// pointer has moved `dragThreshold` pixels from where it went down, and a press that became a
// drag gives no click. Objects inside a canvas group that is not interactable still stop the
// pointer but get no events.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace platform {

class Engine;

struct PointerEventData {
  int pointerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 delta;          // movement since the previous event of this pointer
  Vec2 pressPosition;  // where the pointer went down
  bool dragging = false;
  bool eligibleForClick = false;
  float pressTime = 0;       // engine time of the press
  Ref<GameObject> pointerCurrentRaycast;  // what is under the pointer now
  Ref<GameObject> pointerPressRaycast;    // what was hit at the press
  Ref<GameObject> pointerPress;           // the object that took the press (or the click)
  Ref<GameObject> pointerClick;           // the object a release over it would click
  Ref<GameObject> pointerDrag;            // the object that takes the drag

  // The pointer's position in the world of the canvas `obj` is drawn on.
  Vec2 WorldPosition(const GameObject* obj) const { return ScreenToWorldFor(obj, position); }
};

PLATFORM_ENUM(EventTriggerType, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag)

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// A handler that takes only some event types (a trigger without a drag entry lets a drag pass
// on to its parents).
class IPointerEventFilter {
 public:
  virtual ~IPointerEventFilter() = default;
  virtual bool WantsEvent(EventTriggerType type) const = 0;
};

// A list of listeners run in the order added.
template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;
  int AddListener(Fn fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int id) { std::erase_if(listeners_, [&](auto& l) { return l.first == id; }); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  void Invoke(Args... args) const {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& l : copy) l.second(args...);
  }

 private:
  std::vector<std::pair<int, Fn>> listeners_;
  int next_ = 1;
};

// Per-object entries: each pointer event type runs its callbacks.
class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IPointerEventFilter {
 public:
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    Signal<PointerEventData&> callback;
  };
  std::vector<Entry> triggers;

  Entry* Find(EventTriggerType type);
  // Adds a listener to the entry of `type`, creating the entry when there is none.
  void AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn);

  bool WantsEvent(EventTriggerType type) const override;
  void OnPointerDown(PointerEventData& e) override { Run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { Run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { Run(EventTriggerType::PointerClick, e); }
  void OnBeginDrag(PointerEventData& e) override { Run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { Run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { Run(EventTriggerType::EndDrag, e); }

 private:
  void Run(EventTriggerType type, PointerEventData& e);
};

// One key press, named as the keyboard names it, in lower case ("escape", "return", "space",
// "tab", "left", "f11", "h").
struct KeyEvent {
  std::string key;
  bool shift = false, alt = false, ctrl = false;
  bool released = false;  // a key let go (held keys: the hotspot reveal)
};

// The engine's pointer input. Feed it raw pointer changes (mouse or touch); it processes them in
// the input phase of the next frame, after the layout pass.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  static EventSystem* current();

  float dragThreshold = 10;  // pixels

  // Raw input in screen pixels (origin bottom-left). Mouse is pointer -1, touches their finger id.
  void PointerDown(int pointerId, Vec2 screen);
  void PointerMove(int pointerId, Vec2 screen);
  void PointerUp(int pointerId, Vec2 screen);
  // A key, queued with the pointer input and handed over in the same input phase.
  void Key(KeyEvent key);
  // Key handlers hear each key, the latest added first, until one returns true (it used the key).
  // A handler lives until removed or until `owner` (when given) is destroyed.
  int AddKeyHandler(std::function<bool(const KeyEvent&)> handler, Object* owner = nullptr);
  void RemoveKeyHandler(int id);

  // ---- keyboard focus
  // Keys no handler used move a visible focus between the things a tap would reach now (so a
  // modal window's buttons only): Tab / Shift+Tab in reading order, the arrows to the nearest one
  // that way; Enter and Space tap the focused thing, as a pointer would.
  struct Tappable {
    GameObject* object;  // the click handler
    Vec2 point;          // where a tap reaches it (screen pixels)
    Vec2 min, max;       // its rectangle on the screen
  };
  // Top to bottom, then left to right.
  std::vector<Tappable> Tappables() const;
  // The focused thing while a tap still reaches it, else null (the focus is then dropped).
  GameObject* focused();
  bool FocusRect(Vec2& min, Vec2& max);
  void SetFocus(GameObject* obj) { focus_ = obj; }
  // The screen rectangle of an object's own rectangle.
  static void ScreenRectOf(const GameObject* obj, Vec2& min, Vec2& max);
  // Handles queued input now (the input phase calls it).
  void Process();

  // Every graphic under a screen point that takes input, front-most first. Stops at the first
  // blocking one unless `all` is set.
  std::vector<Graphic*> RaycastAll(Vec2 screen) const;
  GameObject* Raycast(Vec2 screen) const;
  bool IsPointerDown(int pointerId) const { return pointers_.count(pointerId) > 0; }

  // The object up the hierarchy from `obj` with a handler for `type` (null: none).
  static GameObject* FindHandler(GameObject* obj, EventTriggerType type);
  // Sends an event to every handler of `type` on `obj` itself; false when there was none.
  static bool Execute(GameObject* obj, EventTriggerType type, PointerEventData& e);
  // Sends an event to the first handler up the hierarchy; returns the object that took it.
  static GameObject* ExecuteHierarchy(GameObject* obj, EventTriggerType type, PointerEventData& e);

 private:
  struct Raw {
    enum Kind { Down, Move, Up, KeyPress } kind;
    int id;
    Vec2 pos;
    KeyEvent key{};
  };
  struct KeyHandler {
    int id;
    std::function<bool(const KeyEvent&)> fn;
    bool owned;
    Ref<Object> owner;
  };
  void HandleKey(const KeyEvent& key);
  bool MoveFocus(const KeyEvent& key);
  Ref<GameObject> focus_;
  bool keyTapPending_ = false;
  Vec2 keyTapPoint_;
  std::vector<KeyHandler> keyHandlers_;
  int nextKeyHandler_ = 1;
  void HandleDown(int id, Vec2 pos);
  void HandleMove(int id, Vec2 pos);
  void HandleUp(int id, Vec2 pos);

  Engine& engine_;
  int phaseId_ = 0;
  std::vector<Raw> queue_;
  std::map<int, PointerEventData> pointers_;
};

}  // namespace platform
