// Making and unmaking moves, fully incremental, and the null move.
#pragma once
#include <cstdint>

#include "board/move.h"

struct UndoRecord {
    uint64_t key;
    uint64_t pawnKey;
    int32_t pstOpening;
    int32_t pstEndgame;
    int32_t material;
    int32_t materialKey;
    uint16_t historyCount;
    uint8_t fiftyCount;
    uint8_t kingSquare[2];
    uint8_t epFile;
    uint8_t castleRights;
    uint8_t sideToMove;
};

// The move must be legal in the position.
void makeMove(Position& pos, Move m, UndoRecord& undo);
// Takes back makeMove(pos, m, undo) with the same word and record.
void unmakeMove(Position& pos, Move m, const UndoRecord& undo);

struct NullUndo {
    uint64_t key;
    int32_t historyCount;
    uint8_t epFile;
    uint8_t fiftyCount;
};

void makeNullMove(Position& pos, NullUndo& undo);
void unmakeNullMove(Position& pos, const NullUndo& undo);
