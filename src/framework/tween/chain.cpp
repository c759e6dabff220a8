/*
 * Plays groups of tweens and reports when each group is done. The chainer keeps the registered
 * tweens, wraps the chosen ones in a chunk and hands it to the player, which starts it at once and
 * then advances it on each update until nothing in it runs; the chunk then fires its callback and
 * is dropped. Tweens and callbacks may call back into these classes, so most loops walk a copy or
 * look their place up again.
 */
#include "framework/tween/chain.h"

#include <algorithm>

#include "framework/extensions/string_ext.h"

namespace Brindle::Tween {

TweenRef::TweenRef(ITween* tween) : m_ptr(tween) {
  // Without a life token the handle cannot tell that the tween is gone, so whoever passed the raw
  // pointer must keep it alive.
  if (auto* o = dynamic_cast<platform::Object*>(tween)) m_life = o->LifeToken();
}

TweenChunk::TweenChunk(const std::vector<TweenRef>& tweens, OnCompleteCallback callback) : m_callback(std::move(callback)) {
  for (auto& t : tweens) {
    if (!t) continue;
    // A tween listed twice would be advanced twice per frame and run at double speed.
    bool dup = std::any_of(m_tweens.begin(), m_tweens.end(), [&](const TweenRef& o) { return o.get() == t.get(); });
    if (!dup) m_tweens.push_back(t);
  }
}

void TweenChunk::Start() {
  for (auto& t : std::vector<TweenRef>(m_tweens))
    if (t) t->Play();
}

bool TweenChunk::UpdateChunk(float dt) {
  bool running = false;
  // UpdateTween stands left of the ||, so every live tween advances; the other way round, the
  // first running one would freeze those after it.
  for (auto& t : std::vector<TweenRef>(m_tweens))
    if (t) running = t->UpdateTween(dt) || running;
  if (running) return true;
  // A chunk with no live tweens also gets here, on its first update. The callback is copied so
  // that the callable outlives its own call.
  if (m_callback) {
    auto cb = m_callback;
    cb();
  }
  return false;
}

void TweenChunk::FastForward() {
  for (auto& t : std::vector<TweenRef>(m_tweens))
    if (t) t->FastForward();
}

void TweenChunk::Stop() {
  for (auto& t : std::vector<TweenRef>(m_tweens))
    if (t) t->Stop();
}

// Matching tweens leave the chunk. If none remain, the next UpdateChunk finds nothing running and
// fires the completion callback.
void TweenChunk::Stop(const std::string& tweenId) {
  std::vector<TweenRef> keep;
  for (auto& t : m_tweens) {
    if (t && StringExt::IsEqual(t->TweenId(), tweenId)) t->Stop();
    else keep.push_back(t);
  }
  m_tweens = std::move(keep);
}

void TweenPlayer::Add(std::shared_ptr<TweenChunk> chunk) {
  if (!chunk) return;
  chunk->Start();
  m_chunks.push_back(std::move(chunk));
}

bool TweenPlayer::UpdateContainer(float dt) {
  size_t i = 0;
  while (i < m_chunks.size()) {
    // The shared pointer keeps the chunk alive even if a callback clears the list.
    auto chunk = m_chunks[i];
    bool running = chunk->UpdateChunk(dt);
    // Callbacks may add, stop or clear chunks: find this one again before going on.
    auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
    // If the chunk was removed meanwhile, index i already holds its successor, so i stays. The
    // same goes for the erase below: with A, B, C and B finished at index 1, C slides to 1 and is
    // updated in this same call.
    if (it == m_chunks.end()) continue;
    i = static_cast<size_t>(it - m_chunks.begin());
    if (!running) {
      m_chunks.erase(it);
      continue;
    }
    // Step by step, the first chunk still running holds back those behind it.
    if (m_type == TweenerType::StepByStep) break;
    ++i;
  }
  return !m_chunks.empty();
}

void TweenPlayer::FastForward() {
  while (!m_chunks.empty()) {
    auto c = m_chunks.front();
    // The chunk leaves the list before its tweens are called, so a nested call cannot handle it
    // twice. Completion callbacks do not run on this path.
    m_chunks.erase(m_chunks.begin());
    c->FastForward();
  }
}

void TweenPlayer::Stop() {
  while (!m_chunks.empty()) {
    auto c = m_chunks.front();
    m_chunks.erase(m_chunks.begin());
    c->Stop();
  }
}

void TweenPlayer::Remove(const std::string& tweenId) {
  for (auto& c : std::vector<std::shared_ptr<TweenChunk>>(m_chunks)) c->Stop(tweenId);
}

CTweenChainer& CTweenChainer::Register(TweenRef ref) {
  if (!ref) return *this;
  // Setup runs on every Add, even for a tween already registered; just the list entry is kept
  // unique.
  ref->Setup();
  bool known = std::any_of(m_tweens.begin(), m_tweens.end(), [&](const TweenRef& t) { return t.Is(ref.get()); });
  if (!known) m_tweens.push_back(std::move(ref));
  return *this;
}

CTweenChainer& CTweenChainer::Add(ITween* node) { return Register(TweenRef(node)); }
CTweenChainer& CTweenChainer::Add(std::shared_ptr<ITween> node) { return Register(TweenRef(std::move(node))); }

CTweenChainer& CTweenChainer::Add(const std::vector<ITween*>& nodes) {
  for (auto* n : nodes) Add(n);
  return *this;
}

CTweenChainer& CTweenChainer::Add(const std::vector<std::shared_ptr<ITween>>& nodes) {
  for (auto& n : nodes) Add(n);
  return *this;
}

CTweenChainer& CTweenChainer::Add(platform::GameObject* obj, bool includeChildren) {
  if (!obj) return *this;
  auto tweens = includeChildren ? obj->GetComponentsInChildren<ITween>(true) : obj->GetComponents<ITween>();
  for (auto* t : tweens) Add(t);
  return *this;
}

CTweenChainer& CTweenChainer::Add(const std::vector<platform::GameObject*>& gameObjects) {
  for (auto* g : gameObjects) Add(g, false);
  return *this;
}

bool CTweenChainer::PlayExistingTween(const std::vector<std::string>& tweenIds, OnCompleteCallback callback) {
  if (tweenIds.empty()) return false;
  std::vector<TweenRef> picked;
  for (auto& t : m_tweens) {
    // Tweens that are already playing are skipped, so asking for an id twice does not put its
    // running tween into a second chunk.
    if (!t || t->IsPlaying()) continue;
    for (auto& id : tweenIds)
      if (StringExt::IsEqual(t->TweenId(), id)) {
        picked.push_back(t);
        break;
      }
  }
  if (picked.empty()) return false;
  m_tweener.Add(std::make_shared<TweenChunk>(picked, std::move(callback)));
  return true;
}

void CTweenChainer::PlayExistingAll(OnCompleteCallback callback) {
  // With nothing registered this still queues an empty chunk, whose callback fires on the next
  // update that reaches it.
  m_tweener.Add(std::make_shared<TweenChunk>(m_tweens, std::move(callback)));
}

void CTweenChainer::PlayOnly(const std::vector<ITween*>& tweens, OnCompleteCallback callback) {
  std::vector<TweenRef> refs;
  for (auto* t : tweens) refs.emplace_back(t);
  // These tweens bypass the registry: Setup is not called here, and lookups by id do not find them
  // unless they were also added.
  m_tweener.Add(std::make_shared<TweenChunk>(refs, std::move(callback)));
}

void CTweenChainer::PlayOnly(const std::vector<std::shared_ptr<ITween>>& tweens, OnCompleteCallback callback) {
  std::vector<TweenRef> refs;
  for (auto& t : tweens) refs.emplace_back(t);
  m_tweener.Add(std::make_shared<TweenChunk>(refs, std::move(callback)));
}

bool CTweenChainer::IsTweenPlaying(const std::string& id) const {
  return std::any_of(m_tweens.begin(), m_tweens.end(),
                     [&](const TweenRef& t) { return t && StringExt::IsEqual(t->TweenId(), id) && t->IsPlaying(); });
}

bool CTweenChainer::IsTweensPlaying(const std::vector<std::string>& ids) const {
  return std::any_of(ids.begin(), ids.end(), [&](const std::string& id) { return IsTweenPlaying(id); });
}

ITween* CTweenChainer::GetExistingTween(const std::string& id) const {
  for (auto& t : m_tweens)
    if (t && StringExt::IsEqual(t->TweenId(), id)) return t.get();
  return nullptr;
}

std::vector<ITween*> CTweenChainer::GetExistingTweens(const std::string& id) const {
  std::vector<ITween*> out;
  for (auto& t : m_tweens)
    if (t && StringExt::IsEqual(t->TweenId(), id)) out.push_back(t.get());
  return out;
}

}  // namespace Brindle::Tween
