#include "game/puzzles/drag/chess.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "game/ui/sprite_collection.h"
#include "platform/core/log.h"
#include "platform/motion/ui_tweens.h"

PLATFORM_REGISTER(ChessTile);
PLATFORM_REGISTER(ChessPiece);
PLATFORM_REGISTER(ChessBoard);
PLATFORM_REGISTER(PuzzleChess);

using platform::Vec2;

namespace {
constexpr int kRows = PuzzleChess::CHESS_BOARD_TILE_ROW_COUNT;
constexpr int kCols = PuzzleChess::CHESS_BOARD_TILE_COL_COUNT;
}  // namespace

// ---- ChessTile -------------------------------------------------------------------------------

void ChessTile::Setup(int row, int col, bool isDarkTile, int x, int y) {
  _row = row;
  _col = col;
  _isDarkTile = isDarkTile;
  _image = GetComponent<platform::Image>();
  if (auto* img = _image.get()) {
    if (auto* sprites = SpriteCollection::Instance) img->sprite = sprites->GetSprite("plain");
    img->raycastTarget = false;
  }
  SetDefaultColor();
  auto& rt = rectTransform();
  // The squares are laid out in world units, so their size is too: under a canvas that draws
  // several pixels per world unit a square must still fill its 15-unit step.
  Vec2 parentScale{1, 1};
  if (auto* parent = rt.parent()) parentScale = parent->lossyScale();
  auto tile = static_cast<float>(PuzzleChess::TILE_SIZE);
  rt.sizeDelta = {parentScale.x != 0 ? tile / std::fabs(parentScale.x) : tile, parentScale.y != 0 ? tile / std::fabs(parentScale.y) : tile};
  rt.SetPosition({static_cast<float>(x), static_cast<float>(y)});
  _chessPiece = nullptr;
}

void ChessTile::SetDefaultColor() {
  if (auto* img = _image.get()) img->color = _isDarkTile ? platform::Color{0, 0, 0, 1} : platform::Color{1, 1, 1, 1};
}

// The marking colour is authored as (100, 0, 0, 180) on the 0-1 scale, which draws as opaque red.
void ChessTile::SetPossibleToMove(bool possible) {
  if (!possible) return SetDefaultColor();
  if (auto* img = _image.get()) img->color = platform::Color{1, 0, 0, 1};
}

int ChessTile::GetPieceIndex() const { return _chessPiece ? _chessPiece->GetIndex() : -1; }
Vec2 ChessTile::GetPosition() const { return rectTransform().position(); }

// ---- ChessPiece ------------------------------------------------------------------------------

void ChessPiece::reflect(platform::Reflector& r) {
  r.field("_type", _type);
  r.field("_index", _index);
  r.field("_col", _col);
  r.field("_row", _row);
  r.field("_group", _group);
}

void ChessPiece::SetTileReference(const std::vector<std::vector<ChessTile*>>& tiles) { _tiles = tiles; }

ChessTile* ChessPiece::Tile(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(_tiles.size())) return nullptr;
  if (col < 0 || col >= static_cast<int>(_tiles[row].size())) return nullptr;
  return _tiles[row][col];
}

void ChessPiece::Start() {
  if (!_tiles.empty()) InitPiece();
}

void ChessPiece::InitPiece() {
  if (_initialised || _tiles.empty()) return;
  _initialised = true;
  _isLocked = false;
  _possibleTilesToMove.clear();
  InitMovementDirection();
  LogContentProblems(*this, *this);
  if (_col < 0 || _col >= kCols || _row < 0 || _row >= kRows) {
    _col = std::clamp(_col, 0, kCols - 1);
    _row = std::clamp(_row, 0, kRows - 1);
  }
  _initCol = _col;
  _initRow = _row;
  MovePieceToTile(_col, _row);
}

std::vector<ChessPiece::PieceMovement> ChessPiece::DirectionsOf(PieceType type, bool& unlimited) {
  unlimited = type == PieceType::Rook;
  switch (type) {
    case PieceType::Pawns:
      return {{0, -1}};
    case PieceType::Rook:
      return {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    case PieceType::King:
      return {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
  }
  return {};
}

std::vector<std::pair<int, int>> ChessPiece::Reach(PieceType type, int col, int row, const std::function<bool(int, int)>& occupied) {
  bool unlimited = false;
  std::vector<std::pair<int, int>> out;
  for (const auto& dir : DirectionsOf(type, unlimited)) {
    int c = col, r = row;
    while (true) {
      c += dir.x;
      r += dir.y;
      // Pieces never capture: a square holding one ends the way, as the board's edge does.
      if (c < 0 || c >= kCols || r < 0 || r >= kRows || occupied(c, r)) break;
      out.emplace_back(c, r);
      if (!unlimited) break;
    }
  }
  return out;
}

void ChessPiece::InitMovementDirection() { _movementDirection = DirectionsOf(_type, _isUnlimited); }

void ChessPiece::CheckContent(std::vector<std::string>& problems) const {
  bool unlimited = false;
  if (DirectionsOf(_type, unlimited).empty()) problems.push_back("unknown piece type, it cannot move");
  if (_col < 0 || _col >= kCols || _row < 0 || _row >= kRows)
    problems.push_back("starting square (" + std::to_string(_col) + ", " + std::to_string(_row) +
                       ") is off the board, it starts on the nearest square");
  if (!GetComponent<DragMovement>()) problems.push_back("no DragMovement, the piece cannot be dragged");
}

void ChessPiece::Move(Vec2 position) { rectTransform().SetPosition(position); }

void ChessPiece::MovePieceToTile(int targetCol, int targetRow) {
  ChessTile* target = Tile(targetCol, targetRow);
  if (!target) return;
  if (ChessTile* cur = Tile(_col, _row); cur && cur->GetPiece() == this) cur->RemovePiece();
  target->AddPiece(this);
  Move(target->GetPosition());
  _col = targetCol;
  _row = targetRow;
}

void ChessPiece::PossibleToMoveTile(int x, int y) {
  ChessTile* tile = Tile(x, y);
  if (!tile) return;
  _possibleTilesToMove.emplace_back(x, y);
  tile->SetPossibleToMove(true);
}

void ChessPiece::CheckMovementPosibility() {
  if (_isLocked || !_initialised) return;
  // A press that did not end (a lost pointer) leaves no stale marks behind.
  for (auto [c, r] : _possibleTilesToMove)
    if (auto* t = Tile(c, r)) t->SetDefaultColor();
  _possibleTilesToMove.clear();
  auto occupied = [this](int c, int r) {
    ChessTile* tile = Tile(c, r);
    return !tile || tile->GetPiece();
  };
  for (auto [c, r] : Reach(_type, _col, _row, occupied)) PossibleToMoveTile(c, r);
}

void ChessPiece::EndMovement() {
  if (_isLocked || !_initialised) return;
  Vec2 here = rectTransform().position();
  int targetCol = _col, targetRow = _row;
  float best = DISTANCE_LIMIT;
  for (auto [c, r] : _possibleTilesToMove) {
    ChessTile* t = Tile(c, r);
    if (!t) continue;
    Vec2 d = t->GetPosition() - here;
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    if (dist < best) {
      best = dist;
      targetCol = c;
      targetRow = r;
    }
  }
  bool moved = targetCol != _col || targetRow != _row;
  MovePieceToTile(targetCol, targetRow);
  for (auto [c, r] : _possibleTilesToMove)
    if (auto* t = Tile(c, r)) t->SetDefaultColor();
  _possibleTilesToMove.clear();
  if (moved)
    if (auto* board = _group.get()) board->CheckSolved(this);
}

void ChessPiece::Restart() { MovePieceToTile(_initCol, _initRow); }

void ChessPiece::SetLock(bool locked) {
  _isLocked = locked;
  if (auto* d = GetComponent<DragMovement>()) d->SetLocked(locked);
}

// ---- ChessBoard ------------------------------------------------------------------------------

void ChessBoard::reflect(platform::Reflector& r) {
  r.field("_puzzleLogic", _puzzleLogic);
  r.field("_piece", _piece);
  r.field("_tileGroup", _tileGroup);
  r.field("_restartCover", _restartCover);
  r.field("_pieceToMove", _pieceToMove);
  r.field("_answerCol", _answerCol);
  r.field("_answerRow", _answerRow);
}

void ChessBoard::CheckReferences() {
  _iPuzzleable.Reset(_puzzleLogic.get());
  LogContentProblems(*this, *this);
}

void ChessBoard::CheckContent(std::vector<std::string>& problems) const {
  auto square = [](int c, int r) { return "(" + std::to_string(c) + ", " + std::to_string(r) + ")"; };
  if (!_puzzleLogic) problems.push_back("the puzzle logic is missing, the board cannot be solved");
  else if (!dynamic_cast<IPuzzleable*>(_puzzleLogic.get())) problems.push_back("its puzzle logic is not a puzzle controller");
  if (_piece.empty()) problems.push_back("no pieces");
  // Where the pieces start, as the board places them (off-board squares move to the nearest).
  std::map<std::pair<int, int>, const ChessPiece*> start;
  bool listed = false;
  for (size_t i = 0; i < _piece.size(); ++i) {
    const ChessPiece* p = _piece[i].get();
    if (!p) {
      problems.push_back("piece " + std::to_string(i) + " is missing");
      continue;
    }
    listed = listed || p == _pieceToMove.get();
    std::pair<int, int> at{std::clamp(p->_col, 0, kCols - 1), std::clamp(p->_row, 0, kRows - 1)};
    auto [it, fresh] = start.emplace(at, p);
    if (!fresh)
      problems.push_back("pieces '" + it->second->gameObject()->name() + "' and '" + p->gameObject()->name() + "' start on the same square " +
                         square(at.first, at.second));
  }
  bool answerOnBoard = _answerCol >= 0 && _answerCol < kCols && _answerRow >= 0 && _answerRow < kRows;
  if (!answerOnBoard) problems.push_back("the answer square " + square(_answerCol, _answerRow) + " is off the board");
  const ChessPiece* mover = _pieceToMove.get();
  if (!mover) {
    problems.push_back("no piece to move, the board cannot be solved");
  } else if (!listed) {
    problems.push_back("the piece to move '" + mover->gameObject()->name() + "' is not one of its pieces");
  } else if (answerOnBoard) {
    // The one solving move must be a legal move from the starting position.
    auto reach = ChessPiece::Reach(mover->_type, std::clamp(mover->_col, 0, kCols - 1), std::clamp(mover->_row, 0, kRows - 1),
                                   [&](int c, int r) { return start.count({c, r}) > 0; });
    if (std::find(reach.begin(), reach.end(), std::pair{_answerCol, _answerRow}) == reach.end())
      problems.push_back("the answer square " + square(_answerCol, _answerRow) + " is not one move of '" + mover->gameObject()->name() +
                         "' away, the board cannot be solved");
  }
}

void ChessBoard::SetTile() {
  if (!_tiles.empty()) return;
  CheckReferences();
  platform::GameObject* parent = _tileGroup ? _tileGroup.get() : gameObject();
  _tiles.assign(kRows, {});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      auto* go = platform::GameObject::Create("Tile" + std::to_string(r) + "_" + std::to_string(c), parent);
      go->AddComponent<platform::Image>();
      auto* tile = go->AddComponent<ChessTile>();
      tile->Setup(r, c, (r + c) % 2 == 0, PuzzleChess::TILE_SIZE * c - 52, 52 - PuzzleChess::TILE_SIZE * r);
      _tiles[r].push_back(tile);
    }
  if (auto* cover = _restartCover.get()) {
    cover->raycastTarget = false;
    cover->color.a = 0;
  }
  for (auto& p : _piece) {
    if (!p) continue;
    if (!p->_group) p->_group = this;
    p->SetTileReference(_tiles);
    p->InitPiece();
  }
}

ChessTile* ChessBoard::GetTile(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(_tiles.size()) || col < 0 || col >= static_cast<int>(_tiles[row].size())) return nullptr;
  return _tiles[row][col];
}

void ChessBoard::SetLock(bool locked) {
  _locked = locked;
  for (auto& p : _piece)
    if (p) p->SetLock(locked);
}

void ChessBoard::CheckSolved(ChessPiece* movedPiece) {
  if (!movedPiece) return;
  if (movedPiece == _pieceToMove.get() && movedPiece->GetCurrentCol() == _answerCol && movedPiece->GetCurrentRow() == _answerRow) {
    if (_iPuzzleable) _iPuzzleable->PuzzleSolved();
    return;
  }
  // A wrong move: the board goes dark, the move is taken back, and it clears again. No piece
  // moves meanwhile.
  _undoing = true;
  bool wasLocked = _locked;
  SetLock(true);
  platform::Ref<ChessBoard> self(this);
  platform::Ref<ChessPiece> piece(movedPiece);
  auto finish = [self, piece, wasLocked] {
    if (!self) return;
    if (piece) piece->Restart();
    auto clear = [self, wasLocked] {
      if (!self) return;
      self->_undoing = false;
      if (auto* cover = self->_restartCover.get()) cover->raycastTarget = false;
      self->SetLock(wasLocked);
    };
    if (auto* cover = self->_restartCover.get()) platform::DOFade(cover, 0, 1.f).SetDelay(0.25f).OnComplete(clear);
    else clear();
  };
  if (auto* cover = _restartCover.get()) {
    cover->raycastTarget = true;
    platform::DOFade(cover, 1, 0.5f).SetDelay(0.5f).OnComplete(finish);
  } else {
    finish();
  }
}

// ---- PuzzleChess -----------------------------------------------------------------------------

void PuzzleChess::reflect(platform::Reflector& r) {
  r.field("_puzzleable", _puzzleable);
  r.field("_chessBoard", _chessBoard);
}

// A board solved before shows the winning move made, and stays locked.
void PuzzleChess::Start() {
  if (!_chessBoard) platform::Log::Warning("PuzzleChess on " + gameObject()->name() + ": no chess board");
  if (!IsSolved()) return;
  if (auto* board = _chessBoard.get()) {
    board->SetTile();
    if (auto* piece = board->_pieceToMove.get()) piece->MovePieceToTile(board->_answerCol, board->_answerRow);
    board->SetLock(true);
  }
}

void PuzzleChess::PuzzleSolved() {
  if (auto* board = _chessBoard.get()) board->SetLock(true);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

bool PuzzleChess::PlaySolution() {
  auto* board = _chessBoard.get();
  auto* piece = board ? board->_pieceToMove.get() : nullptr;
  ChessTile* target = board ? board->GetTile(board->_answerCol, board->_answerRow) : nullptr;
  if (!piece || !target || IsSolved() || piece->IsLocked()) return false;
  piece->OnTouchStart();
  piece->Move(target->GetPosition());
  piece->OnTouchEnd();
  return IsSolved();
}
