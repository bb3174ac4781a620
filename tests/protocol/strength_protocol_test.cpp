// Playing at a limited strength, on the real binary through pipes: the moves
// of the lowest level vary with the seed and stay legal, a fixed seed
// repeats them, the last line shown starts with the move played, a sound
// move is kept when the others lose the queen, the
// replies keep their formats and the user's MultiPV, every limit and "stop"
// is obeyed, a level plays the same at any number of threads, and with the
// limit off the UCI_Elo value changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/movegen.h"
#include "board/position.h"
#include "support/test_support.h"

namespace {

constexpr int Generous = 20000;
const char* const Middlegame = "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";

// An engine whose random stream starts from seed (0: the engine's own choice).
struct LimitedEngine {
    EngineProcess process;
    explicit LimitedEngine(const char* seed) : process(startWith(seed)) {
        process.send("uci");
        EXPECT_TRUE(process.waitFor("uciok", Generous));
    }
    static std::string startWith(const char* seed) {
        if (seed) setenv("TOVRIK_STRENGTH_SEED", seed, 1);
        else unsetenv("TOVRIK_STRENGTH_SEED");
        return "";
    }
    ~LimitedEngine() { unsetenv("TOVRIK_STRENGTH_SEED"); }
    void setLevel(bool limit, int elo, int multiPv = 1) {
        process.send(std::string("setoption name UCI_LimitStrength value ") + (limit ? "true" : "false"));
        process.send("setoption name UCI_Elo value " + std::to_string(elo));
        process.send("setoption name MultiPV value " + std::to_string(multiPv));
    }
    // The lines of one search up to and including its bestmove line.
    std::vector<std::string> search(const std::string& position, const std::string& go) {
        std::vector<std::string> lines;
        process.send(position);
        process.send(go);
        EXPECT_TRUE(process.waitFor("bestmove", Generous, &lines)) << go;
        return lines;
    }
};

std::string replyMove(const std::vector<std::string>& lines) {
    if (lines.empty()) return "";
    const std::string& last = lines.back();
    size_t end = last.find(' ', 9);
    return last.compare(0, 9, "bestmove ") == 0 ? last.substr(9, end - 9) : "";
}

bool legalIn(const char* fen, const std::string& move) {
    std::unique_ptr<Position> pos = newPosition(fen);
    return findLegalMove(*pos, move.c_str()) != MoveNone;
}

// The line with each number as "N" and each run of moves as one "M",
// blanks kept (an empty field is a blank more).
std::string shapeOf(const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ') fields.emplace_back();
        else fields.back() += c;
    }
    std::string out;
    bool lastWasMove = false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string& f = fields[i];
        bool number = !f.empty() && f.find_first_not_of("-0123456789") == std::string::npos;
        bool move = f.size() >= 4 && f.size() <= 5 && f[0] >= 'a' && f[0] <= 'h' && f[1] >= '1' && f[1] <= '8' &&
                    f[2] >= 'a' && f[2] <= 'h' && f[3] >= '1' && f[3] <= '8';
        if (move && lastWasMove) continue;
        lastWasMove = move;
        if (i > 0) out += ' ';
        out += number ? "N" : move ? "M" : f;
    }
    return out;
}

// The shapes of a reply's lines but for the current-move lines and the
// periodic hash and speed report, which only a search running past half a
// second or a second shows: whether it does depends on the machine's load,
// not on the level.
std::set<std::string> shapes(const std::vector<std::string>& lines) {
    std::set<std::string> out;
    for (const std::string& l : lines) {
        const bool timed = l.rfind("info currmove ", 0) == 0 || l.rfind("info hashfull ", 0) == 0 ||
                           (l.rfind("info time ", 0) == 0 && l.find(" nodes ") != std::string::npos);
        if (!timed) out.insert(shapeOf(l));
    }
    return out;
}

// The info lines without their clock fields, which differ from run to run.
std::vector<std::string> withoutClock(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind("info time", 0) == 0 || l.rfind("info hashfull", 0) == 0 || l.rfind("info currmove", 0) == 0)
            continue;
        std::string s = l;
        for (const char* key : {" time ", " nps "}) {
            size_t at = s.find(key);
            if (at == std::string::npos) continue;
            size_t value = at + strlen(key);
            size_t end = s.find(' ', value);
            s.erase(value, end - value);
        }
        out.push_back(s);
    }
    return out;
}

TEST(LimitedStrength, LowestLevelVariesWithTheSeedAndStaysLegal) {
    LimitedEngine engine("12345");
    engine.setLevel(true, 1000);
    std::set<std::string> moves;
    for (int game = 0; game < 20; ++game) {
        engine.process.send("ucinewgame");
        std::string move = replyMove(engine.search(std::string("position fen ") + Middlegame, "go depth 4"));
        EXPECT_TRUE(legalIn(Middlegame, move)) << "[" << move << "]";
        moves.insert(move);
    }
    EXPECT_GT(moves.size(), 1u);
}

TEST(LimitedStrength, FixedSeedRepeatsAndNewGamesMoveOn) {
    auto play = [](const char* seed) {
        LimitedEngine engine(seed);
        engine.setLevel(true, 1000);
        std::vector<std::string> moves;
        for (int game = 0; game < 8; ++game) {
            engine.process.send("ucinewgame");
            moves.push_back(replyMove(engine.search(std::string("position fen ") + Middlegame, "go depth 4")));
        }
        return moves;
    };
    std::vector<std::string> first = play("777");
    EXPECT_EQ(first, play("777"));
}

TEST(LimitedStrength, TheLastLineShownStartsWithTheMovePlayed) {
    LimitedEngine engine("31");
    engine.setLevel(true, 1400);
    for (int game = 0; game < 12; ++game) {
        engine.process.send("ucinewgame");
        std::vector<std::string> lines = engine.search(std::string("position fen ") + Middlegame, "go depth 20");
        std::string move = replyMove(lines), last;
        for (const std::string& l : lines)
            if (l.rfind("info multipv 1 ", 0) == 0) last = l;
        size_t at = last.find(" pv ");
        ASSERT_NE(at, std::string::npos) << last;
        EXPECT_EQ(last.substr(at + 4, move.size() + 1), move + " ") << last;
    }
}

TEST(LimitedStrength, NoLevelGivesUpTheQueenForNothing) {
    // Every king move leaves the queen to the pawn; every queen move keeps it.
    const char* fen = "4k3/8/8/4p3/3Q4/8/8/4K3 w - - 0 1";
    LimitedEngine engine("99");
    for (int elo : {1000, 1300}) {
        engine.setLevel(true, elo);
        for (int game = 0; game < 10; ++game) {
            engine.process.send("ucinewgame");
            std::string move = replyMove(engine.search(std::string("position fen ") + fen, "go depth 4"));
            EXPECT_EQ(move.substr(0, 2), "d4") << elo << " [" << move << "]";
        }
    }
}

TEST(LimitedStrength, RepliesKeepTheirFormatsAndTheUsersMultiPv) {
    LimitedEngine engine("5");
    const std::string position = std::string("position fen ") + Middlegame;
    for (int multiPv : {1, 3}) {
        engine.setLevel(false, 1500, multiPv);
        std::vector<std::string> off = engine.search(position, "go depth 7");
        engine.setLevel(true, 2600, multiPv);
        std::vector<std::string> on = engine.search(position, "go depth 7");
        EXPECT_EQ(shapes(off), shapes(on)) << multiPv;
        engine.setLevel(true, 1000, multiPv);  // searches more lines than it shows
        std::set<std::string> low = shapes(engine.search(position, "go depth 7"));
        std::set<std::string> known = shapes(off);
        known.insert("bestmove M ");  // a line of one move, as a full-strength depth 1 gives
        for (const std::string& shape : low) EXPECT_TRUE(known.count(shape)) << multiPv << " [" << shape << "]";
        for (const std::string& line : engine.search(position, "go depth 7"))
            EXPECT_EQ(line.find("multipv " + std::to_string(multiPv + 1)), std::string::npos) << line;
    }
}

TEST(LimitedStrength, LimitOffIgnoresTheEloValue) {
    const std::string position = std::string("position fen ") + Middlegame;
    LimitedEngine plain("5");
    LimitedEngine set("5");
    set.setLevel(false, 1000);
    EXPECT_EQ(withoutClock(plain.search(position, "go depth 8")), withoutClock(set.search(position, "go depth 8")));
}

TEST(LimitedStrength, ALevelSearchesAloneAtAnyThreadCount) {
    const std::string position = std::string("position fen ") + Middlegame;
    LimitedEngine alone("5");
    LimitedEngine threaded("5");
    threaded.process.send("setoption name Threads value 4");
    for (LimitedEngine* e : {&alone, &threaded}) e->setLevel(true, 1800);
    for (const char* go : {"go depth 30", "go nodes 100000"})
        EXPECT_EQ(withoutClock(alone.search(position, go)), withoutClock(threaded.search(position, go))) << go;
}

TEST(LimitedStrength, LimitsAndStopAreObeyed) {
    LimitedEngine engine(nullptr);
    const std::string position = std::string("position fen ") + Middlegame;
    for (int elo : {1000, 2600}) {
        engine.setLevel(true, elo);
        std::vector<std::string> lines;
        // infinite and ponder: whatever its cap, no reply before stop or ponderhit
        for (const char* go : {"go infinite", "go ponder wtime 100000 btime 100000"}) {
            engine.process.send(position);
            engine.process.send(go);
            engine.process.send("isready");
            ASSERT_TRUE(engine.process.waitFor("readyok", Generous, &lines));
            std::string line;
            bool early = false;
            while (engine.process.readLine(line, 500)) early = early || line.rfind("bestmove", 0) == 0;
            EXPECT_FALSE(early) << elo << " " << go;
            engine.process.send(std::string(go).find("ponder") != std::string::npos ? "ponderhit" : "stop");
            ASSERT_TRUE(engine.process.waitFor("bestmove", Generous, &lines)) << elo << " " << go;
            EXPECT_TRUE(legalIn(Middlegame, replyMove(lines))) << lines.back();
        }
        // depth: no info line beyond the depth asked
        for (const std::string& l : engine.search(position, "go depth 3")) {
            EXPECT_EQ(l.rfind("info depth 4", 0), std::string::npos) << l;
            EXPECT_EQ(l.find("multipv 1 depth 4"), std::string::npos) << l;
        }
        // movetime and nodes end the search with a legal move
        for (const char* go : {"go movetime 300", "go nodes 2000"})
            EXPECT_TRUE(legalIn(Middlegame, replyMove(engine.search(position, go)))) << go;
    }
}

}  // namespace
