// Random protocol sessions with fixed seeds on the real binary: valid and
// garbled commands mixed (bad FENs, illegal and garbled moves, overlong
// lines, random bytes, CR LF line ends, stop and ponderhit at once after go).
// Every "isready" must be answered, every "go" must get one well-formed
// "bestmove" with a legal move of the position the engine was given (0000
// when there is none), and the session must end with exit status 0.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

constexpr int Generous = 30000;  // ms for any one reply, sanitizer builds included

const char* const Fens[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1",  // mated
    "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",  // stalemate
    "7k/8/8/8/8/8/6q1/7K w - - 0 1",   // one legal move
    "8/P6k/8/8/8/8/6Kp/8 w - - 0 1",   // promotions both ways
};

const char* const GoLines[] = {
    "go depth 1", "go depth 3", "go depth 0", "go depth -2", "go nodes 1", "go nodes 500",
    "go nodes 3000", "go movetime 1", "go movetime 5", "go movetime -5", "go mate 1", "go mate 2",
    "go wtime 50 btime 50", "go wtime 0 btime 0", "go wtime -100 btime -100",
    "go wtime 100 btime 100 winc 5000 binc 5000", "go wtime 300 btime 300 movestogo 1",
    "go btime 20", "go", "go depth", "go nodes x", "go wtime 1000 btime 1000 movetime 3",
    "go depth 2 searchmoves", "go depth 2 searchmoves zz",
};

const char* const GarbledMoves[] = {"e2e5", "zz", "a1a1", "0000", "e7e8x", "h9h1", "e2e4e4e4", "@@@@"};

const char* const OptionLines[] = {
    "ucinewgame", "setoption name MultiPV value 3", "setoption name MultiPV value 1",
    "setoption name Hash value 8", "setoption name Hash value 16", "setoption name Clear Hash",
    "setoption name Rate of play value fast", "setoption name Rate of play value normal",
    "setoption name Hash value -5", "setoption name MultiPV value 99", "stop", "ponderhit",
    "setoption name Move Overhead value 0", "setoption name Move Overhead value 1000",
};

// What the engine holds: unknown after a command whose effect the session
// does not model (a garbled FEN).
struct Model {
    Position pos;
    bool known = true;
    bool empty = true;  // before the first position: nothing to move
};

bool wellFormedReply(const std::string& line, std::string& move) {
    if (line.compare(0, 9, "bestmove ") != 0) return false;
    size_t end = line.find(' ', 9);
    if (end == std::string::npos) return false;
    move = line.substr(9, end - 9);
    std::string rest = line.substr(end);
    if (rest == " ") return true;
    return rest.compare(0, 9, "  ponder ") == 0 && rest.size() > 10 && rest.back() == ' ' &&
           rest.find(' ', 9) == rest.size() - 1;
}

struct Session {
    std::mt19937 rng;
    EngineProcess engine;
    Model model;
    int pendingReady = 0;

    explicit Session(uint32_t seed) : rng(seed) {}

    int pick(int n) { return int(rng() % uint32_t(n)); }
    bool chance(int percent) { return pick(100) < percent; }

    // A random line of bytes that starts no command and names none that a
    // search serves.
    std::string garbage() {
        std::string s;
        int kind = pick(4);
        if (kind == 0) {
            s.assign(size_t(pick(3) == 0 ? 70000 : 600), 'x');
        } else if (kind == 1) {
            for (int i = pick(80) + 1; i > 0; --i) s += char(pick(256));
        } else if (kind == 2) {
            s = "position fen ";
            const char* alphabet = "pnbrqkPNBRQK12345678/ wb-KQkq";
            for (int i = pick(70); i > 0; --i) s += alphabet[pick(int(strlen(alphabet)))];
            return s;  // a garbled FEN: the engine takes it or is left without a position
        } else {
            // No command starts with these letters: taken as they are.
            const char* alphabet = "abcdefgh12345678 \t\r";
            for (int i = pick(40) + 1; i > 0; --i) s += alphabet[pick(int(strlen(alphabet)))];
            return s;
        }
        for (char& c : s)
            if (c == '\n') c = ' ';
        for (const char* word : {"quit", "stop", "ponderhit", "isready"})
            for (size_t at = s.find(word); at != std::string::npos; at = s.find(word)) s[at] = '_';
        return "x" + s;
    }

    void sendPosition() { engine.send(positionLine()); }

    // A position command; the model follows it.
    std::string positionLine() {
        const char* fen = Fens[pick(int(sizeof Fens / sizeof Fens[0]))];
        bool start = chance(25);
        std::string line = start ? "position startpos" : std::string("position fen ") + fen;
        EXPECT_TRUE(setFromFen(model.pos, start ? StartFen : fen));
        model.known = true;
        model.empty = false;
        int plies = pick(chance(10) ? 200 : 25);
        bool anyMoves = plies > 0 || chance(20);
        if (anyMoves) line += " moves";
        bool playing = true;
        for (int i = 0; i < plies; ++i) {
            MoveList legal;
            legal.count = 0;
            genLegalMoves(model.pos, legal);
            if (legal.count == 0) break;
            char text[16];
            if (chance(5)) {
                // The engine stops at the first token that names no legal move.
                std::string bad = GarbledMoves[pick(int(sizeof GarbledMoves / sizeof GarbledMoves[0]))];
                line += " " + bad;
                if (playing && findLegalMove(model.pos, bad.c_str()) == MoveNone) playing = false;
                if (!playing) continue;
                Move m = findLegalMove(model.pos, bad.c_str());
                UndoRecord undo;
                makeMove(model.pos, m, undo);
                continue;
            }
            Move m = legal.moves[pick(int(legal.count))];
            moveToText(m, text);
            line += std::string(" ") + text;
            if (playing) {
                UndoRecord undo;
                makeMove(model.pos, m, undo);
            }
        }
        if (chance(20)) line += "\r";  // CR LF line end
        if (chance(10)) line += "  ";
        return line;
    }

    // One go with its stop or ponderhit; checks the reply.
    void sendGo() {
        std::string go;
        bool waits = false;
        int kind = pick(10);
        if (kind == 0) {
            go = "go infinite";
            waits = true;
        } else if (kind == 1) {
            go = chance(50) ? "go ponder wtime 100 btime 100" : "go ponder";
            waits = true;
        } else {
            go = GoLines[pick(int(sizeof GoLines / sizeof GoLines[0]))];
        }
        std::string text = go + (chance(15) ? "\r" : "");
        if (chance(20)) text += "\nisready", ++pendingReady;
        if (chance(15)) {
            // Read by the search or, once it has ended, by the command loop:
            // it must not be a command for either.
            std::string g = garbage().substr(0, 400);
            text += (g.compare(0, 8, "position") == 0 ? "\nx" : "\n") + g;
        }
        if (waits || chance(20)) {
            const char* ender = waits ? (chance(70) ? "stop" : "ponderhit") : (chance(50) ? "stop" : "ponderhit");
            text += std::string("\n") + ender;
            // ponderhit on a search without a clock ends it at the next check.
        }
        // A GUI whose ponder move was not played: stop, the real position and
        // the next go in one write. The first reply belongs to the old position.
        bool chained = waits && chance(40);
        Model before = model;
        if (chained) text += "\nstop\n" + positionLine() + "\ngo depth 2";
        engine.send(text);
        if (chained) {
            Model after = model;
            model = before;
            checkReply(go);
            model = after;
            go = "go depth 2 after a stop";
        }
        checkReply(go);
    }

    void checkReply(const std::string& go) {
        std::vector<std::string> seen;
        ASSERT_TRUE(engine.waitFor("bestmove", Generous, &seen)) << "no reply to " << go;
        for (size_t i = 0; i + 1 < seen.size(); ++i) {
            if (seen[i] == "readyok") {
                --pendingReady;
                continue;
            }
            ASSERT_EQ(seen[i].compare(0, 5, "info "), 0) << "unexpected line " << seen[i];
        }
        std::string move;
        ASSERT_TRUE(wellFormedReply(seen.back(), move)) << "reply '" << seen.back() << "' to " << go;
        if (!model.known) return;
        MoveList legal;
        legal.count = 0;
        if (!model.empty) genLegalMoves(model.pos, legal);
        if (legal.count == 0) {
            EXPECT_EQ(move, "0000") << go;
        } else {
            EXPECT_NE(findLegalMove(model.pos, move.c_str()), MoveNone) << move << " after " << go;
        }
    }

    void expectReady() {
        engine.send("isready");
        ++pendingReady;
        std::string line;
        while (pendingReady > 0) {
            ASSERT_TRUE(engine.readLine(line, Generous)) << "readyok missing";
            if (line.compare(0, 12, "info string ") == 0) continue;  // a refused FEN or move
            ASSERT_EQ(line, "readyok");
            --pendingReady;
        }
    }

    void run(int steps) {
        engine.send("uci");
        ASSERT_TRUE(engine.waitFor("uciok", Generous));
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            int r = pick(100);
            if (r < 25) {
                sendPosition();
            } else if (r < 55) {
                sendGo();
            } else if (r < 63) {
                expectReady();
            } else if (r < 71) {
                engine.send(OptionLines[pick(int(sizeof OptionLines / sizeof OptionLines[0]))]);
            } else {
                std::string g = garbage();
                // A garbled FEN is either taken as it is or leaves no position.
                if (g.compare(0, 13, "position fen ") == 0) {
                    Position taken;
                    model.empty = !setFromFen(taken, g.c_str() + 13);
                    if (!model.empty) model.pos = taken;
                    model.known = true;
                }
                engine.send(g + (chance(20) ? "\r" : ""));
            }
        }
        if (::testing::Test::HasFailure()) return;
        expectReady();
        if (chance(50)) engine.send("quit");
        else engine.closeInput();
        EXPECT_EQ(engine.waitExit(Generous), 0);
    }
};

TEST(ProtocolFuzz, RandomSessionsGetExactReplies) {
    initTables();
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Session session(seed);
        session.run(250);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << seed;
    }
}

}  // namespace
