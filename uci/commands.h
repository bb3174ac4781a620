// The command handlers the loop dispatches to.
#pragma once
#include "board/move.h"
#include "search/engine.h"
#include "uci/options.h"

void commandLoop(UciOptionTable& options, Position& pos, Engine& engine);
void handlePosition(const char* text, Position& pos);
void handleGo(const char* text, Position& pos, Engine& engine);
// Appends the legal moves named by the tokens of text; unknown tokens are dropped.
void parseSearchMoves(const char* text, MoveList& list, const Position& pos);
