// Zobrist keys: fixed 64-bit constants drawn from a splitmix64 sequence with
// a constant seed, so every run and every build (32- or 64-bit) hashes the
// same position to the same key.
#include "board/position.h"

uint64_t PieceKeys[2][6][64];
uint64_t PawnKeys[2][64];
uint64_t CastleRookKeys[4][8];
uint64_t EnPassantKeys[8];
uint64_t SideKey;

namespace {

uint64_t splitMix64(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

// Called by initTables; the draw order is fixed, so the keys never change.
// The castling keys of the other rook files came later and are drawn last.
void initZobristKeys() {
    uint64_t state = 0x70766B2D6B657973ULL;
    for (auto& side : PieceKeys)
        for (auto& type : side)
            for (uint64_t& k : type) k = splitMix64(state);
    for (auto& side : PawnKeys)
        for (uint64_t& k : side) k = splitMix64(state);
    for (int j = 0; j < 4; ++j) CastleRookKeys[j][fileOf(StandardRookSquare[j])] = splitMix64(state);
    for (uint64_t& k : EnPassantKeys) k = splitMix64(state);
    SideKey = splitMix64(state);
    for (int j = 0; j < 4; ++j)
        for (int file = 0; file < 8; ++file)
            if (file != fileOf(StandardRookSquare[j])) CastleRookKeys[j][file] = splitMix64(state);
}
