// A seeded protocol soak on the real binary, at one thread and at several:
// sessions of positions (walks from the start position and hand-picked ones
// with no legal move, one legal move, promotions), searches of every kind
// with their stops and ponderhits, "isready" during searches, and option
// changes between them. What a GUI relies on is checked on every search:
// exactly one bestmove per "go", legal in the position sent (0000 only when
// there is no legal move), its ponder move legal after it, every principal
// variation legal from the position, no line deeper than a depth limit,
// and "stop" and "isready" answered within a bound of seconds.
//
// Environment: TOVRIK_SOAK_SESSIONS (sessions per thread count, default
// 24), TOVRIK_SOAK_THREADS (thread counts, default "1 4"), TOVRIK_SOAK_SEED
// (added to every session's seed); TOVRIK_TEST_ENGINE (or its older name
// TOVRIK_SOAK_ENGINE) soaks another program instead of the engine of this
// build (see engineProgram). The worst latencies are printed.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Generous = 30000;       // ms for a reply that ends a limited search, sanitizer builds included
constexpr int AnswerBoundMs = 5000;   // ms within which "stop" and "isready" are answered

const char* const Fens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",  // mated
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  // stalemated
    "7k/8/8/8/8/8/6q1/7K w - - 0 1",   // one legal move
    "8/P6k/8/8/8/8/6Kp/8 w - - 0 1",   // promotions both ways
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1",  // mate in one
};

int msSince(Clock::time_point start) {
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

std::vector<std::string> tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// Plays the moves from pos; false at the first that is not legal there.
bool legalSequence(Position pos, const std::vector<std::string>& moves, size_t from) {
    for (size_t i = from; i < moves.size(); ++i) {
        Move m = findLegalMove(pos, moves[i].c_str());
        if (m == MoveNone) return false;
        UndoRecord undo;
        makeMove(pos, m, undo);
    }
    return true;
}

size_t countReplies(const std::vector<std::string>& lines) {
    size_t n = 0;
    for (const std::string& l : lines) n += l.compare(0, 9, "bestmove ") == 0;
    return n;
}

// What the sessions at one thread count found: the worst latencies, and
// each kind of fault with how often it came and its first example.
struct Worst {
    int stopMs = 0, readyMs = 0, searches = 0;
    std::map<std::string, std::pair<int, std::string>> faults;

    void record(const std::string& kind, const std::string& example) {
        auto& entry = faults[kind];
        if (entry.first++ == 0) entry.second = example;
    }
};

struct SoakSession {
    std::mt19937 rng;
    int threads;
    Worst& worst;
    EngineProcess engine;
    Position pos;
    std::string positionText;
    bool lost = false;

    uint32_t seed;

    SoakSession(uint32_t s, int threadCount, Worst& w) : rng(s), threads(threadCount), worst(w), seed(s) {}

    void fault(const std::string& kind, const std::string& example) {
        worst.record(kind, "seed " + std::to_string(seed) + ": " + example);
    }

    int pick(int n) { return int(rng() % uint32_t(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // A position command; pos follows it.
    std::string positionLine() {
        if (chance(30)) {
            const char* fen = Fens[pick(int(sizeof Fens / sizeof Fens[0]))];
            EXPECT_TRUE(setFromFen(pos, fen));
            return std::string("position fen ") + fen;
        }
        EXPECT_TRUE(setFromFen(pos, StartFen));
        std::string line = "position startpos moves";
        for (int i = pick(40); i > 0; --i) {
            MoveList legal;
            legal.count = 0;
            genRootMoves(pos, legal);
            if (legal.count == 0) break;
            Move m = legal.moves[pick(int(legal.count))];
            char text[16];
            moveToText(m, text);
            line += std::string(" ") + text;
            UndoRecord undo;
            makeMove(pos, m, undo);
        }
        return line;
    }

    // Reads lines into seen until one starts with prefix; the time it took
    // goes to ms. False (and a failure) when none comes within the timeout.
    // A session that misses a reply ends there: what the engine does next
    // is no longer known.
    bool readUntil(const char* prefix, int timeoutMs, std::vector<std::string>& seen, int* ms = nullptr) {
        auto start = Clock::now();
        const size_t before = seen.size();
        bool found = engine.waitFor(prefix, timeoutMs, &seen);
        if (ms) *ms = msSince(start);
        // A Windows engine ends its lines with CR LF, as GUIs there expect.
        for (size_t i = before; i < seen.size(); ++i)
            if (!seen[i].empty() && seen[i].back() == '\r') seen[i].pop_back();
        if (!found) {
            fault(std::string("no ") + prefix + " within " + std::to_string(timeoutMs) + " ms", positionText);
            lost = true;
        }
        return found;
    }

    void noteReady(int ms) {
        if (ms >= AnswerBoundMs) fault("isready answered late", positionText);
        if (ms > worst.readyMs) worst.readyMs = ms;
    }

    // The lines of one search, its bestmove last, against the position.
    void check(const std::vector<std::string>& lines, int depthLimit) {
        MoveList legal;
        legal.count = 0;
        genRootMoves(pos, legal);
        int replies = 0;
        for (const std::string& line : lines) {
            std::vector<std::string> t = tokens(line);
            if (t.empty()) continue;
            if (t[0] == "bestmove") {
                ++replies;
                const std::string example = line + "\nafter " + positionText;
                if (legal.count == 0) {
                    if (line != "bestmove 0000 ") fault("a move where there is none", example);
                } else if (t.size() < 2 || !legalSequence(pos, {t[1]}, 0)) {
                    fault("an illegal bestmove", example);
                } else if (t.size() >= 4 && (t[2] != "ponder" || !legalSequence(pos, {t[1], t[3]}, 0))) {
                    fault("an illegal ponder move", example);
                }
                continue;
            }
            if (t[0] != "info" || (t.size() >= 2 && t[1] == "string")) continue;
            for (size_t i = 0; i + 1 < t.size(); ++i) {
                if (t[i] == "depth" && depthLimit > 0 && atoi(t[i + 1].c_str()) > depthLimit)
                    fault("a line past the depth limit", line + "\nafter " + positionText);
                if (t[i] == "pv") {
                    if (!legalSequence(pos, t, i + 1)) fault("an illegal pv", line + "\nafter " + positionText);
                    break;
                }
            }
        }
        if (replies != 1) fault("not one bestmove per go", positionText);
    }

    // One search of a random kind with what may come during it.
    void search() {
        positionText = positionLine();
        engine.send(positionText);
        int depth = 0;
        bool waits = false;  // ends only by "stop" (or "ponderhit" then its clock)
        std::string go;
        switch (pick(7)) {
            case 0: depth = 1 + pick(6); go = "go depth " + std::to_string(depth); break;
            case 1: go = "go movetime " + std::to_string(5 + pick(60)); break;
            case 2: go = "go nodes " + std::to_string(100 + pick(30000)); break;
            case 3: {
                const std::string clock = std::to_string(100 + pick(3000)), inc = std::to_string(pick(50));
                go = "go wtime " + clock + " btime " + clock + " winc " + inc + " binc " + inc;
                break;
            }
            case 4: go = "go infinite"; waits = true; break;
            case 5: go = "go ponder wtime 1000 btime 1000"; waits = true; break;
            default:
                depth = 1 + pick(5);
                go = "go infinite depth " + std::to_string(depth);
                waits = true;
                break;
        }
        positionText += "\n" + go;
        std::vector<std::string> lines;
        engine.send(go);
        if (chance(40)) {
            pause(pick(40));
            int ms = 0;
            engine.send("isready");
            if (!readUntil("readyok", Generous, lines, &ms)) return;
            noteReady(ms);
        }
        if (waits) {
            pause(pick(80));
            const bool hit = go.find("ponder") != std::string::npos && chance(50);
            auto start = Clock::now();
            engine.send(hit ? "ponderhit" : "stop");
            if (!readUntil("bestmove", Generous, lines)) return;
            const int ms = msSince(start);
            if (!hit) {
                if (ms >= AnswerBoundMs) fault("stop answered late", positionText);
                if (ms > worst.stopMs) worst.stopMs = ms;
            }
        } else if (countReplies(lines) == 0 && !readUntil("bestmove", Generous, lines)) {
            return;  // a quick search may have replied before the readyok
        }
        // A second reply to the same go would come before this readyok.
        int ms = 0;
        engine.send("isready");
        if (!readUntil("readyok", Generous, lines, &ms)) return;
        noteReady(ms);
        check(lines, depth);
        ++worst.searches;
    }

    void run(int searches) {
        ASSERT_TRUE(engine.pid > 0);
        std::vector<std::string> lines;
        engine.send("uci");
        if (!readUntil("uciok", Generous, lines)) return;
        engine.send("setoption name Threads value " + std::to_string(threads));
        for (int i = 0; i < searches && !lost; ++i) {
            switch (pick(8)) {
                case 0: engine.send("ucinewgame"); break;
                case 1: engine.send(std::string("setoption name Hash value ") + (chance(50) ? "8" : "16")); break;
                case 2: engine.send("setoption name Clear Hash"); break;
                default: break;
            }
            search();
        }
        if (lost) return;  // the process is killed
        engine.send("quit");
        if (engine.waitExit(Generous) != 0) fault("quit without exit status 0", positionText);
    }
};

int environmentNumber(const char* name, int fallback) {
    const char* text = getenv(name);
    return text && *text ? atoi(text) : fallback;
}

TEST(Soak, SeededSessionsKeepWhatAGuiReliesOn) {
    initTables();
    const int sessions = environmentNumber("TOVRIK_SOAK_SESSIONS", 24);
    const uint32_t seedBase = uint32_t(environmentNumber("TOVRIK_SOAK_SEED", 0));
    const char* threadText = getenv("TOVRIK_SOAK_THREADS");
    std::vector<std::string> counts = tokens(threadText && *threadText ? threadText : "1 4");
    for (const std::string& count : counts) {
        const int threads = atoi(count.c_str());
        Worst worst;
        for (int s = 0; s < sessions; ++s) {
            const uint32_t seed = seedBase + uint32_t(s) * 7919u + uint32_t(threads);
            SoakSession session(seed, threads, worst);
            session.run(8);
        }
        printf("soak: %d threads, %d sessions, %d searches, worst stop %d ms, worst isready %d ms\n", threads,
               sessions, worst.searches, worst.stopMs, worst.readyMs);
        for (const auto& [kind, found] : worst.faults)
            ADD_FAILURE() << threads << " threads: " << kind << " (" << found.first << " times), first:\n"
                          << found.second;
    }
}

}  // namespace
