// Read-only questions about a position: attacks, checks, pins, discovery
// rays, check detection for a move, static exchange evaluation, passed-pawn
// pushes and rule draws.
#pragma once
#include "board/move.h"

constexpr int32_t SeeValue[7] = {0, 100, 330, 330, 500, 975, 10000};
constexpr int32_t SeePromotionValue[4] = {975, 330, 500, 330};

bool isSquareAttacked(const Position& pos, int side, Square sq);
// Checkers of the side to move; returns the check count.
int findCheckers(const Position& pos, Bitboard& checkers);
void findPins(const Position& pos, Bitboard exclude, Bitboard& orthoPinRays, Bitboard& diagPinRays);
void findDiscoveryRays(const Position& pos, Bitboard& orthoDiscoveryRays, Bitboard& diagDiscoveryRays);
// The squares from which a bishop (diag) or a rook (ortho) of the side to
// move checks the enemy king, a queen from either: the same for every move
// of a node, so a search finds them once there.
struct CheckSquares {
    Bitboard diag;
    Bitboard ortho;
};
CheckSquares findCheckSquares(const Position& pos);
bool givesCheck(const Position& pos, Move m, Bitboard orthoDiscoveryRays, Bitboard diagDiscoveryRays,
                CheckSquares squares);
inline bool givesCheck(const Position& pos, Move m, Bitboard orthoDiscoveryRays, Bitboard diagDiscoveryRays) {
    return givesCheck(pos, m, orthoDiscoveryRays, diagDiscoveryRays, findCheckSquares(pos));
}
int32_t see(const Position& pos, Move m);
bool isPassedPawnPush(const Position& pos, Move m);
bool isRuleDraw(const Position& pos);
