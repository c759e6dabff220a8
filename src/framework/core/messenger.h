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
  bool RemoveObserver(IObserver* observer) {
    auto it = std::find(m_observers.begin(), m_observers.end(), observer);
    if (it == m_observers.end()) return false;
    m_observers.erase(it);
    return true;
  }
  void Clear() { m_observers.clear(); }
  // Observers of other message types are skipped. The walk is over a copy, so an observer that
  // registers or leaves during a broadcast cannot break it.
  template <class Ev>
  void BroadcastMessage(const Ev& msg) const {
    const std::vector<IObserver*> observers = m_observers;
    for (auto* o : observers)
      if (auto* typed = dynamic_cast<IObserverOf<Ev>*>(o)) typed->ReceiveMessage(msg);
  }
  size_t Count() const { return m_observers.size(); }

 private:
  std::vector<IObserver*> m_observers;
};

}  // namespace Brindle::Core
