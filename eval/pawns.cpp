// The pawn-structure cache and the pawn-structure evaluation it stores:
// pawn scores, passed pawns and the six king-zone values per structure.
#include "eval/pawns.h"

namespace {

// Adds weight * sign to a 16-bit sum, wrapping as 16-bit arithmetic does.
inline void add16(int16_t& sum, int32_t weight, int sign) {
    // The weight is cut to 16 bits before the multiplication, so a weight of 40000 counts as
    // -25536; the sum is then formed in int and cut again.
    sum = int16_t(int(sum) + int(int16_t(weight)) * sign);
}

}  // namespace

void clearPawnCache(PawnCache& cache) {
    cache.mask = PawnCacheSize - 1;
    // A slot is probed only by keys that index it, so a key that indexes
    // another slot never answers.
    for (uint32_t i = 0; i < uint32_t(PawnCacheSize); ++i) {
        cache.entries[i] = PawnCacheEntry();
        // Slot i gets key i + 1, whose low 14 bits name the next slot: slot 0 holds 1, and slot
        // 16383 holds 16384, which indexes slot 0.
        cache.entries[i].key = uint64_t(i) + 1;
    }
}

// Depends on the two pawn sets and the tables alone, never on kings or pieces, which is what lets
// one entry serve every position with the same pawns.
void computePawnEntry(PawnCacheEntry& entry, const EvalTables& tables, Bitboard whitePawns, Bitboard blackPawns,
                      uint64_t key) {
    const EvalParams& params = tables.weights;
    const Bitboard pawnsOf[2] = {whitePawns, blackPawns};
    const Bitboard allPawns = whitePawns | blackPawns;
    int16_t opening = 0, endgame = 0;
    Bitboard passed = 0;
    for (int side = White; side <= Black; ++side) {
        const int s = side == White ? 1 : -1;
        const Bitboard own = pawnsOf[side], enemy = pawnsOf[side ^ 1];
        for (Bitboard b = own; b; b &= b - 1) {
            const Square q = bitScan(b);
            const int r = side == White ? rankOf(q) : 7 - rankOf(q);
            const bool open = !(FrontSpan[side][q] & allPawns);
            // Only enemy pawns are tested, so a pawn with a friendly one ahead of it can still be
            // passed.
            if (!(PassedSpan[side][q] & enemy)) {
                passed |= SquareBit[q];
                add16(opening, params.OP_PASSED_PAWN[r], s);
                add16(endgame, params.EG_PASSED_PAWN[r], s);
                if (ConnectedSquares[side][q] & own) {
                    add16(opening, params.OP_DEFENDED_PASSED_PAWN[r], s);
                    add16(endgame, params.EG_DEFENDED_PASSED_PAWN[r], s);
                }
            } else if (open) {
                // Runs from -2 to 2 and sees presence, not numbers: an own pawn on the left and
                // two enemies on the right give 0. The pawn counts compared next settle such
                // cases.
                int c = ((LeftAtOrBehind[side][q] & own) ? 1 : 0) - ((LeftAtOrBehind[side][q] & enemy) ? 1 : 0) +
                        ((RightAtOrBehind[side][q] & own) ? 1 : 0) - ((RightAtOrBehind[side][q] & enemy) ? 1 : 0);
                if (c >= 0 && popCount(AdjacentAtOrBehind[side][q] & own) >=
                                  popCount(AdjacentAtOrBehind[side ^ 1][q] & enemy)) {
                    add16(opening, params.OP_CANDIDATE_PASSED_PAWN[r], s);
                    add16(endgame, params.EG_CANDIDATE_PASSED_PAWN[r], s);
                }
            }
            const bool doubled = (FrontSpan[side][q] & own) != 0;
            // Charged to each pawn with an own pawn ahead, so two on a file pay once and three pay
            // twice. Penalties are added like bonuses; the weight's own sign makes them cost.
            if (doubled) add16(endgame, params.EG_DOUBLED_PAWN_PENALTY, s);
            const bool isolated = !(AdjacentFiles[q] & own);
            if (isolated) {
                if (open) {
                    add16(opening, params.OP_WEAK_ISOLATED_PAWN_PENALTY, s);
                    add16(endgame, params.EG_WEAK_ISOLATED_PAWN_PENALTY, s);
                } else {
                    add16(opening, params.OP_ISOLATED_PAWN_PENALTY, s);
                    add16(endgame, params.EG_ISOLATED_PAWN_PENALTY, s);
                    if (doubled) add16(endgame, params.EG_ISOLATED_DOUBLED_PAWN_PENALTY, s);
                }
            } else if (!(ConnectedSquares[side][q] & own)) {
                add16(endgame, params.EG_UNPROTECTED_PAWN_PENALTY, s);
            }
        }
    }
    for (int king = White; king <= Black; ++king)
        for (int zone = 0; zone < 3; ++zone) {
            int shelter = tables.shelter[zonePattern(pawnsOf[king], zone, king)];
            // The attacker's pawns are read with rows counted from the king's side, as the shelter
            // is. Both table values lie in 0..32767, so their difference fits 16 bits.
            int storm = tables.storm[zonePattern(pawnsOf[king ^ 1], zone, king)];
            entry.zoneValue[3 * king + zone] = int16_t(shelter - storm);
        }
    entry.opening = opening;
    entry.endgame = endgame;
    entry.passed = passed;
    entry.key = key;
}

void computePawnEntry(PawnCacheEntry& entry, const EvalTables& tables, const Position& pos) {
    computePawnEntry(entry, tables, piecesOf(pos, White, Pawn), piecesOf(pos, Black, Pawn), pos.pawnKey);
}

// The reference points into the cache: a later probe that lands on the same slot with another key
// overwrites what it shows.
const PawnCacheEntry& probePawnCache(PawnCache& cache, const Position& pos, const EvalTables& tables) {
    PawnCacheEntry& slot = cache.entries[pos.pawnKey & cache.mask & (PawnCacheSize - 1)];
    if (slot.key != pos.pawnKey) computePawnEntry(slot, tables, pos);
    return slot;
}
