// Fixed piece patterns (bishops trapped by a pawn, rooks shut in by their own
// uncastled king) and the correction for bishops of opposite colours.
#include "eval/evaluate_internal.h"

namespace {

// Squares count 8 * rank + file from A1 = 0, so G5 is 8 * 4 + 6 = 38, and flipping a square to the
// other side of the board adds or subtracts whole ranks.
enum : Square {
    A1 = 0, B1 = 1, C1 = 2, F1 = 5, G1 = 6, H1 = 7,
    A2 = 8, C2 = 10, F2 = 13, H2 = 15,
    A3 = 16, B3 = 17, G3 = 22, H3 = 23,
    B4 = 25, G4 = 30,
    B5 = 33, G5 = 38,
    A6 = 40, B6 = 41, G6 = 46, H6 = 47,
    A7 = 48, C7 = 50, F7 = 53, H7 = 55,
    A8 = 56, B8 = 57, C8 = 58, F8 = 61, G8 = 62, H8 = 63,
};

inline bool has(Bitboard set, Square s) { return (set & squareBit(s)) != 0; }

// A bishop on the first square of either pair hemmed in by a pawn on the second.
inline bool trapped(Bitboard bishops, Bitboard pawns, Square b1, Square p1, Square b2, Square p2) {
    return (has(bishops, b1) && has(pawns, p1)) || (has(bishops, b2) && has(pawns, p2));
}

}  // namespace

// The weights are added for White's bishops and subtracted for Black's, so only a negative weight
// counts against the bishop's owner.
void evalTrappedBishops(const Position& pos, const EvalParams& p, EvalState& st) {
    const Bitboard wb = pos.pieces[Bishop] & pos.bySide[White];
    const Bitboard bb = pos.pieces[Bishop] & pos.bySide[Black];
    if (!(wb | bb)) return;
    const Bitboard wp = pos.pieces[Pawn] & pos.bySide[White];
    const Bitboard bp = pos.pieces[Pawn] & pos.bySide[Black];
    int v = 0;
    if (wb) {
        // Each call scores at most once, even if both of its pairs match. The first two calls take
        // one corner each.
        if (trapped(wb, bp, A7, B6, B8, C7)) v += p.TRAPPED_PENALTY_1;
        if (trapped(wb, bp, H7, G6, G8, F7)) v += p.TRAPPED_PENALTY_1;
        // This call joins both wings, so bishops caught on a6 and h6 together still cost one
        // penalty.
        if (trapped(wb, bp, A6, B5, H6, G5)) v += p.TRAPPED_PENALTY_2;
    }
    if (bb) {
        // Black's patterns are White's with the ranks flipped: a7/b6 becomes a2/b3, and b8/c7
        // becomes b1/c2.
        if (trapped(bb, wp, A2, B3, B1, C2)) v -= p.TRAPPED_PENALTY_1;
        if (trapped(bb, wp, H2, G3, G1, F2)) v -= p.TRAPPED_PENALTY_1;
        if (trapped(bb, wp, A3, B4, H3, G4)) v -= p.TRAPPED_PENALTY_2;
    }
    st.op += v;
    st.eg += v;
}

// Only the opening accumulator changes, so the term fades as the phase rises and is gone at phase
// 24. A king on g1 with its rook on f1 matches nothing, because f1 is not in the rook set.
void evalBlockedRooks(const Position& pos, const EvalParams& p, EvalState& st) {
    const Bitboard wr = pos.pieces[Rook] & pos.bySide[White];
    const Bitboard br = pos.pieces[Rook] & pos.bySide[Black];
    const Square wk = pos.kingSquare[White], bk = pos.kingSquare[Black];
    const Bitboard queensideW = squareBit(A1) | squareBit(B1) | squareBit(A2);
    const Bitboard kingsideW = squareBit(G1) | squareBit(H1) | squareBit(H2);
    const Bitboard queensideB = squareBit(A8) | squareBit(B8) | squareBit(A7);
    const Bitboard kingsideB = squareBit(G8) | squareBit(H8) | squareBit(H7);
    if (((wk == B1 || wk == C1) && (wr & queensideW)) || ((wk == F1 || wk == G1) && (wr & kingsideW)))
        st.op += p.BLOCKED_PENALTY;
    if (((bk == B8 || bk == C8) && (br & queensideB)) || ((bk == F8 || bk == G8) && (br & kingsideB)))
        st.op -= p.BLOCKED_PENALTY;
}

// The reductions compound and truncate toward zero: a score of 100 with level pawns becomes 60,
// then 12 if the pawns are held, then 6 if the passed pawns are also stopped. It reads both attack
// maps, so evalPieces must have run for both sides.
void scaleOppositeBishops(const Position& pos, EvalState& st) {
    if (!(st.materialFlags & BishopsOnly)) return;
    const Bitboard bishopW = pos.pieces[Bishop] & pos.bySide[White];
    const Bitboard bishopB = pos.pieces[Bishop] & pos.bySide[Black];
    // Exactly one bishop each lets the bitScan calls below stand for the whole bishop set.
    if (popCount(bishopW) != 1 || popCount(bishopB) != 1) return;
    if (((bishopW & LightSquares) != 0) == ((bishopB & LightSquares) != 0)) return;

    const Bitboard pawnsW = pos.pieces[Pawn] & pos.bySide[White];
    const Bitboard pawnsB = pos.pieces[Pawn] & pos.bySide[Black];
    const int wp = popCount(pawnsW), bp = popCount(pawnsB);
    if (wp - bp <= 2 && bp - wp <= 2) {
        st.op = st.op * 3 / 5;
        st.eg = st.eg * 3 / 5;
    }

    // Black defends also when the pawn counts are equal.
    const int def = wp < bp ? White : Black;
    const int att = 1 - def;
    const Square defKing = pos.kingSquare[def];
    const Square defBishop = bitScan(def == White ? bishopW : bishopB);
    const Square attKing = pos.kingSquare[att];
    const Square attBishop = bitScan(att == White ? bishopW : bishopB);
    // A bishop that cannot guard the squares around its king's colour.
    if (((squareBit(defBishop) & LightSquares) != 0) != ((squareBit(defKing) & LightSquares) != 0))
        return;

    const Bitboard defPawns = def == White ? pawnsW : pawnsB;
    const Bitboard attPawns = att == White ? pawnsW : pawnsB;
    const Bitboard attPassed = st.pawns->passed & attPawns;
    const Bitboard defBishopAttacks = bishopAttacks(pos, defBishop);
    // A square counts as covered only if the king touches it and the bishop also attacks or
    // occupies it.
    const Bitboard cover = (defBishopAttacks | squareBit(defBishop)) & KingAttacks[defKing];
    // Pawns in front of the defending king on its file are already stopped.
    const Bitboard blockedByKing = FrontSpan[def][defKing];
    // Yields the squares the pawns must step onto next. Squares held by pawns of the same set are
    // dropped, so of doubled pawns on e4 and e5 only e6 remains for White.
    auto stops = [&](Bitboard pawns) {
        pawns &= ~blockedByKing;
        return pushSet(pawns, att) & ~pawns;
    };

    // With no defending pawns and each stop square covered, the score is wiped out. The material
    // score has to be cleared too, since it is added after the blend.
    if (!defPawns) {
        if (!(stops(attPawns) & ~cover)) {
            st.op = 0;
            st.eg = 0;
            st.materialScore = 0;
        }
    } else if (!(defPawns & ~st.attackMap[def]) && popCount(attPawns & ~attPassed) <= popCount(defPawns) &&
               popCount(defPawns) <= popCount(attPawns)) {
        // Reached when each defending pawn is guarded by a pawn or piece other than the king. With
        // no passed pawn left to stop, the set is empty and the division applies.
        if (!(stops(attPassed) & ~cover)) {
            st.op /= 5;
            st.eg /= 5;
        }
    }

    // The attack maps leave out the kings, so king squares and their neighbours are added here for
    // both sides.
    const Bitboard defMap = st.attackMap[def] | squareBit(defKing) | KingAttacks[defKing] |
                            squareBit(defBishop) | defBishopAttacks;
    const Bitboard attMap = st.attackMap[att] | squareBit(attKing) | KingAttacks[attKing] |
                            squareBit(attBishop) | bishopAttacks(pos, attBishop);
    // Halves the score when the square ahead of each passed pawn is held by the defender and not
    // contested by the attacker; having no passed pawns also satisfies this.
    if (!(pushSet(attPassed, att) & ~(defMap & ~attMap))) {
        st.op /= 2;
        st.eg /= 2;
    }
}
