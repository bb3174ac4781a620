// Quiescence search: captures and promotions (all evasions in check, quiet
// checks at positive depth) down to a quiet position, with the static
// evaluation as stand-pat score and whole victim classes dropped when the
// stand-pat score lies far below alpha.
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/queries.h"
#include "eval/evaluate.h"
#include "search/mate_bounds.h"
#include "search/search.h"
#include "search/node_count.h"

int quiescence(SearchWorker& worker, int alpha, int beta, float depth, int ply) {
    Position& pos = worker.pos;
    PlyRecord& rec = worker.stack->ply[ply];
    rec.pvLength = 0;
    countNode(worker);
    MovePicker& picker = rec.picker;
    resetPicker(picker);
    picker.checkerCount = 0;
    if (stopRequested(*worker.shared)) return 0;
    if (isRuleDraw(pos)) return 0;
    if (ply >= MaxPly - 1) return rec.staticEval;
    if (ply > worker.seldepth) worker.seldepth = ply;

    int checks = findCheckers(pos, picker.checkers);
    // Out of check only the move generation needs the pins: they wait until
    // the stand-pat score has had its chance to cut.
    if (checks) findPins(pos, picker.checkers, picker.orthoPinRays, picker.diagPinRays);

    int bounded;
    if (mateDistanceCutoff(pos, ply, checks, picker, alpha, beta, bounded)) return bounded;

    const SearchTuning& tune = Tuning;
    int best;
    if (!checks) {
        best = rec.staticEval;
        if (best >= beta) return best;
        if (alpha < best) alpha = best;
        int gap = alpha - best;
        if (gap >= tune.qsDeltaPawn) {
            // Pawns about to promote stay targets: taking them saves a queen.
            Bitboard keep = pos.sideToMove == White ? (RankMask[6] | RankMask[7]) : (RankMask[0] | RankMask[1]);
            picker.captureTargets &= ~(pos.pieces[Pawn] & ~keep);
            if (gap >= tune.qsDeltaMinor) {
                picker.captureTargets &= ~(pos.pieces[Knight] | pos.pieces[Bishop]);
                if (gap >= tune.qsDeltaRook) {
                    picker.captureTargets &= ~pos.pieces[Rook];
                    if (gap >= tune.qsDeltaQueen) picker.captureTargets &= ~pos.pieces[Queen];
                }
            }
        }
        findPins(pos, picker.checkers, picker.orthoPinRays, picker.diagPinRays);
        picker.stageMask = stageBit(StageCaptures);
        if (depth > 0) picker.stageMask |= stageBit(StageQuietChecks);
    } else {
        best = -ScoreInfinite;
        depth += tune.qsCheckExtension;
        picker.stageMask = stageBit(StageEvasions);
        picker.checkerCount = checks;
    }

    PlyRecord& child = worker.stack->ply[ply + 1];
    int searched = 0;
    for (Move m = nextQuiescenceMove(picker, pos, worker.history); m > MoveNone;
         m = nextQuiescenceMove(picker, pos, worker.history)) {
        ++searched;
        UndoRecord undo;
        makeMove(pos, m, undo);
        evaluateChild(worker, child, alpha, beta);
        int v = -quiescence(worker, -beta, -alpha, depth - 1.0f, ply + 1);
        unmakeMove(pos, m, undo);
        if (v > best) {
            best = v;
            rec.pv[0] = m;
            for (uint32_t j = 0; j < child.pvLength; ++j) rec.pv[j + 1] = child.pv[j];
            rec.pvLength = child.pvLength + 1;
            if (v > alpha) {
                alpha = v;
                if (v >= beta) return beta;
            }
        }
    }
    if (searched == 0 && checks) return ply - ScoreMate;
    return alpha;
}
