// Everything the evaluation concludes from material alone, precomputed for
// every piece-count configuration: phase, correction score, draw flag and
// the flags that switch other terms on.
#pragma once
#include <cstdint>

#include "board/position.h"

struct MaterialEntry {
    int16_t score;    // correction from White's point of view, added after the blend
    uint16_t flags;   // bits 0-5 phase (0..24), then the flags below
};
static_assert(sizeof(MaterialEntry) == 4, "material entries are 4 bytes");

constexpr uint16_t MaterialPhaseMask = 63;
constexpr uint16_t MaterialDraw = 1 << 6;
constexpr uint16_t BlackQueenAndPiece = 1 << 7;
constexpr uint16_t WhiteQueenAndPiece = 1 << 8;
constexpr uint16_t BishopsOnly = 1 << 9;

constexpr int MaterialTableSize = 236196;

// Fills a table of MaterialTableSize entries, indexed by Position::materialKey.
void buildMaterialTable(MaterialEntry* table);
// The entry for the position's material from the table, also when the counts
// lie outside the table's ranges (then computed on the spot with the counts
// clamped).
MaterialEntry materialEntry(const MaterialEntry* table, const Position& pos);
// The entry computed from explicit counts (each in its table range).
MaterialEntry computeMaterialEntry(int wp, int bp, int wn, int bn, int wb, int bb, int wr, int br,
                                   int wq, int bq);
