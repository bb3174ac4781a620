// Move ordering: the history tables, killers, and the staged move pickers of
// the alpha-beta and quiescence searches.
#pragma once
#include <cstdint>

#include "board/move.h"
#include "board/queries.h"

struct HistoryTables {
    int32_t historyScore[768];
    int32_t cutoffCount[768];
    int32_t triedCount[768];
};

inline int historyIndex(Move m, int side) {
    return side * 384 + (movePiece(m) - 1) * 64 + moveTo(m);
}

enum PickerStage : int {
    StageHashMove = 1,
    StageMateKiller = 2,
    StageCaptures = 3,
    StageKillers = 4,
    StageQuiets = 5,
    StageQuietChecks = 6,
    StageEvasions = 7,
};

constexpr uint64_t stageBit(int stage) { return uint64_t(1) << stage; }

struct MovePicker {
    uint64_t stageMask;
    Bitboard checkers;
    Bitboard orthoPinRays;
    Bitboard diagPinRays;
    Bitboard orthoDiscoveryRays;
    Bitboard diagDiscoveryRays;
    CheckSquares checkSquares;  // alpha-beta nodes: set with the discovery rays
    Bitboard captureTargets;
    Move hashMove;
    Move mateKiller;
    Move killers[4];
    Move current;
    MoveList list;
    int32_t stage;
    int32_t evasionCount;
    int32_t checkerCount;
    uint8_t stageEntered;
    // The killer candidates the killer stage queued (the quiet stage skips them).
    uint8_t queuedKillerCount;
    Move queuedKillers[4];
    // The quiet stage's list positions that hold its current top score
    // (see takeBestTracked); 0 until the next pick rescans.
    uint64_t topMask;
};

struct PlyRecord;

// Resets the picker fields a node clears before use (list, stage, mask,
// evasion count, capture targets = all squares).
void resetPicker(MovePicker& picker);
void preparePicker(PlyRecord* stack, int ply, int checkCount);
Move nextMove(MovePicker& picker, const Position& pos, const HistoryTables& history);
Move nextQuiescenceMove(MovePicker& picker, const Position& pos, const HistoryTables& history);
void selectBest(MoveList& list);
// Removes and returns the best entry: selectBest, then the last entry takes
// the front's place. This removal order is part of the hand-out order.
Move takeBest(MoveList& list);
// The same moves in the same order as takeBest, for a list whose scores do
// not change between picks: topMask (0 at the start) keeps the positions
// holding the top score, so that only a pick that finds it empty rescans.
// Lists over 64 entries go through takeBest.
Move takeBestTracked(MoveList& list, uint64_t& topMask);
// side: the side that played the move.
void recordCutoff(PlyRecord& ply, HistoryTables& history, int side, Move m, int score, float depth);
void recordTried(HistoryTables& history, int side, Move m);
bool historyPrunable(const HistoryTables& history, int side, Move m, float depth,
                     float historyPruneMaxDepth);
bool historyReducible(const HistoryTables& history, int side, Move m);
