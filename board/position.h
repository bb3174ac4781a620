// The one board record of the engine: piece placement held three ways (board
// array, piece sets, rotated occupancies), the game state, and the values the
// search and evaluation need kept up to date incrementally (keys, material,
// material-table index, piece-square sums, key history for repetitions).
#pragma once
#include <cstdint>

#include "board/bitboard.h"

enum PieceType : int { NoPiece = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };
// A piece type's letter in FEN and on a printed board (Black's; White's in
// capitals), a blank for an empty square.
constexpr const char* PieceLetters = " pnbrqk";

// Castling-right bits: king side 1 << side, queen side 4 << side.
constexpr uint8_t WhiteKingSide = 1, BlackKingSide = 2, WhiteQueenSide = 4, BlackQueenSide = 8;

constexpr int KeyHistorySize = 1024;

// The castling geometry of a game, fixed when the position is set up. A
// right is indexed by its bit number: 0 and 1 White's and Black's king side,
// 2 and 3 their queen side. The king ends on g or c, the rook on f or d.
constexpr uint8_t NoRookSquare = 64;
constexpr uint8_t StandardRookSquare[4] = {7, 63, 0, 56};
struct CastlingSetup {
    uint64_t keys[16];      // key of each combination of rights
    Bitboard empty[4];      // must be empty: the king's and the rook's way, both pieces excepted
    Bitboard kingPath[4];   // must not be attacked: the king's way and its destination
    uint8_t rookSquare[4];  // NoRookSquare for a right the game started without
    uint8_t kingHome[2];
    uint8_t mask[64];       // the rights a move from or to the square keeps
    uint8_t chess960;       // castling is written as the king taking its own rook
    uint8_t unused;
};
static_assert(sizeof(CastlingSetup) == 8 * 16 + 8 * 8 + 4 + 2 + 64 + 2, "CastlingSetup is packed");

// [side][PieceType - 1][square][0 opening, 1 endgame]; Black's values stored
// negated. The evaluation owns and fills it; the board only adds it up.
struct PieceSquareTable {
    int32_t value[2][6][64][2];
};

struct Position {
    int32_t historyCount;  // keys stored in keyHistory
    int32_t materialKey;   // MaterialTable index: sum of MaterialStride over all pieces
    int32_t pstOpening;    // piece-square sums, White's point of view
    int32_t pstEndgame;
    int32_t material;      // White's material minus Black's (PieceValue)
    uint8_t sideToMove;
    uint8_t board[64];     // PieceType per square; colour is in bySide
    uint8_t epFile;        // 0 = none, else file + 1 of the pawn that just double-stepped
    uint8_t castleRights;
    uint8_t kingSquare[2];
    uint8_t fiftyCount;    // half-moves since the last capture, pawn move or null move
    Bitboard pieces[8];    // by PieceType, both colours; [0] and [7] stay empty
    Bitboard occupied;
    Bitboard occupiedFile;
    Bitboard occupiedAnti;
    Bitboard occupiedDiag;
    Bitboard bySide[2];
    uint64_t key;
    uint64_t pawnKey;
    CastlingSetup castling;
    // The table pstOpening and pstEndgame are summed from; none (sums 0)
    // until usePieceSquareTable names one, as after setFromFen.
    const PieceSquareTable* pst;
    uint64_t keyHistory[KeyHistorySize];  // keyHistory[i]: key before the (i+1)-th move since set-up
};

// Material bookkeeping, indexed [side][PieceType - 1].
constexpr int32_t PieceValue[2][6] = {{100, 330, 330, 500, 975, 0}, {-100, -330, -330, -500, -975, 0}};
constexpr int32_t MaterialStride[2][6] = {{26244, 972, 108, 12, 2, 0}, {2916, 324, 36, 4, 1, 0}};
// Indexed [side][promoted type - 2] (knight, bishop, rook, queen).
constexpr int32_t PromotionValueGain[2][4] = {
    {PieceValue[0][1] - PieceValue[0][0], PieceValue[0][2] - PieceValue[0][0],
     PieceValue[0][3] - PieceValue[0][0], PieceValue[0][4] - PieceValue[0][0]},
    {PieceValue[1][1] - PieceValue[1][0], PieceValue[1][2] - PieceValue[1][0],
     PieceValue[1][3] - PieceValue[1][0], PieceValue[1][4] - PieceValue[1][0]}};
constexpr int32_t PromotionStrideGain[2][4] = {
    {MaterialStride[0][1] - MaterialStride[0][0], MaterialStride[0][2] - MaterialStride[0][0],
     MaterialStride[0][3] - MaterialStride[0][0], MaterialStride[0][4] - MaterialStride[0][0]},
    {MaterialStride[1][1] - MaterialStride[1][0], MaterialStride[1][2] - MaterialStride[1][0],
     MaterialStride[1][3] - MaterialStride[1][0], MaterialStride[1][4] - MaterialStride[1][0]}};

// Zobrist keys: fixed constants, identical in every run and on every build.
extern uint64_t PieceKeys[2][6][64];  // [side][PieceType - 1][square]
extern uint64_t PawnKeys[2][64];
// [right bit number][file of its rook]; the standard rook files (h, h, a, a)
// hold the keys drawn first, so standard positions keep their keys.
extern uint64_t CastleRookKeys[4][8];
extern uint64_t EnPassantKeys[8];
extern uint64_t SideKey;
// Draws the fixed keys; initTables calls it.
void initZobristKeys();

extern const char* const StartFen;

void clearPosition(Position& pos);
// Sets the position from FEN text. Returns false, leaving the position as it
// was, when the text does not describe a position a game can reach in the
// ways the engine relies on (placement, kings, pawn and piece counts, checks);
// reason, when given, then names the fault in words for the user.
// With chess960 the castling field may name the castling rooks by file
// (Shredder-FEN "HAha", X-FEN "K"/"Q" for the outermost rook), castling
// follows the Chess960 rules, and a castling move is written as the king
// taking its rook.
bool setFromFen(Position& pos, const char* text, const char** reason = nullptr, bool chess960 = false);
// Room for the longest FEN text writeFen makes, with its terminating zero.
constexpr int FenSize = 96;
// FEN text of the position into buffer (FenSize bytes). The position keeps
// no move number: the text ends in the half-move count and 1.
// Castling rights are KQkq in standard chess; in Chess960 a right whose rook
// is not the outermost on its side of the king is written as the rook's file.
void writeFen(const Position& pos, char* buffer);
// Fills pos.castling for the game from the king squares and the rook square
// of every right (NoRookSquare for none).
void setUpCastling(Position& pos, const uint8_t rookSquare[4], bool chess960);
uint64_t computeKey(const Position& pos);
uint64_t computePawnKey(const Position& pos);
int32_t computeMaterial(const Position& pos);
int32_t computeMaterialKey(const Position& pos);
void computePstSums(Position& pos);
// Makes the position sum table (or nothing, with null) and recomputes the sums.
void usePieceSquareTable(Position& pos, const PieceSquareTable* table);
// Sets occupied and the three rotated boards from bySide.
void computeOccupancy(Position& pos);
// Recomputes every derived field from scratch and compares; for assert() and tests.
bool positionIsConsistent(const Position& pos);

inline Bitboard rookAttacks(const Position& pos, Square s) {
    return rankAttacksOcc(pos.occupied, s) | fileAttacksOcc(pos.occupiedFile, s);
}
inline Bitboard bishopAttacks(const Position& pos, Square s) {
    return diagAttacksOcc(pos.occupiedDiag, s) | antiAttacksOcc(pos.occupiedAnti, s);
}
inline Bitboard queenAttacks(const Position& pos, Square s) {
    return rookAttacks(pos, s) | bishopAttacks(pos, s);
}
inline Bitboard piecesOf(const Position& pos, int side, int type) {
    return pos.pieces[type] & pos.bySide[side];
}
// Both kings on the board: the position can be searched. False in the empty
// state, which is also what a refused "position" command leaves.
inline bool isPlayable(const Position& pos) {
    return popCount(piecesOf(pos, White, King)) == 1 && popCount(piecesOf(pos, Black, King)) == 1;
}
