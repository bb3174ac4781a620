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
// Whether a line as the loop reads it was cut at MaxLineLength: it filled
// the buffer without reaching its line feed.
inline bool lineWasCut(const char* line) {
    size_t length = 0;
    while (length < MaxLineLength && line[length]) ++length;
    return length == MaxLineLength && line[length - 1] != '\n';
}
// With chess960 the FEN's castling field and the castling moves follow the
// Chess960 conventions (the option UCI_Chess960).
void handlePosition(const char* text, Position& pos, bool chess960 = false);
void handleGo(const char* text, Protocol& protocol, const Position& pos, Engine& engine);
// Appends the legal moves named by the tokens of text; unknown tokens are dropped.
void parseSearchMoves(const char* text, MoveList& list, const Position& pos);
// Commands beyond the protocol, for testing and tuning (uci/debug_commands.cpp):
// "go perft N", "d" and "eval". A perft serves input as a search does
// ("isready" at once, "stop" ends it with the moves counted so far, "quit"
// ends it silently, other lines wait for the loop).
void handlePerft(const char* text, Protocol& protocol, const Position& pos, Engine& engine);
void handleDisplay(const Position& pos);
void handleEval(const Position& pos, Engine& engine);
