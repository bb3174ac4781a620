// Passed pawns in play: blockers in front of them, king distances to the
// stop square, chains, and in pawn endings (for the defending side) the
// square rule and the race of unstoppable pawns.
#include "eval/evaluate_internal.h"

void evalPassedPawns(const Position& pos, const EvalParams& p, EvalState& st, int side,
                     int32_t ustop[2]) {
    const int them = 1 - side;
    const Bitboard passed = st.pawns->passed & pos.pieces[Pawn] & pos.bySide[side];
    if (!passed) return;
    const int s = side == White ? 1 : -1;
    const Bitboard enemyPieces =
        (pos.pieces[Knight] | pos.pieces[Bishop] | pos.pieces[Rook] | pos.pieces[Queen]) &
        pos.bySide[them];
    const Square ownKing = pos.kingSquare[side];
    const Square enemyKing = pos.kingSquare[them];
    // Front-span squares the enemy controls and we do not.
    const Bitboard enemyControl = st.attackMap[them] & ~st.attackMap[side];

    int op = 0, eg = 0;
    for (Bitboard b = passed; b;) {
        const Square q = popLowest(b);
        const int file = fileOf(q);
        const int r = side == White ? rankOf(q) : 7 - rankOf(q);
        const Bitboard front = FrontSpan[side][q];

        if (!enemyPieces) {
            // Where the pawn effectively stands for the square rule: a king in
            // its way costs a tempo, the move and the double step gain one.
            int ra = r;
            if (front & pos.pieces[King]) --ra;
            if (pos.sideToMove == side) ++ra;
            if (r == 1) ++ra;
            if (ra < 0) ra = 0;  // only for pawns set up on their first rank
            if (ra > 7) ra = 7;
            const Square a = makeSquare(file, side == White ? ra : 7 - ra);
            if ((OutsideSquare[side][a] & squareBit(enemyKing)) ||
                (PathGuard[side][q] & squareBit(ownKing))) {
                if (2 * ra > ustop[side]) ustop[side] = 2 * ra;
            }
        } else {
            if (!(front & pos.bySide[side])) eg += p.EG_PASSED_PAWN_WO_OUR_BLOCKER[r] * s;
            if (!(front & pos.bySide[them])) eg += p.EG_PASSED_PAWN_WO_OPP_BLOCKER[r] * s;
            if (!(front & enemyControl)) eg += p.EG_PASSED_PAWN_WO_MOB_BLOCKER[r] * s;
        }

        const int stopRank = r < 7 ? r + 1 : 7;
        const Square stop = makeSquare(file, side == White ? stopRank : 7 - stopRank);
        eg += p.EG_PASSED_PAWN_ATTACKER[r] * s * squareDistance(enemyKing, stop);
        eg -= p.EG_PASSED_PAWN_DEFENDER[r] * s * squareDistance(ownKing, stop);

        if (ConnectedSquares[side][q] & passed) {
            op += p.OP_PASSED_CHAIN[r] * s;
            eg += p.EG_PASSED_CHAIN[r] * s;
        }
    }
    st.op += op;
    st.eg += eg;
}

void evalUnstoppableRace(const Position& pos, const EvalParams& p, EvalState& st,
                         const int32_t ustop[2]) {
    if (!ustop[White] && !ustop[Black]) return;
    const int stm = pos.sideToMove == White ? 1 : -1;
    if (ustop[White] - ustop[Black] - stm >= 3)
        st.eg += p.EG_UNSTOPPABLE_PASSED_PAWN;
    else if (ustop[Black] - ustop[White] + stm >= 3)
        st.eg -= p.EG_UNSTOPPABLE_PASSED_PAWN;
}
