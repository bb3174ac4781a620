// The transposition table: 16-byte entries in buckets of four, the bucket
// chosen by the low bits of the key, the full key stored and compared.
#pragma once
#include <cstdint>

#include "board/move.h"

// The sizes a table may have, in megabytes (the Hash option's range).
constexpr int MinHashMegabytes = 8;
constexpr int MaxHashMegabytes = 256;

enum BoundType : int { BoundNone = 0, BoundLower = 1, BoundExact = 2, BoundUpper = 3 };

struct TranspositionEntry {
    uint64_t key;
    uint32_t moveBound;  // low 24 bits move, high 8 bits BoundType
    int16_t score;
    int8_t depth;        // -128: never written
    uint8_t age;
};
static_assert(sizeof(TranspositionEntry) == 16, "transposition entries are 16 bytes");

struct TranspositionHit {
    Move move;
    int bound;
    int score;
    float depth;
};

struct TranspositionTable {
    TranspositionEntry* entries = nullptr;
    uint8_t age = 0;
    uint32_t entryCount = 0;
    uint32_t bucketCount = 0;
    uint32_t usedCount = 0;

    // Frees the old array, allocates for the size (clamped to the sizes above,
    // rounded down to a power of two) and empties it. Falls back to smaller
    // sizes when the memory cannot be had; returns the megabytes obtained.
    int resize(int megabytes);
    void clear();
    void newSearch();
    bool probe(uint64_t key, TranspositionHit& hit);
    void store(uint64_t key, Move move, int score, float depth, int bound);
    double hashfull() const;
    // Frees the entry array (the table is unusable until the next resize).
    void release();
    ~TranspositionTable();
};

// Megabytes above which resize treats an allocation as failed (0: no limit).
// Lets tests and tools exercise the fall-back to smaller tables.
extern uint32_t TranspositionMemoryLimit;
