#pragma once
// A one-move chess problem: the squares a piece may reach light up while it is held, the piece
// snaps to the nearest of them when let go, and any move but the solution is undone behind a
// cover.
#include <vector>

#include "game/puzzles/drag/drag_movement.h"
#include "game/puzzles/puzzle_interfaces.h"
#include "game/scene/interaction/interaction_composites.h"
#include "game/ui/views.h"
#include "platform/ui/graphics.h"

PLATFORM_ENUM(PieceType, Pawns = 0, Rook = 1, King = 2)

class ChessPiece;
class ChessBoard;

class ChessTile : public platform::Component {
 public:
  void Setup(int row, int col, bool isDarkTile, int x, int y);
  void SetDefaultColor();
  void SetPossibleToMove(bool possible);
  void AddPiece(ChessPiece* piece) { _chessPiece = piece; }
  void RemovePiece() { _chessPiece = nullptr; }
  ChessPiece* GetPiece() const { return _chessPiece.get(); }
  int GetPieceIndex() const;  // -1 when empty
  platform::Vec2 GetPosition() const;
  int GetCol() const { return _col; }
  int GetRow() const { return _row; }
  bool IsDarkTile() const { return _isDarkTile; }
  platform::Image* GetImage() const { return _image.get(); }

 private:
  int _col = 0, _row = 0;
  platform::Ref<ChessPiece> _chessPiece;
  platform::Ref<platform::Image> _image;
  bool _isDarkTile = false;
};

class ChessPiece : public platform::Component, public IDragCallback {
 public:
  static constexpr float DISTANCE_LIMIT = 10;
  // One step of a move direction; a negative y goes towards row 0, the top row.
  struct PieceMovement {
    int x = 0;
    int y = 0;
  };

  PieceType _type = PieceType::Pawns;
  int _index = 0;
  int _col = 0, _row = 0;
  platform::Ref<ChessBoard> _group;

  void reflect(platform::Reflector& r) override;

  void SetTileReference(const std::vector<std::vector<ChessTile*>>& tiles);
  int GetCurrentRow() const { return _row; }
  int GetCurrentCol() const { return _col; }
  int GetIndex() const { return _index; }
  void Move(platform::Vec2 position);
  void MovePieceToTile(int targetCol, int targetRow);
  void InitMovementDirection();
  void CheckMovementPosibility();
  void EndMovement();
  void PossibleToMoveTile(int x, int y);
  void Restart();
  void SetLock(bool locked);
  bool IsLocked() const { return _isLocked; }
  // Places the piece on its starting square once the board's squares exist.
  void InitPiece();
  const std::vector<std::pair<int, int>>& GetPossibleTiles() const { return _possibleTilesToMove; }
  const std::vector<PieceMovement>& GetMovementDirection() const { return _movementDirection; }

  void OnTouchStart() override { CheckMovementPosibility(); }
  void OnTouchEnd() override { EndMovement(); }
  void OnDragStart(platform::Vec2) override {}
  void OnDrag(platform::Vec2) override {}
  void OnDragEnd(platform::Vec2) override {}
  void OnBeforeDragMove() override {}
  void OnAfterDragMove() override {}

 protected:
  void Start() override;

 private:
  ChessTile* Tile(int col, int row) const;
  std::vector<PieceMovement> _movementDirection;
  int _initCol = 0, _initRow = 0;
  std::vector<std::vector<ChessTile*>> _tiles;  // rows of columns
  std::vector<std::pair<int, int>> _possibleTilesToMove;  // (column, row)
  bool _isUnlimited = false;
  bool _isLocked = false;
  bool _initialised = false;
};

class ChessBoard : public platform::Component {
 public:
  platform::Ref<platform::Component> _puzzleLogic;
  std::vector<platform::Ref<ChessPiece>> _piece;
  platform::Ref<platform::GameObject> _tileGroup;
  platform::Ref<platform::Image> _restartCover;
  platform::Ref<ChessPiece> _pieceToMove;
  int _answerCol = 0, _answerRow = 0;

  void reflect(platform::Reflector& r) override;
  void SetTile();
  void CheckSolved(ChessPiece* movedPiece);
  void SetLock(bool locked);
  ChessTile* GetTile(int col, int row) const;
  bool IsUndoing() const { return _undoing; }

 protected:
  void Start() override { SetTile(); }

 private:
  void CheckReferences();
  InterfaceRef<IPuzzleable> _iPuzzleable;
  std::vector<std::vector<ChessTile*>> _tiles;
  bool _locked = false;
  bool _undoing = false;
};

class PuzzleChess : public platform::Component, public IViewListener, public IPuzzleable, public IToolSolvable {
 public:
  static constexpr int TILE_SIZE = 15;
  static constexpr int CHESS_BOARD_TILE_ROW_COUNT = 8;
  static constexpr int CHESS_BOARD_TILE_COL_COUNT = 8;

  platform::Ref<Puzzleable> _puzzleable;
  platform::Ref<ChessBoard> _chessBoard;

  void reflect(platform::Reflector& r) override;
  void PuzzleSolved() override;
  bool IsSolved() const { return _puzzleable && _puzzleable->_hasSolved; }
  // Makes the solving move as the player would (hold, drop on the square, let go); false when
  // the solution's square is not a legal move of its piece.
  bool SolveByTool() override;

  void OnShow() override {}
  void OnHide() override {}
  void WillHide() override {}

 protected:
  void Start() override;
};
