/*
 * Holds small collections and records that keep their own state by value, while units and
 * components passed as pointers stay owned by the caller. CDoubleQueue and CSequence hand back a
 * default T when asked for an item they don't have, so check Count where a default could be a real
 * item. Additions and removals that can be refused report it through a bool.
 */
#pragma once
// Small general-purpose containers: a circulating double queue, an expected sequence of steps,
// a swapper, a bounded counter, grid/image/sprite records and the component list.
#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "framework/extensions/image_data.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace Brindle::Generic {

// Items move from one queue to the other as they are taken, so none is ever lost.
template <class T>
class CDoubleQueue {
 public:
  CDoubleQueue() = default;
  explicit CDoubleQueue(const std::vector<T>& items) : m_first(items.begin(), items.end()) {}
  void Enqueue(const T& item) { m_first.push_back(item); }
  T DequeueFirst() { return Move(m_first, m_second); }
  T DequeueSecond() { return Move(m_second, m_first); }
  size_t Count() const { return m_first.size() + m_second.size(); }

 private:
  // Takes the front of one queue and appends it to the other. From first {1, 2}, DequeueFirst
  // returns 1 and leaves {2} and {1}, so Count stays 2.
  static T Move(std::deque<T>& from, std::deque<T>& to) {
    if (from.empty()) return T{};
    T item = from.front();
    from.pop_front();
    to.push_back(item);
    return item;
  }
  std::deque<T> m_first, m_second;
};

// An expected order of steps; one wrong step restarts it from the first.
template <class T>
class CSequence {
 public:
  CSequence() = default;
  explicit CSequence(const std::vector<T>& sequence) { AddSequences(sequence); }
  // Extends both the saved order and the steps still to come, so it can be called midway without
  // restarting.
  void AddSequence(const T& item) {
    m_initialSequences.push_back(item);
    m_sequences.push_back(item);
  }
  // Replaces the saved order and restarts it, where AddSequence appends.
  void AddSequences(const std::vector<T>& items) {
    m_initialSequences = items;
    ResetSequences();
  }
  const std::vector<T>& ResetSequences() {
    m_sequences.assign(m_initialSequences.begin(), m_initialSequences.end());
    return m_initialSequences;
  }
  size_t Count() const { return m_sequences.size(); }
  static bool Compare(const T& x, const T& y) { return x == y; }
  // Consumes the step on a match, despite being a peek by name. With A, B, C expected, A then C
  // restarts at A, and the wrong item is not tried again as a first step. After the last step the
  // queue is empty and further calls return false until ResetSequences.
  bool IsMatchPeek(const T& item) {
    if (m_sequences.empty()) return false;
    if (Compare(m_sequences.front(), item)) {
      m_sequences.pop_front();
      return true;
    }
    ResetSequences();
    return false;
  }
  // Takes the next step without comparing it; the saved order is untouched, so a reset brings the
  // step back.
  T DequeueSequence() {
    if (m_sequences.empty()) return T{};
    T item = m_sequences.front();
    m_sequences.pop_front();
    return item;
  }
  const std::vector<T>& GetInitialSequences() const { return m_initialSequences; }
  void ClearAll() {
    m_sequences.clear();
    m_initialSequences.clear();
  }

 private:
  std::deque<T> m_sequences;
  std::vector<T> m_initialSequences;
};

template <class T>
class ISwappable {
 public:
  virtual ~ISwappable() = default;
  virtual T SwapData() const = 0;
  virtual void SetSwapData(T value) = 0;
};

template <class T>
class CSwapper {
 public:
  void SetSwap(ISwappable<T>* swapUnit1, ISwappable<T>* swapUnit2) {
    if (!swapUnit1 || !swapUnit2 || swapUnit1 == swapUnit2) return;
    // The first value has to be kept aside, because the next line overwrites it in its unit.
    T a = swapUnit1->SwapData();
    swapUnit1->SetSwapData(swapUnit2->SwapData());
    swapUnit2->SetSwapData(a);
  }
};

class CapacityData {
 public:
  explicit CapacityData(int max) : Max(max) {}
  CapacityData(int max, int cur) : Max(max), Cur(cur), m_initCur(cur) {}
  // The copy's reset point is the count at the time of copying. A counter built as (5, 2) and now
  // at 4 gives a copy that resets to 4, while assignment carries over the 2.
  CapacityData(const CapacityData& other) : Max(other.Max), Cur(other.Cur), m_initCur(other.Cur) {}
  CapacityData& operator=(const CapacityData&) = default;
  bool IsAny() const { return Cur > 0; }
  bool IsFull() const { return Cur == Max; }
  bool Add() {
    if (IsFull()) return false;
    ++Cur;
    return true;
  }
  // Returns whether there was something to take; at zero the count stays put.
  bool Remove() {
    bool had = Cur >= 1;
    if (Cur > 0) --Cur;
    return had;
  }
  void Reset() { Cur = m_initCur; }

  int Max = 0;
  int Cur = 0;

 private:
  int m_initCur = 0;
};

struct GridData {
  int m_row = 0;
  int m_col = 0;
  GridData() = default;
  GridData(int row, int col) : m_row(row), m_col(col) {}
  bool IsEqual(const GridData& other) const { return m_row == other.m_row && m_col == other.m_col; }
  // 0 is the row, any other index the column.
  int& operator[](int idx) { return idx == 0 ? m_row : m_col; }
  int operator[](int idx) const { return idx == 0 ? m_row : m_col; }
};

struct SpriteData {
  std::string m_id;
  platform::SpriteRef m_sprite;
  SpriteData() = default;
  SpriteData(std::string id, platform::SpriteRef sprite) : m_id(std::move(id)), m_sprite(std::move(sprite)) {}
};

// A plain list of components with an optional duplicate guard.
template <class T>
class CComponentable {
 public:
  explicit CComponentable(bool allowDuplicate) : m_allowDuplicate(allowDuplicate) {}
  bool AddComponent(const T& comp) {
    // The guard compares with ==, so for pointers it is the same object that counts as a
    // duplicate, not equal contents.
    if (!m_allowDuplicate && std::find(Components.begin(), Components.end(), comp) != Components.end()) return false;
    Components.push_back(comp);
    return true;
  }
  template <class Seq>
  void AddComponents(const Seq& comps) {
    // With duplicates disallowed, repeated entries are skipped and the rest are still added.
    for (const auto& c : comps) AddComponent(c);
  }
  bool RemoveComponent(const T& comp) {
    auto it = std::find(Components.begin(), Components.end(), comp);
    if (it == Components.end()) return false;
    // Only the first occurrence goes, which matters when duplicates are allowed.
    Components.erase(it);
    return true;
  }
  // The first element that is an ST (T is a pointer type).
  template <class ST>
  ST* GetComponent() const {
    for (const auto& c : Components)
      if (auto* s = dynamic_cast<ST*>(c)) return s;
    return nullptr;
  }
  // The set lists a component once even if it was added twice, and orders by pointer, not by
  // insertion.
  template <class ST>
  std::set<ST*> GetComponents() const {
    std::set<ST*> out;
    for (const auto& c : Components)
      if (auto* s = dynamic_cast<ST*>(c)) out.insert(s);
    return out;
  }
  bool AllowDuplicate() const { return m_allowDuplicate; }

  std::vector<T> Components;

 private:
  bool m_allowDuplicate;
};

}  // namespace Brindle::Generic

namespace Brindle::Generic {
using Brindle::ImageData;
}  // namespace Brindle::Generic
