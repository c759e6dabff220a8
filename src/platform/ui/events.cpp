// Hit testing and pointer event dispatch.
#include "platform/ui/events.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

namespace {
// Turns queued pointer and key input into events on UI objects. Each input phase runs the layout
// pass first, so hit tests use the rectangles it leaves, and then Process hands the queue, in
// arrival order, to HandleDown, HandleMove, HandleUp and HandleKey. A press records in pointers_,
// under its pointer id, which objects take the press, the click and the drag, and later moves and
// the release work from that record. Finding a target (Raycast, FindHandler) is separate from
// delivering to it (Execute), which checks again that the object is active and interactable.
// Keyboard focus uses the same path, playing a confirm key as a press and release of its own
// pointer.
EventSystem* g_current = nullptr;

// The filter is asked before the interfaces because EventTrigger implements all six of them. Only
// WantsEvent can tell that it has no entry for this type, which lets FindHandler go on to the
// parents.
bool Handles(Component* c, EventTriggerType type) {
  if (!c->isActiveAndEnabled()) return false;
  if (auto* f = dynamic_cast<IPointerEventFilter*>(c); f && !f->WantsEvent(type)) return false;
  switch (type) {
    case EventTriggerType::PointerDown: return dynamic_cast<IPointerDownHandler*>(c) != nullptr;
    case EventTriggerType::PointerUp: return dynamic_cast<IPointerUpHandler*>(c) != nullptr;
    case EventTriggerType::PointerClick: return dynamic_cast<IPointerClickHandler*>(c) != nullptr;
    case EventTriggerType::BeginDrag: return dynamic_cast<IBeginDragHandler*>(c) != nullptr;
    case EventTriggerType::Drag: return dynamic_cast<IDragHandler*>(c) != nullptr;
    case EventTriggerType::EndDrag: return dynamic_cast<IEndDragHandler*>(c) != nullptr;
  }
  return false;
}

// The casts are used unchecked, so c must already have passed Handles for the same type, as
// Execute ensures.
void Send(Component* c, EventTriggerType type, PointerEventData& e) {
  switch (type) {
    case EventTriggerType::PointerDown: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(e); break;
    case EventTriggerType::PointerUp: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(e); break;
    case EventTriggerType::PointerClick: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(e); break;
    case EventTriggerType::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(e); break;
    case EventTriggerType::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(e); break;
    case EventTriggerType::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(e); break;
  }
}

// Back-to-front list of the graphics of a canvas that can take the pointer.
void CollectTargets(GameObject* g, std::vector<Graphic*>& out) {
  // An inactive object removes its whole branch, while a disabled graphic removes only itself and
  // its children are still visited. Checking activeSelf is enough below the starting object, since
  // the walk never gets past an inactive one.
  if (!g->activeSelf()) return;
  for (auto* gr : g->GetComponents<Graphic>())
    if (gr->raycastTarget && gr->enabled()) out.push_back(gr);
  for (size_t i = 0; i < g->childCount(); ++i) CollectTargets(g->child(i), out);
}
}  // namespace

// ---- EventTrigger --------------------------------------------------------------------------

EventTrigger::Entry* EventTrigger::Find(EventTriggerType type) {
  // The returned pointer goes into the vector, so it holds only until triggers grows. AddListener
  // therefore takes a fresh one after its push_back.
  for (auto& e : triggers)
    if (e.eventID == type) return &e;
  return nullptr;
}

void EventTrigger::AddListener(EventTriggerType type, std::function<void(PointerEventData&)> fn) {
  Entry* e = Find(type);
  if (!e) {
    triggers.push_back({type, {}});
    e = &triggers.back();
  }
  e->callback.AddListener(std::move(fn));
}

bool EventTrigger::WantsEvent(EventTriggerType type) const {
  for (auto& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::Run(EventTriggerType type, PointerEventData& e) {
  // Entries may be added by a callback; copy the signals that run now.
  std::vector<Signal<PointerEventData&>> run;
  // Every entry of the type runs, not just the one Find returns, since the public list may hold
  // several. Because whole signals are copied, a listener removed by an earlier callback still
  // runs this time.
  for (auto& t : triggers)
    if (t.eventID == type) run.push_back(t.callback);
  for (auto& s : run) s.Invoke(e);
}

// ---- EventSystem ---------------------------------------------------------------------------

EventSystem::EventSystem(Engine& engine) : engine_(engine) {
  if (g_current) Log::Warning("EventSystem: a second event system replaces the first");
  g_current = this;
  // The phase callback captures this, so the destructor has to remove it before the object goes.
  phaseId_ = engine.AddPhase(phase::Input, [this](float) {
    LayoutAll(engine_);
    Process();
  });
}

EventSystem::~EventSystem() {
  // The engine is touched only while it is still the current one.
  if (Engine::TryGet() == &engine_) engine_.RemovePhase(phaseId_);
  // A later system may have taken over, and its registration must survive this one's end.
  if (g_current == this) g_current = nullptr;
}

EventSystem* EventSystem::current() { return g_current; }

// These calls only queue, so a press and release arriving between two frames are both handled, in
// order.
void EventSystem::PointerDown(int id, Vec2 p) { queue_.push_back({Raw::Down, id, p}); }
void EventSystem::PointerMove(int id, Vec2 p) { queue_.push_back({Raw::Move, id, p}); }
void EventSystem::PointerUp(int id, Vec2 p) { queue_.push_back({Raw::Up, id, p}); }

namespace {
constexpr int kKeyboardPointer = -2;  // Enter and Space tap with a pointer of their own
}  // namespace

void EventSystem::Key(KeyEvent key) {
  Raw r{Raw::KeyPress, 0, {}};
  r.key = std::move(key);
  queue_.push_back(std::move(r));
}

int EventSystem::AddKeyHandler(std::function<bool(const KeyEvent&)> handler, Object* owner) {
  int id = nextKeyHandler_++;
  // The owned flag is stored apart from the reference, because a reference whose owner was
  // destroyed would otherwise look the same as a handler that never had an owner.
  keyHandlers_.push_back(KeyHandler{id, std::move(handler), owner != nullptr, Ref<Object>(owner)});
  return id;
}

void EventSystem::RemoveKeyHandler(int id) {
  std::erase_if(keyHandlers_, [&](const KeyHandler& h) { return h.id == id; });
}

void EventSystem::HandleKey(const KeyEvent& key) {
  std::erase_if(keyHandlers_, [](const KeyHandler& h) { return h.owned && !h.owner.get(); });
  // A handler may add or remove handlers: walk a copy, skipping those removed meanwhile.
  auto handlers = keyHandlers_;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
    bool live = std::any_of(keyHandlers_.begin(), keyHandlers_.end(), [&](const KeyHandler& h) { return h.id == it->id; });
    // An earlier handler in this walk may have removed this one or destroyed its owner, and the
    // copy alone would not show it.
    if (!live || (it->owned && !it->owner.get())) continue;
    if (it->fn(key)) return;
  }
  // Handlers hear releases too, but focus moves on presses only; otherwise one Tab stroke would
  // step twice.
  if (!key.released) MoveFocus(key);
}

void EventSystem::ScreenRectOf(const GameObject* obj, Vec2& min, Vec2& max) {
  const auto& rt = obj->rect();
  Rect r = rt.rect();
  Affine m = rt.LocalToWorld();
  // All four corners are converted because under rotation any of them can be the outermost. The
  // result is the upright box around them: a 100 by 100 square turned by 45 degrees gives about
  // 141 by 141.
  const Vec2 corners[4] = {r.min(), {r.x, r.y + r.height}, {r.x + r.width, r.y}, r.max()};
  for (int i = 0; i < 4; ++i) {
    Vec2 p = WorldToScreenFor(obj, m.Apply(corners[i]));
    if (i == 0) min = max = p;
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  }
}

std::vector<EventSystem::Tappable> EventSystem::Tappables() const {
  std::vector<Tappable> out;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  for (Canvas* canvas : Canvas::InDrawOrder(engine_)) {
    if (!canvas->IsVisible()) continue;
    std::vector<Graphic*> targets;
    CollectTargets(canvas->gameObject(), targets);
    for (Graphic* g : targets) {
      GameObject* handler = FindHandler(g->gameObject(), EventTriggerType::PointerClick);
      if (!handler || !CanvasGroup::Of(handler).interactable) continue;
      // Several graphics, such as a button's image and its label, can lead to one handler. The
      // first that passes all the tests stands for it, and one that fails below leaves the handler
      // open to the next.
      if (std::any_of(out.begin(), out.end(), [&](const Tappable& t) { return t.object == handler; })) continue;
      Vec2 min, max;
      ScreenRectOf(g->gameObject(), min, max);
      // Where a tap lands: the middle of the part on the screen, when nothing in front takes it.
      Vec2 lo{std::max(min.x, 0.f), std::max(min.y, 0.f)}, hi{std::min(max.x, w), std::min(max.y, h)};
      // Less than a pixel on the screen counts as off it. A rectangle from x = -40 to 60 is cut to
      // 0 to 60, so its tap point lies at x = 30.
      if (hi.x - lo.x < 1 || hi.y - lo.y < 1) continue;
      Vec2 point = (lo + hi) * 0.5f;
      GameObject* hit = Raycast(point);
      if (!hit || FindHandler(hit, EventTriggerType::PointerClick) != handler) continue;
      out.push_back(Tappable{handler, point, min, max});
    }
  }
  // Reading order: rows of similar height top to bottom, then left to right.
  std::stable_sort(out.begin(), out.end(), [](const Tappable& a, const Tappable& b) {
    if (std::fabs(a.point.y - b.point.y) > 8) return a.point.y > b.point.y;
    return a.point.x < b.point.x;
  });
  return out;
}

GameObject* EventSystem::focused() {
  GameObject* f = focus_.get();
  if (!f) return nullptr;
  auto all = Tappables();
  if (std::none_of(all.begin(), all.end(), [&](const Tappable& t) { return t.object == f; })) {
    focus_.Reset();
    return nullptr;
  }
  return f;
}

// Unlike focused(), this keeps the focus when no tap reaches it, and then leaves min and max
// untouched. The rectangle is that of the graphic found for the handler, which may be a child of
// it.
bool EventSystem::FocusRect(Vec2& min, Vec2& max) {
  GameObject* f = focus_.get();
  if (!f) return false;
  for (auto& t : Tappables())
    if (t.object == f) {
      min = t.min;
      max = t.max;
      return true;
    }
  return false;
}

bool EventSystem::MoveFocus(const KeyEvent& key) {
  const std::string& k = key.key;
  bool tab = k == "tab", arrow = k == "left" || k == "right" || k == "up" || k == "down";
  bool confirm = k == "return" || k == "space" || k == "keypad_enter";
  if (!tab && !arrow && !confirm) return false;
  auto all = Tappables();
  GameObject* f = focus_.get();
  auto at = std::find_if(all.begin(), all.end(), [&](const Tappable& t) { return t.object == f; });
  if (confirm) {
    if (at == all.end()) return false;
    // A tap, as the pointer gives it: down now (this is the input phase), up in the next one.
    HandleDown(kKeyboardPointer, at->point);
    // The release waits for the next Process call, with the point copied because the list it comes
    // from is local.
    keyTapPending_ = true;
    keyTapPoint_ = at->point;
    return true;
  }
  if (all.empty()) return false;
  // Also taken when nothing is focused, since no entry has a null object.
  if (at == all.end()) {
    // The first press shows the focus: on the first thing (or the last, going back).
    focus_ = (key.shift || k == "left" || k == "up") ? all.back().object : all.front().object;
    return true;
  }
  if (tab) {
    size_t i = static_cast<size_t>(at - all.begin());
    size_t n = all.size();
    // Adding n before subtracting keeps the unsigned index from going below zero: with 5 entries,
    // Shift+Tab at index 0 gives (0 + 5 - 1) % 5 = 4.
    focus_ = all[key.shift ? (i + n - 1) % n : (i + 1) % n].object;
    return true;
  }
  // The nearest one whose middle lies that way, distance across the way counting double.
  Vec2 dir = k == "left" ? Vec2{-1, 0} : k == "right" ? Vec2{1, 0} : k == "up" ? Vec2{0, 1} : Vec2{0, -1};
  const Tappable* best = nullptr;
  float bestScore = 0;
  for (auto& t : all) {
    if (t.object == f) continue;
    Vec2 d = t.point - at->point;
    float along = d.x * dir.x + d.y * dir.y;
    // Skips what lies behind or level with the focused point.
    if (along <= 1) continue;
    float across = std::fabs(d.x * dir.y - d.y * dir.x);
    // Going right, a target 100 pixels straight ahead scores 100, while one 40 ahead and 40 to the
    // side scores 40 + 2 * 40 = 120, so the straight one wins though it is farther.
    float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = &t;
      bestScore = score;
    }
  }
  if (best) focus_ = best->object;
  return true;
}

void EventSystem::Process() {
  // The queue is taken out whole, so input queued by a handler during the loop waits for the next
  // call and cannot disturb the iteration.
  auto q = std::move(queue_);
  queue_.clear();
  if (keyTapPending_) {
    keyTapPending_ = false;
    // The keyboard's release goes in front, so the earlier tap ends before any new input is
    // handled.
    q.insert(q.begin(), Raw{Raw::Up, kKeyboardPointer, keyTapPoint_});
  }
  for (auto& r : q) {
    switch (r.kind) {
      case Raw::Down: HandleDown(r.id, r.pos); break;
      case Raw::Move: HandleMove(r.id, r.pos); break;
      case Raw::Up: HandleUp(r.id, r.pos); break;
      case Raw::KeyPress: HandleKey(r.key); break;
    }
  }
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) const {
  std::vector<Graphic*> hits;
  auto canvases = Canvas::InDrawOrder(engine_);
  // Canvases and their graphics are both walked backwards from draw order, which puts the
  // front-most hit first; Raycast relies on that.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas* canvas = *it;
    if (!canvas->IsVisible()) continue;
    std::vector<Graphic*> targets;
    CollectTargets(canvas->gameObject(), targets);
    Vec2 world = canvas->ScreenToWorld(screen);
    for (auto t = targets.rbegin(); t != targets.rend(); ++t) {
      Graphic* g = *t;
      if (!g->rectTransform().ContainsWorldPoint(world)) continue;
      // A graphic in a group that does not block is passed over, and the search goes on behind it.
      if (!CanvasGroup::Of(g->gameObject()).blocksRaycasts) continue;
      hits.push_back(g);
    }
  }
  return hits;
}

GameObject* EventSystem::Raycast(Vec2 screen) const {
  auto hits = RaycastAll(screen);
  return hits.empty() ? nullptr : hits.front()->gameObject();
}

// The search starts at obj itself and gives null for a null obj. Canvas groups are not consulted
// here; callers or Execute check interactable.
GameObject* EventSystem::FindHandler(GameObject* obj, EventTriggerType type) {
  for (GameObject* g = obj; g; g = g->parent())
    for (size_t i = 0; i < g->componentCount(); ++i)
      if (Handles(g->component(i), type)) return g;
  return nullptr;
}

bool EventSystem::Execute(GameObject* obj, EventTriggerType type, PointerEventData& e) {
  if (!obj || !obj->activeInHierarchy()) return false;
  if (!CanvasGroup::Of(obj).interactable) return false;
  // References are collected before anything is sent, because a handler may destroy or disable its
  // neighbours; each is checked again just before its turn.
  std::vector<Ref<Component>> targets;
  for (size_t i = 0; i < obj->componentCount(); ++i)
    if (Handles(obj->component(i), type)) targets.emplace_back(obj->component(i));
  for (auto& t : targets)
    if (t && t->isActiveAndEnabled()) Send(t.get(), type, e);
  // True means handlers existed at the start, even if an earlier one disabled the rest.
  return !targets.empty();
}

GameObject* EventSystem::ExecuteHierarchy(GameObject* obj, EventTriggerType type, PointerEventData& e) {
  GameObject* h = FindHandler(obj, type);
  // When the nearest handler refuses the event, it is not offered to objects further up.
  if (h && Execute(h, type, e)) return h;
  return nullptr;
}

void EventSystem::HandleDown(int id, Vec2 pos) {
  if (pointers_.count(id)) HandleUp(id, pos);  // a lost release: finish the old press first
  PointerEventData& e = pointers_[id];
  e = PointerEventData{};
  e.pointerId = id;
  e.position = e.pressPosition = pos;
  e.pressTime = engine_.unscaledTime();
  e.eligibleForClick = true;
  GameObject* hit = Raycast(pos);
  e.pointerCurrentRaycast = e.pointerPressRaycast = hit;
  // The record stays even when nothing takes the press, so IsPointerDown is true until the
  // release, but with no targets stored the later moves and release send nothing.
  if (!hit || !CanvasGroup::Of(hit).interactable) {
    e.eligibleForClick = false;
    return;
  }
  // The click goes to the nearest click handler even when a parent took the press.
  e.pointerClick = FindHandler(hit, EventTriggerType::PointerClick);
  GameObject* pressed = ExecuteHierarchy(hit, EventTriggerType::PointerDown, e);
  // With no down handler, the click handler stands in as the pressed object, so it still gets the
  // pointer-up event.
  if (!pressed) pressed = e.pointerClick.get();
  e.pointerPress = pressed;
  e.pointerDrag = FindHandler(hit, EventTriggerType::Drag);
}

void EventSystem::HandleMove(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;  // hovering: nothing listens to it
  PointerEventData& e = it->second;
  e.delta = pos - e.position;
  e.position = pos;
  e.pointerCurrentRaycast = Raycast(pos);
  GameObject* drag = e.pointerDrag.get();
  if (!drag) return;
  if (!e.dragging) {
    Vec2 moved = pos - e.pressPosition;
    // Squares are compared, which avoids a root. With the default threshold of 10, a move of (6,
    // 8) gives 100 and starts the drag, while (7, 7) gives 98 and does not.
    if (moved.x * moved.x + moved.y * moved.y < dragThreshold * dragThreshold) return;
    e.dragging = true;
    e.eligibleForClick = false;
    Execute(drag, EventTriggerType::BeginDrag, e);
    // A pressed object other than the dragged one gets its pointer-up now, as when dragging a list
    // by a button inside it. Clearing pointerPress keeps HandleUp from sending a second one.
    if (e.pointerPress && e.pointerPress.get() != drag) {
      Execute(e.pointerPress.get(), EventTriggerType::PointerUp, e);
      e.pointerPress.Reset();
    }
    // The first drag step carries the whole movement since the press, so what is dragged
    // stays under the pointer.
    e.delta = moved;
  }
  // Checked again because the begin-drag handlers may have destroyed the object.
  if (e.pointerDrag) Execute(e.pointerDrag.get(), EventTriggerType::Drag, e);
}

void EventSystem::HandleUp(int id, Vec2 pos) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // The record is copied and erased before any event goes out, so handlers already see the pointer
  // as up, and changes they cause to pointers_ cannot affect e.
  PointerEventData e = it->second;
  pointers_.erase(it);
  e.delta = pos - e.position;
  e.position = pos;
  GameObject* hit = Raycast(pos);
  e.pointerCurrentRaycast = hit;
  if (auto* pressed = e.pointerPress.get()) Execute(pressed, EventTriggerType::PointerUp, e);
  if (auto* click = e.pointerClick.get()) {
    // Click handlers are compared rather than the graphics hit, so pressing a button's label and
    // releasing on its image still clicks.
    GameObject* overNow = hit ? FindHandler(hit, EventTriggerType::PointerClick) : nullptr;
    if (e.eligibleForClick && overNow == click) Execute(click, EventTriggerType::PointerClick, e);
  }
  // The end of the drag comes after pointer-up, and a dragged press has already lost its click.
  if (e.dragging && e.pointerDrag) Execute(e.pointerDrag.get(), EventTriggerType::EndDrag, e);
  e.dragging = false;
}

PLATFORM_REGISTER_TYPE(EventTrigger, "EventTrigger");

}  // namespace platform
