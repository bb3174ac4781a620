// The command handlers the loop dispatches to.
#pragma once
#include <cstddef>

#include "board/move.h"
#include "search/engine.h"
#include "uci/protocol.h"

// Longest input line taken whole; the rest of a longer line is discarded.
constexpr size_t MaxLineLength = 65535;

// Runs commands until "quit" or the end of input.
void commandLoop(Protocol& protocol, Position& pos, Engine& engine);
// One command line (ending with or without its line feed), as the loop runs it.
void runCommand(char* line, Protocol& protocol, Position& pos, Engine& engine);
// Keeps a line read during a search for the command loop, which runs it after
// the reply. False when there is no room.
bool deferLine(const char* line);
// With chess960 the FEN's castling field and the castling moves follow the
// Chess960 conventions (the option UCI_Chess960).
void handlePosition(const char* text, Position& pos, bool chess960 = false);
void handleGo(const char* text, Protocol& protocol, const Position& pos, Engine& engine);
// Appends the legal moves named by the tokens of text; unknown tokens are dropped.
void parseSearchMoves(const char* text, MoveList& list, const Position& pos);
// Commands beyond the protocol, for testing and tuning (uci/debug_commands.cpp):
// "go perft N", "d" and "eval".
void handlePerft(const char* text, const Position& pos);
void handleDisplay(const Position& pos);
void handleEval(const Position& pos, Engine& engine);
