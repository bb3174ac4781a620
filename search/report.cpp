// What the search tells its listener and when (see report.h): nothing of
// the first iterations except a line the reply needs, the node counts of
// all the threads, the lines cut where the game ends; and the input the
// listener reads, applied to the shared record.
#include "search/report.h"

#include <cmath>

#include "board/makemove.h"
#include "eval/evaluate.h"
#include "eval/material.h"
#include "search/search.h"
#include "search/thread_pool.h"

namespace {

const SearchListener* mainListener(const SearchWorker& worker) {
    return worker.index == 0 ? &worker.shared->listener : nullptr;
}

// Whether a line of this depth is told: nothing of the first iterations.
bool reportsDepth(const SearchWorker& worker, int depth) {
    return mainListener(worker) && depth >= FirstReportedIteration;
}

bool reportsIteration(const SearchWorker& worker) { return reportsDepth(worker, worker.iteration); }

// Nodes per second with the time floored, as 32 bits.
int32_t nodesPerSecond(uint64_t nodes, int32_t ms) {
    uint64_t t = ms < NpsMinimumMs ? uint64_t(NpsMinimumMs) : uint64_t(ms);
    return int32_t(uint32_t(nodes * 1000 / t));
}

// The table's use in permille, rounded to the nearest (an even one at a half).
int32_t hashfullPermille(const TranspositionTable& tt) {
    const float used = tt.entryCount ? float(tt.usedCount()) * 1000.0f / float(tt.entryCount) : 0.0f;
    return int32_t(std::nearbyint(double(used)));
}

// The moves of a line up to the one that ends the game by the fifty-move
// rule. The search goes on below a check given on the hundredth half-move
// (it might be mate), but a line shown past the end of the game is one
// that match runners refuse. Draws by repetition end the search's lines
// by themselves.
int shownLength(const Position& root, const Move* line, int length) {
    if (root.fiftyCount + length < 100) return length;
    static Position pos;  // the main thread's alone
    pos = root;
    for (int j = 0; j < length; ++j) {
        UndoRecord undo;
        makeMove(pos, line[j], undo);
        if (pos.fiftyCount >= 100) return j + 1;
    }
    return length;
}

// A scored line with the seldepth and the table's use as they are now, so
// that a reader of scored lines alone has them, and the root's phase when
// the win/draw/loss rates are asked for.
LineInfo scoredLine(const SearchWorker& worker, int multipv, int depth, int score, int32_t time, uint64_t nodes,
                    const Move* moves, int length) {
    const SearchShared& shared = *worker.shared;
    LineInfo info;
    info.multipv = multipv;
    info.depth = depth;
    info.seldepth = worker.seldepth;
    info.score = score;
    info.bound = BoundExact;
    info.withWdl = shared.settings.showWdl;
    info.phase = info.withWdl ? materialEntry(shared.tables->material, worker.pos).flags & MaterialPhaseMask : 0;
    info.hashfull = hashfullPermille(shared.tt);
    info.time = time;
    info.nodes = nodes;
    info.nps = nodesPerSecond(nodes, time);
    info.length = shownLength(worker.pos, moves, length);
    for (int j = 0; j < info.length; ++j) info.pv[j] = moves[j];
    return info;
}

void tellLine(SearchWorker& worker, const LineInfo& info) {
    const SearchListener& l = *mainListener(worker);
    worker.root.lineShown = 1;
    l.line(l.context, info);
}

}  // namespace

void reportIterationStart(SearchWorker& worker) {
    const SearchListener* l = mainListener(worker);
    if (!l || !l->iterationStart || !reportsIteration(worker)) return;
    const IterationInfo info{worker.iteration, worker.seldepth, readElapsed(worker)};
    l->iterationStart(l->context, info);
}

void reportCurrentMove(SearchWorker& worker, Move m, int number) {
    const SearchListener* l = mainListener(worker);
    if (!l || !l->currentMove || lastElapsed(worker) <= CurrentMoveAfterMs || !reportsIteration(worker)) return;
    l->currentMove(l->context, CurrentMoveInfo{m, number});
}

void reportLines(SearchWorker& worker) {
    const SearchListener* l = mainListener(worker);
    if (!l || !l->line || !reportsIteration(worker)) return;
    const RootPlaces& t = worker.root.current;
    int n = worker.shared->settings.multiPv;
    if (uint32_t(n) > worker.root.count) n = int(worker.root.count);
    for (int r = 0; r < n; ++r) {
        const int score = t.scores[r];
        if (score == -ScoreInfinite) break;
        const RootLine& line = placeLine(t, r);
        tellLine(worker, scoredLine(worker, r + 1, worker.iteration, score, line.time, line.nodes, line.moves,
                                    line.length));
    }
}

void reportProgress(SearchWorker& worker) {
    const SearchListener* l = mainListener(worker);
    if (!l || !l->progress || !reportsIteration(worker) ||
        int32_t(worker.lastTick - worker.lastReportTick) <= ProgressIntervalMs)
        return;
    worker.lastReportTick = worker.lastTick;
    ProgressInfo info;
    info.hashfull = hashfullPermille(worker.shared->tt);
    info.time = lastElapsed(worker);
    info.nodes = searchedNodes(worker);
    info.nps = nodesPerSecond(info.nodes, info.time);
    l->progress(l->context, info);
}

void reportPlayedLine(SearchWorker& main, const SearchReply& reply) {
    const SearchListener* l = mainListener(main);
    if (!l || !l->line) return;
    // Told when lines were (it must then be the last one), for a helper's
    // line of a reported iteration even when the main thread was still in
    // an earlier one, and when no scored line was told yet.
    if (!reportsIteration(main) && !reportsDepth(main, reply.depth) && main.root.lineShown) return;
    const int32_t time = readElapsed(main);
    tellLine(main, scoredLine(main, 1, reply.depth, reply.score, time, searchedNodes(main), reply.line, reply.length));
}

void addOwedLine(SearchWorker& main, SearchReply& reply) {
    const SearchListener* l = mainListener(main);
    // No legal move (or no position): no line is played.
    if (!l || !l->line || main.root.lineShown || reply.length == 0) return;
    const int32_t time = readElapsed(main);
    // A search stopped before its first root move had a result (a node
    // limit of 1) has only the static evaluation of the root.
    int depth = reply.depth, score = reply.score;
    if (score == -ScoreInfinite) {
        depth = 1;
        score = evaluate(main.pos, *main.shared->tables, main.pawnCache, FullWindowLow, FullWindowHigh);
    }
    reply.owedLine = scoredLine(main, 1, depth > 0 ? depth : 1, score, time, searchedNodes(main), reply.line,
                                reply.length);
    reply.owesLine = 1;
}

void pollSearchInput(SearchWorker& worker) {
    const SearchListener* l = mainListener(worker);
    if (!l || !l->pollInput) return;
    // What has arrived is read through, unless one of its lines stops the
    // search or the input ends: once a stop has been read, whatever follows
    // it ("position", "go" of the next move, sent at once by a GUI whose
    // ponder move was wrong) is the command loop's to read after the reply.
    SearchShared& shared = *worker.shared;
    for (bool pollStart = true; !stopRequested(shared); pollStart = false) {
        const SearchInput input = l->pollInput(l->context, pollStart);
        if (input == SearchInput::None) return;
        applySearchInput(shared, input);
        if (input == SearchInput::EndOfInput) return;
    }
}

void applySearchInput(SearchShared& shared, SearchInput input) {
    SearchLimits& l = shared.limits;
    switch (input) {
        case SearchInput::None:
            return;
        case SearchInput::Stop:
        case SearchInput::Quit:
            // In any iteration: the GUI wants the move now, and the root
            // always has one to give (see runSearch).
            requestStop(shared);
            break;
        case SearchInput::PonderHit:
            // The clock plan rules from now on; a search that is already
            // stopping stays stopped.
            if (!stopRequested(shared)) l.mode = ModeTimed;
            break;
        case SearchInput::EndOfInput:
            // A search with a limit runs to its end and replies; one that
            // only a stop or ponderhit could end stops now.
            if (l.awaitsStop) requestStop(shared);
            break;
    }
    l.awaitsStop = 0;
}

void waitForStop(SearchShared& shared) {
    const SearchListener& l = shared.listener;
    if (!l.waitInput) return;
    while (shared.limits.awaitsStop) applySearchInput(shared, l.waitInput(l.context));
}
