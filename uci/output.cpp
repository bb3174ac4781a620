// The "info" lines of a search (iteration start, current move, the scored
// lines, the periodic hash and speed report), printed from the records the
// search tells its listener (uci/listener.cpp). Which lines are told and
// when is the search's business (search/report.cpp); nothing is printed
// once "quit" has been read.
#include "uci/protocol.h"

#include <cinttypes>
#include <cstdio>

#include "board/move.h"
#include "search/score.h"
#include "uci/wdl.h"

void printLine(const Protocol& protocol, const LineInfo& info) {
    if (protocol.quitting) return;
    printf("info multipv %d depth %d seldepth %d ", info.multipv, info.depth, info.seldepth);
    const int score = info.score;
    if (score < ScoreMateBound && score > -ScoreMateBound) {
        printf("score cp %d ", score);
    } else {
        int distance = (ScoreInfinite - (score < 0 ? -score : score)) / 2;
        printf("score mate %d ", score < 0 ? -distance : distance);
    }
    if (info.bound == BoundLower) printf("lowerbound ");
    if (info.bound == BoundUpper) printf("upperbound ");
    if (info.withWdl) {
        const WdlPermille wdl = wdlFromScore(score, info.phase);
        printf("wdl %d %d %d ", wdl.win, wdl.draw, wdl.loss);
    }
    printf("hashfull %d time %d nodes %" PRIu64 " nps %d pv ", info.hashfull, info.time, info.nodes, info.nps);
    for (int j = 0; j < info.length; ++j) printMove(info.pv[j], stdout);
    printf("\n");
}

void printIterationStart(const Protocol& protocol, const IterationInfo& info) {
    if (protocol.quitting) return;
    printf("info depth %d\n", info.depth);
    printf("info seldepth %d\n", info.seldepth);
    printf("info time %d\n", info.time);
}

void printCurrentMove(const Protocol& protocol, const CurrentMoveInfo& info) {
    if (protocol.quitting) return;
    printf("info currmove ");
    printMove(info.move, stdout);
    printf("currmovenumber %d\n", info.number);
}

void printProgress(const Protocol& protocol, const ProgressInfo& info) {
    if (protocol.quitting) return;
    printf("info hashfull %d\n", info.hashfull);
    printf("info time %d nodes %" PRIu64 " nps %d\n", info.time, info.nodes, info.nps);
}
