// What the tests of the "go" command on the real binary share: bounded
// waits for lines, the reply and info-line formats, the legality of a
// reply, and the test positions.
#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

using Clock = std::chrono::steady_clock;

inline constexpr int Generous = 20000;  // ms: a reply that should come "at once"

inline int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The engine started and past its start-up, so that timings measure the search.
inline void startEngine(EngineProcess& engine) {
    engine.send("isready");
    ASSERT_TRUE(engine.waitFor("readyok", Generous));
}

// Sends a go line and collects everything up to the bestmove line.
inline bool goAndWait(EngineProcess& engine, const std::string& go, std::vector<std::string>& lines,
               int timeoutMs = Generous) {
    lines.clear();
    engine.send(go);
    return engine.waitFor("bestmove", timeoutMs, &lines);
}

// No line at all arrives within ms (the search is still running silently or not).
inline bool noBestmoveWithin(EngineProcess& engine, int ms, std::vector<std::string>* seen = nullptr) {
    auto start = Clock::now();
    std::string line;
    while (msSince(start) < ms) {
        if (!engine.readLine(line, ms - msSince(start))) return true;
        if (seen) seen->push_back(line);
        if (line.rfind("bestmove", 0) == 0) return false;
    }
    return true;
}

inline bool isMoveText(const std::string& t) {
    return (t.size() == 4 || (t.size() == 5 && strchr("qnrb", t[4]))) && t[0] >= 'a' && t[0] <= 'h' &&
           t[1] >= '1' && t[1] <= '8' && t[2] >= 'a' && t[2] <= 'h' && t[3] >= '1' && t[3] <= '8';
}

inline bool isNumber(const std::string& t, bool sign) {
    size_t i = sign && !t.empty() && t[0] == '-' ? 1 : 0;
    if (i == t.size()) return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return false;
    return true;
}

// Fields between single blanks; a line ending with a blank ends with an empty field.
inline std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ' ') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// "bestmove M " or "bestmove M  ponder P ", byte for byte.
struct Reply {
    bool wellFormed = false;
    std::string move, ponder;
};

inline Reply parseReply(const std::string& line) {
    Reply r;
    std::vector<std::string> f = fields(line);
    if (f.size() == 3 && f[0] == "bestmove" && isMoveText(f[1]) && f[2].empty()) {
        r.wellFormed = true;
        r.move = f[1];
    } else if (f.size() == 6 && f[0] == "bestmove" && isMoveText(f[1]) && f[2].empty() && f[3] == "ponder" &&
               isMoveText(f[4]) && f[5].empty()) {
        r.wellFormed = true;
        r.move = f[1];
        r.ponder = f[4];
    }
    return r;
}

inline std::string bestMoveOf(const std::string& reply) {
    Reply r = parseReply(reply);
    return r.wellFormed ? r.move : "malformed:" + reply;
}

// "info multipv K depth D seldepth S score cp|mate N [wdl W D L] hashfull H
// time T nodes N nps N pv M1 M2 ... " with a blank after each move; the
// fields of a scored line, or none when the line has another shape.
struct PvLine {
    bool ok = false;
    int rank = 0, depth = 0, seldepth = 0, score = 0;
    bool mate = false, hasWdl = false;
    int wdl[3] = {0, 0, 0};
    std::vector<std::string> moves;
};

inline PvLine parsePvLine(const std::string& line) {
    PvLine p;
    std::vector<std::string> f = fields(line);
    size_t i = 0;
    auto word = [&](const char* w) { return i < f.size() && f[i] == w ? (++i, true) : false; };
    auto number = [&](int& out, bool sign) {
        if (i >= f.size() || !isNumber(f[i], sign)) return false;
        out = atoi(f[i++].c_str());
        return true;
    };
    auto any = [&]() { return i < f.size() && isNumber(f[i], false) ? (++i, true) : false; };
    int hashfull = 0;
    if (!word("info") || !word("multipv") || !number(p.rank, false) || !word("depth") || !number(p.depth, false) ||
        !word("seldepth") || !number(p.seldepth, false) || !word("score"))
        return p;
    p.mate = word("mate");
    if (!p.mate && !word("cp")) return p;
    if (!number(p.score, true)) return p;
    if (word("wdl")) {
        p.hasWdl = true;
        for (int& w : p.wdl)
            if (!number(w, false)) return p;
    }
    if (!word("hashfull") || !number(hashfull, false) || hashfull > 1000 || !word("time") || !any() ||
        !word("nodes") || !any() || !word("nps") || !any() || !word("pv"))
        return p;
    for (; i + 1 < f.size(); ++i) {
        if (!isMoveText(f[i])) return p;
        p.moves.push_back(f[i]);
    }
    p.ok = i + 1 == f.size() && f.back().empty() && !p.moves.empty();
    return p;
}

inline bool isPvLine(const std::string& line, int minDepth, int maxDepth) {
    PvLine p = parsePvLine(line);
    return p.ok && p.rank == 1 && p.depth >= minDepth && p.depth <= maxDepth;
}

// Whether text is a legal move of the position described by the position line's FEN.
inline bool isLegal(const char* fen, const std::string& text) {
    static bool tables = (initTables(), true);
    (void)tables;
    static Position pos;
    if (!setFromFen(pos, fen)) return false;
    return findLegalMove(pos, text.c_str()) != MoveNone;
}

inline const char* const Positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
};

// The node count of the last info line that has one, or 0 without such a line.
inline uint64_t lastInfoNodes(const std::vector<std::string>& lines) {
    uint64_t nodes = 0;
    for (const std::string& l : lines) {
        std::vector<std::string> f = fields(l);
        if (f.empty() || f[0] != "info") continue;
        for (size_t i = 0; i + 1 < f.size(); ++i)
            if (f[i] == "nodes" && isNumber(f[i + 1], false)) nodes = std::stoull(f[i + 1]);
    }
    return nodes;
}

// What a match runner's compliance check asks of every reply (fastchess
// --compliance): a scored line before "bestmove", also at clocks too short
// for the third iteration and at node limits, whose line starts with the
// move played and, when there is one, the ponder move.
inline void expectScoredLineBeforeEveryReply(EngineProcess& engine) {
    const char* const gos[] = {
        "go wtime 100 btime 100", "go btime 100 wtime 100", "go wtime 100 winc 100 btime 100 binc 100",
        "go wtime 10 btime 10",   "go movetime 1",          "go nodes 1",
        "go nodes 300",           "go depth 1",             "go depth 2",
    };
    for (const char* fen : {Positions[0], Positions[1], Positions[2], Positions[3]}) {
        for (const char* go : gos) {
            SCOPED_TRACE(std::string(fen) + " / " + go);
            engine.send(std::string("position fen ") + fen);
            std::vector<std::string> lines;
            ASSERT_TRUE(goAndWait(engine, go, lines));
            const Reply reply = parseReply(lines.back());
            ASSERT_TRUE(reply.wellFormed) << lines.back();
            std::string last;
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                if (lines[i].find(" score ") == std::string::npos) continue;
                EXPECT_TRUE(parsePvLine(lines[i]).ok) << lines[i];
                last = lines[i];
            }
            ASSERT_FALSE(last.empty()) << "no scored line before " << lines.back();
            const PvLine pv = parsePvLine(last);
            ASSERT_TRUE(pv.ok) << last;
            EXPECT_EQ(pv.moves.front(), reply.move) << last;
            if (!reply.ponder.empty()) {
                EXPECT_TRUE(pv.moves.size() >= 2 && pv.moves[1] == reply.ponder) << last;
            }
        }
    }
}
