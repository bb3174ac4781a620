// The principal-variation alpha-beta search with fractional depth:
// transposition table, null move, razoring, internal iterative deepening,
// futility and history pruning, late-move reductions, and the extensions.
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "search/mate_bounds.h"
#include "search/search.h"
#include "search/node_count.h"

namespace {

inline bool hasPieces(const Position& pos, int side) {
    return (pos.bySide[side] &
            (pos.pieces[Knight] | pos.pieces[Bishop] | pos.pieces[Rook] | pos.pieces[Queen])) != 0;
}

}  // namespace

float extendDepth(const SearchWorker& worker, float depth, int ply, Move m, bool pvNode, bool inCheck,
                  const MovePicker& picker) {
    const Position& pos = worker.pos;
    const SearchTuning& tune = Tuning;
    float next = depth - 1.0f;
    int pv = pvNode ? 1 : 0;
    if (inCheck && picker.evasionCount == 1) return next + tune.singleReplyExtension[pv];
    if (givesCheck(pos, m, picker.orthoDiscoveryRays, picker.diagDiscoveryRays, picker.checkSquares)) {
        bool full = pvNode || see(pos, m) >= tune.checkExtensionSeeFloor;
        return next + tune.checkExtension[full ? 1 : 0];
    }
    if (isPassedPawnPush(pos, m)) {
        int rank = rankOf(moveTo(m));
        bool advanced = pos.sideToMove == White ? rank >= tune.passedPawnExtensionRank
                                                : rank <= 7 - tune.passedPawnExtensionRank;
        if (advanced) return next + tune.passedPawnExtension[pv];
    }
    if (isCapture(m) && ply > 0) {
        Move previous = worker.stack->ply[ply - 1].currentMove;
        if (moveTo(previous) == moveTo(m) &&
            RecaptureValue[moveCaptured(previous)] == RecaptureValue[moveCaptured(m)])
            return next + tune.recaptureExtension[pv];
    }
    return next;
}

int search(SearchWorker& worker, int alpha, int beta, float depth, int ply, bool nullAllowed) {
    SearchShared& shared = *worker.shared;
    Position& pos = worker.pos;
    const SearchTuning& tune = Tuning;
    PlyRecord* stack = worker.stack->ply;
    PlyRecord& rec = stack[ply];
    const bool pvNode = beta - alpha > 1;
    int best = -ScoreInfinite;
    rec.pvLength = 0;
    MovePicker& picker = rec.picker;
    resetPicker(picker);
    picker.checkerCount = 0;

    // Step 1. Horizon, stop, rule draws and the ply limit.
    if (depth <= 0) return quiescence(worker, alpha, beta, tune.qsCheckDepth, ply);
    if (stopRequested(shared)) return 0;
    if (isRuleDraw(pos)) return 0;
    if (ply >= MaxPly - 1) return rec.staticEval;
    if (ply > worker.seldepth) worker.seldepth = ply;
    countNode(worker);

    // Step 2. Checks and pins; mate-distance pruning.
    const int checks = findCheckers(pos, picker.checkers);
    const bool inCheck = checks != 0;
    findPins(pos, picker.checkers, picker.orthoPinRays, picker.diagPinRays);

    const int incomingAlpha = alpha;
    int bounded;
    if (mateDistanceCutoff(pos, ply, checks, picker, alpha, beta, bounded)) return bounded;

    // Step 3. Transposition table: the hash move, and cutoffs outside PV nodes.
    rec.hashMove = MoveNone;
    if (depth >= tune.ttMinDepth) {
        TranspositionHit hit;
        if (shared.tt.probe(pos.key, hit)) {
            rec.hashMove = hit.move;
            if (!pvNode && hit.depth >= depth) {
                if (hit.bound == BoundLower && hit.score >= beta) return hit.score;
                if (hit.bound == BoundUpper && hit.score <= alpha) return hit.score;
            }
        }
    }

    const int e = rec.staticEval;
    if (!pvNode) {
        // Step 4. Null move, verified by a reduced search when deep.
        bool triedNull = false;
        if (nullAllowed && depth >= tune.nullMinDepth && !inCheck && hasPieces(pos, pos.sideToMove) &&
            (depth - 1.0f <= tune.nullReduction || e >= beta)) {
            triedNull = true;
            NullUndo undo;
            makeNullMove(pos, undo);
            stack[ply + 1].staticEval = -e;
            int v = -search(worker, -beta, -beta + 1, depth - 1.0f - tune.nullReduction, ply + 1, false);
            unmakeNullMove(pos, undo);
            if (v >= beta) {
                // Deep cutoffs are verified by a reduced search of this node; it
                // leaves its table entries and killers behind for the move loop
                // of a later visit, and the cutoff stands.
                if (depth - 1.0f >= tune.nullVerifyDepth && !stopRequested(shared)) {
                    search(worker, alpha, beta, depth - tune.nullVerifyDepth, ply, false);
                }
                if (stopRequested(shared)) return 0;
                return beta;
            }
        }
        // Step 5. Razoring.
        if (!triedNull && depth <= tune.razorMaxDepth && e + tune.razorMargin < beta) {
            int v = quiescence(worker, beta - 1, beta, 0.0f, ply);
            if (v < beta) return v;
        }
    } else if (rec.hashMove == MoveNone && depth >= tune.iidMinDepth && e >= beta + tune.iidMargin) {
        // Step 6. Internal iterative deepening for a PV node without a hash move.
        float reduced = depth * tune.iidDepthShare;
        if (depth - tune.iidReduction < reduced) reduced = depth - tune.iidReduction;
        int v = search(worker, alpha, beta, reduced, ply, false);
        if (v >= ScoreMateBound || v <= -ScoreMateBound) return v;
        rec.hashMove = rec.pvLength > 0 ? rec.pv[0] : MoveNone;
    }

    // Step 7. The move picker. Razoring and IID ran on this ply's picker: its
    // checkers and pins still describe this position, the rest is set up again.
    resetPicker(picker);
    preparePicker(stack, ply, checks);
    findDiscoveryRays(pos, picker.orthoDiscoveryRays, picker.diagDiscoveryRays);
    picker.checkSquares = findCheckSquares(pos);
    picker.stageMask = inCheck ? stageBit(StageEvasions)
                               : stageBit(StageHashMove) | stageBit(StageMateKiller) |
                                     stageBit(StageCaptures) | stageBit(StageKillers) | stageBit(StageQuiets);

    Move bestMove = MoveNone;
    Move tried[MaxMoves];
    int handedOut = 0;
    bool futilityKnown = false;
    int futility = 0;
    Move cutoffMove = MoveNone;
    int cutoffScore = 0;
    const int side = pos.sideToMove;
    PlyRecord& child = stack[ply + 1];

    // Step 8. The move loop: extensions, futility and history pruning,
    // late-move reductions, the principal-variation search of each move.
    for (Move m = nextMove(picker, pos, worker.history); m > MoveNone;
         m = nextMove(picker, pos, worker.history)) {
        if (handedOut < MaxMoves) tried[handedOut] = m;
        ++handedOut;
        rec.currentMove = m;
        float newDepth = extendDepth(worker, depth, ply, m, pvNode, inCheck, picker);
        const bool extended = newDepth > depth - 1.0f;
        const bool tactical = isCapture(m) || isPromotion(m);
        const bool quietCandidate = !pvNode && !inCheck && !extended && !tactical;
        bool passedPush = false;
        if (quietCandidate) passedPush = isPassedPawnPush(pos, m);

        // Futility pruning.
        if (quietCandidate && !passedPush && depth <= tune.futilityMaxDepth) {
            if (!futilityKnown) {
                futility = e + (depth < tune.futilitySmallDepth ? tune.futilityMarginSmall : tune.futilityMargin);
                futilityKnown = true;
            }
            if (futility <= alpha) {
                if (futility > best) best = futility;
                continue;
            }
        }
        // History pruning.
        if (quietCandidate && !passedPush && !isCastling(m) && depth <= tune.historyPruneMaxDepth &&
            handedOut >= int(depth) + tune.historyPruneMoveSlack &&
            historyPrunable(worker.history, side, m, depth, tune.historyPruneMaxDepth))
            continue;
        // Late-move reduction, searched again at full depth when it beats alpha.
        bool reduced = false;
        if (quietCandidate && !passedPush && !isCastling(m) && depth >= tune.lmrMinDepth && handedOut >= tune.lmrMinMoves &&
            historyReducible(worker.history, side, m)) {
            reduced = true;
            newDepth -= tune.lmrReduction;
        }

        // Principal-variation search of the move.
        UndoRecord undo;
        makeMove(pos, m, undo);
        if (newDepth >= tune.ttMinDepth) shared.tt.prefetch(pos.key);  // the child will probe
        evaluateChild(worker, child, alpha, beta);
        int v;
        if (pvNode && handedOut > 1) {
            v = -search(worker, -alpha - 1, -alpha, newDepth, ply + 1, true);
            if (v > alpha && v < beta) v = -search(worker, -beta, -alpha, newDepth, ply + 1, true);
        } else {
            v = -search(worker, -beta, -alpha, newDepth, ply + 1, true);
        }
        if (reduced && v > alpha)
            v = -search(worker, -beta, -alpha, newDepth + tune.lmrReduction, ply + 1, true);
        unmakeMove(pos, m, undo);

        if (v > best) {
            rec.pv[0] = m;
            for (uint32_t j = 0; j < child.pvLength; ++j) rec.pv[j + 1] = child.pv[j];
            rec.pvLength = child.pvLength + 1;
            best = v;
            bestMove = m;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) {
                    cutoffMove = m;
                    cutoffScore = v;
                    break;
                }
            }
        }
    }

    // Step 9. Mate or stalemate, the history of a cutoff, and the table store.
    if (stopRequested(shared)) return 0;
    if (handedOut == 0) return inCheck ? ply - ScoreMate : 0;
    int bound;
    if (best < beta) {
        bound = best <= incomingAlpha ? BoundUpper : BoundExact;
    } else {
        recordCutoff(rec, worker.history, side, cutoffMove, cutoffScore, depth);
        // The cutoff move is the last one handed out.
        int n = handedOut < MaxMoves ? handedOut : MaxMoves;
        for (int i = 0; i < n - 1; ++i) recordTried(worker.history, side, tried[i]);
        bound = BoundLower;
    }
    if (depth >= tune.ttMinDepth) shared.tt.store(pos.key, bestMove, best, depth, bound, worker.index);
    return alpha;
}
