// The win/draw/loss model behind UCI_ShowWDL: whatever the fitted numbers,
// the rates are permille that add up to 1000, the win rate rises with the
// score and the loss rate falls, a score and its negation swap win and
// loss, mates are certain and the phase is clamped to its range; and the
// fit's own copy of the integer arithmetic (tools/measure/wdl-fit.py --mirror, by
// which it reports the held-out loss of the shipped tables) agrees.
#include <gtest/gtest.h>

#include <string>

#include "search/score.h"
#include "support/test_support.h"
#include "uci/wdl.h"

namespace {

TEST(WdlModel, RatesAreConsistentAtEveryPhase) {
    for (int phase = 0; phase <= 24; ++phase) {
        SCOPED_TRACE(phase);
        WdlPermille previous = wdlFromScore(-3000, phase);
        for (int score = -3000; score <= 3000; score += 7) {
            SCOPED_TRACE(score);
            const WdlPermille w = wdlFromScore(score, phase);
            ASSERT_EQ(w.win + w.draw + w.loss, 1000);
            ASSERT_GE(w.win, 0);
            ASSERT_GE(w.draw, 0);
            ASSERT_GE(w.loss, 0);
            ASSERT_GE(w.win, previous.win);
            ASSERT_LE(w.loss, previous.loss);
            const WdlPermille mirrored = wdlFromScore(-score, phase);
            ASSERT_EQ(w.win, mirrored.loss);
            ASSERT_EQ(w.draw, mirrored.draw);
            previous = w;
        }
        // A level score wins as often as it loses; a big one nearly always wins.
        const WdlPermille level = wdlFromScore(0, phase);
        EXPECT_EQ(level.win, level.loss);
        EXPECT_GE(wdlFromScore(3000, phase).win, 990);
    }
}

TEST(WdlModel, MatesAndPhaseBounds) {
    const struct {
        int score;
        int win, loss;
    } mates[] = {{ScoreMate - 1, 1000, 0}, {ScoreMateBound, 1000, 0}, {-ScoreMate + 2, 0, 1000},
                 {-ScoreMateBound, 0, 1000}};
    for (const auto& m : mates) {
        const WdlPermille w = wdlFromScore(m.score, 12);
        EXPECT_EQ(w.win, m.win) << m.score;
        EXPECT_EQ(w.loss, m.loss) << m.score;
        EXPECT_EQ(w.draw, 0) << m.score;
    }
    for (int score : {-250, 0, 80, 400}) {
        EXPECT_EQ(wdlFromScore(score, -5).win, wdlFromScore(score, 0).win) << score;
        EXPECT_EQ(wdlFromScore(score, 40).win, wdlFromScore(score, 24).win) << score;
    }
}

TEST(WdlModel, FitScriptComputesTheSameRates) {
    std::string input, expected;
    for (int phase = 0; phase <= 24; phase += 3) {
        for (int score = -1210; score <= 1210; score += 55) {
            for (int s : {score, score + 1}) {
                const WdlPermille w = wdlFromScore(s, phase);
                input += std::to_string(s) + " " + std::to_string(phase) + "\n";
                expected += std::to_string(w.win) + " " + std::to_string(w.draw) + " " + std::to_string(w.loss) + "\n";
            }
        }
    }
    TempDir dir;
    writeFile(dir.file("scores.txt"), input);
    int status = 1;
    const std::string out = runCommand("python3 " + shellQuoted(sourcePath("tools/measure/wdl-fit.py")) + " --mirror < " +
                                           shellQuoted(dir.file("scores.txt")),
                                       status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(out, expected);
}

}  // namespace
