// Transposition table: sizing, the kept table when memory is short and the
// fall-back without one, probe/store round trip, depth clamping, the
// replacement choice inside a bucket, age and usage counting.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "search/tt.h"

namespace {

// Keys that share the bucket of `base`: only the bits above the bucket mask differ.
uint64_t sameBucket(const TranspositionTable& tt, uint64_t base, uint64_t n) {
    return base + n * uint64_t(tt.bucketCount);
}

TranspositionEntry* bucketOf(TranspositionTable& tt, uint64_t key) {
    return tt.entries + 4 * (key & (tt.bucketCount - 1));
}

// Entry i of the bucket of key, unpacked.
TranspositionFields slot(TranspositionTable& tt, uint64_t key, int i) { return readEntry(bucketOf(tt, key)[i]); }

struct SmallTable : ::testing::Test {
    TranspositionTable tt;
    void SetUp() override { ASSERT_EQ(tt.resize(8), 8); }
};

TEST(TranspositionSizing, ClampedAndRoundedDownToPowerOfTwo) {
    struct Case {
        int requested;
        int megabytes;
    } cases[] = {{5, 8}, {-3, 8}, {0, 8}, {8, 8}, {12, 8}, {16, 16}, {100, 64},
                 {255, 128}, {256, 256}, {300, 256}, {1000, 512}};
    TranspositionTable tt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(tt.resize(c.requested), c.megabytes);
        EXPECT_EQ(tt.entryCount, uint64_t(c.megabytes) << 16);
        EXPECT_EQ(tt.bucketCount, tt.entryCount / 4);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(tt.entries) % 64, 0u);
        EXPECT_EQ(tt.age, 0);
        EXPECT_EQ(tt.usedCount(), 0u);
    }
    EXPECT_EQ(tt.resize(5), 8);
    EXPECT_EQ(tt.entryCount, 524288u);
}

// A table above 256 MB is cleared in slices on several threads: the first
// and the last bucket and those between are emptied all the same.
TEST(TranspositionSizing, EveryEntryEmptyAfterResizeAndClear) {
    for (int megabytes : {8, 512}) {
        SCOPED_TRACE(megabytes);
        TranspositionTable tt;
        ASSERT_EQ(tt.resize(megabytes), megabytes);
        auto allEmpty = [&] {
            for (uint64_t i = 0; i < tt.entryCount; ++i) {
                const TranspositionFields e = readEntry(tt.entries[i]);
                if (e.key != 0 || e.moveBound != 0 || e.score != -32768 || e.depth != -128 || e.age != 0)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(allEmpty());
        tt.newSearch();
        for (uint64_t k = 1; k < 5000; ++k) tt.store(k * 0x9E3779B97F4A7C15ULL, 0x1234, 5, 3.0f, BoundExact);
        for (uint64_t k = 1; k < 5; ++k) tt.store(k * tt.bucketCount - 1, 0x1234, 5, 3.0f, BoundExact);
        EXPECT_EQ(readEntry(tt.entries[tt.entryCount - 1]).key, 4 * uint64_t(tt.bucketCount) - 1);
        EXPECT_GT(tt.hashfull(), 0.0);
        tt.clear();
        EXPECT_TRUE(allEmpty());
        EXPECT_EQ(tt.hashfull(), 0.0);
        EXPECT_EQ(tt.age, 0);
        EXPECT_EQ(tt.entryCount, uint64_t(megabytes) << 16);
        TranspositionHit hit;
        EXPECT_FALSE(tt.probe(3 * 0x9E3779B97F4A7C15ULL, hit));
    }
}

// When memory is short a table that is there stays, with its contents; only
// without one are smaller sizes tried, down to a small reserve table.
TEST(TranspositionSizing, KeepsTheTableOrFallsBackWhenMemoryIsShort) {
    struct Limited {
        Limited(uint32_t megabytes) { TranspositionMemoryLimit = megabytes; }
        ~Limited() { TranspositionMemoryLimit = 0; }
    };
    auto resized = [](TranspositionTable& tt, int megabytes, std::string& said) {
        testing::internal::CaptureStdout();
        int got = tt.resize(megabytes);
        said = testing::internal::GetCapturedStdout();
        return got;
    };
    TranspositionHit hit;
    std::string said;
    {
        Limited limit(32);
        TranspositionTable tt;
        EXPECT_EQ(resized(tt, 100, said), 32);  // no table yet: the largest that fits
        EXPECT_EQ(said, "info string hash table 32 MB\n");
        EXPECT_EQ(tt.entryCount, uint64_t(32) << 16);

        tt.newSearch();
        tt.store(0xABCDEF12345ULL, 0x777, 9, 4.0f, BoundLower);
        // The largest size is where the clamp stops.
        struct Case {
            int requested;
            std::string said;
        } cases[] = {
            {64, "info string hash table 64 MB not available, keeping 32 MB\n"},
            {INT_MAX, "info string hash table " + std::to_string(TranspositionMaxMegabytes) +
                          " MB not available, keeping 32 MB\n"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.requested);
            EXPECT_EQ(resized(tt, c.requested, said), 32);
            EXPECT_EQ(said, c.said);
            EXPECT_EQ(tt.entryCount, uint64_t(32) << 16);
            EXPECT_EQ(tt.age, 1);
            EXPECT_EQ(tt.usedCount(), 1u);
            ASSERT_TRUE(tt.probe(0xABCDEF12345ULL, hit));
            EXPECT_EQ(hit.score, 9);
        }
        EXPECT_EQ(resized(tt, 16, said), 16);  // what fits is taken quietly
        EXPECT_EQ(said, "");
        EXPECT_FALSE(tt.probe(0xABCDEF12345ULL, hit));
    }
    TranspositionTable tt;
    {
        // Not even 8 MB: a small reserve table keeps the search working.
        Limited limit(4);
        EXPECT_EQ(resized(tt, 16, said), 0);
        EXPECT_EQ(said, "info string hash table 64 KB\n");
        ASSERT_GT(tt.entryCount, 0u);
        tt.store(0xABCDEF12345ULL, 0x777, 9, 4.0f, BoundLower);
        ASSERT_TRUE(tt.probe(0xABCDEF12345ULL, hit));
        EXPECT_EQ(hit.score, 9);
    }
    // Memory back: an ordinary table again, quietly.
    EXPECT_EQ(resized(tt, 16, said), 16);
    EXPECT_EQ(said, "");
    // The same size again: the table is emptied in place.
    tt.store(0xABCDEF12345ULL, 0x777, 9, 4.0f, BoundLower);
    TranspositionEntry* array = tt.entries;
    EXPECT_EQ(resized(tt, 31, said), 16);
    EXPECT_EQ(tt.entries, array);
    EXPECT_FALSE(tt.probe(0xABCDEF12345ULL, hit));
}

TEST_F(SmallTable, ProbeReturnsWhatWasStored) {
    struct Case {
        Move move;
        int score;
        float depth;
        int bound;
    } cases[] = {
        {0xABCDEF, -32701, 64.0f, BoundNone},
        {0x123456, 32699, 3.0f, BoundLower},
        {MoveNone, -5, -2.0f, BoundExact},
        {0xFFFFFF, 0, 0.0f, BoundUpper},
    };
    uint64_t key = 0x0123456789ABCDEFULL;
    for (const Case& c : cases) {
        key += 0x1000003;
        tt.store(key, c.move, c.score, c.depth, c.bound);
        TranspositionHit hit;
        ASSERT_TRUE(tt.probe(key, hit));
        EXPECT_EQ(hit.move, c.move);
        EXPECT_EQ(hit.score, c.score);
        EXPECT_EQ(hit.depth, c.depth);
        EXPECT_EQ(hit.bound, c.bound);
    }
}

TEST_F(SmallTable, BucketFromLowKeyBitsWholeKeyCompared) {
    uint64_t key = 0x00000005DEADBEEFULL;
    tt.store(key, 0x100, 1, 2.0f, BoundExact);
    EXPECT_EQ(slot(tt, key, 0).key, key);
    EXPECT_EQ(tt.entries + 4 * (key & (tt.bucketCount - 1)), bucketOf(tt, key));
    TranspositionHit hit;
    // Same bucket, different high bits: a different position.
    EXPECT_FALSE(tt.probe(sameBucket(tt, key, 1), hit));
    EXPECT_FALSE(tt.probe(key ^ 1, hit));
    EXPECT_TRUE(tt.probe(key, hit));
}

TEST_F(SmallTable, DepthTruncatedAndClamped) {
    struct Case {
        float depth;
        int stored;
    } cases[] = {{200.0f, 126}, {126.9f, 126}, {127.0f, 126}, {3.7f, 3}, {0.5f, 0},
                 {-0.5f, 0},    {-3.7f, -3},   {-127.0f, -127}, {-200.0f, -127}, {1e30f, 126}};
    uint64_t key = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        key += 0x10001;
        tt.store(key, 0x42, 1, c.depth, BoundExact);
        TranspositionHit hit;
        ASSERT_TRUE(tt.probe(key, hit));
        EXPECT_EQ(hit.depth, float(c.stored));
    }
}

// A present key is overwritten only by a deeper result; otherwise only its
// age moves. When several threads store, a result of the same depth
// replaces it too.
TEST_F(SmallTable, SameKeyKeepsTheDeeperResult) {
    struct Case {
        float depth;
        bool shared;
        bool replaces;
    } cases[] = {{5.0f, false, false}, {4.0f, false, false}, {5.9f, false, false}, {6.0f, false, true},
                 {5.0f, true, true},   {5.9f, true, true},   {4.9f, true, false}, {6.0f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << (c.shared ? " shared" : ""));
        tt.clear();
        tt.sharedStores = c.shared;
        uint64_t key = 0x55AA55AA55AA55AAULL;
        tt.store(key, 0x111, 10, 5.0f, BoundLower);
        tt.newSearch();
        tt.store(key, 0x222, 20, c.depth, BoundUpper);
        TranspositionHit hit;
        ASSERT_TRUE(tt.probe(key, hit));
        EXPECT_EQ(hit.move, c.replaces ? 0x222u : 0x111u);
        EXPECT_EQ(hit.score, c.replaces ? 20 : 10);
        EXPECT_EQ(hit.bound, c.replaces ? BoundUpper : BoundLower);
        EXPECT_EQ(hit.depth, float(int(c.replaces ? c.depth : 5.0f)));
        EXPECT_EQ(slot(tt, key, 0).age, 1);
        EXPECT_EQ(slot(tt, key, 1).depth, -128);  // no second copy
    }
}

TEST_F(SmallTable, VictimIsFirstOfTheShallowest) {
    struct Case {
        float depths[4];
        int victim;
    } cases[] = {
        {{4, 2, 2, 7}, 1},
        {{3, 3, 3, 3}, 0},
        {{9, 8, 7, 6}, 3},
        {{-127, 64, -5, -127}, 0},
    };
    uint64_t base = 0x1234;
    for (const Case& c : cases) {
        tt.clear();
        for (int i = 0; i < 4; ++i) tt.store(sameBucket(tt, base, i + 1), 0x10 + i, i, c.depths[i], BoundExact);
        uint64_t fifth = sameBucket(tt, base, 9);
        tt.store(fifth, 0x99, 99, 1.0f, BoundExact);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(slot(tt, base, i).key, i == c.victim ? fifth : sameBucket(tt, base, i + 1));
        }
        TranspositionHit hit;
        EXPECT_FALSE(tt.probe(sameBucket(tt, base, c.victim + 1), hit));
        EXPECT_TRUE(tt.probe(fifth, hit));
    }
}

// An empty entry loses the choice to nothing: not even to the shallowest
// written entry, and the first empty one is taken.
TEST_F(SmallTable, EmptyEntryTakenFirst) {
    uint64_t base = 0xBEEF;
    for (int i = 0; i < 3; ++i) tt.store(sameBucket(tt, base, i + 1), 0x10, 0, -127.0f, BoundUpper);
    tt.store(sameBucket(tt, base, 7), 0x11, 0, 50.0f, BoundExact);
    EXPECT_EQ(slot(tt, base, 3).key, sameBucket(tt, base, 7));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slot(tt, base, i).key, sameBucket(tt, base, i + 1));
}

TEST_F(SmallTable, UsedCountFollowsTheAgeStamps) {
    const uint64_t a = 0x1111, b = 0x2222, c = 0x3333;
    TranspositionHit hit;
    tt.newSearch();  // age 1
    tt.store(a, 0x40, 1, 2.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 1u);  // empty entry taken
    tt.store(a, 0x40, 1, 3.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 1u);  // already stamped in this search
    tt.store(b, 0x40, 1, 2.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 2u);
    EXPECT_DOUBLE_EQ(tt.hashfull(), 2.0 * 1000.0 / 524288.0);

    tt.newSearch();  // age 2: every entry is from an earlier search
    EXPECT_EQ(tt.usedCount(), 0u);
    tt.store(a, 0x40, 1, 1.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 1u);
    ASSERT_TRUE(tt.probe(b, hit));  // a hit stamps but does not count
    EXPECT_EQ(slot(tt, b, 0).age, 2);
    EXPECT_EQ(tt.usedCount(), 1u);
    tt.store(b, 0x40, 1, 1.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 1u);
    tt.store(c, 0x40, 1, 1.0f, BoundExact);
    EXPECT_EQ(tt.usedCount(), 2u);
    EXPECT_FALSE(tt.probe(0x4444, hit));
    EXPECT_EQ(tt.usedCount(), 2u);
}

TEST(TranspositionAge, WrapsAndClearResets) {
    TranspositionTable tt;
    tt.resize(8);
    for (int i = 0; i < 255; ++i) tt.newSearch();
    EXPECT_EQ(tt.age, 255);
    tt.newSearch();
    EXPECT_EQ(tt.age, 0);
    tt.newSearch();
    tt.store(5, 0x40, 1, 1.0f, BoundExact);
    tt.clear();
    EXPECT_EQ(tt.age, 0);
    EXPECT_EQ(tt.usedCount(), 0u);
}

}  // namespace
