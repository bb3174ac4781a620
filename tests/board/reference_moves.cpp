// A deliberately simple legal-move generator for the board tests. It shares
// only the step tables and makeMove with the engine, so perft counts from it
// check the sliding tables, the move words and make/unmake together.
#include "board_test_util.h"

// Generates moves that obey piece movement, then makes each one, keeps it if the mover's king is
// not attacked afterwards, and unmakes it. The attack test works backwards from the target square,
// asking which pieces a knight, king, rook or bishop standing there would hit. Castling needs that
// test during generation too, because the final filter sees the king only where it lands. The
// position changes while the list is built and is meant to be back in its first state on return.
bool referenceAttacked(const Position& pos, Square s, int bySide) {
    Bitboard them = pos.bySide[bySide];
    // The pawn table is read for the other colour: a white pawn on d4 attacks e5, and
    // PawnAttacks[Black] of e5 contains d4.
    if (PawnAttacks[bySide ^ 1][s] & pos.pieces[Pawn] & them) return true;
    if (KnightAttacks[s] & pos.pieces[Knight] & them) return true;
    if (KingAttacks[s] & pos.pieces[King] & them) return true;
    if (walkRook(s, pos.occupied) & (pos.pieces[Rook] | pos.pieces[Queen]) & them) return true;
    return (walkBishop(s, pos.occupied) & (pos.pieces[Bishop] | pos.pieces[Queen]) & them) != 0;
}

namespace {

void addPawnMove(std::vector<Move>& out, Move base, Square to) {
    if (rankOf(to) == 0 || rankOf(to) == 7) {
        for (Move idx = 0; idx < 4; ++idx) out.push_back(base | PromotionFlag | idx << 22);
    } else {
        out.push_back(base);
    }
}

void pseudoLegal(const Position& pos, std::vector<Move>& out) {
    const int s = pos.sideToMove, o = s ^ 1;
    const Bitboard own = pos.bySide[s], them = pos.bySide[o];
    const int up = s == White ? 8 : -8;
    for (Bitboard b = own; b; b &= b - 1) {
        Square from = bitScan(b);
        int type = pos.board[from];
        if (type == Pawn) {
            Square one = from + up;
            if (!(pos.occupied & SquareBit[one])) {
                addPawnMove(out, makeMoveWord(from, one, Pawn, 0), one);
                int startRank = s == White ? 1 : 6;
                // The order of the tests matters: one + up is looked up only from the start rank,
                // since one step before promotion it would lie off the board.
                if (rankOf(from) == startRank && !(pos.occupied & SquareBit[one + up]))
                    out.push_back(makeMoveWord(from, one + up, Pawn, 0) | DoubleStepFlag);
            }
            for (Bitboard c = PawnAttacks[s][from] & them; c; c &= c - 1) {
                Square to = bitScan(c);
                addPawnMove(out, makeMoveWord(from, to, Pawn, pos.board[to]), to);
            }
            // epFile is one-based, so for d6 it is 4, giving file 3 and rank 5. The target square
            // is empty, so the captured pawn is written into the word by hand.
            if (pos.epFile) {
                Square target = makeSquare(pos.epFile - 1, s == White ? 5 : 2);
                if (PawnAttacks[s][from] & SquareBit[target])
                    out.push_back(makeMoveWord(from, target, Pawn, Pawn) | EnPassantFlag);
            }
            continue;
        }
        Bitboard targets = type == Knight   ? KnightAttacks[from]
                           : type == King   ? KingAttacks[from]
                           : type == Bishop ? walkBishop(from, pos.occupied)
                           : type == Rook   ? walkRook(from, pos.occupied)
                                            : walkRook(from, pos.occupied) | walkBishop(from, pos.occupied);
        for (Bitboard t = targets & ~own; t; t &= t - 1) {
            Square to = bitScan(t);
            out.push_back(makeMoveWord(from, to, type, pos.board[to]));
        }
    }
    // Castling: rights, empty path, king not passing through or out of check.
    const Square home = s == White ? 4 : 60;
    // Black's right is the bit just above White's, hence the shift by the side.
    if ((pos.castleRights & (WhiteKingSide << s)) && !(pos.occupied & (SquareBit[home + 1] | SquareBit[home + 2])) &&
        !referenceAttacked(pos, home, o) && !referenceAttacked(pos, home + 1, o) && !referenceAttacked(pos, home + 2, o))
        out.push_back(makeMoveWord(home, home + 2, King, 0) | CastlingFlag);
    // home - 3 has to be empty for the rook but may be attacked, as the king does not cross it.
    if ((pos.castleRights & (WhiteQueenSide << s)) &&
        !(pos.occupied & (SquareBit[home - 1] | SquareBit[home - 2] | SquareBit[home - 3])) &&
        !referenceAttacked(pos, home, o) && !referenceAttacked(pos, home - 1, o) && !referenceAttacked(pos, home - 2, o))
        out.push_back(makeMoveWord(home, home - 2, King, 0) | CastlingFlag);
}

}  // namespace

void referenceLegalMoves(Position& pos, std::vector<Move>& moves) {
    std::vector<Move> pseudo;
    pseudoLegal(pos, pseudo);
    moves.clear();
    for (Move m : pseudo) {
        UndoRecord undo;
        // Taken before the move, because makeMove flips sideToMove.
        int mover = pos.sideToMove;
        makeMove(pos, m, undo);
        if (!referenceAttacked(pos, pos.kingSquare[mover], mover ^ 1)) moves.push_back(m);
        unmakeMove(pos, m, undo);
    }
}
