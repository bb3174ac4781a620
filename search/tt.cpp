// The transposition table: sizing with a fall-back when memory is short,
// probing, the depth-preferred store with its bucket replacement choice, and
// the fill level for "info hashfull".
#include "search/tt.h"

#include <cstdio>
#include <new>

uint32_t TranspositionMemoryLimit = 0;

namespace {

constexpr TranspositionEntry EmptyEntry = {0, 0, -32768, -128, 0};

// Last resort when not even the smallest table can be had: one small table
// that always exists, so that the search keeps working.
constexpr uint32_t ReserveEntries = 4096;
alignas(64) TranspositionEntry ReserveTable[ReserveEntries];

constexpr std::align_val_t BucketAlignment{64};

// k = floor(log2(megabytes)) after clamping to the allowed sizes.
int tableMegabytes(int requested) {
    int mb = requested < MinHashMegabytes ? MinHashMegabytes : requested > MaxHashMegabytes ? MaxHashMegabytes : requested;
    int power = 1;
    while (power * 2 <= mb) power *= 2;
    return power;
}

TranspositionEntry* allocateEntries(int megabytes) {
    if (TranspositionMemoryLimit != 0 && uint32_t(megabytes) > TranspositionMemoryLimit) return nullptr;
    // Buckets are 64 bytes: aligning the array keeps each bucket on one cache
    // line. The standard aligned allocation serves every platform.
    void* memory = ::operator new(size_t(megabytes) << 20, BucketAlignment, std::nothrow);
    return static_cast<TranspositionEntry*>(memory);
}

}  // namespace

void TranspositionTable::release() {
    if (entries != ReserveTable) ::operator delete(entries, BucketAlignment);
    entries = nullptr;
    entryCount = 0;
    bucketCount = 0;
}

int TranspositionTable::resize(int megabytes) {
    release();
    int wanted = tableMegabytes(megabytes);
    int obtained = wanted;
    TranspositionEntry* memory = nullptr;
    for (; obtained >= MinHashMegabytes; obtained /= 2) {
        memory = allocateEntries(obtained);
        if (memory) break;
    }
    if (memory) {
        entries = memory;
        entryCount = uint32_t(obtained) << 16;  // bytes / 16
        if (obtained != wanted) printf("info string hash table %d MB\n", obtained);
    } else {
        entries = ReserveTable;
        entryCount = ReserveEntries;
        obtained = 0;
        printf("info string hash table %u KB\n", unsigned(ReserveEntries * sizeof(TranspositionEntry) / 1024));
    }
    bucketCount = entryCount / 4;
    clear();
    return obtained;
}

void TranspositionTable::clear() {
    age = 0;
    usedCount = 0;
    for (uint32_t i = 0; i < entryCount; ++i) entries[i] = EmptyEntry;
}

void TranspositionTable::newSearch() {
    age = uint8_t(age + 1);
    usedCount = 0;
}

bool TranspositionTable::probe(uint64_t key, TranspositionHit& hit) {
    TranspositionEntry* bucket = entries + 4 * uint32_t(key & (bucketCount - 1));
    for (int i = 0; i < 4; ++i) {
        TranspositionEntry& e = bucket[i];
        if (e.key != key) continue;
        e.age = age;
        hit.move = e.moveBound & 0xFFFFFF;
        hit.bound = int((e.moveBound >> 24) & 3);
        hit.score = e.score;
        hit.depth = float(e.depth);
        return true;
    }
    return false;
}

void TranspositionTable::store(uint64_t key, Move move, int score, float depth, int bound) {
    // Clamp before converting: a float outside int range must not reach the cast.
    int d;
    if (!(depth > -127.0f)) d = -127;  // also catches NaN
    else if (depth > 126.0f) d = 126;
    else d = int(depth);
    uint32_t word = (uint32_t(bound) << 24) | (move & 0xFFFFFF);

    TranspositionEntry* bucket = entries + 4 * uint32_t(key & (bucketCount - 1));
    for (int i = 0; i < 4; ++i) {
        TranspositionEntry& e = bucket[i];
        if (e.key != key) continue;
        if (e.age != age || e.age == 0) ++usedCount;
        e.age = age;
        if (e.depth < d) {
            e.depth = int8_t(d);
            e.score = int16_t(score);
            e.moveBound = word;
        }
        return;
    }
    TranspositionEntry* victim = bucket;
    for (int i = 1; i < 4; ++i)
        if (bucket[i].depth < victim->depth) victim = bucket + i;
    if (victim->age != age) ++usedCount;
    victim->key = key;
    victim->moveBound = word;
    victim->score = int16_t(score);
    victim->depth = int8_t(d);
    victim->age = age;
}

double TranspositionTable::hashfull() const {
    return entryCount ? double(usedCount) * 1000.0 / double(entryCount) : 0.0;
}

TranspositionTable::~TranspositionTable() { release(); }
