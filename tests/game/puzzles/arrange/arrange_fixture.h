/*
 * Builds a board of tagged pieces for a puzzle test and plays it by tag. Board makes the pieces,
 * registers them in a selection and then calls `logic`, which adds the puzzle component under
 * test. Tap, Swap and Order work on the members that Board filled, so they act on the board built
 * last.
 */
#pragma once
// A board of pieces (a selection of tagged views) inside a puzzle container, for the swap and
// toggle close-ups.
#include <string>
#include <vector>

#include "game/puzzles/puzzle_fixture.h"
#include "game/puzzles/selection_puzzles.h"

namespace arrange_testing {

class BoardFixture : public puzzle_testing::PlayFixture {
 protected:
  template <class F>
  puzzle_testing::PuzzleBox Board(const std::vector<std::string>& tags, PieceTapAction action, F&& logic) {
    return MakePuzzle("Board", [&](platform::GameObject& g, puzzle_testing::PuzzleBox& b) {
      auto board = platform::GameObject::CreateDetached("Pieces");
      selection = board->AddComponent<UISelection>();
      // A test may build several boards; without clearing, Tap could find a piece of an earlier
      // one.
      pieces.clear();
      taps.clear();
      for (size_t i = 0; i < tags.size(); ++i) {
        auto piece = platform::GameObject::CreateDetached("P" + tags[i]);
        // Pieces stand 50 units apart, so the third is at x = 100.
        piece->rect().anchoredPosition = {static_cast<float>(i) * 50, 0};
        auto* view = piece->AddComponent<UIView>();
        view->_viewTag = tags[i];
        auto* tap = piece->AddComponent<PuzzlePieceTap>();
        tap->_action = action;
        taps.push_back(tap);
        pieces.push_back(view);
        selection->UIChildren.emplace_back(view);
        board->AdoptChild(std::move(piece));
      }
      // `logic` runs once `selection` and `pieces` are filled, so it can hand them to its
      // component.
      logic(g, b);
      g.AdoptChild(std::move(board));
    });
  }
  void Tap(const std::string& tag) {
    for (auto* t : taps)
      if (t->_view->_viewTag == tag) return t->OnTap();
    FAIL() << "no piece " << tag;
  }
  void Swap(const std::string& a, const std::string& b) {
    Tap(a);
    Tap(b);
  }
  std::string Order() const {
    std::string s;
    // Reads the selection's current order, not `pieces`, which keeps the order of building. Each
    // tag is followed by a space, so expected strings end in one: "1 2 3 ".
    for (auto& c : selection->UIChildren) s += c->_viewTag + " ";
    return s;
  }
  platform::Image* AddImage(platform::GameObject& parent, const std::string& name) {
    auto obj = platform::GameObject::CreateDetached(name);
    auto* img = obj->AddComponent<platform::Image>();
    parent.AdoptChild(std::move(obj));
    return img;
  }

  // Plain pointers into the object tree, which owns the pieces; they are valid only while that
  // board exists.
  UISelection* selection = nullptr;
  std::vector<UIView*> pieces;
  std::vector<PuzzlePieceTap*> taps;
};

}  // namespace arrange_testing
