// tovrik-perft: counts the leaves of the legal move tree with make/unmake,
// counting the legal list at the last ply instead of visiting it.
//
//   tovrik-perft FILE [MAXDEPTH]     check every "FEN ;D1 n ;D2 n ..." line of
//                                    FILE up to MAXDEPTH (default: all given);
//                                    exit status 1 when any count differs
//   tovrik-perft --fen "FEN" DEPTH   count below each root move, then the total
//   --chess960 first                  the positions are Chess960 positions
//                                    (castling letters, rules and notation)
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printSpeed(uint64_t nodes, double seconds) {
    printf("nodes %" PRIu64 "\ntime %.3f s\n%.2f Mnps\n", nodes, seconds,
           seconds > 0 ? double(nodes) / seconds / 1e6 : 0.0);
}

int divide(const char* fen, int depth, bool chess960) {
    static Position pos;
    clearPosition(pos);
    const char* reason = nullptr;
    if (!setFromFen(pos, fen, &reason, chess960)) {
        printf("invalid FEN (%s): %s\n", reason, fen);
        return 1;
    }
    auto start = std::chrono::steady_clock::now();
    const uint64_t total = perftDivide(pos, depth, stdout);
    printf("total %" PRIu64 "\n", total);
    printSpeed(total, secondsSince(start));
    return 0;
}

int checkFile(const char* path, int maxDepth, bool chess960) {
    std::ifstream in(path);
    if (!in) {
        printf("cannot read %s\n", path);
        return 1;
    }
    static Position pos;
    int passed = 0, failed = 0;
    uint64_t nodes = 0;
    auto start = std::chrono::steady_clock::now();
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        size_t semi = line.find(';');
        if (semi == std::string::npos) continue;
        std::string fen = line.substr(0, semi);
        while (!fen.empty() && fen.back() == ' ') fen.pop_back();
        clearPosition(pos);
        const char* reason = nullptr;
        if (!setFromFen(pos, fen.c_str(), &reason, chess960)) {
            printf("invalid FEN (%s): %s\n", reason, fen.c_str());
            ++failed;
            continue;
        }
        bool ok = true;
        for (size_t at = semi; at != std::string::npos; at = line.find(';', at + 1)) {
            int depth = 0;
            unsigned long long expected = 0;
            if (sscanf(line.c_str() + at, ";D%d %llu", &depth, &expected) != 2) continue;
            if (depth < 1 || (maxDepth > 0 && depth > maxDepth)) continue;
            uint64_t got = perft(pos, depth);
            nodes += got;
            if (got != expected) {
                printf("%s depth %d expected %llu got %" PRIu64 "\n", fen.c_str(), depth, expected, got);
                ok = false;
            }
        }
        ok ? ++passed : ++failed;
    }
    printf("%d passed, %d failed\n", passed, failed);
    printSpeed(nodes, secondsSince(start));
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    initTables();
    const bool chess960 = argc >= 2 && std::strcmp(argv[1], "--chess960") == 0;
    if (chess960) {
        --argc;
        ++argv;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--fen") == 0) return divide(argv[2], std::atoi(argv[3]), chess960);
    if (argc >= 2 && std::strcmp(argv[1], "--fen") != 0)
        return checkFile(argv[1], argc >= 3 ? std::atoi(argv[2]) : 0, chess960);
    printf("usage: tovrik-perft [--chess960] FILE [MAXDEPTH]\n"
           "       tovrik-perft [--chess960] --fen \"FEN\" DEPTH\n");
    return 2;
}
