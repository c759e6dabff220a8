/*
 * Runs a one-move chess problem, from generating the squares to accepting or undoing the move.
 * SetTile builds the 8 by 8 squares, hands them to the pieces and places the pieces, so it has to
 * come before anything that moves or locks a piece. A press marks the squares the piece can reach,
 * the release snaps it to one of them or back, and a real change of square goes to the board's
 * CheckSolved. That either reports the solution to the puzzle logic or locks the board until the
 * piece is back. Squares are stored row first, while Tile, GetTile and MovePieceToTile take the
 * column first.
 */
#include "game/puzzles/drag/chess.h"

#include <cmath>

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
  // The Image has to be on the object before Setup runs, as SetTile arranges; without one the
  // square still serves as a position but shows no colour.
  _image = GetComponent<platform::Image>();
  if (auto* img = _image.get()) {
    if (auto* sprites = SpriteCollection::Instance) img->sprite = sprites->GetSprite("plain");
    img->raycastTarget = false;
  }
  SetDefaultColor();
  auto& rt = rectTransform();
  rt.sizeDelta = {static_cast<float>(PuzzleChess::TILE_SIZE), static_cast<float>(PuzzleChess::TILE_SIZE)};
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

// Anything off the board gives null, which is also what ends a piece's walk at the edge.
ChessTile* ChessPiece::Tile(int col, int row) const {
  if (row < 0 || row >= static_cast<int>(_tiles.size())) return nullptr;
  if (col < 0 || col >= static_cast<int>(_tiles[row].size())) return nullptr;
  return _tiles[row][col];
}

void ChessPiece::Start() {
  if (!_tiles.empty()) InitPiece();
}

void ChessPiece::InitPiece() {
  // Both Start and the board's SetTile come here, in whichever order they run; the first call that
  // has squares does the work. It also clears the lock, so a lock set earlier would be lost.
  if (_initialised || _tiles.empty()) return;
  _initialised = true;
  _isLocked = false;
  _possibleTilesToMove.clear();
  InitMovementDirection();
  if (_col < 0 || _col >= kCols || _row < 0 || _row >= kRows) {
    platform::Log::Warning("ChessPiece on " + gameObject()->name() + ": starting square (" + std::to_string(_col) + ", " +
                           std::to_string(_row) + ") is off the board, it starts on the nearest square");
    // For example, an authored column of 9 becomes 7 and a row of -2 becomes 0.
    _col = std::clamp(_col, 0, kCols - 1);
    _row = std::clamp(_row, 0, kRows - 1);
  }
  _initCol = _col;
  _initRow = _row;
  MovePieceToTile(_col, _row);
}

void ChessPiece::InitMovementDirection() {
  _movementDirection.clear();
  _isUnlimited = false;
  switch (_type) {
    case PieceType::Pawns:
      // One step towards row 0, with no double first step and no diagonal capture.
      _movementDirection = {{0, -1}};
      break;
    case PieceType::Rook:
      _movementDirection = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
      _isUnlimited = true;
      break;
    case PieceType::King:
      _movementDirection = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};
      break;
    default:
      platform::Log::Warning("ChessPiece on " + gameObject()->name() + ": unknown piece type, it cannot move");
  }
}

void ChessPiece::Move(Vec2 position) { rectTransform().SetPosition(position); }

void ChessPiece::MovePieceToTile(int targetCol, int targetRow) {
  ChessTile* target = Tile(targetCol, targetRow);
  if (!target) return;
  // The old square is cleared only if it still holds this piece, so placing a piece for the first
  // time cannot remove another one from its record. Moving to the square it already stands on
  // clears and refills it, which snaps a dropped piece back to the centre.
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
  for (const auto& dir : _movementDirection) {
    // Walks outwards from the piece until the edge or an occupied square, which is not marked, so
    // there are no captures. A rook on column 0, row 7 with a piece on row 4 gets rows 6 and 5 in
    // that direction; a king or pawn stops after one step.
    int c = _col, r = _row;
    while (true) {
      c += dir.x;
      r += dir.y;
      ChessTile* tile = Tile(c, r);
      if (!tile || tile->GetPiece()) break;
      PossibleToMoveTile(c, r);
      if (!_isUnlimited) break;
    }
  }
}

void ChessPiece::EndMovement() {
  if (_isLocked || !_initialised) return;
  Vec2 here = rectTransform().position();
  // The piece's own square is the default, so a drop that is not near a marked square sends it
  // back.
  int targetCol = _col, targetRow = _row;
  float best = DISTANCE_LIMIT;
  for (auto [c, r] : _possibleTilesToMove) {
    ChessTile* t = Tile(c, r);
    if (!t) continue;
    Vec2 d = t->GetPosition() - here;
    float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // The distance must be under DISTANCE_LIMIT, 10, while neighbouring centres are 15 apart.
    // Dropped between two marked squares, 6 from one and 9 from the other, the piece takes the one
    // at 6.
    if (dist < best) {
      best = dist;
      targetCol = c;
      targetRow = r;
    }
  }
  // Has to be worked out before MovePieceToTile overwrites _col and _row.
  bool moved = targetCol != _col || targetRow != _row;
  MovePieceToTile(targetCol, targetRow);
  for (auto [c, r] : _possibleTilesToMove)
    if (auto* t = Tile(c, r)) t->SetDefaultColor();
  _possibleTilesToMove.clear();
  if (moved)
    if (auto* board = _group.get()) board->CheckSolved(this);
}

// Does not look at the lock, so the board can take a move back while its pieces are locked.
void ChessPiece::Restart() { MovePieceToTile(_initCol, _initRow); }

void ChessPiece::SetLock(bool locked) {
  // Two locks are needed: this flag stops the marking and snapping, the one on DragMovement stops
  // the piece from following the pointer.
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
  // These checks only warn; the board is built and its pieces can be moved all the same.
  _iPuzzleable.Reset(_puzzleLogic.get());
  const std::string who = "ChessBoard on " + gameObject()->name();
  if (!_iPuzzleable) platform::Log::Warning(who + ": the puzzle logic is missing, the board cannot be solved");
  if (!_pieceToMove) platform::Log::Warning(who + ": no piece to move, the board cannot be solved");
  if (_answerCol < 0 || _answerCol >= kCols || _answerRow < 0 || _answerRow >= kRows)
    platform::Log::Warning(who + ": the answer square is off the board");
}

void ChessBoard::SetTile() {
  // A second call changes nothing, so PuzzleChess can build the board early and the board's own
  // Start will not put the pieces back.
  if (!_tiles.empty()) return;
  CheckReferences();
  platform::GameObject* parent = _tileGroup ? _tileGroup.get() : gameObject();
  _tiles.assign(kRows, {});
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      auto* go = platform::GameObject::Create("Tile" + std::to_string(r) + "_" + std::to_string(c), parent);
      go->AddComponent<platform::Image>();
      auto* tile = go->AddComponent<ChessTile>();
      // Columns run from x = -52 to 53 and rows from y = 52 down to -53, in steps of 15. The
      // square at row 0, column 0 is dark because its sum is even.
      tile->Setup(r, c, (r + c) % 2 == 0, PuzzleChess::TILE_SIZE * c - 52, 52 - PuzzleChess::TILE_SIZE * r);
      _tiles[r].push_back(tile);
    }
  if (auto* cover = _restartCover.get()) {
    cover->raycastTarget = false;
    cover->color.a = 0;
  }
  for (auto& p : _piece) {
    if (!p) {
      platform::Log::Warning("ChessBoard on " + gameObject()->name() + ": a piece reference is missing");
      continue;
    }
    // A board set on the piece beforehand is kept, and that is the one told about its moves.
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
  // Read before locking, so that a board that was already locked stays locked after the undo.
  bool wasLocked = _locked;
  SetLock(true);
  platform::Ref<ChessBoard> self(this);
  platform::Ref<ChessPiece> piece(movedPiece);
  // With a cover, the piece goes back after about 1 second, when the screen is dark, and the lock
  // is lifted about 1.25 seconds later. Without one, both happen before CheckSolved returns. The
  // references are tested because the board or piece may be gone by then.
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
    // The squares must exist before the piece can be moved to the answer, and locking comes last
    // because placing the pieces unlocks them.
    board->SetTile();
    if (auto* piece = board->_pieceToMove.get()) piece->MovePieceToTile(board->_answerCol, board->_answerRow);
    board->SetLock(true);
  }
}

void PuzzleChess::PuzzleSolved() {
  if (auto* board = _chessBoard.get()) board->SetLock(true);
  if (auto* p = _puzzleable.get()) p->PuzzleSolved();
}

bool PuzzleChess::SolveByTool() {
  auto* board = _chessBoard.get();
  auto* piece = board ? board->_pieceToMove.get() : nullptr;
  ChessTile* target = board ? board->GetTile(board->_answerCol, board->_answerRow) : nullptr;
  if (!piece || !target || IsSolved() || piece->IsLocked()) return false;
  piece->OnTouchStart();
  // The piece is put exactly on the answer, but the release accepts that square only if the press
  // marked it; otherwise the piece returns to where it stood. An answer equal to its current
  // square counts as no move and is not reported.
  piece->Move(target->GetPosition());
  piece->OnTouchEnd();
  return IsSolved();
}
