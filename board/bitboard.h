// Square sets, the two bit primitives and the process-wide attack and mask
// tables. Sliding attacks are looked up from rotated occupancy boards: each
// line of squares is stored contiguously in one byte of its board, so the six
// inner bits of the line index a 64-entry row of precomputed attack sets.
#pragma once
#include <cstdint>

using Bitboard = uint64_t;
using Square = int;  // 0..63, a1 = 0, h1 = 7, a8 = 56, h8 = 63

enum Side : int { White = 0, Black = 1 };

constexpr int fileOf(Square s) { return s & 7; }
constexpr int rankOf(Square s) { return s >> 3; }
constexpr Square makeSquare(int file, int rank) { return 8 * rank + file; }

// Population count: the processor's instruction where the build targets it
// (WebAssembly always has one), else a SWAR count, deterministic on every
// target and free of library calls.
inline int popCount(Bitboard x) {
#if defined(__POPCNT__) || defined(__wasm__)
    return __builtin_popcountll(x);
#else
    if (!x) return 0;
    x = (x & 0x5555555555555555ULL) + ((x >> 1) & 0x5555555555555555ULL);
    x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
    uint32_t y = uint32_t(x) + uint32_t(x >> 32);
    y = (y & 0x0F0F0F0FU) + ((y >> 4) & 0x0F0F0F0FU);
    y = y + ((y >> 8) & 0x00FF00FFU);
    return int(((y >> 16) + y) & 0xFF);
#endif
}

extern const int DeBruijnIndex[64];

// Lowest set square; b must not be empty.
inline Square bitScan(Bitboard b) {
#if defined(__GNUC__)
    return __builtin_ctzll(b);
#else
    return DeBruijnIndex[((b & (0 - b)) * 0x0218A392CFD376AFULL) >> 58];
#endif
}

// Highest set square; b must not be empty.
inline Square highestBit(Bitboard b) {
#if defined(__GNUC__)
    return 63 - __builtin_clzll(b);
#else
    Square s = 0;
    while (b >>= 1) ++s;
    return s;
#endif
}

// Removes and returns the lowest square of a non-empty set.
inline Square popLowest(Bitboard& b) {
    Square s = bitScan(b);
    b &= b - 1;
    return s;
}

extern Bitboard SquareBit[64];
extern Bitboard RotatedFileBit[64];
extern Bitboard RotatedDiagBit[64];
extern Bitboard RotatedAntiBit[64];
extern int32_t DiagShift[64];
extern int32_t AntiShift[64];

extern Bitboard RankAttacks[64][64];
extern Bitboard FileAttacks[64][64];
extern Bitboard DiagAttacks[64][64];
extern Bitboard AntiAttacks[64][64];

extern Bitboard KingAttacks[64];
extern Bitboard KnightAttacks[64];
extern Bitboard PawnAttacks[2][64];
extern Bitboard RookRays[64];
extern Bitboard BishopRays[64];
extern Bitboard Between[64][64];
extern Bitboard LineThrough[64][64];
extern Bitboard BehindSquare[64][64];
extern uint8_t FileGroup[64];

extern Bitboard FrontSpan[2][64];
extern Bitboard PassedSpan[2][64];
extern Bitboard AdjacentAhead[2][64];
extern Bitboard AdjacentAtOrBehind[2][64];
extern Bitboard LeftAtOrBehind[2][64];
extern Bitboard RightAtOrBehind[2][64];
extern Bitboard AdjacentFiles[64];
extern Bitboard ConnectedSquares[2][64];
extern Bitboard KingRegion[2][64];
extern Bitboard PathGuard[2][64];
extern Bitboard OutsideSquare[2][64];

constexpr Bitboard FileMask[8] = {
    0x0101010101010101ULL << 0, 0x0101010101010101ULL << 1, 0x0101010101010101ULL << 2,
    0x0101010101010101ULL << 3, 0x0101010101010101ULL << 4, 0x0101010101010101ULL << 5,
    0x0101010101010101ULL << 6, 0x0101010101010101ULL << 7};
constexpr Bitboard LeftFileMask[8] = {0,           FileMask[0], FileMask[1], FileMask[2],
                                      FileMask[3], FileMask[4], FileMask[5], FileMask[6]};
constexpr Bitboard RightFileMask[8] = {FileMask[1], FileMask[2], FileMask[3], FileMask[4],
                                       FileMask[5], FileMask[6], FileMask[7], 0};
constexpr Bitboard AdjacentFilesMask[8] = {
    LeftFileMask[0] | RightFileMask[0], LeftFileMask[1] | RightFileMask[1],
    LeftFileMask[2] | RightFileMask[2], LeftFileMask[3] | RightFileMask[3],
    LeftFileMask[4] | RightFileMask[4], LeftFileMask[5] | RightFileMask[5],
    LeftFileMask[6] | RightFileMask[6], LeftFileMask[7] | RightFileMask[7]};
constexpr Bitboard RankMask[8] = {0xFFULL << 0,  0xFFULL << 8,  0xFFULL << 16, 0xFFULL << 24,
                                  0xFFULL << 32, 0xFFULL << 40, 0xFFULL << 48, 0xFFULL << 56};
constexpr Bitboard RanksAbove[8] = {~0ULL << 8,  ~0ULL << 16, ~0ULL << 24, ~0ULL << 32,
                                    ~0ULL << 40, ~0ULL << 48, ~0ULL << 56, 0};
constexpr Bitboard RanksBelow[8] = {0,
                                    (1ULL << 8) - 1,
                                    (1ULL << 16) - 1,
                                    (1ULL << 24) - 1,
                                    (1ULL << 32) - 1,
                                    (1ULL << 40) - 1,
                                    (1ULL << 48) - 1,
                                    (1ULL << 56) - 1};

// Fills every table above. Called once at start-up.
void initTables();

// Line lookups on explicit occupancy boards (the Position wrappers live in position.h).
inline Bitboard rankAttacksOcc(Bitboard occupied, Square s) {
    return RankAttacks[s][(occupied >> (8 * rankOf(s) + 1)) & 63];
}
inline Bitboard fileAttacksOcc(Bitboard occupiedFile, Square s) {
    return FileAttacks[s][(occupiedFile >> (8 * fileOf(s) + 1)) & 63];
}
inline Bitboard diagAttacksOcc(Bitboard occupiedDiag, Square s) {
    return DiagAttacks[s][(occupiedDiag >> DiagShift[s]) & 63];
}
inline Bitboard antiAttacksOcc(Bitboard occupiedAnti, Square s) {
    return AntiAttacks[s][(occupiedAnti >> (AntiShift[s] & 63)) & 63];
}
