// Reading labelled positions, and the --prepare filter of quiet, distinct ones.
#include "tools/cpp/tune/samples.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "eval/evaluate.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/stack.h"

// Appends to out and adds to rejected without clearing either, so several files can be read into
// one set; the caller sets the counter to zero first.
bool readSamples(const char* path, std::vector<Sample>& out, int& rejected) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    // Static, so all calls share one position and the function must not run on two threads at
    // once.
    static Position pos;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        // A line is a FEN, a bar, the game result and optionally another bar with the teacher's
        // score. A line without a bar is skipped and not counted as rejected.
        char* bar = std::strchr(line, '|');
        if (!bar) continue;
        *bar = '\0';
        Sample s;
        s.result = float(std::atof(bar + 1));
        const char* second = std::strchr(bar + 1, '|');
        // NaN marks a missing teacher score, since 0 is a real score; blendTargets tests for it.
        s.teacher = second ? float(std::atof(second + 1)) : std::nanf("");
        s.target = s.result;
        clearPosition(pos);
        // The three results are exact in binary, so plain equality works; 0.75, for instance, is
        // rejected.
        if (!setFromFen(pos, line) || !(s.result == 0 || s.result == 0.5f || s.result == 1)) {
            ++rejected;
            continue;
        }
        // Cleared before the copy, so the saved bytes do not claim any earlier positions.
        pos.historyCount = 0;
        std::memcpy(s.bytes, &pos, SampleBytes);
        out.push_back(s);
    }
    std::fclose(f);
    return true;
}

int preparePositions(const char* outPath, const std::vector<const char*>& data) {
    Engine* engine = startEngine();
    SearchWorker& worker = *engine->worker;
    // Opening empties the file before any input is read, so outPath must not be one of the data
    // files.
    FILE* out = std::fopen(outPath, "w");
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", outPath);
        return 2;
    }
    Position& pos = worker.pos;  // the quiescence search runs on the worker's position
    std::vector<uint64_t> seen;
    seen.reserve(1 << 22);
    long lines = 0, kept = 0, duplicates = 0, loud = 0, rejected = 0;
    std::vector<std::pair<uint64_t, std::string>> quiet;
    for (const char* path : data) {
        FILE* f = std::fopen(path, "r");
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", path);
            // An input that cannot be opened is reported and passed over; the others are still
            // processed.
            continue;
        }
        char line[512];
        while (std::fgets(line, sizeof line, f)) {
            ++lines;
            // The whole line is kept, result and scores included, because it is written out
            // unchanged.
            std::string text = line;
            const size_t bar = text.find('|');
            if (bar == std::string::npos) continue;
            clearPosition(pos);
            if (!setFromFen(pos, text.substr(0, bar).c_str())) {
                ++rejected;
                continue;
            }
            PlyRecord& root = worker.stack->ply[0];
            usePieceSquareTable(pos, &engine->shared.tables->pst);
            const int stand = evaluate(pos, *engine->shared.tables, worker.pawnCache, FullWindowLow, FullWindowHigh);
            root.staticEval = stand;
            // Set anew for each position, so that neither the countdown nor the node count carries
            // over from the one before.
            worker.pollCountdown = 1 << 30;
            worker.nodeCount = 0;
            // With the full window, a position counts as quiet only if the search returns exactly
            // the static evaluation; a difference of a single point makes it loud.
            if (quiescence(worker, -ScoreInfinite, ScoreInfinite, 0.0f, 0) != stand) {
                ++loud;
                continue;
            }
            // The position's key with the side to move, castling and en passant folded in.
            quiet.push_back({pos.key, text});
        }
        std::fclose(f);
    }
    // The first line of each key, in input order.
    std::vector<size_t> order(quiet.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return quiet[a].first < quiet[b].first; });
    std::vector<bool> keep(quiet.size(), false);
    for (size_t i = 0; i < order.size(); ++i)
        if (i == 0 || quiet[order[i]].first != quiet[order[i - 1]].first) keep[order[i]] = true;
        else ++duplicates;
    // Walking by input index rather than through order writes the kept lines in their original
    // sequence.
    for (size_t i = 0; i < quiet.size(); ++i)
        if (keep[i]) {
            std::fputs(quiet[i].second.c_str(), out);
            // The last line of a file may lack its newline, and would otherwise run into the next
            // one.
            if (quiet[i].second.back() != '\n') std::fputc('\n', out);
            ++kept;
        }
    std::fclose(out);
    // Lines without a bar count only in the total, so the other four figures can add up to less.
    std::printf("lines %ld: %ld kept, %ld duplicates, %ld not quiet, %ld rejected\n", lines, kept, duplicates, loud,
                rejected);
    return 0;
}
