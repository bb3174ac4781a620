// King safety: the shelter-minus-storm value of the king's zone from the pawn
// cache, lowered by the weight of the enemy pieces aimed at the king, and an
// endgame term for the units standing next to the king.
#include "eval/evaluate_internal.h"

void evalKingSafety(const Position& pos, const EvalParams& p, EvalState& st, int side) {
    const int them = 1 - side;
    // Only an enemy queen with at least one other piece makes an attack.
    if (!(st.materialFlags & (side == White ? BlackQueenAndPiece : WhiteQueenAndPiece))) return;
    const int s = side == White ? 1 : -1;
    const Square k = pos.kingSquare[side];
    const int16_t* zone = st.pawns->zoneValue + 3 * side;

    const int o = zone[FileGroup[k]];
    int t = o;
    // A king that may still castle is judged partly by the shelter it can reach.
    if ((pos.castleRights & (side == White ? WhiteKingSide : BlackKingSide)) && zone[2] > t)
        t = zone[2];
    if ((pos.castleRights & (side == White ? WhiteQueenSide : BlackQueenSide)) && zone[0] > t)
        t = zone[0];
    const int avg = (o + t) / 2;

    // A zero MAX_SHELTER_VALUE in a weights file would divide by zero.
    const int maxShelter = p.MAX_SHELTER_VALUE != 0 ? p.MAX_SHELTER_VALUE : 1;
    // Three weights multiply here: 64 bits keep any weights file in range.
    const int64_t w = (int64_t(st.goodShelterWeight[them]) * o + int64_t(maxShelter - o) * st.badShelterWeight[them]) /
                      maxShelter;
    int d = o / 16 + p.SAFETY_RATIO;
    if (d < 1) d = 1;
    // The curve has 16 entries; more attackers than that only arise after
    // many promotions.
    int attackers = st.attackers[them];
    if (attackers > 15) attackers = 15;
    const int64_t kv = avg - p.PIECE_ATT_WEIGHT[attackers] * w / d;
    st.op += int16_t(kv) * s;

    // The defender curve has 8 entries (0..7); a king boxed in on all eight
    // sides reads the last one.
    int n = popCount(KingAttacks[k] & pos.bySide[side]);
    if (n > 7) n = 7;
    int64_t divisor = kv > p.MIN_SHELTER_VALUE ? kv : p.MIN_SHELTER_VALUE;
    if (divisor == 0) divisor = 1;
    st.eg += int32_t(p.NON_PAWN_DEFENDER_VALUE[n] * s / divisor);
}
