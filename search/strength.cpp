// A limited level searches a few root lines to a shallow depth and plays
// one of them chosen with a random error, as a weaker player who sees the
// candidates but misjudges them; it never plays a line far below the best,
// so that a move losing at once is not played while a sound one was close.
#include "search/strength.h"

#include <cstdlib>
#include <ctime>

#include "platform/platform.h"
#include "search/search.h"
#include "search/shared.h"
#include "search/thread_pool.h"
#include "search/worker.h"
#include "search/score.h"

namespace {

// A row of the level table: the level at one Elo, with the caps of a move
// that has little time planned and of one that has more.
struct LevelRow {
    int32_t elo;
    StrengthLevel level;
    int32_t longDepthCap;
    int32_t longNodeCap;
};

// The mapping from UCI_Elo to a level, fitted by matches against Stockfish
// at the same UCI_Elo (10 s + 0.1 s and 60 s + 0.6 s); levels between rows
// are interpolated. Stockfish's levels search to their full depth on any
// clock and so play better on longer ones: from 1800 up, a move with at
// least LongMoveMs planned has the longer caps. At 2200 and 2400 only a
// node cap is left, which short moves do not reach; 2600 is the full
// strength: one line, no error, no cap.
constexpr int32_t NoCap = 2147483647;
constexpr int32_t LongMoveMs = 1200;
constexpr LevelRow LevelTable[] = {
    // UCI_Elo, {depth, nodes, lines, error cp, largest drop cp}, long-move depth and nodes
    {1000, {2, 600, 6, 220, 450}, 2, 600},
    {1400, {3, 5000, 4, 80, 220}, 3, 5000},
    {1800, {6, 50000, 4, 32, 110}, 7, 100000},
    {2000, {9, 400000, 3, 12, 70}, 10, 1600000},
    {2200, {MaxPly, 3000000, 1, 0, 0}, MaxPly, 3000000},
    {2400, {MaxPly, 8000000, 1, 0, 0}, MaxPly, 8000000},
    {2600, {MaxPly, NoCap, 1, 0, 0}, MaxPly, NoCap},
};
constexpr int LevelRows = int(sizeof LevelTable / sizeof LevelTable[0]);
static_assert(LevelTable[0].elo == MinStrengthElo && LevelTable[LevelRows - 1].elo == MaxStrengthElo,
              "the table spans the option's range");

constexpr bool candidatesFit() {
    for (const LevelRow& row : LevelTable)
        if (row.level.candidates < 1 || row.level.candidates > MaxStrengthCandidates ||
            row.level.candidates > MaxMultiPv)
            return false;
    return true;
}
static_assert(candidatesFit(), "every level's candidates fit the root places");

int32_t between(int32_t a, int32_t b, int num, int den) { return int32_t(a + int64_t(b - a) * num / den); }

uint64_t nextRandom(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Near-normal error of unit spread in thousandths: the sum of four uniforms.
int64_t randomErrorMilli(uint64_t& state) {
    int64_t sum = 0;
    for (int i = 0; i < 4; ++i) sum += int64_t(nextRandom(state) % 2001) - 1000;
    return sum * 866 / 1000;  // four uniforms on [-1, 1] have a spread of 2/sqrt(3)
}

bool isMatedScore(int score) { return score <= -ScoreMateBound; }

// The time planned for the move: a fixed move time, or the clock's plan
// (pondering included).
bool isLongMove(const SearchLimits& limits) {
    const int32_t planned = limits.moveTime > 0 ? limits.moveTime : limits.targetTime;
    return planned >= LongMoveMs;
}

}  // namespace

StrengthLevel strengthLevel(int elo, bool longMove) {
    if (elo < LevelTable[0].elo) elo = LevelTable[0].elo;
    if (elo > LevelTable[LevelRows - 1].elo) elo = LevelTable[LevelRows - 1].elo;
    int i = 1;
    while (i < LevelRows - 1 && elo > LevelTable[i].elo) ++i;
    const LevelRow& lo = LevelTable[i - 1];
    const LevelRow& hi = LevelTable[i];
    const int num = elo - lo.elo, den = hi.elo - lo.elo;
    StrengthLevel l;
    l.depthCap = longMove ? between(lo.longDepthCap, hi.longDepthCap, num, den)
                          : between(lo.level.depthCap, hi.level.depthCap, num, den);
    l.nodeCap = longMove ? between(lo.longNodeCap, hi.longNodeCap, num, den)
                         : between(lo.level.nodeCap, hi.level.nodeCap, num, den);
    l.candidates = between(lo.level.candidates, hi.level.candidates, num, den);
    l.errorCp = between(lo.level.errorCp, hi.level.errorCp, num, den);
    l.maxDropCp = between(lo.level.maxDropCp, hi.level.maxDropCp, num, den);
    return l;
}

void seedStrength(StrengthState& state) {
    const char* fixed = getenv("TOVRIK_STRENGTH_SEED");
    if (fixed && *fixed) state.random = strtoull(fixed, nullptr, 10);
    else state.random = (uint64_t(time(nullptr)) << 20) ^ tickCount();
    nextRandom(state.random);
}

void newStrengthGame(StrengthState& state) { state.random ^= nextRandom(state.random) << 1; }

void beginStrengthSearch(SearchShared& shared, int& lastIteration) {
    StrengthState& s = shared.strength;
    s.active = shared.settings.limitStrength;
    if (!s.active) return;
    s.level = strengthLevel(shared.settings.uciElo, isLongMove(shared.limits));
    const StrengthLevel& level = s.level;
    if (shared.limits.fullWindowLines < level.candidates) shared.limits.fullWindowLines = level.candidates;
    if (lastIteration > level.depthCap) lastIteration = level.depthCap;
}

bool strengthIterationDone(SearchWorker& main) {
    const StrengthState& s = main.shared->strength;
    if (!s.active) return false;
    return searchedNodes(main) >= uint64_t(s.level.nodeCap);
}

bool playAtStrength(SearchWorker& main, SearchReply& reply) {
    StrengthState& s = main.shared->strength;
    if (!s.active) return false;
    s.active = 0;
    const StrengthLevel& level = s.level;
    const RootPlaces& done = main.root.completed;
    int count = 0;
    while (count < level.candidates && count < MaxMultiPv && done.scores[count] != -ScoreInfinite) ++count;
    if (count < 2) return false;  // a stop in the first iterations: the reply stays the search's own
    int best = done.scores[0];
    int chosen = 0;
    int64_t chosenValue = 0;
    for (int i = 0; i < count; ++i) {
        int64_t error = randomErrorMilli(s.random) * level.errorCp / 1000;
        if (i > 0 && isMatedScore(done.scores[i]) && !isMatedScore(best)) continue;
        if (i > 0 && int64_t(best) - done.scores[i] > level.maxDropCp) continue;
        int64_t value = done.scores[i] + error;
        if (i == 0 || value > chosenValue) {
            chosen = i;
            chosenValue = value;
        }
    }
    if (chosen == 0) return false;
    // The candidate's move and the reply it expects, as far as its line goes.
    const RootLine& line = placeLine(done, chosen);
    reply = replyFromLine(done.iteration, done.scores[chosen], line.moves, line.length < 2 ? line.length : 2);
    return true;
}
