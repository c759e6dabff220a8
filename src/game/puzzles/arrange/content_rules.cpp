#include "game/puzzles/arrange/content_rules.h"

#include "game/puzzles/arrange/item_anim_puzzles.h"
#include "game/puzzles/arrange/swap_puzzles.h"
#include "game/puzzles/arrange/toggle_puzzles.h"
#include "platform/core/log.h"

namespace {

// Works on templates too, where the defaults taken on waking are not filled in yet.
void ArrangementProblems(ArrangePuzzle& puzzle, std::vector<std::string>& out) {
  UISelection* selection = puzzle._uiSelection.get();
  if (!selection) selection = puzzle.GetComponentInChildren<UISelection>(true);
  if (!selection) {
    out.push_back("no selection of pieces (_uiSelection)");
    return;
  }
  ISwappablePuzzle* logic = puzzle._swappablePuzzle.get();
  if (!logic) logic = puzzle.GetComponent<ISwappablePuzzle>();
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

void SolverListProblems(const ToggleObjectGroup& group, std::vector<std::string>& out) {
  auto& list = group._solverList;
  for (size_t i = 0; i < list.size(); ++i) {
    int n = list[i];
    if (n < 1 || n > static_cast<int>(group._clickedObjects.size()) || !group._clickedObjects[n - 1]) {
      out.push_back("solver list names switch " + std::to_string(n) + ", which does not exist");
      return;
    }
    if (i > 0 && n <= list[i - 1]) {
      out.push_back("solver list is not ascending at entry " + std::to_string(i + 1));
      return;
    }
  }
}

}  // namespace

std::vector<std::string> ArrangeContentProblems(platform::Component& component) {
  std::vector<std::string> out;
  if (auto* arrange = dynamic_cast<ArrangePuzzle*>(&component)) {
    // The plain base belongs to the framework; only this family's close-ups are checked here.
    if (dynamic_cast<SwapTilesPuzzle*>(arrange) || dynamic_cast<PuzzleBlueFlowerStone*>(arrange) ||
        dynamic_cast<PuzzleBrooches*>(arrange) || dynamic_cast<PuzzleHandFan*>(arrange) ||
        dynamic_cast<PuzzleSwapCandle*>(arrange) || dynamic_cast<PuzzleVial*>(arrange))
      ArrangementProblems(*arrange, out);
  }
  if (auto* vial = dynamic_cast<PuzzleVial*>(&component); vial && !vial->_liquidRectTrans)
    out.push_back("no drop (_liquidRectTrans)");
  if (auto* group = dynamic_cast<ToggleObjectGroup*>(&component)) SolverListProblems(*group, out);
  if (auto* box = dynamic_cast<PuzzleJewelryBox*>(&component);
      box && !box->_lampChainDrawable && box->_lampChainUniqueName.empty())
    out.push_back("no lamp chain (_lampChainDrawable or _lampChainUniqueName)");
  if (auto* mirror = dynamic_cast<RagMirrorArea*>(&component); mirror && !mirror->_mirrorMask)
    out.push_back("no mirror mask (_mirrorMask)");
  return out;
}

void LogArrangeContentProblems(platform::Component& component) {
  for (auto& p : ArrangeContentProblems(component))
    platform::Log::Warning(std::string(component.TypeName()) + " on " + component.gameObject()->name() + ": " + p);
}
