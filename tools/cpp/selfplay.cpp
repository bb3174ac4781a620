// tovrik-selfplay: plays complete games between two UCI engines (by default
// the engine against itself) through pipes, from the openings of an EPD file
// with each colour, under clocks with increment. The games are adjudicated by
// the engine's own rules: legality of every reply, mate and stalemate, the
// fifty-move rule, threefold repetition, bare kings, a ply cap. Reports wins,
// draws and losses, illegal moves, crashes, time losses and the average depth.
//
//   tovrik-selfplay [--engine PATH] [--opponent PATH] [--option NAME=VALUE]...
//                   [--opponent-option NAME=VALUE]... [--time MS] [--inc MS]
//                   [--openings FILE] [--games N] [--dir DIR] [--verbose]
//                   [--opponent-dir DIR] [--rounds N] [--random-plies N]
//                   [--seed N] [--record FILE] [--record-skip N] [--depth N]
//                   [--nodes N]
//
// --depth searches every move to that depth ("go depth N") instead of
// playing on the clocks, --nodes to that node count ("go nodes N"). --opponent-dir runs the opponent in its own working directory (so that it
// reads its own Parameters.txt). --rounds plays the opening list N times; with
// --random-plies each opening is followed by N random legal moves, drawn from
// --seed, the round and the opening, and shared by the two games of the pair.
// --record appends the quiet positions of every game that ended by the rules
// to FILE, one "FEN | RESULT" line each (RESULT 1, 0.5 or 0 for White): not
// the first --record-skip plies after the random moves, not in check, not
// where the mover's choice was a capture or promotion, not under a mate score.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/position.h"
#include "board/queries.h"
#include "tools/cpp/support/child_process.h"

namespace {

int64_t nowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// One of the two players: its command line, its options and the process.
struct UciEngine {
    std::string path;
    std::string name;
    std::vector<std::string> options;  // NAME=VALUE
    ChildProcess process;

    bool start(const std::string& dir) {
        if (!process.start(path, dir)) return false;
        send("uci");
        if (!process.waitFor("uciok", 10000)) return false;
        for (const std::string& o : options) {
            size_t eq = o.find('=');
            if (eq == std::string::npos) send("setoption name " + o);
            else send("setoption name " + o.substr(0, eq) + " value " + o.substr(eq + 1));
        }
        return ready(10000);
    }

    void stop() {
        send("quit");
        process.finish(1000);
    }

    void send(const std::string& line) { process.send(line); }
    bool dead() const { return process.ended; }

    // Next line before the deadline, a carriage return at its end dropped;
    // false on timeout or when the engine died.
    bool readLine(std::string& line, int64_t deadline) {
        const int64_t left = deadline - nowMs();
        if (left <= 0 || !process.readLine(line, int(left))) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    bool ready(int timeoutMs) {
        send("isready");
        return process.waitFor("readyok", timeoutMs);
    }
};

struct SideStats {
    int wins = 0, draws = 0, losses = 0;
    int illegal = 0, crashes = 0, timeLosses = 0;
    int64_t depthSum = 0, depthMoves = 0;
};

enum Outcome { WhiteWins, BlackWins, Draw, NotPlayed };

struct GameResult {
    Outcome outcome;
    std::string reason;
    int loserFault = -1;  // side whose illegal move, crash or time loss ended it
    int faultKind = 0;    // 1 illegal, 2 crash, 3 time
};

bool bareMaterial(const Position& pos) {
    if (pos.pieces[Pawn] | pos.pieces[Rook] | pos.pieces[Queen]) return false;
    return popCount(pos.pieces[Knight] | pos.pieces[Bishop]) <= 1;
}

// With a fixed depth the clocks are not used; a reply later than this is a hang.
int fixedDepth = 0;
int64_t fixedNodes = 0;
constexpr int64_t FixedDepthWaitMs = 120000;

// Plays one game; players[0] has White. Depths go to stats of each player.
GameResult playGame(UciEngine* players[2], SideStats* stats[2], const std::string& fen,
                    const std::vector<std::string>& prelude, int64_t baseMs, int64_t incMs, bool verbose,
                    int recordSkip, std::vector<std::string>* record) {
    static Position pos;
    if (!setFromFen(pos, fen.c_str())) return {NotPlayed, "opening refused"};
    std::vector<uint64_t> keys{pos.key};
    std::string moves;
    for (const std::string& text : prelude) {
        Move m = findLegalMove(pos, text.c_str());
        if (m == MoveNone) break;
        UndoRecord undo;
        makeMove(pos, m, undo);
        keys.push_back(pos.key);
        moves += " " + text;
    }
    int64_t clock[2] = {baseMs, baseMs};
    for (int side = 0; side < 2; ++side) {
        players[side]->send("ucinewgame");
        players[side]->ready(10000);
    }
    for (int ply = 0;; ++ply) {
        MoveList legal;
        legal.count = 0;
        genRootMoves(pos, legal);
        int stm = pos.sideToMove;
        Bitboard checkers;
        if (legal.count == 0) {
            if (findCheckers(pos, checkers))
                return {stm == White ? BlackWins : WhiteWins, "checkmate"};
            return {Draw, "stalemate"};
        }
        if (pos.fiftyCount >= 100) return {Draw, "fifty moves"};
        int repeats = 0;
        for (uint64_t k : keys) repeats += k == pos.key;
        if (repeats >= 3) return {Draw, "repetition"};
        if (bareMaterial(pos)) return {Draw, "insufficient material"};
        if (ply >= 600) return {Draw, "ply cap"};

        UciEngine& e = *players[stm];
        std::string position = "position fen " + fen + (moves.empty() ? "" : " moves" + moves);
        e.send(position);
        char go[160];
        const bool unclocked = fixedDepth > 0 || fixedNodes > 0;
        if (fixedDepth > 0)
            snprintf(go, sizeof go, "go depth %d", fixedDepth);
        else if (fixedNodes > 0)
            snprintf(go, sizeof go, "go nodes %lld", (long long)fixedNodes);
        else
            snprintf(go, sizeof go, "go wtime %lld btime %lld winc %lld binc %lld", (long long)clock[0],
                     (long long)clock[1], (long long)incMs, (long long)incMs);
        int64_t start = nowMs();
        e.send(go);
        // Wait until well past the clock: a late reply is a time loss, no reply a hang.
        int64_t deadline = start + (unclocked ? FixedDepthWaitMs : clock[stm] + 2000);
        std::string line, best;
        int depth = 0;
        bool replied = false, mateScore = false;
        while (e.readLine(line, deadline)) {
            // The depth of the last principal variation reported.
            size_t at = line.find(" depth ");
            if (line.rfind("info", 0) == 0 && at != std::string::npos && line.find(" pv ") != std::string::npos) {
                depth = atoi(line.c_str() + at + 7);
                mateScore = line.find(" score mate ") != std::string::npos;
            }
            if (line.rfind("bestmove ", 0) == 0) {
                best = line.substr(9);
                best = best.substr(0, best.find(' '));
                replied = true;
                break;
            }
        }
        int64_t used = nowMs() - start;
        Outcome loss = stm == White ? BlackWins : WhiteWins;
        if (!replied) {
            if (e.dead()) return {loss, "crash", stm, 2};
            return {loss, "no reply", stm, 3};
        }
        if (!unclocked) {
            clock[stm] -= used;
            if (clock[stm] < 0) return {loss, "time", stm, 3};
            clock[stm] += incMs;
        }
        stats[stm]->depthSum += depth;
        stats[stm]->depthMoves += 1;
        Move m = best.size() >= 4 ? findLegalMove(pos, best.c_str()) : MoveNone;
        if (m == MoveNone) return {loss, "illegal move " + best, stm, 1};
        if (record && ply >= recordSkip && !mateScore && !isCapture(m) && !isPromotion(m) &&
            !findCheckers(pos, checkers)) {
            char text[FenSize];
            writeFen(pos, text);
            record->push_back(text);
        }
        UndoRecord undo;
        makeMove(pos, m, undo);
        keys.push_back(pos.key);
        moves += " " + best;
        if (verbose) printf("%s ", best.c_str());
    }
}

// Random legal moves after an opening; stops early where the game would end.
std::vector<std::string> randomPrelude(const std::string& fen, int plies, uint32_t seed) {
    std::vector<std::string> line;
    static Position pos;
    if (plies <= 0 || !setFromFen(pos, fen.c_str())) return line;
    std::mt19937 rng(seed);
    for (int i = 0; i < plies; ++i) {
        MoveList legal;
        legal.count = 0;
        genRootMoves(pos, legal);
        if (legal.count <= 1) break;
        Move m = legal.moves[rng() % uint32_t(legal.count)];
        char text[16];
        moveToText(m, text);
        line.push_back(text);
        UndoRecord undo;
        makeMove(pos, m, undo);
    }
    return line;
}

std::vector<std::string> readOpenings(const std::string& path) {
    std::vector<std::string> fens;
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return fens;
    char buf[1024];
    while (fgets(buf, sizeof buf, f)) {
        // The first four fields of an EPD line; counters start afresh.
        char a[128], b[8], c[8], d[8];
        if (sscanf(buf, "%127s %7s %7s %7s", a, b, c, d) != 4) continue;
        const std::string fen = std::string(a) + " " + b + " " + c + " " + d + " 0 1";
        static Position pos;
        if (setFromFen(pos, fen.c_str())) fens.push_back(fen);
        else fprintf(stderr, "opening refused: %s\n", fen.c_str());
    }
    fclose(f);
    return fens;
}

std::string siblingEngine(const char* argv0) {
    std::string self = argv0;
    size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/tovrik";
}

}  // namespace

int main(int argc, char** argv) {
    UciEngine a, b;
    a.path = siblingEngine(argv[0]);
    b.path = "";
    std::string openings = "data/openings.epd";  // relative to the repository root
    std::string dir;
    int64_t baseMs = 2000, incMs = 50;
    int maxOpenings = 1 << 30;
    bool verbose = false;
    std::string opponentDir, recordPath;
    bool opponentDirGiven = false;
    int rounds = 1, randomPlies = 0, recordSkip = 8;
    uint32_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--engine") a.path = next();
        else if (arg == "--opponent") b.path = next();
        else if (arg == "--option") a.options.push_back(next());
        else if (arg == "--opponent-option") b.options.push_back(next());
        else if (arg == "--time") baseMs = atoll(next().c_str());
        else if (arg == "--inc") incMs = atoll(next().c_str());
        else if (arg == "--openings") openings = next();
        else if (arg == "--games") maxOpenings = atoi(next().c_str());
        else if (arg == "--dir") dir = next();
        else if (arg == "--verbose") verbose = true;
        else if (arg == "--opponent-dir") opponentDir = next(), opponentDirGiven = true;
        else if (arg == "--depth") fixedDepth = atoi(next().c_str());
        else if (arg == "--nodes") fixedNodes = atoll(next().c_str());
        else if (arg == "--rounds") rounds = atoi(next().c_str());
        else if (arg == "--random-plies") randomPlies = atoi(next().c_str());
        else if (arg == "--seed") seed = uint32_t(strtoul(next().c_str(), nullptr, 10));
        else if (arg == "--record") recordPath = next();
        else if (arg == "--record-skip") recordSkip = atoi(next().c_str());
        else {
            fprintf(stderr, "unknown argument %s\n", arg.c_str());
            return 2;
        }
    }
    if (b.path.empty()) b.path = a.path;
    // The engines run in --dir: relative paths must not depend on it.
    for (UciEngine* e : {&a, &b}) {
        char resolved[4096];
        if (realpath(e->path.c_str(), resolved)) e->path = resolved;
    }
    a.name = "A:" + a.path;
    b.name = "B:" + b.path;

    initTables();
    std::vector<std::string> fens = readOpenings(openings);
    if (fens.empty()) {
        fprintf(stderr, "no openings in %s\n", openings.c_str());
        return 2;
    }
    if (int(fens.size()) > maxOpenings) fens.resize(size_t(maxOpenings));
    if (!opponentDirGiven) opponentDir = dir;
    FILE* recordFile = nullptr;
    if (!recordPath.empty() && !(recordFile = fopen(recordPath.c_str(), "a"))) {
        fprintf(stderr, "cannot write %s\n", recordPath.c_str());
        return 2;
    }
    if (!a.start(dir) || !b.start(opponentDir)) {
        fprintf(stderr, "an engine did not start\n");
        return 2;
    }

    SideStats sa, sb;
    int game = 0;
    for (int round = 0; round < rounds; ++round)
    for (size_t opening = 0; opening < fens.size(); ++opening) {
        const std::string& fen = fens[opening];
        const std::vector<std::string> prelude =
            randomPrelude(fen, randomPlies, seed * 7919u + uint32_t(round) * 104729u + uint32_t(opening));
        for (int aWhite = 1; aWhite >= 0; --aWhite) {
            ++game;
            UciEngine* players[2] = {aWhite ? &a : &b, aWhite ? &b : &a};
            SideStats* stats[2] = {aWhite ? &sa : &sb, aWhite ? &sb : &sa};
            std::vector<std::string> positions;
            GameResult r = playGame(players, stats, fen, prelude, baseMs, incMs, verbose, recordSkip,
                                    recordFile ? &positions : nullptr);
            if (r.outcome == NotPlayed) {
                fprintf(stderr, "game %d not played: %s\n", game--, r.reason.c_str());
                continue;
            }
            const char* text = r.outcome == Draw ? "1/2-1/2" : r.outcome == WhiteWins ? "1-0" : "0-1";
            printf("%sgame %d (%s white): %s %s\n", verbose ? "\n" : "", game, aWhite ? "A" : "B", text,
                   r.reason.c_str());
            fflush(stdout);
            if (recordFile && r.loserFault < 0) {
                const char* label = r.outcome == Draw ? "0.5" : r.outcome == WhiteWins ? "1" : "0";
                for (const std::string& p : positions) fprintf(recordFile, "%s | %s\n", p.c_str(), label);
                fflush(recordFile);
            }
            if (r.outcome == Draw) {
                ++sa.draws;
                ++sb.draws;
            } else {
                bool aWon = (r.outcome == WhiteWins) == bool(aWhite);
                ++(aWon ? sa : sb).wins;
                ++(aWon ? sb : sa).losses;
            }
            if (r.loserFault >= 0) {
                SideStats& s = *stats[r.loserFault];
                if (r.faultKind == 1) ++s.illegal;
                if (r.faultKind == 2) ++s.crashes;
                if (r.faultKind == 3) ++s.timeLosses;
                // A crashed or hung engine is started afresh for the next game.
                UciEngine& e = *players[r.loserFault];
                if (r.faultKind != 1 || e.dead()) {
                    e.stop();
                    if (!e.start(&e == &a ? dir : opponentDir)) {
                        fprintf(stderr, "engine %s did not restart\n", e.path.c_str());
                        return 1;
                    }
                }
            }
        }
    }
    a.stop();
    b.stop();
    if (recordFile) fclose(recordFile);
    auto report = [](const char* label, const std::string& path, const SideStats& s) {
        printf("%s %s: +%d =%d -%d  illegal %d  crashes %d  time losses %d  average depth %.2f\n", label,
               path.c_str(), s.wins, s.draws, s.losses, s.illegal, s.crashes, s.timeLosses,
               s.depthMoves ? double(s.depthSum) / double(s.depthMoves) : 0.0);
    };
    if (fixedDepth > 0) printf("Games: %d, depth %d\n", game, fixedDepth);
    else if (fixedNodes > 0) printf("Games: %d, %lld nodes a move\n", game, (long long)fixedNodes);
    else printf("Games: %d, %lld ms + %lld ms per move\n", game, (long long)baseMs, (long long)incMs);
    report("A", a.path, sa);
    report("B", b.path, sb);
    double score = game ? (sa.wins + 0.5 * sa.draws) / game : 0;
    printf("Score of A: %.1f%%\n", 100 * score);
    return 0;
}
