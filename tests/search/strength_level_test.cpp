// The level table of the limited strength: every level between the ends
// is at least as strong as the one below it (deeper or as deep, more or as
// many nodes, no larger error), on short and on long moves, a long move
// never weaker than a short one, and values outside the option's range take
// the end levels.
#include <gtest/gtest.h>

#include "search/strength.h"

namespace {

TEST(StrengthLevel, StrengthRisesSteadilyWithTheEloAndTheTime) {
    for (bool longMove : {false, true}) {
        SCOPED_TRACE(longMove ? "long move" : "short move");
        StrengthLevel previous = strengthLevel(MinStrengthElo, longMove);
        for (int elo = MinStrengthElo; elo <= MaxStrengthElo; elo += 5) {
            StrengthLevel l = strengthLevel(elo, longMove);
            EXPECT_GE(l.depthCap, previous.depthCap) << elo;
            EXPECT_GE(l.nodeCap, previous.nodeCap) << elo;
            EXPECT_LE(l.errorCp, previous.errorCp) << elo;
            EXPECT_LE(l.maxDropCp, previous.maxDropCp) << elo;
            EXPECT_GE(l.depthCap, 1) << elo;
            EXPECT_GE(l.candidates, 1) << elo;
            EXPECT_LE(l.candidates, MaxStrengthCandidates) << elo;
            previous = l;
            if (!longMove) continue;
            // more time never makes a level shallower or poorer in nodes
            StrengthLevel quick = strengthLevel(elo, false);
            EXPECT_GE(l.depthCap, quick.depthCap) << elo;
            EXPECT_GE(l.nodeCap, quick.nodeCap) << elo;
            EXPECT_EQ(l.errorCp, quick.errorCp) << elo;
        }
        for (int elo : {MinStrengthElo - 1000, 0, MaxStrengthElo + 1, 100000}) {
            StrengthLevel end = strengthLevel(elo < MinStrengthElo ? MinStrengthElo : MaxStrengthElo, longMove);
            StrengthLevel l = strengthLevel(elo, longMove);
            EXPECT_EQ(l.depthCap, end.depthCap) << elo;
            EXPECT_EQ(l.nodeCap, end.nodeCap) << elo;
            EXPECT_EQ(l.errorCp, end.errorCp) << elo;
        }
    }
    // the top of the range is the full strength on any clock
    for (bool longMove : {false, true}) EXPECT_GE(strengthLevel(MaxStrengthElo, longMove).depthCap, 64);
}

}  // namespace
