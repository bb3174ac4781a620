// The evaluation framework (material entry, pawn cache, lazy exit, blend)
// and the piece terms: mobility, king attacks, outposts, rook and queen
// placement. The later term groups live in king_safety.cpp,
// passed_pawns.cpp and endgame.cpp.
#include "eval/evaluate.h"

#include <cassert>

#include "eval/evaluate_internal.h"
#include "eval/material.h"

namespace {

// Knights, bishops, rooks and queens of side Us; also completes Us's attack map.
template <int Us>
void evalPieces(const Position& pos, const EvalTables& t, EvalState& st) {
    const EvalParams& p = t.weights;
    constexpr int Them = 1 - Us;
    // Scores are kept from White's point of view, so each of Black's terms is negated by this
    // sign.
    constexpr int s = Us == White ? 1 : -1;
    constexpr int rank7 = Us == White ? 6 : 1;
    constexpr int rank8 = Us == White ? 7 : 0;

    const Bitboard own = pos.bySide[Us];
    const Bitboard enemy = pos.bySide[Them];
    const Bitboard ownPawns = pos.pieces[Pawn] & own;
    const Bitboard enemyPawns = pos.pieces[Pawn] & enemy;
    const Square enemyKing = pos.kingSquare[Them];
    // The zone is the ring around the king without the king's own square. A piece counts as one
    // attacker however many zone squares it hits.
    const Bitboard kingZone = KingAttacks[enemyKing];
    // Captures count as mobility, but squares held by own pieces or covered by enemy pawns do not.
    // The pawn attack sets of both sides must therefore be filled before this runs.
    const Bitboard mobilityMask = ~own & ~st.pawnAttacks[Them];

    int op = 0, eg = 0;
    int attackers = 0, goodWeight = 0, badWeight = 0;
    Bitboard attacked = st.pawnAttacks[Us];

    for (Bitboard b = pos.pieces[Knight] & own; b;) {
        const Square q = popLowest(b);
        const Bitboard a = KnightAttacks[q];
        attacked |= a;
        if (a & kingZone) {
            ++attackers;
            goodWeight += p.KNIGHT_ATT_WEIGHT_GS;
            badWeight += p.KNIGHT_ATT_WEIGHT_BS;
        }
        // The count is the index into the curve: 0 to 8 for a knight, up to 13 for a bishop and 14
        // for a rook, so each table needs one entry more than its maximum.
        const int n = popCount(a & mobilityMask);
        op += p.OP_KNIGHT_MOB_1[n] * s;
        eg += p.EG_KNIGHT_MOB_1[n] * s;
        // An outpost needs an own pawn guarding the knight and no enemy pawn in the adjacent span
        // ahead that could advance to chase it.
        if ((PawnAttacks[Them][q] & ownPawns) && !(AdjacentAhead[Us][q] & enemyPawns))
            op += t.knightOutpost[Us][q];  // already signed per colour
    }

    for (Bitboard b = pos.pieces[Bishop] & own; b;) {
        const Square q = popLowest(b);
        const Bitboard a = bishopAttacks(pos, q);
        attacked |= a;
        if (a & kingZone) {
            ++attackers;
            goodWeight += p.BISHOP_ATT_WEIGHT_GS;
            badWeight += p.BISHOP_ATT_WEIGHT_BS;
            op += p.BISHOP_ATT_WEAK_SQUARES * s;
        }
        const int n = popCount(a & mobilityMask);
        op += p.OP_BISHOP_MOB_1[n] * s;
        eg += p.EG_BISHOP_MOB_1[n] * s;
    }

    const bool kingOnBackRank = rankOf(enemyKing) == rank8;
    // The seventh-rank bonus holds for every rook and queen of the side as
    // long as an enemy pawn is still on that rank.
    const bool enemyPawnOn7th = (enemyPawns & RankMask[rank7]) != 0;
    const Bitboard rooks = pos.pieces[Rook] & own;
    if (rooks) {
        // Gates the bonuses for a rook facing the king on a file: they apply only while the enemy
        // still has what its flag stands for in the material entry.
        const bool enemyHasQueenAndPiece =
            (st.materialFlags & (Us == White ? BlackQueenAndPiece : WhiteQueenAndPiece)) != 0;
        // The king's view along its rank as if no queen stood on the board.
        const Bitboard kingRankView =
            kingOnBackRank ? rankAttacksOcc(pos.occupied & ~pos.pieces[Queen], enemyKing) : 0;
        Bitboard seen = 0;
        for (Bitboard b = rooks; b;) {
            const Square q = popLowest(b);
            const Bitboard a = rookAttacks(pos, q);
            attacked |= a;
            seen |= a;
            if (a & kingZone) {
                ++attackers;
                goodWeight += p.ROOK_ATT_WEIGHT_GS;
                badWeight += p.ROOK_ATT_WEIGHT_BS;
            }
            const int n = popCount(a & mobilityMask);
            op += p.OP_ROOK_MOB_1[n] * s;
            eg += p.EG_ROOK_MOB_1[n] * s;
            // The union holds the attacks of the rooks handled so far, so two rooks that see each
            // other earn the bonus once, when the second is handled.
            if (seen & squareBit(q)) {
                op += p.CONNECTED_ROOKS * s;
                eg += p.CONNECTED_ROOKS * s;
            }
            if ((rankOf(q) == rank7 && kingOnBackRank) || enemyPawnOn7th) {
                op += p.OP_ROOK_ON_7TH * s;
                eg += p.EG_ROOK_ON_7TH * s;
            }
            // Needs an enemy piece that both the rook and the king see along the back rank. With a
            // rook on a8, a knight on d8 and the king on g8, both views meet on d8. A rook with
            // nothing between it and the king gets no bonus here.
            if (kingOnBackRank && (rankAttacksOcc(pos.occupied, q) & kingRankView & enemy)) {
                op += p.ROOK_ON_8TH * s;
                eg += p.ROOK_ON_8TH * s;
            }
            const Bitboard front = FrontSpan[Us][q];
            if (!(front & ownPawns)) {
                op += p.OP_ROOK_HALF_OPEN_FILE * s;
                eg += p.EG_ROOK_HALF_OPEN_FILE * s;
                // The open-file bonus comes on top of the half-open one, so a fully open file
                // earns both.
                if (!(front & enemyPawns)) {
                    op += p.OP_ROOK_OPEN_FILE * s;
                    eg += p.EG_ROOK_OPEN_FILE * s;
                }
                if (enemyHasQueenAndPiece) {
                    // The span ignores pieces in between. Against a king on g8, a rook on f1 gets
                    // the first bonus through f7 and f8; against a king on f8 it gets both.
                    if (front & kingZone) op += p.OP_ROOK_FILE_ATT_KING_1 * s;
                    if (front & squareBit(enemyKing)) op += p.OP_ROOK_FILE_ATT_KING_2 * s;
                }
            }
            // Added rather than subtracted, so the direction of this term comes from the sign of
            // the weight.
            if (FrontSpan[Them][q] & ownPawns) op += p.OP_PAWNS_BEHIND_ROOK_PENALTY * s;
        }
    }

    for (Bitboard b = pos.pieces[Queen] & own; b;) {
        const Square q = popLowest(b);
        const Bitboard a = queenAttacks(pos, q);
        attacked |= a;
        if (a & kingZone) {
            ++attackers;
            goodWeight += p.QUEEN_ATT_WEIGHT_GS;
            badWeight += p.QUEEN_ATT_WEIGHT_BS;
        }
        const int n = popCount(a & mobilityMask);
        // Only cramped queens are scored, in the opening part alone; the bound also keeps n, which
        // can reach 27, inside the curve.
        if (n <= 7) op += p.OP_QUEEN_MOB_1[n] * s;
        int df = fileOf(q) - fileOf(enemyKing), dr = rankOf(q) - rankOf(enemyKing);
        if (df < 0) df = -df;
        if (dr < 0) dr = -dr;
        // Nearness falls with the sum of file and rank distance: a queen on d1 and a king on g8
        // are 3 + 7 apart, giving index 4.
        const int near = 14 - (df + dr);  // 0..13 with a real king elsewhere
        op += p.OP_QUEEN_MOB_2[near] * s;
        eg += p.EG_QUEEN_MOB_2[near] * s;
        if ((rankOf(q) == rank7 && kingOnBackRank) || enemyPawnOn7th) {
            op += p.OP_QUEEN_ON_7TH * s;
            eg += p.EG_QUEEN_ON_7TH * s;
        }
        // Unlike the rook test, this uses the real occupancy for the king's view too, so queens
        // block it.
        if (kingOnBackRank && (rankAttacksOcc(pos.occupied, q) &
                               rankAttacksOcc(pos.occupied, enemyKing) & enemy)) {
            op += p.QUEEN_ON_8TH * s;
            eg += p.QUEEN_ON_8TH * s;
        }
    }

    st.op += op;
    st.eg += eg;
    // Added to, not assigned, because evaluate has already put in the pawns' share. The shelter
    // weights and the attack map are set afresh; the map covers pawns and pieces but not the king.
    st.attackers[Us] += attackers;
    st.goodShelterWeight[Us] = goodWeight;
    st.badShelterWeight[Us] = badWeight;
    st.attackMap[Us] = attacked;
}

}  // namespace

// Returns the score for the side to move, while the running sums and the trace stay in White's
// view. The sums start from values the position carries, then gain the cached pawn terms, the
// piece terms and the later groups.
int evaluate(const Position& pos, const EvalTables& t, PawnCache& cache, int lazyLow, int lazyHigh,
             EvalTrace* trace) {
    // The position's square sums were built from one set of tables; evaluating with another would
    // mix two sets of weights.
    assert(pos.pst == &t.pst);
    const EvalParams& p = t.weights;
    const MaterialEntry m = materialEntry(t.material, pos);
    const int phase = m.flags & MaterialPhaseMask;
    const bool draw = (m.flags & MaterialDraw) != 0;
    const int sign = pos.sideToMove == White ? 1 : -1;

    EvalState st;
    st.op = pos.pstOpening + pos.material;
    st.eg = pos.pstEndgame + pos.material;
    // Kept apart from the opening and endgame sums and added only at the end, which is why the
    // lazy estimate does not contain it.
    st.materialScore = m.score;
    st.materialFlags = m.flags;

    const PawnCacheEntry& e = probePawnCache(cache, pos, t);
    // The state holds a pointer, not a copy, so the entry must stay unchanged until the last term
    // has run.
    st.pawns = &e;
    st.op += e.opening;
    st.eg += e.endgame;

    if (trace) {
        *trace = EvalTrace();
        trace->material = pos.material;
        trace->pstOpening = pos.pstOpening;
        trace->pstEndgame = pos.pstEndgame;
        trace->pawnsOpening = e.opening;
        trace->pawnsEndgame = e.endgame;
        trace->phase = phase;
    }

    // Lazy exit. The window is the side to move's, so the estimate is
    // compared after turning it to that side's point of view.
    if (popCount(pos.bySide[White]) > 3 && popCount(pos.bySide[Black]) > 3) {
        // A material draw is estimated as 0, the same value the full path would return.
        const int v = draw ? 0 : clampEvalScore(blendPhase(st.op, st.eg, phase));
        const int score = v * sign;
        // Scores equal to a bound also leave early. With Black to move, a White view of 300
        // becomes -300, which exits for any lower bound of -300 or more.
        if (score >= lazyHigh || score <= lazyLow) {
            if (trace) {
                trace->opening = st.op;
                trace->endgame = st.eg;
                trace->materialCorrection = 0;
                trace->result = v;
                trace->lazy = true;
            }
            return score;
        }
    }

    const Bitboard whitePawns = pos.pieces[Pawn] & pos.bySide[White];
    const Bitboard blackPawns = pos.pieces[Pawn] & pos.bySide[Black];
    st.pawnAttacks[White] = pawnAttackSet(whitePawns, White);
    st.pawnAttacks[Black] = pawnAttackSet(blackPawns, Black);
    // Pawns together count as at most one attacker, and this seeds the counter that evalPieces
    // adds to.
    st.attackers[White] = (st.pawnAttacks[White] & KingAttacks[pos.kingSquare[Black]]) ? 1 : 0;
    st.attackers[Black] = (st.pawnAttacks[Black] & KingAttacks[pos.kingSquare[White]]) ? 1 : 0;

    // Unprotected pawns that have walked into the enemy king's zone.
    int patternsOp = st.op, patternsEg = st.eg;
    if (whitePawns & ~st.pawnAttacks[White] & KingRegion[Black][pos.kingSquare[Black]])
        st.eg += p.EG_KING_ZONE_PENALTY;
    if (blackPawns & ~st.pawnAttacks[Black] & KingRegion[White][pos.kingSquare[White]])
        st.eg -= p.EG_KING_ZONE_PENALTY;
    // The two variables held the starting sums and now become the change since then; the bishop
    // and rook patterns below add their own changes.
    patternsOp = st.op - patternsOp;
    patternsEg = st.eg - patternsEg;

    const int beforePiecesOp = st.op, beforePiecesEg = st.eg;
    // Both sides finish here before the loop below, so attack maps and attacker counts are
    // complete for either king.
    evalPieces<White>(pos, t, st);
    evalPieces<Black>(pos, t, st);
    const int piecesOp = st.op - beforePiecesOp, piecesEg = st.eg - beforePiecesEg;

    int32_t ustop[2] = {0, 0};
    int kingOp = 0, kingEg = 0, passedOp = 0, passedEg = 0;
    for (int side = White; side <= Black; ++side) {
        const int op0 = st.op, eg0 = st.eg;
        evalKingSafety(pos, p, st, side);
        const int op1 = st.op, eg1 = st.eg;
        evalPassedPawns(pos, p, st, side, ustop);
        kingOp += op1 - op0;
        kingEg += eg1 - eg0;
        passedOp += st.op - op1;
        passedEg += st.eg - eg1;
    }
    {
        const int eg0 = st.eg;
        // Runs after the loop because it compares the two sides, and ustop is filled for both only
        // then.
        evalUnstoppableRace(pos, p, st, ustop);
        passedEg += st.eg - eg0;
    }
    {
        const int op0 = st.op, eg0 = st.eg;
        evalTrappedBishops(pos, p, st);
        evalBlockedRooks(pos, p, st);
        patternsOp += st.op - op0;
        patternsEg += st.eg - eg0;
    }
    const int unscaledOp = st.op, unscaledEg = st.eg;
    // Must follow every term that changes the two sums, since anything added later would escape
    // the scaling. The material score stays outside it.
    scaleOppositeBishops(pos, st);

    const int r = clampEvalScore(st.materialScore + blendPhase(st.op, st.eg, phase));
    const int result = draw ? 0 : r * sign;

    // The endgame parts, with material, square and pawn values, add up to the final endgame sum;
    // the bishops entry is the change made by the scaling. After a lazy exit the term fields keep
    // their reset values.
    if (trace) {
        trace->mobilityOpening = piecesOp;
        trace->mobilityEndgame = piecesEg;
        trace->kingOpening = kingOp;
        trace->kingEndgame = kingEg;
        trace->passedOpening = passedOp;
        trace->passedEndgame = passedEg;
        trace->patternsOpening = patternsOp;
        trace->patternsEndgame = patternsEg;
        trace->bishopsOpening = st.op - unscaledOp;
        trace->bishopsEndgame = st.eg - unscaledEg;
        trace->materialCorrection = st.materialScore;
        trace->opening = st.op;
        trace->endgame = st.eg;
        trace->result = draw ? 0 : r;
        trace->lazy = false;
    }
    return result;
}
