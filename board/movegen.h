// Legal move generation without make/unmake: pin rays restrict pinned pieces,
// king destinations are attack-tested, castling and en passant get their own
// tests. Staged generators serve the move pickers (board/movegen.cpp);
// genLegalMoves gives the complete legal list in one call
// (board/legal_moves.cpp).
//
// Pin rays: the squares from the king of the side to move to each pinner,
// the pinner included, by line kind. Discovery rays: the squares between
// the enemy king and each own slider that stands behind one own piece.
#pragma once
#include "board/move.h"

void genKnightMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces);
void genBishopQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces);
void genRookQueenMoves(const Position& pos, MoveList& list, Bitboard targets, Bitboard pieces);
void genKingMoves(const Position& pos, MoveList& list, Bitboard targets);
void genPawnCaptures(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns);
void genPromotions(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns);
void genPawnPushes(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns);
void genEnPassant(const Position& pos, MoveList& list, Bitboard targets, Bitboard pawns);
void genCastling(const Position& pos, MoveList& list);

void genCaptures(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays,
                 Bitboard targets);
void genQuiets(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays);
void genEvasions(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays,
                 Bitboard checkers, int checkCount);
void genQuietChecks(const Position& pos, MoveList& list, Bitboard orthoDiscoveryRays,
                    Bitboard diagDiscoveryRays);
// Appends every legal move of the position (the list is not cleared first),
// in the one-pass generator's order.
void genLegalMoves(const Position& pos, MoveList& list);

// A stored move (hash move, killer) is legal here; the side to move is not in check.
bool isMoveValid(const Position& pos, Move m, Bitboard orthoPinRays, Bitboard diagPinRays);
bool isCheckmated(const Position& pos, int checkCount, Bitboard checkers, Bitboard orthoPinRays,
                  Bitboard diagPinRays);

// The legal move of the position whose coordinate text equals token, or
// MoveNone. Used for every move that arrives from outside ("position",
// "searchmoves").
Move findLegalMove(const Position& pos, const char* token);
