// Working state of one evaluation and the term groups that run on it after
// the piece terms (king safety, passed pawns in play, endgame patterns).
// Internal to the evaluation files; everything is from White's point of view.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "eval/material.h"
#include "eval/params.h"
#include "eval/pawns.h"

struct EvalState {
    int32_t op, eg;                 // opening and endgame accumulators
    int32_t materialScore;          // material-table correction, added after the blend
    uint16_t materialFlags;
    int32_t attackers[2];           // units aimed at the enemy king's neighbourhood
    int32_t goodShelterWeight[2];
    int32_t badShelterWeight[2];
    Bitboard pawnAttacks[2];
    Bitboard attackMap[2];          // pawns, knights, bishops, rooks, queens (no king)
    const PawnCacheEntry* pawns;
};

constexpr Bitboard LightSquares = 0x55AA55AA55AA55AAULL;

inline constexpr Bitboard squareBit(Square s) { return Bitboard(1) << s; }

inline int squareDistance(Square a, Square b) {
    int df = fileOf(a) - fileOf(b), dr = rankOf(a) - rankOf(b);
    if (df < 0) df = -df;
    if (dr < 0) dr = -dr;
    return df > dr ? df : dr;
}

// Squares attacked by a set of pawns of one side.
inline Bitboard pawnAttackSet(Bitboard pawns, int side) {
    if (side == White) return ((pawns & ~FileMask[0]) << 7) | ((pawns & ~FileMask[7]) << 9);
    return ((pawns & ~FileMask[0]) >> 9) | ((pawns & ~FileMask[7]) >> 7);
}

// One rank toward the side's promotion rank (squares leaving the board drop out).
inline Bitboard pushSet(Bitboard b, int side) { return side == White ? b << 8 : b >> 8; }

// Shelter, storm and attackers for side's king (king_safety.cpp).
void evalKingSafety(const Position& pos, const EvalParams& p, EvalState& st, int side);
// Dynamic passed-pawn terms of one side; raises ustop[side] for unstoppable pawns.
void evalPassedPawns(const Position& pos, const EvalParams& p, EvalState& st, int side,
                     int32_t ustop[2]);
// The race of unstoppable pawns after both sides are scored.
void evalUnstoppableRace(const Position& pos, const EvalParams& p, EvalState& st,
                         const int32_t ustop[2]);
// Fixed trapped-bishop and blocked-rook patterns (endgame.cpp).
void evalTrappedBishops(const Position& pos, const EvalParams& p, EvalState& st);
void evalBlockedRooks(const Position& pos, const EvalParams& p, EvalState& st);
// Scales the score down for bishops of opposite colours.
void scaleOppositeBishops(const Position& pos, EvalState& st);
