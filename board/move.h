// The 32-bit move word, the move list the generators fill, and conversion
// between a word and its coordinate text.
//
//  bits  0- 5  from square
//  bits  6-11  to square
//  bits 12-14  moving PieceType (Pawn for a promotion)
//  bits 15-17  captured PieceType (Pawn for en passant)
//  bit  18     en-passant capture
//  bit  19     pawn double step
//  bit  20     castling: the king's two-square move, in Chess960 the king
//              taking its own rook
//  bit  21     promotion
//  bits 22-23  promotion index: 0 queen, 1 knight, 2 rook, 3 bishop
//  bits 24-31  zero
#pragma once
#include <cstdint>
#include <cstdio>

#include "board/position.h"

using Move = uint32_t;

constexpr Move MoveNull = 0;  // printed "null"
constexpr Move MoveNone = 1;  // printed "none"

constexpr Move EnPassantFlag = 1u << 18;
constexpr Move DoubleStepFlag = 1u << 19;
constexpr Move CastlingFlag = 1u << 20;
constexpr Move PromotionFlag = 1u << 21;

constexpr int PromotionShift = 22;
// The promotion flag and the index of the promoted piece.
constexpr Move promotionBits(int index) { return PromotionFlag | Move(index) << PromotionShift; }

constexpr int PromotionPieceType[4] = {Queen, Knight, Rook, Bishop};
constexpr const char* PromotionLetters = "qnrb";

inline Square moveFrom(Move m) { return Square(m & 63); }
inline Square moveTo(Move m) { return Square((m >> 6) & 63); }
inline int movePiece(Move m) { return int((m >> 12) & 7); }
inline int moveCaptured(Move m) { return int((m >> 15) & 7); }
inline int captureCode(Move m) { return int((m >> 15) & 15); }  // 0 none, 1..5 type, 9 en passant
inline bool isEnPassant(Move m) { return (m & EnPassantFlag) != 0; }
inline bool isDoubleStep(Move m) { return (m & DoubleStepFlag) != 0; }
inline bool isCastling(Move m) { return (m & CastlingFlag) != 0; }
inline bool isPromotion(Move m) { return (m & PromotionFlag) != 0; }
inline int promotionIndex(Move m) { return int((m >> PromotionShift) & 3); }
inline int promotionType(Move m) { return PromotionPieceType[promotionIndex(m)]; }
inline bool isCapture(Move m) { return moveCaptured(m) != 0; }

inline Move makeMoveWord(Square from, Square to, int piece, int captured) {
    return Move(from) | Move(to) << 6 | Move(piece) << 12 | Move(captured) << 15;
}

constexpr int MaxMoves = 256;

struct MoveList {
    uint32_t count;
    int32_t scores[MaxMoves];
    Move moves[MaxMoves];
};

inline void addMove(MoveList& list, Move m) { list.moves[list.count++] = m; }

// Coordinate text of a move into buf (at least 6 bytes): "e2e4", "e7e8q", "null", "none".
void moveToText(Move m, char* buf);
// Writes the move's text followed by one blank ("null"/"none" without a blank).
void printMove(Move m, FILE* stream);
// Builds the word for a coordinate token from the text and the board alone.
// The caller must pass at least four characters.
Move moveFromText(const char* text, const Position& pos);
