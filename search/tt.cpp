// The transposition table: sizing (a larger array before the old one is
// freed, a smaller one after), clearing in parallel slices, probing, the
// depth-preferred store with its bucket replacement choice, and the fill
// level for "info hashfull".
#include "search/tt.h"

#include <cstdio>

#include "platform/platform.h"
#include "platform/threads.h"

uint32_t TranspositionMemoryLimit = 0;

namespace {

constexpr std::memory_order Relaxed = std::memory_order_relaxed;

// The empty entry: key 0, no move or bound, score -32768, depth -128, age 0.
constexpr uint64_t EmptyData = uint64_t(0x8000) << EntryScoreShift | uint64_t(0x80) << EntryDepthShift;

// Last resort when not even the smallest table can be had: one small table
// that always exists, so that the search keeps working.
constexpr uint32_t ReserveEntries = 4096;
alignas(64) TranspositionEntry ReserveTable[ReserveEntries];

// A table up to this size is cleared on the caller's thread alone.
constexpr uint64_t ClearSliceBytes = uint64_t(256) << 20;

TranspositionEntry* allocateEntries(int megabytes) {
    if (TranspositionMemoryLimit != 0 && uint32_t(megabytes) > TranspositionMemoryLimit) return nullptr;
    // Buckets are 64 bytes: the platform's alignment keeps each bucket on
    // one cache line.
    return static_cast<TranspositionEntry*>(allocateLargeArray(size_t(megabytes) << 20));
}

inline void writeEntry(TranspositionEntry& e, uint64_t key, uint64_t data) {
    e.check.store(key ^ data, Relaxed);
    e.data.store(data, Relaxed);
}

inline uint64_t withAge(uint64_t data, uint8_t age) {
    return (data & ~(uint64_t(0xFF) << EntryAgeShift)) | uint64_t(age) << EntryAgeShift;
}

struct ClearJob {
    TranspositionEntry* entries;
    uint64_t count;
    int slices;
};

void clearSlice(int slice, void* context) {
    const ClearJob& job = *static_cast<const ClearJob*>(context);
    uint64_t begin = job.count * uint64_t(slice) / uint64_t(job.slices);
    uint64_t end = job.count * uint64_t(slice + 1) / uint64_t(job.slices);
    for (uint64_t i = begin; i < end; ++i) writeEntry(job.entries[i], 0, EmptyData);
}

}  // namespace

// k = floor(log2(megabytes)) after clamping to the allowed sizes.
int transpositionMegabytes(int requested) {
    int mb = requested < TranspositionMinMegabytes   ? TranspositionMinMegabytes
             : requested > TranspositionMaxMegabytes ? TranspositionMaxMegabytes
                                                     : requested;
    int power = 1;
    while (power * 2 <= mb) power *= 2;
    return power;
}

int TranspositionTable::megabytes() const {
    return entries != nullptr && entries != ReserveTable ? int(entryCount >> 16) : 0;
}

void TranspositionTable::release() {
    if (entries != ReserveTable) freeLargeArray(entries);
    entries = nullptr;
    entryCount = 0;
    bucketCount = 0;
}

int TranspositionTable::resize(int megabytes) {
    const int wanted = transpositionMegabytes(megabytes);
    const int current = this->megabytes();
    const bool holdsTable = current > 0;
    if (holdsTable && current == wanted) {
        // A new table of the same size is an empty one: no second array.
        clear();
        return current;
    }
    int obtained = wanted;
    TranspositionEntry* memory = allocateEntries(wanted);
    if (!memory && holdsTable && wanted > current) {
        printf("info string hash table %d MB not available, keeping %d MB\n", wanted, current);
        return current;
    }
    if (!memory && holdsTable) {
        // A smaller table refused while the larger one is held: the memory
        // is short, and the old array is what takes it.
        release();
        memory = allocateEntries(wanted);
    }
    // No table to keep: smaller sizes, then the reserve.
    while (!memory && obtained > TranspositionMinMegabytes) {
        obtained /= 2;
        memory = allocateEntries(obtained);
    }
    release();
    if (memory) {
        entries = memory;
        entryCount = uint64_t(obtained) << 16;  // bytes / 16
        if (obtained != wanted) printf("info string hash table %d MB\n", obtained);
    } else {
        entries = ReserveTable;
        entryCount = ReserveEntries;
        obtained = 0;
        printf("info string hash table %u KB\n", unsigned(ReserveEntries * sizeof(TranspositionEntry) / 1024));
    }
    bucketCount = uint32_t(entryCount / 4);
    clear();
    return obtained;
}

void TranspositionTable::clear() {
    age = 0;
    for (TranspositionCounter& c : counters) c.used.store(0, Relaxed);
    uint64_t slices = entryCount * sizeof(TranspositionEntry) / ClearSliceBytes;
    uint64_t processors = uint64_t(processorCount());
    if (slices > processors) slices = processors;
    if (slices < 1) slices = 1;
    ClearJob job = {entries, entryCount, int(slices)};
    if (slices == 1) clearSlice(0, &job);
    else runSlices(int(slices), clearSlice, &job);
}

void TranspositionTable::newSearch() {
    age = uint8_t(age + 1);
    for (TranspositionCounter& c : counters) c.used.store(0, Relaxed);
}

bool TranspositionTable::probe(uint64_t key, TranspositionHit& hit) {
    TranspositionEntry* bucket = entries + 4 * size_t(key & (bucketCount - 1));
    for (int i = 0; i < 4; ++i) {
        TranspositionEntry& e = bucket[i];
        uint64_t data = e.data.load(Relaxed);
        if ((e.check.load(Relaxed) ^ data) != key) continue;
        if (entryAge(data) != age) {
            data = withAge(data, age);
            writeEntry(e, key, data);
        }
        hit.move = uint32_t(data) & 0xFFFFFF;
        hit.bound = int((data >> 24) & 3);
        hit.score = int16_t(data >> EntryScoreShift);
        hit.depth = float(entryDepth(data));
        return true;
    }
    return false;
}

void TranspositionTable::store(uint64_t key, Move move, int score, float depth, int bound, int slot) {
    // Clamp before converting: a float outside int range must not reach the cast.
    int d;
    if (!(depth > -127.0f)) d = -127;  // also catches NaN
    else if (depth > 126.0f) d = 126;
    else d = int(depth);
    const uint32_t word = (uint32_t(bound) << 24) | (move & 0xFFFFFF);
    // Only this thread writes its counter: a plain increment, no locked one.
    std::atomic<uint32_t>& used = counters[unsigned(slot) % TranspositionCounterSlots].used;

    TranspositionEntry* bucket = entries + 4 * size_t(key & (bucketCount - 1));
    uint64_t data[4];
    for (int i = 0; i < 4; ++i) {
        data[i] = bucket[i].data.load(Relaxed);
        if ((bucket[i].check.load(Relaxed) ^ data[i]) != key) continue;
        const int stamp = entryAge(data[i]);
        if (stamp != age || stamp == 0) used.store(used.load(Relaxed) + 1, Relaxed);
        const int stored = entryDepth(data[i]);
        const bool replaces = stored < d || (sharedStores && stored == d);
        uint64_t next = replaces ? packEntryData(word, score, d, age) : withAge(data[i], age);
        writeEntry(bucket[i], key, next);
        return;
    }
    int victim = 0;
    for (int i = 1; i < 4; ++i)
        if (entryDepth(data[i]) < entryDepth(data[victim])) victim = i;
    if (entryAge(data[victim]) != age) used.store(used.load(Relaxed) + 1, Relaxed);
    writeEntry(bucket[victim], key, packEntryData(word, score, d, age));
}

uint64_t TranspositionTable::usedCount() const {
    uint64_t sum = 0;
    for (const TranspositionCounter& c : counters) sum += c.used.load(Relaxed);
    return sum;
}

double TranspositionTable::hashfull() const {
    return entryCount ? double(usedCount()) * 1000.0 / double(entryCount) : 0.0;
}

TranspositionTable::~TranspositionTable() { release(); }
