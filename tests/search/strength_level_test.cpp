// The level table of the limited strength: every level between the ends
// is at least as strong as the one below it (deeper or as deep, more or as
// many nodes, no larger error), and values outside the option's range take
// the end levels.
#include <gtest/gtest.h>

#include "search/strength.h"

namespace {

TEST(StrengthLevel, StrengthRisesSteadilyWithTheElo) {
    StrengthLevel previous = strengthLevel(MinStrengthElo);
    for (int elo = MinStrengthElo; elo <= MaxStrengthElo; elo += 5) {
        StrengthLevel l = strengthLevel(elo);
        EXPECT_GE(l.depthCap, previous.depthCap) << elo;
        EXPECT_GE(l.nodeCap, previous.nodeCap) << elo;
        EXPECT_LE(l.errorCp, previous.errorCp) << elo;
        EXPECT_LE(l.maxDropCp, previous.maxDropCp) << elo;
        EXPECT_GE(l.depthCap, 1) << elo;
        EXPECT_GE(l.candidates, 1) << elo;
        EXPECT_LE(l.candidates, MaxStrengthCandidates) << elo;
        previous = l;
    }
    for (int elo : {MinStrengthElo - 1000, 0, MaxStrengthElo + 1, 100000}) {
        StrengthLevel end = strengthLevel(elo < MinStrengthElo ? MinStrengthElo : MaxStrengthElo);
        StrengthLevel l = strengthLevel(elo);
        EXPECT_EQ(l.depthCap, end.depthCap) << elo;
        EXPECT_EQ(l.nodeCap, end.nodeCap) << elo;
        EXPECT_EQ(l.errorCp, end.errorCp) << elo;
    }
}

}  // namespace
