// Search limits and the time plan: the fixed limits of a "go", the target and
// maximum time of a move, the periodic clock and node check, and the
// decision after each iteration.
#include "search/timeman.h"

#include <cstdint>

#include "platform/platform.h"
#include "search/report.h"
#include "search/thread_pool.h"

namespace {

// Real to integer, truncating toward zero, without leaving the 32-bit range.
int32_t toInt32(double v) {
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

int32_t clampInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return int32_t(v);
}

// The overhead of a reply (the pipes, the GUI, a network) taken off a
// planned time: whole once the time is twice the overhead, half the time
// below that, so the plan shrinks smoothly with the clock instead of
// dropping to nothing where the overhead no longer fits.
double lessOverhead(double value, double overhead) {
    if (value <= 0) return value;
    return value - (overhead < value / 2 ? overhead : value / 2);
}

}  // namespace

void setSearchLimits(SearchShared& shared, int depth, int nodes, int mate, int movetime, bool ponder,
                     bool infinite, bool clock) {
    SearchLimits& l = shared.limits;
    l.moveTime = movetime;
    l.nodeLimit = nodes;
    // 2 * mate - 1 in 64 bits: a huge mate value must not overflow.
    int64_t mateDepth = int64_t(mate) * 2 - 1;
    l.depthLimit = clampInt32(depth > mateDepth ? int64_t(depth) : mateDepth);
    l.pollInterval = nodes != 0 ? (nodes < NodeLimitPollInterval ? nodes : NodeLimitPollInterval) : PollInterval;
    if (l.pollInterval < 1) l.pollInterval = 1;  // a negative node count: check at every node
    l.firstPoll = l.pollInterval;
    // A depth, node count or move time sent with the clock (as match runners
    // send a depth or node cap with a time control) is a cap on a timed
    // search: ignoring the clock would lose the game on time.
    bool fixed = l.depthLimit != 0 || nodes != 0 || movetime != 0;
    bool untimed = ponder || infinite || (fixed && !clock);
    l.mode = untimed ? ModeUntimed : ModeTimed;
    shared.stop.store(false, std::memory_order_relaxed);
    shared.publishedNodes.store(0, std::memory_order_relaxed);
    shared.mainIteration.store(0, std::memory_order_relaxed);
}

TimePlan planMoveTime(int rate, int clock, int increment, int movestogo, bool ponder, int overhead) {
    if (rate < 0 || rate > 2) rate = 1;
    double f = TimeShareByRate[rate];
    double t = clock;
    double inc = increment;
    double o = overhead > 0 ? overhead : 0;
    double n = movestogo;
    if (n <= 0 || n > 1 / f) n = 1 / f;
    double total = t + (n - 1) * inc;
    double target = lessOverhead(total / n, o);
    const double m = MaximumTimeFactor;
    double maximum = lessOverhead(total / (m * f * n + (1 - m * f)), o);
    // 90 % of the clock less the overhead. Where the overhead cannot be kept
    // whole the cap stays at 9 % of the clock (rather than jumping to 90 %
    // once it no longer fits), so that a clock run down to a few
    // milliseconds survives the overhead of the moves still to come, with
    // or without an increment.
    double cap = ClockCapShare * t - o;
    if (cap < ClockCapFloorShare * t) cap = ClockCapFloorShare * t;
    if (ponder) target *= PonderTargetFactor;
    if (target > cap) target = cap;
    if (maximum > cap) maximum = cap;
    // No move reaches into the sudden-death reserve: the maximum is the usual
    // share of what lies above it, so it falls towards zero as the clock
    // nears the reserve, which a normal game never reaches. The shares are
    // those of the plan itself, so larger clocks keep their times.
    if (inc <= 0 && movestogo <= 0) {
        double above = t - SuddenDeathReserveMs;
        double share = above > 0 ? above / (m * f * n + (1 - m * f)) : 0;
        if (maximum > share) maximum = share;
    }
    if (target > maximum) target = maximum;
    return {toInt32(target), toInt32(maximum), toInt32(cap)};
}

void allocateTime(SearchShared& shared, const Position& pos, int wtime, int btime, int winc, int binc,
                  int movestogo, bool ponder) {
    const SearchSettings& settings = shared.settings;
    SearchLimits& l = shared.limits;
    bool white = pos.sideToMove == White;
    TimePlan plan = planMoveTime(settings.rateOfPlay, white ? wtime : btime, white ? winc : binc, movestogo,
                                 ponder, settings.moveOverhead);
    // Whole milliseconds: below a whole bound exactly when the real value is.
    int32_t maximum = plan.maximum;
    for (int32_t sooner : FirstPollSoonerMs)
        if (maximum < sooner) l.firstPoll /= 2;
    // With so little time the clock must be looked at every 1000 nodes, not
    // only at the first check: 10000 nodes can take longer than the whole
    // move may. Under 10 ms (a clock nearly run down) every 300 nodes, first
    // check included, so that each move costs well under a millisecond and a
    // sudden-death game lasts. Searches that no clock ends keep their interval.
    bool clockRules = l.mode == ModeTimed || ponder;
    if (((clockRules && maximum < ShortMoveMs) || (l.moveTime > 0 && l.moveTime < ShortMoveMs)) &&
        l.pollInterval > ShortMovePollInterval)
        l.pollInterval = ShortMovePollInterval;
    if (clockRules && maximum < VeryShortMoveMs) {
        if (l.firstPoll > VeryShortPollInterval) l.firstPoll = VeryShortPollInterval;
        if (l.pollInterval > VeryShortPollInterval) l.pollInterval = VeryShortPollInterval;
    }
    l.targetTime = plan.target;
    l.maximumTime = plan.maximum;
}

namespace {

// A node limit ends the search in any iteration but the second (see checkLimits).
bool nodeLimitReached(const SearchLimits& l, int iteration, uint64_t nodes) {
    return l.nodeLimit != 0 && iteration != NodeLimitSparedIteration && int64_t(nodes) >= l.nodeLimit;
}

}  // namespace

void checkHelperLimits(SearchWorker& worker) {
    SearchShared& shared = *worker.shared;
    if (nodeLimitReached(shared.limits, shared.mainIteration.load(std::memory_order_relaxed),
                         shared.publishedNodes.load(std::memory_order_relaxed)))
        requestStop(shared);
}

void checkLimits(SearchWorker& worker) {
    SearchShared& shared = *worker.shared;
    const SearchLimits& l = shared.limits;
    const int32_t elapsed = readElapsed(worker);
    reportProgress(worker);
    // The hard limits end any iteration, the first included: a first
    // iteration can grow to hundreds of thousands of nodes (quiescence with
    // checks), and a reply after the deadline loses the game. The root then
    // answers with what it has (see runSearch).
    if (l.mode == ModeTimed) {
        if (elapsed >= l.maximumTime) requestStop(shared);
        if (worker.iteration >= TimeRulesFromIteration && int64_t(elapsed) >= int64_t(l.targetTime) + l.extraTime &&
            worker.zeroWindow && !worker.researching)
            requestStop(shared);
    }
    // The fixed limits hold in either mode (a timed search has them only
    // when they came with the clock, or from before a "ponderhit").
    if (l.moveTime != 0 && elapsed >= l.moveTime) requestStop(shared);
    // A node limit still lets the second iteration finish, as it always
    // has, once the first has: its one-ply result costs a few thousand
    // nodes (about 3000 at most over the reply-time positions), where a
    // first iteration can cost millions.
    if (nodeLimitReached(l, worker.iteration, searchedNodes(worker))) requestStop(shared);
}

bool endOfIterationStop(SearchWorker& worker) {
    SearchLimits& l = worker.shared->limits;
    const int iteration = worker.iteration;
    int best = worker.root.current.scores[0];
    if (best >= ScoreMateBound || best <= -ScoreMateBound) worker.root.mateIterations += iteration;
    int previous = worker.root.lastBestScore;
    worker.root.lastBestScore = best;
    if (iteration >= TimeRulesFromIteration) {
        int64_t target = l.targetTime;
        int64_t extra = target * worker.root.bestMoveChanges[iteration] * BestMoveChangeExtraPercent / 100;
        if (best + ScoreDropMargin < previous) extra += target * ScoreDropExtraPercent / 100;
        l.extraTime = clampInt32(extra);
    }
    if (l.mode != ModeTimed || iteration < TimeRulesFromIteration) return false;
    if (worker.root.mateIterations > MateIterationsBound) return true;
    if (worker.root.count == 1) return true;
    if (int64_t(readElapsed(worker)) > (int64_t(l.targetTime) + l.extraTime) * NewIterationPercent / 100) return true;
    if (worker.root.easyMove != MoveNone) {
        if (int64_t(readElapsed(worker)) > int64_t(l.targetTime) * EasyMovePercent / 100) return true;
    }
    return false;
}
