// The staged move pickers of the alpha-beta and quiescence searches, and the
// lazy best-first selection of their lists.
#include "search/movepick.h"

#include "board/movegen.h"
#include "board/queries.h"
#include "search/stack.h"

namespace {

// The front entry leaves by taking the last entry's place: O(1), and the
// order it produces is part of the hand-out order.
inline void removeFront(MoveList& list) {
    // The list must hold at least one entry, because count is unsigned and 0 - 1 would wrap. With
    // a single entry the copies change nothing and only the count drops.
    uint32_t last = list.count - 1;
    list.moves[0] = list.moves[last];
    list.scores[0] = list.scores[last];
    list.count = last;
}

// Promotions by kind (queen first), other captures most valuable victim
// first, cheaper attacker first among equal victims: 8 is a stride wider
// than the piece kinds, so the victim always outranks the attacker.
inline int32_t captureScore(Move m) {
    if (isPromotion(m)) return (5 - promotionIndex(m)) * 8;
    // The factor 8 exceeds the spread between attackers, so the victim decides first: pawn takes
    // queen gives 5 * 8 - 1 + 5 = 44, queen takes pawn 8 - 5 + 5 = 8. King takes pawn still gives
    // 7, which leaves negative scores free to mark losing captures.
    return moveCaptured(m) * 8 - movePiece(m) + 5;
}

void scoreCaptures(MoveList& list) {
    for (uint32_t i = 0; i < list.count; ++i) list.scores[i] = captureScore(list.moves[i]);
}

void generateEvasions(MovePicker& p, const Position& pos, const HistoryTables& history, Move hashMove) {
    genEvasions(pos, p.list, p.orthoPinRays, p.diagPinRays, p.checkers, p.checkerCount);
    p.evasionCount = int32_t(p.list.count);
    int side = pos.sideToMove;
    for (uint32_t i = 0; i < p.list.count; ++i) {
        Move m = p.list.moves[i];
        int32_t score;
        if (m == hashMove) {
            score = EvasionHashMoveScore;
        } else if (isCapture(m) || isPromotion(m)) {
            int32_t gain = see(pos, m);
            score = gain >= 0 ? gain + EvasionGoodCaptureScore : gain;
        } else {
            score = history.historyScore[historyIndex(m, side)];
        }
        p.list.scores[i] = score;
    }
}

// Enters the lowest stage still in the mask; false when none is left.
inline bool enterNextStage(MovePicker& p) {
    if (!p.stageMask) return false;
    p.stage = bitScan(p.stageMask);
    // Clears the lowest set bit. A mask of 72 (stages 3 and 6) enters stage 3 and becomes 64, then
    // enters stage 6 and becomes 0.
    p.stageMask &= p.stageMask - 1;
    // Tells the stage runner to generate its moves on the first call; later calls continue with
    // what is left in the list.
    p.stageEntered = 1;
    return true;
}

inline bool isStoredMoveLegal(const MovePicker& p, const Position& pos, Move m) {
    // Hash moves and killers were stored at other nodes, so they are tested against this position
    // before use.
    return m > MoveNone && isMoveValid(pos, m, p.orthoPinRays, p.diagPinRays);
}

// Runs the current stage of an alpha-beta node; MoveNone when it has
// nothing (more) to give.
Move runSearchStage(MovePicker& p, const Position& pos, const HistoryTables& history) {
    MoveList& list = p.list;
    bool entering = p.stageEntered != 0;
    p.stageEntered = 0;
    switch (p.stage) {
    case StageHashMove:
        if (isStoredMoveLegal(p, pos, p.hashMove)) return p.hashMove;
        return MoveNone;

    case StageMateKiller:
        if (p.mateKiller != p.hashMove && isStoredMoveLegal(p, pos, p.mateKiller)) return p.mateKiller;
        return MoveNone;

    case StageCaptures:
        if (entering) {
            genCaptures(pos, list, p.orthoPinRays, p.diagPinRays, p.captureTargets);
            scoreCaptures(list);
        }
        while (list.count) {
            selectBest(list);
            Move m = list.moves[0];
            if (m == p.hashMove || m == p.mateKiller) {
                removeFront(list);
                continue;
            }
            // Already marked as losing, or cannot lose material, or the
            // exchange holds: hand it out.
            if (list.scores[0] < 0 || movePiece(m) <= moveCaptured(m) || see(pos, m) >= 0) {
                removeFront(list);
                return m;
            }
            list.scores[0] -= 64;  // losing: behind every other capture
        }
        return MoveNone;

    case StageKillers:
        if (entering) {
            p.queuedKillerCount = 0;
            for (Move k : p.killers) {
                if (k <= MoveNone || k == p.hashMove || k == p.mateKiller) continue;
                bool queued = false;
                for (uint32_t i = 0; i < list.count; ++i) queued |= list.moves[i] == k;
                if (queued) continue;
                list.moves[list.count] = k;
                list.scores[list.count] = 0;
                ++list.count;
                p.queuedKillers[p.queuedKillerCount++] = k;
            }
        }
        while (list.count) {
            Move m = list.moves[0];
            removeFront(list);
            if (isMoveValid(pos, m, p.orthoPinRays, p.diagPinRays)) return m;
        }
        return MoveNone;

    case StageQuiets:
        if (entering) {
            genQuiets(pos, list, p.orthoPinRays, p.diagPinRays);
            int side = pos.sideToMove;
            uint32_t kept = 0;
            for (uint32_t i = 0; i < list.count; ++i) {
                Move m = list.moves[i];
                if (m == p.hashMove || m == p.mateKiller) continue;
                bool killer = false;
                for (uint32_t k = 0; k < p.queuedKillerCount; ++k) killer |= p.queuedKillers[k] == m;
                if (killer) continue;
                list.moves[kept] = m;
                list.scores[kept] = history.historyScore[historyIndex(m, side)];
                ++kept;
            }
            list.count = kept;
            p.topMask = 0;
        }
        return list.count ? takeBestTracked(list, p.topMask) : MoveNone;

    case StageEvasions:
        if (entering) generateEvasions(p, pos, history, p.hashMove);
        return list.count ? takeBest(list) : MoveNone;

    default:
        return MoveNone;
    }
}

Move runQuiescenceStage(MovePicker& p, const Position& pos, const HistoryTables& history) {
    MoveList& list = p.list;
    bool entering = p.stageEntered != 0;
    p.stageEntered = 0;
    switch (p.stage) {
    case StageCaptures:
        if (entering) {
            genCaptures(pos, list, p.orthoPinRays, p.diagPinRays, p.captureTargets);
            scoreCaptures(list);
        }
        while (list.count) {
            Move m = takeBest(list);
            // Unlike the alpha-beta picker, this one drops losing captures for good. The exchange
            // is evaluated only when the attacker outranks the victim.
            if (movePiece(m) <= moveCaptured(m) || see(pos, m) >= 0) return m;
        }
        return MoveNone;

    case StageQuietChecks:
        if (entering) {
            findDiscoveryRays(pos, p.orthoDiscoveryRays, p.diagDiscoveryRays);
            genQuietChecks(pos, list, p.orthoDiscoveryRays, p.diagDiscoveryRays);
        }
        while (list.count) {
            Move m = list.moves[0];
            removeFront(list);
            // The quiet checks are not scored; each is tested for validity and for loss of
            // material only when its turn comes.
            if (isMoveValid(pos, m, p.orthoPinRays, p.diagPinRays) && see(pos, m) >= 0) return m;
        }
        return MoveNone;

    case StageEvasions:
        // MoveNull never equals a generated move: no hash-move bonus here.
        if (entering) generateEvasions(p, pos, history, MoveNull);
        return list.count ? takeBest(list) : MoveNone;

    default:
        return MoveNone;
    }
}

}  // namespace

// Checkers, pin rays and stored moves are left alone. The search relies on this when it resets a
// picker a second time without finding the pins again.
void resetPicker(MovePicker& picker) {
    picker.list.count = 0;
    picker.stage = 0;
    picker.stageMask = 0;
    // Means that no evasions have been generated, which cannot be mistaken for a single reply.
    picker.evasionCount = -1;
    picker.captureTargets = ~Bitboard(0);
    picker.stageEntered = 0;
    picker.queuedKillerCount = 0;
}

void preparePicker(PlyRecord* stack, int ply, int checkCount) {
    PlyRecord& record = stack[ply];
    MovePicker& picker = record.picker;
    picker.hashMove = record.hashMove;
    picker.mateKiller = record.mateKiller;
    picker.killers[0] = record.killer1;
    picker.killers[1] = record.killer2;
    // Killers of the ply two nearer the root, once that ply is not the root's child.
    picker.killers[2] = ply >= GrandparentKillersFromPly ? stack[ply - 2].killer1 : MoveNone;
    picker.killers[3] = ply >= GrandparentKillersFromPly ? stack[ply - 2].killer2 : MoveNone;
    picker.checkerCount = checkCount;
}

// A stage that returns MoveNone leaves the list empty, so each further pass uses up one bit of the
// mask and the loop must end. The caller sets stageMask after the reset, otherwise there are no
// moves at all.
Move nextMove(MovePicker& picker, const Position& pos, const HistoryTables& history) {
    for (;;) {
        if (picker.list.count == 0 && !enterNextStage(picker)) break;
        Move m = runSearchStage(picker, pos, history);
        if (m != MoveNone) return picker.current = m;
    }
    return picker.current = MoveNone;
}

Move nextQuiescenceMove(MovePicker& picker, const Position& pos, const HistoryTables& history) {
    for (;;) {
        if (picker.list.count == 0 && !enterNextStage(picker)) break;
        Move m = runQuiescenceStage(picker, pos, history);
        if (m != MoveNone) return picker.current = m;
    }
    return picker.current = MoveNone;
}

void selectBest(MoveList& list) {
    if (list.count < 2) return;
    uint32_t best = 0;
    // Scanning from the end with a strict comparison keeps the front entry on a tie with it, and
    // otherwise prefers the later of equals: scores 5, 9, 9 select index 2.
    for (uint32_t i = list.count - 1; i > 0; --i)
        if (list.scores[i] > list.scores[best]) best = i;
    if (best == 0) return;
    Move m = list.moves[0];
    int32_t s = list.scores[0];
    list.moves[0] = list.moves[best];
    list.scores[0] = list.scores[best];
    list.moves[best] = m;
    list.scores[best] = s;
}

Move takeBest(MoveList& list) {
    selectBest(list);
    Move m = list.moves[0];
    removeFront(list);
    return m;
}

Move takeBestTracked(MoveList& list, uint64_t& topMask) {
    const uint32_t n = list.count;
    if (n > 64) {
        topMask = 0;
        return takeBest(list);
    }
    if (!topMask) {
        int32_t top = list.scores[0];
        uint64_t mask = 1;
        for (uint32_t i = 1; i < n; ++i) {
            const int32_t s = list.scores[i];
            if (s > top) {
                top = s;
                mask = 0;
            }
            if (s == top) mask |= uint64_t(1) << i;
        }
        topMask = mask;
    }
    // selectBest keeps the front entry when it holds the top score, else
    // it takes the last of the entries that do.
    const uint32_t b = (topMask & 1) ? 0 : uint32_t(highestBit(topMask));
    const uint32_t last = n - 1;
    const Move m = list.moves[b];
    // The swap with the front, then the last entry into the front's place.
    list.moves[b] = list.moves[0];
    list.scores[b] = list.scores[0];
    list.moves[0] = list.moves[last];
    list.scores[0] = list.scores[last];
    list.count = last;
    uint64_t mask = topMask & ~(uint64_t(1) << b);
    mask = (mask & ~uint64_t(1)) | ((mask >> last) & 1);
    if (last) mask &= ~(uint64_t(1) << last);
    topMask = mask;
    return m;
}

