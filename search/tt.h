// The transposition table: 16-byte entries in buckets of four, the bucket
// chosen by the low bits of the key, the full key stored and compared.
//
// Threads may share one table. An entry is two relaxed atomic words, its
// data and its key XOR its data, written together but not as one: a reader
// that meets the halves of two different writes recovers a key that is not
// the one it asked for, so a torn entry is a miss, never a wrong move or
// score. Each thread counts the entries it takes over in a slot of its own.
#pragma once
#include <atomic>
#include <cstdint>

#include "board/move.h"

enum BoundType : int { BoundNone = 0, BoundLower = 1, BoundExact = 2, BoundUpper = 3 };

// The data word: the move-and-bound word in bits 0-31, then score, depth and
// age, the order of the fields in an unpacked entry.
constexpr int EntryScoreShift = 32;
constexpr int EntryDepthShift = 48;
constexpr int EntryAgeShift = 56;

struct TranspositionEntry {
    std::atomic<uint64_t> check;  // key XOR data
    std::atomic<uint64_t> data;
};
static_assert(sizeof(TranspositionEntry) == 16, "transposition entries are 16 bytes");
// Clang answers false for 32-bit x86, where the words, 8-byte aligned, are
// still moved whole (SSE2 or cmpxchg8b); a word it could not move so would
// be a call into libatomic, which the build does not link.
static_assert(std::atomic<uint64_t>::is_always_lock_free || (sizeof(void*) == 4 && alignof(std::atomic<uint64_t>) == 8),
              "entry words are read and written whole");

// One entry's fields, as a reader recovers them.
struct TranspositionFields {
    uint64_t key;
    uint32_t moveBound;  // low 24 bits move, high 8 bits BoundType
    int16_t score;
    int8_t depth;        // -128: never written
    uint8_t age;
};

inline uint64_t packEntryData(uint32_t moveBound, int score, int depth, int age) {
    return uint64_t(moveBound) | uint64_t(uint16_t(score)) << EntryScoreShift |
           uint64_t(uint8_t(depth)) << EntryDepthShift | uint64_t(uint8_t(age)) << EntryAgeShift;
}
inline int entryDepth(uint64_t data) { return int8_t(data >> EntryDepthShift); }
inline int entryAge(uint64_t data) { return uint8_t(data >> EntryAgeShift); }

inline TranspositionFields readEntry(const TranspositionEntry& e) {
    uint64_t data = e.data.load(std::memory_order_relaxed);
    uint64_t check = e.check.load(std::memory_order_relaxed);
    return {check ^ data, uint32_t(data), int16_t(data >> EntryScoreShift), int8_t(entryDepth(data)),
            uint8_t(entryAge(data))};
}

struct TranspositionHit {
    Move move;
    int bound;
    int score;
    float depth;
};

// Smallest and largest "Hash" value. A 32-bit allocator hands out no block
// of 2^31 bytes or more (sizes past the largest signed address difference
// are refused), so 32-bit builds stop at 1024.
constexpr int TranspositionMinMegabytes = 8;
constexpr int TranspositionMaxMegabytes = sizeof(void*) >= 8 ? 65536 : 1024;
// Threads that store into one table, each with its own used-entry counter.
constexpr int TranspositionCounterSlots = 256;

// A cache line of its own, so that threads counting do not share one.
struct alignas(64) TranspositionCounter {
    std::atomic<uint32_t> used{0};
};

struct TranspositionTable {
    TranspositionEntry* entries = nullptr;
    uint8_t age = 0;
    // Several threads store: a same-key result of equal depth replaces the
    // entry, so that one thread's bound does not hide another's newer one.
    bool sharedStores = false;
    uint64_t entryCount = 0;
    uint32_t bucketCount = 0;
    TranspositionCounter counters[TranspositionCounterSlots];

    // Allocates the size (clamped to the sizes above, rounded down to a
    // power of two, see transpositionMegabytes), then frees the old array
    // and empties the new one. A larger table that cannot be had leaves the
    // one that was there, as it was, and an info string says so. A smaller
    // one is allocated after the old array is freed, since memory may be
    // short because of it; then, as without a table, smaller sizes are
    // tried, and the size it ends with is said. Returns the megabytes in use
    // (0: the small reserve table).
    int resize(int megabytes);
    // Megabytes of the array held now (0: none, or the reserve table).
    int megabytes() const;
    // Empties every entry, in slices on several threads when the table is large.
    void clear();
    void newSearch();
    bool probe(uint64_t key, TranspositionHit& hit);
    // Starts loading the key's bucket into the cache; the probe that follows
    // a move (after the child's evaluation) then finds it there.
    void prefetch(uint64_t key) const {
#if defined(__GNUC__)
        __builtin_prefetch(entries + 4 * size_t(key & (bucketCount - 1)));
#else
        (void)key;
#endif
    }
    // slot: the storing thread's counter (0 for the main thread).
    void store(uint64_t key, Move move, int score, float depth, int bound, int slot = 0);
    // Entries taken over by the current search, summed over the threads.
    uint64_t usedCount() const;
    double hashfull() const;
    // Frees the entry array (the table is unusable until the next resize).
    void release();
    ~TranspositionTable();
};

// The size in megabytes a table asked for with megabytes gets: clamped to
// the range above, rounded down to a power of two.
int transpositionMegabytes(int megabytes);

// Megabytes above which resize treats an allocation as failed (0: no limit).
// Lets tests and tools exercise the failure paths.
extern uint32_t TranspositionMemoryLimit;
