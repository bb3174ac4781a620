// The one-pass generator of the complete legal list (perft, the root of a
// search, the moves that arrive from outside): the pinned pieces along their
// pin lines, castling, the free pieces onto the squares a check leaves, then
// the king; and the lookup of an outside move token among those moves.
#include <cstring>

#include "board/movegen.h"
#include "board/movegen_parts.h"

using namespace movegen;

namespace {

// What the checks leave to the side to move: their count, the squares a
// single check may be answered on (the checker and the squares between it
// and the king) and the squares behind a checking slider, which the king's
// own square hides from the attack test of its destinations.
struct RootChecks {
    int count;
    Bitboard checkers;
    Bitboard answers;
    Bitboard kingForbidden;
    bool epEvades;  // en passant takes the single checker, the pawn that has just double-stepped
};

RootChecks rootChecks(const Position& pos) {
    const Square k = pos.kingSquare[pos.sideToMove];
    RootChecks checks;
    checks.count = findCheckers(pos, checks.checkers);
    checks.answers = checks.checkers;
    checks.kingForbidden = 0;
    Bitboard sliders = checks.checkers & ~(pos.pieces[Knight] | pos.pieces[Pawn]);
    while (sliders) {
        const Square c = popLowest(sliders);
        checks.answers |= Between[k][c];
        checks.kingForbidden |= BehindSquare[k][c];
    }
    checks.epEvades = checks.count == 1 && pos.epFile && checks.checkers == SquareBit[epCaptured(pos)] &&
                      pos.board[epCaptured(pos)] == Pawn;
    return checks;
}

// The four lines through a square, in the order the pinned pieces are
// listed: diagonal, anti-diagonal, rank, file.
inline Bitboard lineAttacks(const Position& pos, int line, Square sq) {
    switch (line) {
        case 0: return diagAttacksOcc(pos.occupiedDiag, sq);
        case 1: return antiAttacksOcc(pos.occupiedAnti, sq);
        case 2: return rankAttacksOcc(pos.occupied, sq);
        default: return fileAttacksOcc(pos.occupiedFile, sq);
    }
}

// Moves of the pinned pieces along their pin lines (the side to move is not
// in check): line by line, each pinned piece by square.
void addPinnedMoves(const Position& pos, MoveList& list, Bitboard orthoPinRays, Bitboard diagPinRays) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    const Bitboard own = pos.bySide[s];
    for (int line = 0; line < 4; ++line) {
        const bool diagonal = line < 2;
        Bitboard pinned = lineAttacks(pos, line, k) & own & (diagonal ? diagPinRays : orthoPinRays);
        while (pinned) {
            const Square p = popLowest(pinned);
            const int piece = pos.board[p];
            // From the pinned piece to the king (exclusive) and to the pinner (inclusive).
            const Bitboard along = lineAttacks(pos, line, p) & ~own;
            const Bitboard pinnerBit = along & pos.bySide[s ^ 1];
            if (diagonal && piece == Pawn) {
                if (PawnAttacks[s][p] & pinnerBit) {
                    const Square pinner = bitScan(pinnerBit);
                    const Move base = makeMoveWord(p, pinner, Pawn, pos.board[pinner]);
                    if (RankMask[s == White ? 7 : 0] & pinnerBit) addPromotions(list, base);
                    else addMove(list, base);
                } else if (pos.epFile) {
                    const Square target = epTarget(pos);
                    if ((PawnAttacks[s][p] & along & SquareBit[target]) &&
                        !epExposesKing(pos, s, p, epCaptured(pos)))
                        addMove(list, makeMoveWord(p, target, Pawn, Pawn) | EnPassantFlag);
                }
            } else if (line == 3 && piece == Pawn) {
                const Square one = s == White ? p + 8 : p - 8;
                if (!(pos.occupied & SquareBit[one])) {
                    addMove(list, makeMoveWord(p, one, Pawn, 0));
                    const Square two = s == White ? p + 16 : p - 16;
                    if (rankOf(p) == (s == White ? 1 : 6) && !(pos.occupied & SquareBit[two]))
                        addMove(list, makeMoveWord(p, two, Pawn, 0) | DoubleStepFlag);
                }
            } else if (piece == Queen || piece == (diagonal ? Bishop : Rook)) {
                addPieceMoves(pos, list, p, piece, along);
            }
        }
    }
}

// Pawn moves by one shift in ascending order of the destination, for both
// colours: a move onto the last rank becomes its four promotions in place.
inline void addPawnGroup(const Position& pos, MoveList& list, Bitboard tos, int delta) {
    const Bitboard lastRank = RankMask[delta > 0 ? 7 : 0];
    while (tos) {
        const Square to = popLowest(tos);
        const Move base = makeMoveWord(to - delta, to, Pawn, pos.board[to]);
        if (lastRank & SquareBit[to]) addPromotions(list, base);
        else addMove(list, base);
    }
}

// Moves of the unpinned pieces other than the king onto the allowed squares:
// en passant, knights, bishops, rooks, queens, then the pawns.
void addFreeMoves(const Position& pos, MoveList& list, Bitboard free, Bitboard allowed, bool epAllowed) {
    const int s = pos.sideToMove;
    const Bitboard targets = ~pos.bySide[s] & allowed;
    if (epAllowed) genEnPassant(pos, list, ~Bitboard(0), free);

    addMovesFrom(pos, list, free & pos.pieces[Knight], targets, knightReach);
    addMovesFrom(pos, list, free & pos.pieces[Bishop], targets, bishopReach(pos));
    addMovesFrom(pos, list, free & pos.pieces[Rook], targets, rookReach(pos));
    addMovesFrom(pos, list, free & pos.pieces[Queen], targets, queenReach(pos));

    const bool white = s == White;
    // Forward steps: a push, and the captures by 7 and by 9 squares.
    const int up = white ? 8 : -8, by7 = white ? 7 : -7, by9 = white ? 9 : -9;
    const Bitboard pawns = pos.pieces[Pawn] & free;
    const Bitboard victims = pos.bySide[s ^ 1] & allowed;
    const Bitboard empty = ~pos.occupied;
    const Bitboard single = shiftBy(pawns, up) & empty;
    const Bitboard twice = shiftBy(single & RankMask[white ? 2 : 5], up) & empty & allowed;
    addPawnGroup(pos, list, shiftBy(pawns & ~FileMask[white ? 0 : 7], by7) & victims, by7);
    addPawnGroup(pos, list, shiftBy(pawns & ~FileMask[white ? 7 : 0], by9) & victims, by9);
    addPawnGroup(pos, list, single & allowed, up);
    addPawnShift(pos, list, twice, 2 * up, DoubleStepFlag);
}

}  // namespace

void genLegalMoves(const Position& pos, MoveList& list) {
    const int s = pos.sideToMove;
    const RootChecks checks = rootChecks(pos);
    Bitboard orthoPinRays, diagPinRays;
    findPins(pos, checks.checkers, orthoPinRays, diagPinRays);
    const Bitboard pinned = (orthoPinRays | diagPinRays) & pos.bySide[s];

    // In check a pinned piece cannot move, and castling is not allowed.
    if (!checks.count) {
        if (pinned) addPinnedMoves(pos, list, orthoPinRays, diagPinRays);
        genCastling(pos, list);
    }
    if (checks.count <= 1) {
        const Bitboard allowed = checks.count ? checks.answers : ~Bitboard(0);
        addFreeMoves(pos, list, pos.bySide[s] & ~pinned, allowed, !checks.count || checks.epEvades);
    }
    addKingMoves(pos, list, ~pos.bySide[s] & ~checks.kingForbidden);
}

Move findLegalMove(const Position& pos, const char* token) {
    if (!token) return MoveNone;
    const size_t length = strnlen(token, 6);
    if (length != 4 && length != 5) return MoveNone;
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    char text[8];
    for (uint32_t i = 0; i < list.count; ++i) {
        moveToText(list.moves[i], text);
        if (strcmp(text, token) == 0) return list.moves[i];
    }
    return MoveNone;
}
