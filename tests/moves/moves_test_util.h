// Helpers shared by the move-generation tests: table set-up, the perft
// suite, position walks, field-by-field position comparison and move-list
// utilities.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/queries.h"
#include "support/test_support.h"

struct SuiteEntry {
    std::string fen;
    std::vector<std::pair<int, uint64_t>> counts;  // depth, leaves
};

inline std::vector<SuiteEntry> readPerftFile(const char* name) {
    std::vector<SuiteEntry> suite;
    for (const std::string& line : readLines(dataPath(name))) {
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        SuiteEntry e;
        e.fen = line.substr(0, semi);
        for (size_t at = semi; at != std::string::npos; at = line.find(';', at + 1)) {
            int depth = 0;
            unsigned long long n = 0;
            if (sscanf(line.c_str() + at, ";D%d %llu", &depth, &n) == 2) e.counts.push_back({depth, n});
        }
        suite.push_back(e);
    }
    return suite;
}

inline const std::vector<SuiteEntry>& perftSuite() {
    static const std::vector<SuiteEntry> suite = readPerftFile("perft.epd");
    return suite;
}

// The 960 start positions, then positions of play and set-up ones with
// castling still allowed.
inline const std::vector<SuiteEntry>& chess960Suite() {
    static const std::vector<SuiteEntry> suite = readPerftFile("perft960.epd");
    return suite;
}
constexpr size_t Chess960StartCount = 960;

inline std::vector<Move> legalMoves(const Position& pos) {
    MoveList list;
    list.count = 0;
    genLegalMoves(pos, list);
    return std::vector<Move>(list.moves, list.moves + list.count);
}

inline std::vector<Move> sorted(const std::vector<Move>& moves) {
    std::vector<Move> v(moves);
    std::sort(v.begin(), v.end());
    return v;
}

inline std::string moveText(Move m) {
    char buf[8];
    moveToText(m, buf);
    return buf;
}

inline std::string movesText(const std::vector<Move>& v) {
    std::string s;
    for (Move m : v) s += moveText(m) + " ";
    return s;
}

inline bool contains(const std::vector<Move>& v, Move m) { return std::find(v.begin(), v.end(), m) != v.end(); }

// Visits pos and every position reached from it within `plies` legal moves.
inline void walkPositions(Position& pos, int plies, const std::function<void(Position&)>& visit) {
    visit(pos);
    if (plies == 0) return;
    for (Move m : legalMoves(pos)) {
        UndoRecord undo;
        makeMove(pos, m, undo);
        walkPositions(pos, plies - 1, visit);
        unmakeMove(pos, m, undo);
    }
}

// Every field of the record, key history up to historyCount; empty when equal.
inline std::string positionDifference(const Position& a, const Position& b) {
#define TOVRIK_FIELD(f) \
    if (std::memcmp(&a.f, &b.f, sizeof a.f) != 0) return #f;
    TOVRIK_FIELD(historyCount)
    TOVRIK_FIELD(materialKey)
    TOVRIK_FIELD(pstOpening)
    TOVRIK_FIELD(pstEndgame)
    TOVRIK_FIELD(material)
    TOVRIK_FIELD(sideToMove)
    TOVRIK_FIELD(board)
    TOVRIK_FIELD(epFile)
    TOVRIK_FIELD(castleRights)
    TOVRIK_FIELD(kingSquare)
    TOVRIK_FIELD(fiftyCount)
    TOVRIK_FIELD(pieces)
    TOVRIK_FIELD(occupied)
    TOVRIK_FIELD(occupiedFile)
    TOVRIK_FIELD(occupiedAnti)
    TOVRIK_FIELD(occupiedDiag)
    TOVRIK_FIELD(bySide)
    TOVRIK_FIELD(key)
    TOVRIK_FIELD(pawnKey)
    TOVRIK_FIELD(castling)
#undef TOVRIK_FIELD
    for (int i = 0; i < a.historyCount && i < KeyHistorySize; ++i)
        if (a.keyHistory[i] != b.keyHistory[i]) return "keyHistory[" + std::to_string(i) + "]";
    return "";
}

// The checkers, count and pin rays of the side to move, as a search node computes them.
struct NodeInfo {
    Bitboard checkers = 0, orthoPins = 0, diagPins = 0, orthoDisc = 0, diagDisc = 0;
    int checks = 0;
    explicit NodeInfo(const Position& pos) {
        checks = findCheckers(pos, checkers);
        findPins(pos, checkers, orthoPins, diagPins);
        findDiscoveryRays(pos, orthoDisc, diagDisc);
    }
};

// The engine's reply to the position line and the go command through its
// pipes: positions with a single legal reply show which position was reached.
inline std::string bestMoveAfter(EngineProcess& engine, const std::string& positionLine,
                                 const std::string& go = "go depth 2") {
    engine.send(positionLine);
    engine.send(go);
    std::vector<std::string> seen;
    if (!engine.waitFor("bestmove", 20000, &seen)) return "(no bestmove)";
    std::string word = seen.back().substr(9);
    return word.substr(0, word.find(' '));
}

inline bool sideToMoveInCheck(const Position& pos) {
    return isSquareAttacked(pos, pos.sideToMove ^ 1, pos.kingSquare[pos.sideToMove]);
}
