// The ways this family's close-up content can be wrong, as short lines without the object's
// name: the puzzles log them when they start, and the content checker reports them on templates.
#include "game/puzzles/arrange/item_anim_puzzles.h"
#include "game/puzzles/arrange/swap_puzzles.h"
#include "game/puzzles/arrange/toggle_puzzles.h"

// Works on templates too, where the defaults taken on waking are not filled in yet.
void ArrangeCloseUp::CheckContent(std::vector<std::string>& out) const {
  UISelection* selection = _uiSelection.get();
  if (!selection) selection = GetComponentInChildren<UISelection>(true);
  if (!selection) {
    out.push_back("no selection of pieces (_uiSelection)");
    return;
  }
  ISwappablePuzzle* logic = _swappablePuzzle.get();
  if (!logic) logic = GetComponent<ISwappablePuzzle>();
  if (!logic) {
    out.push_back("no arrangement logic beside it");
    return;
  }
  size_t pieces = selection->UIChildren.size();
  size_t listed = pieces;
  if (auto* tags = dynamic_cast<SwappablePuzzleLogic*>(logic)) listed = tags->_correctViewTag.size();
  else if (auto* pairs = dynamic_cast<SwappablePairingLogic*>(logic)) listed = pairs->_correctTagView.size();
  if (listed < pieces)
    out.push_back(std::to_string(listed) + " correct tags for " + std::to_string(pieces) +
                  " pieces; the pieces past the list are not checked");
}

void PuzzleVial::CheckContent(std::vector<std::string>& out) const {
  ArrangeCloseUp::CheckContent(out);
  if (!_liquidRectTrans) out.push_back("no drop (_liquidRectTrans)");
}

void ToggleObjectGroup::CheckContent(std::vector<std::string>& out) const {
  auto& list = _solverList;
  for (size_t i = 0; i < list.size(); ++i) {
    int n = list[i];
    if (n < 1 || n > static_cast<int>(_clickedObjects.size()) || !_clickedObjects[n - 1]) {
      out.push_back("solver list names switch " + std::to_string(n) + ", which does not exist");
      return;
    }
    if (i > 0 && n <= list[i - 1]) {
      out.push_back("solver list is not ascending at entry " + std::to_string(i + 1));
      return;
    }
  }
}

void RagMirrorArea::CheckContent(std::vector<std::string>& out) const {
  if (!_mirrorMask) out.push_back("no mirror mask (_mirrorMask)");
}

void PuzzleJewelryBox::CheckContent(std::vector<std::string>& out) const {
  if (!_lampChainDrawable && _lampChainUniqueName.empty()) out.push_back("no lamp chain (_lampChainDrawable or _lampChainUniqueName)");
}
