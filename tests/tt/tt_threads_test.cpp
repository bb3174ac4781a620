// One table shared by several threads: stores and probes racing on a few
// crowded buckets must never return a move, bound or score that was not
// stored with the key asked for, while a reader samples the fill level.
// Meant for the ThreadSanitizer build as well as the others.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "search/tt.h"

namespace {

uint64_t mix(uint64_t x) {
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDULL;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ULL;
    return x ^ (x >> 33);
}

// Everything stored with a key follows from the key and the depth, so that
// a reader can tell a consistent entry from one made of two writes.
Move moveOf(uint64_t key) { return Move(mix(key) & 0xFFFFFF) | 2; }
int boundOf(uint64_t key) { return int(mix(key ^ 1) & 3); }
int scoreOf(uint64_t key, int depth) { return int(mix(key ^ 2) % 20001) - 10000 + depth; }

TEST(SharedTable, RacingThreadsNeverSeeATornEntry) {
    TranspositionTable tt;
    ASSERT_EQ(tt.resize(8), 8);
    tt.newSearch();
    constexpr int Threads = 4;
    constexpr int Operations = 200000;
    // 64 buckets, 16 keys each: four times what a bucket holds, so that
    // replacements and refreshes collide all the time.
    constexpr uint64_t Buckets = 64, KeysPerBucket = 16;
    auto keyOf = [&](uint64_t n) {
        return (n % Buckets) * 977 % tt.bucketCount + (n / Buckets + 1) * uint64_t(tt.bucketCount);
    };

    std::atomic<int> hits{0}, wrong{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            uint64_t state = mix(uint64_t(t) + 1);
            int found = 0, bad = 0;
            for (int i = 0; i < Operations; ++i) {
                state = mix(state);
                uint64_t key = keyOf(state % (Buckets * KeysPerBucket));
                int depth = int((state >> 20) % 20);
                if (state & (1u << 30)) {
                    tt.store(key, moveOf(key), scoreOf(key, depth), float(depth) + 0.5f, boundOf(key), t);
                    continue;
                }
                TranspositionHit hit;
                if (!tt.probe(key, hit)) continue;
                ++found;
                int d = int(hit.depth);
                if (hit.move != moveOf(key) || hit.bound != boundOf(key) || d < 0 || d >= 20 ||
                    hit.score != scoreOf(key, d))
                    ++bad;
            }
            hits += found;
            wrong += bad;
        });
    }
    // The fill level is read while the counters move.
    double lastFill = 0;
    std::thread reader([&] {
        while (!done.load()) lastFill = tt.hashfull();
    });
    for (std::thread& w : workers) w.join();
    done = true;
    reader.join();

    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(hits.load(), Threads * Operations / 10);
    EXPECT_GE(lastFill, 0.0);
    // At most the 256 entries of the crowded buckets were taken over, each
    // counted at most once by each thread.
    EXPECT_GT(tt.usedCount(), 0u);
    EXPECT_LE(tt.usedCount(), uint64_t(Threads) * Buckets * 4);
}

}  // namespace
