// Pawn-structure scores, the passed-pawn set and the six king-zone values
// (shelter minus storm), cached by pawn key in a cache its caller owns; and
// the builders of the 4096-pattern shelter and storm tables that condense
// three files of pawns.
#pragma once
#include <cstdint>

#include "board/position.h"
#include "eval/params.h"
#include "eval/tables.h"

struct PawnCacheEntry {
    uint64_t key;          // pawnKey of the structure
    Bitboard passed;       // passed pawns of both colours
    int16_t opening;       // White's point of view
    int16_t endgame;
    int16_t zoneValue[6];  // White's king zones 0..2, then Black's
};
static_assert(sizeof(PawnCacheEntry) == 32, "pawn cache entries are 32 bytes");

constexpr int PawnCacheSize = 16384;

// A cache and nothing else: whoever evaluates owns one (clearPawnCache
// first) and passes it in with the tables its entries were computed from.
struct PawnCache {
    PawnCacheEntry entries[PawnCacheSize];
    uint32_t mask;
};

// Empties the cache: afterwards no slot answers for any structure (the
// pawnless one, key 0, included) until a probe fills it. Also after the
// tables change.
void clearPawnCache(PawnCache& cache);

void buildStormTable(int16_t table[PawnPatternCount], const EvalParams& params);
void buildShelterTable(int16_t table[PawnPatternCount], const EvalParams& params);
// 12-bit pattern of the pawns in a zone (0 queenside, 1 centre, 2 kingside),
// rows counted from the king side kingSide.
int zonePattern(Bitboard pawns, int zone, int kingSide);
const PawnCacheEntry& probePawnCache(PawnCache& cache, const Position& pos, const EvalTables& tables);
// Computes an entry from scratch (what the cache stores on a miss).
void computePawnEntry(PawnCacheEntry& entry, const EvalTables& tables, const Position& pos);
// The same from the two pawn sets and the structure's key.
void computePawnEntry(PawnCacheEntry& entry, const EvalTables& tables, Bitboard whitePawns, Bitboard blackPawns,
                      uint64_t key);
