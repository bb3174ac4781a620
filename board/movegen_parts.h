// The building blocks of move generation that both generators use, the
// staged ones (board/movegen.cpp) and the one-pass legal list
// (board/legal_moves.cpp): the castling and en passant tests, and adding the
// moves of a piece, a pawn shift or the king. Inline, so that the complete
// list of genLegalMoves keeps its speed. Only those two files include it.
#pragma once
#include "board/castling.h"
#include "board/movegen.h"
#include "board/queries.h"

namespace movegen {

// The side to move, not in check, may castle with the right: its way is
// empty and no square the king crosses or lands on is attacked. The rank is
// read without the castling rook, which may be shielding the king's
// destination from a rook or queen beyond it.
inline bool castlingAllowed(const Position& pos, int right) {
    const int s = pos.sideToMove;
    if (!(pos.castleRights & (1 << right)) || (pos.occupied & pos.castling.empty[right])) return false;
    const Bitboard rankOcc = pos.occupied ^ SquareBit[pos.castling.rookSquare[right]];
    const Bitboard lines = (pos.pieces[Rook] | pos.pieces[Queen]) & pos.bySide[s ^ 1];
    for (Bitboard path = pos.castling.kingPath[right]; path;) {
        const Square q = popLowest(path);
        if (isSquareAttacked(pos, s ^ 1, q) || (rankAttacksOcc(rankOcc, q) & lines)) return false;
    }
    return true;
}

// The attack test of king destinations, made with the king still on its
// square (callers in check remove the squares behind a checking slider).
inline bool kingTargetAttacked(const Position& pos, int s, Square q) {
    const Bitboard enemy = pos.bySide[s ^ 1];
    return (PawnAttacks[s][q] & (pos.pieces[Pawn] | pos.pieces[Bishop]) & enemy) ||
           (KnightAttacks[q] & pos.pieces[Knight] & enemy) ||
           (KingAttacks[q] & (pos.pieces[King] | pos.pieces[Queen]) & enemy) ||
           (bishopAttacks(pos, q) & (pos.pieces[Bishop] | pos.pieces[Queen]) & enemy) ||
           (rookAttacks(pos, q) & (pos.pieces[Rook] | pos.pieces[Queen]) & enemy);
}

// En passant would clear two squares of the capturer's rank at once; the
// capture is illegal when that opens the rank between the own king and an
// enemy rook or queen.
inline bool epExposesKing(const Position& pos, int s, Square from, Square captured) {
    const Bitboard occ = pos.occupied ^ SquareBit[from] ^ SquareBit[captured];
    return (rankAttacksOcc(occ, pos.kingSquare[s]) & (pos.pieces[Rook] | pos.pieces[Queen]) &
            pos.bySide[s ^ 1]) != 0;
}

inline Square epTarget(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 39 : pos.epFile + 15;
}
inline Square epCaptured(const Position& pos) {
    return pos.sideToMove == White ? pos.epFile + 31 : pos.epFile + 23;
}

inline void addPromotions(MoveList& list, Move base) {
    Move* out = list.moves + list.count;
    for (int index = 0; index < 4; ++index) out[index] = base | promotionBits(index);
    list.count += 4;
}

// Moves of one piece from `from` onto every square of targets.
inline void addPieceMoves(const Position& pos, MoveList& list, Square from, int piece, Bitboard targets) {
    const Move base = Move(from) | Move(piece) << 12;
    while (targets) {
        Square to = popLowest(targets);
        list.moves[list.count++] = base | Move(to) << 6 | Move(pos.board[to]) << 15;
    }
}

// Pawn moves by a fixed shift: from = to - delta. Promotions become four words.
inline void addPawnShift(const Position& pos, MoveList& list, Bitboard tos, int delta, Move extra) {
    while (tos) {
        Square to = popLowest(tos);
        list.moves[list.count++] =
            makeMoveWord(to - delta, to, Pawn, pos.board[to]) | extra;
    }
}
inline void addPawnShiftPromo(const Position& pos, MoveList& list, Bitboard tos, int delta) {
    while (tos) {
        Square to = popLowest(tos);
        addPromotions(list, makeMoveWord(to - delta, to, Pawn, pos.board[to]));
    }
}

inline Bitboard shiftBy(Bitboard b, int delta) { return delta > 0 ? b << delta : b >> -delta; }

// Moves of every piece in `pieces` onto targets, piece by piece in square
// order; reach(from) gives the squares the piece on `from` attacks. Inline,
// so that the complete list of genLegalMoves keeps its speed.
template <typename Reach>
inline void addMovesFrom(const Position& pos, MoveList& list, Bitboard pieces, Bitboard targets, Reach reach) {
    while (pieces) {
        const Square from = popLowest(pieces);
        addPieceMoves(pos, list, from, pos.board[from], reach(from) & targets);
    }
}
inline Bitboard knightReach(Square from) { return KnightAttacks[from]; }
inline auto bishopReach(const Position& pos) {
    return [&pos](Square from) { return bishopAttacks(pos, from); };
}
inline auto rookReach(const Position& pos) {
    return [&pos](Square from) { return rookAttacks(pos, from); };
}
inline auto queenReach(const Position& pos) {
    return [&pos](Square from) { return queenAttacks(pos, from); };
}

inline void addKingMoves(const Position& pos, MoveList& list, Bitboard targets) {
    const int s = pos.sideToMove;
    const Square k = pos.kingSquare[s];
    Bitboard tos = KingAttacks[k] & targets;
    while (tos) {
        const Square to = popLowest(tos);
        if (!kingTargetAttacked(pos, s, to)) addMove(list, makeMoveWord(k, to, King, pos.board[to]));
    }
}

}  // namespace movegen
