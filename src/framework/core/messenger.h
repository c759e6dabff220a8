#pragma once
// Global messages: observers register once and hear the message types they implement.
#include <algorithm>
#include <vector>

namespace Brindle::Core {

// Marker of anything that can observe messages.
class IObserver {
 public:
  virtual ~IObserver() = default;
};

// An observer of messages of type T. An object may observe several types.
template <class T>
class IObserverOf : public virtual IObserver {
 public:
  virtual void ReceiveMessage(const T& ev) = 0;
};

class CMessenger {
 public:
  void AddObserver(IObserver* observer) {
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) m_observers.push_back(observer);
  }
  // During a broadcast the observer's place is emptied (and dropped once the broadcast is over),
  // so it hears nothing more of it.
  bool RemoveObserver(IObserver* observer) {
    if (!observer) return false;
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end()) return false;
    if (m_broadcasting > 0) {
      *it = nullptr;
      m_holes = true;
    } else {
      m_observers.erase(it);
    }
    return true;
  }
  void Clear() {
    if (m_broadcasting > 0) {
      std::fill(m_observers.begin(), m_observers.end(), nullptr);
      m_holes = true;
    } else {
      m_observers.clear();
    }
  }
  // Observers of other message types are skipped. The walk guards against changes instead of
  // copying the list: one that registers during a broadcast hears the next one, one that leaves
  // hears no more of it.
  template <class Ev>
  void BroadcastMessage(const Ev& msg) const {
    ++m_broadcasting;
    const size_t count = m_observers.size();
    for (size_t i = 0; i < count; ++i)
      if (IObserver* o = m_observers[i])
        if (auto* typed = dynamic_cast<IObserverOf<Ev>*>(o)) typed->ReceiveMessage(msg);
    if (--m_broadcasting == 0 && m_holes) {
      std::erase(m_observers, nullptr);
      m_holes = false;
    }
  }
  size_t Count() const { return m_observers.size() - static_cast<size_t>(std::count(m_observers.begin(), m_observers.end(), nullptr)); }

 private:
  // Mutable: a broadcast does not change who observes, only tidies up after those who left.
  mutable std::vector<IObserver*> m_observers;
  mutable int m_broadcasting = 0;
  mutable bool m_holes = false;
};

}  // namespace Brindle::Core
