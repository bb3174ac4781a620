// Helpers shared by the board tests: table set-up, square names, a plain
// ray walk used as the reference for every sliding lookup, and a simple
// legal-move generator built on it (independent of the engine's generator).
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "support/test_support.h"

// "e4" -> 28.
inline Square sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Set of the named squares, e.g. squares({"d7", "f7"}).
inline Bitboard squares(std::initializer_list<const char*> names) {
    Bitboard b = 0;
    for (const char* n : names) b |= 1ULL << sq(n);
    return b;
}

// Squares reached from s along (df, dr) directions up to and including the
// first occupied square.
inline Bitboard walkRays(Square s, Bitboard occupied, const int (*dirs)[2], int count) {
    Bitboard b = 0;
    for (int d = 0; d < count; ++d) {
        int f = fileOf(s) + dirs[d][0], r = rankOf(s) + dirs[d][1];
        while (f >= 0 && f < 8 && r >= 0 && r < 8) {
            Bitboard bit = 1ULL << makeSquare(f, r);
            b |= bit;
            if (occupied & bit) break;
            f += dirs[d][0];
            r += dirs[d][1];
        }
    }
    return b;
}

constexpr int RookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopDirs[4][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};

inline Bitboard walkRook(Square s, Bitboard occ) { return walkRays(s, occ, RookDirs, 4); }
inline Bitboard walkBishop(Square s, Bitboard occ) { return walkRays(s, occ, BishopDirs, 4); }

// Deterministic test randomness.
struct TestRng {
    uint64_t state;
    explicit TestRng(uint64_t seed) : state(seed) {}
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

// The fields below keyHistory, byte for byte.
inline bool samePrefix(const Position& a, const Position& b) {
    return std::memcmp(&a, &b, offsetof(Position, keyHistory)) == 0;
}

// A piece-square table of arbitrary non-zero values (Black's negated, as the
// evaluation stores them) that newPosition sums for the lifetime of the object.
struct ScopedTestPst {
    PieceSquareTable table;
    ScopedTestPst() {
        TestRng rng(77);
        for (int side = 0; side < 2; ++side)
            for (int t = 0; t < 6; ++t)
                for (int s = 0; s < 64; ++s)
                    for (int phase = 0; phase < 2; ++phase) {
                        int32_t v = int32_t(rng.next() % 199) + 1;
                        table.value[side][t][s][phase] = side == White ? v : -v;
                    }
        newPositionTable = &table;
    }
    ~ScopedTestPst() { newPositionTable = nullptr; }
};

// Legal moves by a plain generator: pseudo-legal moves from ray walks, kept
// when the mover's king is not attacked after making them.
bool referenceAttacked(const Position& pos, Square s, int bySide);
void referenceLegalMoves(Position& pos, std::vector<Move>& moves);
