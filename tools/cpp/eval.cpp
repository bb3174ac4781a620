// tovrik-eval: prints the static evaluation of positions with its parts, and
// times the evaluation over a file of positions.
//
//   tovrik-eval FILE              one line per FEN/EPD line of FILE
//   tovrik-eval --fen "FEN"       one position, one part per line
//   tovrik-eval --bench FILE [N]  evaluations per second (each position N times)
//
// Parameters.txt is read from the working directory, as the engine does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/bitboard.h"
#include "board/position.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/tables.h"

namespace {

EvalTables* tables = nullptr;
PawnCache* pawnCache = nullptr;

void startUp() {
    initTables();
    tables = new EvalTables();
    loadEvalTables(*tables);
    pawnCache = new PawnCache();
    clearPawnCache(*pawnCache);
}

// Full window: the lazy exit never fires.
int fullEvaluation(Position& pos, EvalTrace& trace) {
    usePieceSquareTable(pos, &tables->pst);
    return evaluate(pos, *tables, *pawnCache, FullWindowLow, FullWindowHigh, &trace);
}

// FEN or EPD lines of a file; blank and '#' lines are skipped, so are lines
// the position set-up rejects (reported on standard error).
std::vector<std::string> readPositionLines(const char* path, bool& ok) {
    std::vector<std::string> lines;
    FILE* f = std::fopen(path, "rb");
    ok = f != nullptr;
    if (!f) return lines;
    std::string line;
    int c;
    while (true) {
        c = std::fgetc(f);
        if (c == EOF || c == '\n') {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.pop_back();
            size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line[start] != '#') lines.push_back(line.substr(start));
            line.clear();
            if (c == EOF) break;
        } else {
            line.push_back(char(c));
        }
    }
    std::fclose(f);
    return lines;
}

void printLine(const std::string& fen, int score, const EvalTrace& t) {
    std::printf(
        "%d material=%d pst=%d/%d pawns=%d/%d mobility=%d/%d king=%d/%d passed=%d/%d "
        "patterns=%d/%d bishops=%d/%d correction=%d opening=%d endgame=%d phase=%d %s\n",
        score, t.material, t.pstOpening, t.pstEndgame, t.pawnsOpening, t.pawnsEndgame,
        t.mobilityOpening, t.mobilityEndgame, t.kingOpening, t.kingEndgame, t.passedOpening,
        t.passedEndgame, t.patternsOpening, t.patternsEndgame, t.bishopsOpening, t.bishopsEndgame,
        t.materialCorrection, t.opening, t.endgame, t.phase, fen.c_str());
}

int evalFile(const char* path) {
    bool ok;
    std::vector<std::string> lines = readPositionLines(path, ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    Position pos;
    clearPosition(pos);
    for (const std::string& line : lines) {
        const char* reason = nullptr;
        if (!setFromFen(pos, line.c_str(), &reason)) {
            std::fprintf(stderr, "skipped (invalid FEN: %s): %s\n", reason, line.c_str());
            continue;
        }
        EvalTrace trace;
        fullEvaluation(pos, trace);
        printLine(line, trace.result, trace);
    }
    return 0;
}

int evalOne(const char* fen) {
    Position pos;
    clearPosition(pos);
    const char* reason = nullptr;
    if (!setFromFen(pos, fen, &reason)) {
        std::printf("invalid FEN (%s): %s\n", reason, fen);
        return 1;
    }
    EvalTrace t;
    const int score = fullEvaluation(pos, t);
    std::printf("Position      %s\n", fen);
    printEvalTrace(t, score, stdout);
    return 0;
}

int bench(const char* path, int repeats) {
    bool ok;
    std::vector<std::string> lines = readPositionLines(path, ok);
    if (!ok) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    std::vector<Position> positions;
    Position pos;
    clearPosition(pos);
    for (const std::string& line : lines)
        if (setFromFen(pos, line.c_str())) {
            usePieceSquareTable(pos, &tables->pst);
            positions.push_back(pos);
        }
    if (positions.empty()) {
        std::fprintf(stderr, "no positions in %s\n", path);
        return 1;
    }
    // A full window (every term computed) and the null window around 0 that
    // the search hands down most often (the lazy exit may fire).
    const struct { const char* name; int16_t low, high; } windows[] = {
        {"full window", FullWindowLow, FullWindowHigh},
        {"window -200..200", -200, 200},
    };
    for (const auto& w : windows) {
        int64_t checksum = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < repeats; ++r)
            for (Position& p : positions) checksum += evaluate(p, *tables, *pawnCache, w.low, w.high);
        const auto stop = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(stop - start).count();
        const double count = double(repeats) * double(positions.size());
        std::printf("%s: %zu positions x %d = %.0f evaluations in %.3f s: %.0f evaluations/s (checksum %lld)\n",
                    w.name, positions.size(), repeats, count, seconds,
                    seconds > 0 ? count / seconds : 0.0, (long long)checksum);
    }
    return 0;
}

void usage() {
    std::printf(
        "usage: tovrik-eval FILE\n"
        "       tovrik-eval --fen \"FEN\"\n"
        "       tovrik-eval --bench FILE [REPEATS]\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 1;
    }
    startUp();
    if (std::strcmp(argv[1], "--fen") == 0) {
        if (argc < 3) {
            usage();
            return 1;
        }
        // Allow the FEN unquoted, spread over several arguments.
        std::string fen = argv[2];
        for (int i = 3; i < argc; ++i) fen += std::string(" ") + argv[i];
        return evalOne(fen.c_str());
    }
    if (std::strcmp(argv[1], "--bench") == 0) {
        if (argc < 3) {
            usage();
            return 1;
        }
        const int repeats = argc > 3 ? std::atoi(argv[3]) : 5000;
        return bench(argv[2], repeats > 0 ? repeats : 1);
    }
    return evalFile(argv[1]);
}
